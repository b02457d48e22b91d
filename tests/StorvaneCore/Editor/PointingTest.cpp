/*
 * Checks how a point on a page becomes a place in the script, and what clicks, shift clicks,
 * two-point selections and hovering do with that place. Each test calls open() before it uses the
 * controller; that lays out a fresh document, puts the caret at the start and empties the log.
 * Tests that need exact geometry put canvases of their own on an extra page, while the others take
 * their points from laid-out text through pointAt() or a canvas's pageRect(). Places, selections
 * and delegate calls are compared as strings. The later tests cover page queries, omitting and
 * showing items, and the selection's own queries.
 */
#include "PointingTestSupport.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Text/TextUnits.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace PointingTestSupport;
using namespace Qt::StringLiterals;

namespace {

// "text@offset" of a place, "<Kind>#index" for a place between children, "text" for a whole item.
QString describePlace(const std::optional<SelectionInfo> &place)
{
    // An empty result prints as "none", which differs from an item without text: that one prints
    // as its kind in angle brackets, so offset 1 in the scene reads "<scene>@1".
    if (!place)
        return u"none"_s;
    // A place without an offset stands for the whole item, so no "@" is written.
    if (!place->offset)
        return textOf(place->item);
    return u"%1@%2"_s.arg(textOf(place->item)).arg(*place->offset);
}

// sceneSpec() puts a heading in front of these, so "one" is child 1 of the scene and "four" is
// child 4. The expected "<scene>@n" places count on that.
const std::vector<PointingTestSupport::SceneParagraph> fourParagraphs = {
    {ItemType::general, u"one"_s}, {ItemType::general, u"two"_s},
    {ItemType::general, u"three"_s}, {ItemType::general, u"four"_s}};

class PointingTest : public PointingFixture
{
protected:
    // Looks through the items with text in pre-order and returns the first whose whole text
    // matches, whatever its kind. Texts used with it should therefore be unique in the document.
    BaseItem &general(const QString &text)
    {
        for (BaseItem *item : textItems()) {
            if (textOf(item) == text)
                return *item;
        }
        // The method returns a reference and so has no way to say "not found". The exception ends
        // the test with this message.
        throw std::runtime_error("no such paragraph");
    }
};

// The four steps of the road on canvases of the test's own, which are not text: a canvas resolves to
// its item (inside) or to the place before or after it in its scene.
TEST_F(PointingTest, HitTestRoadOnSyntheticCanvases)
{
    open(sceneSpec(fourParagraphs));
    // extraPage() makes a new page on every call, so the reference is kept for all canvases and
    // points of this test.
    Page &page = extraPage();
    // A and B share a row, C lies below them. The scene's children: heading 0, one 1, two 2, three 3.
    addCanvas(page, general(u"one"_s), QRectF(100, 100, 200, 20), {CanvasAttribute::selectable});   // A
    // B shows "three" and C shows "two", so the order on the page differs from the order in the
    // scene. A right answer has to find the canvas by geometry first and only then look up its
    // item's index.
    addCanvas(page, general(u"three"_s), QRectF(350, 100, 100, 20), {CanvasAttribute::selectable}); // B
    addCanvas(page, general(u"two"_s), QRectF(100, 200, 200, 20), {CanvasAttribute::selectable});   // C
    // This canvas contains the point (150, 310) of the last case. The expected answer there is
    // still the place after C, the nearest selectable canvas above.
    addCanvas(page, general(u"four"_s), QRectF(100, 300, 200, 20), {});                              // not selectable

    struct Case
    {
        const char *name;
        QPointF point;
        const char *expected;
    };
    // A spans x 100 to 300, B spans 350 to 450, and both span y 100 to 120. At x 320 A is 20 away
    // and B 30, at 325 both are 25 away, and at 330 B is nearer with 20. At y 120 the point still
    // belongs to the row. From (200, 150) both bottoms are equally near, so A wins. From (200,
    // 600) the nearest selectable bottom is C's at 220, which gives the place after "two", index
    // 3.
    const Case cases[] = {
        {"inside A", {150, 110}, "one"},
        {"inside C, on its top edge", {150, 200}, "two"},
        {"same row, left margin: before A", {50, 110}, "<scene>@1"},
        {"same row, nearer A's right edge: after A", {320, 110}, "<scene>@2"},
        {"same row, tie between A and B: the earlier canvas", {325, 110}, "<scene>@2"},
        {"same row, nearer B's left edge: before B", {330, 110}, "<scene>@3"},
        {"same row, right margin: after B", {500, 110}, "<scene>@4"},
        {"same row on the bottom edge", {50, 120}, "<scene>@1"},
        {"below A and B: the earlier of the two", {200, 150}, "<scene>@2"},
        {"below everything: after the nearest above", {200, 600}, "<scene>@3"},
        {"above everything: after the topmost", {200, 50}, "<scene>@2"},
        {"a canvas that is not selectable is passed over", {150, 310}, "<scene>@3"},
    };
    for (const Case &c : cases) {
        // All cases share one expectation, so the trace is what names the failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describePlace(controller().pointing().selectionInfo(PagePoint{c.point, &page})), QString::fromUtf8(c.expected));
    }
    // Without a page there is nothing to search, even though the coordinates are those that hit A
    // above.
    EXPECT_EQ(describePlace(controller().pointing().selectionInfo(PagePoint{{150, 110}, nullptr})), u"none"_s);
    // A second, empty page gives no place either: canvases on other pages must not be considered.
    EXPECT_EQ(describePlace(controller().pointing().selectionInfo(PagePoint{{150, 110}, &extraPage()})), u"none"_s);
}

// For image and toc canvases the places before and after are offsets 0 and 1 here, not the item's
// index among its siblings: "two" is child 2 and "three" is child 3, yet both give "<scene>@1" for
// after.
TEST_F(PointingTest, ImageAndTableCanvasesGiveTheirItemOrTheirParentsPlaces)
{
    open(sceneSpec(fourParagraphs));
    Page &page = extraPage();
    const auto image = addCanvas(page, general(u"two"_s), QRectF(100, 100, 200, 20),
                                 {CanvasAttribute::selectable, CanvasAttribute::image});
    const auto toc = addCanvas(page, general(u"three"_s), QRectF(100, 200, 200, 20),
                               {CanvasAttribute::selectable, CanvasAttribute::toc});
    // The same point is passed for all sides and for both canvases, although it lies inside the
    // image only. In this overload the HitSide argument decides the result.
    const PagePoint at{{150, 110}, &page};
    EXPECT_EQ(describePlace(controller().pointing().selectionInfo(*image, at, HitSide::inside)), u"two"_s);
    EXPECT_EQ(describePlace(controller().pointing().selectionInfo(*image, at, HitSide::before)), u"<scene>@0"_s);
    EXPECT_EQ(describePlace(controller().pointing().selectionInfo(*image, at, HitSide::after)), u"<scene>@1"_s);
    EXPECT_EQ(describePlace(controller().pointing().selectionInfo(*toc, at, HitSide::after)), u"<scene>@1"_s);
    // Between two image canvases there is no offset at either end: nothing is selected, and the
    // selection is left hidden by the reset.
    controller().selecting().select(general(u"one"_s), 1, true);
    const qint64 before = controller().selection().current();
    // Both points lie inside their canvases, so each resolves to a whole item and neither end has
    // an offset.
    EXPECT_FALSE(controller().pointing().select(PagePoint{{150, 110}, &page}, PagePoint{{150, 210}, &page}));
    EXPECT_EQ(selectionText(), u"-"_s);
    EXPECT_FALSE(controller().selecting().caretRect());
    // A hidden selection does not count as collapsed, so collapsed() being false does not prove
    // that some text is selected.
    EXPECT_FALSE(controller().selecting().collapsed());
    // The counter goes up by exactly one: the failed attempt counts as a single change of the
    // selection.
    EXPECT_EQ(controller().selection().current(), before + 1);
}

// On a real page: a point inside a line, beside it in the margin, under the text and above it.
TEST_F(PointingTest, HitTestRoadOnALaidOutPage)
{
    open(DocumentSpec{u"Screenplay"_s, ScriptOptions{3, 4, 6}});
    Page *page = controller().pageQueries().page(1);
    ASSERT_NE(page, nullptr);
    const std::vector<CanvasPointer> canvases = controller().canvases().selectableCanvasesIn(*page);
    ASSERT_FALSE(canvases.empty());
    std::vector<CanvasPointer> texts;
    for (const CanvasPointer &canvas : canvases) {
        // Only editable canvases can answer with a character offset, which the checks below
        // compare.
        if (canvas->isEditable())
            texts.push_back(canvas);
    }
    // The search below leaves out the first and the last text canvas, so three are needed for at
    // least one candidate to remain.
    ASSERT_GE(texts.size(), 3u);
    // A line in the middle of the page that no other canvas shares.
    auto aloneInItsRow = [&](const CanvasPointer &candidate) {
        // Only the vertical position matters for this probe, so x is 0 and y is just inside the
        // candidate's top edge. If another canvas shared the row, a point in the margin could
        // resolve to that one instead.
        const PagePoint onRow{{0, candidate->rectMinY() + 1}, page};
        return std::none_of(canvases.begin(), canvases.end(), [&](const CanvasPointer &other) {
            return other != candidate && other->containsVertically(onRow);
        });
    };
    // The end of the search range is also the "not found" value, so the assertion below compares
    // with texts.end() - 1 and not with texts.end().
    const auto found = std::find_if(texts.begin() + 1, texts.end() - 1, aloneInItsRow);
    ASSERT_NE(found, texts.end() - 1);
    const CanvasPointer &middle = *found;
    const QRectF rect = middle->pageRect().canonical;
    // The expected offsets come from the canvas itself: a point 5 to the left of it gives the
    // line's first offset, and a point 5 to the right gives its last.
    const qsizetype first = middle->characterIndex(QPointF(rect.left() - 5, rect.top() + 1)).offset;
    const qsizetype last = middle->characterIndex(QPointF(rect.right() + 5, rect.top() + 1)).offset;
    // If both offsets were equal, the checks for the left and the right margin could not tell the
    // two ends apart.
    ASSERT_LT(first, last);

    const auto inside = controller().pointing().selectionInfo(PagePoint{{rect.left() + 1, rect.top() + 1}, page});
    ASSERT_TRUE(inside && inside->offset);
    EXPECT_EQ(inside->item, middle->item());
    EXPECT_EQ(*inside->offset, first);

    // Beside the line, in the left and in the right margin.
    const auto leftMargin = controller().pointing().selectionInfo(PagePoint{{rect.left() - 30, rect.top() + 1}, page});
    ASSERT_TRUE(leftMargin && leftMargin->offset);
    EXPECT_EQ(leftMargin->item, middle->item());
    EXPECT_EQ(*leftMargin->offset, first);
    const auto rightMargin = controller().pointing().selectionInfo(PagePoint{{rect.right() + 30, rect.top() + 1}, page});
    ASSERT_TRUE(rightMargin && rightMargin->offset);
    EXPECT_EQ(rightMargin->item, middle->item());
    EXPECT_EQ(*rightMargin->offset, last);

    // Under all text: the end of the paragraph whose bottom is nearest above.
    const CanvasPointer *lowest = &canvases.front();
    const CanvasPointer *topmost = &canvases.front();
    for (const CanvasPointer &canvas : canvases) {
        if (canvas->rectMaxY() > (*lowest)->rectMaxY())
            lowest = &canvas;
        if (canvas->rectMaxY() < (*topmost)->rectMaxY())
            topmost = &canvas;
    }
    const auto below = controller().pointing().selectionInfo(PagePoint{{300, (*lowest)->rectMaxY() + 40}, page});
    ASSERT_TRUE(below);
    EXPECT_EQ(below->item, (*lowest)->item());
    // Only a text canvas gives an offset below it, so the lowest canvas must be editable for the
    // next comparison to mean anything.
    ASSERT_TRUE((*lowest)->isEditable() && below->offset);
    // The slice's range is a position in its string, and TextUnits::characterIndex turns it into
    // the kind of offset that a place holds.
    EXPECT_EQ(*below->offset, TextUnits::characterIndex((*lowest)->textSlice().text.string(),
                                                        (*lowest)->textSlice().range.end()));
    // Above all text: the start of the topmost canvas.
    const auto above = controller().pointing().selectionInfo(PagePoint{{300, 2}, page});
    ASSERT_TRUE(above && (*topmost)->isEditable() && above->offset);
    EXPECT_EQ(above->item, (*topmost)->item());
    EXPECT_EQ(*above->offset, TextUnits::characterIndex((*topmost)->textSlice().text.string(),
                                                        (*topmost)->textSlice().range.location));
}

// The cases run one after another in the same document without a reset, so each click without
// shift must also replace the selection that the case before it left.
TEST_F(PointingTest, ClickCountsAndShiftClicks)
{
    open(sceneSpec({{ItemType::general, u"Hello, brave new world."_s}, {ItemType::general, u"(aside) last"_s}}));
    BaseItem &item = general(u"Hello, brave new world."_s);
    BaseItem &second = general(u"(aside) last"_s);
    struct Case
    {
        const char *name;
        BaseItem *item;
        qsizetype offset; // the click lands on the caret place of this offset
        int clicks;
        const char *expected;
    };
    // In the first text "Hello" covers 0 to 5, "brave" 7 to 12 and "world" 17 to 22, and the full
    // stop ends the text at 23. A double click at 9 therefore gives 7..12, and one at 19 gives
    // 17..22. In "(aside) last" the word runs from 0 to 6: the opening parenthesis is included and
    // the closing one is not.
    const Case cases[] = {
        {"one click: a caret", &item, 9, 1, "Hello, brave new world.@9..Hello, brave new world.@9"},
        {"two clicks: the word", &item, 9, 2, "Hello, brave new world.@7..Hello, brave new world.@12"},
        {"two clicks: a trailing comma is left out", &item, 2, 2, "Hello, brave new world.@0..Hello, brave new world.@5"},
        {"two clicks: the last word without its full stop", &item, 19, 2,
         "Hello, brave new world.@17..Hello, brave new world.@22"},
        {"two clicks: an opening parenthesis stays with its word", &second, 3, 2, "(aside) last@0..(aside) last@6"},
        {"three clicks: the whole paragraph", &item, 9, 3, "Hello, brave new world.@0..Hello, brave new world.@23"},
        {"four clicks count as one", &item, 9, 4, "Hello, brave new world.@9..Hello, brave new world.@9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller().pointing().clicked(pointAt(*c.item, c.offset), false, c.clicks);
        EXPECT_EQ(selectionText(), QString::fromUtf8(c.expected));
    }
    controller().pointing().clicked(pointAt(item, 9), false, 3);
    EXPECT_EQ(controller().selecting().selectedText(), u"Hello, brave new world."_s);

    // Shift extends the selection to the place clicked, at the front or at the back.
    controller().pointing().clicked(pointAt(item, 9), false, 1);
    controller().pointing().clicked(pointAt(second, 4), true, 1);
    EXPECT_EQ(selectionText(), u"Hello, brave new world.@9..(aside) last@4"_s);
    // Offset 2 lies in front of the current start at 9, so the start moves there and the end at
    // "(aside) last@4" stays.
    controller().pointing().clicked(pointAt(item, 2), true, 1);
    EXPECT_EQ(selectionText(), u"Hello, brave new world.@2..(aside) last@4"_s);
    // Beyond the end of the text: the end.
    const PagePoint end = pointAt(second, 12);
    controller().pointing().clicked(end.dx(200), true, 1);
    EXPECT_EQ(selectionText(), u"Hello, brave new world.@2..(aside) last@12"_s);
}

TEST_F(PointingTest, ASingleClickKeepsTheCaretsColumnOthersClearIt)
{
    open(sceneSpec(fourParagraphs));
    BaseItem &item = general(u"three"_s);
    // The value 1 is a marker: a plain single click has to replace it with the left edge of the
    // new caret.
    controller().caret().originalXPosition = 1;
    controller().pointing().clicked(pointAt(item, 2), false, 1);
    ASSERT_TRUE(controller().caret().originalXPosition);
    EXPECT_DOUBLE_EQ(*controller().caret().originalXPosition, controller().selecting().caretRect()->canonical.left());
    controller().pointing().clicked(pointAt(item, 2), false, 2);
    EXPECT_FALSE(controller().caret().originalXPosition);
    // The double click has cleared the column, so it is set again to give the shift click
    // something to clear.
    controller().caret().originalXPosition = 1;
    controller().pointing().clicked(pointAt(item, 2), true, 1);
    EXPECT_FALSE(controller().caret().originalXPosition);
}

TEST_F(PointingTest, AClickTellsTheDelegatesEvenWhenTheCaretStays)
{
    open(sceneSpec(fourParagraphs));
    const PagePoint point = pointAt(general(u"two"_s), 1);
    controller().pointing().clicked(point, false, 1);
    // Reports caused by the first click have to arrive before the log is cleared, or they would be
    // counted for the second one.
    packages.advance(10);
    log->clear();
    controller().pointing().clicked(point, false, 1);
    packages.advance(10);
    // The "d:" prefix comes from the name that open() gives the fixture's delegate. Exactly one
    // report is expected although the second click leaves the caret where it was.
    EXPECT_EQ(log->filter(u"d:selection"_s).size(), 1);
}

// The first canvas under the point is clickable: the click goes to its proxy, not down the road.
TEST_F(PointingTest, AClickOnAClickableCanvasGoesToItsProxy)
{
    open(sceneSpec(fourParagraphs));
    BaseItem &two = general(u"two"_s);
    Page *page = controller().pageQueries().page(0);
    // The canvas covers 2 to 22 in both directions, so the click at (10, 10) falls inside it.
    addCanvas(*page, two, QRectF(2, 2, 20, 20), {CanvasAttribute::clickable, CanvasAttribute::ellipsis});
    // Caret and column start at values that the click must change: the caret goes from 2 to 0, and
    // the column is cleared, where a plain click on text would have set it.
    controller().selecting().select(two, 2, true);
    controller().caret().originalXPosition = 7;
    log->clear();
    controller().pointing().clicked(PagePoint{{10, 10}, page}, false, 1);
    EXPECT_FALSE(controller().caret().originalXPosition);
    EXPECT_EQ(log->filter(u"notification"_s), QStringList{u"d:notification ouch"_s});
    // The general click puts the caret at the start of its item; the road would have taken the heading.
    EXPECT_EQ(selectionText(), u"two@0..two@0"_s);
}

TEST_F(PointingTest, SelectBetweenTwoPointsReportsSwappedEnds)
{
    open(sceneSpec(fourParagraphs));
    // Both points are worked out before anything is selected, and they are used again in both
    // orders below.
    const PagePoint inOne = pointAt(general(u"one"_s), 1);
    const PagePoint inThree = pointAt(general(u"three"_s), 2);
    // The return value tells whether the ends were swapped, that is, whether the first point lies
    // later in the document than the second. The selection itself runs forwards in both cases.
    EXPECT_FALSE(controller().pointing().select(inOne, inThree));
    EXPECT_EQ(selectionText(), u"one@1..three@2"_s);
    // The text is "ne" from "one", all of "two" and "th" from "three", joined without separators.
    EXPECT_EQ(controller().selecting().selectedText(), u"netwoth"_s);
    EXPECT_TRUE(controller().pointing().select(inThree, inOne));
    EXPECT_EQ(selectionText(), u"one@1..three@2"_s);
    // From below the text to above it: swapped.
    EXPECT_TRUE(controller().pointing().select(inThree.movedTo(300, 700), inOne.movedTo(300, 2)));
}

TEST_F(PointingTest, HoverTellsEveryDelegateAboutEnteringAndLeaving)
{
    open(sceneSpec(fourParagraphs));
    // The second delegate writes to the same log under the name "e", so the log also shows the
    // order in which the delegates are told.
    HoverDelegate second(u"e"_s, log);
    controller().delegates().add(second, true);
    Page &page = extraPage();
    // This canvas has no attributes at all: hovering is reported for it although it is neither
    // selectable nor clickable.
    const auto a = addCanvas(page, general(u"one"_s), QRectF(100, 100, 200, 20), {});
    const auto b = addCanvas(page, general(u"two"_s), QRectF(100, 200, 200, 20), {CanvasAttribute::clickable});
    // Both delegates need the names, because nameOf() would otherwise fall back to the text of the
    // canvas's item.
    delegate->names = second.names = {{a.get(), u"A"_s}, {b.get(), u"B"_s}};
    log->clear();

    controller().pointing().moved(PagePoint{{150, 110}, &page});
    // A second move inside the same canvas must add nothing to the log.
    controller().pointing().moved(PagePoint{{160, 115}, &page});
    EXPECT_EQ(log->join(u", "_s), u"d:entered A, e:entered A"_s);
    log->clear();
    controller().pointing().moved(PagePoint{{150, 210}, &page});
    // The first delegate gets both its leaving and its entering before the second one hears of
    // either.
    EXPECT_EQ(log->join(u", "_s), u"d:left A, d:entered B, e:left A, e:entered B"_s);
    log->clear();
    // The first call leaves B for an empty spot and the second stays on empty ground, so leaving
    // is reported once per delegate across both calls.
    controller().pointing().pointingDeviceMoved(PagePoint{{50, 50}, &page});
    controller().pointing().moved(PagePoint{{40, 50}, &page});
    EXPECT_EQ(log->join(u", "_s), u"d:left B, e:left B"_s);
    // The delegate is a local of this test while the controller lives on in the fixture, so it has
    // to be taken off before it goes out of scope.
    controller().delegates().remove(second);
}

TEST_F(PointingTest, AHoveredCanvasThatTheLayoutReplacedIsForgotten)
{
    open(sceneSpec(fourParagraphs));
    // This copy of the pointer keeps the old canvas alive through the new layout. The expired()
    // check at the end therefore shows that the remembered canvas was let go, not merely that it
    // was destroyed.
    const CanvasPointer canvas = textCanvases(general(u"two"_s)).front();
    controller().pointing().moved(canvas->pageRect().toPagePoint());
    EXPECT_EQ(log->filter(u"entered"_s).size(), 1);
    controller().proxies().recreateProxiesAndRebootCanvases();
    controller().proxies().relayout();
    log->clear();
    controller().pointing().moved(PagePoint{{1, 1}, canvas->page()});
    // No leaving is reported for a canvas that the layout has already replaced.
    EXPECT_TRUE(log->filter(u"left"_s).isEmpty());
    EXPECT_TRUE(controller().pointing().lastCanvasNotifiedAboutMovementOverIt.expired());
}

// Only the point on the heading gives an item. Points on a dialogue and in the empty corner of the
// page give null.
TEST_F(PointingTest, SceneHeadingUnderAPoint)
{
    open(sceneSpec({{ItemType::general, u"action"_s}, {ItemType::persona, u"ANN"_s}, {ItemType::dialog, u"Hi."_s}}));
    BaseItem *heading = firstOf(ItemType::intExt);
    EXPECT_EQ(controller().pageQueries().itemFor(textCanvases(*heading).front()->pageRect().toPagePoint()), heading);
    EXPECT_EQ(controller().pageQueries().itemFor(textCanvases(*firstOf(ItemType::dialog)).front()->pageRect().toPagePoint()),
              nullptr);
    EXPECT_EQ(controller().pageQueries().itemFor(PagePoint{{1, 1}, controller().pageQueries().page(0)}), nullptr);
}

TEST_F(PointingTest, PageRectanglesOfAnItemAndItsDescendants)
{
    open(sceneSpec(fourParagraphs));
    BaseItem *scene = firstOf(ItemType::scene);
    std::vector<PageRect> expected;
    // The expected list is built by hand in pre-order, item by item and canvas by canvas, and
    // items without a proxy are skipped. The comparison below goes by index, so the order matters
    // as much as the content.
    scene->forSelfAndEachDescendant([&](BaseItem &item) {
        if (Proxy *proxy = controller().proxies().proxyFor(item)) {
            for (const CanvasPointer &canvas : controller().canvases().canvasesForProxy(*proxy))
                expected.push_back(canvas->pageRect());
        }
    });
    const std::vector<PageRect> rects = controller().pageQueries().pageRectsFor(*scene);
    ASSERT_EQ(rects.size(), expected.size());
    // The heading and the four paragraphs need at least one canvas each. This keeps the test from
    // passing on two empty lists.
    ASSERT_GE(rects.size(), 5u);
    for (std::size_t i = 0; i < rects.size(); ++i)
        EXPECT_EQ(rects[i].canonical, expected[i].canonical);
}

TEST_F(PointingTest, FirstPageWithoutTitleAndTheRectangleToZoomTo)
{
    open(DocumentSpec{u"Screenplay"_s, ScriptOptions{2, 3, 6}});
    qint64 titlePages = 0;
    for (Page *page = controller().revision().firstPage(); page; page = page->next()) {
        // The last title page found sets the value: its number plus one is the index of the page
        // after it, which is what firstPageWithoutTitle() has to return.
        if (page->isTitle() > 0)
            titlePages = page->managedNumber() + 1;
    }
    // Without a title page the comparison below would only check for 0, a case covered separately
    // at the end.
    EXPECT_GT(titlePages, 0);
    EXPECT_EQ(controller().pageQueries().firstPageWithoutTitle(), titlePages);

    Page *first = controller().revision().firstPage();
    // The rectangle to zoom to must be the union of the rectangles of all canvases on the first
    // page.
    QRectF united;
    for (const CanvasPointer &canvas : controller().canvases().canvasesForPage(*first))
        united = united.isNull() ? canvas->pageRect().canonical : united.united(canvas->pageRect().canonical);
    ASSERT_TRUE(controller().pageQueries().rectToZoom());
    EXPECT_EQ(*controller().pageQueries().rectToZoom(), united);

    // Opening again replaces the session and the controller, so pointers into the first document
    // must not be used from here on.
    open(sceneSpec(fourParagraphs));
    EXPECT_EQ(controller().pageQueries().firstPageWithoutTitle(), 0);
}

TEST_F(PointingTest, OmitHidesAnItemAndShowBringsItBack)
{
    // The cue and the dialogue form one statement, so the scene's children are heading 0, "one" 1,
    // statement 2 and "four" 3.
    open(sceneSpec({{ItemType::general, u"one"_s}, {ItemType::persona, u"ANN"_s}, {ItemType::dialog, u"Hi."_s},
                    {ItemType::general, u"four"_s}}));
    BaseItem *statement = firstOf(ItemType::statement);
    controller().pageQueries().omit(*statement);
    statement->forSelfAndEachDescendant([](BaseItem &item) { EXPECT_TRUE(item.omitted()); });
    // Places 2 and 3 in the scene enclose the statement, so omitting leaves the omitted item
    // selected as a whole.
    EXPECT_EQ(selectionText(), u"<scene>@2..<scene>@3"_s);
    // An omitted item has no text canvases, and show() must bring them back without a further
    // call.
    EXPECT_TRUE(textCanvases(*firstOf(ItemType::dialog)).empty());
    controller().pageQueries().show(*statement);
    statement->forSelfAndEachDescendant([](BaseItem &item) { EXPECT_FALSE(item.omitted()); });
    EXPECT_FALSE(textCanvases(*firstOf(ItemType::dialog)).empty());
}

TEST_F(PointingTest, OmitAndShowAreRefusedInAnOldRevision)
{
    DocumentSpec spec = sceneSpec(fourParagraphs);
    spec.furtherRevisions = 1;
    spec.metadata.insert(u"revision-version"_s, ArchiveValue(qint64(1)));
    // The edit that builds the scene is copied before spec.edit is replaced. The new one runs it
    // first and then changes the last revision's version.
    auto edit = spec.edit;
    spec.edit = [edit](ObjectContext &context, const std::vector<Revision *> &revisions) {
        edit(context, revisions);
        revisions.back()->setVersion(2);
    };
    open(spec);
    // The test needs the controller to show a revision that has a later one, since omitting is
    // refused there.
    ASSERT_NE(controller().revision().next(), nullptr);
    BaseItem &item = general(u"two"_s);
    controller().pageQueries().omit(item);
    EXPECT_FALSE(item.omitted());
    // The refusal is not silent: it leaves exactly one log entry containing "tried".
    EXPECT_EQ(log->filter(u"tried"_s).size(), 1);
}

TEST_F(PointingTest, SelectionQueriesAndSetters)
{
    open(sceneSpec({{ItemType::general, u"one"_s}, {ItemType::persona, u"ANN"_s}, {ItemType::parenthetical, u"(softly)"_s},
                    {ItemType::dialog, u"Hi."_s}}));
    BaseItem *parenthetical = firstOf(ItemType::parenthetical);
    // In "(softly)" offset 1 lies just after the opening parenthesis and 7 just before the closing
    // one. These count as beginning and end, although the text has 8 characters.
    controller().selecting().select(*parenthetical, 1, true);
    EXPECT_TRUE(controller().selecting().atBeginning());
    EXPECT_EQ(controller().selecting().position(), CaretPosition::before);
    EXPECT_TRUE(controller().selecting().collapsed());
    EXPECT_TRUE(controller().selecting().monoSelection());
    EXPECT_EQ(controller().selecting().selectedText(), QString());
    controller().selecting().select(*parenthetical, 7, true);
    EXPECT_TRUE(controller().selecting().atEnd());
    EXPECT_EQ(controller().selecting().position(), CaretPosition::after);
    // Without an offset the whole item is selected, parentheses included.
    controller().selecting().select(*parenthetical);
    EXPECT_EQ(controller().selecting().selectedText(), u"(softly)"_s);
    // Selecting a whole statement runs from the start of its first text to the end of its last, so
    // it covers several items and is no mono selection.
    controller().selecting().selectWhole(*firstOf(ItemType::statement));
    EXPECT_EQ(selectionText(), u"ANN@0..Hi.@3"_s);
    EXPECT_FALSE(controller().selecting().monoSelection());
    EXPECT_EQ(controller().selecting().selectedText(), u"ANN(softly)Hi."_s);

    packages.advance(10);
    log->clear();
    // Switching callbacks off holds for the next selection only: they are on again straight after
    // it, yet that selection is not reported even once time has passed.
    controller().selecting().disableCallbacks();
    controller().selecting().selectFirstEditable(*firstOf(ItemType::dialog), false);
    EXPECT_TRUE(controller().selection().callbacksEnabled);
    packages.advance(10);
    EXPECT_TRUE(log->filter(u"selection"_s).isEmpty());
}

} // namespace
