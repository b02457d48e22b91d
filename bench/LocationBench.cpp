#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Model/ItemFactory.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <memory>

// The location tree of a long screenplay: the completions of a heading being typed among 2,000
// headings, and the heading editor's update of the tree after one heading was edited (the edit itself,
// the confirmation test, the update; for a rename also the rewrite of the renamed location's headings).

namespace {

struct Headings
{
    std::unique_ptr<ObjectContext> context;
    Revision *revision = nullptr;
    std::vector<Scene *> scenes;
    std::vector<IntExt *> headings;
};

// The heading of a scene after its interior prefix.
QString placeOf(int scene)
{
    return QStringLiteral("PLACE %1 - ROOM %2 - %3")
        .arg(scene % 150)
        .arg(scene % 7)
        .arg(scene % 2 ? QStringLiteral("DAY") : QStringLiteral("NIGHT"));
}

constexpr int activeHeading = 1000;
// PLACE 7 - ROOM 0 - DAY: one of the 14 scenes at PLACE 7.
constexpr int renamedHeading = 1057;

// 2,000 scenes, each with an interior heading, and the locations made from them.
Headings buildHeadings()
{
    Headings built;
    BenchDocument empty = makeBenchDocument();
    built.context = std::move(empty.context);
    ObjectContext &context = *built.context;
    built.revision = empty.revision;
    const auto item = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
        return createItem(context, built.revision, type, ItemCreation{std::nullopt, text, false, false});
    };
    BaseItem *root = item(ItemType::root);
    for (int number = 0; number < 2000; ++number) {
        auto *scene = static_cast<Scene *>(item(ItemType::scene));
        // The heading in the middle is being typed. The factory puts the interior prefix in front.
        const QString text = number == activeHeading ? QStringLiteral("PLACE 1") : placeOf(number);
        auto *heading = static_cast<IntExt *>(item(ItemType::intExt, text));
        scene->append(*heading);
        root->append(*scene);
        built.scenes.push_back(scene);
        built.headings.push_back(heading);
        LocationSync::createLocationsFor(*scene, *built.revision);
    }
    context.processPendingChanges();
    return built;
}

// The heading keeps its prefix; the text after it becomes `place`.
void edit(IntExt &heading, const QString &place)
{
    heading.replace(heading._INT() + place, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

static void predictedOver2000Headings(benchmark::State &state)
{
    Headings built = buildHeadings();
    IntExt *active = built.headings[activeHeading];
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<Location::Prediction> predictions = Location::predicted(*built.revision, *active);
        found = predictions.size();
        benchmark::DoNotOptimize(predictions.data());
    }
    state.counters["predictions"] = double(found);
}
BENCHMARK(predictedOver2000Headings)->Unit(benchmark::kMillisecond);

// A scene moves between two branches, each time making a new one and cleaning up the one it left.
static void locationUpdateAfterAHeadingEdit(benchmark::State &state)
{
    Headings built = buildHeadings();
    Scene *scene = built.scenes[activeHeading];
    IntExt *heading = built.headings[activeHeading];
    const QString before = placeOf(activeHeading);
    const QString after = QStringLiteral("PLACE 0 - CELLAR - DAY");
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        edit(*heading, moved ? after : before);
        if (LocationSync::shouldAskForConfirmationBeforeUpdating(*scene, *built.revision)) {
            state.SkipWithError("The edit was expected to need no confirmation");
            break;
        }
        LocationSync::updateLocationsFor(*scene, *built.revision, false);
    }
    state.counters["locations"] = double(Location::find(*built.revision).size());
}
BENCHMARK(locationUpdateAfterAHeadingEdit)->Unit(benchmark::kMillisecond);

// A top-level location shared by 14 scenes is renamed from one of its headings, and the headings of all
// its scenes are rewritten.
static void locationRenameAfterAHeadingEdit(benchmark::State &state)
{
    Headings built = buildHeadings();
    Scene *scene = built.scenes[renamedHeading];
    IntExt *heading = built.headings[renamedHeading];
    const QString before = placeOf(renamedHeading);
    const QString after = QStringLiteral("PLACE SEVEN - ROOM 0 - DAY");
    bool renamed = false;
    Location *place = nullptr;
    for (auto _ : state) {
        renamed = !renamed;
        edit(*heading, renamed ? after : before);
        const std::optional<LocationSync::Confirmation> asked =
            LocationSync::shouldAskForConfirmationBeforeUpdating(*scene, *built.revision);
        if (!asked) {
            state.SkipWithError("The edit was expected to ask before renaming a shared location");
            break;
        }
        LocationSync::updateLocationsFor(*scene, *built.revision, true);
        asked->location->updateScenes();
        place = asked->location;
    }
    state.counters["headings"] = place ? double(place->allScenes().size()) : 0.0;
}
BENCHMARK(locationRenameAfterAHeadingEdit)->Unit(benchmark::kMillisecond);
