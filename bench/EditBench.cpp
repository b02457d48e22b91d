/*
 * Times three edits on a generated screenplay that is laid out as in a window but has none:
 * deleting everything, a clipboard round trip, and typing one character. Each benchmark builds an
 * EditedDocument, whose constructor generates the script, lays it out and ties a selection to the
 * layout and to a stub editor. The edits then go through StructuralEdits or ClipboardTree with
 * that selection. Follow-up work collects in the stub editor's PostActions, which the benchmarks
 * flush by hand outside the timing.
 */
#include "Selection/ClipboardTree.h"
#include "Selection/PostActions.h"
#include "Selection/Selection.h"
#include "Selection/SelectionEditor.h"
#include "Selection/StructuralEdits.h"
#include "Tree/SerializedItem.h"

#include "Foundation/UndoManager.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"
#include "BenchLayoutHost.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

// Stands in for the window's editor that a Selection needs: it supplies a revision and a queue of
// post actions, ignores trait changes and reports no listeners and no selection objects.
class Editor : public SelectionEditor
{
public:
    Revision *revision = nullptr;
    // Nothing in this class flushes the queue, so each benchmark does it where the time does not
    // count.
    PostActions actions;
    Revision *shownRevision() const override { return revision; }
    bool autoIndenting() const override { return true; }
    void setCurrentTraits(const Traits &) override { }
    std::vector<SelectionListener *> selectionListeners() const override { return {}; }
    PostActions &postActions() override { return actions; }
    SelectionObjects *selectionObjects() const override { return nullptr; }
};

// A generated screenplay laid out on two measuring threads, with a selection on its layout. `prepare`
// may change the tree before the layout.
struct EditedDocument
{
    // The steps depend on their order: the tree is finished first, then the revision is handed to
    // host and editor, then pages are read, proxies made and laid out, and last the selection is
    // attached to the finished layout.
    explicit EditedDocument(int pages, const std::function<void(BaseItem &root)> &prepare = {})
        : generated(makeGeneratedBenchDocument({5, pages, 12}))
    {
        // An empty std::function throws when called, hence the test for the default argument.
        if (prepare)
            prepare(*generated.root);
        // Comes after `prepare`, so that the margins are assigned on the tree in its final form.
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
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The proxies take references to the four members before them, and the selection,
    // which refers to the proxies and the editor, goes first.
    GeneratedBenchDocument generated;
    BenchLayoutHost host;
    TextMetrics metrics;
    CanvasContainer canvases{host};
    PageContainer pageContainer{host};
    ProxyContainer proxies{host, canvases, pageContainer, metrics};
    Editor editor;
    Selection selection;
};

} // namespace

// Select all of a 120-page screenplay and delete it: the text and destroy walks, the repair and the
// merge. Each deletion is undone (untimed) for the next round.
static void editSelectAllAndDelete(benchmark::State &state)
{
    EditedDocument document(120);
    UndoManager *undo = document.generated.context->undoManager();
    // With grouping by event off, the group opened and closed in each round holds one deletion, so
    // a single undo() takes back exactly that.
    undo->setGroupsByEvent(false);
    // Drops whatever making the document recorded, so that the stack starts empty.
    undo->removeAllActions();
    for (auto _ : state) {
        state.PauseTiming();
        // Selected anew in each round, since the deletion took away what the selection covered.
        document.selection.selectAll();
        undo->beginUndoGrouping();
        state.ResumeTiming();
        StructuralEdits::deleteRange(*document.generated.root, document.selection, false);
        state.PauseTiming();
        // The group has to be closed before undo() can take it back as a whole.
        undo->endUndoGrouping();
        undo->undo();
        // Flushed after the undo, so that nothing queued by this round is left to run in the next
        // one.
        document.editor.actions.flush();
        state.ResumeTiming();
    }
    state.counters["items"] = document.generated.items;
}
// The count is fixed because the untimed undo and flush of a round would otherwise be repeated as
// often as the library saw fit.
BENCHMARK(editSelectAllAndDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

// Copy 50 pages as a clipboard tree, archive it, read the archive back and rebuild the items.
static void editSerialiseArchiveAndRebuild(benchmark::State &state)
{
    EditedDocument document(50);
    document.selection.selectAll();
    document.editor.actions.flush();
    // Writes no file and answers with a fixed name, which keeps image output out of the
    // measurement.
    const PastedImageWriter writer = [](const QImage &) { return Result<QString, Failure>(QStringLiteral("x.png")); };
    int nodes = 0;
    for (auto _ : state) {
        Stack stack = ClipboardTree::stackFor(document.selection);
        const SerializedItem copied = ClipboardTree::serializedItem(document.selection, stack, {});
        Result<SerializedItem, Failure> read = SerializedItem::unarchived(copied.archived());
        // SkipWithError does not leave the loop by itself, so the return is needed before
        // read.value() is used.
        if (!read.ok()) {
            state.SkipWithError("the archive did not read back");
            return;
        }
        // The rebuilt items belong to the document's context, but this code does not append them
        // to the tree, so each round copies the same selection.
        const RebuiltItems pasted = createItem(read.value(), *document.generated.revision, *document.generated.context,
                                               writer, std::nullopt);
        benchmark::DoNotOptimize(pasted.item);
        nodes = copied.count();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(editSerialiseArchiveAndRebuild)->Unit(benchmark::kMillisecond)->Iterations(10);

// Typing one character at the caret in the middle of a paragraph of about 3,000 characters.
static void editTypeOneCharacter(benchmark::State &state)
{
    // Captured by reference and set while the EditedDocument is being constructed, so it is valid
    // from the next statement on.
    BaseItem *paragraph = nullptr;
    EditedDocument document(2, [&paragraph](BaseItem &root) {
        paragraph = root.findFirst([](BaseItem &item) { return item.type() == ItemType::general; });
        QString text;
        // The sentence has 40 characters with its trailing space, so 75 copies give exactly 3,000,
        // and offset 1,500 below is the middle.
        while (text.size() < 3000)
            text += QStringLiteral("The harbour lights went out one by one. ");
        paragraph->replace(text, std::nullopt, std::nullopt, std::nullopt);
    });
    document.selection.set(*paragraph, 1500, *paragraph, 1500);
    // Looked up once before the loop, so the timing covers the insertion alone.
    const Traits traits = preferredTraits(*paragraph);
    const QString typed = QStringLiteral("x");
    for (auto _ : state) {
        // Nothing is undone here: the paragraph grows with the rounds, and the "characters"
        // counter shows its final length.
        StructuralEdits::insert(*paragraph, typed, traits, document.selection, std::nullopt);
        state.PauseTiming();
        document.editor.actions.flush();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(paragraph->textLength());
}
// The fixed count bounds that growth: 2,000 insertions of one character take the paragraph from
// 3,000 to 5,000.
BENCHMARK(editTypeOneCharacter)->Unit(benchmark::kMicrosecond)->Iterations(2000);
