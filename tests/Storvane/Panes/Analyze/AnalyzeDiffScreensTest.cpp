/*
 * Runs the change-log report through the web renderer into a PDF view, in light and dark, and
 * checks the page's HTML, the text read back from the PDF and the place of the message cover. Each
 * test sets a DiffScreensAppearance and then builds a DiffScreensStage, which prepares the
 * revisions, shows the pane in a window and opens the tab. Rendering does not end within the call
 * that starts it, so the tests wait with built() or runUntil before they read the report. Pictures
 * of the window are saved along the way.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"
#include "Panes/Analyze/Log/AnalyzeDiffViewController.h"

#include "../../Kit/Panes/PaneTestSupport.h"
#include "../../Kit/ScreenGrab.h"

#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "support/QtTestRegistry.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// Dark setting and dark palette together for one screen, as the application sets them.
class DiffScreensAppearance
{
public:
    // The palette is copied before anything changes, so that the destructor can put it back. For
    // light nothing is set, and the test runs with what the application has.
    explicit DiffScreensAppearance(bool dark) : m_palette(QApplication::palette())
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
    // Undoes the two changes in reverse order. It runs for light as well, so the setting ends as
    // System in both cases.
    ~DiffScreensAppearance()
    {
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        QApplication::setPalette(m_palette);
    }

private:
    QPalette m_palette;
};

// The Analyze pane with the real report engine, in a window, on the change-log tab, over a generated
// screenplay; with `revisions` 2 the second revision has two paragraphs reworded.
struct DiffScreensStage
{
    // Any number above 1 adds just one revision; with 1 the whole block is skipped and ok stays
    // true.
    explicit DiffScreensStage(int revisions)
    {
        if (revisions > 1) {
            ok = world.controller().revisions().newRevision().ok();
            int seen = 0;
            for (BaseItem *item = world.controller().revisions().lastRevision().root()->extremeLeft(); item; item = item->poNext()) {
                // Items without stored or with empty text are not counted, so the third and sixth
                // paragraphs that have words are the ones replaced. The first revision keeps the
                // old words, which gives the report its differences.
                if (!item->text() || !item->text()->storedAttributedString() || item->text()->string()->isEmpty())
                    continue;
                ++seen;
                if (seen == 3)
                    item->text()->setAttributedString(AttributedString(QStringLiteral("The keeper's lamp & its <brass> hood.")));
                else if (seen == 6)
                    item->text()->setAttributedString(AttributedString(QStringLiteral("Mara turns away from the sea.")));
            }
            // With fewer than six such paragraphs the second replacement would not have happened,
            // so the stage is not ok.
            ok = ok && seen >= 6;
        }
        world.controller().setup();
        QStringList log;
        RecordingToolbar toolbar(log);
        pane->willAppear(world.description(), toolbar, world.session().dispatcher(), false);
        pane->rootView().setParent(&world.window());
        pane->rootView().setGeometry(0, 0, 1200, 760);
        // The window gets the same size as the pane's view, so a saved picture shows the whole
        // pane.
        world.window().resize(1200, 760);
        world.window().show();
        AnalyzeViewController &root = *pane->mainViewController();
        root.simpleToolbar()->clicked(root.simpleToolbar()->items()[3]);
        group = qobject_cast<AnalyzeDiffViewController *>(root.currentGroup());
    }
    AnalyzeGenericReporterViewController *report() const { return group ? group->reporterVC() : nullptr; }
    // Joins the pages' text with spaces and collapses white space, so a sentence broken over
    // several lines is found as one string. Needs a loaded PDF document, so call it after built()
    // has returned true.
    QString shownText() const
    {
        QString text;
        const SVPDFView *view = report()->pdfView();
        for (int page = 0; page < view->pdfDocument()->pageCount(); ++page)
            text += view->pdfDocument()->getAllText(page).text() + u' ';
        return text.simplified();
    }
    // Waits until a build has ended with the report of the two revisions shown, the page's cells
    // answering `cells` (a build for the selection the group restores may end first, with its message).
    bool built(const std::function<bool(const QString &html)> &cells)
    {
        // The HTML and the view are read afresh at each poll, since a later build may replace
        // them. Missing HTML counts as an empty string and so as not yet built, and `cells` is
        // asked only once the other conditions hold. The group must not be null.
        return runUntil(world.queue, [&] {
            const AnalyzeGenericReporterViewController *panel = report();
            const QString html = panel->whiteHtmlString().value_or(QString());
            return !panel->progressShown() && panel->pdfView() && panel->pdfView()->pdfDocument()
                && html.contains(QStringLiteral("<table>")) && cells(html);
        });
    }

    // Stands before pane, so the pane is destroyed first, while the session and window it was
    // given still exist.
    AnalyzeWorld world{QStringLiteral("Screenplay"), 3};
    bool ok = true;
    std::unique_ptr<AnalyzePane> pane = std::make_unique<AnalyzePane>(); // the web renderer
    AnalyzeDiffViewController *group = nullptr;
};

} // namespace

class AnalyzeDiffScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two revisions, both ticked: the report through the web engine, its pages in the page view, the
    // older revision left and the reworded paragraphs marked on the right; then only the last revision.
    void twoRevisionsThroughTheWebEngine_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void twoRevisionsThroughTheWebEngine()
    {
        QFETCH(bool, dark);
        // Declared before the stage, so the stage is built under this appearance and is gone
        // before it is undone.
        const DiffScreensAppearance appearance(dark);
        DiffScreensStage stage(2);
        QVERIFY(stage.ok);
        QVERIFY(stage.group);
        stage.group->listViewD()->selectLatestRevisions();
        // Finds the first revision's unmarked cell, where Waits comes straight after the opening
        // tags. In the marked cell a <del> tag stands in front of the word, so the check holds
        // with two columns and fails with one.
        const auto bothColumns = [](const QString &html) { return html.contains(QStringLiteral("<td><div class=diff>Waits")); };
        QVERIFY(stage.built(bothColumns));
        SVPDFView *view = stage.report()->pdfView();
        NothingToSeeHereView *cover = stage.report()->messageCover();
        // The cover's message goes into the failure output, as it can tell why there is no PDF.
        // Both the cover and its text field may be null.
        QVERIFY2(view && view->pdfDocument(),
                 qPrintable(cover && cover->textField() ? cover->textField()->text() : QStringLiteral("no cover")));
        QVERIFY(!view->pages().isEmpty());
        QVERIFY(cover == nullptr || !cover->isVisible());
        // The page the panel printed holds both columns and the differ's marks, the text escaped.
        const QString html = stage.report()->whiteHtmlString().value_or(QString());
        // The HTML has to hold the escaped form and the PDF the plain one: & becomes &amp; in the
        // page and reads as & again in the text below.
        QVERIFY2(html.contains(QStringLiteral("&amp; its &lt;brass&gt; hood")), qPrintable(html.left(300)));
        QVERIFY(html.contains(QStringLiteral("<del")));
        QVERIFY(html.contains(QStringLiteral("<ins")));
        const QString text = stage.shownText();
        QVERIFY2(text.contains(QStringLiteral("The keeper's lamp & its <brass> hood.")), qPrintable(text.left(600)));
        // The reworded paragraph's new words, marked inserted among the old ones it replaces.
        QVERIFY2(html.contains(QRegularExpression(QStringLiteral("<del[^>]*>Waits table letter letter</del><ins[^>]*>Mara</ins> turns"))), qPrintable(html.mid(html.indexOf(QStringLiteral("Mara")) - 300, 400)));
        QVERIFY2(text.contains(QStringLiteral("Mara turns")), qPrintable(text.left(600)));
        // The two columns: every page is as wide as the panel's viewport.
        QCOMPARE(view->width(), stage.report()->pdfEnclosingScrollView()->viewport()->width());
        // Pending layout and paint events are handled before the picture is taken. Light and dark
        // have separate names, so neither picture replaces the other.
        QApplication::processEvents();
        QVERIFY(!saveScreen(stage.world.window(), dark ? QStringLiteral("AnalyzeDiffTwoRevisionsDark")
                                                       : QStringLiteral("AnalyzeDiffTwoRevisionsLight"))
                     .isEmpty());

        auto *filters = qobject_cast<AnalyzeDiffFilterViewController *>(stage.group->filterViewController());
        QVERIFY(filters);
        filters->onlyLastRevision()->click();
        // The earlier page already meets the other conditions of built(), so the wait must ask for
        // a page without the first revision's cell, or it could end before the new build.
        QVERIFY(stage.built([&](const QString &page) { return !bothColumns(page); }));
        const QString lastOnly = stage.report()->whiteHtmlString().value_or(QString());
        // One cell a row: the first revision's words are gone from the page.
        QVERIFY(lastOnly.count(QStringLiteral("<td>")) < html.count(QStringLiteral("<td>")));
        QVERIFY2(stage.shownText().contains(QStringLiteral("The keeper's lamp & its <brass> hood.")),
                 qPrintable(stage.shownText().left(600)));
        QApplication::processEvents();
        QVERIFY(!saveScreen(stage.world.window(), dark ? QStringLiteral("AnalyzeDiffLastRevisionDark")
                                                       : QStringLiteral("AnalyzeDiffLastRevisionLight"))
                     .isEmpty());
        // The second click undoes the first, and the first revision's cell has to return.
        filters->onlyLastRevision()->click();
        QVERIFY(stage.built(bothColumns));
    }

    // A document with one revision: the message, no report.
    void oneRevisionGivesItsMessage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void oneRevisionGivesItsMessage()
    {
        QFETCH(bool, dark);
        const DiffScreensAppearance appearance(dark);
        DiffScreensStage stage(1);
        QVERIFY(stage.group);
        stage.group->listViewD()->selectLatestRevisions();
        // No table is expected here, so built() would not become true; the wait is for the cover
        // instead.
        QVERIFY(runUntil(stage.world.queue, [&] {
            NothingToSeeHereView *cover = stage.report()->messageCover();
            return cover && cover->isVisible();
        }));
        NothingToSeeHereView *cover = stage.report()->messageCover();
        QVERIFY(cover->textField());
        const QString message = cover->textField()->text();
        // The field holds the wording in HTML-escaped form, so the localized strings are escaped
        // before the search; one with an & would otherwise not be found.
        QVERIFY2(message.contains(loc(LocalizedString::ANALYZE_DIFF_SINGLE_REVISION_TITLE).toHtmlEscaped()), qPrintable(message));
        QVERIFY2(message.contains(loc(LocalizedString::ANALYZE_DIFF_SINGLE_REVISION_TEXT).toHtmlEscaped()), qPrintable(message));
        QVERIFY(!stage.report()->progressShown());
        QApplication::processEvents();
        // The message lies over the report's scroll area, on screen.
        const QRect area(stage.report()->pdfEnclosingScrollView()->mapTo(&stage.world.window(), QPoint(0, 0)),
                         stage.report()->pdfEnclosingScrollView()->size());
        // Both rectangles are in window coordinates and so can be compared. The cover's centre
        // must lie inside the scroll area and its size must exceed 100 by 20, so a cover that is
        // visible but collapsed or misplaced fails.
        const QRect shownCover(cover->mapTo(&stage.world.window(), QPoint(0, 0)), cover->size());
        QVERIFY2(area.contains(shownCover.center()) && shownCover.width() > 100 && shownCover.height() > 20,
                 qPrintable(QStringLiteral("cover %1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(shownCover.x()).arg(shownCover.y()).arg(shownCover.width()).arg(shownCover.height())
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        QVERIFY(!saveScreen(stage.world.window(), dark ? QStringLiteral("AnalyzeDiffSingleRevisionDark")
                                                       : QStringLiteral("AnalyzeDiffSingleRevisionLight"))
                     .isEmpty());
    }
};

STORVANE_QTEST(AnalyzeDiffScreensTest)

#include "AnalyzeDiffScreensTest.moc"
