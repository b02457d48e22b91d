/*
 * Puts the report panel and the filter panel into the states a user sees, checks their geometry
 * and saves a picture of most of them. The report tests build real pages with Reporter, hand them
 * to a panel without a fake renderer and run the document's queue until buildEnded arrives, then
 * measure the page view or search the PDF's text. The spinner and message tests use a fake
 * renderer that is never told to finish, which holds the panel in the wanted state. Dark screens
 * depend on a scoped object that changes the application's palette and appearance setting and puts
 * both back.
 */
#include "AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/ReportSpinner.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "../../Kit/ScreenGrab.h"

#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtTestRegistry.h"

#include "Model/Charakter.h"
#include "ObjectStore/ObjectContext.h"
#include "Reports/Reporter.h"
#include "Services/DarkMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// A report page as the reports build them: their stylesheet and titled sections of rows, about three pages.
std::optional<QString> screensReport(const AnalyzeGenericReporterViewController::Elements &, const FilterObject &,
                                     bool dark)
{
    const Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, dark);
    QString body = QStringLiteral("<h2>Scenes &amp; pages</h2>");
    // Sixteen sections of three cells give the 48 rows on which the expected page count of
    // threePageReport rests. Scene 3, for example, has the cells "INT. LIGHTHOUSE 3 – NIGHT", "p.
    // 6" and the names.
    for (int scene = 1; scene <= 16; ++scene) {
        const QStringList cells{QStringLiteral("INT. LIGHTHOUSE %1 – NIGHT").arg(scene),
                                QStringLiteral("p. %1").arg(scene * 2), QStringLiteral("Mara, Tobias, Zoë")};
        body += reporter.genericSection(QStringLiteral("Scene %1").arg(scene), scene, cells, 1);
    }
    return QStringLiteral("<html><head><style>") + reporter.style(0, true) + QStringLiteral("</style></head><body>")
           + body + QStringLiteral("</body></html>");
}

// The application's appearance for one screen: the dark setting with a dark palette, as the application
// installs them together.
class ScreensAppearance
{
public:
    // The palette is saved before anything changes, in the light case too, because the destructor
    // restores it in both.
    explicit ScreensAppearance(bool dark) : m_palette(QApplication::palette())
    {
        // The light case relies on the palette and the setting already in place.
        if (!dark)
            return;
        // Starts from a copy, so colour roles that are not listed here keep their former values.
        QPalette palette = m_palette;
        palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2c));
        palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
        palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x52));
        palette.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x46));
        palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x32));
        palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x22));
        palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
        // The palette goes in before the setting, so code that reacts to the setting already finds
        // the dark colours.
        QApplication::setPalette(palette);
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
    }
    // Also runs when a failed check leaves the test early, so a dark row cannot colour the tests
    // that follow it.
    ~ScreensAppearance()
    {
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        QApplication::setPalette(m_palette);
    }

private:
    // The application's palette from before this object, which the destructor installs again.
    QPalette m_palette;
};

} // namespace

class ReportScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threePageReport_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void threePageReport()
    {
        QFETCH(bool, dark);
        // Declared before the document and the panel, so it is destroyed after them and the panel
        // does not live through the change back.
        const ScreensAppearance appearance(dark);
        TestDocument document;
        ManagedObject *element = document.context().insert<Charakter>();
        // With no renderer handed in, the panel uses the application's web renderer, so the build
        // ends in its own time and has to be waited for.
        TestReportPanel panel(nullptr);
        panel.page = screensReport;
        panel.resize(760, 700);
        panel.show();
        // Connected before the request, since a signal sent earlier than that would be missed and
        // the wait below would fail.
        QSignalSpy ended(&panel, &AnalyzeGenericReporterViewController::buildEnded);
        panel.generateReport({}, {element}, FilterObject(FilterObject::Names{{FilterNames::footnote, true}}), true, false);
        QVERIFY(runUntil(document.queue(), [&] { return ended.size() == 1; }));
        SVPDFView *view = panel.pdfView();
        QVERIFY(view);
        // 48 rows; a row is never parted by a page break, so those that would straddle a page's foot
        // start the next page: four pages.
        QCOMPARE(view->pages().size(), 4);
        // Scrolled so that the foot of page 1, the gap and the top of page 2 show.
        view->scroll(view->rectForPage(2).top() - 400);
        // The two rows save under different names, so the dark picture does not replace the light
        // one.
        const QString file = saveScreen(panel, dark ? QStringLiteral("AnalyzeReportDark") : QStringLiteral("AnalyzeReportLight"));
        QVERIFY(!file.isEmpty());
        // Every page widget lies inside the view, the pages fill its width, and the gaps stay between them.
        const QRect bounds = view->rect();
        // The one pixel of slack applies to the top and the foot; sideways a page has to fit
        // exactly.
        for (SVPDFPage *page : view->pages())
            QVERIFY(bounds.adjusted(0, -1, 0, 1).contains(page->geometry()));
        QCOMPARE(view->width(), panel.pdfEnclosingScrollView()->viewport()->width());
        // Pages that merely touch fail: with the foot of page 1 at 99, a top of 100 is refused and
        // 101 is the first that passes.
        QVERIFY(view->rectForPage(2).top() > view->rectForPage(1).bottom() + 1);
    }

    // In the printed report an attribute's name and its value stay on one page: every page holds each
    // name it shows together with its value, whatever the text size.
    void aRowIsNeverPartedByAPageBreak_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::newRow("small") << 0;
        QTest::newRow("medium") << 1;
        QTest::newRow("large") << 2;
    }
    void aRowIsNeverPartedByAPageBreak()
    {
        QFETCH(int, fontSize);
        TestDocument document;
        ManagedObject *element = document.context().insert<Charakter>();
        TestReportPanel panel(nullptr);
        // Enough rows to fill more than one page at each text size. On a single page no row could
        // be parted and the test would show nothing, which is why the page count is checked below.
        constexpr int rows = 60;
        // The text size is captured by value because the panel keeps this function and calls it
        // later, during the build. The row count is a constant expression and needs no capture.
        panel.page = [fontSize](const AnalyzeGenericReporterViewController::Elements &, const FilterObject &,
                                bool dark) -> std::optional<QString> {
            const Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, dark);
            QStringList cells;
            // Both places in the pattern take the same number, so row 7 becomes
            // "<h3>Key7</h3>Value7" and a name can be matched to its value.
            for (int i = 0; i < rows; ++i)
                cells << QStringLiteral("<h3>Key%1</h3>Value%1").arg(i);
            return QStringLiteral("<html><head><style>") + reporter.style(fontSize, false)
                   + QStringLiteral("</style></head><body>") + reporter.genericSection(QStringLiteral("Attributes"), 0, cells, 2)
                   + QStringLiteral("</body></html>");
        };
        panel.resize(760, 700);
        panel.show();
        QSignalSpy ended(&panel, &AnalyzeGenericReporterViewController::buildEnded);
        panel.generateReport({}, {element}, FilterObject(), true, false);
        QVERIFY(runUntil(document.queue(), [&] { return ended.size() == 1; }));
        SVPDFView *view = panel.pdfView();
        QVERIFY(view);
        QVERIFY(view->pages().size() > 1);
        // Collects the rows that were found on some page. The comparison in the loop also holds
        // when name and value are both absent, so without this set a report that lost rows would
        // pass.
        QSet<int> seen;
        for (int page = 0; page < view->pdfDocument()->pageCount(); ++page) {
            const QString text = view->pdfDocument()->getAllText(page).text();
            for (int i = 0; i < rows; ++i) {
                // The page is written with "Key" but searched for "KEY", as the headings come out
                // in capitals in the PDF's text. The word boundary keeps row 1 from matching the
                // text of rows 10 to 19.
                const bool key = text.contains(QRegularExpression(QStringLiteral("KEY%1\\b").arg(i)));
                const bool value = text.contains(QRegularExpression(QStringLiteral("Value%1\\b").arg(i)));
                // Both found or both absent is fine; one without the other means that the row was
                // parted at this page's edge.
                QVERIFY2(key == value, qPrintable(QStringLiteral("row %1 on page %2").arg(i).arg(page + 1)));
                if (key)
                    seen.insert(i);
            }
        }
        QCOMPARE(seen.size(), rows);
    }

    void spinner()
    {
        TestDocument document;
        ManagedObject *element = document.context().insert<Charakter>();
        auto renderer = std::make_unique<FakeReportRenderer>();
        TestReportPanel panel(std::move(renderer));
        panel.resize(760, 500);
        panel.show();
        panel.generateReport({}, {element}, {}, true, false);
        // The renderer is not told to finish, so the build is still running when the delay is over
        // and the spinner has to be visible.
        document.queue().advance(AnalyzeGenericReporterViewController::progressDelayMilliseconds);
        QVERIFY(panel.progressIndicator() && panel.progressIndicator()->isVisible());
        const QRect spinner = panel.progressIndicator()->geometry();
        QCOMPARE(spinner.size(), QSize(50, 50));
        // QRect::center rounds down for an even width: a spinner 50 wide starting at 355 covers
        // 355 to 404, and its centre is 379, which is 760 / 2 - 1.
        QCOMPARE(spinner.center().x(), panel.width() / 2 - 1);
        QVERIFY(!saveScreen(panel, QStringLiteral("AnalyzeReportSpinner")).isEmpty());
    }

    void messageCover()
    {
        TestDocument document;
        TestReportPanel panel(std::make_unique<FakeReportRenderer>());
        panel.resize(760, 500);
        panel.show();
        panel.generateReport({}, {}, {}, true, false);
        // An empty selection needs no build, so the cover is expected at once, without a step of
        // the queue.
        NothingToSeeHereView *cover = panel.messageCover();
        QVERIFY(cover && cover->isVisible());
        // The cover has to lie exactly over the scroll view, or parts of an older report would
        // show beside it.
        QCOMPARE(cover->geometry(), panel.pdfEnclosingScrollView()->geometry());
        QVERIFY(!saveScreen(panel, QStringLiteral("AnalyzeReportMessage")).isEmpty());
    }

    void filterPanelBase()
    {
        AnalyzeGenericFilterViewController::Controls controls;
        // These flags choose the controls the panel is to hold; the ones measured below have to be
        // among them.
        controls.fontSize = true;
        controls.newPageAfterEachElement = true;
        controls.showMedia = true;
        controls.footnote = true;
        controls.characterPicture = true;
        controls.paper = true;
        controls.showCards = true;
        controls.showGray = true;
        controls.scenes = true;
        controls.sceneDetails = true;
        AnalyzeGenericFilterViewController panel(controls);
        panel.resize(240, 520);
        panel.show();
        // Clicked before the measuring, so the layout is checked in the state the click leaves
        // behind.
        panel.scenes()->click();
        // Every control lies inside the panel, one below the other.
        int lastBottom = -1;
        // The list runs from top to bottom, and that order is what the loop checks. Starting from
        // -1 lets the first control begin at row 0.
        const QList<QWidget *> ordered{panel.fontSize(), panel.newPageAfterEachElement(), panel.footnote(),
                                        panel.scenes(), panel.maxDetails(), panel.changePS(), panel.printButton()};
        for (QWidget *control : ordered) {
            const QRect frame = control->geometry();
            QVERIFY(panel.rect().contains(frame));
            // Strictly below: a control whose last row is 29 must be followed by one that starts
            // at 30 or later, so neither overlapping nor sitting side by side passes.
            QVERIFY(frame.top() > lastBottom);
            lastBottom = frame.bottom();
        }
        QVERIFY(!saveScreen(panel, QStringLiteral("AnalyzeFilterPanelBase")).isEmpty());
    }
};

STORVANE_QTEST(ReportScreensTest)

#include "ReportScreensTest.moc"
