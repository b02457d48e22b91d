/*
 * Follows the report panel through the states of a build: waiting, spinner, finished pages,
 * message, and building again. A fake renderer holds each page until the test finishes or fails
 * it, and time passes by advancing the document's queue, so delays and limits can be checked to
 * the millisecond without waiting. ReporterStage bundles document, renderer and panel for most
 * tests; those that need print settings, a controller or sliding panes use a PaneWorld instead.
 * The checks read the panel's build count, its cover text, the renderer's running job and the list
 * of pages asked for.
 */
#include "AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/ReportSpinner.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "../../Kit/Panes/PaneTestSupport.h"

#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtTestRegistry.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Model/Charakter.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/DarkMode.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <cmath>

using namespace AnalyzeTestSupport;

namespace {

// A shown panel over a document of four characters, with its fake renderer.
struct ReporterStage
{
    // The renderer's address is noted before ownership moves to the panel. The panel is shown
    // because its spinner and cover are checked with isVisible, which is false for children of a
    // hidden window.
    ReporterStage()
    {
        auto made = std::make_unique<FakeReportRenderer>();
        renderer = made.get();
        panel = std::make_unique<TestReportPanel>(std::move(made));
        panel->resize(700, 500);
        panel->show();
        for (int index = 0; index < 4; ++index)
            elements.append(document.context().insert<Charakter>());
    }

    // A request, then the two 1 ms steps that show the spinner and start the page.
    void request(const AnalyzeGenericReporterViewController::Elements &chosen, const FilterObject &filters = {},
                 bool scrollToTop = false, bool force = false)
    {
        // All four characters go in as the full list, and the chosen ones as the selection to
        // report on.
        panel->generateReport(elements, chosen, filters, scrollToTop, force);
        document.queue().advance(2);
    }
    // A request that the renderer completes with a report of `pages` pages.
    void show(const AnalyzeGenericReporterViewController::Elements &chosen, int pages = 3, bool scrollToTop = false,
              bool force = false)
    {
        request(chosen, {}, scrollToTop, force);
        // A failed check here returns from this helper and not from the test that called it; the
        // failure is recorded, but the caller goes on.
        QVERIFY(renderer->finish(pdfOfPages(pages)));
    }
    // The message of a visible cover, or an empty string when there is no cover or it is hidden.
    // Tests therefore use an empty result to say that the report is uncovered.
    QString coverText() const
    {
        NothingToSeeHereView *cover = panel->messageCover();
        return cover && cover->isVisible() && cover->textField() ? cover->textField()->text() : QString();
    }

    // Declared first and so destroyed last: the panel is gone before the document and the queue
    // its builds run on.
    TestDocument document;
    // Not owned. It stays valid as long as the panel, which holds the renderer.
    FakeReportRenderer *renderer = nullptr;
    std::unique_ptr<TestReportPanel> panel;
    AnalyzeGenericReporterViewController::Elements elements;
};

// Filters that name the footnote switch alone; it decides whether the report gets a footer with
// page numbers.
FilterObject footnoteFilters(bool on)
{
    return FilterObject(FilterObject::Names{{FilterNames::footnote, on}});
}

} // namespace

// The tests share process-wide state such as the appearance setting and the pane registry, so
// those that change it put it back before they end.
class ReporterStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBuildShowsTheSpinnerThenThePages()
    {
        ReporterStage stage;
        stage.panel->generateReport(stage.elements, {stage.elements[0]}, {}, true, false);
        // Progress counts as shown from the request on, although the spinner itself stays hidden
        // until its delay is over.
        QVERIFY(stage.panel->progressShown());
        QVERIFY(!stage.renderer->running); // the page waits for two passes of the queue
        stage.document.queue().advance(1);
        ReportSpinner *spinner = stage.panel->progressIndicator();
        QVERIFY(spinner && !spinner->isVisible());
        QVERIFY(!stage.renderer->running);
        stage.document.queue().advance(1);
        QVERIFY(stage.renderer->running);
        // The page is asked for twice: first in its light form, then for the current appearance,
        // which is light here as well.
        QCOMPARE(stage.panel->htmlCalls, (QStringList{QStringLiteral("light"), QStringLiteral("light")}));
        QCOMPARE(stage.renderer->running->html, QStringLiteral("<html><body><p>1 elements, footnote 0</p></body></html>"));
        // The spinner waits for the build to have run half a second.
        stage.document.queue().advance(AnalyzeGenericReporterViewController::progressDelayMilliseconds - 3);
        // The clock stands at 1 + 1 + (delay - 3), one millisecond short of the delay. The next
        // step reaches it exactly, so a spinner that comes too early or too late is caught.
        QCOMPARE(stage.panel->progressIndicator(), spinner);
        QVERIFY(!spinner->isVisible());
        stage.document.queue().advance(1);
        QVERIFY(spinner->isVisible());
        // In a panel of 700 by 500 that is 325 from the left and 200 from the top: centred across,
        // with its lower edge at half the height.
        QCOMPARE(spinner->geometry(), QRect(700 / 2 - 25, 500 / 2 - 50, 50, 50));
        QVERIFY(spinner->isAnimating());

        QVERIFY(stage.renderer->finish(pdfOfPages(3)));
        QVERIFY(!stage.panel->progressShown());
        // The indicator is gone once the build has ended, so the pointer taken above must not be
        // used from here on.
        QVERIFY(!stage.panel->progressIndicator());
        SVPDFView *view = stage.panel->pdfView();
        QVERIFY(view);
        QCOMPARE(stage.panel->pdfEnclosingScrollView()->widget(), view);
        QCOMPARE(view->pages().size(), 3);
        // The request asked to scroll to the top.
        QCOMPARE(view->topDistance(), std::optional<int>(0));
        QVERIFY(stage.coverText().isEmpty());
    }

    // The report shown before each row holds elements 0, 1 and 2. The order of a selection does
    // not count, the elements in it do, and force builds in any case.
    void whichRequestsBuildAgain_data()
    {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("builds");
        QTest::newRow("same elements in another order") << QList<int>{2, 0, 1} << false << false;
        QTest::newRow("same elements again") << QList<int>{0, 1, 2} << false << false;
        QTest::newRow("one element more") << QList<int>{0, 1, 2, 3} << false << true;
        QTest::newRow("one element fewer") << QList<int>{0, 2} << false << true;
        // As many elements as before but not the same ones, so comparing the sizes of the two
        // selections would not be enough.
        QTest::newRow("one element exchanged") << QList<int>{0, 1, 3} << false << true;
        QTest::newRow("same elements, forced") << QList<int>{1, 2, 0} << true << true;
    }
    void whichRequestsBuildAgain()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(bool, force);
        QFETCH(bool, builds);
        ReporterStage stage;
        stage.show({stage.elements[0], stage.elements[1], stage.elements[2]});
        QCOMPARE(stage.panel->buildCount(), 1);
        AnalyzeGenericReporterViewController::Elements next;
        // The rows hold positions, because the elements themselves do not exist until the stage
        // has been made.
        for (int index : chosen)
            next.append(stage.elements[index]);
        stage.request(next, {}, false, force);
        // The first report accounts for one build, so a second request that is ignored leaves the
        // count at 1.
        QCOMPARE(stage.panel->buildCount(), builds ? 2 : 1);
        QCOMPARE(bool(stage.renderer->running), builds);
        QCOMPARE(stage.panel->progressShown(), builds);
        // After a build the panel holds the new selection in the order it was asked for; when
        // nothing is built there is no new selection to compare.
        if (builds)
            QCOMPARE(stage.panel->selectedElements(), next);
    }

    void deletedElementsAreLeftOutBeforeTheComparison()
    {
        ReporterStage stage;
        stage.show({stage.elements[0], stage.elements[1]});
        stage.document.context().deleteObject(stage.elements[2]);
        // Without the deleted element 2 the request is 1 and 0, the same elements the panel shows,
        // so nothing is built.
        stage.request({stage.elements[1], stage.elements[2], stage.elements[0]});
        QCOMPARE(stage.panel->buildCount(), 1);
        QVERIFY(!stage.renderer->running);

        stage.document.context().deleteObject(stage.elements[1]);
        // Element 1 is deleted by now, which leaves element 0 alone. That differs from the shown
        // pair, so a build follows with the one remaining element.
        stage.request({stage.elements[0], stage.elements[1]});
        QCOMPARE(stage.panel->buildCount(), 2);
        QCOMPARE(stage.panel->selectedElements(), AnalyzeGenericReporterViewController::Elements{stage.elements[0]});
    }

    // A filter change while a report is being built waits, retried every 20 ms, and is applied as soon as
    // the running build ends.
    void aFilterChangeDuringABuildIsAppliedAfterIt()
    {
        ReporterStage stage;
        const AnalyzeGenericReporterViewController::Elements chosen{stage.elements[0]};
        stage.request(chosen, footnoteFilters(false));
        QVERIFY(stage.renderer->running);
        QVERIFY(!stage.renderer->running->footer.shown);
        // Forced, because the selection is the same and the filters are what changed.
        stage.panel->generateReport(stage.elements, chosen, footnoteFilters(true), false, true);
        // Long enough for ten retries, all of which have to find the first build still running and
        // leave it alone.
        stage.document.queue().advance(200);
        QCOMPARE(stage.renderer->started.size(), size_t(1)); // still the first build
        QCOMPARE(stage.panel->buildCount(), 1);
        QVERIFY(stage.renderer->finish(pdfOfPages(2)));
        QVERIFY(!stage.panel->progressShown());
        // At most 20 ms until the next retry, then the two 1 ms steps with which a build reaches
        // its renderer.
        stage.document.queue().advance(20 + 2);
        QCOMPARE(stage.renderer->started.size(), size_t(2));
        QVERIFY(stage.renderer->running);
        QVERIFY(stage.renderer->running->footer.shown);
        // With the footnote filter on, the footer is shown and takes 20 points of height.
        QCOMPARE(stage.renderer->running->footer.height, 20.0f);
        QVERIFY(stage.renderer->running->html.contains(QStringLiteral("footnote 1")));
        QVERIFY(stage.panel->filters()->showFootnote());
        QVERIFY(stage.renderer->finish(pdfOfPages(2)));
        // Time for some fifty more retries; one that was not cleared after it had run would start
        // a third build.
        stage.document.queue().advance(1000);
        QCOMPARE(stage.renderer->started.size(), size_t(2)); // the retried request ran once
    }

    // Requests that come during a build: only the latest is built after it, and never before a newer one.
    void onlyTheLatestRequestWaitsForABuild()
    {
        QFETCH(bool, lastComesAfterTheBuild);
        ReporterStage stage;
        using Elements = AnalyzeGenericReporterViewController::Elements;
        stage.request(Elements{stage.elements[0]});
        QVERIFY(stage.renderer->running);
        // This request finds a build running and has to wait. In both rows a newer one overtakes
        // it, so element 1 must not be built at all.
        stage.panel->generateReport(stage.elements, Elements{stage.elements[1]}, {}, false, false);
        stage.document.queue().advance(10);
        if (!lastComesAfterTheBuild) {
            stage.panel->generateReport(stage.elements, Elements{stage.elements[2]}, {}, false, false);
            // Counted from the waiting request, 10 + 15 = 25 ms have passed, so its retry at 20 ms
            // has come while the first build was still running.
            stage.document.queue().advance(15); // the first retry finds the build still running
            QVERIFY(stage.renderer->finish(pdfOfPages(1)));
        } else {
            // The build ends 10 ms after the waiting request, before that request's retry at 20
            // ms. The retry then comes due after a newer request has been taken up and must not
            // replace it.
            QVERIFY(stage.renderer->finish(pdfOfPages(1)));
            // Before the waiting request's retry: this request is built at once.
            stage.request(Elements{stage.elements[2]});
        }
        // Runs for a second and finishes whatever starts, so an outdated request still waiting
        // would get its chance and show up as a third build.
        for (int step = 0; step < 50; ++step) {
            stage.document.queue().advance(20);
            if (stage.renderer->running)
                QVERIFY(stage.renderer->finish(pdfOfPages(1)));
        }
        // The first build and the latest request make two.
        QCOMPARE(stage.renderer->started.size(), size_t(2));
        QCOMPARE(stage.panel->selectedElements(), Elements{stage.elements[2]});
    }
    void onlyTheLatestRequestWaitsForABuild_data()
    {
        QTest::addColumn<bool>("lastComesAfterTheBuild");
        QTest::newRow("both during the build") << false;
        QTest::newRow("the last after it, before the retry") << true;
    }

    void nothingToShowCoversTheReport()
    {
        ReporterStage stage;
        stage.show({stage.elements[0]});
        // An empty selection replaces the report with a message and starts no build.
        stage.request({});
        QVERIFY(!stage.panel->progressShown());
        QVERIFY(!stage.renderer->running);
        QVERIFY(stage.coverText().contains(QStringLiteral("No Elements")));
        QVERIFY(stage.coverText().contains(QStringLiteral("Select an element")));
        // The shown elements once more: the cover goes, the report is built again.
        stage.request({stage.elements[0]});
        QVERIFY(stage.renderer->running);
        QVERIFY(stage.coverText().isEmpty());
    }

    // An empty selection while a report is being built: the cover stays, the build's pages never show.
    void nothingToShowDuringABuildEndsIt()
    {
        ReporterStage stage;
        stage.request({stage.elements[0]});
        QVERIFY(stage.renderer->running);
        stage.request({});
        QVERIFY(!stage.panel->progressShown());
        QVERIFY(!stage.renderer->running);
        // The renderer is told to stop, so the page it was working on cannot arrive later and take
        // the message's place.
        QCOMPARE(stage.renderer->cancelled, 1);
        QVERIFY(stage.coverText().contains(QStringLiteral("No Elements")));
        QVERIFY(!stage.panel->pdfView());
        // Goes past the time limit of the build that was ended: its expiry must not replace this
        // message with the one about taking too long.
        stage.document.queue().advance(AnalyzeGenericReporterViewController::buildTimeLimitMilliseconds);
        QVERIFY(stage.coverText().contains(QStringLiteral("No Elements")));
    }

    void aMissingPageCoversTheReportAndEndsTheBuild()
    {
        ReporterStage stage;
        // Gives no page for either appearance, which the panel treats like an empty selection.
        stage.panel->page = [](const auto &, const auto &, bool) { return std::nullopt; };
        stage.request({stage.elements[0]});
        QVERIFY(!stage.renderer->running);
        QVERIFY(!stage.panel->progressShown());
        QVERIFY(stage.coverText().contains(QStringLiteral("No Elements")));
        // Both forms were asked for, so a missing light page does not keep the panel from asking
        // for the second one.
        QCOMPARE(stage.panel->htmlCalls.size(), 2);
    }

    // The column named how picks the way the build is ended, and message is a part of the text the
    // cover has to show for it.
    void aFailedBuildEndsWithAMessage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("load or print fails") << QStringLiteral("failure") << QStringLiteral("The page did not load.");
        QTest::newRow("no PDF") << QStringLiteral("not a pdf") << QStringLiteral("could not be opened");
        QTest::newRow("runs past 30 s") << QStringLiteral("timeout") << QStringLiteral("took too long");
    }
    void aFailedBuildEndsWithAMessage()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        ReporterStage stage;
        const AnalyzeGenericReporterViewController::Elements chosen{stage.elements[0]};
        stage.request(chosen);
        QVERIFY(stage.renderer->running);
        if (how == QStringLiteral("failure")) {
            QVERIFY(stage.renderer->finish(Failure(QStringLiteral("The page did not load."))));
        } else if (how == QStringLiteral("not a pdf")) {
            // The bytes begin like a PDF but hold no document, so it is the opening of the file
            // that has to fail and not the rendering.
            QVERIFY(stage.renderer->finish(QByteArray("%PDF-1.4 nothing else")));
        } else {
            // With the 2 ms of the request the clock stands one millisecond before the limit, and
            // the build must still be running. The next step reaches the limit exactly.
            stage.document.queue().advance(AnalyzeGenericReporterViewController::buildTimeLimitMilliseconds - 3);
            QVERIFY(stage.panel->progressShown());
            stage.document.queue().advance(1);
            QVERIFY(!stage.renderer->running);
            // A build that runs out of time is also cancelled in the renderer, so its page cannot
            // turn up after the message.
            QCOMPARE(stage.renderer->cancelled, 1);
        }
        QVERIFY(!stage.panel->progressShown());
        QVERIFY(!stage.panel->progressIndicator());
        QVERIFY2(stage.coverText().contains(message), qPrintable(stage.coverText()));

        // The next request, for the same elements, builds afresh and shows its report.
        stage.request(chosen);
        // The selection is the same as before, but the failed build showed no report for it, so
        // the request must not be skipped as a repeat.
        QVERIFY(stage.renderer->running);
        QVERIFY(stage.coverText().isEmpty());
        QVERIFY(stage.renderer->finish(pdfOfPages(2)));
        QCOMPARE(stage.panel->pdfView()->pages().size(), 2);
        QVERIFY(!stage.panel->progressShown());
        // The time limit of the ended build does not reach the one after it.
        stage.request({stage.elements[1]});
        stage.document.queue().advance(AnalyzeGenericReporterViewController::buildTimeLimitMilliseconds - 10);
        QVERIFY(stage.panel->progressShown());
        QVERIFY(stage.renderer->finish(pdfOfPages(1)));
        QVERIFY(stage.coverText().isEmpty());
    }

    // A document change builds the shown report again and keeps the place; a new selection starts at the top.
    void documentChangesKeepThePlace()
    {
        ReporterStage stage;
        stage.show({stage.elements[0]}, 3, true);
        SVPDFView *view = stage.panel->pdfView();
        view->scroll(900);
        QCOMPARE(view->topDistance(), std::optional<int>(900));

        ObjectChanges changes;
        changes.updated = {stage.elements[0]};
        // Handed over directly, as this stage has no controller to pass document changes on.
        stage.panel->coreDataNotification(CoreDataNotificationObject(changes, {}));
        // A build caused by a change takes the same two steps as a requested one.
        stage.document.queue().advance(2);
        QVERIFY(stage.renderer->finish(pdfOfPages(3)));
        QCOMPARE(stage.panel->buildCount(), 2);
        // The rebuilt report goes into the same view, and the pointer stays valid for the checks
        // that follow.
        QCOMPARE(stage.panel->pdfView(), view);
        QCOMPARE(view->topDistance(), std::optional<int>(900));

        // This request asks for the top, which the document change did not; that is why the same
        // view now loses its place.
        stage.show({stage.elements[1]}, 3, true);
        QCOMPARE(view->topDistance(), std::optional<int>(0));
    }

    // The print settings' paper, or US Letter where it cannot be divided by; margins of 20 points.
    void reportPaper_data()
    {
        QTest::addColumn<QSizeF>("stored");
        QTest::addColumn<QSizeF>("used");
        const QSizeF letter(612, 792);
        QTest::newRow("A4") << QSizeF(595, 842) << QSizeF(595, 842);
        QTest::newRow("zero") << QSizeF(0, 0) << letter;
        QTest::newRow("negative width") << QSizeF(-612, 792) << letter;
        QTest::newRow("zero height") << QSizeF(612, 0) << letter;
        // NaN compares as neither smaller nor larger than zero, and infinity is larger, so a plain
        // check for sizes of zero or less would let both through. These two rows make sure that
        // they are refused as well.
        QTest::newRow("not a number") << QSizeF(std::nan(""), 792) << letter;
        QTest::newRow("infinite") << QSizeF(612, std::numeric_limits<double>::infinity()) << letter;
    }
    void reportPaper()
    {
        QFETCH(QSizeF, stored);
        QFETCH(QSizeF, used);
        PaneWorld world;
        // The size is written into the package's print settings first, and the panel reads it
        // through the package manager it is given below.
        world.package().metadata()->printInfoAnalyze().paperSize = stored;
        TestReportPanel panel(std::make_unique<FakeReportRenderer>());
        panel.setPackageManager(&world.package());
        const QPageLayout layout = panel.reportPageLayout();
        // The full rectangle is the whole paper before margins are taken off, so it can be
        // compared with the paper size itself.
        QCOMPARE(layout.fullRect(QPageLayout::Point).size(), used);
        QCOMPARE(layout.margins(QPageLayout::Point), QMarginsF(20, 20, 20, 20));
    }

    void theShownPageFollowsTheAppearance()
    {
        ReporterStage stage;
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
        stage.request({stage.elements[0]}, footnoteFilters(true));
        // Both pages have been asked for by now. Going back before the checks means that a failing
        // one cannot leave the dark setting to later tests.
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
        // The light form is asked for even while the dark one is shown; it is what whiteHtmlString
        // holds afterwards.
        QCOMPARE(stage.panel->htmlCalls, (QStringList{QStringLiteral("light"), QStringLiteral("dark")}));
        QVERIFY(stage.panel->whiteHtmlString());
        QVERIFY(stage.renderer->running);
        QVERIFY(stage.renderer->running->footer.shown);
    }

    // The panel hears of document changes through its controller while it is shown.
    void aShownPanelFollowsItsDocument()
    {
        PaneWorld world;
        auto made = std::make_unique<FakeReportRenderer>();
        FakeReportRenderer &renderer = *made;
        TestReportPanel panel(std::move(made));
        panel.setPackageManager(&world.package());
        panel.setController(&world.mainController());
        panel.resize(600, 400);
        panel.show();
        ManagedObject *element = world.context()->insert<Charakter>();
        // Lets the news of this insertion go by before the first request, so that it does not add
        // a build to the count below.
        world.queue.advance(100);
        panel.generateReport({}, {element}, {}, true, false);
        world.queue.advance(2);
        QVERIFY(renderer.finish(pdfOfPages(1)));
        QCOMPARE(panel.buildCount(), 1);

        // The new character is not part of the report, yet the report is built again: the panel
        // reacts to the change itself and not just to changes of its own elements.
        world.context()->insert<Charakter>();
        world.queue.advance(100);
        QCOMPARE(panel.buildCount(), 2);
        QVERIFY(renderer.finish(pdfOfPages(1)));

        // A hidden panel ignores document changes, so the count has to stay at 2 after another
        // insertion.
        panel.hide();
        world.context()->insert<Charakter>();
        world.queue.advance(100);
        QCOMPARE(panel.buildCount(), 2);
    }

    // A build that starts while a pane slides in waits in 20 ms steps until the slide is over, and only
    // then asks for the page; the spinner shows all the while.
    void aBuildWaitsWhileAPaneSlidesIn()
    {
        PaneWorld world;
        const QString first = QStringLiteral("ReporterStateTest.SlideFrom");
        const QString second = QStringLiteral("ReporterStateTest.SlideTo");
        // Shared, because the factories in the registry and the panes they make hold the log as
        // well as this test.
        const auto log = std::make_shared<QStringList>();
        // The registry serves the whole process, so both names are removed again at the end of the
        // test.
        for (const QString &name : {first, second})
            PaneRegistry::shared().add(name, [log, name] { return std::make_unique<RecordingPane>(name, log); });
        QWidget window;
        window.resize(800, 500);
        // The window becomes the container's parent, and so would delete it if the test ended
        // early.
        auto *container = new PaneContainer(&window);
        container->setGeometry(0, 0, 800, 500);
        window.show();
        NamedDescription from(first, world, &window);
        NamedDescription to(second, world, &window);
        RecordingToolbar toolbar(*log);
        // The last argument of 0 shows the first pane without a slide; the call below with 1
        // starts one.
        QVERIFY(container->show(from, world.chunkUndo(), world.dispatcher(), toolbar, 0));
        QVERIFY(!PaneContainer::animationInProgress());

        auto made = std::make_unique<FakeReportRenderer>();
        FakeReportRenderer &renderer = *made;
        TestReportPanel panel(std::move(made));
        panel.resize(600, 400);
        panel.show();
        ManagedObject *element = world.context()->insert<Charakter>();
        QVERIFY(container->show(to, world.chunkUndo(), world.dispatcher(), toolbar, 1));
        QVERIFY(PaneContainer::animationInProgress());
        panel.generateReport({}, {element}, {}, true, false);
        world.queue.advance(2);
        // The slide takes 21 ticks of 10 ms; the build looks again every 20 ms.
        qint64 waited = 2;
        // Moves one millisecond at a time, so that a page asked for at any moment of the slide
        // would be noticed. Progress is shown throughout, but a waiting build is not counted yet.
        while (PaneContainer::animationInProgress()) {
            // Bounds the loop at 21 * 10 = 210 ms, the length of a full slide, so a slide that
            // does not end fails the test instead of hanging it.
            QVERIFY2(waited < 21 * PaneContainer::slideTickMs, "the slide did not end");
            QVERIFY(!renderer.running);
            QCOMPARE(panel.buildCount(), 0);
            QVERIFY(panel.progressShown());
            world.queue.advance(1);
            ++waited;
        }
        // The next step comes at most 20 ms after the slide's end.
        world.queue.advance(AnalyzeGenericReporterViewController::retryMilliseconds);
        QVERIFY(renderer.running);
        QCOMPARE(panel.buildCount(), 1);
        QVERIFY(renderer.finish(pdfOfPages(2)));
        QVERIFY(!panel.progressShown());
        QCOMPARE(int(panel.pdfView()->pages().size()), 2);

        // Deleted by hand so that its panes are gone before their names leave the registry. A
        // deleted child takes itself off its parent's list, so the window does not delete it
        // again.
        delete container;
        for (const QString &name : {first, second})
            PaneRegistry::shared().remove(name);
    }
};

STORVANE_QTEST(ReporterStateTest)

#include "ReporterStateTest.moc"
