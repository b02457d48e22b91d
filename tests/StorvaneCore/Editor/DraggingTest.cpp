/*
 * Sends presses, drags and releases to the controller's pointing() and compares the outcome as
 * text. selectionText() gives both ends of the selection as text@offset, or "-" when nothing is
 * selected, and tree() gives the paragraphs scene by scene. The first tests follow the sequence of
 * pointingDeviceDown, drag and pointingDeviceUp, in which the time held, the distance and the page
 * decide between a click and a drag selection. The later ones call dragged() directly, which moves
 * paragraphs in the tree or refuses and leaves it as it was. Time passes only through
 * packages.advance(), so held times are exact.
 */
#include "PointingTestSupport.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Clickable.h"
#include "Layout/ProxyContainer.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace PointingTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Ten letters, a space and ten letters. The offsets used below, 2 to 8, all lie inside the first
// word, so a selection that grew to the whole word would fail the comparison.
const QString line = u"abcdefghij klmnopqrst"_s;

// The members are public because the tables of cases hold lambdas that take a DraggingTest
// reference; protected members could not be reached through it from a test's own derived class.
class DraggingTest : public PointingFixture
{
public:
    using PointingFixture::controller;

    // Finds a paragraph by its full text. The first match wins, so the texts within one document
    // should differ. It returns a reference and therefore throws when nothing matches, which fails
    // the test at once. Look items up again after each open(), because the earlier ones belong to
    // the previous document.
    BaseItem &item(const QString &text)
    {
        for (BaseItem *each : textItems()) {
            if (textOf(each) == text)
                return *each;
        }
        throw std::runtime_error("no such paragraph");
    }
    // The children of the root and their children, as text: scenes in brackets, headings left out.
    QString tree() const
    {
        // Two scenes with the paragraphs 1, 2 and 3 read as "[1 2] [3]". A scene whose heading is
        // its one child reads as "[]", so an emptied scene still shows.
        QStringList scenes;
        for (BaseItem *scene = controller().rootItem().firstChild(); scene; scene = scene->next()) {
            QStringList children;
            for (BaseItem *child = scene->firstChild(); child; child = child->next()) {
                if (child->type() != ItemType::intExt)
                    children << textOf(child);
            }
            scenes << u'[' + children.join(u' ') + u']';
        }
        return scenes.join(u' ');
    }
};

// Press on offset 2, perhaps drag from there to offset 8, wait, release: a click at the release point or the
// selection of the drag.
TEST_F(DraggingTest, ReleaseThresholds)
{
    open(sceneSpec({{ItemType::general, line}}));
    BaseItem &text = item(line);
    const PagePoint press = pointAt(text, 2);
    const PagePoint far = pointAt(text, 8);
    const QString dragSelection = u"%1@2..%1@8"_s.arg(line);
    const QString clickAtFar = u"%1@8..%1@8"_s.arg(line);
    const QString clickAtPress = u"%1@2..%1@2"_s.arg(line);

    struct Case
    {
        const char *name;
        qint64 heldMs;
        bool dragged;
        PagePoint release;
        bool forceSelect;
        QString expected;
    };
    // Under 0.2 s a release is a click wherever it lands. Up to 1 s it is a click only near the
    // press: at 500 ms, 1.5 points away gives a caret at offset 2, while a release at offset 8
    // selects 2 to 8. Past 1 s the distance no longer matters. forceSelect overrules both limits,
    // and without a drag there is nothing to select, so the release is a click. A null page counts
    // as a different page even at the same coordinates.
    const Case cases[] = {
        {"shorter than 0.2 s: a click", 150, true, far, false, clickAtFar},
        {"shorter than 0.2 s, forced: the drag selection", 150, true, far, true, dragSelection},
        {"within 1 s and 2 points: a click", 500, true, press.dx(1.5), false, clickAtPress},
        {"within 1 s and 2 points, forced: the drag selection", 500, true, press.dx(1.5), true, dragSelection},
        {"within 1 s, farther than 2 points: the drag selection", 500, true, far, false, dragSelection},
        {"held over 1 s, released near the press: the drag selection", 1100, true, press.dx(1), false, dragSelection},
        {"near the press but on another page: the drag selection", 500, true, PagePoint{press.canonical, nullptr},
         false, dragSelection},
        {"not dragged, released later: a click", 500, false, far, false, clickAtFar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the caret at 0, which no case expects, so a result left over from the case before
        // cannot pass.
        controller().selecting().select(text, 0, true);
        controller().pointing().pointingDeviceDown(press);
        if (c.dragged) {
            // The first drag event anchors the selection.
            controller().pointing().drag(press);
            controller().pointing().drag(far);
        }
        packages.advance(c.heldMs);
        controller().pointing().pointingDeviceUp(c.release, false, 1, c.forceSelect, false);
        EXPECT_EQ(selectionText(), c.expected);
        // The release has to clear the state of the drag, or the next press would start with the
        // anchor of this one.
        EXPECT_FALSE(controller().pointing().draggingBeingPerformed);
        EXPECT_FALSE(controller().pointing().draggingStart);
        ASSERT_TRUE(controller().pointing().dragBegin && controller().pointing().dragEnd);
        // dragBegin and dragEnd are in seconds while the cases hold milliseconds: 150 ms must give
        // 0.15. Both stay set after the release.
        EXPECT_NEAR(*controller().pointing().dragEnd - *controller().pointing().dragBegin, double(c.heldMs) / 1000, 1e-9);
    }
}

TEST_F(DraggingTest, AReleaseOffThePagesAppliesTheDragAndDoesNotClick)
{
    open(sceneSpec({{ItemType::general, line}}));
    BaseItem &text = item(line);
    // Taken before the press hides the caret places.
    const PagePoint atTwo = pointAt(text, 2);
    const PagePoint atEight = pointAt(text, 8);
    controller().pointing().pointingDeviceDown(atTwo);
    controller().pointing().drag(atTwo);
    controller().pointing().drag(atEight);
    // No time has passed since the press, so a release on a page would count as a click. Without a
    // point there is no place to click, and the selection made by the drag stands.
    controller().pointing().pointingDeviceUp(std::nullopt, false, 1, false, false);
    EXPECT_EQ(selectionText(), u"%1@2..%1@8"_s.arg(line));
    EXPECT_FALSE(controller().pointing().draggingBeingPerformed);
    EXPECT_TRUE(controller().pointing().draggingEnd);
}

TEST_F(DraggingTest, AReleaseWithoutAPressIsAClick)
{
    open(sceneSpec({{ItemType::general, line}}));
    BaseItem &text = item(line);
    // Without a press there is no start time or place to measure from, so the release cannot be
    // judged as a drag.
    ASSERT_FALSE(controller().pointing().dragBegin);
    controller().pointing().pointingDeviceUp(pointAt(text, 4), false, 1, false, false);
    EXPECT_EQ(selectionText(), u"%1@4..%1@4"_s.arg(line));
}

TEST_F(DraggingTest, DisabledDraggingSelectsNothingWhileDragging)
{
    open(sceneSpec({{ItemType::general, line}}));
    BaseItem &text = item(line);
    const PagePoint atTwo = pointAt(text, 2);
    const PagePoint atEight = pointAt(text, 8);
    // Affects drag() alone: the press still hides the selection and the release still clicks.
    controller().pointing().disableDragging = true;
    controller().pointing().pointingDeviceDown(atTwo);
    controller().pointing().drag(atEight);
    EXPECT_FALSE(controller().pointing().draggingBeingPerformed);
    EXPECT_EQ(selectionText(), u"-"_s) << "hidden by the press, nothing selected";
    packages.advance(500);
    controller().pointing().pointingDeviceUp(atEight, false, 1, false, false);
    // Held for 500 ms and released six letters away, this would be a drag selection in the table
    // above. As no drag was under way, it is a click at the release point.
    EXPECT_EQ(selectionText(), u"%1@8..%1@8"_s.arg(line));

    // A drag begun by the view selects from its point, dragging disabled or not.
    controller().pointing().dragBegan(pointAt(text, 3));
    // dragBegan() puts a caret at its point without starting a drag selection, as the flag below
    // shows.
    EXPECT_EQ(selectionText(), u"%1@3..%1@3"_s.arg(line));
    EXPECT_FALSE(controller().pointing().draggingBeingPerformed);
}

TEST_F(DraggingTest, ClickablesWithin25PointsOfTheRelease)
{
    open(sceneSpec({{ItemType::general, line}}));
    BaseItem &text = item(line);
    const PagePoint release = pointAt(text, 4);
    std::shared_ptr<Proxy> proxy = controller().proxies().proxyFor(text)->shared_from_this();
    ClickableContainer &clickables = controller().clickables();
    // Starts from an empty list, so that the hits can only come from the four clickables added
    // here.
    clickables.clickables.clear();
    QStringList hits;
    clickables.action = [&](Clickable &clickable) { hits << clickable.position->description(); };
    // The order of adding matters. The one at 30 points is out of reach and the one at 1 point has
    // no page, so both are passed over. The one at 24 points is the first within 25 and is taken,
    // although the last, at 2 points, is nearer. Adding them in another order would change the
    // expected hit.
    clickables.add(std::make_shared<Clickable>(proxy, release.dx(30)));
    auto withoutPage = std::make_shared<Clickable>(proxy, release.dx(1));
    withoutPage->position->page = nullptr;
    clickables.add(withoutPage);
    clickables.add(std::make_shared<Clickable>(proxy, release.dx(24)));
    clickables.add(std::make_shared<Clickable>(proxy, release.dx(2)));

    controller().pointing().pointingDeviceDown(release);
    controller().pointing().pointingDeviceUp(release, false, 1, false, false);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.front(), release.dx(24).description());
    // Without a release point there is no distance to measure, so the number of hits stays at one.
    controller().pointing().pointingDeviceUp(std::nullopt, false, 1, false, false);
    EXPECT_EQ(hits.size(), 1);
}

// The press hides the selection; the release sets it again, or, on a clickable canvas, shows it again
// where it was before the clickable's proxy takes the click.
TEST_F(DraggingTest, APressHidesTheSelectionUntilTheRelease)
{
    open(sceneSpec({{ItemType::general, line}, {ItemType::general, u"two"_s}}));
    BaseItem &text = item(line);
    BaseItem &two = item(u"two"_s);
    controller().selecting().select(text, 3, true);
    // Measured before the press, because the places of the caret cannot be found while the
    // selection is hidden.
    const PagePoint atSix = pointAt(text, 6);
    const qint64 before = controller().selection().current();
    controller().pointing().pointingDeviceDown(atSix);
    EXPECT_EQ(selectionText(), u"-"_s);
    // Hiding counts as a change of the selection: the number goes up by one, so whoever compares
    // it can tell that the selection is no longer the same.
    EXPECT_EQ(controller().selection().current(), before + 1);
    EXPECT_FALSE(controller().selecting().caretRect());
    EXPECT_FALSE(controller().selecting().monoSelection());
    controller().pointing().pointingDeviceUp(atSix, false, 1, false, false);
    EXPECT_EQ(selectionText(), u"%1@6..%1@6"_s.arg(line));

    // A press and release on a clickable canvas: shown again, then the general click puts the caret
    // at the start of its item.
    controller().selecting().select(two, 2, true);
    Page *page = controller().pageQueries().page(0);
    // The canvas covers 2 to 22 in both directions, so the point at 10, 10 is well inside it.
    addCanvas(*page, two, QRectF(2, 2, 20, 20), {CanvasAttribute::clickable, CanvasAttribute::ellipsis});
    const PagePoint onClickable{{10, 10}, page};
    controller().pointing().pointingDeviceDown(onClickable);
    ASSERT_FALSE(controller().selection().exists());
    controller().pointing().pointingDeviceUp(onClickable, false, 1, false, false);
    // The caret stood at offset 2 before the press. Ending at 0 shows that the click was handled
    // after the selection had been restored.
    EXPECT_EQ(selectionText(), u"two@0..two@0"_s);
}

// A Shift+click is a press (which hides the selection) and a release: the release extends the selection
// the writer had, it does not lose it.
TEST_F(DraggingTest, AShiftClickExtendsTheSelectionItsPressHid)
{
    open(sceneSpec({{ItemType::general, line}, {ItemType::general, u"two"_s}}));
    BaseItem &text = item(line);
    BaseItem &two = item(u"two"_s);
    struct Case
    {
        const char *name;
        BaseItem *item;
        qsizetype offset;
        QString expected;
    };
    // The end that was there before the press, offset 3, stays as the anchor, and the release
    // moves the other end, within the paragraph or into the next one.
    const Case cases[] = {
        {"in the next paragraph", &two, 2, u"%1@3..two@2"_s.arg(line)},
        {"further on in the same paragraph", &text, 8, u"%1@3..%1@8"_s.arg(line)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller().selecting().select(text, 3, true);
        const PagePoint at = pointAt(*c.item, c.offset);
        // Set again after the point has been measured, so the press starts from a caret at 3
        // whatever the measuring did to the selection.
        controller().selecting().select(text, 3, true);
        controller().pointing().pointingDeviceDown(at);
        // The second argument is the Shift key. With false, the same press and release would leave
        // a plain caret at the release point.
        controller().pointing().pointingDeviceUp(at, true, 1, false, false);
        ASSERT_TRUE(controller().selection().exists());
        EXPECT_EQ(selectionText(), c.expected);
    }
}

TEST_F(DraggingTest, DraggedItemsKeepTheirOrderAroundTheMainItem)
{
    const std::vector<SceneParagraph> paragraphs = {
        {ItemType::general, u"1"_s}, {ItemType::general, u"2"_s}, {ItemType::general, u"3"_s},
        {ItemType::general, u"4"_s}, {ItemType::general, u"5"_s}, {ItemType::scene, u"EXT. YARD - DAY"_s},
        {ItemType::general, u"6"_s}};
    struct Case
    {
        const char *name;
        QString main;
        QStringList selected;
        QString reference;
        DraggingPosition position;
        QString expected;
    };
    // The place in the selected list decides the side: with 2 as the main item and the list 4, 2,
    // 5, the 4 lands before it and the 5 after it, so dropping before 1 gives 4 2 5 1 3. The order
    // in the document plays no part. The firstChild position adds to the end of the scene in spite
    // of its name: 3 comes after 6. Repeats are dropped, so 2, 4, 2, 4 moves two items.
    const Case cases[] = {
        {"before, the main item in the middle", u"2"_s, {u"4"_s, u"2"_s, u"5"_s}, u"1"_s, DraggingPosition::before,
         u"[4 2 5 1 3] [6]"_s},
        {"after, items in front of the main item", u"2"_s, {u"1"_s, u"2"_s}, u"5"_s, DraggingPosition::after,
         u"[3 4 5 1 2] [6]"_s},
        {"into another scene: at the end of its children", u"3"_s, {u"3"_s}, u"<scene>"_s,
         DraggingPosition::firstChild, u"[1 2 4 5] [6 3]"_s},
        {"a repeated item is moved once", u"2"_s, {u"2"_s, u"4"_s, u"2"_s, u"4"_s}, u"6"_s,
         DraggingPosition::before, u"[1 3 5] [2 4 6]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh document, since the moves of one case would change the starting
        // order of the next.
        open(sceneSpec(paragraphs));
        std::vector<BaseItem *> selected;
        for (const QString &text : c.selected)
            selected.push_back(&item(text));
        // A scene has no text of its own to look up, so "<scene>" stands for the root's last
        // child, here the scene that holds 6.
        BaseItem &reference = c.reference == u"<scene>"_s ? *controller().rootItem().lastChild() : item(c.reference);
        EXPECT_TRUE(controller().pointing().dragged(item(c.main), selected, reference, c.position));
        EXPECT_EQ(tree(), c.expected);
        // The text of the tree could look right while the links between items are broken, so the
        // tree also checks itself.
        EXPECT_TRUE(controller().rootItem().validate().ok());
    }
}

// Drops that would cut items out of the tree are refused and change nothing.
TEST_F(DraggingTest, DropsOntoOrIntoMovedItemsAreRefused)
{
    const std::vector<SceneParagraph> paragraphs = {{ItemType::general, u"1"_s}, {ItemType::general, u"2"_s},
                                               {ItemType::scene, u"EXT. YARD - DAY"_s}, {ItemType::general, u"3"_s}};
    struct Case
    {
        const char *name;
        // Functions and not pointers, because the items exist only once open() has run inside the
        // loop. They are called after that, with the running test as their argument.
        std::function<BaseItem &(DraggingTest &)> main;
        std::function<std::vector<BaseItem *>(DraggingTest &)> selected;
        std::function<BaseItem &(DraggingTest &)> reference;
    };
    // The second scene, which holds 3. As a moved item it makes a drop next to 3 a drop into
    // itself, and listing 3 along with it would move the same paragraph twice.
    auto scene2 = [](DraggingTest &t) -> BaseItem & { return *t.controller().rootItem().lastChild(); };
    const Case cases[] = {
        {"onto the main item", [](DraggingTest &t) -> BaseItem & { return t.item(u"1"_s); },
         [](DraggingTest &t) { return std::vector<BaseItem *>{&t.item(u"1"_s)}; },
         [](DraggingTest &t) -> BaseItem & { return t.item(u"1"_s); }},
        {"onto another moved item", [](DraggingTest &t) -> BaseItem & { return t.item(u"1"_s); },
         [](DraggingTest &t) { return std::vector<BaseItem *>{&t.item(u"1"_s), &t.item(u"2"_s)}; },
         [](DraggingTest &t) -> BaseItem & { return t.item(u"2"_s); }},
        {"into the moved scene", scene2, [&](DraggingTest &t) { return std::vector<BaseItem *>{&scene2(t)}; },
         [](DraggingTest &t) -> BaseItem & { return t.item(u"3"_s); }},
        {"a moved item inside another moved item", scene2,
         [&](DraggingTest &t) { return std::vector<BaseItem *>{&scene2(t), &t.item(u"3"_s)}; },
         [](DraggingTest &t) -> BaseItem & { return t.item(u"1"_s); }},
        {"the root", [](DraggingTest &t) -> BaseItem & { return t.controller().rootItem(); },
         [](DraggingTest &) { return std::vector<BaseItem *>{}; },
         [](DraggingTest &t) -> BaseItem & { return t.item(u"1"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(sceneSpec(paragraphs));
        // Compared after the refusal to show that dragged() checks everything before it moves the
        // first item; a half-finished move would show here.
        const QString before = tree();
        EXPECT_FALSE(controller().pointing().dragged(c.main(*this), c.selected(*this), c.reference(*this), DraggingPosition::before));
        EXPECT_EQ(tree(), before);
        EXPECT_TRUE(controller().rootItem().validate().ok());
    }
}

TEST_F(DraggingTest, InRevisionModeEveryMovedParagraphShowsAsChanged)
{
    DocumentSpec spec = sceneSpec({{ItemType::general, u"1"_s}, {ItemType::general, u"2"_s}, {ItemType::general, u"3"_s}});
    // The spec's own edit builds the paragraphs, so it is kept as a copy and called first. Calling
    // spec.edit from inside its replacement would call the replacement again without end.
    auto edit = spec.edit;
    spec.edit = [edit](ObjectContext &context, const std::vector<Revision *> &revisions) {
        edit(context, revisions);
        // Switched on after the paragraphs are built, so that their creation is not tracked as a
        // change.
        revisions.front()->setRevisionMode(true);
    };
    open(spec);
    ASSERT_TRUE(controller().revisions().revisionMode());
    EXPECT_TRUE(controller().pointing().dragged(item(u"3"_s), {&item(u"2"_s), &item(u"3"_s)}, item(u"1"_s), DraggingPosition::before));
    EXPECT_EQ(tree(), u"[2 3 1]"_s);
    // Both moved paragraphs must carry the mark, the companion 2 as well as the main item 3.
    // Paragraph 1 changed its place only because the others were put before it and stays unmarked.
    EXPECT_TRUE(item(u"2"_s).hasDeletions());
    EXPECT_TRUE(item(u"3"_s).hasDeletions());
    EXPECT_FALSE(item(u"1"_s).hasDeletions());
}

TEST_F(DraggingTest, DraggingIsRefusedInAnOldRevision)
{
    DocumentSpec spec = sceneSpec({{ItemType::general, u"1"_s}, {ItemType::general, u"2"_s}});
    // A second revision after the first makes the first an old one. The controller opens on the
    // old one, which the check for a next revision confirms before the drop is tried.
    spec.furtherRevisions = 1;
    auto edit = spec.edit;
    spec.edit = [edit](ObjectContext &context, const std::vector<Revision *> &revisions) {
        edit(context, revisions);
        revisions.back()->setVersion(2);
    };
    open(spec);
    ASSERT_NE(controller().revision().next(), nullptr);
    // The selected list is empty, so the main item alone would move. The drop is otherwise valid,
    // which leaves the old revision as the reason for the refusal.
    EXPECT_FALSE(controller().pointing().dragged(item(u"2"_s), {}, item(u"1"_s), DraggingPosition::before));
    EXPECT_EQ(tree(), u"[1 2]"_s);
    // The refusal is reported once and not passed over in silence.
    EXPECT_EQ(log->filter(u"tried"_s).size(), 1);
}

TEST_F(DraggingTest, ItemsByUniqueId)
{
    open(sceneSpec({{ItemType::general, u"1"_s}, {ItemType::general, u"2"_s}}));
    BaseItem &two = item(u"2"_s);
    EXPECT_EQ(controller().pageQueries().itemFor(two.uniqueId()), &two);
    // An unknown id answers null, so callers have to check the result before they use it.
    EXPECT_EQ(controller().pageQueries().itemFor(u"no such id"_s), nullptr);
}

} // namespace
