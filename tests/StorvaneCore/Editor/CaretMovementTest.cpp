/*
 * Checks the editor's caret and selection commands on documents that are really laid out. A test
 * opens a document, places a caret or a range, runs commands, and compares the selection, written
 * as text@offset..text@offset, or the caret's rectangle. Offsets count whole characters, not
 * UTF-16 units. Vertical moves share a kept x position, so a test that starts a new run of them
 * clears it first. The last tests turn to deleting ranges, template items and sociograms.
 */
#include "PointingTestSupport.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"
#include "Text/TextUnits.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace PointingTestSupport;
using namespace Qt::StringLiterals;

namespace {

const QString forty = u"abcdefghij klmnopqrst uvwxyzabcd efghijklm"_s; // 42 characters, one line
// 27 characters ten times over, less the trailing blank, make 269, enough for several lines. The
// text is plain ASCII, so its size() is also its character count.
const QString wrapped = QString(u"lorem ipsum dolor sit amet "_s).repeated(10).trimmed();

// Adds short ways to find a paragraph by its text, place a caret or a range, and read where the
// caret is shown.
class CaretMovementTest : public PointingFixture
{
protected:
    // Returns the first item whose text matches exactly, so the paragraphs of a test need distinct
    // texts.
    BaseItem &item(const QString &text)
    {
        for (BaseItem *each : textItems()) {
            if (textOf(each) == text)
                return *each;
        }
        // A mistyped text ends the test here instead of handing on a null item.
        throw std::runtime_error("no such paragraph");
    }
    // The affinity matters where a line wraps, since one offset then has two places: with left
    // affinity the caret stands at the start of the next line, without it at the end of the line
    // before.
    void caret(BaseItem &at, qsizetype offset, bool leftAffinity = true)
    {
        controller().selecting().select(at, offset, leftAffinity);
    }
    void range(BaseItem &from, qsizetype fromOffset, BaseItem &to, qsizetype toOffset)
    {
        controller().selecting().select(from, fromOffset, to, toOffset);
    }
    // The caret must be shown when this is called: the optional rectangle is dereferenced
    // unchecked.
    double caretX() const { return controller().selecting().caretRect()->canonical.left(); }
    double caretTop() const { return controller().selecting().caretRect()->canonical.top(); }
};

// Character moves step over whole characters: an emoji with a skin tone, a letter with a combining
// accent and a family joined with ZWJ are one step each, and every place between them has a caret.
TEST_F(CaretMovementTest, CharacterMovesStepOverWholeCharacters)
{
    // Five characters in 16 UTF-16 units: "a" 1, the thumb with its skin tone 4, the accented "e"
    // 2, the family 8 and "z" 1. Stepping by units or code points would stop inside three of them.
    const QString text = u"a\U0001F44D\U0001F3FDe\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467z"_s;
    ASSERT_EQ(TextUnits::characterCount(text), 5);
    open(sceneSpec({{ItemType::general, text}, {ItemType::general, u"next"_s}}));
    BaseItem &emoji = item(text);
    caret(emoji, 0);
    for (qsizetype expected = 1; expected <= 5; ++expected) {
        controller().caret().moveRight();
        EXPECT_EQ(selectionText(), u"%1@%2..%1@%2"_s.arg(text).arg(expected));
        EXPECT_TRUE(controller().selecting().caretRect()) << expected;
    }
    // From the end of a text the next step enters the following paragraph at offset 0, with no
    // extra stop between the two.
    controller().caret().moveRight();
    EXPECT_EQ(selectionText(), u"next@0..next@0"_s);
    controller().caret().moveLeft();
    // The step back lands on the end of the text, offset 5, and not before its last character.
    EXPECT_EQ(controller().selecting().startOffset(), 5);
    for (qsizetype expected = 4; expected >= 0; --expected) {
        controller().caret().moveLeft();
        EXPECT_EQ(controller().selecting().startOffset(), expected);
    }
}

TEST_F(CaretMovementTest, CharacterMovesTable)
{
    open(sceneSpec({{ItemType::general, u"abcdef"_s}, {ItemType::persona, u"ANN"_s},
                    {ItemType::parenthetical, u"(softly)"_s}, {ItemType::dialog, u"Hi."_s}}));
    BaseItem &general = item(u"abcdef"_s);
    BaseItem &cue = item(u"ANN"_s);
    BaseItem &dialog = item(u"Hi."_s);
    BaseItem &heading = *firstOf(ItemType::intExt);
    // The heading's static prefix cannot hold the caret, so the first place in the document lies
    // just after it.
    const qsizetype headingStart = TextUnits::characterCount(heading.staticPrefix());

    // A case prepares its own selection, runs one command through a member pointer and names the
    // selection expected, so the cases do not depend on their order.
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        void (EditorCaretMovement::*move)();
        QString expected;
    };
    // "(softly)" has 8 characters with the brackets as static prefix and suffix. A caret therefore
    // moves between 1 and 7 only, while extending by paragraph takes in the brackets and reaches 0
    // and 8. A plain move from a range first takes its start or end and then goes one place on:
    // left from abcdef@3 gives 2, right from ANN@2 gives 3.
    const std::vector<Case> cases = {
        {"left from a range: one place left of its start", [&] { range(general, 3, cue, 2); },
         &EditorCaretMovement::moveLeft, u"abcdef@2..abcdef@2"_s},
        {"right from a range: one place right of its end", [&] { range(general, 3, cue, 2); },
         &EditorCaretMovement::moveRight, u"ANN@3..ANN@3"_s},
        {"right at the end of a text: after the next item's static prefix", [&] { caret(cue, 3); },
         &EditorCaretMovement::moveRight, u"(softly)@1..(softly)@1"_s},
        {"left at the start after a static prefix: the end of the item before", [&] { caret(*firstOf(ItemType::parenthetical), 1); },
         &EditorCaretMovement::moveLeft, u"ANN@3..ANN@3"_s},
        {"right at the end of the document: nothing", [&] { caret(dialog, 3); },
         &EditorCaretMovement::moveRight, u"Hi.@3..Hi.@3"_s},
        {"left at the first place of the document with a caret: nothing", [&] { caret(heading, headingStart); },
         &EditorCaretMovement::moveLeft, u"%1@%2..%1@%2"_s.arg(textOf(&heading)).arg(headingStart)},
        {"left with a range from the first place: collapses to its beginning",
         [&] { range(heading, headingStart, general, 2); }, &EditorCaretMovement::moveLeft,
         u"%1@%2..%1@%2"_s.arg(textOf(&heading)).arg(headingStart)},
        {"right with a range to the last place: collapses to its end", [&] { range(general, 2, dialog, 3); },
         &EditorCaretMovement::moveRight, u"Hi.@3..Hi.@3"_s},
        {"beginning of paragraph: after the static prefix", [&] { caret(*firstOf(ItemType::parenthetical), 4); },
         &EditorCaretMovement::moveToBeginningOfParagraph, u"(softly)@1..(softly)@1"_s},
        {"end of paragraph: before the static suffix", [&] { caret(*firstOf(ItemType::parenthetical), 4); },
         &EditorCaretMovement::moveToEndOfParagraph, u"(softly)@7..(softly)@7"_s},
        {"paragraph backward extends to offset 0", [&] { range(*firstOf(ItemType::parenthetical), 4, dialog, 1); },
         &EditorCaretMovement::moveParagraphBackwardAndModifySelection, u"(softly)@0..Hi.@1"_s},
        {"paragraph forward extends to every character", [&] { range(cue, 1, *firstOf(ItemType::parenthetical), 4); },
         &EditorCaretMovement::moveParagraphForwardAndModifySelection, u"ANN@1..(softly)@8"_s},
        {"beginning of document: the first place of the script", [&] { range(general, 1, general, 3); },
         &EditorCaretMovement::moveToBeginningOfDocument, u"%1@%2..%1@%2"_s.arg(textOf(&heading)).arg(headingStart)},
        {"end of document: the last place of the script", [&] { range(general, 1, general, 3); },
         &EditorCaretMovement::moveToEndOfDocument, u"Hi.@3..Hi.@3"_s},
        {"beginning of document, extending: from the first place to the end", [&] { range(general, 1, general, 3); },
         &EditorCaretMovement::moveToBeginningOfDocumentAndModifySelection,
         u"%1@%2..abcdef@3"_s.arg(textOf(&heading)).arg(headingStart)},
        {"end of document, extending: from the start to the last place", [&] { range(general, 1, general, 3); },
         &EditorCaretMovement::moveToEndOfDocumentAndModifySelection, u"abcdef@1..Hi.@3"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        (controller().caret().*c.move)();
        EXPECT_EQ(selectionText(), c.expected);
    }
}

TEST_F(CaretMovementTest, WordMoves)
{
    open(sceneSpec({{ItemType::general, u"abc def"_s}, {ItemType::general, u"ghi"_s}}));
    BaseItem &words = item(u"abc def"_s);
    struct Case
    {
        qsizetype from;
        void (EditorCaretMovement::*move)();
        qsizetype to;
    };
    // Moving right goes to the start of the next word, from 0 to 4, or to the text's end at 7 when
    // there is none. Moving left goes to the start of the current word, or of the word before when
    // the caret is already at a start.
    const Case cases[] = {
        {0, &EditorCaretMovement::moveWordRight, 4},
        {4, &EditorCaretMovement::moveWordRight, 7},
        {7, &EditorCaretMovement::moveWordLeft, 4},
        {4, &EditorCaretMovement::moveWordLeft, 0},
        {2, &EditorCaretMovement::moveWordLeft, 0},
    };
    for (const Case &c : cases) {
        caret(words, c.from);
        (controller().caret().*c.move)();
        EXPECT_EQ(controller().selecting().startOffset(), c.to) << c.from;
        // The affinity the proxy gives shows the caret, also at the text's start and end.
        EXPECT_TRUE(controller().selecting().caretRect()) << c.from;
    }
    // From a range: the word start found from the range's start.
    range(words, 5, item(u"ghi"_s), 2);
    // The start at 5 lies inside "def", which begins at 4. The range's end in the other paragraph
    // plays no part.
    controller().caret().moveWordLeft();
    EXPECT_EQ(selectionText(), u"abc def@4..abc def@4"_s);
}

TEST_F(CaretMovementTest, ExtendingFlipsTheActiveBorderWhenItCrossesTheAnchor)
{
    open(sceneSpec({{ItemType::general, u"abcdef"_s}}));
    BaseItem &general = item(u"abcdef"_s);
    // Offset 2 is the anchor for everything that follows; only the other border moves.
    caret(general, 2);
    controller().caret().moveRightAndModifySelection();
    controller().caret().moveRightAndModifySelection();
    EXPECT_EQ(selectionText(), u"abcdef@2..abcdef@4"_s);
    EXPECT_EQ(controller().selection().activeBorder, ActiveBorder::end);
    controller().caret().moveLeftAndModifySelection();
    EXPECT_EQ(selectionText(), u"abcdef@2..abcdef@3"_s);
    // The active end goes from 3 to 2, where the range is empty, and then to 1. The anchor has now
    // become the range's end, and the active border is its beginning.
    controller().caret().moveLeftAndModifySelection();
    controller().caret().moveLeftAndModifySelection();
    EXPECT_EQ(selectionText(), u"abcdef@1..abcdef@2"_s);
    EXPECT_EQ(controller().selection().activeBorder, ActiveBorder::begin);
    controller().caret().moveWordLeftAndModifySelection();
    EXPECT_EQ(selectionText(), u"abcdef@0..abcdef@2"_s);
    // The active border moves from 0 to the end of the word at 6. It passes the anchor on its way,
    // so the range is 2 to 6 and the borders swap roles again.
    controller().caret().moveWordRightAndModifySelection();
    EXPECT_EQ(selectionText(), u"abcdef@2..abcdef@6"_s);
    EXPECT_EQ(controller().selection().activeBorder, ActiveBorder::end);
}

// Down over a short line and on to a long one ends in the column where the run began.
TEST_F(CaretMovementTest, VerticalMovesKeepTheColumnAcrossShortLines)
{
    // The two long lines enclose a line of two characters and an empty one, neither of which
    // reaches the starting column.
    open(sceneSpec({{ItemType::general, forty}, {ItemType::general, u"bb"_s}, {ItemType::general, u""_s},
                    {ItemType::general, u"Z"_s + forty}}));
    BaseItem &first = item(forty);
    BaseItem &shortLine = item(u"bb"_s);
    BaseItem &last = item(u"Z"_s + forty);
    caret(first, 30);
    const double column = caretX();
    controller().caret().moveDown();
    // The column lies far to the right of "bb", so the caret stops at the end of that text.
    EXPECT_EQ(selectionText(), u"bb@2..bb@2"_s);
    controller().caret().moveDown();
    EXPECT_EQ(selectionText(), u"@0..@0"_s);
    // An empty paragraph has offset 0 as its only place, and the move must leave it with left
    // affinity.
    EXPECT_TRUE(controller().selecting().affinity());
    controller().caret().moveDown();
    EXPECT_EQ(controller().selecting().startItem(), &last);
    // Had the short lines replaced the kept x, the caret would now stand near the left edge.
    EXPECT_DOUBLE_EQ(caretX(), column);
    controller().caret().moveUp();
    controller().caret().moveUp();
    controller().caret().moveUp();
    EXPECT_EQ(controller().selecting().startItem(), &first);
    EXPECT_DOUBLE_EQ(caretX(), column);
    // The x of the run's first move survives all six moves, which is why the column comes back on
    // the way up as well.
    ASSERT_TRUE(controller().caret().originalXPosition);
    EXPECT_DOUBLE_EQ(*controller().caret().originalXPosition, column);

    // Into the empty paragraph from below, the kept x cleared as the view does after other commands.
    controller().caret().originalXPosition.reset();
    caret(last, 5);
    controller().caret().moveUp();
    EXPECT_EQ(selectionText(), u"@0..@0"_s);
    EXPECT_TRUE(controller().selecting().affinity());

    // From a range the move starts at its end.
    controller().caret().originalXPosition.reset();
    range(first, 3, shortLine, 1);
    controller().caret().moveDown();
    // The range ends in "bb", and the empty paragraph is the line below. Starting from the range's
    // beginning would have given "bb" instead.
    EXPECT_EQ(selectionText(), u"@0..@0"_s);
}

TEST_F(CaretMovementTest, VerticalMovesAtTheEndsOfTheDocument)
{
    open(sceneSpec({{ItemType::general, forty}, {ItemType::general, u"last one"_s}}));
    BaseItem &heading = *firstOf(ItemType::intExt);
    // The heading is the first line of the script, so there is no line above to go to.
    caret(heading, 6);
    controller().caret().moveUp();
    EXPECT_EQ(controller().selecting().startItem(), &heading);
    // Up on the first line goes to the first place that can hold a caret, after the static prefix,
    // and not to offset 0.
    EXPECT_EQ(controller().selecting().startOffset(), TextUnits::characterCount(heading.staticPrefix()));
    caret(item(u"last one"_s), 2);
    controller().caret().moveDown();
    // Down on the last line goes to the end of its text, 8 characters in.
    EXPECT_EQ(selectionText(), u"last one@8..last one@8"_s);
}

TEST_F(CaretMovementTest, ExtendingVerticallyMovesTheActiveEndByLine)
{
    open(sceneSpec({{ItemType::general, forty}, {ItemType::general, u"Z"_s + forty}}));
    BaseItem &first = item(forty);
    BaseItem &second = item(u"Z"_s + forty);
    // This caret is the anchor: offset 10 of the second paragraph has to stay the range's end
    // while the selection grows upwards.
    caret(second, 10);
    controller().caret().moveUpAndModifySelection();
    EXPECT_EQ(controller().selecting().startItem(), &first);
    EXPECT_EQ(controller().selection().endItem(), &second);
    EXPECT_EQ(controller().selection().endOffset(), 10);
    EXPECT_EQ(controller().selection().activeBorder, ActiveBorder::begin);
    // Clearing the kept x makes the next move measure it anew from the active end.
    controller().caret().originalXPosition.reset();
    controller().caret().moveDownAndModifySelection();
    controller().caret().originalXPosition.reset();
    // The first move down brings the active end back to the anchor's line, and this one takes it
    // past the anchor, so the active border changes from begin to end.
    controller().caret().moveDownAndModifySelection();
    EXPECT_EQ(controller().selecting().startItem(), &second);
    EXPECT_EQ(controller().selection().activeBorder, ActiveBorder::end);
}

// On a paragraph of several lines: the line's first offset and its end, which the next line's first
// offset shares.
TEST_F(CaretMovementTest, LineMovesOnAWrappedParagraph)
{
    open(sceneSpec({{ItemType::general, wrapped}, {ItemType::general, u"bb"_s}}));
    BaseItem &paragraph = item(wrapped);
    caret(paragraph, 100);
    const double top = caretTop();
    controller().caret().moveToBeginningOfLine();
    // The positions of the wraps depend on the layout, so the test reads them from the caret
    // instead of fixing numbers.
    const qsizetype begin = controller().selecting().startOffset();
    EXPECT_GT(begin, 0);
    EXPECT_LT(begin, 100);
    // An equal top proves that the caret is still on the same line, which the offset alone cannot
    // show at a wrap.
    EXPECT_DOUBLE_EQ(caretTop(), top);
    EXPECT_TRUE(controller().selecting().affinity()) << "the line's start, with left affinity, is shown on this line";
    controller().caret().moveToBeginningOfLine();
    EXPECT_EQ(controller().selecting().startOffset(), begin) << "a second time stays";
    caret(paragraph, 100);
    controller().caret().moveToEndOfLine();
    const qsizetype end = controller().selecting().startOffset();
    EXPECT_GT(end, 100);
    EXPECT_FALSE(controller().selecting().affinity()) << "the wrapped line's end, without left affinity, is shown on this line";
    EXPECT_DOUBLE_EQ(caretTop(), top);
    // The caret's offset is now also the next line's first. Without the affinity taken into
    // account, a second call would run on to the end of that next line.
    controller().caret().moveToEndOfLine();
    EXPECT_EQ(controller().selecting().startOffset(), end) << "a second time stays";
    // One character before the wrap the place is no longer shared, so even left affinity shows it
    // on this line.
    caret(paragraph, end - 1);
    EXPECT_DOUBLE_EQ(caretTop(), top);
    // The last line's end is the text's end.
    caret(paragraph, wrapped.size() - 3);
    controller().caret().moveToEndOfLine();
    EXPECT_EQ(controller().selecting().startOffset(), wrapped.size());
    // The end of the text is reached without left affinity too, like the end of a wrapped line.
    EXPECT_FALSE(controller().selecting().affinity());

    // The end of the start's line, also when the end lies further on.
    range(paragraph, 100, paragraph, end + 10);
    // The range ends ten characters into the next line, and the command pulls that end back to the
    // wrap: the line is chosen by the range's start.
    controller().caret().moveToEndOfLineAndModifySelection();
    EXPECT_EQ(selectionText(), u"%1@100..%1@%2"_s.arg(wrapped).arg(end));
    range(paragraph, 100, paragraph, 110);
    // Only the start moves, from 100 back to the line's first offset; the end stays at 110.
    controller().caret().moveToBeginningOfLineAndModifySelection();
    EXPECT_EQ(selectionText(), u"%1@%2..%1@110"_s.arg(wrapped).arg(begin));
    range(paragraph, 100, paragraph, 110);
    // Gives the same result as the call before it, since the text runs from left to right.
    controller().caret().moveToLeftEndOfLineAndModifySelection();
    EXPECT_EQ(selectionText(), u"%1@%2..%1@110"_s.arg(wrapped).arg(begin));
    // An end in another item is kept within that item's text.
    range(paragraph, 100, item(u"bb"_s), 1);
    controller().caret().moveToRightEndOfLineAndModifySelection();
    // The line of the range's start ends beyond 100, but "bb" has only two characters, so the end
    // is limited to 2.
    EXPECT_EQ(selectionText(), u"%1@100..bb@2"_s.arg(wrapped));
}

// A line that a line break ends ends before the break: the place after it is the next line's start.
TEST_F(CaretMovementTest, LineEndsStopBeforeALineBreak)
{
    struct Case
    {
        QString text;
        qsizetype from;
        qsizetype end;
    };
    // "first line" fills 0 to 9, so its line ends at 10, before the break, whichever kind of break
    // it is. "second" starts at 11 and ends at 17. In the last case offset 4 lies between two
    // breaks: an empty line that begins and ends there.
    const QList<Case> cases{
        {u"first line\nsecond"_s, 3, 10},
        {u"first line\nsecond"_s, 13, 17},
        {u"first line\r\nsecond"_s, 3, 10},
        {u"first line\u2028second"_s, 3, 10},
        {u"one\n\nthree"_s, 4, 4},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        // Each case opens a document of its own, so the item found is the one just laid out.
        open(sceneSpec({{ItemType::general, test.text}}));
        BaseItem &paragraph = item(test.text);
        caret(paragraph, test.from);
        const double top = caretTop();
        controller().caret().moveToEndOfLine();
        EXPECT_EQ(controller().selecting().startOffset(), test.end);
        EXPECT_DOUBLE_EQ(caretTop(), top) << "the caret stays on its line";
        // A caret placed after the break would already be on the next line, and this second call
        // would carry it to that line's end.
        controller().caret().moveToEndOfLine();
        EXPECT_EQ(controller().selecting().startOffset(), test.end) << "a second time stays";
        // A range with equal ends is a caret, so extending it must select from there up to the
        // same line end.
        range(paragraph, test.from, paragraph, test.from);
        controller().caret().moveToEndOfLineAndModifySelection();
        EXPECT_EQ(selectionText(), u"%1@%2..%1@%3"_s.arg(test.text).arg(test.from).arg(test.end));
    }
}

// Up and down on a wrapped paragraph reach a line's first place at the left edge. At the right edge they
// stop one character before a wrapped line's end: the place at the wrap, with the left affinity its proxy
// gives, stands at the start of the next line.
TEST_F(CaretMovementTest, VerticalMovesOnAWrappedParagraphReachBothEndsOfALine)
{
    open(sceneSpec({{ItemType::general, wrapped}}));
    BaseItem &paragraph = item(wrapped);
    // Somewhere in the middle of a line that has lines above and below it.
    caret(paragraph, 100);
    const double top = caretTop();
    controller().caret().moveToBeginningOfLine();
    const qsizetype begin = controller().selecting().startOffset();
    const double left = caretX();
    // The x kept for vertical moves has to be taken from the line's left edge, where the caret now
    // stands.
    controller().caret().originalXPosition.reset();
    controller().caret().moveUp();
    EXPECT_LT(controller().selecting().startOffset(), begin);
    EXPECT_DOUBLE_EQ(caretX(), left);
    // The lines are 12 points apart, so this is exactly one line up.
    EXPECT_DOUBLE_EQ(caretTop(), top - 12);
    controller().caret().moveDown();
    // Down again returns to the very offset that the line began with.
    EXPECT_EQ(controller().selecting().startOffset(), begin);
    EXPECT_DOUBLE_EQ(caretX(), left);
    EXPECT_DOUBLE_EQ(caretTop(), top);

    // Starts a new run for the right edge; the x kept until now belongs to the left one.
    controller().caret().originalXPosition.reset();
    caret(paragraph, 100);
    controller().caret().moveToEndOfLine();
    const qsizetype end = controller().selecting().startOffset();
    const double right = caretX();
    controller().caret().moveDown();
    EXPECT_DOUBLE_EQ(caretTop(), top + 12);
    // The caret left a wrapped line's end, where it had no left affinity, and the move gives it
    // the left affinity of the proxy's answer.
    EXPECT_TRUE(controller().selecting().affinity());
    const qsizetype nextLast = controller().selecting().startOffset();
    controller().caret().moveToEndOfLine();
    EXPECT_EQ(controller().selecting().startOffset(), nextLast + 1) << "the line below ends one character on";
    // The caret now stands at the end of the lower line, whose x need not be that of the upper
    // line's end, so the wanted column is set by hand.
    controller().caret().originalXPosition = right;
    controller().caret().moveUp();
    // The offset end is the nearer place for this x, but with left affinity it would be shown at
    // the start of the lower line. The move therefore stops one character earlier.
    EXPECT_EQ(controller().selecting().startOffset(), end - 1);
    EXPECT_TRUE(controller().selecting().affinity());
    EXPECT_DOUBLE_EQ(caretTop(), top);
}

// Line ranges come from the layout in UTF-16 units and reach the selection as characters.
TEST_F(CaretMovementTest, LineMovesCountCharacters)
{
    // Seven characters in 18 UTF-16 units. A line end passed on without conversion would come out
    // as 18 instead of 7.
    const QString text = u"a\U0001F44D\U0001F3FDb e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467z"_s;
    const qsizetype characters = TextUnits::characterCount(text);
    ASSERT_EQ(characters, 7);
    open(sceneSpec({{ItemType::general, text}}));
    BaseItem &paragraph = item(text);
    caret(paragraph, 2);
    controller().caret().moveToEndOfLine();
    EXPECT_EQ(controller().selecting().startOffset(), characters);
    // The conversion has to hold for the line's beginning as well as for its end.
    controller().caret().moveToBeginningOfLine();
    EXPECT_EQ(controller().selecting().startOffset(), 0);
    range(paragraph, 1, paragraph, 2);
    controller().caret().moveToEndOfLineAndModifySelection();
    EXPECT_EQ(selectionText(), u"%1@1..%1@%2"_s.arg(text).arg(characters));
    // A click on every caret place lands on that place, never inside a character.
    for (qsizetype offset = 0; offset <= characters; ++offset) {
        // The point is calculated from the offset and the click turns it back into one, so the two
        // directions have to agree at every place, also beside the emoji.
        controller().pointing().clicked(pointAt(paragraph, offset), false, 1);
        EXPECT_EQ(controller().selecting().startOffset(), offset);
    }
}

TEST_F(CaretMovementTest, PageMoves)
{
    // The document needs at least three pages: the moves go between the second and the third.
    open(DocumentSpec{u"Screenplay"_s, ScriptOptions{5, 4, 6}});
    Page *second = controller().pageQueries().page(1);
    Page *third = controller().pageQueries().page(2);
    ASSERT_TRUE(second && third);
    const CanvasPointer canvas = controller().canvases().selectableCanvasesIn(*second).front();
    // The click puts the selection on the second page, from which the page moves start.
    controller().pointing().clicked(canvas->pageRect().toPagePoint(), false, 1);
    ASSERT_EQ(controller().selection().page(), second);
    controller().caret().pageDown();
    EXPECT_EQ(controller().selection().page(), third);
    controller().caret().pageUp();
    EXPECT_EQ(controller().selection().page(), second);

    Page *last = controller().revision().lastPage();
    // The last canvas of the last page: nothing lies further down, so the page move below must
    // leave the selection as it was.
    const CanvasPointer onLast = controller().canvases().selectableCanvasesIn(*last).back();
    controller().pointing().clicked(onLast->pageRect().toPagePoint(), false, 1);
    const QString before = selectionText();
    controller().caret().pageDown();
    EXPECT_EQ(selectionText(), before);
}

TEST_F(CaretMovementTest, SteppingFromItemToItemSkipsOmittedItems)
{
    open(sceneSpec({{ItemType::general, u"one"_s}, {ItemType::general, u"two"_s}, {ItemType::general, u"three"_s}}));
    // An omitted item stays in the document, but stepping must pass over it in both directions.
    item(u"two"_s).setOmitted(true);
    caret(item(u"one"_s), 1);
    controller().caret().selectNextItem();
    // Stepping selects the item's whole text, not a caret in it.
    EXPECT_EQ(selectionText(), u"three@0..three@5"_s);
    // No item follows the last one, so the same item stays selected.
    controller().caret().selectNextItem();
    EXPECT_EQ(selectionText(), u"three@0..three@5"_s);
    controller().caret().selectPreviousItem();
    EXPECT_EQ(selectionText(), u"one@0..one@3"_s);
}

TEST_F(CaretMovementTest, InvalidatingTheCaretLayoutMarksTheCaretsProxy)
{
    open(sceneSpec({{ItemType::general, u"one"_s}, {ItemType::general, u"two"_s}}));
    Proxy *one = controller().proxies().proxyFor(item(u"one"_s));
    Proxy *two = controller().proxies().proxyFor(item(u"two"_s));
    // The proxy has to be clean beforehand, or the dirty mark checked further down would prove
    // nothing.
    ASSERT_FALSE(one->dirty());
    range(item(u"one"_s), 1, item(u"two"_s), 1);
    // With a range selected there is no caret, so the call marks neither proxy, not even that of
    // the range's start.
    controller().caret().invalidateCaretLayout();
    EXPECT_FALSE(one->dirty());
    caret(item(u"one"_s), 1);
    controller().caret().invalidateCaretLayout();
    EXPECT_TRUE(one->dirty());
    // The size calculated earlier is discarded together with the mark, so the next layout has to
    // measure the text again.
    EXPECT_FALSE(one->naturalSizeAlreadyCalculated);
    // Only the paragraph that holds the caret is invalidated; its neighbour keeps its layout.
    EXPECT_FALSE(two->dirty());
}

TEST_F(CaretMovementTest, DeletingTheSelectedRange)
{
    open(sceneSpec({{ItemType::general, u"one"_s}, {ItemType::general, u"two"_s}}));
    range(item(u"one"_s), 1, item(u"one"_s), 3);
    controller().deleting().deleteSelectedRange();
    // Deleting 1 to 3 leaves "o", with the caret where the range began.
    EXPECT_EQ(selectionText(), u"o@1..o@1"_s);
}

// After the deletion a caret in an item without text is no longer shown, unless the item is a figure
// (or a table of contents), whose caret stands beside its picture.
TEST_F(CaretMovementTest, DeletingARangeHidesACaretLeftInAnItemWithoutText)
{
    DocumentSpec spec = sceneSpec({{ItemType::general, u"one"_s}, {ItemType::general, u"two"_s}});
    // The capture takes the spec's own edit before the assignment replaces it, so the new edit can
    // call the old one.
    spec.edit = [paragraphs = spec.edit](ObjectContext &context, const std::vector<Revision *> &revisions) {
        // Has to come first: it builds the scene to which the figure is appended below.
        paragraphs(context, revisions);
        Revision *revision = revisions.front();
        const DocumentServices &services = requiredDocumentServices(context);
        BaseItem *figure = services.createItem(context, revision, ItemType::figure, ItemCreation{});
        revision->root()->firstChild()->append(*figure);
        // The image inside is the figure's picture, beside which the caret is shown.
        figure->append(*services.createItem(context, revision, ItemType::image, ItemCreation{}));
    };
    open(spec);
    BaseItem &scene = *firstOf(ItemType::scene);
    BaseItem &figure = *firstOf(ItemType::figure);
    BaseItem &one = item(u"one"_s);
    struct Case
    {
        const char *name;
        BaseItem *item;
        qsizetype offset;
        bool shown;
    } cases[] = {
        {"a caret between the scene's children: hidden", &scene, 2, false},
        {"a caret at a figure: shown beside its picture", &figure, 0, true},
        {"a caret in a paragraph: shown", &one, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the selection directly, with both ends at the same place. The deletion then has
        // nothing to remove, and only its handling of the remaining caret is tested.
        controller().selection().set(*c.item, c.offset, *c.item, c.offset);
        // Remembered to prove that hiding the caret counts as a change of the selection: the
        // number has to grow.
        const qint64 before = controller().selection().current();
        controller().deleting().deleteSelectedRange();
        ASSERT_EQ(controller().selection().exists(), c.shown);
        EXPECT_EQ(controller().selecting().caretRect().has_value(), c.shown);
        if (!c.shown) {
            EXPECT_GT(controller().selection().current(), before);
            // A hidden selection has no start item or offset to compare.
            continue;
        }
        EXPECT_EQ(controller().selecting().startItem(), c.item);
        EXPECT_EQ(controller().selecting().startOffset(), c.offset);
    }
}

TEST_F(CaretMovementTest, TemplateItemsAndSociograms)
{
    open(sceneSpec({{ItemType::general, u"one"_s}}));
    EXPECT_FALSE(controller().pageQueries().templateItems().isEmpty());
    Sociogram *sociogram = newSociogram(context(), &controller().revision(), u"cast"_s);
    Sociogram *other = newSociogram(context(), &controller().revision(), u"other"_s);
    // One node and no relation belong to the other sociogram, to show that the removal goes by
    // owner and does not sweep the whole revision.
    Revision *revision = &controller().revision();
    SociogramNode *a = newSociogramNode(context(), revision, 0, 0, u"a"_s, nullptr, sociogram, 8, 1);
    SociogramNode *b = newSociogramNode(context(), revision, 1, 0, u"b"_s, nullptr, sociogram, 8, 1);
    SociogramRelation *ab = newSociogramRelation(context(), revision, sociogram, a, b, QString(), 450, 1, 0);
    SociogramNode *kept = newSociogramNode(context(), revision, 0, 0, u"c"_s, nullptr, other, 8, 1);
    // Removes the sociogram from the context. The pointers obtained above are afterwards used only
    // to ask whether each object was removed.
    controller().pageQueries().destroy(*sociogram);
    EXPECT_TRUE(sociogram->removedFromContext());
    // Its nodes and relations go with it; another sociogram's stay.
    EXPECT_TRUE(a->removedFromContext());
    EXPECT_TRUE(b->removedFromContext());
    EXPECT_TRUE(ab->removedFromContext());
    EXPECT_FALSE(kept->removedFromContext());
    EXPECT_FALSE(other->removedFromContext());
}

} // namespace
