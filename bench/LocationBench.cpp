#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/Templates/DocumentTemplate.h"
#include "Tree/ItemFactory.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <memory>

// The location tree of a long screenplay: the completions of a heading being typed among 2,000
// headings, and the update of the tree after one heading was edited.

namespace {


struct Headings
{
    std::unique_ptr<ObjectContext> context;
    Revision *revision = nullptr;
    std::vector<Scene *> scenes;
    std::vector<IntExt *> headings;
};

QString headingText(int scene)
{
    return QStringLiteral("PLACE %1 - ROOM %2 - %3")
        .arg(scene % 150)
        .arg(scene % 7)
        .arg(scene % 2 ? QStringLiteral("DAY") : QStringLiteral("NIGHT"));
}

constexpr int activeHeading = 1000;

// 2,000 scenes, each with its heading, and the locations made from them.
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
    BaseItem *lastScene = nullptr;
    for (int number = 0; number < 2000; ++number) {
        auto *scene = static_cast<Scene *>(item(ItemType::scene));
        // The heading in the middle is being typed.
        const QString text = number == activeHeading ? QStringLiteral("PLACE 1") : headingText(number);
        auto *heading = static_cast<IntExt *>(item(ItemType::intExt, text));
        heading->setFirstChildParent(scene);
        scene->addToChildren(heading);
        if (lastScene) {
            lastScene->setNext(scene);
            scene->setParent(root);
        } else {
            scene->setFirstChildParent(root);
        }
        root->addToChildren(scene);
        lastScene = scene;
        built.scenes.push_back(scene);
        built.headings.push_back(heading);
        Location::createLocationsFor(*scene, *built.revision, headingText(number));
    }
    context.processPendingChanges();
    return built;
}

std::optional<QString> textOf(const IntExt &heading)
{
    return heading.text() ? heading.text()->string() : std::nullopt;
}

} // namespace

static void predictedOver2000Headings(benchmark::State &state)
{
    Headings built = buildHeadings();
    IntExt *active = built.headings[activeHeading];
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<Location::Prediction> predictions = Location::predicted(*built.revision, *active, textOf);
        found = predictions.size();
        benchmark::DoNotOptimize(predictions.data());
    }
    state.counters["predictions"] = double(found);
}
BENCHMARK(predictedOver2000Headings)->Unit(benchmark::kMillisecond);

static void locationUpdateAfterAHeadingEdit(benchmark::State &state)
{
    Headings built = buildHeadings();
    Scene *scene = built.scenes[activeHeading];
    const QString before = headingText(activeHeading);
    const QString after = QStringLiteral("PLACE 0 - CELLAR - DAY");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        Location::updateLocationsFor(*scene, *built.revision, flip ? after : before, false);
    }
    state.counters["locations"] = double(Location::find(*built.revision).size());
}
BENCHMARK(locationUpdateAfterAHeadingEdit)->Unit(benchmark::kMillisecond);
