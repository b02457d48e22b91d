#include "EngineFixture.h"
#include "StorvaneTestPaths.h"

#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Layout/TextRenderer.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

void generateAndLayOut(EngineFixture &fixture, int pages, quint32 seed = 7)
{
    ScriptOptions options;
    options.seed = seed;
    options.pages = pages;
    generateScript(fixture.document.context(), fixture.document.revision(), fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
}

// The PDF of the fixture's pages written through the renderer.
QByteArray pdfOf(EngineFixture &fixture, TextRenderer &renderer)
{
    PageDrawingSettings settings;
    settings.today = [] { return QDate(2024, 3, 7); };
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), settings);
    QBuffer pdf;
    EXPECT_TRUE(pdf.open(QIODevice::WriteOnly));
    const Result<void, Failure> written = writePdf(pdf, drawing, fixture.chain(), QStringLiteral("Generated"));
    EXPECT_TRUE(written.ok()) << written.error().message().toStdString();
    return pdf.buffer();
}

// A PDF as a reader sees it: per page its text and its picture at two pixels a point, which shows
// every glyph where it stands.
struct ReadPdf
{
    std::vector<QString> texts;
    std::vector<QImage> pictures;
};

ReadPdf readPdf(const QByteArray &bytes)
{
    ReadPdf read;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return read;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return read;
    for (int page = 0; page < document.pageCount(); ++page) {
        read.texts.push_back(document.getAllText(page).text());
        read.pictures.push_back(document.render(page, (document.pagePointSize(page) * 2).toSize()));
    }
    return read;
}

// Both PDFs have the same pages with the same text and the same pixels.
void expectSamePages(const QByteArray &expected, const QByteArray &actual)
{
    const ReadPdf want = readPdf(expected);
    const ReadPdf got = readPdf(actual);
    ASSERT_FALSE(want.texts.empty()) << "the PDF cannot be read";
    ASSERT_EQ(got.texts.size(), want.texts.size());
    for (std::size_t page = 0; page < want.texts.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(got.texts[page], want.texts[page]);
        ASSERT_FALSE(want.pictures[page].isNull());
        EXPECT_TRUE(got.pictures[page] == want.pictures[page]) << "the page's pixels differ";
    }
}

BaseItem *longestDialogue(BaseItem &root)
{
    BaseItem *longest = nullptr;
    qsizetype length = 0;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        const qsizetype itemLength = item.textString().value_or(QString()).size();
        if (item.type() == ItemType::dialog && itemLength > length) {
            longest = &item;
            length = itemLength;
        }
    });
    return longest;
}

} // namespace

// The renderer keeps the frames it laid out for its next drawings. A PDF written with kept frames is
// the PDF written without them, page for page, and a text edited since is printed as it now reads.
TEST(PdfOutputTest, KeptFramesPrintWhatFreshOnesPrint)
{
    EngineFixture fixture;
    generateAndLayOut(fixture, 14, 11);
    TextRenderer fresh;
    fresh.frameCache().setBudget(0);
    TextRenderer keeping;
    const QByteArray withoutFrames = pdfOf(fixture, fresh);
    EXPECT_EQ(fresh.frameCache().frameCount(), 0);

    const QByteArray firstWriting = pdfOf(fixture, keeping);
    ASSERT_GT(keeping.frameCache().frameCount(), 0);
    const QByteArray secondWriting = pdfOf(fixture, keeping);
    expectSamePages(withoutFrames, firstWriting);
    expectSamePages(withoutFrames, secondWriting);

    // An edit at the start of a speech, where it stands on the speech's first page: the same length in
    // other words, so that only a stale frame would print the old ones.
    BaseItem *edited = longestDialogue(*fixture.document.root());
    ASSERT_TRUE(edited);
    const QString before = edited->textString().value_or(QString());
    ASSERT_GT(before.size(), 20);
    QString after = before;
    after.replace(0, 10, QStringLiteral("XYLOPHONES"));
    MutableAttributedString changed(edited->text()->attributedString().value());
    changed.replace(changed.wholeRange(), after);
    edited->text()->setAttributedString(AttributedString(changed));
    fixture.proxies.itemWasUpdated(*edited);
    fixture.relayout();

    const QByteArray editedWithoutFrames = pdfOf(fixture, fresh);
    const QByteArray editedWithFrames = pdfOf(fixture, keeping);
    expectSamePages(editedWithoutFrames, editedWithFrames);
    const ReadPdf read = readPdf(editedWithFrames);
    const bool printed = std::any_of(read.texts.begin(), read.texts.end(), [](const QString &text) {
        return withoutBlanks(text).contains(QStringLiteral("XYLOPHONES"));
    });
    EXPECT_TRUE(printed) << "the edited words are printed";
}

TEST(PdfOutputTest, EveryPageIsOnePdfPageWithItsTextAsText)
{
    EngineFixture fixture;
    generateAndLayOut(fixture, 6);
    TextRenderer renderer;
    PageDrawingSettings settings;
    settings.today = [] { return QDate(2024, 3, 7); };
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), settings);

    QBuffer pdf;
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    const Result<void, Failure> written = writePdf(pdf, drawing, fixture.chain(), QStringLiteral("Generated"));
    ASSERT_TRUE(written.ok()) << written.error().message().toStdString();
    pdf.close();

    QBuffer reading(&pdf.buffer());
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
    QPdfDocument document;
    document.load(&reading);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(document.pageCount(), fixture.pageCount());

    // Page N of the layout's page dump is page N of the PDF: its first and last lines are there.
    const QStringList dump = pageBreakDump(fixture).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(dump.size(), fixture.pageCount());
    const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    for (int page = 0; page < document.pageCount(); ++page) {
        SCOPED_TRACE(dump[page].toStdString());
        EXPECT_NEAR(document.pagePointSize(page).width(), fixture.chain()[std::size_t(page)]->managedSizeWidth(), 0.5);
        const QString text = withoutBlanks(document.getAllText(page).text());
        auto match = quoted.globalMatch(dump[page]);
        int lines = 0;
        while (match.hasNext()) {
            const QString line = withoutBlanks(match.next().captured(1));
            ++lines;
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " not in " << text.left(200).toStdString();
        }
        EXPECT_EQ(lines, 2);
    }
}

TEST(PdfOutputTest, NothingToWriteOrAClosedDeviceIsAnError)
{
    EngineFixture fixture;
    generateAndLayOut(fixture, 1);
    TextRenderer renderer;
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), {});
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_FALSE(writePdf(buffer, drawing, {}, QString()).ok());
    buffer.close();
    EXPECT_FALSE(writePdf(buffer, drawing, fixture.chain(), QString()).ok());
    EXPECT_TRUE(buffer.buffer().isEmpty());
}

// Writes a few pages for people to look at: the screen at zoom 1 and 2, and the output version.
TEST(PdfOutputTest, ScreensOfGeneratedPages)
{
    EngineFixture fixture;
    generateAndLayOut(fixture, 3);
    TextRenderer renderer;
    PageDrawingSettings settings;
    settings.today = [] { return QDate(2024, 3, 7); };
    settings.displayName = QStringLiteral("Generated");
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), settings);
    const QDir screens(STORVANE_SCREENS_DIR);
    ASSERT_TRUE(screens.mkpath(QStringLiteral(".")));
    Page &page = *fixture.chain()[1];
    for (const double zoom : {1.0, 2.0}) {
        QImage image(int(page.managedSizeWidth() * zoom), int(page.managedSizeHeight() * zoom), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawing.drawPageFragment(painter, page, QRectF(QPointF(0, 0), image.size()), zoom, QColor(0xb3, 0xd7, 0xff),
                                 false);
        painter.end();
        EXPECT_TRUE(image.save(screens.filePath(QStringLiteral("PageDrawing-page2-zoom%1.png").arg(int(zoom)))));
    }
    QImage printed(int(page.managedSizeWidth()), int(page.managedSizeHeight()), QImage::Format_ARGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    drawing.drawsSinglePage(painter, page, printed.rect());
    painter.end();
    EXPECT_TRUE(printed.save(screens.filePath(QStringLiteral("PageDrawing-page2-print.png"))));
}
