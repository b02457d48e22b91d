/*
 * Checks spell checking as the editor controller offers it: switching it on and off, learning and
 * ignoring words, guesses, and what lies under a point on the page. The checking itself runs as
 * background work, so tests call settle() before they read results from tasks(). A result is a set
 * of ranges, written as start and length, and an item without a result differs from one whose
 * result is empty. Controllers added to tasks() are told about new results and redraw the affected
 * areas, which the tests read from the shared log.
 */
#include "StoryBibleFixture.h"
#include "TypoRanges.h"

#include "Editor/EditorObserver.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTyping.h"
#include "Model/IntExt.h"
#include "Model/Scene.h"

#include <QRegularExpression>

namespace {

using SpellingTest = StoryBibleTest;

// Gives one clean paragraph, one with a typo at its start, and a speech. The name Zorblax is
// unknown to the dictionary and occurs both in the cue and in the spoken text, so the two can be
// compared.
void buildScript(const ScriptBuilder &script)
{
    Charakter *zorblax = script.character(QStringLiteral("Zorblax"));
    BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
    script.add(scene, ItemType::general, QStringLiteral("helo world"));
    script.add(scene, ItemType::general, QStringLiteral("the cat"));
    script.speech(scene, zorblax, QStringLiteral("zorblax meets the cat"));
}

} // namespace

TEST_F(SpellingTest, SwitchingOnChecksEveryItemAndRedrawsWhatChanged)
{
    EditorController &controller = open(buildScript);
    // Registers the controller for the results. The redisplay entries expected at the end of the
    // test depend on it.
    tasks().add(&controller);
    EXPECT_FALSE(controller.spelling().currentlySpellChecking());
    controller.spelling().toggleSpellChecking();
    EXPECT_TRUE(controller.spelling().currentlySpellChecking());
    EXPECT_TRUE(tasks().spelling());
    settle();

    // The misspelled word "helo" starts at 0 and is 4 characters long. The clean paragraph below
    // has an empty set, meaning checked without finding anything, whereas the cue has no value at
    // all.
    EXPECT_EQ(tasks().typos(&item(controller, QStringLiteral("helo world"))), rangeSet({{0, 4}}));
    EXPECT_EQ(tasks().typos(&item(controller, QStringLiteral("the cat"))), rangeSet({}));
    EXPECT_EQ(tasks().typos(&item(controller, QStringLiteral("zorblax meets the cat"))), rangeSet({{0, 7}}));
    EXPECT_FALSE(tasks().typos(&item(controller, QStringLiteral("ZORBLAX"))).has_value()) << "a cue is never underlined";
    // Each new result redraws its item's area of the page.
    EXPECT_FALSE(log->filter(QRegularExpression(QStringLiteral("^view:redisplay \\d+ rect$"))).isEmpty());
}

TEST_F(SpellingTest, SwitchingOffInOneWindowRemovesTheUnderlinesInEvery)
{
    EditorController &first = open(buildScript);
    auto second = session->makeController(false);
    ASSERT_TRUE(second.ok());
    EditorController &other = *second.value();
    // Writes into the same log as the first window's view, but with its own prefix, so the redraws
    // of the two windows can be told apart.
    EditorTestSupport::RecordingDelegate otherView{QStringLiteral("other"), log};
    // setup() prints to standard output. Capturing it keeps that text out of the test's own
    // output.
    testing::internal::CaptureStdout();
    other.setup();
    testing::internal::GetCapturedStdout();
    other.delegates().add(otherView, false);
    tasks().add(&first);
    tasks().add(&other);
    first.spelling().setSpellChecking(true);
    settle();
    BaseItem &typo = item(first, QStringLiteral("helo world"));
    ASSERT_EQ(tasks().typos(&typo), rangeSet({{0, 4}}));

    // Forgets the redraws caused by switching on, so the matches below can only come from
    // switching off.
    log->clear();
    other.spelling().setSpellChecking(false);
    // Switching off drops the stored result at once. After settle() there is a result again, now
    // the empty set, and both windows have redrawn, although only one of them was switched.
    EXPECT_FALSE(tasks().typos(&typo).has_value());
    settle();
    EXPECT_EQ(tasks().typos(&typo), rangeSet({}));
    EXPECT_TRUE(log->contains(QRegularExpression(QStringLiteral("^view:redisplay \\d+ rect$"))));
    EXPECT_TRUE(log->contains(QRegularExpression(QStringLiteral("^other:redisplay \\d+ rect$"))));

    // A closed window's controller is no longer told.
    session->closeController(other);
    // The closed controller has to leave the list, as a later result would otherwise be sent to an
    // object that is gone. The reference named other must not be used from here on.
    EXPECT_EQ(tasks().delegates(), std::vector<BackgroundTaskDelegate *>{&first});
}

TEST_F(SpellingTest, LearnedAndIgnoredWordsAreNoLongerUnderlined)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.add(scene, ItemType::general, QStringLiteral("zorblax and quux"));
        script.add(scene, ItemType::general, QStringLiteral("quux again"));
    });
    controller.spelling().setSpellChecking(true);
    settle();
    BaseItem &first = item(controller, QStringLiteral("zorblax and quux"));
    BaseItem &second = item(controller, QStringLiteral("quux again"));
    // In "zorblax and quux" the second unknown word starts at 7 + 1 + 3 + 1 = 12. In the other
    // paragraph "again" is flagged too, at 5, since the test dictionary does not contain it.
    ASSERT_EQ(tasks().typos(&first), rangeSet({{0, 7}, {12, 4}}));
    ASSERT_EQ(tasks().typos(&second), rangeSet({{0, 4}, {5, 5}}));

    controller.spelling().learnSpelling(&first, QStringLiteral("zorblax"));
    settle();
    EXPECT_EQ(tasks().typos(&first), rangeSet({{12, 4}}));
    EXPECT_EQ(spelling.checker->learnedWords(), QStringList{QStringLiteral("zorblax")});

    // Ignoring is asked for through the first paragraph, yet the second loses its mark on "quux"
    // as well. Unlike learning, it adds nothing to the checker's learned words.
    controller.spelling().ignoreSpelling(&first, QStringLiteral("quux"));
    settle();
    EXPECT_EQ(tasks().typos(&first), rangeSet({}));
    EXPECT_EQ(tasks().typos(&second), rangeSet({{5, 5}})) << "every item is checked again";
    EXPECT_EQ(spelling.checker->learnedWords(), QStringList{QStringLiteral("zorblax")});
}

TEST_F(SpellingTest, GuessesAreSorted)
{
    EditorController &controller = open(buildScript);
    const QStringList guesses = controller.spelling().spellings(QStringLiteral("cta"));
    ASSERT_FALSE(guesses.isEmpty());
    // Compares the answer with a sorted copy of itself, so the test does not depend on which other
    // guesses the checker offers.
    QStringList sorted = guesses;
    sorted.sort();
    EXPECT_EQ(guesses, sorted);
    EXPECT_TRUE(guesses.contains(QStringLiteral("cat")));
    EXPECT_TRUE(controller.spelling().spellings(QStringLiteral("qqqqqqqqqqqq")).isEmpty());
}

TEST_F(SpellingTest, AutocapitalizingToggles)
{
    EditorController &controller = open(buildScript);
    EXPECT_TRUE(controller.typing().currentlyAutocapitalizing());
    controller.typing().toggleAutocapitalize();
    EXPECT_FALSE(controller.typing().currentlyAutocapitalizing());
}

TEST_F(SpellingTest, TheWindowsObserverQueuesChangedTextsAndTheRendererReadsTheResults)
{
    EditorController &controller = open(buildScript);
    ASSERT_NE(controller.coreDataObserver(), nullptr);
    // The observer is added as a delegate of the controller. From then on a changed text is queued
    // for checking without a call to the spelling component in this test.
    controller.delegates().add(*controller.coreDataObserver(), true);
    BaseItem &paragraph = item(controller, QStringLiteral("the cat"));
    paragraph.text()->setAttributedString(AttributedString(QStringLiteral("the cta")));
    settle();
    EXPECT_EQ(tasks().typos(&paragraph), rangeSet({{4, 3}}));
    // Reads the same result through the const TypoSource interface, which must agree with the
    // direct query. The typo "cta" begins after "the ", so at 4 with length 3.
    EXPECT_EQ(static_cast<const TypoSource &>(tasks()).typos(paragraph), rangeSet({{4, 3}}));
}

// Runs the same fixture with a spell checker that has no dictionary.
class SpellingWithoutDictionaryTest : public StoryBibleTest
{
protected:
    SpellingWithoutDictionaryTest() : StoryBibleTest(FixtureSpellChecker::Dictionary::none) {}
};

TEST_F(SpellingWithoutDictionaryTest, SpellingIsSimplyOff)
{
    EditorController &controller = open(buildScript);
    controller.spelling().setSpellChecking(true);
    settle();
    BaseItem &paragraph = item(controller, QStringLiteral("helo world"));
    // The item counts as checked and has no typos, even for "helo". Guesses are empty likewise,
    // while learning a word still reaches the checker.
    EXPECT_EQ(tasks().typos(&paragraph), rangeSet({}));
    EXPECT_TRUE(controller.spelling().spellings(QStringLiteral("helo")).isEmpty());
    controller.spelling().learnSpelling(&paragraph, QStringLiteral("helo"));
    settle();
    EXPECT_EQ(spelling.checker->learnedWords(), QStringList{QStringLiteral("helo")});
    // Switching on, checking, guessing and learning together leave a single log entry, not one per
    // attempt.
    EXPECT_EQ(spelling.log.size(), 1);
}

// The context menu asks what lies under the pointer: a misspelled word, a heading's prefix, the selection.
TEST_F(SpellingTest, TheContextMenuFindsTyposPrefixesAndTheSelectionUnderAPoint)
{
    EditorController &controller = open(buildScript);
    controller.spelling().setSpellChecking(true);
    settle();
    // A point just right of the caret place before the character at the offset.
    auto pointAt = [&controller](BaseItem &item, qsizetype offset) {
        // Tries one variant of the caret place first and falls back to the other where that gives
        // none. It throws instead of using an ASSERT macro, because those return without a value
        // and this lambda has to return a point.
        std::optional<PageRect> caret = controller.selection().caretRect(item, offset, true);
        if (!caret)
            caret = controller.selection().caretRect(item, offset, false);
        if (!caret)
            throw std::runtime_error("no caret place");
        // One unit to the right of the caret's centre lands on the character that follows, so an
        // offset here names a character and not a gap between two.
        return PagePoint{caret->canonical.center() + QPointF(1, 0), caret->page};
    };
    BaseItem &paragraph = item(controller, QStringLiteral("helo world"));
    ASSERT_EQ(tasks().typos(&paragraph), rangeSet({{0, 4}}));
    controller.selection().select(paragraph, 0); // caret places are measured for an existing selection
    // Offsets 0 to 3 hit the letters of "helo". Offset 4 hits the space after it and 5 and 6 hit
    // "world", so the typo ends exactly before 4.
    for (qsizetype offset = 0; offset < 7; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(controller.spelling().insideTypo(pointAt(paragraph, offset)), offset < 4);
    }
    EXPECT_FALSE(controller.spelling().insideTypo(pointAt(item(controller, QStringLiteral("the cat")), 1)));

    auto &heading = static_cast<IntExt &>(item(controller, QStringLiteral("INT. HOUSE - DAY")));
    const qsizetype prefix = heading.staticPrefix().size();
    ASSERT_GT(prefix, 0);
    // The first and the last character of the prefix answer the heading itself. A point beyond the
    // prefix, or in an item that is no heading, answers null.
    EXPECT_EQ(controller.pointing().insideIntExtPrefix(pointAt(heading, 0)), &heading);
    EXPECT_EQ(controller.pointing().insideIntExtPrefix(pointAt(heading, prefix - 1)), &heading);
    EXPECT_EQ(controller.pointing().insideIntExtPrefix(pointAt(heading, prefix + 1)), nullptr);
    EXPECT_EQ(controller.pointing().insideIntExtPrefix(pointAt(paragraph, 0)), nullptr);

    BaseItem &next = item(controller, QStringLiteral("the cat"));
    // The selection runs from offset 2 of the paragraph to offset 3 of the next one. One point is
    // taken in each of the two, then one in the heading before and one in the speech after, which
    // must both lie outside.
    controller.selection().set(paragraph, 2, next, 3);
    EXPECT_TRUE(controller.pointing().isInsideSelection(pointAt(paragraph, 3)));
    EXPECT_TRUE(controller.pointing().isInsideSelection(pointAt(next, 2)));
    EXPECT_FALSE(controller.pointing().isInsideSelection(pointAt(heading, 2)));
    EXPECT_FALSE(controller.pointing().isInsideSelection(pointAt(item(controller, QStringLiteral("zorblax meets the cat")), 2)));
}
