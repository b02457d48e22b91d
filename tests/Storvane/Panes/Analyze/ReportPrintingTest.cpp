/*
 * Checks how a report's PDF gets onto a printer: which pages arrive, when their text survives, how
 * failures come back, and how a report panel prints. The drawing tests point a QPrinter at a PDF
 * file in a temporary folder, call ReportPrinting::drawPdf and read that file back, so the outcome
 * can be counted and searched without a real device. The panel test supplies a fake renderer and
 * its own print and failure dialogs, so it decides when a page is finished and what the user
 * answers.
 */
#include "AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/ReportPrinting.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtTestRegistry.h"

#include "Model/Charakter.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/DarkMode.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// The pages a printer that writes PDF wrote, read back.
int printedPageCount(const QString &file)
{
    // A file that does not load counts as -1 pages, which matches no expected count, so a missing
    // or broken file cannot pass as a short one.
    QPdfDocument document;
    return document.load(file) == QPdfDocument::Error::None ? document.pageCount() : -1;
}

} // namespace

// Every test that prints has a temporary folder of its own, so none can read a file left by
// another.
class ReportPrintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // From and to count from 1. The pair 0 and 0 means that no range is set, and sheets is what a
    // report of four pages should yield.
    void everyPageOfTheRangeGoesToThePrinter_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("sheets");
        QTest::newRow("all pages") << 0 << 0 << 4;
        QTest::newRow("pages 2 to 3") << 2 << 3 << 2;
        QTest::newRow("page 4 only") << 4 << 4 << 1;
        // Of pages 3 to 9 a four-page report has just 3 and 4, so two sheets are expected and the
        // excess is ignored.
        QTest::newRow("range past the end") << 3 << 9 << 2;
    }
    void everyPageOfTheRangeGoesToThePrinter()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, sheets);
        QTemporaryDir folder;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
        // Without a range the printer keeps its default, which is to print all pages.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        const auto drawn = ReportPrinting::drawPdf(pdfOfPages(4), printer);
        QVERIFY(drawn.ok());
        QCOMPARE(printedPageCount(printer.outputFileName()), sheets);
    }

    // A PDF file of every page is the report's own PDF: its text stays text. A range of some pages is
    // drawn as pictures of those pages.
    void aPdfFileOfEveryPageKeepsTheText_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("text");
        QTest::newRow("all pages") << 0 << 0 << 3 << true;
        // A range that happens to cover the whole report counts as all pages, so the text must
        // survive here too.
        QTest::newRow("pages 1 to 3 of 3") << 1 << 3 << 3 << true;
        QTest::newRow("pages 2 to 3") << 2 << 3 << 2 << false;
    }
    void aPdfFileOfEveryPageKeepsTheText()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        QFETCH(bool, text);
        QTemporaryDir folder;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        QVERIFY(ReportPrinting::drawPdf(pdfOfPages(3), printer).ok());
        QPdfDocument printed;
        QCOMPARE(printed.load(printer.outputFileName()), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), pages);
        // The last printed page is report page 3 in all rows: index 2 of three pages, or index 1
        // of two for the range 2 to 3. One search therefore serves them all, and a page drawn as a
        // picture has no text to find.
        QCOMPARE(printed.getAllText(printed.pageCount() - 1).text().contains(QStringLiteral("Report page 3")), text);
    }

    void aPdfFileThatCannotBeWrittenIsAnError()
    {
        QTemporaryDir folder;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The temporary folder exists but the folder inside it does not, so the file cannot be
        // created.
        printer.setOutputFileName(folder.filePath(QStringLiteral("missing-folder/printed.pdf")));
        const auto drawn = ReportPrinting::drawPdf(pdfOfPages(2), printer);
        QVERIFY(!drawn.ok());
        // The message has to name the path, so that a reader can tell which file failed.
        QVERIFY2(drawn.error().message().contains(QStringLiteral("missing-folder")), qPrintable(drawn.error().message()));
    }

    void somethingThatIsNoPdfPrintsNothing()
    {
        QTemporaryDir folder;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
        const auto drawn = ReportPrinting::drawPdf(QByteArray("no pdf"), printer);
        QVERIFY(!drawn.ok());
        QVERIFY(!drawn.error().message().isEmpty());
        // A refused PDF must not leave an empty or partial file behind.
        QVERIFY(!QFile::exists(printer.outputFileName()));
    }

    // The panel prints its light page, also while it shows the dark one, and keeps showing its report.
    void thePanelPrintsItsLightPage()
    {
        TestDocument document;
        ManagedObject *element = document.context().insert<Charakter>();
        auto made = std::make_unique<FakeReportRenderer>();
        // Taken before the move below, after which the panel owns the renderer and the test can
        // reach it just through this reference.
        FakeReportRenderer &renderer = *made;
        TestReportPanel panel(std::move(made));
        panel.resize(600, 400);
        panel.show();
        QVERIFY(!panel.canPrint());
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
        panel.page = [](const auto &, const auto &, bool dark) {
            return dark ? QStringLiteral("<html>dark</html>") : QStringLiteral("<html>light</html>");
        };
        panel.generateReport({}, {element}, {}, true, false);
        // The build reaches the renderer after two 1 ms steps of the queue.
        document.queue().advance(2);
        // The page has been chosen by now, and the setting is shared by the whole process, so it
        // goes back before the checks that could end the test.
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        QVERIFY(!panel.canPrint()); // still building
        QCOMPARE(renderer.running->html, QStringLiteral("<html>dark</html>"));
        // Two pages for the screen and three for the print below, so the page counts tell the two
        // PDFs apart.
        QVERIFY(renderer.finish(pdfOfPages(2)));
        QVERIFY(panel.canPrint());

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("report.pdf"));
        int asked = 0;
        // Acts as a user who accepts the dialog, after sending the printer's output to a file that
        // can be read back.
        panel.printPanel = [&](QPrinter &printer, QWidget *) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        };
        QStringList failures;
        panel.printFailurePanel = [&failures](const QString &reason, QWidget *) { failures << reason; };
        panel.doPrint();
        // Printing renders the light page afresh through the same renderer, so nothing is printed
        // until that page is finished.
        QVERIFY(renderer.running);
        QCOMPARE(renderer.running->html, QStringLiteral("<html>light</html>"));
        QVERIFY(renderer.finish(pdfOfPages(3)));
        QCOMPARE(asked, 1);
        QVERIFY(failures.isEmpty());
        QCOMPARE(printedPageCount(file), 3);
        QCOMPARE(panel.pdfView()->pages().size(), 2); // the shown report is untouched

        panel.doPrint();
        QVERIFY(renderer.finish(Failure(QStringLiteral("The page did not load."))));
        QCOMPARE(failures, QStringList{QStringLiteral("The page did not load.")});
        // Still 1 from the first print: the dialog comes after a successful rendering, so a failed
        // one does not open it.
        QCOMPARE(asked, 1);
        // A failed print is reported through its own dialog and leaves the shown report uncovered.
        QVERIFY(panel.messageCover() == nullptr);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in the same file, as
// below; without it the program does not link.
STORVANE_QTEST(ReportPrintingTest)

#include "ReportPrintingTest.moc"
