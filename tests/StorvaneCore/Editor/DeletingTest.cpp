/*
 * Runs the deletion commands of EditorDeleting against small scripts and compares the resulting
 * text, tree and caret with literal expectations. A test opens a script, puts a caret or a range
 * into items found by type and index, and calls a command through controller.deleting(). It then
 * reads the items back, in many tests after settle(). Caret expectations are strings of the form
 * text|start-end, so a wrong paragraph shows up as well as a wrong offset. Besides plain text
 * changes, the tests cover state that a deletion has to carry along: completion steps, caret
 * traits, character links, redraws, revision marks and undo.
 */
#include "EditingTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegates.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorTyping.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/Root.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

// Adds nothing to EditingFixture; the separate type gives these tests their own suite name in
// GoogleTest.
class DeletingTest : public EditingFixture
{
};

// One deletion at a caret or over a range of one paragraph, and what is left.
struct DeletionCase
{
    // Goes into SCOPED_TRACE, so a failing check tells which row it came from.
    const char *name;
    // A pointer to member, so that backward, forward and word deletions share one loop; it fits
    // only commands without arguments.
    void (EditorDeleting::*command)();
    QString before;
    // Offsets count QChars, not visible characters. Equal start and end mean a caret, different
    // ones a selected range.
    qsizetype start;
    qsizetype end;
    QString after;
    // One number is enough because the selection is expected to be collapsed after each deletion.
    qsizetype caret;
};

TEST_F(DeletingTest, deletionsWithinOneParagraph)
{
    // The word rows show where a word ends. Backward from 6 in "two words" takes only "wo", from 4
    // to 6, and keeps the space before it. Forward from 0 takes "two" and the space behind it,
    // leaving "words". With a range, the word commands remove just the range: 1 to 5 leaves "t"
    // and "ords". The emoji is two QChars, at 1 and 2, so offset 2 lies between its halves; both
    // must go, leaving the caret at 1.
    const DeletionCase cases[] = {
        {"Backspace", &EditorDeleting::deleteBackward, QStringLiteral("Hello"), 3, 3, QStringLiteral("Helo"), 2},
        {"Backspace at the end", &EditorDeleting::deleteBackward, QStringLiteral("Hello"), 5, 5,
         QStringLiteral("Hell"), 4},
        {"Backspace over a range", &EditorDeleting::deleteBackward, QStringLiteral("Hello"), 1, 4,
         QStringLiteral("Ho"), 1},
        {"Backspace after an emoji", &EditorDeleting::deleteBackward, QStringLiteral("a\U0001F600b"), 2, 2,
         QStringLiteral("ab"), 1},
        {"forward", &EditorDeleting::deleteForward, QStringLiteral("Hello"), 1, 1, QStringLiteral("Hllo"), 1},
        {"forward over a range", &EditorDeleting::deleteForward, QStringLiteral("Hello"), 0, 2,
         QStringLiteral("llo"), 0},
        {"word backward, two characters into the second word", &EditorDeleting::deleteWordBackward,
         QStringLiteral("two words"), 6, 6, QStringLiteral("two rds"), 4},
        {"word backward at the end", &EditorDeleting::deleteWordBackward, QStringLiteral("two words"), 9, 9,
         QStringLiteral("two "), 4},
        {"word forward at the start of the last word", &EditorDeleting::deleteWordForward,
         QStringLiteral("two words"), 4, 4, QStringLiteral("two "), 4},
        {"word forward at the start of the first word", &EditorDeleting::deleteWordForward,
         QStringLiteral("two words"), 0, 0, QStringLiteral("words"), 0},
        {"word backward over a range", &EditorDeleting::deleteWordBackward, QStringLiteral("two words"), 1, 5,
         QStringLiteral("tords"), 1},
    };
    // One script serves all rows; setText replaces the paragraph's text each time, so no row
    // builds on the result of the one before.
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general, 1);
    for (const DeletionCase &row : cases) {
        SCOPED_TRACE(row.name);
        setText(paragraph, row.before);
        selectRange(controller, paragraph, row.start, paragraph, row.end);
        // Cleared for each row, otherwise the true left by the previous row would satisfy the
        // check below even if this command never set the flag.
        controller.lastActionWasADeletion = false;
        (controller.deleting().*row.command)();
        EXPECT_EQ(textOf(paragraph), row.after);
        EXPECT_EQ(caret(controller), row.after + u'|' + QString::number(row.caret) + u'-' + QString::number(row.caret));
        EXPECT_TRUE(controller.lastActionWasADeletion);
        settle();
    }
}

// "First paragraph." has 16 characters, so the caret at 16 sits exactly on the seam. The earlier
// paragraph survives and takes the text; the later one leaves the tree, though its object is still
// read here.
TEST_F(DeletingTest, backspaceAtTheStartOfAParagraphJoinsItToThePreviousOne)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    BaseItem &second = nth(controller, ItemType::general, 1);
    caretAt(controller, second, 0);
    controller.deleting().deleteBackward();
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First paragraph.Second one here."));
    EXPECT_EQ(caret(controller), QStringLiteral("First paragraph.Second one here.|16-16"));
    EXPECT_FALSE(second.attached());
}

// Mirror image of the Backspace join: offset 16 is the end of the first paragraph, and the result
// and caret are the same from either side.
TEST_F(DeletingTest, forwardDeleteAtTheEndOfAParagraphJoinsTheNextOne)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 16);
    controller.deleting().deleteForward();
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First paragraph.Second one here."));
    EXPECT_EQ(caret(controller), QStringLiteral("First paragraph.Second one here.|16-16"));
}

// Keeps "First" from the first paragraph and " one here." from the second, then joins them at 5.
// Only the range goes: no additional character is taken for the Backspace itself.
TEST_F(DeletingTest, backspaceAcrossItemsDeletesTheRangeAndMerges)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    BaseItem &second = nth(controller, ItemType::general, 1);
    selectRange(controller, first, 5, second, 6);
    controller.deleting().deleteBackward();
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First one here."));
    EXPECT_EQ(caret(controller), QStringLiteral("First one here.|5-5"));
}

// Each block opens its own script, because the first join would leave no second paragraph for the
// other direction. Going backward from offset 0 crosses the break and also takes "paragraph.", so
// "First " remains with the caret at 6.
TEST_F(DeletingTest, wordDeletionsReachIntoTheNeighbouringParagraph)
{
    {
        EditorController &controller = openScript();
        BaseItem &first = nth(controller, ItemType::general, 0);
        caretAt(controller, nth(controller, ItemType::general, 1), 0);
        controller.deleting().deleteWordBackward();
        settle();
        EXPECT_EQ(textOf(first), QStringLiteral("First Second one here."));
        EXPECT_EQ(caret(controller), QStringLiteral("First Second one here.|6-6"));
    }
    {
        EditorController &controller = openScript();
        BaseItem &first = nth(controller, ItemType::general, 0);
        caretAt(controller, first, 16);
        controller.deleting().deleteWordForward();
        settle();
        // The next word starts the next paragraph: only the break between the two goes.
        EXPECT_EQ(textOf(first), QStringLiteral("First paragraph.Second one here."));
        EXPECT_EQ(caret(controller), QStringLiteral("First paragraph.Second one here.|16-16"));
    }
}

TEST_F(DeletingTest, oneBackspaceTakesBackAWholeCompletion)
{
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    setText(paragraph, QStringLiteral("Hi ANNABEL"));
    caretAt(controller, paragraph, 10);
    // The steps come on top of the one character a Backspace takes anyway: 6 steps remove 7
    // characters, from 10 down to 3, which is all of "ANNABEL".
    controller.deleting().completionDeletionSteps = 6;
    controller.deleting().deleteBackward();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Hi "));
    EXPECT_EQ(controller.deleting().completionDeletionSteps, 0);
    // With the steps back at zero this is an ordinary Backspace and takes just the space. Steps
    // left over would reach further back into the text.
    controller.deleting().deleteBackward();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Hi"));
}

// Six steps plus one would need 7 characters, but only 3 stand before the caret. The deletion then
// falls back to a single character instead of clearing the text, and the steps are used up all the
// same.
TEST_F(DeletingTest, aCompletionReachingBeforeTheTextTakesOneCharacter)
{
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    setText(paragraph, QStringLiteral("ANN"));
    caretAt(controller, paragraph, 3);
    controller.deleting().completionDeletionSteps = 6;
    controller.deleting().deleteBackward();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("AN"));
    EXPECT_EQ(controller.deleting().completionDeletionSteps, 0);
    controller.deleting().completionDeletionSteps = 4;
    controller.deleting().clearCompleteDeletion();
    EXPECT_EQ(controller.deleting().completionDeletionSteps, 0);
}

TEST_F(DeletingTest, backspaceInAnEmptyFirstParagraphRemovesIt)
{
    std::vector<Paragraph> paragraphs = bookSection();
    paragraphs.insert(paragraphs.begin(), Paragraph{ItemType::general, QString()});
    EditorController &controller = openScript(paragraphs, QStringLiteral("Novel"));
    BaseItem &empty = nth(controller, ItemType::general, 0);
    // The case depends on the empty paragraph lying directly under the root, not inside a scene,
    // so this is checked before anything is deleted.
    ASSERT_EQ(empty.parent(), static_cast<BaseItem *>(&controller.rootItem())) << script(controller).toStdString();
    caretAt(controller, empty, 0);
    controller.deleting().deleteBackward();
    settle();
    EXPECT_TRUE(empty.removedFromContext());
    // With nothing in front of the removed paragraph, the caret moves forward to the start of the
    // following text.
    EXPECT_EQ(caret(controller), QStringLiteral("Part one|0-0"));
    EXPECT_FALSE(script(controller).contains(QStringLiteral("general \n"))) << script(controller).toStdString();
}

TEST_F(DeletingTest, backspaceInAnEmptyOnlyParagraphLeavesTheCaretAtTheBeginning)
{
    EditorController &controller = openScript({Paragraph{ItemType::general, QString()}}, QStringLiteral("Novel"));
    BaseItem &empty = nth(controller, ItemType::general, 0);
    caretAt(controller, empty, 0);
    controller.deleting().deleteBackward();
    settle();
    EXPECT_TRUE(empty.removedFromContext());
    // The repair of the root keeps a document that can be typed in: a scene with an empty paragraph.
    EXPECT_EQ(script(controller), QStringLiteral("root\nscene\ngeneral \n"));
    // Compares addresses: the caret has to be in the paragraph the tree holds now, not in the
    // removed one.
    EXPECT_EQ(controller.selection().startItem(), &nth(controller, ItemType::general));
}

// There is no earlier paragraph to join with and the text is not empty, so the command must do
// nothing. Comparing the whole script also catches a change of structure that leaves the text
// alone.
TEST_F(DeletingTest, backspaceAtTheStartOfAFullFirstParagraphDeletesNothing)
{
    EditorController &controller = openScript(bookSection(), QStringLiteral("Novel"));
    const QString before = script(controller);
    caretAt(controller, nth(controller, ItemType::intExt), 0);
    controller.deleting().deleteBackward();
    settle();
    EXPECT_EQ(script(controller), before);
}

TEST_F(DeletingTest, aBackspaceRightBehindTheStaticPrefixKeepsTheCaretsStyle)
{
    std::vector<Paragraph> script = kitchenScene();
    // The indices follow the shape of kitchenScene(); if its children are reordered, the
    // parenthetical ends up elsewhere.
    script[0].children[3].children.insert(script[0].children[3].children.begin() + 1,
                                          Paragraph{ItemType::parenthetical, QStringLiteral("(softly)")});
    EditorController &controller = openScript(script);
    BaseItem &parenthetical = nth(controller, ItemType::parenthetical);
    caretAt(controller, parenthetical, 2);
    // Set after caretAt, so that placing the caret cannot replace the bold trait before the
    // deletion runs.
    Traits styled = controller.currentTraits;
    styled.bold = true;
    controller.currentTraits = styled;
    // Takes the "s" at 1, which leaves the caret directly behind the opening bracket.
    controller.deleting().deleteBackward();
    EXPECT_EQ(textOf(parenthetical), QStringLiteral("(oftly)"));
    EXPECT_TRUE(controller.currentTraits.bold) << "the traits are forced back on the caret";
}

// The range ends two characters into "ANNA". Unlike two general paragraphs, the cue is not merged
// into the paragraph before it: it stays an item of its own with "NA", and its character must
// follow the shortened name. This is checked before settle(), so the link has to be made by the
// command itself.
TEST_F(DeletingTest, aDeletionEndingInACueTiesTheCueToItsCharacter)
{
    EditorController &controller = openScript();
    BaseItem &second = nth(controller, ItemType::general, 1);
    auto &cue = static_cast<Persona &>(nth(controller, ItemType::persona));
    selectRange(controller, second, 6, cue, 2);
    controller.deleting().deleteForward();
    ASSERT_FALSE(cue.removedFromContext());
    ASSERT_EQ(textOf(cue), QStringLiteral("NA"));
    ASSERT_TRUE(cue.charakter());
    EXPECT_EQ(cue.charakter()->name(), QStringLiteral("NA"));
    settle();
}

// The bands of the pages a window was asked to draw again.
class BandRecorder final : public EditorDelegate
{
public:
    void redisplay(Page &page, const std::optional<QRectF> &rect) override
    {
        // A request without a rectangle is stored as a null QRectF, which the test below counts as
        // covering the whole page.
        bands.push_back({&page, rect.value_or(QRectF())});
    }
    const void *editorDelegateId() const override { return this; }
    std::vector<std::pair<Page *, QRectF>> bands;
};

TEST_F(DeletingTest, aBackspaceOverARangeIntoACueDrawsTheCueAgain)
{
    EditorController &controller = openScript();
    BaseItem &second = nth(controller, ItemType::general, 1);
    BaseItem &cue = nth(controller, ItemType::persona);
    selectRange(controller, second, 15, cue, 1);
    // Work left from opening and selecting is settled before the recorder is added, so that its
    // redraws are not mistaken for those of the deletion.
    settle();
    const Proxy *proxy = controller.proxies().proxyFor(cue);
    ASSERT_TRUE(proxy);
    ASSERT_FALSE(controller.canvases().canvasesForProxy(*proxy).empty());
    // Copied before the deletion, since the place to be redrawn is where the highlight was drawn,
    // wherever the cue is laid out afterwards.
    const PageRect cueRect = controller.canvases().canvasesForProxy(*proxy).front()->pageRect();
    BandRecorder recorder;
    controller.delegates().add(recorder, false);

    controller.deleting().deleteBackward();
    settle();

    // The end gave the cue up: only the full stop went, and the "A" it highlighted must be drawn plain.
    EXPECT_EQ(textOf(second), QStringLiteral("Second one here"));
    EXPECT_EQ(textOf(cue), QStringLiteral("ANNA"));
    const bool cueDrawn = std::any_of(recorder.bands.begin(), recorder.bands.end(), [&](const auto &band) {
        return band.first == cueRect.page && (band.second.isNull() || band.second.intersects(cueRect.canonical));
    });
    EXPECT_TRUE(cueDrawn) << "the cue's highlight was left on the page";
    // The recorder lives on the stack and has to be taken off before the test returns. Use EXPECT,
    // not ASSERT, after it is added: a failing ASSERT would return early and skip this line.
    controller.delegates().remove(recorder);
}

TEST_F(DeletingTest, inRevisionModeDeletedTextIsMarked)
{
    EditorController &controller = openScript();
    controller.revision().setRevisionMode(true);
    settle();
    BaseItem &paragraph = nth(controller, ItemType::general, 1);
    caretAt(controller, paragraph, 6);
    // Makes sure the mark found afterwards comes from this deletion and was not there already.
    ASSERT_FALSE(paragraph.hasDeletions());
    controller.deleting().deleteBackward();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Secon one here."));
    EXPECT_TRUE(paragraph.hasDeletions()) << "a mark shows where text went";
}

// Runs caret deletions in both directions, a word deletion and destroy() on one script; none may
// change it. The deletion flag is still expected to be true, so it tells that a deletion was asked
// for, not that text went.
TEST_F(DeletingTest, nothingIsDeletedInAnOlderRevision)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), {}, 1);
    ASSERT_TRUE(controller.revision().next());
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 5);
    const QString before = script(controller);
    controller.deleting().deleteBackward();
    controller.deleting().deleteForward();
    controller.deleting().deleteWordBackward();
    controller.deleting().destroy(paragraph);
    EXPECT_TRUE(controller.lastActionWasADeletion);
    settle();
    EXPECT_EQ(script(controller), before);
}

TEST_F(DeletingTest, undoOfABackspaceRestoresTheCaretAndAWordDeletionTheTextOnly)
{
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general, 1);
    caretAt(controller, paragraph, 10);
    controller.deleting().deleteBackward();
    settle();
    controller.deleting().deleteBackward();
    settle();
    ASSERT_EQ(textOf(paragraph), QStringLiteral("Second o here."));
    EXPECT_EQ(chunks().lastKind(), NotchKind::delete_);
    // One undo brings back both characters, "e" and "n", so the two Backspaces share one undo step
    // even with settle() between them. The caret returns to 10, where the first one began.
    controller.undo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Second one here."));
    EXPECT_EQ(caret(controller), QStringLiteral("Second one here.|10-10"));

    caretAt(controller, paragraph, 10);
    controller.typing().insert(QStringLiteral("x"));
    settle();
    // Removes "onex", from 7 to 11. The undo restores that word including the typed "x", so the
    // typing is a separate step, while the caret stays at 7 where the deletion left it.
    controller.deleting().deleteWordBackward();
    settle();
    ASSERT_EQ(textOf(paragraph), QStringLiteral("Second  here."));
    controller.undo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Second onex here."));
    EXPECT_EQ(caret(controller), QStringLiteral("Second onex here.|7-7")) << "no record puts the caret back";
}

TEST_F(DeletingTest, destroyRemovesAnItemAndRepairsTheTree)
{
    EditorController &controller = openScript();
    BaseItem &dialogue = nth(controller, ItemType::dialog);
    // The caret is parked in another paragraph, so the selection does not lie in the item about to
    // be destroyed.
    caretAt(controller, nth(controller, ItemType::general, 0), 0);
    setText(dialogue, QString());
    controller.deleting().destroy(dialogue);
    settle();
    EXPECT_TRUE(dialogue.removedFromContext() || !dialogue.attached());
}

} // namespace
