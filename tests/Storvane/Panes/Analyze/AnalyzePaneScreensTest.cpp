#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "../../Kit/Panes/PaneTestSupport.h"
#include "../../Kit/ScreenGrab.h"

#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "support/QtTestRegistry.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Layout/PageContainer.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Charakter.h"
#include "Model/Scene.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"

#include <QApplication>
#include <QPalette>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// The application's appearance for one screen: the dark setting with a dark palette, as the application
// installs them together.
class AnalyzePaneAppearance
{
public:
    explicit AnalyzePaneAppearance(bool dark) : m_palette(QApplication::palette())
    {
        if (!dark)
            return;
        QPalette palette = m_palette;
        palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2c));
        palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
        palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
        QApplication::setPalette(palette);
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
    }
    ~AnalyzePaneAppearance()
    {
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        QApplication::setPalette(m_palette);
    }

private:
    QPalette m_palette;
};

QString analyzeShownText(const SVPDFView &view)
{
    QString text;
    for (int page = 0; page < view.pdfDocument()->pageCount(); ++page)
        text += view.pdfDocument()->getAllText(page).text() + u'\n';
    return text;
}

} // namespace

class AnalyzePaneScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pane in a window with the real report engine: the tab's report is printed and shown page by
    // page; once the document is closed, nothing that is still posted reaches the group.
    void theRealReportIsShownAndNothingReachesAClosedGroup_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("shownWords");
        QTest::newRow("cast light") << 4 << false << QStringLiteral("AnalyzePaneCastLight") << QStringLiteral("Cast Report");
        QTest::newRow("cast dark") << 4 << true << QStringLiteral("AnalyzePaneCastDark") << QStringLiteral("Cast Report");
        QTest::newRow("scenes light") << 5 << false << QStringLiteral("AnalyzePaneScenesLight")
                                      << QStringLiteral("Scenes Report");
        QTest::newRow("scenes dark") << 5 << true << QStringLiteral("AnalyzePaneScenesDark")
                                     << QStringLiteral("Scenes Report");
    }
    void theRealReportIsShownAndNothingReachesAClosedGroup()
    {
        QFETCH(int, tab);
        QFETCH(bool, dark);
        QFETCH(QString, screen);
        QFETCH(QString, shownWords);
        const AnalyzePaneAppearance appearance(dark);
        auto world = std::make_unique<AnalyzeWorld>(QStringLiteral("Screenplay"), 6);
        // The window's layout gives the scenes their pages.
        world->controller().setup();
        auto pane = std::make_unique<AnalyzePane>(); // the web renderer
        QStringList log;
        RecordingToolbar toolbar(log);
        pane->willAppear(world->description(), toolbar, world->session().dispatcher(), false);
        pane->rootView().setParent(&world->window());
        pane->rootView().setGeometry(0, 0, 1200, 760);
        world->window().resize(1200, 760);
        world->window().show();
        const std::vector<Scene *> scenes = world->controller().storyBible().allScenes();
        QVERIFY(scenes.size() >= 2);
        QVERIFY(runUntil(world->queue, [&] { return !world->controller().pageQueries().pageFor(scenes.back()).isEmpty(); }));
        // The window's own passes label the new pages; this window has none of its own.
        world->controller().pages().updatePageLabels();
        AnalyzeViewController &root = *pane->mainViewController();
        root.simpleToolbar()->clicked(root.simpleToolbar()->items()[tab]);
        auto *group = qobject_cast<AnalyzeGenericViewController *>(root.currentGroup());
        QVERIFY(group);
        AnalyzeGenericReporterViewController *report = group->reporterVC();
        QSignalSpy ended(report, &AnalyzeGenericReporterViewController::buildEnded);
        QVERIFY(runUntil(world->queue, [&] { return ended.size() >= 1 && !report->progressShown(); }));
        SVPDFView *view = report->pdfView();
        QVERIFY(view && view->pdfDocument());
        QVERIFY(view->pages().size() >= 1);
        QApplication::processEvents();
        QVERIFY(!saveScreen(world->window(), screen).isEmpty());
        // Words as the PDF gives them back, a line break read as a blank.
        const QString text = analyzeShownText(*view).simplified();
        QVERIFY2(text.contains(shownWords), qPrintable(text.left(400)));
        // Every character of the revision is on the cast report, under its name as listed.
        if (tab == 4)
            for (const Charakter *charakter : Charakter::find(&world->controller().revision()))
                QVERIFY2(text.contains(charakter->fullname()), qPrintable(charakter->fullname()));
        // Every scene starts on a page of the layout; the generated script's last scene lies past page 1.
        if (tab == 5) {
            const QString lastPage = world->controller().pageQueries().pageFor(scenes.back());
            QVERIFY2(lastPage.toInt() > 1, qPrintable(lastPage));
            QVERIFY2(text.contains(lastPage), qPrintable(lastPage + QStringLiteral(" / ") + text.right(300)));
        }
        // The layout: tab row over the group, list-less group of report and 250-point filter panel.
        QCOMPARE(group->filterViewController()->parentWidget()->width(), AnalyzeGenericViewController::filterWidth);
        QVERIFY(root.simpleToolbar()->geometry().bottom() < root.mainView()->geometry().top() + 1);
        QCOMPARE(report->geometry().left(), 0);

        // The window closes with the pane still holding its group; the document goes first.
        world->close();
        pane.reset();
        NotificationCenter::defaultCenter().post(darkModeByUserNotification, nullptr);
        NotificationCenter::defaultCenter().post(darkModeRelatedNotification, nullptr);
        runUntil(world->queue, [] { return false; }, 200);
    }
};

STORVANE_QTEST(AnalyzePaneScreensTest)
#include "AnalyzePaneScreensTest.moc"
