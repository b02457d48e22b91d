#include "BenchDocument.h"

#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "Templates/Traits.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void collect(BaseItem *item, std::vector<BaseItem *> &items)
{
    for (; item; item = item->next()) {
        items.push_back(item);
        collect(item->firstChild(), items);
    }
}

} // namespace

// The traits of every item of a 120-page screenplay, as measuring collects them for dirty paragraphs:
// after the first pass every template item answers from its cache.
static void preferredTraitsOfA120PageScreenplay(benchmark::State &state)
{
    GeneratedBenchDocument screenplay = makeGeneratedBenchDocument({3, 120, 12});
    std::vector<BaseItem *> items;
    collect(screenplay.root->firstChild(), items);
    for (BaseItem *item : items)
        preferredTraits(*item);
    for (auto _ : state) {
        for (BaseItem *item : items)
            benchmark::DoNotOptimize(preferredTraits(*item));
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(preferredTraitsOfA120PageScreenplay)->Unit(benchmark::kMillisecond);
