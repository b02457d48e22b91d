/*
 * Checks the editor view's page placement, zooming, painting, jump flash, tick and undo by opening
 * a small generated document in a real window and comparing what the view reports with figures
 * worked out in the tests. Each test builds its own EditorViewWorld, whose constructor opens the
 * document, shows the window, applies the zoom and lets the first layout run, so the test starts
 * from a settled view. Timed work is driven by advancing the world's queue, directly or through
 * settle, so a flash or a tick can be observed at a chosen moment.
 */
#include "EditorViewTestSupport.h"

#include "../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTyping.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Page.h"
#include "EditorView/EditorOverlay.h"
#include "EditorView/PageView.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace {

// Cuts toward zero, so 505.9 becomes 505 and -1.0 stays -1. The tests sum positions as doubles and
// cut them only when comparing; cutting at each page would let the lost fractions add up down the
// document.
int whole(double value)
{
    return int(std::trunc(value));
}

// The walk is not stopped at a match, so the !found test is what keeps the first item in walk
// order from being replaced by a later one. The result is null when the document has no item of
// the type.
BaseItem *firstItemOf(EditorController &controller, ItemType type)
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == type)
            found = &item;
    });
    return found;
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table first, and the test of the
// same name then runs once per row, reading its values with QFETCH. A failed QVERIFY or QCOMPARE
// returns from the slot, so later lines may rely on what was checked before them.
class EditorViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePageARowAtAStepIsCentredWithMargins_data()
    {
        QTest::addColumn<int>("clipWidth");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<int>("expectedX");
        QTest::addColumn<int>("expectedWidth");
        // The figures fit a page 612 wide at 100 %. Centred in 1000 it starts at (1000 - 612) / 2
        // = 194, and at 50 % it is 306 wide and starts at 347. When page and margins exceed the
        // clip, x is the bare margin and the view grows: 612 + 2 * 7 = 626, or 1224 + 2 * 14 =
        // 1252 at 200 %.
        QTest::newRow("100 % in 1000") << 1000 << 5 << 194 << 1000;
        QTest::newRow("100 % in 500 scrolls sideways") << 500 << 5 << 7 << 626;
        QTest::newRow("50 % in 1000") << 1000 << 7 << 347 << 1000;
        QTest::newRow("200 % in 1000") << 1000 << 2 << 14 << 1252;
    }
    void onePageARowAtAStepIsCentredWithMargins()
    {
        QFETCH(int, clipWidth);
        QFETCH(int, zoomIndex);
        QFETCH(int, expectedX);
        QFETCH(int, expectedWidth);
        EditorViewWorld world(2, QSize(clipWidth, 700), zoomIndex);
        const auto views = world.orderedPageViews();
        QVERIFY(!views.empty());
        const double factor = world.view->zoomFactor();
        // The margin scales with the zoom: 7 at 100 %, 14 at 200 % and 3.5 at 50 %, where the
        // first page's y is cut to 3.
        const double margin = 7 * factor;
        QCOMPARE(views.front()->x(), expectedX);
        QCOMPARE(views.front()->y(), whole(margin));
        // Every page, with a view or not, by its frame; a view stands at its page's frame.
        double y = margin;
        for (Page *page : world.view->orderedPages()) {
            const QRect frame = *world.view->frameFor(*page);
            QCOMPARE(frame.y(), whole(y));
            QCOMPARE(frame.width(), whole(page->size().width() * factor));
            if (PageView *view = world.view->viewFor(*page))
                QCOMPARE(view->geometry(), frame);
            y += page->size().height() * factor + margin;
        }
        QCOMPARE(world.view->width(), expectedWidth);
        // After the last page y already includes one more margin, so the height covers the space
        // below that page too.
        QCOMPARE(world.view->height(), whole(y));
    }

    void fitWidthFillsTheClipFromMinusOne()
    {
        // Without a zoom index the world starts at fit width, so the factor is the clip's width
        // over the paper's width.
        EditorViewWorld world(3, QSize(900, 600));
        QVERIFY(world.view->fitToWidth());
        const double paperWidth = world.controller->paperWidthPts();
        QCOMPARE(world.view->zoomFactor(), 900 / paperWidth);
        const std::vector<Page *> pages = world.view->orderedPages();
        QVERIFY(pages.size() >= 2);
        QVERIFY(!world.view->pageViews().empty());
        const double factor = world.view->zoomFactor();
        // At fit width the first page starts one pixel above the view, which puts its top row out
        // of sight. There are no side margins, so frames start at x 0 and take the full 900.
        double y = -1;
        for (Page *page : pages) {
            const QRect frame(0, whole(y), 900, whole(page->size().height() * factor));
            QCOMPARE(*world.view->frameFor(*page), frame);
            if (PageView *view = world.view->viewFor(*page))
                QCOMPARE(view->geometry(), frame);
            y += page->size().height() * factor + 7 * factor;
        }
        // The loop adds a gap after every page, but this layout ends at the last page's bottom
        // edge, so the final gap is taken off again.
        QCOMPARE(world.view->height(), whole(y - 7 * factor));
        QCOMPARE(world.view->width(), 900);
        QVERIFY(!saveScreen(*world.window, QStringLiteral("EditorFitWidth")).isEmpty());
    }

    void fitPageTakesTheSmallerFactor_data()
    {
        QTest::addColumn<QSize>("clip");
        QTest::newRow("tall clip: the width limits") << QSize(400, 2000);
        QTest::newRow("wide clip: the height limits") << QSize(1200, 500);
    }
    void fitPageTakesTheSmallerFactor()
    {
        QFETCH(QSize, clip);
        EditorViewWorld world(1, clip, fitPageIndex());
        QVERIFY(world.view->fitToPage());
        const double byWidth = clip.width() / world.controller->paperWidthPts();
        // The height to fit is the paper less the one hidden row, plus a margin of 7 above and
        // below, in all the paper height plus 13. The margins count here because they scale with
        // the factor being sought.
        const double byHeight = clip.height() / (world.controller->paperHeightPts() - 1 + 2 * 7);
        QCOMPARE(world.view->zoomFactor(), std::min(byWidth, byHeight));
    }

    void twoPagesARowPairFromTheLeft()
    {
        // Zoom index 6 is the 75 % step, which is why the factor below is written as 0.75.
        EditorViewWorld world(3, QSize(1000, 700), 6);
        world.view->setTwoPages(true);
        world.view->refit();
        const auto views = world.orderedPageViews();
        QVERIFY2(views.size() >= 3, "the generated script has at least three pages");
        const double factor = 0.75;
        const double w = views[0]->page().size().width() * factor;
        const double h = views[0]->page().size().height() * factor;
        // The pair is centred with a fixed gap of 10 between the pages, half of it taken from each
        // side. For pages 612 wide, w is 459, so left is (1000 - 918) / 2 - 5 = 36 and the second
        // page starts at 36 + 459 + 10 = 505. The gap does not scale with the zoom.
        const int left = std::max(0, whole((1000 - 2 * w) / 2 - 5));
        QCOMPARE(views[0]->pos(), QPoint(left, 0));
        QCOMPARE(views[1]->pos(), QPoint(whole(left + w + 10), 0));
        QCOMPARE(views[2]->pos(), QPoint(left, whole(h + 10)));
        // The generated script may run to more than three pages, so the height is checked only
        // when there are exactly two rows. The last row has no gap below it.
        if (views.size() == 3)
            QCOMPARE(world.view->height(), whole(2 * (h + 10) - 10));
        QVERIFY(!saveScreen(*world.window, QStringLiteral("EditorTwoPagesAt75")).isEmpty());
    }

    void twoPagesARowWithOnePageKeepsTenBelow()
    {
        EditorViewWorld world(0, QSize(1000, 700), 5);
        const auto views = world.orderedPageViews();
        QCOMPARE(views.size(), std::size_t(1));
        world.view->setTwoPages(true);
        world.view->refit();
        // Unlike two full rows, a lone page keeps the gap of 10 below it. The zoom is 100 %, so
        // the page height needs no factor.
        QCOMPARE(world.view->height(), whole(views[0]->page().size().height() + 10));
    }

    void aResizeRefitsTheWidth()
    {
        EditorViewWorld world(2, QSize(800, 600));
        // The zoom is not set again here; the smaller clip alone must bring the new factor.
        world.setClip(QSize(600, 600));
        QCOMPARE(world.view->zoomFactor(), 600 / world.controller->paperWidthPts());
        QCOMPARE(world.orderedPageViews().front()->width(), 600);
    }

    void zoomingKeepsTheTopLine()
    {
        EditorViewWorld world(6, QSize(1000, 600), 5);
        world.view->scrollArea()->verticalScrollBar()->setValue(500);
        QCOMPARE(world.view->visibleRect().top(), 500);
        world.view->zoom(2);
        // Going from 100 % to 200 % doubles the offset of the top line, so 500 must become 1000
        // for the same line to stay on top.
        QCOMPARE(world.view->visibleRect().top(), 1000);
        // Sideways the view is centred instead of keeping its offset: a width of 1252 in a clip of
        // 1000 scrolls to 126.
        QCOMPARE(world.view->scrollArea()->horizontalScrollBar()->value(),
                 std::max(0, (world.view->width() - 1000) / 2));
    }

    void zoomLabelShowsTheTruncatedPercentage()
    {
        EditorViewWorld world(1, QSize(1000, 700));
        SimpleToolbar toolbar;
        SimpleToolbarItem *item = toolbar.add(std::nullopt, QStringLiteral("Zoom"), QString(), QStringLiteral("_ZOOM"),
                                              {}, nullptr);
        world.view->setEditorToolbar(&toolbar);
        world.view->zoom(6);
        QCOMPARE(item->label, QStringLiteral("75 %"));
        world.view->zoom(fitWidthIndex());
        QCOMPARE(item->label, QString::number(whole(world.view->zoomFactor() * 100)) + QStringLiteral(" %"));
        // The toolbar is declared after the world and so is destroyed before it; it is detached
        // while both still exist.
        world.view->setEditorToolbar(nullptr);
    }

    void zoomIndexIsWrittenAndBadOnesMeanFitWidth_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("a step") << qint64(3) << 3;
        QTest::newRow("fit page") << qint64(11) << 11;
        // Index 9 lies inside the list but is no zoom, so it falls back to fit width at 10, just
        // as indexes outside 0 to 11 do.
        QTest::newRow("the separator") << qint64(9) << 10;
        QTest::newRow("negative") << qint64(-4) << 10;
        QTest::newRow("past the list") << qint64(12) << 10;
        QTest::newRow("far past the list") << qint64(1000) << 10;
    }
    void zoomIndexIsWrittenAndBadOnesMeanFitWidth()
    {
        QFETCH(qint64, stored);
        QFETCH(int, expected);
        QCOMPARE(EditorView::zoomIndexFromMetadata(stored), expected);
        QCOMPARE(EditorView::zoomIndexFromMetadata(std::nullopt), fitWidthIndex());
        EditorViewWorld world(1, QSize(800, 600));
        world.view->zoom(int(stored));
        QCOMPARE(world.view->zoomIndex(), expected);
        const auto written = world.controller->metadata(QStringLiteral("zoom-index"));
        QVERIFY(written.has_value());
        // The corrected index is what gets stored: zooming to 9 writes 10, so a bad value does not
        // survive in the metadata.
        QCOMPARE(written->toInteger(), qint64(expected));
        QVERIFY(std::isfinite(world.view->zoomFactor()));
    }

    void redisplayQueuesTheShownPageOnly()
    {
        EditorViewWorld world(0, QSize(1000, 700), 2);
        PageView *page = world.orderedPageViews().front();
        Dispatcher &dispatcher = world.controller->dispatcher();
        world.view->redisplay(page->page(), QRectF(10, 20, 30, 40));
        // A request without a rectangle is queued beside the earlier one for the same page, not
        // merged with it, hence the count of two until the pass in settle empties the queue.
        world.view->redisplay(page->page(), std::nullopt);
        QCOMPARE(dispatcher.refreshAreaCount(), std::size_t(2));
        world.settle();
        QCOMPARE(dispatcher.refreshAreaCount(), std::size_t(0));
        // Page rectangles map to the view by the zoom and the page view's origin.
        QCOMPARE(world.view->toView(PageRect{&page->page(), QRectF(10, 20, 30, 40)}),
                 QRectF(20, 40, 60, 80).translated(page->pos()));
    }

    void twoCommitsLayOutOnce()
    {
        EditorViewWorld world(2, QSize(1000, 700), 5);
        PageView *first = world.orderedPageViews().front();
        const QRect placed = first->geometry();
        Page *extra = world.controller->pageQueries().page(1);
        QVERIFY(extra);
        // The page leaves and comes back: the first commit places it, the second finds nothing to do.
        PageView *second = world.view->viewFor(*extra);
        QVERIFY(second);
        // Moving the page by hand is a probe: a layout would put it back at its placed position,
        // so finding it still at 0, 0 shows that the commit laid nothing out.
        first->move(0, 0);
        world.view->commitModifications();
        QCOMPARE(first->pos(), QPoint(0, 0));
        world.view->modified(*extra); // still in the revision: kept
        QCOMPARE(world.view->viewFor(*extra), second);
        world.view->commitModifications();
        QCOMPARE(first->geometry(), QRect(0, 0, placed.width(), placed.height()));
    }

    void paperBorderAndSelectionColours()
    {
        EditorViewWorld world(1, QSize(1000, 700), 5);
        PageView *page = world.orderedPageViews().front();
        QCOMPARE(page->paperColor(), QColor(Qt::white));
        const QImage framed = page->grab().toImage();
        const QColor grey = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
        // Row 0 and column 0 carry the grey border at a fixed step, while three pixels inside the
        // paper is already plain.
        QCOMPARE(framed.pixelColor(0, page->height() / 2).rgb(), grey.rgb());
        QCOMPARE(framed.pixelColor(page->width() / 2, 0).rgb(), grey.rgb());
        QCOMPARE(framed.pixelColor(page->width() / 2, 3).rgb(), QColor(Qt::white).rgb());

        world.view->zoom(fitWidthIndex());
        const QImage fitted = page->grab().toImage();
        // At fit width the left border is gone, since the page fills the clip from edge to edge.
        // The top one is still painted, and grab shows it even though that row lies above the
        // view.
        QCOMPARE(fitted.pixelColor(0, page->height() / 2).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(fitted.pixelColor(page->width() / 2, 0).rgb(), grey.rgb());

        const QColor active = page->selectionColor();
        // With no active view in the valve the selection colour darkens to 0.512 of each checked
        // component.
        world.valve.activeView = nullptr;
        const QColor inactive = page->selectionColor();
        QVERIFY(std::abs(inactive.redF() - active.redF() * 0.512) < 1e-3);
        QVERIFY(std::abs(inactive.blueF() - active.blueF() * 0.512) < 1e-3);

        world.controller->appearance().setBackgroundColor(QColor(10, 20, 30));
        QCOMPARE(page->paperColor(), QColor(10, 20, 30));
        QCOMPARE(page->grab().toImage().pixelColor(page->width() / 2, 3).rgb(), QColor(10, 20, 30).rgb());
        QVERIFY(!saveScreen(*world.window, QStringLiteral("EditorOwnPaperColour")).isEmpty());
    }

    void aJumpFlashesOnceAndClearsAtItsEnd()
    {
        EditorViewWorld world(3, QSize(1000, 700), 5);
        BaseItem *heading = firstItemOf(*world.controller, ItemType::intExt);
        QVERIFY(heading);
        world.view->centerAndHighlightAndPutCaret(*heading, true);
        QCOMPARE(world.view->inTransaction(), heading);
        const EditorOverlay *overlay = world.view->overlay();
        QCOMPARE(overlay->flashes().size(), std::size_t(1));
        QCOMPARE(world.controller->selecting().startItem(), heading);
        QVERIFY(!saveScreen(*world.window, QStringLiteral("EditorFlash")).isEmpty());

        // A second jump to the same item while its flash still runs must leave one flash, not
        // stack another.
        world.view->centerAndHighlightAndPutCaret(*heading, true);
        QCOMPARE(overlay->flashes().size(), std::size_t(1));
        // The flash is followed on virtual time: after 300 it has faded below 0.6, and after 600
        // it is gone and the transaction on the heading has ended with it.
        world.packages.queue.advance(300);
        QVERIFY(overlay->flashes().front().opacity < 0.6);
        world.packages.queue.advance(300);
        QVERIFY(overlay->flashes().empty());
        QCOMPARE(world.view->inTransaction(), nullptr);

        world.view->centerAndHighlightAndPutCaret(*heading, false);
        QCOMPARE(world.view->inTransaction(), heading);
        // No time is advanced here, so it is the hiding itself that must end both flash and
        // transaction.
        world.view->scrollArea()->hide();
        QCOMPARE(world.view->inTransaction(), nullptr);
        QVERIFY(overlay->flashes().empty());
    }

    void theTickRunsOnlyWhileShownAndDiesWithTheView()
    {
        auto world = std::make_unique<EditorViewWorld>(1, QSize(800, 600));
        int ticks = 0;
        world->view->onTick = [&ticks] { ++ticks; };
        world->packages.queue.advance(EditorView::tickMs * 2);
        QCOMPARE(ticks, 2);
        // Hiding stops the timer instead of muting the callback, so the three intervals that
        // follow add nothing. Showing the area again starts it, and one interval brings the third
        // tick.
        world->view->scrollArea()->hide();
        QVERIFY(!world->view->tickRunning());
        world->packages.queue.advance(EditorView::tickMs * 3);
        QCOMPARE(ticks, 2);
        world->view->scrollArea()->show();
        world->packages.queue.advance(EditorView::tickMs);
        QCOMPARE(ticks, 3);

        // A closed view hears nothing of later changes and ticks.
        BaseItem *heading = firstItemOf(*world->controller, ItemType::intExt);
        world->view->centerAndHighlightAndPutCaret(*heading, true);
        // The view goes with its scroll area, in the middle of a flash, so world->view must not be
        // touched from here on. The typing and the advance then reach only the controller and the
        // queue.
        delete world->view->scrollArea();
        world->controller->typing().insert(QStringLiteral("x"));
        world->packages.queue.advance(EditorView::tickMs * 3);
        QCOMPARE(ticks, 3);
    }

    void undoWhileBusyRunsOnceFree()
    {
        EditorViewWorld world(1, QSize(800, 600));
        BaseItem *heading = firstItemOf(*world.controller, ItemType::intExt);
        world.controller->selecting().select(*heading, 0, true);
        world.controller->typing().insert(QStringLiteral("Q"));
        world.settle();
        world.packages.queue.advance(4000);
        QVERIFY(world.controller->canUndo());
        world.controller->typing().insert(QStringLiteral("R"));
        QVERIFY(world.controller->inExecution());
        QVERIFY(!world.controller->canRedo());
        // The controller is still executing the second insertion, so the undo must wait: canRedo
        // stays false right after the call and turns true only once the queue has moved on by 100.
        world.view->undo();
        QVERIFY(!world.controller->canRedo());
        world.packages.queue.advance(100);
        QVERIFY(world.controller->canRedo());
    }
};

STORVANE_QTEST(EditorViewTest)

#include "EditorViewTest.moc"
