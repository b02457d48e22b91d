/*
 * Runs pointing, caret and selecting commands on a scene of three short paragraphs and checks
 * which notch kind the chunked undo saw last. The tests first add an insert notch by hand, as if
 * the user had just typed, so that a command's own notch shows as a change of the last kind. The
 * final test goes further and follows one drag of items through undo and redo, comparing the
 * paragraphs and the caret offset as a string.
 */
#include "ObserverTestSupport.h"
#include "PointingTestSupport.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace ObserverTestSupport;
using namespace PointingTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The kinds the pointing and caret commands announce to the package's chunked undo, over documents
// opened with the real chunked undo.
class PointingNotchTest : public ObserverFixture
{
protected:
    // Sets first, second and third to items of the document it opens, so a test must call it
    // before using them. The items are found by their exact text, which is why the three texts
    // differ.
    EditorController &openScene()
    {
        EditorController &controller = open(sceneSpec({{ItemType::general, u"one two three"_s},
                                                        {ItemType::general, u"four"_s}, {ItemType::general, u"five"_s}}));
        first = findItem(controller, [](BaseItem &item) { return item.textString() == u"one two three"_s; });
        second = findItem(controller, [](BaseItem &item) { return item.textString() == u"four"_s; });
        third = findItem(controller, [](BaseItem &item) { return item.textString() == u"five"_s; });
        return controller;
    }
    // The tree's paragraphs in pre-order and the caret.
    QString state(EditorController &controller) const
    {
        // The scene heading is listed too, so a state reads like "INT. INT. ROOM - DAY|one two
        // three|four|five caret 2".
        QStringList texts;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.hasText())
                texts << item.textString().value_or(QString());
        });
        // Only the start offset is recorded, not the paragraph it lies in: offset 2 in the first
        // and in the second paragraph give the same string.
        const Selection &selection = controller.selection();
        return texts.join(u'|') + u" caret "_s + QString::number(selection.startOffset());
    }

    BaseItem *first = nullptr;
    BaseItem *second = nullptr;
    BaseItem *third = nullptr;
};

TEST_F(PointingNotchTest, EveryCommandAnnouncesItsKind)
{
    EditorController &controller = openScene();
    struct Case
    {
        const char *name;
        std::function<void()> command;
        std::optional<NotchKind> kind; // none: nothing is announced
    };
    // Offset 4 is just before "two", so there is text on both sides for the moves to the left and
    // right. Selecting must not announce a kind itself: selectNextItem runs after this helper and
    // still expects none.
    auto caret = [&] { controller.selecting().select(*first, 4, true); };
    // From before "two" to the middle of "four", so the commands that modify a selection start
    // from one that crosses a paragraph boundary.
    auto range = [&] { controller.selecting().select(*first, 4, *second, 2); };
    // The rows run in order on one document, and a row that calls neither helper starts from the
    // selection the row before it left. Dragging items reorders the paragraphs, so it comes last,
    // where no other row depends on their order.
    const std::vector<Case> cases = {
        {"a click", [&] { controller.pointing().clicked(PagePoint{{300, 300}, controller.pageQueries().page(0)}, false, 1); }, NotchKind::click},
        {"a double click", [&] { controller.pointing().clicked(PagePoint{{300, 300}, controller.pageQueries().page(0)}, false, 2); }, NotchKind::click},
        {"a click off every place", [&] { controller.pointing().clicked(PagePoint{{300, 300}, nullptr}, false, 1); }, NotchKind::click},
        {"a drag selection",
         [&] {
             // The whole gesture in the order a pointing device gives it: press, a first move
             // still at the pressed point, a move 20 to the right and 40 down, then release at
             // that end point.
             Page *page = controller.pageQueries().page(0);
             const PagePoint from{{300, 300}, page};
             const PagePoint to{{320, 340}, page};
             controller.pointing().pointingDeviceDown(from);
             controller.pointing().drag(from);
             controller.pointing().drag(to);
             controller.pointing().pointingDeviceUp(to, false, 1, true, false);
         },
         NotchKind::click},
        {"selecting a word by point", [&] { controller.pointing().selectWord(PagePoint{{300, 300}, controller.pageQueries().page(0)}); }, std::nullopt},
        {"moveLeft", [&] { caret(); controller.caret().moveLeft(); }, NotchKind::arrows},
        {"moveRight", [&] { caret(); controller.caret().moveRight(); }, NotchKind::arrows},
        {"moveWordLeft", [&] { caret(); controller.caret().moveWordLeft(); }, NotchKind::arrows},
        {"moveWordRight", [&] { caret(); controller.caret().moveWordRight(); }, NotchKind::arrows},
        {"moveUp", [&] { caret(); controller.caret().moveUp(); }, NotchKind::arrows},
        {"moveDown", [&] { caret(); controller.caret().moveDown(); }, NotchKind::arrows},
        {"moveToBeginningOfLine", [&] { caret(); controller.caret().moveToBeginningOfLine(); }, NotchKind::arrows},
        {"moveToEndOfLine", [&] { caret(); controller.caret().moveToEndOfLine(); }, NotchKind::arrows},
        {"moveToBeginningOfParagraph", [&] { caret(); controller.caret().moveToBeginningOfParagraph(); }, NotchKind::arrows},
        {"moveToEndOfParagraph", [&] { caret(); controller.caret().moveToEndOfParagraph(); }, NotchKind::arrows},
        {"pageUp", [&] { caret(); controller.caret().pageUp(); }, NotchKind::arrows},
        {"pageDown", [&] { caret(); controller.caret().pageDown(); }, NotchKind::arrows},
        {"moveToBeginningOfDocument", [&] { controller.caret().moveToBeginningOfDocument(); }, NotchKind::arrows},
        {"moveToEndOfDocument", [&] { controller.caret().moveToEndOfDocument(); }, NotchKind::arrows},
        {"moveToBeginningOfDocumentAndModifySelection",
         [&] { controller.caret().moveToBeginningOfDocumentAndModifySelection(); }, NotchKind::arrows},
        {"moveToEndOfDocumentAndModifySelection", [&] { controller.caret().moveToEndOfDocumentAndModifySelection(); },
         NotchKind::arrows},
        {"moveLeftAndModifySelection", [&] { range(); controller.caret().moveLeftAndModifySelection(); }, NotchKind::arrows},
        {"moveRightAndModifySelection", [&] { range(); controller.caret().moveRightAndModifySelection(); }, NotchKind::arrows},
        {"moveWordLeftAndModifySelection", [&] { range(); controller.caret().moveWordLeftAndModifySelection(); }, NotchKind::arrows},
        {"moveWordRightAndModifySelection", [&] { range(); controller.caret().moveWordRightAndModifySelection(); }, NotchKind::arrows},
        {"moveUpAndModifySelection", [&] { range(); controller.caret().moveUpAndModifySelection(); }, NotchKind::arrows},
        {"moveDownAndModifySelection", [&] { range(); controller.caret().moveDownAndModifySelection(); }, NotchKind::arrows},
        {"moveToBeginningOfLineAndModifySelection", [&] { range(); controller.caret().moveToBeginningOfLineAndModifySelection(); },
         NotchKind::arrows},
        {"moveToLeftEndOfLineAndModifySelection", [&] { range(); controller.caret().moveToLeftEndOfLineAndModifySelection(); },
         std::nullopt},
        {"moveToEndOfLineAndModifySelection", [&] { range(); controller.caret().moveToEndOfLineAndModifySelection(); },
         NotchKind::arrows},
        {"moveToRightEndOfLineAndModifySelection", [&] { range(); controller.caret().moveToRightEndOfLineAndModifySelection(); },
         std::nullopt},
        {"moveParagraphBackwardAndModifySelection", [&] { range(); controller.caret().moveParagraphBackwardAndModifySelection(); },
         NotchKind::arrows},
        {"moveParagraphForwardAndModifySelection", [&] { range(); controller.caret().moveParagraphForwardAndModifySelection(); },
         NotchKind::arrows},
        {"selectNextItem", [&] { caret(); controller.caret().selectNextItem(); }, std::nullopt},
        {"selectPreviousItem", [&] { caret(); controller.caret().selectPreviousItem(); }, std::nullopt},
        {"selectWhole", [&] { controller.selecting().selectWhole(*second); }, std::nullopt},
        {"dragging items", [&] { controller.pointing().dragged(*third, {third}, *second, DraggingPosition::before); },
         NotchKind::structural},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the last kind before each command. Without it moveRight would pass on the arrows
        // notch left by moveLeft. No row expects insert as its kind, so finding insert afterwards
        // means that nothing was announced.
        controller.addNotch(NotchKind::insert);
        c.command();
        // A row without a kind expects the insert notch from above to be still the last one.
        EXPECT_EQ(chunks().lastKind(), c.kind.value_or(NotchKind::insert));
    }
}

// A drag moves the caret at its first move, so it announces its click there, as a click does before it
// moves the caret: what leaving the caret's paragraph changes belongs to the drag's chunk, not to the
// typing before it.
TEST_F(PointingNotchTest, ADragAnnouncesItsClickAtItsFirstMove)
{
    EditorController &controller = openScene();
    controller.selecting().select(*first, 4, true);
    settle();
    Page *page = controller.pageQueries().page(0);
    const PagePoint from{{300, 300}, page};
    const PagePoint to{{320, 340}, page};
    // Stands for the typing before the drag, whose chunk must stay the current one until the drag
    // really begins.
    controller.addNotch(NotchKind::insert);
    controller.pointing().pointingDeviceDown(from);
    // The press alone announces nothing, since it may yet turn out to be no drag.
    EXPECT_EQ(chunks().lastKind(), NotchKind::insert);
    // This move is at the very point of the press: the first call of drag announces the click,
    // whatever the distance.
    controller.pointing().drag(from);
    EXPECT_EQ(chunks().lastKind(), NotchKind::click);
    controller.pointing().drag(to);
    controller.pointing().pointingDeviceUp(to, false, 1, true, false);
    // The further move and the release leave click as the last kind.
    EXPECT_EQ(chunks().lastKind(), NotchKind::click);
}

// Dragged items: state A, the drop, state B; Undo gives A back, Redo B.
TEST_F(PointingNotchTest, DraggingItemsIsOneUndoableStep)
{
    EditorController &controller = openScene();
    controller.selecting().select(*first, 2, true);
    settle();
    const QString a = state(controller);
    // Both the first and the third paragraph are dragged to before the second. The first already
    // stands there, so the visible change is "five" moving ahead of "four".
    EXPECT_TRUE(controller.pointing().dragged(*third, {first, third}, *second, DraggingPosition::before));
    settle();
    const QString b = state(controller);
    // The dragged paragraphs keep their order in the document, and the caret keeps its offset 2.
    EXPECT_EQ(b, u"INT. INT. ROOM - DAY|one two three|five|four caret 2"_s);
    // A single undo must bring back both the order of the paragraphs and the caret offset, so the
    // drop may not be split into several steps.
    controller.undo();
    settle();
    EXPECT_EQ(state(controller), a);
    controller.redo();
    settle();
    EXPECT_EQ(state(controller), b);
    // The strings compare only texts and an offset, so the tree's own validation checks its
    // structure after the drop, the undo and the redo.
    EXPECT_TRUE(controller.rootItem().validate().ok());
}

} // namespace
