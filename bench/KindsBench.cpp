#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>


// The repair of a generated 120-page screenplay after one structural edit.

namespace {

// The edit: the dialogue of a speech in the middle of the script is taken out of its statement and put
// right after it, as a cut and paste leaves it; the repair puts it back into a speech.
void BM_RepairAfterOneStructuralEdit(benchmark::State &state)
{
    GeneratedBenchDocument document = makeGeneratedBenchDocument({11, 120, 12});
    int items = 0;
    std::vector<BaseItem *> statements;
    document.root->forSelfAndEachDescendant([&](BaseItem &item) {
        ++items;
        if (item.type() == ItemType::statement && item.parent()->type() == ItemType::scene)
            statements.push_back(&item);
    });
    BaseItem *speech = statements.at(statements.size() / 2);
    for (auto _ : state) {
        BaseItem *dialogue = speech->lastChild();
        dialogue->unlink();
        speech->appendSibling(*dialogue);
        document.root->repair();
        if (speech->lastChild() != dialogue)
            state.SkipWithError("the repair did not put the dialogue back");
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_RepairAfterOneStructuralEdit)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One keystroke of a cue: the completion of a typed prefix over a cast of 200 characters, with the scene
// that holds the cue.
void BM_NameCompletionOverA200CharacterCast(benchmark::State &state)
{
    GeneratedBenchDocument document = makeGeneratedBenchDocument({5, 120, 200});
    BaseItem *scene = nullptr;
    document.root->forSelfAndEachDescendant([&scene](BaseItem &item) {
        if (!scene && item.type() == ItemType::scene)
            scene = &item;
    });
    const QStringList prefixes{QStringLiteral("M"), QStringLiteral("Ma"), QStringLiteral("Mar"), QStringLiteral("J"),
                               QStringLiteral("JO")};
    qsizetype at = 0;
    for (auto _ : state) {
        auto entries = Charakter::smartNameCompletition(scene, document.revision, prefixes.at(at++ % prefixes.size()), 0);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_NameCompletionOverA200CharacterCast)->Unit(benchmark::kMillisecond);

} // namespace
