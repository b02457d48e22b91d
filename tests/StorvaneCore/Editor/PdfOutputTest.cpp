#include "EngineFixture.h"
#include "StorvaneTestPaths.h"

#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Layout/TextRenderer.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "Tree/TextSlice.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPdfSelection>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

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

ReadPdf readPdf(const QByteArray &bytes, double pixelsPerPoint = 2)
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
        read.pictures.push_back(document.render(page, (document.pagePointSize(page) * pixelsPerPoint).toSize()));
    }
    return read;
}

// Both PDFs have the same pages with the same text and the same pixels.
void expectSamePages(const QByteArray &expected, const QByteArray &actual, double pixelsPerPoint = 2)
{
    const ReadPdf want = readPdf(expected, pixelsPerPoint);
    const ReadPdf got = readPdf(actual, pixelsPerPoint);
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

// While a page is written, the renderer gathers the texts that are plain glyphs into runs and draws the
// others alone, and what else is drawn meanwhile lies over the texts before it. The page must read and
// look as with every text drawn alone: plain texts in every alignment, at places between whole points,
// with blanks ending wrapped lines and in two sizes, between texts drawn alone (a tab, a coloured, an
// underlined and a bold run, a proportional font), and a white band over the first text, drawn after it.
TEST(PdfOutputTest, GatheredTextsPrintAsTextsDrawnAlone)
{
    const auto inFont = [](const QString &string, const Font &font, TextAlignment alignment = TextAlignment::Natural) {
        TextAttributes attributes;
        attributes.font = font;
        ParagraphStyle style;
        style.alignment = alignment;
        attributes.paragraphStyle = style;
        return AttributedString(string, attributes);
    };
    const auto withRun = [&inFont](const QString &string, const std::function<void(TextAttributes &)> &change) {
        MutableAttributedString text = inFont(string, Font{QStringLiteral("Courier New"), 12});
        text.modifyAttributes(TextRange{4, 5}, change);
        return AttributedString(text);
    };
    const Font courier{QStringLiteral("Courier New"), 12};
    const Font smaller{QStringLiteral("Courier New"), 11};
    const QString words = QStringLiteral("JOHN (V.O.) walks to the door,  twice, and wraps “here” — naïve.");
    const struct
    {
        AttributedString text;
        QRectF rect;
    } texts[] = {
        {inFont(words, courier), QRectF(20.4, 10.3, 200, 60)},
        {inFont(words, courier, TextAlignment::Right), QRectF(30.17, 60.61, 210, 60)},
        {inFont(QStringLiteral("INT.\tHOUSE - DAY"), courier), QRectF(20, 110, 250, 20)},
        {inFont(words, courier, TextAlignment::Center), QRectF(10.5, 130.25, 230, 60)},
        {withRun(words, [](TextAttributes &a) { a.foregroundColor = QColor(Qt::red); }), QRectF(20, 180, 250, 60)},
        {inFont(words, smaller), QRectF(20.01, 230.99, 180, 60)},
        {withRun(words, [](TextAttributes &a) { a.underlineStyle = UnderlineStyle::Single; }), QRectF(20, 280, 250, 40)},
        {inFont(QStringLiteral("CUT TO:"), courier, TextAlignment::Right), QRectF(20, 320, 250, 20)},
        {withRun(words, [](TextAttributes &a) { a.font->bold = true; }), QRectF(20, 335, 250, 40)},
        {inFont(words, Font{QStringLiteral("Charter"), 12}), QRectF(20, 370, 250, 30)},
    };
    const auto pdf = [&texts](bool gathering) {
        QBuffer buffer;
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(300, 420), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setPen(TextRenderer::penFor(false, std::nullopt));
        TextRenderer renderer;
        std::optional<TextRenderer::GatheredGlyphs> gathered;
        if (gathering)
            gathered.emplace(renderer, painter, Intent::print);
        TextDrawing print;
        print.intent = Intent::print;
        bool first = true;
        for (const auto &text : texts) {
            renderer.draw(painter, nullptr, TextSlice(text.text, std::nullopt, Traits{}), text.rect, nullptr, print);
            if (first) {
                if (gathered)
                    gathered->draw();
                painter.fillRect(QRectF(0, 10, 300, 14), Qt::white);
                first = false;
            }
        }
        gathered.reset();
        painter.end();
        return buffer.buffer();
    };
    const QByteArray alone = pdf(false);
    const QByteArray gathered = pdf(true);
    EXPECT_NE(alone, gathered) << "the texts were drawn alone both times";
    // The glyphs stand at the same places to the 64th of a point; a reader that adds up the steps from
    // glyph to glyph in floating point may shade an edge one level apart, where a glyph moved by a
    // sixth of a point would change whole pixels.
    const ReadPdf want = readPdf(alone, 6);
    const ReadPdf got = readPdf(gathered, 6);
    ASSERT_EQ(want.texts.size(), 1);
    ASSERT_EQ(got.texts.size(), 1);
    EXPECT_EQ(got.texts[0], want.texts[0]);
    const QImage wanted = want.pictures[0].convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = got.pictures[0].convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), wanted.size());
    int apart = 0;
    int inked = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const QRgb a = wanted.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            inked += qGray(a) < 128 ? 1 : 0;
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            apart += difference > 2 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 1000) << "the texts are drawn";
    EXPECT_EQ(apart, 0) << "pixels differ by more than a shade";
    const ReadPdf read = readPdf(gathered);
    ASSERT_EQ(read.texts.size(), 1);
    EXPECT_TRUE(withoutBlanks(read.texts[0]).contains(QStringLiteral("CUTTO:")));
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
