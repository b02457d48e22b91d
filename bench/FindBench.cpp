// Find, counting, the statistics and the format-problem walk in a window laid out over a generated
// 120-page screenplay.
#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorFormatProblems.h"
#include "Editor/EditorStatistics.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Foundation/MainQueue.h"

#include "BenchEditorDocument.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// A saved package with the generated screenplay, opened in a session with one laid-out main window,
// on the main queue's virtual time.
class FindWindow : public BenchEditorDocument
{
public:
    FindWindow()
    {
        controller->delegates().add(*controller->coreDataObserver(), true);
        queue->advance(10);
    }

    void caretAtTheFirstItem()
    {
        BaseItem *first = controller->rootItem().firstItemWithCaretPlaces();
        controller->selection().set(*first, 0, *first, 0);
    }
};

// A word the script does not hold: the search runs to the end, wraps around and runs through the whole
// script again before it gives up.
void findNextWithoutMatchWrapsAround(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    for (auto _ : state) {
        state.PauseTiming();
        window.caretAtTheFirstItem();
        state.ResumeTiming();
        if (controller.find().findNext(QStringLiteral("xylophone"), FindOptions{.whole = true}))
            state.SkipWithError("the word was found");
    }
    state.counters["pages"] = double(controller.statistics().numberOfPages());
}
BENCHMARK(findNextWithoutMatchWrapsAround)->Unit(benchmark::kMillisecond);

void countAllOfACommonWord(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    int matches = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(matches = controller.find().countAll(QStringLiteral("the"), FindOptions{}));
    state.counters["matches"] = matches;
}
BENCHMARK(countAllOfACommonWord)->Unit(benchmark::kMillisecond);

void allStatistics(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    qsizetype words = 0;
    for (auto _ : state) {
        words = controller.statistics().numberOfWords();
        benchmark::DoNotOptimize(controller.statistics().numberOfPages());
        benchmark::DoNotOptimize(controller.statistics().numberOfCharacters());
        benchmark::DoNotOptimize(controller.statistics().numberOfSpaces());
        benchmark::DoNotOptimize(controller.statistics().numberOfParagraphs());
        benchmark::DoNotOptimize(controller.statistics().numberOfItems());
    }
    state.counters["words"] = double(words);
}
BENCHMARK(allStatistics)->Unit(benchmark::kMillisecond);

// The format-problems window from the first item to the end: each problem found is selected and the
// walk goes on behind it.
void formatProblemWalkToTheEnd(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    Selection &selection = controller.selection();
    int problems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.caretAtTheFirstItem();
        state.ResumeTiming();
        problems = 0;
        std::optional<ItemFormatProblem> found = controller.formatProblems().findFormatProblem();
        while (found) {
            ++problems;
            selection.set(*found->item, found->problem.start, *found->item, found->problem.start + found->problem.length);
            found = controller.formatProblems().nextFormatProblem();
        }
    }
    state.counters["problems"] = problems;
}
BENCHMARK(formatProblemWalkToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
