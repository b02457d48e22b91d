/*
 * Exercises the editor's story bible: characters and their predicted names, props, locations,
 * notes, arc beats and highlights, along with delegate focus and the drawing of the alternative
 * text marker. A test opens a document filled in by a lambda, finds items by their text and calls
 * storyBible() on the controller. Many answers depend on where the selection stands, so it is
 * placed before the call. Queued work and undo steps are checked after settle(), while the shared
 * log shows what the delegates were told.
 */
#include "StoryBibleFixture.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorPages.h"
#include "Model/ArcBeat.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Props.h"
#include "Model/Scene.h"
#include "Editor/EditorStoryBible.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the members.
QStringList names(const std::vector<Charakter *> &charakters)
{
    QStringList result;
    for (const Charakter *charakter : charakters)
        result << charakter->name();
    return result;
}

using CharactersTest = StoryBibleTest;

} // namespace

// Anna spoke last, so Bob, who spoke before her, is the likelier next speaker and leads the list.
// Carl has no speech and follows the recent speakers. The caret paragraph is added last so that
// all three speeches lie before it.
TEST_F(CharactersTest, TheRecentSpeakersComeFirstTheLastOneBehindTheOneBefore)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        Charakter *bob = script.character(QStringLiteral("Bob"));
        script.character(QStringLiteral("Carl"));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.speech(scene, anna, QStringLiteral("one"));
        script.speech(scene, bob, QStringLiteral("two"));
        script.speech(scene, anna, QStringLiteral("three"));
        script.add(scene, ItemType::general, QStringLiteral("caret here"));
    });
    controller.selection().select(item(controller, QStringLiteral("caret here")), 0);
    EXPECT_EQ(names(controller.storyBible().predictedCharakters(QString(), nullptr)),
              (QStringList{QStringLiteral("Bob"), QStringLiteral("Anna"), QStringLiteral("Carl")}));
}

// Bob is the last speaker here and is placed behind every other recent one. With Zed in reach the
// recent speakers are Anna and Zed, then Bob, and Carl follows. Out of reach, Zed loses his place
// and drops behind Carl among the characters without a recent speech.
TEST_F(CharactersTest, ASpeakerMoreThanThirtyItemsBackIsNotARecentOne)
{
    struct Case
    {
        const char *name;
        // General paragraphs between Zed's speech and Anna's. 31 of them pass the limit of thirty
        // on their own, while 20 leave room for the two later speeches, which also lie between Zed
        // and the caret.
        int paragraphsBetween;
        QStringList expected;
    };
    const Case cases[] = {
        {"within reach", 20, {QStringLiteral("Anna"), QStringLiteral("Zed"), QStringLiteral("Bob"), QStringLiteral("Carl")}},
        {"out of reach", 31, {QStringLiteral("Anna"), QStringLiteral("Bob"), QStringLiteral("Carl"), QStringLiteral("Zed")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorController &controller = open([&](const ScriptBuilder &script) {
            Charakter *anna = script.character(QStringLiteral("Anna"));
            Charakter *bob = script.character(QStringLiteral("Bob"));
            script.character(QStringLiteral("Carl"));
            Charakter *zed = script.character(QStringLiteral("Zed"));
            BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
            script.speech(scene, zed, QStringLiteral("far"));
            for (int i = 0; i < c.paragraphsBetween; ++i)
                script.add(scene, ItemType::general, QStringLiteral("action %1").arg(i));
            script.speech(scene, anna, QStringLiteral("one"));
            script.speech(scene, bob, QStringLiteral("two"));
            script.add(scene, ItemType::general, QStringLiteral("caret here"));
        });
        controller.selection().select(item(controller, QStringLiteral("caret here")), 0);
        EXPECT_EQ(names(controller.storyBible().predictedCharakters(QString(), nullptr)), c.expected);
        // Drops this round's session before the next round opens its own document. The controller
        // reference belongs to this round and must not be used past this point.
        session.reset();
    }
}

// Matching ignores case: "jo" finds Joe and John. Jo is left out because it would complete
// nothing, and Major because "jo" stands inside the name and not at its start. Joe comes before
// John although John was created first, so the result is sorted. Nobody speaks in this script, so
// recent speakers play no part in the order.
TEST_F(CharactersTest, APrefixKeepsTheNamesBeginningWithItButNotTheOneEqualToIt)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        for (const char *name : {"John", "Major", "Jo", "Joe", "Anna"})
            script.character(QString::fromLatin1(name));
        script.add(script.root(), ItemType::general, QStringLiteral("caret here"));
    });
    controller.selection().select(item(controller, QStringLiteral("caret here")), 0);
    EXPECT_EQ(names(controller.storyBible().predictedCharakters(QStringLiteral("jo"), nullptr)),
              (QStringList{QStringLiteral("Joe"), QStringLiteral("John")}));
    // A prefix without a match gives an empty list and does not fall back to all characters.
    EXPECT_EQ(controller.storyBible().predictedCharakters(QStringLiteral("x"), nullptr).size(), 0u);
}

// ANDY and ANNA begin with the cue's "AN" and come first. DIANA and JOAN only contain it and
// follow. Each of the two groups is in alphabetical order, not in order of creation, and the names
// come back in capitals, as a cue shows them.
TEST_F(CharactersTest, NameSuggestionsForACueBeginWithThePrefixMatches)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        for (const char *name : {"Joan", "Diana", "Anna", "Andy"})
            script.character(QString::fromLatin1(name));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        BaseItem *statement = script.add(scene, ItemType::statement);
        script.add(statement, ItemType::persona, QStringLiteral("AN"));
        script.add(statement, ItemType::dialog, QStringLiteral("line"));
    });
    // The cast relies on "AN" being found as the persona item added above; no other item of this
    // script has that exact text.
    auto &cue = static_cast<Persona &>(item(controller, QStringLiteral("AN")));
    EXPECT_EQ(controller.storyBible().allShortnamesCanonized(cue), (QStringList{QStringLiteral("ANDY"), QStringLiteral("ANNA"),
                                                                  QStringLiteral("DIANA"), QStringLiteral("JOAN")}));
    // An empty text and a missing text are different cases. With an empty one nothing narrows the
    // choice and all four names are offered; with std::nullopt there is no text to complete and
    // the list is empty.
    cue.text()->setAttributedString(AttributedString(QString()));
    EXPECT_EQ(controller.storyBible().allShortnamesCanonized(cue).size(), 4);
    cue.text()->setAttributedString(std::nullopt);
    EXPECT_TRUE(controller.storyBible().allShortnamesCanonized(cue).isEmpty());
}

// Only the part of the word up to the caret counts. At offset 8, the end of "HELLO JO", that is
// "JO", which starts at 6. At offset 3 the caret stands inside the first word, so the result is
// "HEL" and the "LO" behind it is ignored.
TEST_F(CharactersTest, CompletionTakesTheWordBeforeTheCaret)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        script.character(QStringLiteral("Joan"));
        script.add(script.root(), ItemType::general, QStringLiteral("HELLO JO"));
    });
    controller.selection().select(item(controller, QStringLiteral("HELLO JO")), 8);
    EXPECT_EQ(controller.storyBible().characterNameCompletition().first, QStringLiteral("JO"));
    controller.selection().select(item(controller, QStringLiteral("HELLO JO")), 3);
    EXPECT_EQ(controller.storyBible().characterNameCompletition().first, QStringLiteral("HEL"));
}

// All three speeches are in one scene, so a count by scenes would give 1 instead of 3. Bob never
// speaks and gets 0, not an error.
TEST_F(CharactersTest, SpeaksCountsCuesNotScenes)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        script.character(QStringLiteral("Bob"));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        for (int i = 0; i < 3; ++i)
            script.speech(scene, anna, QStringLiteral("line %1").arg(i));
    });
    const auto all = controller.storyBible().allCharacters();
    // Has to be an ASSERT, because the lines below index the first two entries and rely on Anna
    // being the first.
    ASSERT_EQ(names(all), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bob")}));
    EXPECT_EQ(controller.storyBible().speaks(*all[0]), 3);
    EXPECT_EQ(controller.storyBible().speaks(*all[1]), 0);
}

TEST_F(CharactersTest, RenamingIsOneUndoStepAndStoresParenthesesAsBrackets)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.speech(scene, anna, QStringLiteral("line"));
    });
    Charakter &anna = *controller.storyBible().allCharacters().front();
    controller.storyBible().renameCharakter(anna, QStringLiteral("ANNA"));
    settle();
    EXPECT_EQ(anna.name(), QStringLiteral("Anna"));
    // This also shows that building the script in open() left no undo step behind; otherwise the
    // answer would be true without any rename.
    EXPECT_FALSE(controller.canUndo()) << "same name in another case: nothing happens";

    // The stored name differs from the one passed in: round parentheses become square brackets.
    // Undo and redo are therefore compared with "Anna [young]", and a single undo has to bring
    // back the plain name.
    controller.storyBible().renameCharakter(anna, QStringLiteral("Anna (young)"));
    settle();
    EXPECT_EQ(anna.name(), QStringLiteral("Anna [young]"));
    ASSERT_TRUE(controller.canUndo());
    controller.undo();
    settle();
    EXPECT_EQ(anna.name(), QStringLiteral("Anna"));
    controller.redo();
    settle();
    EXPECT_EQ(anna.name(), QStringLiteral("Anna [young]"));
}

// Only Anna is passed to destroy(), yet with force the cue of the other character goes too, and
// that character with it, so the list ends up empty. Anna's dialogue "kept" stays in the script:
// destroying a character doesn't delete the lines spoken.
TEST_F(CharactersTest, DestroyingWithForceRemovesEveryEmptyCueAndItsEmptyCharacter)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        Charakter *ghost = script.character(QString());
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.speech(scene, anna, QStringLiteral("kept"));
        script.speech(scene, ghost, QStringLiteral("orphan line"), QString(QLatin1String("")));
    });
    ASSERT_EQ(controller.storyBible().allCharacters().size(), 2u);
    Charakter *anna = controller.storyBible().allCharacters().back();
    ASSERT_EQ(anna->name(), QStringLiteral("Anna"));
    // Looked up before destroy(), because a removed item can no longer be found from the root. The
    // object itself stays readable after its removal, which is why removedFromContext() can still
    // be asked below.
    BaseItem *emptyCue = itemWithText(controller.rootItem(), QString(QLatin1String("")));
    ASSERT_NE(emptyCue, nullptr);
    controller.storyBible().destroy(*anna, true);
    EXPECT_TRUE(anna->removedFromContext());
    EXPECT_TRUE(emptyCue->removedFromContext());
    EXPECT_TRUE(controller.storyBible().allCharacters().empty()) << "the empty cue's empty character went with it";
    EXPECT_NE(itemWithText(controller.rootItem(), QStringLiteral("kept")), nullptr);
}

TEST_F(CharactersTest, HighlightingQueuesEveryItemAndRedrawsEveryPage)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        script.character(QStringLiteral("Bob"));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.speech(scene, anna, QStringLiteral("Bob knows anna"));
    });
    tasks().add(&controller);
    Charakter &anna = *controller.storyBible().allCharacters()[0];
    Charakter &bob = *controller.storyBible().allCharacters()[1];
    // Taken before highlighting as the expected number of redisplay entries, one for each page.
    const qsizetype pages = controller.pageQueries().allPages({}).size();

    controller.storyBible().highlight(anna);
    EXPECT_TRUE(controller.storyBible().highlighted(anna));
    // Checked before settle(): the redraw requests are made by highlight() itself, while the
    // ranges are read only after the queued work has run.
    EXPECT_EQ(log->filter(QRegularExpression(QStringLiteral("^view:redisplay \\d+$"))).size(), pages);
    settle();
    BaseItem &line = item(controller, QStringLiteral("Bob knows anna"));
    // A range is start and length. In "Bob knows anna" the name starts at 10 and is 4 long. It is
    // found although the character is spelled "Anna", and "Bob" gets no range because only Anna is
    // highlighted.
    EXPECT_EQ(line.highlightRanges(), (QSet<TextRange>{{10, 4}}));
    EXPECT_EQ(item(controller, QStringLiteral("ANNA")).highlightRanges(), (QSet<TextRange>{{0, 4}}));

    // Removing a character that is not highlighted still looks at everything again.
    log->clear();
    controller.storyBible().removeHighlight(bob);
    EXPECT_FALSE(controller.storyBible().highlighted(bob));
    EXPECT_EQ(log->filter(QRegularExpression(QStringLiteral("^view:redisplay \\d+$"))).size(), pages);
    // An item may already have left the queue and be in progress, so the one being processed is
    // added to those waiting.
    EXPECT_GT(tasks().waitingCount() + int(tasks().taskBeingProcessed()), 0);

    // Anna is still highlighted from above. Asking again must not enter her twice, so the count
    // stays 1 and the single removal below is enough to clear her ranges.
    controller.storyBible().highlight(anna);
    EXPECT_EQ(tasks().highlightCharacters().size(), 1u);
    controller.storyBible().removeHighlight(anna);
    settle();
    EXPECT_FALSE(controller.storyBible().highlighted(anna));
    EXPECT_TRUE(line.highlightRanges().isEmpty());
}

// With the caret on "outside", a paragraph directly below the root, there is no current scene, so
// marking Anna does nothing and records no scene. With the caret on "inside" the same call takes
// effect, although Anna has a speech in that scene.
TEST_F(CharactersTest, NonSpeakingMarksGoOnTheCurrentSceneOnly)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.add(scene, ItemType::general, QStringLiteral("inside"));
        script.speech(scene, anna, QStringLiteral("line"));
        script.add(script.root(), ItemType::general, QStringLiteral("outside"));
    });
    Charakter &anna = *controller.storyBible().allCharacters().front();
    controller.selection().select(item(controller, QStringLiteral("outside")), 0);
    controller.storyBible().setAsNonSpeaking(anna);
    EXPECT_FALSE(controller.storyBible().isNonSpeaking(anna));
    EXPECT_EQ(anna.nonSpeakingInScene().size(), 0);
    EXPECT_FALSE(controller.storyBible().insideCurrentScene(anna));

    controller.selection().select(item(controller, QStringLiteral("inside")), 0);
    // Asked before the mark is set, so it is Anna's speech that places her in the scene, not a
    // non-speaking mark.
    EXPECT_TRUE(controller.storyBible().insideCurrentScene(anna));
    controller.storyBible().setAsNonSpeaking(anna);
    EXPECT_TRUE(controller.storyBible().isNonSpeaking(anna));
    controller.storyBible().removeAsNonSpeaking(anna);
    EXPECT_FALSE(controller.storyBible().isNonSpeaking(anna));
}

// Where a link lands depends on the caret. On a paragraph it is stored on the paragraph itself; on
// a heading it is stored on the scene that contains the heading. Dialogue takes props and
// locations but no characters.
TEST_F(CharactersTest, LinksGoOnTheParagraphOrTheSceneOfAHeading)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        Charakter *anna = script.character(QStringLiteral("Anna"));
        BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.add(scene, ItemType::general, QStringLiteral("paragraph"));
        script.speech(scene, anna, QStringLiteral("spoken"));
        Props::create(*script.revision);
        Location::create(*script.revision);
    });
    Charakter &anna = *controller.storyBible().allCharacters().front();
    Props &prop = *controller.storyBible().allProps().front();
    Location &place = *Location::find(controller.revision()).front();

    controller.selection().select(item(controller, QStringLiteral("spoken")), 0);
    EXPECT_FALSE(controller.storyBible().canAdd(anna)) << "not on dialogue";
    EXPECT_TRUE(controller.storyBible().canAdd(prop));
    EXPECT_TRUE(controller.storyBible().canAdd(place));

    BaseItem &paragraph = item(controller, QStringLiteral("paragraph"));
    controller.selection().select(paragraph, 0);
    EXPECT_TRUE(controller.storyBible().canAdd(anna));
    controller.storyBible().addToItem(anna);
    controller.storyBible().addToItem(prop);
    EXPECT_TRUE(controller.storyBible().linked(anna));
    EXPECT_TRUE(controller.storyBible().linked(prop));
    EXPECT_FALSE(controller.storyBible().linked(place));
    // Once linked, the character can't be added a second time to the same paragraph. The location
    // was never added, so it stays unlinked.
    EXPECT_FALSE(controller.storyBible().canAdd(anna));
    EXPECT_TRUE(paragraph.bookCharacters().contains(&anna));
    controller.storyBible().removeFromParagraph(anna);
    EXPECT_FALSE(controller.storyBible().linked(anna));

    BaseItem &heading = item(controller, QStringLiteral("INT. HOUSE - DAY"));
    controller.selection().select(heading, 0);
    // The heading accepts Anna, so the refusal above belongs to the dialogue and not to the whole
    // scene.
    EXPECT_TRUE(controller.storyBible().canAdd(anna));
    controller.storyBible().addToItem(place);
    EXPECT_TRUE(controller.storyBible().linked(place));
    // The place is found on the heading's parent and not on the heading, yet linked() reports it
    // while the caret is on the heading. Code that reads bookLocations() of a heading directly
    // would miss it.
    EXPECT_TRUE(heading.parent()->bookLocations().contains(&place));
    EXPECT_FALSE(heading.bookLocations().contains(&place));
}

// The ban covers characters only: at the same caret a prop may still be added.
TEST_F(CharactersTest, ACharacterCannotBeLinkedInsideTheTableOfContents)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        script.character(QStringLiteral("Anna"));
        Props::create(*script.revision);
        BaseItem *toc = script.add(script.root(), ItemType::tocContainer);
        script.add(toc, ItemType::general, QStringLiteral("contents"));
        script.scene(QStringLiteral("INT. HOUSE - DAY"));
    });
    BaseItem *contents = itemWithText(controller.rootItem(), QStringLiteral("contents"));
    ASSERT_NE(contents, nullptr);
    // Makes sure the paragraph really sits inside the container; elsewhere the refusal below would
    // prove nothing about the table of contents.
    ASSERT_EQ(contents->parent()->type(), ItemType::tocContainer);
    controller.selection().select(*contents, 0);
    EXPECT_FALSE(controller.storyBible().canAdd(*controller.storyBible().allCharacters().front()));
    EXPECT_TRUE(controller.storyBible().canAdd(*controller.storyBible().allProps().front()));
}

// Three steps pile up: create the general note, create the script note, destroy the script note.
// The first undo brings the script note back, the second takes back its creation, and the general
// note stays untouched below them.
TEST_F(CharactersTest, NotesAtTheCaretAreOneUndoStepEach)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        script.add(script.scene(QStringLiteral("INT. HOUSE - DAY")), ItemType::general, QStringLiteral("paragraph"));
    });
    BaseItem &paragraph = item(controller, QStringLiteral("paragraph"));
    controller.selection().select(paragraph, 0);

    Note *general = controller.storyBible().createNoteAtCaret(NoteType::generalNote);
    ASSERT_NE(general, nullptr);
    // A general note belongs to no item even though it was made at the caret. A script note is
    // tied to the paragraph the caret is in.
    EXPECT_EQ(general->item(), nullptr);
    settle();
    Note *script = controller.storyBible().createNoteAtCaret(NoteType::scriptNote);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->item(), &paragraph);
    settle();
    // Each list holds only the notes of the kind asked for, so neither note shows up in the
    // other's list.
    EXPECT_EQ(controller.storyBible().allNotes(NoteType::scriptNote), std::vector<Note *>{script});
    EXPECT_EQ(controller.storyBible().allNotes(NoteType::generalNote), std::vector<Note *>{general});

    controller.storyBible().destroy(*script);
    settle();
    EXPECT_TRUE(script->removedFromContext());
    controller.undo();
    settle();
    EXPECT_FALSE(script->removedFromContext());
    controller.undo();
    settle();
    EXPECT_TRUE(script->removedFromContext()) << "the creation was a step of its own";
    EXPECT_FALSE(general->removedFromContext());
}

// The shown revision has a later one after it, which makes it an old one. Renaming, linking,
// marking, adding a note and destroying all leave it unchanged, and createNoteAtCaret() answers
// with nullptr, so its callers have to expect that.
TEST_F(CharactersTest, AnOldRevisionRefusesTheEditsOfTheStoryBible)
{
    EditorController &controller = open(
        [](const ScriptBuilder &script) {
            Charakter *anna = script.character(QStringLiteral("Anna"));
            BaseItem *scene = script.scene(QStringLiteral("INT. HOUSE - DAY"));
            script.add(scene, ItemType::general, QStringLiteral("paragraph"));
            script.speech(scene, anna, QStringLiteral("line"));
        },
        1);
    // Without a following revision the edits below would be allowed and the test would check the
    // wrong thing.
    ASSERT_NE(controller.revision().next(), nullptr);
    Charakter &anna = *controller.storyBible().allCharacters().front();
    controller.selection().select(item(controller, QStringLiteral("paragraph")), 0);

    controller.storyBible().renameCharakter(anna, QStringLiteral("Bea"));
    controller.storyBible().addToItem(anna);
    controller.storyBible().setAsNonSpeaking(anna);
    EXPECT_EQ(controller.storyBible().createNoteAtCaret(NoteType::scriptNote), nullptr);
    controller.storyBible().destroy(anna, false);
    EXPECT_EQ(anna.name(), QStringLiteral("Anna"));
    EXPECT_FALSE(controller.storyBible().linked(anna));
    EXPECT_FALSE(controller.storyBible().isNonSpeaking(anna));
    EXPECT_FALSE(anna.removedFromContext());
    // Five edits are refused, but the view is told only once.
    EXPECT_EQ(log->count(QStringLiteral("view:tried")), 1);
}

// arcBeatFor() only looks and returns nullptr when the character has no beat in the scene.
// nonEmptyArcBeatFor() creates the missing beat, and asking again returns that same beat, so no
// duplicate arises.
TEST_F(CharactersTest, ListsScenesCreatesPlanningObjectsAndFindsArcBeats)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.scene(QStringLiteral("EXT. GARDEN - NIGHT"));
        script.character(QStringLiteral("Anna"));
    });
    const std::vector<Scene *> scenes = controller.storyBible().allScenes();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->heading(), QStringLiteral("INT. HOUSE - DAY"));

    Charakter *anna = controller.storyBible().allCharacters().front();
    EXPECT_EQ(controller.storyBible().arcBeatFor(anna, scenes[1]), nullptr);
    ArcBeat *beat = controller.storyBible().nonEmptyArcBeatFor(anna, scenes[1]);
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(controller.storyBible().arcBeatFor(anna, scenes[1]), beat);
    EXPECT_EQ(controller.storyBible().nonEmptyArcBeatFor(anna, scenes[1]), beat);

    EXPECT_NE(controller.storyBible().createCharakterAtCaret(), nullptr);
    EXPECT_NE(controller.storyBible().createPropsAtCaret(), nullptr);
    EXPECT_NE(controller.storyBible().createLocationAtCaret(), nullptr);
    // Anna and the character just created make two. The script started without props, so the new
    // one is the only one.
    EXPECT_EQ(controller.storyBible().allCharacters().size(), 2u);
    EXPECT_EQ(controller.storyBible().allProps().size(), 1u);
}

// A null heading and a removed one both give an empty list. The live "INT. HO" gets suggestions,
// with two other scenes set in "HOUSE". Only the removal separates the last two checks, as the
// pointer and the other scenes stay the same.
TEST_F(CharactersTest, PredictedLocationsNeedALiveHeading)
{
    EditorController &controller = open([](const ScriptBuilder &script) {
        script.scene(QStringLiteral("INT. HOUSE - DAY"));
        script.scene(QStringLiteral("INT. HOUSE - NIGHT"));
        script.scene(QStringLiteral("INT. HO"));
    });
    auto &typed = static_cast<IntExt &>(item(controller, QStringLiteral("INT. HO")));
    EXPECT_TRUE(controller.storyBible().predictedLocations(nullptr).empty());
    EXPECT_FALSE(controller.storyBible().predictedLocations(&typed).empty());
    typed.deleteFromContext();
    EXPECT_TRUE(controller.storyBible().predictedLocations(&typed).empty());
}

TEST_F(CharactersTest, FocusAsksEveryDelegateToShowTheSelection)
{
    struct Locating : EditorTestSupport::RecordingDelegate
    {
        using RecordingDelegate::RecordingDelegate;
        // The delegate's own name is put in front of the entry, so this call appears as
        // "pane:locate" in the log it shares with the "view" delegate.
        void locate() override { record(QStringLiteral("locate")); }
    } locating{QStringLiteral("pane"), log};
    EditorController &controller = open([](const ScriptBuilder &script) { script.scene(QStringLiteral("INT. HOUSE - DAY")); });
    controller.delegates().add(locating, true);
    controller.focus();
    EXPECT_EQ(log->count(QStringLiteral("pane:locate")), 1);
}

// The image starts out black, so any pixel of another colour must come from the marker. The
// rectangle is given unscaled: x 5 and width 30 at zoom 2 run from 10 to 70, y 5 and height 10
// from 10 to 30.
TEST_F(CharactersTest, TheAlternativeTextMarkerIsABoxWithItsLabel)
{
    EditorController &controller = open([](const ScriptBuilder &script) { script.scene(QStringLiteral("INT. HOUSE - DAY")); });
    QImage image(100, 60, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    controller.appearance().drawAltIn(painter, QStringLiteral("ALT"), 2, QRectF(5, 5, 30, 10), false);
    // Painting is finished before the pixels are read.
    painter.end();
    // The box covers (10, 10) to (70, 30) at zoom 2: white, with a grey border and a grey label.
    int white = 0;
    bool grey = false;
    // The loops stay inside the border, so a grey pixel found here belongs to the label. They
    // cover 17 rows (12 to 28) and 57 columns (12 to 68).
    for (int y = 12; y < 29; ++y) {
        for (int x = 12; x < 69; ++x) {
            const QColor colour = image.pixelColor(x, y);
            white += colour == QColor(Qt::white);
            // Accepts any colour except pure white and pure black, so the smoothed edges of the
            // letters count too and the test isn't tied to an exact shade.
            grey = grey || (colour != QColor(Qt::white) && colour != QColor(Qt::black));
        }
    }
    // More than half of the 969 pixels looked at must be white, that is over 484. This leaves room
    // for the label, whose size depends on the font.
    EXPECT_GT(white, 57 * 17 / 2);
    EXPECT_EQ(image.pixelColor(90, 50), QColor(Qt::black)) << "nothing outside";
    EXPECT_NE(image.pixelColor(40, 10), QColor(Qt::black)) << "the border";
    EXPECT_TRUE(grey) << "the label";
}
