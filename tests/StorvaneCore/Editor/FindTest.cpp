/*
 * Checks searching, counting, replacing and jumping to a page through the controller's find
 * object, on documents opened by FindFixture. FindTable runs one search a row from a given
 * selection and compares the answer and the resulting selection. The FindTest cases cover what a
 * single search cannot show: repeated searches, character offsets, replacements with their
 * revision marks and undo steps, and refusals. GoToTest needs several pages, so it opens a
 * generated script instead of the short outline. Selections are compared as the item's text
 * followed by its offsets in brackets, and the log shows which notices a call caused.
 */
#include "FindTestSupport.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStatistics.h"
#include "Editor/EditorTyping.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"

#include "Text/AttributedString.h"
#include "Text/TextUnits.h"
#include "Tree/TextSlice.h"

#include <gtest/gtest.h>

using namespace FindTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Offsets in the expectations come from these texts. "he" stands at 1, 4 and 8 of "the hen he", a
// whole word only at 8, and again inside KITCHEN at 4. "jo" stands at 0, 7 and 14 in three
// spellings, and "aaa" has overlapping places for "aa". Changing a text shifts the table and the
// counts below.
const QString script = uR"(
S
  H "KITCHEN"
  G "the hen he"
  G "Jo and jo and JO"
  G "aaa"
)"_s;

// Picks the call under test: findFirst, findNext or findPrevious.
enum class Direction { first, next, previous };

struct FindCase
{
    // Shown through PrintTo when a row fails; the test's own name uses the row's index.
    const char *name;
    QString needle;
    // The first flag asks for whole words, the second for matching case.
    FindOptions options;
    QString from;              // text of the item that holds the selection
    // Character offsets into that item; equal values stand for a caret.
    qsizetype start, end;      // the selection before
    Direction direction;
    // "the hen he[8,10]" is a range and "the hen he[4]" a caret.
    QString expected;          // selectionText() afterwards
    bool found;
};

// GoogleTest finds this overload by the type of its argument and prints the name in failure
// messages, where it would otherwise dump the row's bytes.
void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << c.name;
}

// Rows cover both wrap directions. Searching backwards for the whole word "he" from 8 meets it
// only inside "hen", "the" and KITCHEN, so the search goes on from the document's end and lands on
// [8,10], just behind where it began. A search without a match answers false and still changes a
// range: [4,7] collapses to its beginning, 4.
const FindCase findCases[] = {
    {"whole word forwards skips the and hen", u"he"_s, {true, false}, u"the hen he"_s, 0, 0, Direction::next,
     u"the hen he[8,10]"_s, true},
    {"any word forwards finds the", u"he"_s, {false, false}, u"the hen he"_s, 0, 0, Direction::next,
     u"the hen he[1,3]"_s, true},
    {"whole word backwards skips hen and the, wraps onto he", u"he"_s, {true, false}, u"the hen he"_s, 8, 8,
     Direction::previous, u"the hen he[8,10]"_s, true},
    {"any word backwards finds hen", u"he"_s, {false, false}, u"the hen he"_s, 8, 8, Direction::previous,
     u"the hen he[4,6]"_s, true},
    {"whole word backwards from the next paragraph", u"he"_s, {true, false}, u"Jo and jo and JO"_s, 0, 0,
     Direction::previous, u"the hen he[8,10]"_s, true},
    {"the only match is found again after wrapping", u"hen"_s, {true, false}, u"the hen he"_s, 4, 7,
     Direction::next, u"the hen he[4,7]"_s, true},
    {"findFirst takes a match at the caret", u"jo"_s, {false, false}, u"Jo and jo and JO"_s, 7, 7,
     Direction::first, u"Jo and jo and JO[7,9]"_s, true},
    {"findNext moves on from the selected match", u"jo"_s, {false, false}, u"Jo and jo and JO"_s, 7, 9,
     Direction::next, u"Jo and jo and JO[14,16]"_s, true},
    {"any case finds Jo for JO", u"JO"_s, {false, false}, u"Jo and jo and JO"_s, 0, 0, Direction::first,
     u"Jo and jo and JO[0,2]"_s, true},
    {"case sensitive finds only JO", u"JO"_s, {false, true}, u"Jo and jo and JO"_s, 0, 0, Direction::first,
     u"Jo and jo and JO[14,16]"_s, true},
    {"case sensitive backwards wraps onto JO", u"JO"_s, {false, true}, u"Jo and jo and JO"_s, 2, 2,
     Direction::previous, u"Jo and jo and JO[14,16]"_s, true},
    {"no match collapses to the beginning", u"zebra"_s, {false, false}, u"the hen he"_s, 4, 7, Direction::next,
     u"the hen he[4]"_s, false},
    {"no match backwards collapses too", u"zebra"_s, {false, false}, u"the hen he"_s, 4, 7, Direction::previous,
     u"the hen he[4]"_s, false},
    {"an empty string finds nothing", QString(), {false, false}, u"the hen he"_s, 4, 7, Direction::next,
     u"the hen he[4]"_s, false},
    {"an empty string finds nothing backwards", QString(), {true, true}, u"aaa"_s, 1, 1, Direction::previous,
     u"aaa[1]"_s, false},
};

// Combines the document fixture with the table, so each row runs on a document opened for it.
class FindTable : public FindFixture, public testing::WithParamInterface<FindCase>
{
};

TEST_P(FindTable, SelectsTheMatch)
{
    const FindCase &c = GetParam();
    openOutline(script);
    BaseItem &from = itemWithText(c.from);
    // With equal offsets this sets a caret, so one call serves both kinds of row.
    select(from, c.start, from, c.end);
    bool found = false;
    switch (c.direction) {
    case Direction::first:
        found = controller->find().findFirst(c.needle, c.options);
        break;
    case Direction::next:
        found = controller->find().findNext(c.needle, c.options);
        break;
    case Direction::previous:
        found = controller->find().findPrevious(c.needle, c.options);
        break;
    }
    // Both checks are needed: a failed search can move the selection, so the answer alone does not
    // tell where it ended up.
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(selectionText(), c.expected);
}

// GoogleTest allows only letters, digits and underscores in these names, and the rows'
// descriptions contain blanks.
INSTANTIATE_TEST_SUITE_P(Cases, FindTable, testing::ValuesIn(findCases),
                         [](const testing::TestParamInfo<FindCase> &info) { return std::to_string(info.index); });

class FindTest : public FindFixture
{
};

TEST_F(FindTest, RepeatedFindNextVisitsEveryMatchInOrderAndWraps)
{
    openOutline(script);
    // Starts in the heading, which has no "jo", so the first search has to move on to another
    // item.
    caretAt(itemWithText(u"KITCHEN"_s), 0);
    QStringList visited;
    // Four searches for three matches: the last has to come round to the first match again. The
    // default options ignore case, as Jo, jo and JO are all visited.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(controller->find().findNext(u"jo"_s, {}));
        visited << selectionText();
    }
    EXPECT_EQ(visited, QStringList({u"Jo and jo and JO[0,2]"_s, u"Jo and jo and JO[7,9]"_s,
                                    u"Jo and jo and JO[14,16]"_s, u"Jo and jo and JO[0,2]"_s}));
}

TEST_F(FindTest, RepeatedFindPreviousVisitsEveryMatchBackwards)
{
    openOutline(script);
    // Starts behind the last character of the document, so the three matches come in reverse order
    // before the wrap returns to the one at 14.
    caretAt(itemWithText(u"aaa"_s), 3);
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(controller->find().findPrevious(u"jo"_s, {}));
        visited << selectionText();
    }
    EXPECT_EQ(visited, QStringList({u"Jo and jo and JO[14,16]"_s, u"Jo and jo and JO[7,9]"_s,
                                    u"Jo and jo and JO[0,2]"_s, u"Jo and jo and JO[14,16]"_s}));
}

TEST_F(FindTest, AMissingSelectionAnswersFalseWithoutChange)
{
    openOutline(script);
    BaseItem &paragraph = itemWithText(u"the hen he"_s);
    select(paragraph, 4, paragraph, 7);
    // The item leaves the tree: the selection's ends are detached.
    paragraph.unlink();
    // All three entry points have to give up on a selection whose items are out of the tree,
    // although "jo" does occur elsewhere in the document.
    EXPECT_FALSE(controller->find().findFirst(u"jo"_s, {}));
    EXPECT_FALSE(controller->find().findNext(u"jo"_s, {}));
    EXPECT_FALSE(controller->find().findPrevious(u"jo"_s, {}));
    // The range keeps both ends, unlike after a search without a match, which would collapse it to
    // 4.
    EXPECT_EQ(controller->selection().startOffset(), 4);
    EXPECT_EQ(controller->selection().endOffset(), 7);
}

// Offsets count characters: an emoji sequence and a letter with a combining mark are one each, and a
// match never cuts a character.
TEST_F(FindTest, MatchesAndOffsetsCountCharacters)
{
    // In characters: the first word takes 0 to 4, the emoji sequence 5, the word with the
    // combining mark 7 to 11, the plain "cafe" 12 to 16 and "x" 17. In UTF-16 units the emoji
    // sequence alone is eight long, so a unit count would shift everything behind it.
    const QString text = u"caf\u00e9 \U0001F469\u200D\U0001F469\u200D\U0001F467 cafe\u0301 cafe x"_s;
    openOutline(u"S\n  H \"HALL\"\n  G \"%1\"\n"_s.arg(text));
    BaseItem &paragraph = itemWithText(text);
    caretAt(paragraph, 0);
    // "cafe" inside "cafe\u0301" would cut the accented letter.
    ASSERT_TRUE(controller->find().findNext(u"cafe"_s, {}));
    // The word at 7 is passed over, since its last character is "e" together with its mark; the
    // plain word at 12 is the first real match.
    EXPECT_EQ(controller->selection().startOffset(), 12);
    EXPECT_EQ(controller->selection().endOffset(), 16);
    ASSERT_TRUE(controller->find().findNext(u"x"_s, {true, false}));
    EXPECT_EQ(controller->selection().startOffset(), 17);
    EXPECT_EQ(controller->selection().endOffset(), 18);
    // The whole sequence is one character, so the match is one wide: [5,6].
    ASSERT_TRUE(controller->find().findPrevious(u"\U0001F469\u200D\U0001F469\u200D\U0001F467"_s, {true, false}));
    EXPECT_EQ(controller->selection().startOffset(), 5);
    EXPECT_EQ(controller->selection().endOffset(), 6);
    // All three words begin with these letters, and the match ends before the character in which
    // they differ.
    EXPECT_EQ(controller->find().countAll(u"caf"_s, {}), 3);
    // A mark after a match makes it part of a longer word.
    EXPECT_EQ(controller->find().countAll(u"caf\u00e9"_s, {true, false}), 1);

    // The caret stands right at the start of the word with the combining mark, at 7.
    caretAt(paragraph, 7);
    ASSERT_TRUE(controller->find().findNext(u"cafe\u0301"_s, {}));
    // The emoji takes two UTF-16 units but is one character: four characters from 7 become one,
    // and the caret lands at 8.
    ASSERT_TRUE(controller->find().replace(u"\U0001F600"_s));
    EXPECT_EQ(textOf(paragraph), u"caf\u00e9 \U0001F469\u200D\U0001F469\u200D\U0001F467 \U0001F600 cafe x"_s);
    EXPECT_EQ(selectionText(), textOf(paragraph) + u"[8]"_s);
}

TEST_F(FindTest, CountAllCountsMatchesThatDoNotOverlap)
{
    openOutline(script);
    // After the match at 0 to 2 of "aaa" counting goes on from 2, where a single "a" is left.
    EXPECT_EQ(controller->find().countAll(u"aa"_s, {}), 1);
    EXPECT_EQ(controller->find().countAll(u"a"_s, {}), 5); // three in "aaa", two in "and and"
    EXPECT_EQ(controller->find().countAll(u"jo"_s, {}), 3);
    EXPECT_EQ(controller->find().countAll(u"JO"_s, {false, true}), 1);
    // With whole words only the last word of "the hen he" counts; without, "the", "hen" and
    // KITCHEN add three more.
    EXPECT_EQ(controller->find().countAll(u"he"_s, {true, false}), 1);
    EXPECT_EQ(controller->find().countAll(u"he"_s, {false, false}), 4); // KITCHEN too
    // An empty string counts as no match, not as one at each position.
    EXPECT_EQ(controller->find().countAll(QString(), {}), 0);
    EXPECT_EQ(controller->find().countAll(u"zebra"_s, {}), 0);
}

TEST_F(FindTest, CountAllOfAnEmptyDocumentIsZero)
{
    openOutline(QString());
    EXPECT_EQ(controller->find().countAll(u"a"_s, {}), 0);
    // A null item means the document's start. With nothing to replace the answer is nullopt, here
    // because the document has no text.
    EXPECT_EQ(controller->find().replaceNext(nullptr, 0, u"a"_s, u"b"_s, {}), std::nullopt);
}

TEST_F(FindTest, ReplaceNeedsARangeInsideOneItem)
{
    openOutline(script);
    BaseItem &first = itemWithText(u"the hen he"_s);
    BaseItem &second = itemWithText(u"Jo and jo and JO"_s);
    // A caret holds no text to replace, so the call is refused instead of inserting.
    caretAt(first, 4);
    EXPECT_FALSE(controller->find().replace(u"cock"_s));
    // The range runs from "hen" into the next paragraph; replacing it would have to join two
    // items. The texts are checked afterwards because a refusal must not leave half a change.
    select(first, 4, second, 2);
    EXPECT_FALSE(controller->find().replace(u"cock"_s));
    EXPECT_EQ(textOf(first), u"the hen he"_s);
    EXPECT_EQ(textOf(second), u"Jo and jo and JO"_s);
}

TEST_F(FindTest, ReplaceOutsideRevisionModeLeavesTheTextUnmarked)
{
    openOutline(script);
    BaseItem &paragraph = itemWithText(u"the hen he"_s);
    select(paragraph, 4, paragraph, 7);
    // "hen" at 4 gives way to four letters, so the caret ends behind them at 4 + 4 = 8.
    ASSERT_TRUE(controller->find().replace(u"cock"_s));
    EXPECT_EQ(textOf(paragraph), u"the cock he"_s);
    EXPECT_EQ(selectionText(), u"the cock he[8]"_s);
    EXPECT_TRUE(controller->selection().leftAffinity);
    EXPECT_EQ(controller->selection().activeBorder, ActiveBorder::notSet);
    // Looks through all runs, as a mark could sit on a part of the text other than the
    // replacement.
    for (const AttributedString::Run &run : paragraph.attributedString()->runs())
        EXPECT_FALSE(run.attributes.custom.contains(u"Revision"_s));
}

TEST_F(FindTest, ReplaceInRevisionModeMarksTheNewText)
{
    openOutline(script);
    controller->revision().setRevisionMode(true);
    // Read before the replacement and required not to be empty: a missing attribute reads as an
    // empty value, which would equal an empty id and let the check below pass without a mark.
    const QString id = controller->revision().uniqId();
    ASSERT_FALSE(id.isEmpty());
    BaseItem &paragraph = itemWithText(u"the hen he"_s);
    select(paragraph, 4, paragraph, 7);
    ASSERT_TRUE(controller->find().replace(u"cock"_s));
    const AttributedString text = *paragraph.attributedString();
    EXPECT_EQ(text.string(), u"the cock he"_s);
    EXPECT_EQ(text.runAt(4).attributes.custom.value(u"Revision"_s), id);
    // The range is location and length: the mark covers the four letters of "cock" exactly, and
    // the run starting at 0 stays without one.
    EXPECT_EQ(text.runAt(4).range, (TextRange{4, 4}));
    EXPECT_FALSE(text.runAt(0).attributes.custom.contains(u"Revision"_s));
}

TEST_F(FindTest, ReplaceIsRefusedInAnOlderRevision)
{
    // Makes one copy behind the first revision, so the first one is no longer the newest.
    openOutline(script, 1);
    controller->set(*Revision::first(context()));
    settle();
    // Emptied after the switch, so that the "tried" entry can only come from the calls below.
    log->clear();
    BaseItem &paragraph = itemWithText(u"the hen he"_s);
    select(paragraph, 4, paragraph, 7);
    EXPECT_FALSE(controller->find().replace(u"cock"_s));
    EXPECT_EQ(textOf(paragraph), u"the hen he"_s);
    EXPECT_TRUE(log->contains(u"w1:tried"_s)) << log->join(u'\n').toStdString();
    // Refused as well, although it works from a place in the document and not from the selection.
    EXPECT_EQ(controller->find().replaceNext(nullptr, 0, u"hen"_s, u"cock"_s, {}), std::nullopt);
    EXPECT_EQ(textOf(paragraph), u"the hen he"_s);
}

TEST_F(FindTest, AReplacementIsAnUndoStepOfItsOwnAfterTyping)
{
    openOutline(script);
    BaseItem &paragraph = itemWithText(u"Jo and jo and JO"_s);
    caretAt(paragraph, 16);
    controller->typing().insert(u" too"_s);
    // Lets the typing finish before the replacement starts; the two must still come out as
    // separate undo steps.
    settle();
    select(paragraph, 0, paragraph, 2);
    ASSERT_TRUE(controller->find().replace(u"Al"_s));
    settle();
    ASSERT_EQ(textOf(paragraph), u"Al and jo and JO too"_s);
    // The first Undo takes back the replacement only; the typing stays until the second.
    controller->undo();
    settle();
    EXPECT_EQ(textOf(paragraph), u"Jo and jo and JO too"_s);
    controller->undo();
    settle();
    EXPECT_EQ(textOf(paragraph), u"Jo and jo and JO"_s);
    // One redo brings back the typing alone, so the steps stay separate in this direction too.
    controller->redo();
    settle();
    EXPECT_EQ(textOf(paragraph), u"Jo and jo and JO too"_s);
}

TEST_F(FindTest, ReplaceAndFindReplacesThenSelectsTheNextMatch)
{
    openOutline(script);
    BaseItem &paragraph = itemWithText(u"Jo and jo and JO"_s);
    // The selection already covers the first match, which replaceAndFind replaces before it looks
    // for the next one.
    select(paragraph, 0, paragraph, 2);
    // "Al" is as long as "Jo", so the next match is still at 7 and the one after it at 14.
    EXPECT_TRUE(controller->find().replaceAndFind(u"jo"_s, u"Al"_s, {}));
    EXPECT_EQ(selectionText(), u"Al and jo and JO[7,9]"_s);
    EXPECT_TRUE(controller->find().replaceAndFind(u"jo"_s, u"Al"_s, {}));
    EXPECT_EQ(selectionText(), u"Al and Al and JO[14,16]"_s);
    // The last match is replaced; no further one is found.
    EXPECT_FALSE(controller->find().replaceAndFind(u"jo"_s, u"Al"_s, {}));
    // The answer tells whether another match was found, not whether the text changed: the third
    // call answers false and has still replaced the last match. The caret stays behind it at 14 +
    // 2 = 16.
    EXPECT_EQ(textOf(paragraph), u"Al and Al and Al"_s);
    EXPECT_EQ(selectionText(), u"Al and Al and Al[16]"_s);
}

TEST_F(FindTest, ReplaceNextStepsThroughTheDocumentAndNeverWraps)
{
    openOutline(script);
    BaseItem &paragraph = itemWithText(u"Jo and jo and JO"_s);
    BaseItem &other = itemWithText(u"the hen he"_s);
    // Put in another paragraph to show that replaceNext works from the place it is given and
    // leaves the selection alone.
    caretAt(other, 2);
    // From the second match on: the first one stays.
    std::optional<CaretPlace> place = controller->find().replaceNext(&paragraph, 3, u"jo"_s, u"Bo"_s, {});
    ASSERT_TRUE(place);
    EXPECT_EQ(place->item, &paragraph);
    // The first match at or behind 3 is at 7; the place returned is right behind its replacement,
    // 7 + 2 = 9.
    EXPECT_EQ(place->offset, 9);
    // Feeding the returned place back in steps on to the match at 14 and does not search the
    // replaced text again.
    place = controller->find().replaceNext(place->item, place->offset, u"jo"_s, u"Bo"_s, {});
    ASSERT_TRUE(place);
    EXPECT_EQ(place->offset, 16);
    // "Jo" at 0 is still there, but the search ends at the document's end.
    EXPECT_EQ(controller->find().replaceNext(place->item, place->offset, u"jo"_s, u"Bo"_s, {}), std::nullopt);
    EXPECT_EQ(textOf(paragraph), u"Jo and Bo and Bo"_s);
    EXPECT_EQ(selectionText(), u"the hen he[2]"_s);

    // From the document's start, with a longer replacement than the match.
    place = controller->find().replaceNext(nullptr, 0, u"he"_s, u"she"_s, {true, false});
    ASSERT_TRUE(place);
    EXPECT_EQ(textOf(other), u"the hen she"_s);
    // The whole word at 8 is replaced by three letters, so the place is 8 + 3 = 11, counted by the
    // new length and not by that of the match.
    EXPECT_EQ(place->offset, 11);
    EXPECT_EQ(controller->find().replaceNext(nullptr, 0, QString(), u"x"_s, {}), std::nullopt);
}

TEST_F(FindTest, FindSelectionSearchesTheSelectedWord)
{
    openOutline(uR"(
S
  H "KITCHEN"
  G "A hen and a henhouse."
  G "One HEN more."
)"_s);
    BaseItem &first = itemWithText(u"A hen and a henhouse."_s);
    // Selects "hen" in the first paragraph. The search has to pass "henhouse" and accept "HEN", so
    // it looks for whole words in any case.
    select(first, 2, first, 5);
    // Setting up the selection may log too; only the entry made by findSelection should count.
    log->clear();
    controller->find().findSelection();
    EXPECT_EQ(selectionText(), u"One HEN more.[4,7]"_s);
    EXPECT_TRUE(log->contains(u"w1:bigJump"_s));
}

TEST_F(FindTest, FindSelectionWithACaretFindsNothing)
{
    openOutline(script);
    caretAt(itemWithText(u"the hen he"_s), 4);
    log->clear();
    // A caret gives no word to search for. The selection stays as it was, yet the jump is still
    // logged.
    controller->find().findSelection();
    EXPECT_EQ(selectionText(), u"the hen he[4]"_s);
    EXPECT_TRUE(log->contains(u"w1:bigJump"_s));
}

class GoToTest : public FindFixture
{
protected:
    void SetUp() override
    {
        EditorTestSupport::DocumentSpec spec;
        spec.script = ScriptOptions{3, 4, 6};
        controller = &open(spec);
        // The test below visits pages 1 to 3. A fatal failure in SetUp keeps the test body from
        // running on a script that came out too short.
        ASSERT_GE(controller->statistics().numberOfPages(), 3);
    }
};

TEST_F(GoToTest, PutsTheCaretAtTheFirstSelectableTextOfThePage)
{
    // The editable canvases of an item on a page.
    const auto editableOn = [&](BaseItem &item, const Page *page) {
        // An item can have canvases on several pages, so both the page and editability are tested;
        // the order of canvasFor is kept, which makes the front the first one on the page.
        std::vector<CanvasPointer> found;
        for (const CanvasPointer &canvas : controller->canvases().canvasFor(item))
            if (canvas->isEditable() && canvas->page() == page)
                found.push_back(canvas);
        return found;
    };
    for (int page = 1; page <= 3; ++page) {
        // Goes back to the last item before each jump, so a goTo that did nothing would not pass
        // with the caret left from the page before.
        caretAt(*controller->rootItem().lastItemWithCaretPlaces(), 0);
        log->clear();
        controller->find().goTo(page);
        const Selection &selection = controller->selection();
        ASSERT_TRUE(selection.collapsed());
        BaseItem *item = selection.startItem();
        // goTo counts pages from 1, while page() and managedNumber() count from 0: goTo(1) must
        // end on page 0.
        const Page *onPage = controller->pageQueries().page(page - 1);
        ASSERT_NE(onPage, nullptr);
        EXPECT_EQ(onPage->managedNumber(), page - 1);
        EXPECT_TRUE(log->contains(u"w1:bigJump"_s));
        // The caret stands in the item's first editable canvas on the page, at its start or at the
        // first caret place behind it (a heading's caret stays behind its prefix) ...
        const std::vector<CanvasPointer> canvases = editableOn(*item, onPage);
        ASSERT_FALSE(canvases.empty()) << "page " << page;
        // The slice's range is in text units of the item's string, the selection's offset in
        // characters. TextUnits::characterIndex converts both ends, as comparing them directly
        // would go wrong behind a character of several units.
        const TextSlice &slice = canvases.front()->textSlice();
        const QString &sliceText = slice.text.string();
        EXPECT_GE(selection.startOffset(), TextUnits::characterIndex(sliceText, slice.range.location));
        EXPECT_LE(selection.startOffset(), TextUnits::characterIndex(sliceText, slice.range.end()));
        // ... and no item before it in the document has one there.
        bool before = true;
        // The flag drops when the walk reaches the caret's own item, so that item and those behind
        // it are not checked.
        controller->rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
            if (&each == item)
                before = false;
            if (before) {
                EXPECT_TRUE(editableOn(each, onPage).empty()) << "page " << page;
            }
        });
    }
}

TEST_F(GoToTest, APageBeyondTheLastDoesNothing)
{
    BaseItem &last = *controller->rootItem().lastItemWithCaretPlaces();
    caretAt(last, 0);
    log->clear();
    // One page past the end and page 0 are just outside the valid range, which runs from 1 to the
    // number of pages. Neither call may move the caret or log a jump.
    controller->find().goTo(int(controller->statistics().numberOfPages()) + 1);
    controller->find().goTo(0);
    EXPECT_EQ(controller->selection().startItem(), &last);
    EXPECT_FALSE(log->contains(u"w1:bigJump"_s));
}

} // namespace
