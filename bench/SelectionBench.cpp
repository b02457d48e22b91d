/*
 * Times three selection operations on a fully laid-out screenplay: comparing positions, walking a
 * selection and moving the caret. Each benchmark builds its own LaidOutDocument, which joins
 * model, layout, a minimal editor and the selection. The selection leaves deferred work in the
 * editor's PostActions, and nothing runs it here until a benchmark calls flush(). Where that call
 * stands therefore decides whether the deferred work is timed.
 */
#include "Selection/PostActions.h"
#include "Selection/Selection.h"
#include "Selection/SelectionEditor.h"

#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"
#include "BenchLayoutHost.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A generated screenplay of about 3,000 items, laid out on two measuring threads.
constexpr int pages = 115;

// Ignores what was selected and just counts the notices, so delivering one costs next to nothing
// beside the selection's own work.
class Listener : public SelectionListener
{
public:
    int changes = 0;
    void selectionWasChanged(BaseItem *, std::optional<qsizetype>, BaseItem *, std::optional<qsizetype>, bool) override
    {
        ++changes;
    }
};

// The least an editor has to supply for a Selection to work without a window. The revision starts
// as null and has to be set before the editor is attached.
class ListeningEditor : public SelectionEditor
{
public:
    Revision *revision = nullptr;
    Listener listener;
    PostActions actions;
    Revision *shownRevision() const override { return revision; }
    bool autoIndenting() const override { return true; }
    void setCurrentTraits(const Traits &) override { }
    std::vector<SelectionListener *> selectionListeners() const override
    {
        // The method is const but the interface wants a mutable listener. The cast is valid
        // because the editor in LaidOutDocument is not a const object.
        return {const_cast<Listener *>(&listener)};
    }
    // The selection gets the same queue that the benchmarks flush through the actions field.
    PostActions &postActions() override { return actions; }
    SelectionObjects *selectionObjects() const override { return nullptr; }
};

// Member order matters. The containers keep to the host declared above them, and proxies is built
// from host, canvases, pageContainer and metrics, so these must come first. Destruction runs in
// reverse, so the selection goes before the editor and the layout it was given.
struct LaidOutDocument
{
    // The steps build on each other: margins and the revision are set first, then the pages are
    // read, proxies and canvases created and laid out, and the canvas area refreshed. The
    // selection is attached last, to a finished layout.
    LaidOutDocument()
        : generated(makeGeneratedBenchDocument({5, pages, 12}))
    {
        generated.root->assignDefaultMarginsRec();
        host.revision = generated.revision;
        editor.revision = generated.revision;
        pageContainer.readFromRevision();
        proxies.setMeasuringThreads(2);
        proxies.recreateProxiesAndRebootCanvases();
        proxies.relayout();
        canvases.refreshArea();
        selection.setLayout(proxies);
        selection.setEditor(&editor);
        generated.root->forSelfAndEachDescendant([this](BaseItem &item) {
            if (item.isEditable())
                texts.push_back(&item);
        });
    }

    GeneratedBenchDocument generated;
    BenchLayoutHost host;
    TextMetrics metrics;
    CanvasContainer canvases{host};
    PageContainer pageContainer{host};
    ProxyContainer proxies{host, canvases, pageContainer, metrics};
    ListeningEditor editor;
    Selection selection;
    // The editable items in the order of the tree walk; the benchmarks take their positions from
    // here and need at least one.
    std::vector<BaseItem *> texts;
};

} // namespace

// 10,000 comparisons of positions in random items of the document.
static void selectionPositionComparisons(benchmark::State &state)
{
    LaidOutDocument document;
    // The fixed seed gives the same sequence of numbers on each run, so repeated runs compare the
    // same pairs. Drawing them before the loop keeps the generator out of the time. An item may be
    // paired with itself, and then only the offsets 1 and 2 differ.
    std::mt19937 random(7);
    std::vector<std::pair<BaseItem *, BaseItem *>> pairs;
    for (int i = 0; i < 10000; ++i)
        pairs.emplace_back(document.texts[random() % document.texts.size()],
                           document.texts[random() % document.texts.size()]);
    for (auto _ : state) {
        int before = 0;
        for (const auto &[first, second] : pairs)
            before += document.selection.before(*first, 1, *second, 2);
        benchmark::DoNotOptimize(before);
    }
    state.counters["items"] = document.generated.items;
}
BENCHMARK(selectionPositionComparisons)->Unit(benchmark::kMillisecond);

// The walk over a selection of the whole document.
static void selectionWalkOverTheWholeDocument(benchmark::State &state)
{
    LaidOutDocument document;
    document.selection.selectAll();
    // Runs what selectAll deferred now, leaving just the walk for the loop.
    document.editor.actions.flush();
    for (auto _ : state) {
        int visited = 0;
        document.selection.walk({}, [&visited](BaseItem &) { ++visited; });
        benchmark::DoNotOptimize(visited);
    }
    state.counters["items"] = document.generated.items;
}
BENCHMARK(selectionWalkOverTheWholeDocument)->Unit(benchmark::kMillisecond);

// One caret move through the core setter in the middle of the document: redraw of the old and new place,
// stamping, the caret rectangle, the deferred "selection changed" queued and, for the next move, run.
static void selectionCaretMove(benchmark::State &state)
{
    LaidOutDocument document;
    BaseItem *item = document.texts[document.texts.size() / 2];
    qsizetype offset = 0;
    const qsizetype places = item->availableCaretPlaces();
    for (auto _ : state) {
        // Steps through the caret places of one item and wraps around: with 5 places the offsets
        // are 1, 2, 3, 4, 0, 1. The item must have at least one place, as the remainder by zero is
        // undefined.
        offset = (offset + 1) % places;
        // Start and end are the same position, which makes the selection a bare caret.
        document.selection.set(*item, offset, *item, offset);
        benchmark::DoNotOptimize(document.selection.caretRect(*item, offset, true));
        // Inside the timed loop, so each move pays for its own deferred work and the queue does
        // not grow from one iteration to the next.
        document.editor.actions.flush();
    }
    state.counters["items"] = document.generated.items;
}
BENCHMARK(selectionCaretMove)->Unit(benchmark::kMicrosecond);
