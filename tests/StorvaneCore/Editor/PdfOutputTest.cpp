#include "EngineFixture.h"
#include "StorvaneTestPaths.h"

#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Layout/TextRenderer.h"
#include "Model/Page.h"
#include "Model/Root.h"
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

void generateAndLayOut(EngineFixture &fixture, int pages)
{
    ScriptOptions options;
    options.seed = 7;
    options.pages = pages;
    generateScript(fixture.document.context(), fixture.document.revision(), fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
}

} // namespace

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
