#include "Model/BaseItem.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/Templates/DocumentTemplate.h"
#include "Tree/ItemFactory.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <memory>

// The caret's walk through a 120-page screenplay: every item in pre-order, from the first place that
// takes the caret to the last, asking each for its caret places — what the arrow keys and the selection
// do across items, done for the whole document at once.

namespace {


struct WalkScreenplay
{
    std::unique_ptr<ObjectContext> context;
    BaseItem *root = nullptr;
    int items = 0;
};

// About 3,000 items in 75 scenes: a heading, ten action paragraphs and eight speeches each.
WalkScreenplay buildWalkScreenplay()
{
    WalkScreenplay screenplay;
    BenchDocument empty = makeBenchDocument();
    screenplay.context = std::move(empty.context);
    ObjectContext &context = *screenplay.context;
    Revision *revision = empty.revision;
    const auto item = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
        ++screenplay.items;
        return createItem(context, revision, type, ItemCreation{std::nullopt, text, false, false});
    };
    BaseItem *root = item(ItemType::root);
    const QString action = QStringLiteral("She crosses the room, stops at the window and looks down at the street below.");
    for (int scene = 0; scene < 75; ++scene) {
        BaseItem *sceneItem = item(ItemType::scene);
        root->append(*sceneItem);
        sceneItem->append(*item(ItemType::intExt, QStringLiteral("HOUSE %1 - DAY").arg(scene)));
        for (int paragraph = 0; paragraph < 10; ++paragraph)
            sceneItem->append(*item(ItemType::general, action));
        for (int speech = 0; speech < 8; ++speech) {
            BaseItem *statement = item(ItemType::statement);
            sceneItem->append(*statement);
            statement->append(*item(ItemType::persona, speech % 2 ? QStringLiteral("ANN") : QStringLiteral("BOB")));
            if (speech % 2)
                statement->append(*item(ItemType::parenthetical, QStringLiteral("(quietly)")));
            statement->append(*item(ItemType::dialog, QStringLiteral("I never said that, and you know it.")));
        }
    }
    context.processPendingChanges();
    screenplay.root = root;
    return screenplay;
}

} // namespace

static void caretPlaceScanOfA120PageScreenplay(benchmark::State &state)
{
    WalkScreenplay screenplay = buildWalkScreenplay();
    qsizetype places = 0;
    for (auto _ : state) {
        places = 0;
        for (BaseItem *item = screenplay.root->firstItemWithCaretPlaces(); item; item = item->nextItemWithCaretPlaces())
            places += item->availableCaretPlaces();
        benchmark::DoNotOptimize(places);
    }
    state.counters["items"] = screenplay.items;
    state.counters["places"] = double(places);
}
BENCHMARK(caretPlaceScanOfA120PageScreenplay)->Unit(benchmark::kMillisecond);
