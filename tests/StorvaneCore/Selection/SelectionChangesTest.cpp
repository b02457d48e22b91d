/*
 * Drives a Selection over a small laid-out script of two scenes, rebuilt for each test, and checks
 * where its ends land, what gets redrawn or stamped and what the listeners hear. Tests compare the
 * ends as text through ends(), and compare the listener calls through log. A change is reported in
 * two steps: set() queues post-actions, and flush() delivers them, so a test that wants just its
 * own reports flushes and clears log first. Tests that add items call layout() again before they
 * select in them.
 */
#include "SelectionFixture.h"

#include "Layout/ProxyContainer.h"
#include "Foundation/MainQueue.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// root
//   scene1: h1 "INT. ROOM - DAY", a "Alpha beta, gamma", statement (cue "ANNA", p "(softly)", s "Hello there")
//   scene2: h2 "EXT. YARD - NIGHT", d "Omega"
class SelectionChanges : public SelectionFixture
{
public:
    // Items are appended in document order, which the swap, extend and nearest-left tests rely on
    // when they expect one item to lie before another.
    SelectionChanges()
    {
        scene1 = named(QStringLiteral("scene1"), nullptr, ItemType::scene);
        h1 = named(QStringLiteral("h1"), scene1, ItemType::intExt, QStringLiteral("INT. ROOM - DAY"));
        a = named(QStringLiteral("a"), scene1, ItemType::general, QStringLiteral("Alpha beta, gamma"));
        statement = named(QStringLiteral("statement"), scene1, ItemType::statement);
        cue = named(QStringLiteral("cue"), statement, ItemType::persona, QStringLiteral("ANNA"));
        p = named(QStringLiteral("p"), statement, ItemType::parenthetical, QStringLiteral("(softly)"));
        s = named(QStringLiteral("s"), statement, ItemType::dialog, QStringLiteral("Hello there"));
        scene2 = named(QStringLiteral("scene2"), nullptr, ItemType::scene);
        h2 = named(QStringLiteral("h2"), scene2, ItemType::intExt, QStringLiteral("EXT. YARD - NIGHT"));
        d = named(QStringLiteral("d"), scene2, ItemType::general, QStringLiteral("Omega"));
        layout();
        // Whatever layout() recorded here belongs to the setup, so the test body starts with an
        // empty list.
        redisplays.clear();
    }

    // Runs the main queue 1 ms on, delivering the post-actions due by then.
    void flush() { document.queue().advance(1); }

    // Borrowed pointers: the fixture frees none of them, and a test that removes an item calls
    // deleteFromContext() on it itself.
    BaseItem *scene1, *h1, *a, *statement, *cue, *p, *s, *scene2, *h2, *d;
};

// A caret draws again the paragraph it leaves and the one it comes to: a misspelled word is drawn
// without its underline while the caret ends it, with it once the caret has gone.
TEST_F(SelectionChanges, ACaretDrawsAgainTheParagraphItLeavesAndTheOneItComesTo)
{
    // True when each canvas of the item lies within a single recorded band on its own page. Only
    // top and bottom are compared, so a band's horizontal extent plays no part, and two bands that
    // cover a canvas just between them do not count. An item without canvases counts as drawn.
    const auto drawnAgain = [this](BaseItem &item) {
        for (const CanvasPointer &canvas : canvases.canvasesForProxy(*proxies.proxyFor(item))) {
            const PageRect &rect = canvas->pageRect();
            const bool covered = std::any_of(redisplayedBands.begin(), redisplayedBands.end(), [&](const PageRect &band) {
                return band.page == rect.page && band.canonical.top() <= rect.canonical.top()
                    && band.canonical.bottom() >= rect.canonical.bottom();
            });
            if (!covered)
                return false;
        }
        return true;
    };
    // The first caret is flushed and its bands dropped, so the bands checked below come from the
    // move a:2 to d:1 alone.
    selection.set(*a, 2, *a, 2);
    flush();
    redisplayedBands.clear();

    selection.set(*d, 1, *d, 1);
    EXPECT_TRUE(drawnAgain(*a)) << "the paragraph left";
    EXPECT_TRUE(drawnAgain(*d)) << "the paragraph come to";
    // h2 lies between a and d in the document, so this tells two separate redraws from one band
    // stretched from the old place to the new.
    EXPECT_FALSE(drawnAgain(*h2)) << "a paragraph the caret passed over";
    flush();
    redisplayedBands.clear();

    // Within the paragraph too, and from a range to a caret.
    selection.set(*d, 3, *d, 3);
    EXPECT_TRUE(drawnAgain(*d));
    selection.set(*h1, 0, *a, 2);
    flush();
    redisplayedBands.clear();
    selection.set(*s, 1, *s, 1);
    EXPECT_TRUE(drawnAgain(*s));
}

// Follows one change from a:2 to the range a:3-s:4 and splits its effects into those done inside
// set() and those left for the flush. A second change is then made before delivery, to show which
// values are fixed early and which are read late.
TEST_F(SelectionChanges, TheCoreSetterRunsItsEffectsInOrder)
{
    selection.set(*a, 2, *a, 2);
    flush();
    log.clear();
    const qint64 before = selection.current();

    // False means the ends came in document order; the same call with its ends reversed returns
    // true, as EndsGivenBackwardsAreSwapped shows.
    EXPECT_FALSE(selection.set(*a, 3, *s, 4));
    // Redrawn, stamped and counted at once; the listeners hear nothing until the flush.
    EXPECT_EQ(selection.current(), before + 1);
    // p lies between a and s, so it carries the new stamp. d comes after s:4 and has not been
    // selected in this test, so it still has -1.
    EXPECT_EQ(proxies.proxyFor(*p)->lastSelection, selection.current());
    EXPECT_EQ(proxies.proxyFor(*d)->lastSelection, -1);
    EXPECT_TRUE(canvases.pendingRefreshArea().empty()); // sent on by refreshArea()
    // One call for the caret at a:2 and one for the range: traits are told inside set(), without
    // waiting for a flush.
    EXPECT_EQ(editor.traitsTold, 2);
    // One action is queued per listener, both under the same name.
    EXPECT_EQ(editor.actions.pendingNames(),
              (std::vector<QString>{QStringLiteral("selection changed"), QStringLiteral("selection changed")}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(selection.nearestLeft().front(), a);

    // The start is read at delivery: a second change before the flush is seen by both actions.
    selection.set(*d, 1, *d, 1);
    flush();
    // Two changes times two listeners make four lines. The old place was kept when each action was
    // queued, a:2 for the first change and a:3 for the second, while the new place is d:1 in all
    // of them.
    EXPECT_EQ(log, (QStringList{QStringLiteral("first changed d:1 old a:2"), QStringLiteral("second changed d:1 old a:2"),
                                QStringLiteral("first changed d:1 old a:3"), QStringLiteral("second changed d:1 old a:3")}));
    EXPECT_FALSE(editor.actions.flushPending());
}

// An unforced set() to the ends already held queues nothing, so two calls leave one report per
// listener. The old place is none because there was no selection before.
TEST_F(SelectionChanges, TheSameCaretTwiceIsReportedOnceUnlessForced)
{
    selection.set(*a, 2, *a, 2);
    selection.set(*a, 2, *a, 2);
    flush();
    EXPECT_EQ(log, (QStringList{QStringLiteral("first changed a:2 old none"), QStringLiteral("second changed a:2 old none")}));
    log.clear();
    // With the extra flags the unchanged caret is reported after all: old and new are both a:2,
    // and the recorder adds "undo" because insideUndo arrives as true.
    selection.set(*a, 2, *a, 2, true, std::nullopt, true);
    flush();
    EXPECT_EQ(log, (QStringList{QStringLiteral("first changed a:2 old a:2 undo"),
                                QStringLiteral("second changed a:2 old a:2 undo")}));
}

// Both listeners have an action queued by the time the list is replaced. The object first is still
// alive, so its silence comes from the editor's list being consulted at delivery and not from the
// object being gone.
TEST_F(SelectionChanges, AListenerThatLeftBeforeTheFlushHearsNothing)
{
    selection.set(*a, 2, *a, 2);
    editor.listeners = {&second};
    flush();
    EXPECT_EQ(log, QStringList{QStringLiteral("second changed a:2 old none")});
}

TEST_F(SelectionChanges, EndsGivenBackwardsAreSwapped)
{
    // True reports the swap. Offsets travel with their items, so d:2 and a:1 become a:1-d:2, and
    // the listeners are given the start after the swap.
    EXPECT_TRUE(selection.set(*d, 2, *a, 1));
    EXPECT_EQ(ends(), QStringLiteral("a:1-d:2"));
    flush();
    EXPECT_EQ(log.first(), QStringLiteral("first changed a:1 old none"));
}

// A refused call returns false, as does an accepted one with ordered ends. The result alone can't
// show a refusal, so the test also checks that the ends and the stamp counter stayed as they were.
TEST_F(SelectionChanges, DeadItemsAreRefused)
{
    selection.set(*a, 1, *a, 1);
    const qint64 before = selection.current();
    d->deleteFromContext();
    EXPECT_FALSE(selection.set(*d, 0, *d, 0));
    EXPECT_EQ(ends(), QStringLiteral("a:1-a:1"));
    EXPECT_EQ(selection.current(), before);
}

// callbacksEnabled holds back both the traits and the listener reports. Items inside the range are
// stamped all the same: s, between a and d, carries the current stamp.
TEST_F(SelectionChanges, WithoutCallbacksAChangeStillStampsButTellsNobody)
{
    selection.callbacksEnabled = false;
    selection.set(*a, 1, *d, 1);
    flush();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(editor.traitsTold, 0);
    EXPECT_EQ(proxies.proxyFor(*s)->lastSelection, selection.current());
}

// One row for CaretClamp: a caret asked for at one offset, the offset it must end at and the
// affinity set() must leave behind.
struct CaretCase
{
    // Becomes part of the test's name, so googletest wants it unique within the suite and made of
    // letters, digits and underscores.
    const char *name;
    // A name given to named(), not a pointer, since the rows are built before any fixture has made
    // its items.
    const char *item;
    qsizetype requested;
    qsizetype expected;
    bool leftAffinity;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CaretCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CaretCase &row, std::ostream *out)
{
    *out << row.name;
}

class CaretClamp : public SelectionChanges, public ::testing::WithParamInterface<CaretCase>
{
};

TEST_P(CaretClamp, KeepsACaretInsideItsItem)
{
    const CaretCase &row = GetParam();
    BaseItem *item = nullptr;
    // names maps items to their names, so finding an item by name means going through the entries.
    // A row must use a name the constructor registered, as item is dereferenced below. The keys
    // are const pointers while set() takes a mutable item, hence the cast.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.value() == QLatin1String(row.item))
            item = const_cast<BaseItem *>(it.key());
    // Starting from false makes an expected true prove that set() itself turned the affinity to
    // the left.
    selection.leftAffinity = false;
    selection.set(*item, row.requested, *item, row.requested);
    EXPECT_EQ(selection.startOffset(), row.expected);
    EXPECT_EQ(selection.endOffset(), row.expected);
    EXPECT_EQ(selection.leftAffinity, row.leftAffinity);
}

// "(softly)" has 8 characters. Offset 0, before the opening parenthesis, moves to 1, and 8, behind
// the closing one, moves back to 7; 3 is already inside and stays. "Omega" has 5 characters, so 40
// becomes 5, and so does the largest qsizetype, which leaves no room for adding to the offset
// before clamping it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaretClamp,
    ::testing::Values(CaretCase{"belowThePrefix", "p", 0, 1, true},
                      CaretCase{"pastTheSuffix", "p", 8, 7, false},
                      CaretCase{"insideTheParentheses", "p", 3, 3, false},
                      CaretCase{"pastTheEnd", "d", 40, 5, false},
                      CaretCase{"farEnd", "d", std::numeric_limits<qsizetype>::max(), 5, false}),
    [](const ::testing::TestParamInfo<CaretCase> &info) { return std::string(info.param.name); });

TEST_F(SelectionChanges, ConvenienceSetters)
{
    selection.select(*d, 5);
    EXPECT_EQ(ends(), QStringLiteral("d:5-d:5"));
    EXPECT_FALSE(selection.leftAffinity); // at the end of a non-empty text
    selection.select(*d, 2);
    EXPECT_TRUE(selection.leftAffinity);

    // In a container an offset counts children. s is the third child of statement, after cue and
    // p, so the range around it runs from 2 to 3.
    selection.selectAsChild(*s);
    EXPECT_EQ(ends(), QStringLiteral("statement:2-statement:3"));
    // Given a container, both setters go down to text: the beginning of statement is its first
    // child, cue, and the end of scene1 is the end of its last paragraph, s, whose "Hello there"
    // has 11 characters.
    selection.selectBeginning(*statement);
    EXPECT_EQ(ends(), QStringLiteral("cue:0-cue:0"));
    selection.selectEnd(*scene1);
    EXPECT_EQ(ends(), QStringLiteral("s:11-s:11"));

    selection.set(*a, 1, *s, 3);
    // The argument picks the end that survives: false keeps s:3 with right affinity, true keeps
    // a:1 with left affinity.
    selection.collapse(false);
    EXPECT_EQ(ends(), QStringLiteral("s:3-s:3"));
    EXPECT_FALSE(selection.leftAffinity);
    selection.set(*a, 1, *s, 3);
    selection.collapse(true);
    EXPECT_EQ(ends(), QStringLiteral("a:1-a:1"));
    EXPECT_TRUE(selection.leftAffinity);

    // The range runs from the first paragraph to the end of the last, not over the root's
    // children.
    selection.selectAll();
    EXPECT_EQ(ends(), QStringLiteral("h1:0-d:5"));
}

// With no characters, offset 0 is beginning and end at once, and the caret must still be accepted
// there.
TEST_F(SelectionChanges, SelectEndOfAnEmptyParagraph)
{
    BaseItem *empty = named(QStringLiteral("empty"), scene2, ItemType::general, QString());
    layout();
    selection.selectEnd(*empty);
    EXPECT_EQ(ends(), QStringLiteral("empty:0-empty:0"));
}

// One row for WordSelection: the text put into d, the point asked about and the range expected.
// All three offsets count characters as the user sees them, not UTF-16 units or bytes.
struct WordCase
{
    const char *name;
    // UTF-8, decoded with fromUtf8() in the test; the rows spell non-ASCII characters as byte
    // escapes.
    const char *text;
    qsizetype at;
    qsizetype begin;
    qsizetype end;
};

void PrintTo(const WordCase &row, std::ostream *out)
{
    *out << row.name;
}

class WordSelection : public SelectionChanges, public ::testing::WithParamInterface<WordCase>
{
};

TEST_P(WordSelection, SelectsTheWordAroundThePoint)
{
    const WordCase &row = GetParam();
    // Replaces the characters in a copy of d's attributed string and hands it back. The layout()
    // that follows makes the proxies match the new text before a word is looked up in it.
    MutableAttributedString text(d->attributedString().value());
    text.replace(text.wholeRange(), QString::fromUtf8(row.text));
    d->text()->setAttributedString(text);
    layout();
    selection.selectWord({d, row.at, true});
    EXPECT_EQ(selection.startOffset(), row.begin);
    EXPECT_EQ(selection.endOffset(), row.end);
}

// In "one two three" point 5 is inside "two", giving 4-7, while point 3, at the space, takes the
// word before it, 0-3. A trailing comma is cut off, but the quote in front of "hi" stays, so that
// range starts at 4. In "a 😀x b" the emoji is character 2 and x is 3, giving 2-4, where UTF-16
// units would end at 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordSelection,
    ::testing::Values(WordCase{"insideAWord", "one two three", 5, 4, 7},
                      WordCase{"atTheSpaceAfterAWord", "one two three", 3, 0, 3},
                      WordCase{"commaTrimmed", "one, two", 1, 0, 3},
                      WordCase{"leadingPunctuationStays", "say \"hi", 6, 4, 7},
                      // Offsets count characters: an emoji and a letter with a combining mark are one each.
                      WordCase{"emojiWord", "a \xF0\x9F\x98\x80x b", 2, 2, 4},
                      WordCase{"combiningMark", "e\xCC\x81t\xC3\xA9 ok", 1, 0, 3}),
    [](const ::testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

// A target behind the end moves the end, and one before the start moves the start. The other end
// stays put, so the calls build on each other: a:3-s:2 becomes a:3-d:1, then h1:2-d:1.
TEST_F(SelectionChanges, ExtendMovesTheEndNearerTheTarget)
{
    selection.set(*a, 3, *s, 2);
    selection.extend(*d, 1);
    EXPECT_EQ(ends(), QStringLiteral("a:3-d:1"));
    selection.extend(*h1, 2);
    EXPECT_EQ(ends(), QStringLiteral("h1:2-d:1"));
    selection.extend(*s, 4); // inside the range: the end moves
    EXPECT_EQ(ends(), QStringLiteral("h1:2-s:4"));
    // Without an offset the item is taken in whole. d is the second child of scene2, so the end
    // becomes scene2:2, the place just behind it.
    selection.extend(*d, std::nullopt);
    EXPECT_EQ(ends(), QStringLiteral("h1:2-scene2:2"));
}

// moveActiveEnd() puts its report on the document's main queue and leaves the editor's
// post-actions empty, which is why runPending() stands here in place of flush(). The old place in
// the report is the start before the move, a:3.
TEST_F(SelectionChanges, MoveActiveEndReportsThroughTheMainQueue)
{
    selection.set(*a, 3, *a, 3);
    flush();
    log.clear();
    selection.activeBorder = ActiveBorder::begin;
    EXPECT_FALSE(selection.moveActiveEnd(*a, 1));
    EXPECT_EQ(ends(), QStringLiteral("a:1-a:3"));
    EXPECT_TRUE(editor.actions.pendingNames().empty());
    document.queue().runPending();
    EXPECT_EQ(log, (QStringList{QStringLiteral("first changed a:1 old a:3"), QStringLiteral("second changed a:1 old a:3")}));
    selection.activeBorder = ActiveBorder::end;
    // The end goes to h1:2, above the start at a:1, so the two change places and the result is
    // true, as for a swap in set().
    EXPECT_TRUE(selection.moveActiveEnd(*h1, 2));
    EXPECT_EQ(ends(), QStringLiteral("h1:2-a:1"));
}

TEST_F(SelectionChanges, MoveActiveEndByLineTakesTheBorderWhenTheEndsSwap)
{
    selection.set(*s, 2, *s, 4);
    // Plays the line above: from s it leads to the same offset in a with right affinity, and from
    // any other item to nothing.
    auto up = [this](BaseItem &item, qsizetype offset) -> std::optional<SelectionInfo> {
        if (&item == s)
            return SelectionInfo{a, offset, false};
        return std::nullopt;
    };
    selection.activeBorder = ActiveBorder::begin;
    selection.moveActiveEndByLine(up, ActiveBorder::begin);
    EXPECT_EQ(ends(), QStringLiteral("a:2-s:4"));
    EXPECT_EQ(selection.activeBorder, ActiveBorder::begin);
    EXPECT_FALSE(selection.leftAffinity);

    // The end at s:4 goes up to a:4, which lies before the start at s:2, so the range becomes
    // a:4-s:2. The active border ends as begin, following the end that was moved. The second
    // argument does not choose the mover, since begin is passed and the end moves.
    selection.set(*s, 2, *s, 4);
    selection.activeBorder = ActiveBorder::notSet; // the end moves, above the start: they swap
    selection.moveActiveEndByLine(up, ActiveBorder::begin);
    EXPECT_EQ(ends(), QStringLiteral("a:4-s:2"));
    EXPECT_EQ(selection.activeBorder, ActiveBorder::begin);
    selection.moveActiveEndByLine(up, ActiveBorder::end); // the start (a) has no line above: nothing
    EXPECT_EQ(ends(), QStringLiteral("a:4-s:2"));
}

// The range d:1-rightCue:2 takes in a plain paragraph and both columns of a dual statement. With
// true as second argument a left indent skips the right column and a right indent skips the left
// one; with false the right column takes the left indent too.
TEST_F(SelectionChanges, IndentsOverARangeLeaveOutTheConflictingColumn)
{
    BaseItem *dual = named(QStringLiteral("dual"), scene2, ItemType::dualStatement);
    BaseItem *leftColumn = named(QStringLiteral("leftColumn"), dual, ItemType::statement);
    BaseItem *leftCue = named(QStringLiteral("leftCue"), leftColumn, ItemType::persona, QStringLiteral("ANNA"));
    BaseItem *rightColumn = named(QStringLiteral("rightColumn"), dual, ItemType::statement);
    BaseItem *rightCue = named(QStringLiteral("rightCue"), rightColumn, ItemType::persona, QStringLiteral("BEN"));
    layout();
    selection.set(*d, 1, *rightCue, 2);
    selection.setLeftIndent(90, true);
    EXPECT_EQ(d->left(), 90);
    EXPECT_EQ(leftCue->left(), 90);
    EXPECT_NE(rightCue->left(), 90);
    selection.setRightIndent(400, true);
    // The indent is given as a position from the left edge of the paper, while right() holds the
    // distance from the right edge, hence the subtraction.
    EXPECT_EQ(d->right(), d->paperWidthPts() - 400);
    EXPECT_NE(leftCue->right(), leftCue->paperWidthPts() - 400);
    EXPECT_EQ(rightCue->right(), rightCue->paperWidthPts() - 400);
    selection.setLeftIndent(80, false);
    EXPECT_EQ(rightCue->left(), 80);
}

// The list begins with the start item itself and goes back through the document. Containers such
// as statement and scene1 have no text and are left out.
TEST_F(SelectionChanges, NearestLeftListsItemsWithTextBackwards)
{
    selection.set(*d, 2, *d, 2);
    QStringList listed;
    for (BaseItem *item : selection.nearestLeft())
        listed.append(nameOf(item));
    EXPECT_EQ(listed.join(QLatin1Char(' ')), QStringLiteral("d h2 s p cue a h1"));
    // The offset stored beside an item is its full text length, 5 for "Omega", and not the caret's
    // 2.
    EXPECT_EQ(selection.nearestLeftOffset().front(), 5);
}

// nearestLeft was recorded at d, so after d and h2 die the next entry, s, takes the caret. Its
// recorded offset 11 is cut to the present length 2. Mending the selection this way is not
// reported to the listeners.
TEST_F(SelectionChanges, AfterTheStartItemIsDeletedTheCaretGoesToTheNearestSurvivor)
{
    selection.set(*d, 3, *d, 3);
    flush();
    log.clear();
    MutableAttributedString shorter(s->attributedString().value());
    shorter.replace(shorter.wholeRange(), QStringLiteral("Hi"));
    // The recorded count of s is 11; the text shrank to 2, and the caret is clamped to it.
    s->text()->setAttributedString(shorter);
    // The layout is told while the items still exist, children before their scene, and only then
    // are they deleted.
    proxies.itemWasDeleted(*d);
    proxies.itemWasDeleted(*h2);
    proxies.itemWasDeleted(*scene2);
    d->deleteFromContext();
    h2->deleteFromContext();
    scene2->unlink();
    scene2->deleteFromContext();
    selection.fixAfterModelChange();
    EXPECT_EQ(ends(), QStringLiteral("s:2-s:2"));
    flush();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(SelectionChanges, WithNoCaretPlaceLeftTheSelectionStopsExisting)
{
    selection.set(*d, 3, *d, 3);
    // Descendants are gathered before any is deleted, so that the walk does not run over a tree
    // that is being taken apart.
    std::vector<BaseItem *> doomed;
    for (BaseItem *scene : {scene1, scene2}) {
        scene->unlink();
        scene->forSelfAndEachDescendant([&doomed](BaseItem &item) { doomed.push_back(&item); });
    }
    for (BaseItem *item : doomed)
        item->deleteFromContext();
    selection.fixAfterModelChange();
    EXPECT_FALSE(selection.exists()) << ends().toStdString();
    EXPECT_EQ(selection.startItem(), nullptr);
}

// Hidden, the selection answers like one that does not exist, but keeps its ends to be shown again.
TEST_F(SelectionChanges, AHiddenSelectionAnswersNothingAndShowsItsEndsAgain)
{
    selection.set(*a, 3, *s, 4);
    flush();
    log.clear();
    const qint64 before = selection.current();
    selection.hide();
    // Hiding counts as a change for the stamp, though no listener hears of it.
    EXPECT_EQ(selection.current(), before + 1);
    EXPECT_FALSE(selection.exists());
    EXPECT_EQ(selection.startItem(), nullptr);
    EXPECT_EQ(selection.endItem(), nullptr);
    EXPECT_FALSE(selection.collapsed());
    // Even a place named outright has no caret rectangle while the selection is hidden.
    EXPECT_FALSE(selection.caretRect(*a, 3, true).has_value());
    EXPECT_EQ(selection.description(), QStringLiteral("-"));
    EXPECT_EQ(walked(), QString());
    ASSERT_FALSE(selection.nearestLeft().empty());
    EXPECT_EQ(selection.nearestLeft().front(), a) << "refreshed from the stored start";
    EXPECT_TRUE(editor.actions.pendingNames().empty()) << "hiding tells nobody";

    // Not forced, so coming back to the same ends bumps the stamp but queues no report.
    selection.reveal(false);
    EXPECT_EQ(ends(), QStringLiteral("a:3-s:4"));
    EXPECT_GT(selection.current(), before + 1);
    flush();
    EXPECT_TRUE(log.isEmpty()) << "the same ends, not forced";

    // After hiding, setting the same ends again counts as a change; the old start is the one kept
    // while hidden (a click hides the selection on its press before it places the caret).
    selection.hide();
    selection.set(*a, 3, *s, 4);
    flush();
    EXPECT_EQ(log, (QStringList{QStringLiteral("first changed a:3 old a:3"), QStringLiteral("second changed a:3 old a:3")}));
}

// The first part reveals a selection that has had no ends, which must stay nonexistent. In the
// second the start item dies while hidden, and reveal() puts a caret in h2, the nearest paragraph
// before d.
TEST_F(SelectionChanges, RevealingWithoutStoredEndsDoesNothingAndAGoneStartMovesToASurvivor)
{
    selection.reveal(true);
    EXPECT_FALSE(selection.exists());

    selection.set(*d, 3, *d, 3);
    selection.hide();
    proxies.itemWasDeleted(*d);
    d->unlink();
    d->deleteFromContext();
    selection.reveal(false);
    EXPECT_TRUE(selection.exists());
    EXPECT_EQ(selection.startItem(), h2);
    EXPECT_TRUE(selection.collapsed());
}

// An end inside a cue is pulled back to the end of the paragraph before it: cue:2 becomes a:17,
// the length of "Alpha beta, gamma". An end in dialogue stays, and the start is untouched in both
// cases.
TEST_F(SelectionChanges, BeforeDeletingARangeEndingInACueEndsBeforeTheCue)
{
    selection.set(*h1, 2, *cue, 2);
    selection.fixSelectionBeforeDeleting();
    EXPECT_EQ(ends(), QStringLiteral("h1:2-a:17"));
    selection.set(*h1, 2, *s, 2);
    selection.fixSelectionBeforeDeleting();
    EXPECT_EQ(ends(), QStringLiteral("h1:2-s:2"));
}

// Nothing moves here, so the report carries a:4 as both old and new place. It arrives through the
// main queue with runPending().
TEST_F(SelectionChanges, FireSelectionWasChangedReportsTheStartAsOld)
{
    selection.set(*a, 4, *a, 4);
    flush();
    log.clear();
    selection.fireSelectionWasChanged();
    document.queue().runPending();
    EXPECT_EQ(log, (QStringList{QStringLiteral("first changed a:4 old a:4"), QStringLiteral("second changed a:4 old a:4")}));
}

TEST_F(SelectionChanges, ItemOperationsPlaceTheCaretThroughTheItemSelection)
{
    // The placing methods can be called through a const ItemSelection, so code holding just this
    // view can still move the caret of the Selection behind it.
    const ItemSelection &handle = selection;
    handle.select(*d, 2);
    EXPECT_EQ(ends(), QStringLiteral("d:2-d:2"));
    handle.selectEnd(*statement);
    EXPECT_EQ(ends(), QStringLiteral("s:11-s:11"));
    EXPECT_EQ(handle.startItem(), s);
}

} // namespace
