// The text-format pane of the Write inspector on a generated 120-page screenplay: its refresh for a caret
// that moves into another paragraph, and showing the pane (its family list filled from the font
// database, its controls read from the caret's style).
#include "BenchEditorDocument.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Panes/Write/Inspector/TextController.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// Gathers dialog, intExt and general items in the order the tree walk meets them. The pointers
// stay owned by the document, so the list must not outlive it.
std::vector<BaseItem *> paragraphs(EditorController &controller)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&found](BaseItem &item) {
        if (item.type() == ItemType::dialog || item.type() == ItemType::intExt || item.type() == ItemType::general)
            found.push_back(&item);
    });
    return found;
}

// The host is declared before the pane, so the pane is destroyed first, while the widget its view
// was parented to still exists.
struct ShownPane
{
    explicit ShownPane(EditorController &controller)
    {
        host = std::make_unique<QWidget>();
        host->resize(300, 600);
        pane = std::make_unique<TextController>();
        InspectorPaneReferences references;
        references.controller = &controller;
        references.packageManager = &controller.packageManager();
        references.window = host.get();
        pane->setReferences(references);
        pane->view()->setParent(host.get());
        host->show();
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<TextController> pane;
};

void BM_TextPaneCaretMovedIntoAnotherParagraph(benchmark::State &state)
{
    // Declared ahead of the document, so it covers the document's construction and its destruction
    // as well.
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    EditorController &controller = *document.controller;
    const std::vector<BaseItem *> items = paragraphs(controller);
    // With no paragraph the modulo below would divide by zero, and with one the caret could never
    // change paragraph.
    if (items.size() < 2) {
        state.SkipWithError("The script has too few paragraphs");
        return;
    }
    ShownPane shown(controller);
    std::size_t index = 0;
    BaseItem *old = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        BaseItem *item = items[index];
        // Strides of 7 wrap round the list: with 100 paragraphs, index 98 is followed by 105 % 100
        // = 5.
        index = (index + 7) % items.size();
        // The caret is moved with the clock paused, so only the pane's own reaction below is
        // timed.
        controller.selecting().select(*item, 0, false);
        state.ResumeTiming();
        // The previous item is null on the first iteration and the last selected paragraph
        // afterwards.
        shown.pane->selectionChanged(item, old);
        old = item;
    }
}
BENCHMARK(BM_TextPaneCaretMovedIntoAnotherParagraph)->Unit(benchmark::kMillisecond);

void BM_TextPaneShown(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    EditorController &controller = *document.controller;
    const std::vector<BaseItem *> items = paragraphs(controller);
    if (!items.empty())
        controller.selecting().select(*items.front(), 0, false);
    for (auto _ : state) {
        // The timed part is the whole constructor, the host widget included, and the read of the
        // family count.
        auto shown = std::make_unique<ShownPane>(controller);
        benchmark::DoNotOptimize(shown->pane->fontFamily->count());
        state.PauseTiming();
        // Destroyed explicitly while paused; left to the end of the loop body, the teardown would
        // run after timing resumes and be counted.
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TextPaneShown)->Unit(benchmark::kMillisecond);

} // namespace
