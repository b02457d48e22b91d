/*
 * Checks how a scene's heading is carried over into the revision's locations. A test opens a
 * script, changes a heading's text with retitle(), hands the heading to updateLocations() and
 * compares the sorted location names with what it expects. A counting continuation shows whether
 * the call has finished: it runs at once when nothing has to be asked, and after the answer when a
 * rename would affect other scenes. The scripted prompt holds that answer back, so a test can look
 * at the state in between or delete the heading first.
 */
#include "StoryBibleFixture.h"

#include "Editor/EditorLocations.h"
#include "Editor/LocationRenamePrompt.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Scene.h"

namespace {

// Keeps the question and the answer callback until the test answers.
class ScriptedPrompt final : public LocationRenamePrompt
{
public:
    // Returns without answering, so updateLocations() comes back to the test with the question
    // still open. The callback is moved into pending, and a second question would replace the
    // first one's callback.
    void ask(const LocationRenameQuestion &question, std::function<void(LocationRenameAnswer)> answer) override
    {
        questions.push_back(question);
        pending = std::move(answer);
    }
    // Calls the stored callback without clearing it, which lets a test answer the same question
    // twice. A question must have been asked before, because calling an empty std::function
    // throws.
    void answer(LocationRenameAnswer answer) { pending(answer); }

    std::vector<LocationRenameQuestion> questions;
    std::function<void(LocationRenameAnswer)> pending;
};

class LocationsTest : public StoryBibleTest
{
protected:
    // Two scenes in the HOUSE, their locations made from their headings, and a third without location.
    EditorController &openHouse(const QString &templateName = QStringLiteral("Screenplay"))
    {
        // Only the two HOUSE scenes go through createLocationsFor(), which gives three locations:
        // HOUSE, HOUSE - DAY and HOUSE - NIGHT. The GARDEN scene is added after the loop and keeps
        // a null location.
        EditorController &controller = open(
            [](const ScriptBuilder &script) {
                for (const char *heading : {"INT. HOUSE - DAY", "INT. HOUSE - NIGHT"}) {
                    auto *scene = static_cast<Scene *>(script.scene(QString::fromLatin1(heading)));
                    LocationSync::createLocationsFor(*scene, *script.revision);
                }
                script.scene(QStringLiteral("EXT. GARDEN - DAY"));
            },
            0, templateName);
        // The prompt belongs to the fixture and the controller gets only its address, so resetting
        // the prompt's contents later leaves the installed pointer valid.
        controller.locations().locationRenamePrompt = &prompt;
        return controller;
    }

    // Changes the text alone. The scene's location still carries the old name until the test calls
    // updateLocations().
    static void retitle(BaseItem &heading, const QString &text)
    {
        heading.text()->setAttributedString(AttributedString(text));
    }

    // The names of the locations of the revision, each with its path, sorted.
    QStringList tree(EditorController &controller)
    {
        QStringList names;
        for (Location *location : Location::find(controller.revision()))
            names << location->fullName();
        // Sorting makes the comparison independent of the order in which find() returns the
        // locations, so expected lists have to be written in sorted order too.
        names.sort();
        return names;
    }

    ScriptedPrompt prompt;
    int continued = 0;
    // Counts its runs in continued. A test expects exactly one run per updateLocations() call,
    // whatever path the call took.
    std::function<void()> continuation = [this] { ++continued; };
};

} // namespace

TEST_F(LocationsTest, AHeadingWithoutLocationGetsItsPathAsOneUndoStep)
{
    EditorController &controller = openHouse();
    BaseItem &heading = item(controller, QStringLiteral("EXT. GARDEN - DAY"));
    // The heading has no location yet, so both levels of its path are made: GARDEN and, below it,
    // GARDEN - DAY. No existing location is renamed, hence no question.
    controller.locations().updateLocations(&heading, continuation);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("GARDEN"), QStringLiteral("GARDEN - DAY"),
                                             QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DAY"),
                                             QStringLiteral("HOUSE - NIGHT")}));
    settle();
    // A single undo has to remove both new locations and also the scene's link to them, which the
    // null location at the end confirms.
    controller.undo();
    settle();
    EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DAY"),
                                             QStringLiteral("HOUSE - NIGHT")}));
    EXPECT_EQ(static_cast<Scene *>(heading.parent())->location(), nullptr);
}

TEST_F(LocationsTest, AChangeThatTouchesNoOtherSceneNeedsNoQuestion)
{
    EditorController &controller = openHouse();
    BaseItem &heading = item(controller, QStringLiteral("INT. HOUSE - DAY"));
    // Only the last part of the path changes. HOUSE - DAY is used by this scene alone, while the
    // shared HOUSE keeps its name, so DAY can give way to DUSK without asking.
    retitle(heading, QStringLiteral("INT. HOUSE - DUSK"));
    controller.locations().updateLocations(&heading, continuation);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DUSK"),
                                             QStringLiteral("HOUSE - NIGHT")}));
}

TEST_F(LocationsTest, AHeadingItsLocationsAlreadyNameRecordsNothing)
{
    EditorController &controller = openHouse();
    settle();
    // Building the script must leave nothing to undo. Otherwise the check after updateLocations()
    // could not tell whether that call recorded something.
    ASSERT_FALSE(controller.canUndo());
    BaseItem &heading = item(controller, QStringLiteral("INT. HOUSE - NIGHT"));
    controller.locations().updateLocations(&heading, continuation);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(prompt.questions.empty());
    settle();
    EXPECT_FALSE(controller.canUndo()) << "passing through an unchanged heading is no edit";
    EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DAY"),
                                             QStringLiteral("HOUSE - NIGHT")}));
}

TEST_F(LocationsTest, RenamingALocationOtherScenesUseIsAskedAndAnsweredLater)
{
    // One row per way the question can end. The tree is the expected list after the answer, and
    // otherHeading is the text that the untouched NIGHT scene should then show.
    struct Case
    {
        const char *name;
        std::optional<LocationRenameAnswer> answer; // none: no prompt installed
        QStringList tree;
        QString otherHeading;
    };
    // With rename, HOUSE itself becomes MANSION, so the other scene's heading follows. In the
    // other two rows HOUSE stays for the NIGHT scene, MANSION and MANSION - DAY are added, and
    // HOUSE - DAY disappears because no scene uses it now.
    const Case cases[] = {
        {"yes: renamed everywhere", LocationRenameAnswer::rename,
         {QStringLiteral("MANSION"), QStringLiteral("MANSION - DAY"), QStringLiteral("MANSION - NIGHT")},
         QStringLiteral("INT. MANSION - NIGHT")},
        {"no: a new location for this scene", LocationRenameAnswer::createNew,
         {QStringLiteral("HOUSE"), QStringLiteral("HOUSE - NIGHT"), QStringLiteral("MANSION"), QStringLiteral("MANSION - DAY")},
         QStringLiteral("INT. HOUSE - NIGHT")},
        {"nobody to ask: a new location", std::nullopt,
         {QStringLiteral("HOUSE"), QStringLiteral("HOUSE - NIGHT"), QStringLiteral("MANSION"), QStringLiteral("MANSION - DAY")},
         QStringLiteral("INT. HOUSE - NIGHT")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        continued = 0;
        // Drops the questions and callback of the previous row, so that the size check below
        // counts only this row's question.
        prompt = ScriptedPrompt();
        EditorController &controller = openHouse();
        // Without a prompt the call cannot wait, so it decides by itself and the continuation has
        // run by the time it returns.
        if (!c.answer)
            controller.locations().locationRenamePrompt = nullptr;
        BaseItem &heading = item(controller, QStringLiteral("INT. HOUSE - DAY"));
        retitle(heading, QStringLiteral("INT. MANSION - DAY"));
        controller.locations().updateLocations(&heading, continuation);
        if (c.answer) {
            ASSERT_EQ(prompt.questions.size(), 1u);
            const LocationRenameQuestion &question = prompt.questions.front();
            EXPECT_EQ(question.fullName, QStringLiteral("HOUSE"));
            EXPECT_EQ(question.newName, QStringLiteral("MANSION"));
            // Both the DAY and the NIGHT scene lie below HOUSE, so the count is 2 and includes the
            // scene being edited.
            EXPECT_EQ(question.ocurrences, 2);
            EXPECT_EQ(question.informativeText(), QStringLiteral("Scenes using HOUSE: 2. Rename the location to MANSION in all of "
                                                                 "them, or create MANSION as a new location for this scene only?"));
            EXPECT_EQ(question.createNewText(), QStringLiteral("Create MANSION"));
            EXPECT_EQ(continued, 0) << "the reaction waits for the answer";
            EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DAY"),
                                                     QStringLiteral("HOUSE - NIGHT")}));
            // The same answer is given twice on purpose. The second one must have no effect: the
            // continuation count stays at 1 and the tree is changed once.
            prompt.answer(*c.answer);
            prompt.answer(*c.answer);
        }
        EXPECT_EQ(continued, 1);
        EXPECT_EQ(tree(controller), c.tree);
        EXPECT_NE(itemWithText(controller.rootItem(), c.otherHeading), nullptr);

        // One undo step takes it all back.
        settle();
        controller.undo();
        settle();
        EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DAY"),
                                                 QStringLiteral("HOUSE - NIGHT")}));
        // In the rename row undo must restore the other scene's heading as well as the location
        // names.
        EXPECT_NE(itemWithText(controller.rootItem(), QStringLiteral("INT. HOUSE - NIGHT")), nullptr);
        // Closes this row's document before the next one opens. The controller and heading
        // references of the row are not usable after this.
        session.reset();
    }
}

TEST_F(LocationsTest, AnAnswerAfterTheHeadingWentChangesNothingButGoesOn)
{
    EditorController &controller = openHouse();
    BaseItem &heading = item(controller, QStringLiteral("INT. HOUSE - DAY"));
    retitle(heading, QStringLiteral("INT. MANSION - DAY"));
    controller.locations().updateLocations(&heading, continuation);
    ASSERT_EQ(prompt.questions.size(), 1u);
    // The heading goes while its question is still open, so the callback must notice this when the
    // answer arrives. Even a rename answer then leaves HOUSE - DAY in place, but the continuation
    // still runs, because the caller is waiting for it.
    heading.deleteFromContext();
    prompt.answer(LocationRenameAnswer::rename);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(tree(controller), (QStringList{QStringLiteral("HOUSE"), QStringLiteral("HOUSE - DAY"),
                                             QStringLiteral("HOUSE - NIGHT")}));
}

TEST_F(LocationsTest, OtherItemsOnlyRunTheContinuation)
{
    EditorController &controller = openHouse();
    BaseItem &heading = item(controller, QStringLiteral("INT. HOUSE - DAY"));
    // The new text would lead to a question if the heading were processed. This makes the
    // unchanged tree and the empty question list meaningful for the three calls below.
    retitle(heading, QStringLiteral("INT. MANSION - DAY"));
    // Fetched before the heading is deleted, while its parent link can still be followed.
    BaseItem &scene = *heading.parent();
    const QStringList before = tree(controller);

    controller.locations().updateLocations(nullptr, continuation);
    controller.locations().updateLocations(&scene, continuation);
    heading.deleteFromContext();
    controller.locations().updateLocations(&heading, continuation);
    // One run each for the null item, the scene item and the deleted heading.
    EXPECT_EQ(continued, 3);
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(tree(controller), before);
}

TEST_F(LocationsTest, BooksKeepTheirLocations)
{
    EditorController &controller = openHouse(QStringLiteral("Novel"));
    BaseItem *heading = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        // The walk does not stop early, so the null test on heading keeps the first match. A
        // heading whose scene has no location is chosen because in a screenplay it would get new
        // ones, as the first test shows.
        if (!heading && each.type() == ItemType::intExt && !static_cast<Scene *>(each.parent())->location())
            heading = &each;
    });
    ASSERT_NE(heading, nullptr);
    const QStringList before = tree(controller);
    controller.locations().updateLocations(heading, continuation);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(tree(controller), before);
}
