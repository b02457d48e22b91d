/*
 * Tests how scene headings and the tree of locations keep each other up to date. A heading's text
 * is split into a path of names, LocationSync finds or creates one location per name, links the
 * scene to the last of them and clears away locations that nothing needs any longer. In the other
 * direction, renaming a location rewrites the headings of the scenes in its subtree. Further tests
 * cover lookup through an index, sorting, pictures, search, dumps and suggestions for a heading
 * being typed. Most tests share a fixture in which building a scene and linking it are separate
 * steps.
 */
#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/LocationSync.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Text/TextRange.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Holds one document per test and the steps an editor would take. newScene only builds the tree,
// sceneAt also links the scene to its locations, and change and ask first write the heading and
// then call LocationSync, which reads it from the scene.
class LocationTest : public testing::Test
{
protected:
    TestDocument document;
    ObjectContext &context() { return document.context(); }
    Revision *revision() { return document.revision(); }

    // A scene at the end of the script; with a heading item that holds exactly `heading` when one is
    // given.
    Scene *newScene(const std::optional<QString> &heading)
    {
        auto *scene = static_cast<Scene *>(document.item(ItemType::scene));
        TestDocument::append(document.root(), scene);
        if (heading) {
            // The heading item has to be in the scene before its text is set, because setHeading
            // writes to the scene's first child.
            TestDocument::append(scene, document.item(ItemType::intExt));
            setHeading(scene, *heading);
        }
        return scene;
    }

    // Works on the first child without a test, so it must not be used on a scene made without a
    // heading.
    static void setHeading(Scene *scene, const QString &heading)
    {
        scene->firstChild()->replace(heading, std::nullopt, std::nullopt, std::nullopt);
    }

    static QString headingOf(const Scene *scene)
    {
        return scene->firstChild()->text()->string().value_or(QStringLiteral("<no text>"));
    }

    // A new scene, linked to its locations as the editor does after inserting it.
    Scene *sceneAt(const std::optional<QString> &heading)
    {
        Scene *scene = newScene(heading);
        LocationSync::createLocationsFor(*scene, *revision());
        return scene;
    }

    // The user typed a new heading and chose to rename (or not) when asked.
    void change(Scene *scene, const QString &heading, bool renaming = false)
    {
        setHeading(scene, heading);
        LocationSync::updateLocationsFor(*scene, *revision(), renaming);
    }

    std::optional<LocationSync::Confirmation> ask(Scene *scene, const QString &heading)
    {
        // The heading is rewritten whatever the answer turns out to be. Only the location tree is
        // left alone until change is called.
        setHeading(scene, heading);
        return LocationSync::shouldAskForConfirmationBeforeUpdating(*scene, *revision());
    }

    // Every location of the revision by its full name, sorted.
    QStringList tree()
    {
        QStringList lines;
        for (const Location *location : Location::find(*revision()))
            lines.append(location->fullName());
        // Sorted, so that expectations do not depend on the order in which locations are fetched.
        lines.sort();
        return lines;
    }
};

// Names are separated by a hyphen with a blank on both sides; "HOUSE-KITCHEN" and hyphens between
// tabs stay one name. The text is put in upper case and trimmed, and separators at its ends are
// dropped. A gap between two separators counts as an empty name, so depths are kept.
TEST_F(LocationTest, PathsOfHeadingTexts)
{
    const std::pair<std::optional<QString>, QStringList> cases[] = {
        {QStringLiteral("HOUSE - KITCHEN - DAY"), {"HOUSE", "KITCHEN", "DAY"}},
        {QStringLiteral("house - kitchen"), {"HOUSE", "KITCHEN"}},
        {QStringLiteral("HOUSE-KITCHEN"), {"HOUSE-KITCHEN"}},
        {QStringLiteral(" - HOUSE - "), {"HOUSE"}},
        {QStringLiteral("HOUSE -  - KITCHEN"), {"HOUSE", "", "KITCHEN"}},
        {QStringLiteral("\n  HOUSE\t-\tKITCHEN  "), {"HOUSE\t-\tKITCHEN"}},
        {QStringLiteral(""), {""}},
        {std::nullopt, {""}},
    };
    // An empty or absent text still gives a path of one empty name, never an empty list.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Location::path(text), expected) << text.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(LocationTest, PathsOfSceneHeadings)
{
    // Put in upper case because the path's names are, including the one that stands in for a
    // missing name.
    const QString unnamed = loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED).toUpper();
    const std::pair<std::optional<QString>, QStringList> cases[] = {
        {QStringLiteral("INT. HOUSE - KITCHEN - DAY"), {"HOUSE", "KITCHEN", "DAY"}},
        {QStringLiteral("int. house - kitchen"), {"HOUSE", "KITCHEN"}},
        // The combined prefix is cut whole, not as the interior one followed by "/EXT.".
        {QStringLiteral("INT./EXT. YARD - NIGHT"), {"YARD", "NIGHT"}},
        {QStringLiteral("EXT. HOUSE-KITCHEN"), {"HOUSE-KITCHEN"}},
        {QStringLiteral("INT. - HOUSE -"), {"HOUSE"}},
        // Without a prefix the heading names no place; with nothing after it, the unnamed one.
        {QStringLiteral("YARD - NIGHT"), {""}},
        {QStringLiteral("INT. "), {unnamed}},
        {std::nullopt, {""}},
    };
    for (const auto &[heading, expected] : cases)
        EXPECT_EQ(Location::path(*newScene(heading)), expected) << heading.value_or(QStringLiteral("<no heading>")).toStdString();
}

TEST_F(LocationTest, CreationFromHeadingsAndReuse)
{
    Scene *first = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN - DAY"));
    ASSERT_NE(first->location(), nullptr);
    Location *day = first->location();
    EXPECT_EQ(day->name(), QStringLiteral("DAY"));
    // The kind is not the depth: DAY, the last of three names, has kind 2, but KITCHEN above it
    // has kind 0 although it lies one level below HOUSE.
    EXPECT_EQ(day->kind(), 2);
    EXPECT_EQ(day->parent()->kind(), 0);
    EXPECT_FALSE(day->userCreated());
    EXPECT_EQ(day->depth(), 2);
    EXPECT_EQ(day->fullName(), QStringLiteral("HOUSE - KITCHEN - DAY"));
    Location *house = day->parent()->parent();
    EXPECT_EQ(Location::rootChildren(*revision()), std::vector<Location *>{house});

    // Another prefix and lower case lead to the same path, HOUSE, KITCHEN, DAY, so the scene joins
    // the existing location and the tree keeps its three entries.
    Scene *second = sceneAt(QStringLiteral("ext. house - kitchen - day"));
    EXPECT_EQ(second->location(), day);
    // Counts the scenes of the whole subtree: both are linked to DAY, two levels below HOUSE.
    EXPECT_EQ(house->ocurrences(), 2);
    EXPECT_EQ(tree().size(), 3);
    // The text names the location and its parent, with a dash when it is at the top.
    EXPECT_EQ(house->description(), QStringLiteral("{HOUSE (-))}"));
    EXPECT_EQ(day->description(), QStringLiteral("{DAY (KITCHEN))}"));

    // A heading without a prefix names the place of the empty path; a scene without a heading names none.
    Scene *yard = sceneAt(QStringLiteral("YARD"));
    ASSERT_NE(yard->location(), nullptr);
    EXPECT_EQ(yard->location()->name(), QString(""));
    EXPECT_EQ(yard->location()->shortName(), QString(""));
    EXPECT_EQ(yard->location()->parent(), nullptr);
    // One more than before, for the location with the empty name; the scene without a heading
    // below adds nothing.
    EXPECT_EQ(tree().size(), 4);
    Scene *headless = sceneAt(std::nullopt);
    EXPECT_EQ(headless->location(), nullptr);
    EXPECT_EQ(tree().size(), 4);
}

TEST_F(LocationTest, HeadingChangesFollowTheTree)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *house = scene->location()->parent();
    // KITCHEN came from a heading and no other scene uses it, so the change needs no question.
    EXPECT_FALSE(ask(scene, QStringLiteral("INT. HOUSE - BATH")).has_value());
    change(scene, QStringLiteral("INT. HOUSE - BATH"));
    EXPECT_EQ(scene->location()->name(), QStringLiteral("BATH"));
    EXPECT_EQ(scene->location()->parent(), house);
    // KITCHEN has disappeared because no scene uses it any longer, while HOUSE is reused, as the
    // pointer comparison above shows.
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - BATH"}));

    change(scene, QStringLiteral("INT. HOUSE"));
    EXPECT_EQ(scene->location(), house);
    EXPECT_EQ(tree(), QStringList{"HOUSE"});

    change(scene, QStringLiteral("INT. HOUSE - ATTIC - NIGHT"));
    EXPECT_EQ(scene->location()->fullName(), QStringLiteral("HOUSE - ATTIC - NIGHT"));
    Scene *other = sceneAt(QStringLiteral("INT. HOUSE - CELLAR"));
    change(scene, QStringLiteral("INT. HOUSE - CELLAR"));
    EXPECT_EQ(scene->location(), other->location());
    // Moving to the CELLAR that the other scene made leaves ATTIC and NIGHT without a scene, and
    // both levels go.
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - CELLAR"}));
}

// The heading editor's whole path for a location that another scene shares: ask, rename, rewrite the
// headings of the renamed location's scenes; one undo takes it all back.
TEST_F(LocationTest, RenamingRewritesTheHeadingsOfTheSubtree)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    // This scene is linked to NIGHT below KITCHEN, not to KITCHEN itself. A location counts as
    // shared when a scene in its subtree uses it.
    Scene *neighbour = sceneAt(QStringLiteral("EXT. HOUSE - KITCHEN - NIGHT"));
    Location *kitchen = scene->location();
    // Pending work is run here and once more before the undo. The single undo below then takes
    // back the rename and the rewritten headings, but not the scenes made above.
    document.queue().runPending();

    const std::optional<LocationSync::Confirmation> asked = ask(scene, QStringLiteral("INT. HOUSE - BATH"));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->newName, QStringLiteral("BATH"));
    EXPECT_EQ(asked->location, kitchen);
    EXPECT_FALSE(LocationSync::canRenameAutomatically(QStringLiteral("BATH"), *kitchen));

    // Renaming keeps the Location object and changes its name, so everything linked to it or below
    // it stays linked. updateScenes then carries the new name into the headings of its scenes.
    change(scene, QStringLiteral("INT. HOUSE - BATH"), true);
    kitchen->updateScenes();
    // Checked three times: after the rename, after an update that must change nothing, and after
    // the redo.
    const auto expectRenamed = [&] {
        EXPECT_EQ(kitchen->name(), QStringLiteral("BATH"));
        EXPECT_EQ(scene->location(), kitchen);
        EXPECT_EQ(neighbour->location()->parent(), kitchen);
        EXPECT_EQ(headingOf(scene), QStringLiteral("INT. HOUSE - BATH"));
        EXPECT_EQ(headingOf(neighbour), QStringLiteral("EXT. HOUSE - BATH - NIGHT"));
        EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - BATH", "HOUSE - BATH - NIGHT"}));
    };
    expectRenamed();
    // Headings and tree agree again: nothing is asked, and nothing changes when the tree follows them.
    EXPECT_FALSE(LocationSync::shouldAskForConfirmationBeforeUpdating(*neighbour, *revision()).has_value());
    LocationSync::updateLocationsFor(*neighbour, *revision(), false);
    expectRenamed();
    document.queue().runPending();

    context().undoManager()->undo();
    // One undo must restore the name and both headings together, or headings and tree would
    // disagree.
    EXPECT_EQ(kitchen->name(), QStringLiteral("KITCHEN"));
    EXPECT_EQ(headingOf(scene), QStringLiteral("INT. HOUSE - KITCHEN"));
    EXPECT_EQ(headingOf(neighbour), QStringLiteral("EXT. HOUSE - KITCHEN - NIGHT"));
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - KITCHEN", "HOUSE - KITCHEN - NIGHT"}));
    context().undoManager()->redo();
    expectRenamed();
}

TEST_F(LocationTest, ConfirmationForWhatTheUserMadeOrOthersUse)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Scene *neighbour = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    ASSERT_TRUE(ask(scene, QStringLiteral("INT. HOUSE - BATH")).has_value());
    // Declining the rename moves this scene to a new BATH and leaves KITCHEN, with its name, to
    // the neighbour.
    change(scene, QStringLiteral("INT. HOUSE - BATH"), false);
    EXPECT_EQ(scene->location()->fullName(), QStringLiteral("HOUSE - BATH"));
    EXPECT_EQ(neighbour->location(), kitchen);
    EXPECT_EQ(kitchen->name(), QStringLiteral("KITCHEN"));

    // A location the user made, tied to a scene directly instead of through a heading. Just one
    // scene uses it, so the question asked below is due to its origin and not to sharing.
    Location *made = Location::create(*revision());
    ASSERT_NE(made, nullptr);
    Scene *mine = newScene(QStringLiteral("INT. X"));
    mine->setLocation(made);
    // BATH came from a heading and has a single scene, which allows a rename without asking.
    EXPECT_TRUE(LocationSync::canRenameAutomatically(QString(), *scene->location()));
    EXPECT_FALSE(LocationSync::canRenameAutomatically(QString(), *made));
    const std::optional<LocationSync::Confirmation> asked = ask(mine, QStringLiteral("INT. GARDEN"));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->location, made);
    change(mine, QStringLiteral("INT. GARDEN"));
    EXPECT_EQ(mine->location()->name(), QStringLiteral("GARDEN"));
    // No scene is linked to it any more, yet it stays: locations made by the user are not cleared
    // away like those made from headings.
    EXPECT_FALSE(made->removedFromContext());
}

TEST_F(LocationTest, LookupsAreExact)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    // Paths are in upper case, so "KITCHEN" from a heading no longer matches the name "Kitchen"
    // and the second scene gets a location of its own.
    kitchen->setName(QStringLiteral("Kitchen"));
    kitchen->setDetails(QStringLiteral("white tiles"));
    Scene *second = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    EXPECT_NE(second->location(), kitchen);
    // In code order "KITCHEN" comes before "Kitchen", because upper-case letters precede
    // lower-case ones.
    EXPECT_EQ(kitchen->parent()->locationsAsArray(), (std::vector<Location *>{second->location(), kitchen}));
}

namespace {

// The two ways of linking whose results must agree: looking each name up in the revision, or going
// through one NameIndex for all scenes.
enum class LocationLinking { fetchPerName, nameIndex };

// Headings linked one scene after another in a new document that already holds the user's locations
// below, and the outcome as text: each scene's location by its place among the revision's locations and
// its full name, then every location with its parent's place and whether the user made it.
QString linkedHeadingsDump(const std::vector<std::optional<QString>> &headings, LocationLinking linking)
{
    // Each call builds its own document with the same content, so neither way of linking sees what
    // the other created.
    TestDocument document;
    ObjectContext &context = document.context();
    Revision *revision = document.revision();
    // Two top-level places of one name (the first must win), a name in mixed case, an unnamed place and
    // one whose name is null.
    Location *house = newLocation(context, revision, QStringLiteral("HOUSE"), true, nullptr);
    newLocation(context, revision, QStringLiteral("HOUSE"), true, nullptr);
    newLocation(context, revision, QStringLiteral("Kitchen"), true, house);
    newLocation(context, revision, QStringLiteral("HALL"), true, house);
    newLocation(context, revision, QString(""), true, nullptr);
    newLocation(context, revision, QString(), true, house);

    std::vector<Scene *> scenes;
    for (const std::optional<QString> &heading : headings) {
        auto *scene = static_cast<Scene *>(document.item(ItemType::scene));
        TestDocument::append(document.root(), scene);
        if (heading) {
            BaseItem *intExt = document.item(ItemType::intExt);
            TestDocument::append(scene, intExt);
            intExt->replace(*heading, std::nullopt, std::nullopt, std::nullopt);
        }
        scenes.push_back(scene);
    }
    // Built once, before any scene is linked, and then passed to every call. The outcome can only
    // match the other way of linking if later scenes also find the locations created for earlier
    // ones.
    std::optional<LocationSync::NameIndex> index;
    if (linking == LocationLinking::nameIndex)
        index.emplace(*revision);
    for (Scene *scene : scenes) {
        if (index)
            LocationSync::createLocationsFor(*scene, *revision, *index);
        else
            LocationSync::createLocationsFor(*scene, *revision);
    }

    const std::vector<Location *> locations = Location::find(*revision);
    // Locations of two documents cannot be compared by pointer, so each is named by its position
    // in the revision's list. A null pointer, such as the parent of a top-level place, is not in
    // the list and gives a dash.
    const auto place = [&locations](const Location *location) {
        const auto at = std::find(locations.begin(), locations.end(), location);
        return at == locations.end() ? QStringLiteral("-") : QString::number(at - locations.begin());
    };
    QStringList lines;
    for (const Scene *scene : scenes)
        lines.append(QStringLiteral("scene → #%1 %2")
                         .arg(place(scene->location()),
                              scene->location() ? scene->location()->fullName() : QStringLiteral("<none>")));
    // A null name is written differently from an empty one; otherwise a mix-up of the two would
    // not show in the dump.
    for (const Location *location : locations)
        lines.append(QStringLiteral("#%1 \"%2\"%3 in %4")
                         .arg(place(location), location->name().isNull() ? QStringLiteral("<null>") : location->name(),
                              location->userCreated() ? QStringLiteral(" user") : QString(), place(location->parent())));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Linking many scenes at once finds each name in an index instead of fetching it: every scene must end up
// at the location, old or new, that the fetch found, whatever the case or spacing of its heading.
TEST(LocationNameIndexTest, LinksEverySceneWhereTheFetchPerNameLinksIt)
{
    const std::vector<std::optional<QString>> headings = {
        QStringLiteral("INT. HOUSE - KITCHEN - DAY"),
        QStringLiteral("int. house - kitchen - day"),
        QStringLiteral("EXT.   House   -   Kitchen   -  Day  "),
        QStringLiteral("INT. HOUSE\t-\tKITCHEN"),
        QStringLiteral("INT. HOUSE  KITCHEN"),
        QStringLiteral("INT. HOUSE KITCHEN"),
        QStringLiteral("INT. HOUSE -  - HALL"),
        QStringLiteral("INT. HOUSE - HALL"),
        QStringLiteral("INT. hall"),
        QStringLiteral("INT. Café - night"),
        QStringLiteral("EXT. CAFÉ - NIGHT"),
        QStringLiteral("INT. "),
        QStringLiteral("YARD - NIGHT"),
        std::nullopt,
        QStringLiteral("INT. - HOUSE -"),
        QStringLiteral("INT./EXT. HOUSE - KITCHEN - DAY"),
    };
    const QString fetched = linkedHeadingsDump(headings, LocationLinking::fetchPerName);
    const QString indexed = linkedHeadingsDump(headings, LocationLinking::nameIndex);
    EXPECT_EQ(indexed.toStdString(), fetched.toStdString());
    // What the fetch did, so that two runs that both linked nothing cannot pass: the first heading made its
    // branch below the first HOUSE, beside the user's "Kitchen"; an empty name is no null one.
    const QStringList lines = fetched.split(QLatin1Char('\n'));
    // The dump has one line per scene and one per location: 16 headings, plus the 6 places made
    // beforehand and 11 created while linking.
    ASSERT_EQ(lines.size(), qsizetype(headings.size()) + 17);
    // The places made beforehand have numbers 0 to 5. The first heading adds KITCHEN as 6 and DAY
    // as 7, and the scene is linked to the last.
    EXPECT_EQ(lines.front(), QStringLiteral("scene → #7 HOUSE - KITCHEN - DAY"));
    EXPECT_TRUE(lines.contains(QStringLiteral("#6 \"KITCHEN\" in 0")));
    // The gap in "HOUSE -  - HALL" is an empty name below the first HOUSE. It gets a new location,
    // because the child already there, number 5, has a null name.
    EXPECT_TRUE(lines.contains(QStringLiteral("#11 \"\" in 0")));
}

// Each round leaves exactly one reason to keep the branch, in turn the user's own location, a
// picture and a description, and takes it away again. The reason always lies in PANTRY, so KITCHEN
// above it is kept for the sake of its child.
TEST_F(LocationTest, CleanUpKeepsEveryBranchThatHoldsUserData)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    Location *pantry = newLocation(context(), revision(), QStringLiteral("PANTRY"), true, kitchen);
    // No scene uses KITCHEN from here on; without PANTRY below it this change would remove it.
    change(scene, QStringLiteral("INT. HOUSE - BATH"));
    EXPECT_FALSE(kitchen->removedFromContext());
    EXPECT_FALSE(pantry->removedFromContext());

    pantry->setUserCreated(false);
    LocationMedia *picture = newLocationMedia(context(), revision(), pantry, QStringLiteral("p.png"), QString(), 0);
    LocationSync::removeAllEmpties(*revision());
    EXPECT_FALSE(kitchen->removedFromContext());

    // The picture has to go before the description is set, or it would still hold the branch and
    // hide a failure of the next check.
    context().deleteObject(picture);
    pantry->setDetails(QStringLiteral("shelves"));
    LocationSync::removeAllEmpties(*revision());
    EXPECT_FALSE(kitchen->removedFromContext());

    // An empty description counts as none. Nothing holds the branch any longer, and a single pass
    // removes both levels.
    pantry->setDetails(QString(""));
    LocationSync::removeAllEmpties(*revision());
    EXPECT_TRUE(kitchen->removedFromContext());
    EXPECT_TRUE(pantry->removedFromContext());
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - BATH"}));
}

TEST_F(LocationTest, ChildrenOrderByScalarsAfterComposition)
{
    Location *top = newLocation(context(), revision(), QStringLiteral("TOP"), true, nullptr);
    Location *composed = newLocation(context(), revision(), QStringLiteral("\u00C9COLE"), true, top);   // É
    // Written as E and a combining accent. Compared unit by unit it would come before ZOO;
    // composed to É first, it sorts behind "bar" and next to ÉCOLE.
    Location *decomposed = newLocation(context(), revision(), QStringLiteral("E\u0301TAGE"), true, top); // E + ´
    Location *lower = newLocation(context(), revision(), QStringLiteral("bar"), true, top);
    Location *upper = newLocation(context(), revision(), QStringLiteral("ZOO"), true, top);
    Location *nameless = newLocation(context(), revision(), QString(), true, top);
    // Above U+FFFF and so the last by scalar value. By UTF-16 units its leading surrogate, 0xD83D,
    // would place it before U+FB01.
    Location *astral = newLocation(context(), revision(), QStringLiteral("\U0001F600"), true, top);
    Location *private_ = newLocation(context(), revision(), QStringLiteral("\uFB01"), true, top);
    Location *early = newLocation(context(), revision(), QStringLiteral("E1000"), true, top);
    Location *late = newLocation(context(), revision(), QStringLiteral("E5000"), true, top);
    EXPECT_EQ(top->locationsAsArray(),
              (std::vector<Location *>{early, nameless, late, upper, lower, composed, decomposed, private_, astral}));
    EXPECT_EQ(top->childrenCount(), 9);
    // This label is not what the children are sorted by: the nameless one stands before E5000 in
    // the list above, which "E8884" would not.
    EXPECT_EQ(nameless->descriptionForOutline(), QStringLiteral("E8884"));
    EXPECT_EQ(nameless->shortName(), loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED));
}

TEST_F(LocationTest, ScenesOfASubtree)
{
    Scene *a = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Scene *b = sceneAt(QStringLiteral("INT. HOUSE"));
    Scene *c = sceneAt(QStringLiteral("INT. HOUSE - BATH"));
    Location *house = b->location();
    // Unordered means by location here: the children by name, BATH before KITCHEN, and then the
    // scenes of HOUSE itself. The ordered variant below gives the sequence in the script.
    EXPECT_EQ(house->scenesAndSubscenesAsArray(), (std::vector<Scene *>{c, a, b}));
    EXPECT_EQ(house->orderedScenesAndSubscenesAsArray(), (std::vector<Scene *>{a, b, c}));
    EXPECT_EQ(house->allScenes().size(), 3u);
    // Without the subtree only the scene linked directly to HOUSE remains.
    EXPECT_EQ(house->scenesAsArray(), std::vector<Scene *>{b});
    EXPECT_EQ(house->ocurrences(), 3);
}

TEST_F(LocationTest, KindsSearchAndSiblings)
{
    Location *first = Location::create(*revision());
    Location *second = Location::create(*revision());
    // New locations get the same name without being made unique, which lets the sibling check
    // below find the other one.
    EXPECT_EQ(first->name(), second->name());
    EXPECT_TRUE(first->userCreated());
    EXPECT_EQ(first->details(), QString(""));
    EXPECT_TRUE(first->hasSibling(first->name()));
    EXPECT_FALSE(first->hasSibling(QStringLiteral("OTHER")));

    // A kind outside 0 to 2 comes from a damaged document: it is named a location, and its icons are
    // those of the kind modulo 3.
    struct Kind
    {
        qint64 kind;
        LocalizedString text;
        const char *big;
        const char *small;
    };
    // The modulo must not be negative: -1 has to give 2 and thus the icon of a state, where the
    // C++ remainder of -1 and 3 would be -1. Likewise 7 gives 1, 5 gives 2 and -3 gives 0.
    const Kind kinds[] = {
        {0, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocation", "IconSmallLocation"},
        {1, LocalizedString::ANALYZE_LOCATIONS_SUBLOCATION, "IconBigLocationSublocation", "IconSmallLocationSublocation"},
        {2, LocalizedString::ANALYZE_LOCATIONS_STATE, "IconBigLocationStatus", "IconSmallLocationStatus"},
        {7, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocationSublocation", "IconSmallLocationSublocation"},
        {5, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocationStatus", "IconSmallLocationStatus"},
        {-3, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocation", "IconSmallLocation"},
        {-1, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocationStatus", "IconSmallLocationStatus"},
    };
    for (const Kind &each : kinds) {
        first->setKind(each.kind);
        EXPECT_EQ(first->kindText(), loc(each.text)) << each.kind;
        EXPECT_EQ(first->nameOfImageBig(), QLatin1String(each.big)) << each.kind;
        EXPECT_EQ(first->nameOfImageSmall(), QLatin1String(each.small)) << each.kind;
    }
    first->setKind(2);
    first->setName(QStringLiteral("Old mill"));
    newLocationMedia(context(), revision(), first, QStringLiteral("m.png"), QStringLiteral("wheel"), 0);
    // A search succeeds on part of the name, on the text of the kind or on the text given with a
    // picture, and an empty search matches too. The kind is set to 2 above so that its text is the
    // one searched for.
    for (const QString &search : {QStringLiteral("mill"), loc(LocalizedString::ANALYZE_LOCATIONS_STATE),
                                  QStringLiteral("wheel"), QString()})
        EXPECT_TRUE(first->matches(search)) << search.toStdString();
    EXPECT_FALSE(first->matches(QStringLiteral("river")));
}

// The numbers 9, -4 and 5 may have gaps, be negative and come in any order. Sorted they are -4, 5,
// 9, and they are replaced by 0, 1, 2 without changing that sequence.
TEST_F(LocationTest, OrderMediaNumbersThePicturesInTheirOrder)
{
    Location *house = Location::create(*revision());
    Location *other = Location::create(*revision());
    LocationMedia *nine = newLocationMedia(context(), revision(), house, QStringLiteral("9.png"), QString(), 9);
    LocationMedia *below = newLocationMedia(context(), revision(), house, QStringLiteral("b.png"), QString(), -4);
    LocationMedia *five = newLocationMedia(context(), revision(), house, QStringLiteral("5.png"), QString(), 5);
    LocationMedia *elsewhere = newLocationMedia(context(), revision(), other, QStringLiteral("e.png"), QString(), 7);
    house->orderMedia();
    EXPECT_EQ(house->mediaAsArray(), (std::vector<LocationMedia *>{below, five, nine}));
    EXPECT_EQ((std::vector<qint64>{below->order(), five->order(), nine->order()}), (std::vector<qint64>{0, 1, 2}));
    EXPECT_EQ(elsewhere->order(), 7) << "another location's pictures keep their numbers";
}

TEST_F(LocationTest, DumpLogsEveryLocationOfTheRevisionOnce)
{
    // Opens the file anew for each call, so it sees what has been written since the last one. A
    // log that cannot be opened counts as having no lines.
    const auto logLines = [] {
        QFile file(Logx::logger().currentPath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    // The placeholder and a location of another revision are set up to show that the dump contains
    // neither.
    Location::fakeSingleton(context());
    auto *later = context().insert<Revision>();
    newLocation(context(), later, QStringLiteral("GARDEN"), true, nullptr);

    // The logger is shared, so lines written before the dump are counted and skipped.
    const qsizetype before = logLines().size();
    Location::dump(*revision());
    QStringList written;
    // Drops what the logger puts in front of the message, up to the first "]: ".
    for (const QString &line : logLines().mid(before))
        written << line.section(QStringLiteral("]: "), 1);
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("{HOUSE (-))}"), QStringLiteral("{KITCHEN (HOUSE))}")}));
}

TEST_F(LocationTest, PlaceholderStandsOutsideEveryRevision)
{
    // Asking again for the same context returns the same object. It belongs to no revision, so
    // neither the list of locations nor the top level contains it, and it finds no sibling even
    // under its own name.
    Location *fake = Location::fakeSingleton(context());
    EXPECT_EQ(Location::fakeSingleton(context()), fake);
    EXPECT_TRUE(fake->isFake());
    EXPECT_EQ(fake->name(), QStringLiteral("#fake#"));
    EXPECT_TRUE(Location::find(*revision()).empty());
    EXPECT_TRUE(Location::rootChildren(*revision()).empty());
    EXPECT_FALSE(fake->hasSibling(QStringLiteral("#fake#")));
}

TEST_F(LocationTest, DebugTreePrintsTheSubtree)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *house = scene->location()->parent();
    // The tree is printed to standard output, which has to be captured before the call.
    testing::internal::CaptureStdout();
    house->debugTree(0);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString version = QString::number(revision()->version());
    const QString label = scene->firstChild()->text()->string().value();
    // Each level is indented by three blanks. Behind "S:" stand only the scenes linked to that
    // very location: nothing for HOUSE, the heading for KITCHEN.
    EXPECT_EQ(printed, QStringLiteral("HOUSE %1 S:  %1\n   KITCHEN %1 S:%2  %1\n").arg(version, label));
}

TEST_F(LocationTest, PredictedHeadings)
{
    // Equal texts after sanitizing are kept once on each side; the exterior heading does not start with
    // the interior text being typed.
    const QStringList headings{"INT. HOUSE",           "INT. HOSPITAL", "int. hospital ", "int. ho",
                               "INT. HOTEL  -  NIGHT", "INT. HOUSE",    "EXT. HOTEL"};
    // The heading being typed, "int. ho". It splits the others into those before it, 0 to 2, and
    // those after it, 4 to 6.
    const int active = 3;
    std::vector<IntExt *> items;
    for (const QString &heading : headings)
        items.push_back(static_cast<IntExt *>(newScene(heading)->firstChild()));
    const auto predicted = [&] {
        QStringList lines;
        for (const auto &[text, heading] : Location::predicted(*revision(), *items[active]))
            lines.append(QStringLiteral("%1 %2").arg(std::find(items.begin(), items.end(), heading) - items.begin()).arg(text));
        return lines;
    };
    // Number 2 equals number 1 once sanitized and is dropped. "INT. HOUSE" appears twice because 0
    // lies before the active heading and 5 after it. The active heading does not suggest itself.
    EXPECT_EQ(predicted(), (QStringList{"1 INT. HOSPITAL", "4 INT. HOTEL - NIGHT", "0 INT. HOUSE", "5 INT. HOUSE"}));

    // With nothing typed there is no beginning to match, so the exterior heading is offered too.
    // It follows the interior ones, so the list is not in plain alphabetical order.
    items[active]->replace(QString(""), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(predicted(), (QStringList{"1 INT. HOSPITAL", "4 INT. HOTEL - NIGHT", "0 INT. HOUSE", "5 INT. HOUSE",
                                        "6 EXT. HOTEL"}));
}

struct HeadingRewrite
{
    const char *heading;
    int depth;           // of the renamed location in the scene's chain
    const char *newName; // null: the name was removed
    const char *rewritten;
};

// Found by GoogleTest through the type's namespace, so it must stay beside the struct. It makes a
// failing case readable, and handles the null name before it reaches the stream.
void PrintTo(const HeadingRewrite &rewrite, std::ostream *stream)
{
    *stream << '"' << rewrite.heading << "\", depth " << rewrite.depth << " named "
            << (rewrite.newName ? rewrite.newName : "<none>");
}

// Runs the location fixture once per row, so each rewrite starts in a fresh document.
class LocationHeadingRewrite : public LocationTest, public testing::WithParamInterface<HeadingRewrite>
{
};

TEST_P(LocationHeadingRewrite, NamesTheRenamedLocationAtItsDepth)
{
    const HeadingRewrite &rewrite = GetParam();
    Scene *scene = sceneAt(QString::fromUtf8(rewrite.heading));
    Location *renamed = scene->location();
    // The scene is linked to the last name of its path. From DAY at depth 2, one step up reaches
    // KITCHEN at depth 1.
    while (renamed->depth() > rewrite.depth)
        renamed = renamed->parent();
    renamed->setName(rewrite.newName ? QString::fromUtf8(rewrite.newName) : QString());
    // Called on the renamed location and not on the scene's own, because the change may lie
    // further up the chain.
    renamed->updateHeading(*scene);
    EXPECT_EQ(headingOf(scene), QString::fromUtf8(rewrite.rewritten));
}

// The rewritten heading is put together from the path, not patched: the new name appears as given,
// the others in the upper case of the path and with regular separators. An empty name in the
// middle can be filled, and a removed one at the end leaves its separator standing.
INSTANTIATE_TEST_SUITE_P(
    Headings, LocationHeadingRewrite,
    testing::Values(HeadingRewrite{"INT. HOUSE - KITCHEN - DAY", 1, "Kitchen", "INT. HOUSE - Kitchen - DAY"},
                    // The prefix as the template writes it; the other names as the path has them.
                    HeadingRewrite{"int. house - kitchen - day", 1, "Kitchen", "INT. HOUSE - Kitchen - DAY"},
                    HeadingRewrite{"Int./Ext. house  -  kitchen", 0, "HOME", "INT./EXT. HOME - KITCHEN"},
                    HeadingRewrite{"EXT. HOUSE - KITCHEN - DAY", 2, "NIGHT", "EXT. HOUSE - KITCHEN - NIGHT"},
                    HeadingRewrite{"INT. HOUSE -  - KITCHEN", 1, "HALL", "INT. HOUSE - HALL - KITCHEN"},
                    HeadingRewrite{"INT. HOUSE - KITCHEN - DAY", 2, nullptr, "INT. HOUSE - KITCHEN - "},
                    // Without a prefix the scene sits at the nameless top location; it gets the exterior one.
                    HeadingRewrite{"YARD", 0, "GARDEN", "EXT. GARDEN"}));

TEST_F(LocationTest, UpdateScenesRewritesEveryHeadingOfTheSubtree)
{
    Scene *kitchen = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Scene *outside = sceneAt(QStringLiteral("ext. house"));
    Scene *bath = sceneAt(QStringLiteral("INT./EXT. HOUSE - BATH - NIGHT"));
    // Outside the renamed subtree; its heading must come through untouched.
    Scene *barn = sceneAt(QStringLiteral("INT. BARN"));
    Location *house = outside->location();
    // Linked by hand, because a scene without a heading gets no location from LocationSync. The
    // rewrite has to pass it over and must not create a heading for it.
    Scene *headless = newScene(std::nullopt);
    headless->setLocation(house);

    house->setName(QStringLiteral("Home"));
    house->updateScenes();
    // The new name keeps its mixed case, and each heading keeps its own prefix, "ext." being
    // written in capitals.
    const std::pair<Scene *, QString> expected[] = {
        {kitchen, QStringLiteral("INT. Home - KITCHEN")},
        {outside, QStringLiteral("EXT. Home")},
        {bath, QStringLiteral("INT./EXT. Home - BATH - NIGHT")},
        {barn, QStringLiteral("INT. BARN")},
    };
    for (const auto &[scene, heading] : expected)
        EXPECT_EQ(headingOf(scene), heading);
    EXPECT_EQ(headless->firstChild(), nullptr);
}

TEST_F(LocationTest, RewrittenHeadingsAreMarkedOnlyInRevisionMode)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    ASSERT_FALSE(revision()->uniqId().isEmpty());
    // Collects the revision ids marked anywhere in the heading. The length is read at each call
    // because the rewrites change it.
    const auto marks = [&] { return scene->firstChild()->text()->containsStarIn(TextRange{0, headingOf(scene).size()}); };

    kitchen->setName(QStringLiteral("BATH"));
    kitchen->updateHeading(*scene);
    EXPECT_EQ(headingOf(scene), QStringLiteral("INT. HOUSE - BATH"));
    // The heading was rewritten, but with revision mode off the change carries no id, even though
    // the revision has one.
    EXPECT_EQ(marks(), QStringList());

    revision()->setRevisionMode(true);
    kitchen->setName(QStringLiteral("HALL"));
    kitchen->updateHeading(*scene);
    EXPECT_EQ(headingOf(scene), QStringLiteral("INT. HOUSE - HALL"));
    EXPECT_TRUE(marks().contains(revision()->uniqId())) << marks().join(' ').toStdString();
}

} // namespace
