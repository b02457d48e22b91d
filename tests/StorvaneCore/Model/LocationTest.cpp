#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"

#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"

#include <gtest/gtest.h>

namespace {

// The heading text after its prefix, as the heading kinds will answer it: here the text after the
// first ". ".
std::optional<QString> afterPrefix(const QString &heading)
{
    const qsizetype dot = heading.indexOf(QStringLiteral(". "));
    return dot < 0 ? heading : heading.mid(dot + 2);
}

class LocationTest : public testing::Test
{
protected:
    TestDocument document;
    ObjectContext &context() { return document.context(); }
    Revision *revision() { return document.revision(); }

    Scene *sceneAt(const QString &heading)
    {
        auto *scene = static_cast<Scene *>(document.scene(heading, {}));
        Location::createLocationsFor(*scene, *revision(), afterPrefix(heading));
        return scene;
    }

    void change(Scene *scene, const QString &heading, bool renaming = false)
    {
        Location::updateLocationsFor(*scene, *revision(), afterPrefix(heading), renaming);
    }

    std::optional<Location::Confirmation> ask(Scene *scene, const QString &heading)
    {
        return Location::shouldAskForConfirmationBeforeUpdating(*scene, *revision(), afterPrefix(heading));
    }

    // Every location of the revision as "PARENT>NAME" lines, sorted.
    QStringList tree()
    {
        QStringList lines;
        for (const Location *location : Location::find(*revision()))
            lines.append(location->fullName());
        lines.sort();
        return lines;
    }
};

TEST_F(LocationTest, PathsOfHeadings)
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
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Location::path(text), expected) << text.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(LocationTest, CreationFromHeadingsAndReuse)
{
    Scene *first = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN - DAY"));
    ASSERT_NE(first->location(), nullptr);
    Location *day = first->location();
    EXPECT_EQ(day->name(), QStringLiteral("DAY"));
    EXPECT_EQ(day->kind(), 2);
    EXPECT_EQ(day->parent()->kind(), 0);
    EXPECT_FALSE(day->userCreated());
    EXPECT_EQ(day->depth(), 2);
    EXPECT_EQ(day->fullName(), QStringLiteral("HOUSE - KITCHEN - DAY"));
    Location *house = day->parent()->parent();
    EXPECT_EQ(Location::rootChildren(*revision()), std::vector<Location *>{house});

    Scene *second = sceneAt(QStringLiteral("EXT. HOUSE - KITCHEN - DAY"));
    EXPECT_EQ(second->location(), day);
    EXPECT_EQ(house->ocurrences(), 2);
    EXPECT_EQ(tree().size(), 3);
    EXPECT_EQ(house->description(), QStringLiteral("{HOUSE (-))}"));
    EXPECT_EQ(day->description(), QStringLiteral("{DAY (KITCHEN))}"));

    Scene *bare = sceneAt(QStringLiteral("INT. "));
    ASSERT_NE(bare->location(), nullptr);
    EXPECT_EQ(bare->location()->name(), QString(""));
    EXPECT_EQ(bare->location()->shortName(), QString(""));
    EXPECT_EQ(bare->location()->parent(), nullptr);
}

TEST_F(LocationTest, HeadingChangesFollowTheTree)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *house = scene->location()->parent();
    EXPECT_FALSE(ask(scene, QStringLiteral("INT. HOUSE - BATH")).has_value());
    change(scene, QStringLiteral("INT. HOUSE - BATH"));
    EXPECT_EQ(scene->location()->name(), QStringLiteral("BATH"));
    EXPECT_EQ(scene->location()->parent(), house);
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - BATH"}));

    change(scene, QStringLiteral("INT. HOUSE"));
    EXPECT_EQ(scene->location(), house);
    EXPECT_EQ(tree(), QStringList{"HOUSE"});

    change(scene, QStringLiteral("INT. HOUSE - ATTIC - NIGHT"));
    EXPECT_EQ(scene->location()->fullName(), QStringLiteral("HOUSE - ATTIC - NIGHT"));
    Scene *other = sceneAt(QStringLiteral("INT. HOUSE - CELLAR"));
    change(scene, QStringLiteral("INT. HOUSE - CELLAR"));
    EXPECT_EQ(scene->location(), other->location());
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - CELLAR"}));
}

TEST_F(LocationTest, ConfirmationAndRenaming)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Scene *neighbour = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    const std::optional<Location::Confirmation> asked = ask(scene, QStringLiteral("INT. HOUSE - BATH"));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->newName, QStringLiteral("BATH"));
    EXPECT_EQ(asked->location, kitchen);
    EXPECT_FALSE(Location::canRenameAutomatically(QStringLiteral("BATH"), *kitchen));

    change(scene, QStringLiteral("INT. HOUSE - BATH"), true);
    EXPECT_EQ(scene->location(), kitchen);
    EXPECT_EQ(neighbour->location(), kitchen);
    EXPECT_EQ(kitchen->name(), QStringLiteral("BATH"));

    Location *made = Location::create(*revision());
    ASSERT_NE(made, nullptr);
    Scene *mine = static_cast<Scene *>(document.scene(QStringLiteral("INT. X"), {}));
    mine->setLocation(made);
    EXPECT_TRUE(ask(mine, QStringLiteral("INT. GARDEN")).has_value());
    change(mine, QStringLiteral("INT. GARDEN"));
    EXPECT_EQ(mine->location()->name(), QStringLiteral("GARDEN"));
    EXPECT_FALSE(made->removedFromContext());
}

TEST_F(LocationTest, LookupsAreExact)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    kitchen->setName(QStringLiteral("Kitchen"));
    kitchen->setDetails(QStringLiteral("white tiles"));
    Scene *second = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    EXPECT_NE(second->location(), kitchen);
    EXPECT_EQ(kitchen->parent()->locationsAsArray(), (std::vector<Location *>{second->location(), kitchen}));
}

TEST_F(LocationTest, CleanUpKeepsEveryBranchThatHoldsUserData)
{
    Scene *scene = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Location *kitchen = scene->location();
    Location *pantry = newLocation(context(), revision(), QStringLiteral("PANTRY"), true, kitchen);
    change(scene, QStringLiteral("INT. HOUSE - BATH"));
    EXPECT_FALSE(kitchen->removedFromContext());
    EXPECT_FALSE(pantry->removedFromContext());

    pantry->setUserCreated(false);
    LocationMedia *picture = newLocationMedia(context(), revision(), pantry, QStringLiteral("p.png"), QString(), 0);
    Location::removeAllEmpties(*revision());
    EXPECT_FALSE(kitchen->removedFromContext());

    context().deleteObject(picture);
    pantry->setDetails(QStringLiteral("shelves"));
    Location::removeAllEmpties(*revision());
    EXPECT_FALSE(kitchen->removedFromContext());

    pantry->setDetails(QString(""));
    Location::removeAllEmpties(*revision());
    EXPECT_TRUE(kitchen->removedFromContext());
    EXPECT_TRUE(pantry->removedFromContext());
    EXPECT_EQ(tree(), (QStringList{"HOUSE", "HOUSE - BATH"}));
}

TEST_F(LocationTest, ChildrenOrderByScalarsAfterComposition)
{
    Location *top = newLocation(context(), revision(), QStringLiteral("TOP"), true, nullptr);
    Location *composed = newLocation(context(), revision(), QStringLiteral("\u00C9COLE"), true, top);   // É
    Location *decomposed = newLocation(context(), revision(), QStringLiteral("E\u0301TAGE"), true, top); // E + ´
    Location *lower = newLocation(context(), revision(), QStringLiteral("bar"), true, top);
    Location *upper = newLocation(context(), revision(), QStringLiteral("ZOO"), true, top);
    Location *nameless = newLocation(context(), revision(), QString(), true, top);
    Location *astral = newLocation(context(), revision(), QStringLiteral("\U0001F600"), true, top);
    Location *private_ = newLocation(context(), revision(), QStringLiteral("\uFB01"), true, top);
    Location *early = newLocation(context(), revision(), QStringLiteral("E1000"), true, top);
    Location *late = newLocation(context(), revision(), QStringLiteral("E5000"), true, top);
    EXPECT_EQ(top->locationsAsArray(),
              (std::vector<Location *>{early, nameless, late, upper, lower, composed, decomposed, private_, astral}));
    EXPECT_EQ(top->childrenCount(), 9);
    EXPECT_EQ(nameless->descriptionForOutline(), QStringLiteral("E8884"));
    EXPECT_EQ(nameless->shortName(), loc(LocalizedString::DOCUMENT_LOCATION_UNNAMED));
}

TEST_F(LocationTest, ScenesOfASubtree)
{
    Scene *a = sceneAt(QStringLiteral("INT. HOUSE - KITCHEN"));
    Scene *b = sceneAt(QStringLiteral("INT. HOUSE"));
    Scene *c = sceneAt(QStringLiteral("INT. HOUSE - BATH"));
    Location *house = b->location();
    EXPECT_EQ(house->scenesAndSubscenesAsArray(), (std::vector<Scene *>{c, a, b}));
    EXPECT_EQ(house->orderedScenesAndSubscenesAsArray(), (std::vector<Scene *>{a, b, c}));
    EXPECT_EQ(house->allScenes().size(), 3u);
    EXPECT_EQ(house->scenesAsArray(), std::vector<Scene *>{b});
    EXPECT_EQ(house->ocurrences(), 3);
}

TEST_F(LocationTest, KindsSearchAndSiblings)
{
    Location *first = Location::create(*revision());
    Location *second = Location::create(*revision());
    EXPECT_EQ(first->name(), second->name());
    EXPECT_TRUE(first->userCreated());
    EXPECT_EQ(first->details(), QString(""));
    EXPECT_TRUE(first->hasSibling(first->name()));
    EXPECT_FALSE(first->hasSibling(QStringLiteral("OTHER")));

    const std::tuple<qint64, LocalizedString, const char *> kinds[] = {
        {0, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocation"},
        {1, LocalizedString::ANALYZE_LOCATIONS_SUBLOCATION, "IconBigLocationSublocation"},
        {2, LocalizedString::ANALYZE_LOCATIONS_STATE, "IconBigLocationStatus"},
        {7, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocation"},
        {-3, LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconBigLocation"},
    };
    for (const auto &[kind, text, icon] : kinds) {
        first->setKind(kind);
        EXPECT_EQ(first->kindText(), loc(text)) << kind;
        EXPECT_EQ(first->nameOfImageBig(), QLatin1String(icon)) << kind;
    }
    first->setKind(2);
    first->setName(QStringLiteral("Old mill"));
    newLocationMedia(context(), revision(), first, QStringLiteral("m.png"), QStringLiteral("wheel"), 0);
    for (const QString &search : {QStringLiteral("mill"), loc(LocalizedString::ANALYZE_LOCATIONS_STATE),
                                  QStringLiteral("wheel"), QString()})
        EXPECT_TRUE(first->matches(search)) << search.toStdString();
    EXPECT_FALSE(first->matches(QStringLiteral("river")));
}

TEST_F(LocationTest, PlaceholderStandsOutsideEveryRevision)
{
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
    testing::internal::CaptureStdout();
    house->debugTree(0);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString version = QString::number(revision()->version());
    const QString label = scene->firstChild()->text()->string().value();
    EXPECT_EQ(printed, QStringLiteral("HOUSE %1 S:  %1\n   KITCHEN %1 S:%2  %1\n").arg(version, label));
}

TEST_F(LocationTest, PredictedHeadings)
{
    QStringList headings{"HOUSE", "HOSPITAL", "HO", "HOTEL", "HOUSE", "BARN"};
    std::vector<IntExt *> items;
    for (const QString &heading : headings)
        items.push_back(static_cast<IntExt *>(document.scene(heading, {})->firstChild()));
    const Location::HeadingText text = [](const IntExt &heading) -> std::optional<QString> {
        return heading.text() ? heading.text()->string() : std::nullopt;
    };
    const std::vector<Location::Prediction> predictions = Location::predicted(*revision(), *items[2], text);
    std::vector<IntExt *> order;
    for (const Location::Prediction &prediction : predictions)
        order.push_back(prediction.second);
    EXPECT_EQ(order, (std::vector<IntExt *>{items[1], items[3], items[0], items[4]}));

    const std::vector<Location::Prediction> all = Location::predicted(*revision(), *items[5], [&](const IntExt &heading) {
        return &heading == items[5] ? std::optional<QString>(QString("")) : text(heading);
    });
    std::vector<IntExt *> allOrder;
    for (const Location::Prediction &prediction : all)
        allOrder.push_back(prediction.second);
    EXPECT_EQ(allOrder, (std::vector<IntExt *>{items[3], items[2], items[1], items[0]}));
}

} // namespace
