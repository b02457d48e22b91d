/*
 * Checks what the editor's page view does with presses, drags, hovers and right clicks, and which
 * menus and option lists come up as a result. Most tests build their own editor world, find a
 * paragraph or heading of a given type, turn a text offset into a page point and then into widget
 * pixels, and send a mouse event or call the view directly. The outcome is read back from the
 * controller's selection or model, or from a menu written out as one line of text. Finding a page
 * point moves the caret, so a test sets the selection it cares about after that step. Work the
 * view puts off runs when the world's queue is advanced or emptied.
 */
#include "EditorInputStandIns.h"
#include "EditorInputTestSupport.h"

#include "../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorStoryBible.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageRect.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Props.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "EditorView/ClickCounter.h"
#include "EditorView/MarkOptionPopUp.h"
#include "EditorView/PageView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace EditorInputTestSupport;

namespace {

// The template name is what sets this apart from the screenplay below; the context menu test
// confirms that the resulting document is book based.
EditorTestSupport::DocumentSpec book()
{
    EditorTestSupport::DocumentSpec spec;
    spec.templateName = QStringLiteral("Novel");
    spec.script = ScriptOptions{3, 2, 6};
    return spec;
}

// Leaves the template name at its default, which gives a document that is not book based.
EditorTestSupport::DocumentSpec screenplay()
{
    EditorTestSupport::DocumentSpec spec;
    spec.script = ScriptOptions{1, 2, 6};
    return spec;
}

// The page point a little right of the caret place: on the character after it.
PagePoint pointAt(EditorController &controller, BaseItem &item, qsizetype offset)
{
    // The caret is really moved here in order to measure it, so a caller's earlier selection is
    // lost. Callers set up their own selection afterwards.
    controller.selecting().select(item, offset, false);
    const std::optional<PageRect> caret = controller.selecting().caretRect();
    if (!caret)
        qFatal("no caret place");
    // The caret stands between two characters, and a point exactly there could count for either.
    // Two units to the right lands on the character after it: offset 8 gives a point over the
    // character with index 8.
    return PagePoint{caret->canonical.center() + QPointF(2, 0), caret->page};
}

// The point in the page view's coordinates.
QPoint inPageView(EditorView &view, const PagePoint &point)
{
    // Canonical page coordinates carry no zoom, so they are scaled up and then rounded to whole
    // pixels. At a zoom of 1.5, (100, 40) becomes (150, 60).
    return (point.canonical * view.zoomFactor()).toPoint();
}

// The menu's entries: titles, "+" enabled or "-" disabled, "|" for a separator.
QString describeMenu(const QMenu &menu)
{
    // An enabled Cut, a separator and a disabled Paste come out as "Cut+ | Paste-", so one string
    // comparison covers titles, order, enabled state and grouping.
    QStringList entries;
    for (const QAction *action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text() + (action->isEnabled() ? u'+' : u'-'));
    return entries.join(QLatin1Char(' '));
}

// Matches on the translated title and returns the first hit, or null when the menu has no such
// entry.
QAction *entry(const QMenu &menu, LocalizedString title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == loc(title))
            return action;
    }
    return nullptr;
}

// Hands the view a finished right click directly instead of sending events through the widget. The
// point's page must have a page view, because the result is dereferenced unchecked.
void rightClick(EditorViewWorld &world, const PagePoint &point)
{
    PageView *page = world.view->viewFor(*point.page);
    const QPointF at = inPageView(*world.view, point);
    // On a release Qt names the released button as the cause and no longer counts it among those
    // held down, hence RightButton followed by NoButton.
    QMouseEvent event(QEvent::MouseButtonRelease, at, page->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
    world.view->rightClick(point, event, *page);
}

// The part of the menu common to books and screenplays. Only cut, copy, paste and delete follow
// the flag; the note, attribute and alternative text entries are expected to be enabled either
// way.
QString editingAndAfter(bool range)
{
    const QString e = range ? QStringLiteral("+") : QStringLiteral("-");
    return loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CUT) + e + u' ' + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_COPY)
           + e + u' ' + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_PASTE) + e + u' '
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_DELETE) + e + QStringLiteral(" | ")
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_NOTE) + QStringLiteral("+ ")
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_GENERAL_NOTE) + QStringLiteral("+ ")
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_ATTRIBUTE) + QStringLiteral("+ | ")
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_ALTERNATIVE_TEXT) + u'+';
}

// Begins with its own separator so that it can be appended to the editing part. One flag covers
// all three entries, since they are expected to be enabled or disabled together.
QString storyBible(bool enabled)
{
    const QString e = enabled ? QStringLiteral("+") : QStringLiteral("-");
    return QStringLiteral(" | ") + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_CHARACTER) + e + u' '
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_LOCATION) + e + u' '
           + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_PROPS) + e;
}

// The closing group of the expected menu, again with its separator in front.
QString expand()
{
    return QStringLiteral(" | ") + loc(LocalizedString::WRITE_CONTEXTUAL_MENU_EXPAND_IN_OUTLINE) + u'+';
}

// Where the selection lies in relation to a right click at offset 12: a caret at 12, a range from
// 5 to 30 around it, a range from 25 to 35 that misses it, or a range from 5 into the next
// paragraph. The data rows carry the value as an int and the test casts it back.
enum class ClickPlace { caret, rangeAround, rangeElsewhere, twoParagraphs };

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, fetching the columns by name, so column
// names and types must agree in both.
class PointerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row lists the time and x position of successive presses, with the click count expected
    // after each one. The three lists of a row must be equally long, as the test indexes them
    // together.
    void clicksCountWithinTheIntervalAndDistance_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("three quick presses") << QList<int>{0, 100, 200} << QList<int>{5, 5, 6} << QList<int>{1, 2, 3};
        // From 100 to 600 is a gap of 500, more than the interval of 400, so the third press
        // counts as a first one again.
        QTest::newRow("a pause starts over") << QList<int>{0, 100, 600} << QList<int>{5, 5, 5} << QList<int>{1, 2, 1};
        // From 5 to 30 is 25, beyond the distance of 10, so the count restarts. The press at 31
        // then gives 2, because it is measured from the new place and not from the first press.
        QTest::newRow("a jump starts over") << QList<int>{0, 100, 200} << QList<int>{5, 30, 31} << QList<int>{1, 1, 2};
        // Both limits are inclusive: a gap of exactly 400 and, in the next row, a distance of
        // exactly 10 still continue the count.
        QTest::newRow("exactly the interval continues") << QList<int>{0, 400} << QList<int>{0, 0} << QList<int>{1, 2};
        QTest::newRow("exactly the distance continues") << QList<int>{0, 10} << QList<int>{0, 10} << QList<int>{1, 2};
    }
    void clicksCountWithinTheIntervalAndDistance()
    {
        QFETCH(QList<int>, times);
        QFETCH(QList<int>, xs);
        QFETCH(QList<int>, counts);
        // The interval comes first, then the distance. Presses differ only in x, so the distance
        // is simply the difference between two x values.
        ClickCounter counter(400, 10);
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(counter.press(times[i], QPoint(xs[i], 0)), counts[i]);
    }

    void clicksSelectCaretWordAndParagraph_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("one click") << 1;
        QTest::newRow("two clicks") << 2;
        QTest::newRow("three clicks") << 3;
    }
    // One click must place a caret, two must select a word and three the whole paragraph, all at
    // the same point.
    void clicksSelectCaretWordAndParagraph()
    {
        QFETCH(int, clicks);
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 30);
        const PagePoint point = pointAt(controller, *item, 8);
        // Finding the point left the caret in the paragraph under test. Moving it to a heading
        // makes sure the later check on the start item passes only if the clicks brought the
        // selection back.
        controller.selecting().select(*firstOf(controller, ItemType::intExt), 0, true);
        world.settle();
        PageView *page = world.view->viewFor(*point.page);
        // Sends plain press and release pairs and no double-click event, so the word and paragraph
        // selections have to come from counting successive presses.
        for (int i = 0; i < clicks; ++i) {
            QTest::mousePress(page, Qt::LeftButton, {}, inPageView(*world.view, point));
            QTest::mouseRelease(page, Qt::LeftButton, {}, inPageView(*world.view, point));
        }
        world.settle();
        QCOMPARE(controller.selecting().startItem(), item);
        const QString selected = controller.selecting().selectedText();
        if (clicks == 1) {
            QVERIFY(controller.selecting().collapsed());
        } else if (clicks == 2) {
            QVERIFY(!selected.isEmpty());
            // Any run of the paragraph without a space is accepted as the word. The emptiness
            // check before this is needed because an empty string has no space and is contained in
            // every text.
            QVERIFY2(!selected.contains(u' ') && textOf(*item).contains(selected), qPrintable(selected));
        } else {
            QCOMPARE(selected, textOf(*item));
        }
    }

    // The caret set at offset 3 is the witness: clicks and double clicks off the pages must leave
    // it where it is.
    void aClickBetweenPagesDoesNothing()
    {
        EditorViewWorld world(3, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        controller.selecting().select(*item, 3, true);
        world.settle();
        const std::vector<PageView *> pages = world.orderedPageViews();
        QVERIFY(pages.size() >= 2);
        // One point lies halfway between the bottom of the first page and the top of the second,
        // the other halfway between the view's left edge and the first page. The test relies on
        // the layout leaving room in both places, which the pagePointFor check confirms before
        // each click.
        const QPoint gap(pages[0]->geometry().center().x(), (pages[0]->geometry().bottom() + pages[1]->y()) / 2);
        const QPoint margin(pages[0]->x() / 2, pages[0]->geometry().center().y());
        for (const QPoint &at : {gap, margin}) {
            QVERIFY(!world.view->pagePointFor(at));
            QTest::mouseClick(world.view, Qt::LeftButton, {}, at);
            QTest::mouseDClick(world.view, Qt::LeftButton, {}, at);
            world.settle();
            QCOMPARE(controller.selecting().startItem(), item);
            QCOMPARE(controller.selecting().startOffset(), qsizetype(3));
            QVERIFY(controller.selecting().collapsed());
        }
        // The counterpart on a page: the offset from the page's corner comes back as the canonical
        // point. The two are equal only at a zoom factor of 1.
        const std::optional<PagePoint> inside = world.view->pagePointFor(QPointF(pages[1]->pos()) + QPointF(30, 40));
        QVERIFY(inside);
        QCOMPARE(inside->page, &pages[1]->page());
        QCOMPARE(inside->canonical, QPointF(30, 40));
    }

    // The pointer stays still after a single move event, so any further scrolling must come from
    // the autoscroll timer, which the test drives through the world's queue.
    void aDragAboveTheClipScrollsUntilTheRelease()
    {
        EditorViewWorld world(6, QSize(900, 500), 5);
        QScrollBar *bar = world.view->scrollArea()->verticalScrollBar();
        bar->setValue(2000);
        const std::vector<PageView *> pages = world.orderedPageViews();
        PageView *page = nullptr;
        for (PageView *candidate : pages) {
            // Looks for the page that covers y 2250 in the scrolled content, 250 below the visible
            // top edge. The x value is taken from the candidate itself, so only the height
            // decides.
            if (candidate->geometry().contains(QPoint(candidate->x() + 100, 2250)))
                page = candidate;
        }
        QVERIFY(page);
        // Mouse positions are relative to the page widget, so the page's top is subtracted from
        // the content position. A page starting at 1700 would be pressed at y 550.
        const QPoint press(100, 2250 - page->y());
        QTest::mousePress(page, Qt::LeftButton, {}, press);
        world.packages.queue.advance(300);
        // Forty points above the clip view's top edge.
        const QPoint above(100, 2000 - 40 - page->y());
        // A drag is reported as a move that no button caused while the left button is held, hence
        // NoButton followed by LeftButton. With no button held this would be a hover.
        QMouseEvent move(QEvent::MouseMove, above, page->mapToGlobal(above), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(page, &move);
        QVERIFY(world.view->autoscrolling());
        QVERIFY(world.controller->pointing().draggingBeingPerformed);
        // Each autoscroll interval takes 40 off the scroll bar, the same amount by which the
        // pointer is above the clip: 2000, then 1960, then 1920.
        world.packages.queue.advance(EditorView::autoscrollMs);
        QCOMPARE(bar->value(), 1960);
        world.packages.queue.advance(EditorView::autoscrollMs);
        QCOMPARE(bar->value(), 1920);
        QVERIFY2(!world.controller->selecting().collapsed(), "the drag selected from the press upwards");

        QTest::mouseRelease(page, Qt::LeftButton, {}, above);
        QVERIFY(!world.view->autoscrolling());
        // Three more intervals would bring the bar down to 1800 if the timer were still running;
        // staying at 1920 shows that the release stopped it.
        world.packages.queue.advance(EditorView::autoscrollMs * 3);
        QCOMPARE(bar->value(), 1920);
    }

    // A click within the binder's area belongs to the binder alone: it asks for one dialog and
    // leaves the caret in the text untouched.
    void theBinderTakesClicksOnItsSquare()
    {
        EditorViewWorld world(1, QSize(900, 600), 5);
        RecordingBinder binder;
        binder.area = QRectF(10, 100, 16, 16);
        world.view->setBinderHitArea(&binder);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        controller.selecting().select(*item, 3, true);
        world.settle();
        PageView *page = world.orderedPageViews().front();
        // (15, 105) lies inside the square that starts at (10, 100) and is 16 wide and high.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(15, 105));
        // The click only queues the dialog. Nothing may be recorded before the queue runs, and
        // exactly one dialog afterwards.
        QVERIFY2(binder.dialogs.empty(), "the dialog opens after the mouse-up");
        world.packages.queue.runPending();
        QCOMPARE(binder.dialogs.size(), std::size_t(1));
        QCOMPARE(controller.selecting().startItem(), item);
        QCOMPARE(controller.selecting().startOffset(), qsizetype(3));
        // The binder is declared after the world and so is destroyed before it. Detaching it here
        // keeps the view from holding a pointer to an object that is gone.
        world.view->setBinderHitArea(nullptr);
    }

    void hoverReachesTheControllerUnlessThePressWasTheBinders_data()
    {
        QTest::addColumn<bool>("binderPress");
        QTest::newRow("a plain hover") << false;
        QTest::newRow("after a press on the binder") << true;
    }
    // Sends one hover over known text and checks whether the controller was told about the canvas
    // there. After a press on the binder the page ignores pointer moves, so the controller must
    // hear nothing.
    void hoverReachesTheControllerUnlessThePressWasTheBinders()
    {
        QFETCH(bool, binderPress);
        EditorViewWorld world(1, QSize(900, 600), 5);
        RecordingBinder binder;
        binder.area = QRectF(0, 0, 16, 16);
        world.view->setBinderHitArea(&binder);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        const PagePoint point = pointAt(controller, *item, 3);
        world.settle();
        PageView *page = world.view->viewFor(*point.page);
        if (binderPress) {
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(page->ignoresPointerMoves());
        }
        // Clears the remembered canvas, so that a non-null value afterwards can only come from the
        // move sent below.
        controller.pointing().lastCanvasNotifiedAboutMovementOverIt.reset();
        const QPointF at = inPageView(*world.view, point);
        // No button is held, which makes this a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
        const std::shared_ptr<Canvas> entered = controller.pointing().lastCanvasNotifiedAboutMovementOverIt.lock();
        // A canvas is expected exactly when the binder was not pressed. Its item is compared only
        // if there is one, since the binder row has none.
        QCOMPARE(entered != nullptr, !binderPress);
        if (entered)
            QCOMPARE(entered->item(), item);
        world.view->setBinderHitArea(nullptr);
    }

    // The expected menu is put together from its parts in menu order. The rangeKept column says
    // whether the text selected before the right click must still be the selected text after it.
    void theContextMenuFollowsTheDocumentAndTheSelection_data()
    {
        QTest::addColumn<bool>("isBook");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("rangeKept");
        QTest::addColumn<QString>("entries");
        QTest::newRow("screenplay, a caret") << false << int(ClickPlace::caret) << false << editingAndAfter(true) + expand();
        QTest::newRow("screenplay, a range under the click")
            << false << int(ClickPlace::rangeAround) << true << editingAndAfter(true) + expand();
        QTest::newRow("book, a caret") << true << int(ClickPlace::caret) << false
                                       << editingAndAfter(true) + storyBible(true) + expand();
        QTest::newRow("book, a range under the click") << true << int(ClickPlace::rangeAround) << true
                                                       << editingAndAfter(true) + storyBible(true) + expand();
        // The range from 25 to 35 does not cover the click at 12, so the click replaces it, and
        // the menu then belongs to the new selection.
        QTest::newRow("book, a range elsewhere") << true << int(ClickPlace::rangeElsewhere) << false
                                                 << editingAndAfter(true) + storyBible(true) + expand();
        // With a selection across two paragraphs the create entries are missing altogether, not
        // merely disabled, even in a book.
        QTest::newRow("book, two paragraphs") << true << int(ClickPlace::twoParagraphs) << true
                                              << editingAndAfter(true) + expand();
    }
    // Sets up a selection, right clicks at offset 12 of the paragraph and compares both the menu
    // and the selection that remains.
    void theContextMenuFollowsTheDocumentAndTheSelection()
    {
        QFETCH(bool, isBook);
        QFETCH(int, place);
        QFETCH(bool, rangeKept);
        QFETCH(QString, entries);
        std::unique_ptr<EditorViewWorld> world = isBook ? std::make_unique<EditorViewWorld>(book(), QSize(900, 600), 5, true)
                                                        : std::make_unique<EditorViewWorld>(screenplay(), QSize(900, 600), 5, true);
        EditorController &controller = *world->controller;
        QCOMPARE(controller.pageQueries().bookBased(), isBook);
        BaseItem *item = firstOf(controller, ItemType::general, 40);
        QVERIFY(item);
        BaseItem *next = item->next();
        // Has to come before the switch, because it moves the caret and would wipe out the
        // selection made there.
        const PagePoint point = pointAt(controller, *item, 12);
        switch (ClickPlace(place)) {
        case ClickPlace::caret:
            controller.selecting().select(*item, 12, true);
            break;
        case ClickPlace::rangeAround:
            controller.selecting().select(*item, 5, *item, 30);
            break;
        case ClickPlace::rangeElsewhere:
            controller.selecting().select(*item, 25, *item, 35);
            break;
        case ClickPlace::twoParagraphs:
            // The selection ends at offset 2 of the following paragraph, so that paragraph must
            // exist and have text.
            QVERIFY(next && !textOf(*next).isEmpty());
            controller.selecting().select(*item, 5, *next, 2);
            break;
        }
        const QString before = controller.selecting().selectedText();
        rightClick(*world, point);
        QMenu *menu = world->view->shownMenu();
        QVERIFY(menu);
        QCOMPARE(describeMenu(*menu), entries);
        // For the caret rows the text before is empty and the text after is not, so they differ
        // and rangeKept is false. For a range under the click the two texts must be equal.
        QVERIFY2((controller.selecting().selectedText() == before) == rangeKept,
                 qPrintable(before + QStringLiteral(" / ") + controller.selecting().selectedText()));
        // A right click ends with a range even when it began with a caret, which is why the caret
        // rows also expect cut, copy, paste and delete to be enabled.
        QVERIFY(!controller.selecting().collapsed());
        menu->close();
    }

    void aMisspelledWordBringsTheSpellingEntriesFirst()
    {
        EditorViewWorld world(book(), QSize(900, 600), 5, true);
        RecordingSpellingMenu spelling;
        world.view->setSpellingMenu(&spelling);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 40);
        const PagePoint point = pointAt(controller, *item, 2);
        // The typo is set by hand over the range from 0 to 30, so the test does not wait for a
        // spelling check. Offset 2 falls inside it and offset 34, used further down, outside.
        controller.backgroundTasks().setTypos({TextRange{0, 30}}, item->text());
        QVERIFY(controller.spelling().insideTypo(point));
        rightClick(world, point);
        QMenu *menu = world.view->shownMenu();
        QVERIFY(menu);
        QCOMPARE(spelling.asked.size(), std::size_t(1));
        const QStringList guesses = spelling.asked.front();
        // The guesses must be those for the text selected after the right click, so the selection
        // has to be in place before the spelling entries are built.
        QCOMPARE(guesses, controller.spelling().spellings(controller.selecting().selectedText()));
        const QList<QAction *> actions = menu->actions();
        // There may be no guesses for the word; the menu then starts with a placeholder entry
        // instead of the first guess.
        QCOMPARE(actions.front()->text(), guesses.isEmpty() ? QStringLiteral("No Guesses") : guesses.front());
        QVERIFY(!saveScreen(*menu, QStringLiteral("EditorBookContextMenu")).isEmpty());
        menu->close();

        // Outside the typo no spelling entries are asked for.
        const PagePoint clean = pointAt(controller, *item, 34);
        QVERIFY(!controller.spelling().insideTypo(clean));
        rightClick(world, clean);
        QCOMPARE(spelling.asked.size(), std::size_t(1));
        world.view->shownMenu()->close();
        world.view->setSpellingMenu(nullptr);
    }

    // New objects take their name from the selected text: trimmed, cut to 20 characters, in upper
    // case for characters and locations but unchanged for props. A name already in use gets a
    // number after it.
    void createEntriesNameTheNewObjects()
    {
        EditorViewWorld world(book(), QSize(900, 600), 5, true);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 40);
        const QString text = textOf(*item);
        controller.selecting().select(*item, 0, *item, 30);
        const QString source = controller.selecting().selectedText().trimmed().left(20);
        // Makes sure the selection is long enough for the cut to 20 characters to produce a
        // full-length name.
        QCOMPARE(source.size(), 20);
        // A location of that name in upper case is there already.
        Location *existing = Location::create(controller.revision());
        existing->setName(source.toUpper());

        // Computed once, ahead of the lambda's own selection, since finding the point moves the
        // caret. Offset 3 lies inside the range from 0 to 30 selected for each choice.
        const PagePoint inside = pointAt(controller, *item, 3);
        // Selects the range anew each time, because creating an object collapses the selection to
        // its start. The menu is owned here and must outlive the triggered action.
        const auto choose = [&](LocalizedString title) {
            controller.selecting().select(*item, 0, *item, 30);
            std::unique_ptr<QMenu> menu = world.view->contextMenuFor(inside);
            QAction *action = entry(*menu, title);
            QVERIFY(action && action->isEnabled());
            action->trigger();
        };
        choose(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_CHARACTER);
        QVERIFY(controller.selecting().collapsed());
        QCOMPARE(controller.selecting().startOffset(), qsizetype(0));
        QStringList characters;
        for (Charakter *charakter : controller.storyBible().allCharacters())
            characters << charakter->name();
        QVERIFY2(characters.contains(source.toUpper()), qPrintable(characters.join(u',')));

        choose(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_LOCATION);
        QStringList locations;
        for (Location *location : Location::find(controller.revision()))
            locations << location->name();
        // The upper-case name is taken by the location made above, so the new one gets " 2"
        // appended. The next check counts exact matches only, so the numbered name is not included
        // and the plain one must occur once.
        QVERIFY2(locations.contains(source.toUpper() + QStringLiteral(" 2")), qPrintable(locations.join(u',')));
        QCOMPARE(locations.count(source.toUpper()), 1);

        // Created twice on purpose: the first takes the plain name and the second has to avoid it
        // by adding " 2".
        choose(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_PROPS);
        choose(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_PROPS);
        QStringList props;
        for (Props *prop : Props::find(controller.revision()))
            props << prop->name();
        QVERIFY2(props.contains(source) && props.contains(source + QStringLiteral(" 2")), qPrintable(props.join(u',')));
        // Creating objects from a selection must not alter the text it was taken from.
        QCOMPARE(textOf(*item), text);
    }

    // A selected space is a real range, so cut is enabled, but it leaves nothing to use as a name,
    // so the create entries are not.
    void aBlankSelectionDisablesTheCreateEntries()
    {
        EditorViewWorld world(book(), QSize(900, 600), 5, true);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 40);
        const QString text = textOf(*item);
        const qsizetype blank = text.indexOf(u' ');
        // Rules out -1, the result when the paragraph has no space, as well as a space at the very
        // start.
        QVERIFY(blank > 0);
        const PagePoint point = pointAt(controller, *item, blank);
        controller.selecting().select(*item, blank, *item, blank + 1);
        std::unique_ptr<QMenu> menu = world.view->contextMenuFor(point);
        QVERIFY(entry(*menu, LocalizedString::WRITE_CONTEXTUAL_MENU_CUT)->isEnabled());
        QVERIFY(!entry(*menu, LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_CHARACTER)->isEnabled());
        QVERIFY(!entry(*menu, LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_PROPS)->isEnabled());
    }

    // Each row leaves out the kind the heading already has and lists the other two, both enabled.
    void theHeadingPrefixMenuOffersTheOtherKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("entries");
        const QString toInt = loc(LocalizedString::WRITE_CONTEXTUAL_MENU_TO_INT) + u'+';
        const QString toExt = loc(LocalizedString::WRITE_CONTEXTUAL_MENU_TO_EXT) + u'+';
        const QString toIntExt = loc(LocalizedString::WRITE_CONTEXTUAL_MENU_TO_INT_EXT) + u'+';
        QTest::newRow("interior") << "Interior" << toExt + u' ' + toIntExt;
        QTest::newRow("exterior") << "Exterior" << toInt + u' ' + toIntExt;
        QTest::newRow("both") << "Interior/Exterior" << toInt + u' ' + toExt;
    }
    // Follows the prefix entries through three routes, the menu on its own, the context menu and
    // the menu opened after a mouse-up, and then triggers one to see its effect on the heading and
    // the caret.
    void theHeadingPrefixMenuOffersTheOtherKinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, entries);
        EditorViewWorld world(screenplay(), QSize(900, 600), 5, true);
        EditorController &controller = *world.controller;
        auto *heading = dynamic_cast<IntExt *>(firstOf(controller, ItemType::intExt));
        QVERIFY(heading);
        heading->set(type, std::nullopt);
        world.settle();
        QCOMPARE(describeMenu(*world.view->intExtMenuFor(*heading)), entries);

        // The context menu on the heading begins with the same entries.
        const PagePoint point = pointAt(controller, *heading, 6);
        std::unique_ptr<QMenu> context = world.view->contextMenuFor(point);
        QVERIFY2(describeMenu(*context).startsWith(entries + QStringLiteral(" | ")), qPrintable(describeMenu(*context)));

        // Without a recorded mouse-up there is no menu; one mouse-up gives one menu.
        QVERIFY(!world.view->change(*heading));
        world.view->recordMouseUp(*world.orderedPageViews().front(), QPoint(50, 50));
        QMenu *shown = world.view->change(*heading);
        QVERIFY(shown);
        QCOMPARE(describeMenu(*shown), entries);
        QVERIFY(!world.view->change(*heading));

        // An entry changes the prefix and puts the caret at the heading's start when it was there.
        const qsizetype end = textOf(*heading).size();
        // Puts the caret at the far end, so that its arrival at the heading's start is a visible
        // change.
        controller.selecting().select(*heading, end, true);
        shown->actions().front()->trigger();
        // Checks that the old kind is gone. The first entry for "Interior" is the exterior one, so
        // isInt must turn false; for the other two rows it is the interior one, so isExt must.
        QVERIFY(!(heading->*(type == QLatin1String("Interior") ? &IntExt::isInt : &IntExt::isExt))());
        QCOMPARE(controller.selecting().startItem(), heading);
        // The start is measured, not assumed to be 0: the caret is placed at offset 0 and the
        // offset it really gets is compared with the one the menu action left.
        const qsizetype offset = controller.selecting().startOffset();
        controller.selecting().select(*heading, 0, true);
        QCOMPARE(offset, controller.selecting().startOffset());
        QVERIFY(offset < end);
        shown->close();
    }

    // Here the menu comes from an ordinary left click on the page, not from calling the view's
    // menu methods directly.
    void aClickOnThePrefixOpensTheMenu()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        auto *heading = dynamic_cast<IntExt *>(firstOf(controller, ItemType::intExt));
        heading->set(QStringLiteral("Interior"), std::nullopt);
        world.settle();
        // On the first letter of the prefix.
        const PageRect first = controller.pageQueries().pageRectsFor(*heading).front();
        const PagePoint point{QPointF(first.canonical.left() + 3, first.canonical.center().y()), first.page};
        QVERIFY(controller.pointing().insideIntExtPrefix(point));
        PageView *page = world.view->viewFor(*point.page);
        QTest::mouseClick(page, Qt::LeftButton, {}, inPageView(*world.view, point));
        QMenu *shown = world.view->shownMenu();
        QVERIFY(shown);
        QCOMPARE(shown->actions().size(), 2);
        QVERIFY(!saveScreen(*shown, QStringLiteral("EditorIntExtMenu")).isEmpty());
        shown->close();
    }

    // Gives one paragraph another text, a note and a page break, then checks which of them each
    // kind of mark lists, that selecting a mark opens the list and that its actions change the
    // paragraph.
    void theOptionListOfAMark()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        SelectionObjects objects;
        objects.activate();
        controller.setSelectionObjects(&objects);
        BaseItem *item = firstOf(controller, ItemType::general, 20);
        // Kept before the alternative is added, since the lists are later expected to offer this
        // text as the one to switch to.
        const QString original = textOf(*item);
        controller.selecting().select(*item, 3, true);
        controller.insertion().addAlt();
        Note *note = controller.storyBible().createNoteAtCaret(NoteType::scriptNote);
        QVERIFY(note);
        note->setTitle(QStringLiteral("Check the rain"));
        controller.selecting().select(*item, 0, true);
        QVERIFY(controller.insertion().insertPageBreak());
        // The proxy and canvases fetched next come from the layout, which has to catch up with the
        // edits first.
        world.settle();

        Proxy *proxy = controller.proxies().proxyFor(*item);
        QVERIFY(proxy);
        const CanvasList &canvases = controller.canvases().canvasesForProxy(*proxy);
        QVERIFY(!canvases.empty());
        // Builds a canvas with the place and proxy of the paragraph's first real one but just one
        // attribute. Each kind of mark can thus be tested without the layout having to produce it.
        const auto mark = [&](CanvasAttribute attribute) {
            return std::make_shared<Canvas>(canvases.front()->pageRect(), canvases.front()->sharedProxy(),
                                            std::nullopt, std::nullopt, Canvas::Attributes{},
                                            std::vector<CanvasAttribute>{attribute});
        };

        {
            // Lives in its own block, so the pop-up helper is gone before the selection objects it
            // works with are detached from the controller.
            MarkOptionPopUp options(*world.view, objects);
            QStringList labels;
            // The ellipsis stands for everything at once: page break, other text and note, in that
            // order. The page-break mark below offers its deletion and the other text, but not the
            // note.
            for (const MarkOptionPopUp::Entry &entry : options.entriesFor(*mark(CanvasAttribute::ellipsis)))
                labels << entry.label;
            QCOMPARE(labels, (QStringList{loc(LocalizedString::WRITE_PAGE_BREAK), original,
                                          QStringLiteral("Check the rain")}));
            labels.clear();
            for (const MarkOptionPopUp::Entry &entry : options.entriesFor(*mark(CanvasAttribute::pageBreak)))
                labels << entry.label;
            QCOMPARE(labels, (QStringList{loc(LocalizedString::WRITE_DELETE_PAGE_BREAK), original}));
            // Both numbers are raised by one for display: 0 and 1 read 1/2, and 2 and 4 read 3/5.
            QCOMPARE(MarkOptionPopUp::alternativePosition(0, 1), QStringLiteral("1/2"));
            QCOMPARE(MarkOptionPopUp::alternativePosition(2, 4), QStringLiteral("3/5"));

            // Selecting the mark is what opens the list, and its three items match the three
            // labels found above.
            objects.select(SelectionObjectsCategory::select, SelectionObjectsKind::ellipsis,
                           std::optional<SelectedObject>(SelectedObject(mark(CanvasAttribute::ellipsis))), true);
            SVOptionPopUp *popUp = options.optionPopUp();
            QVERIFY(popUp && popUp->showing());
            QCOMPARE(popUp->items().size(), std::size_t(3));
            QVERIFY(!saveScreen(*popUp->optionView()->window(), QStringLiteral("EditorOptionPopUp")).isEmpty());
            // A second list does not open while one is up.
            objects.select(SelectionObjectsCategory::select, SelectionObjectsKind::pageBreak,
                           std::optional<SelectedObject>(SelectedObject(mark(CanvasAttribute::pageBreak))), true);
            // The page-break mark has two entries, so a count still at three shows that the open
            // list was neither replaced nor refilled.
            QCOMPARE(options.optionPopUp(), popUp);
            QCOMPARE(popUp->items().size(), std::size_t(3));

            // Choosing the page-break deletion removes the item's page breaks; choosing the other text
            // makes it current.
            options.entriesFor(*mark(CanvasAttribute::pageBreak)).front().action();
            QVERIFY(!item->hasPageBreak());
            options.entriesFor(*mark(CanvasAttribute::altText)).front().action();
            QCOMPARE(textOf(*item), original);
            popUp->close();
        }
        // The selection objects are declared after the world and destroyed before it, so the
        // controller has to let go of them first.
        controller.setSelectionObjects(nullptr);
    }
};

// Because the class with Q_OBJECT is defined in this .cpp, its moc output is included at the end,
// where the full class definition is already known.
STORVANE_QTEST(PointerTest)

#include "PointerTest.moc"
