#include "Model/BaseItem.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>


// The caret's walk through a 120-page screenplay: every item in pre-order, from the first place that
// takes the caret to the last, asking each for its caret places — what the arrow keys and the selection
// do across items, done for the whole document at once.

static void caretPlaceScanOfA120PageScreenplay(benchmark::State &state)
{
    GeneratedBenchDocument screenplay = makeGeneratedBenchDocument({3, 120, 12});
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
