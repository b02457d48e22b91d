#include "BenchChangeRecorder.h"
#include "BenchEditorDocument.h"
#include "UnshownOutlineView.h"

#include "EditorView/EditorViewValve.h"
#include "Kit/Outline/OutlineModel.h"
#include "Panes/Write/Outline/OutlineNode.h"
#include "Panes/Write/Outline/OutlineTree.h"
#include "Panes/Write/Outline/WriteOutline.h"
#include "Panes/Write/Outline/WriteOutlineController.h"
#include "Panes/Write/Outline/WriteOutlineView.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"


#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

// The Write outline over a generated 120-page screenplay (about 3,000 items), shown with every scene
// open: the outline's share of one typed character (the change as the dispatcher hands it over), a
// build of the tree, a structural change (rebuild and reload of the whole outline, the selection kept)
// and one keystroke in the outline's search field.

namespace {

// Members are destroyed in reverse order, so the outline goes while the valve and the document it
// was set up with still exist.
struct OutlineBench
{
    OutlineBench()
    {
        outline.view().resize(280, 900);
        outline.view().show();
        outline.setup(*document.controller, valve, nullptr);
        // Runs after setup, because it looks up nodes in the outline's tree. Only direct children
        // of the root are visited, and a child without a node is skipped.
        for (BaseItem *child = document.controller->rootItem().firstChild(); child; child = child->next()) {
            if (OutlineNode *node = outline.tree().nodeFor(*child))
                outline.outlineView().expandNode(*node);
        }
        document.controller->delegates().add(recorder, false);
        // Paints once here, so that the first paint falls outside the timed loops.
        outline.view().repaint();
    }

    int items() const
    {
        // The walk starts at the root itself, so the root is included in the count.
        int count = 0;
        document.controller->rootItem().forSelfAndEachDescendant([&count](BaseItem &) { ++count; });
        return count;
    }

    BenchQuietStdout quiet;
    BenchEditorDocument document;
    EditorViewValve valve;
    WriteOutline outline;
    BenchChangeRecorder recorder;
};

BaseItem *firstOfKind(EditorController &controller, ItemType type)
{
    // The walk has no early exit; the check on found keeps the first match. The result is null
    // when no item has the type.
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == type)
            found = &item;
    });
    return found;
}

void BM_WriteOutlineTypedCharacter(benchmark::State &state)
{
    OutlineBench bench;
    EditorController &controller = *bench.document.controller;
    BaseItem *dialogue = firstOfKind(controller, ItemType::dialog);
    // The character is typed once, untimed. Pending changes are processed and the queue advanced
    // so that the recorder holds the resulting change, which the loop then replays.
    controller.selecting().select(*dialogue, 1, false);
    controller.typing().insert(QStringLiteral("x"));
    bench.document.context().processPendingChanges();
    bench.document.queue->advance(2);
    if (!bench.recorder.last) {
        state.SkipWithError("no change was handed over");
        return;
    }
    const CoreDataNotificationObject change = *bench.recorder.last;
    OutlineModel &model = bench.outline.outlineView().outlineModel();
    int redrawn = 0;
    int resets = 0;
    // Connected after the typing, so the counters cover only the replayed notifications.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&redrawn] { ++redrawn; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (auto _ : state)
        bench.outline.outlineController().coreDataNotification(change);
    if (resets > 0)
        state.SkipWithError("a typed character reloaded the outline");
    // Counts dataChanged signals averaged over iterations: 300 signals in 100 iterations are
    // reported as 3.
    state.counters["rows redrawn"] = benchmark::Counter(double(redrawn), benchmark::Counter::kAvgIterations);
    state.counters["items"] = bench.items();
}
BENCHMARK(BM_WriteOutlineTypedCharacter)->Unit(benchmark::kMillisecond);

void BM_WriteOutlineBuildFromScratch(benchmark::State &state)
{
    OutlineBench bench;
    // A second tree, apart from the fixture's own; the fixture supplies only the controller whose
    // root item it reads.
    OutlineTree tree;
    UnshownOutlineView view;
    EditorController &controller = *bench.document.controller;
    tree.rootItem = [&controller]() -> BaseItem * { return &controller.rootItem(); };
    tree.outlineView = &view;
    for (auto _ : state)
        tree.buildFromScratch();
    state.counters["nodes"] = double(tree.nodeCount());
}
BENCHMARK(BM_WriteOutlineBuildFromScratch)->Unit(benchmark::kMillisecond);

void BM_WriteOutlineRebuildWithReload(benchmark::State &state)
{
    OutlineBench bench;
    EditorController &controller = *bench.document.controller;
    BaseItem *scene = firstOfKind(controller, ItemType::scene);
    WriteOutlineView &view = bench.outline.outlineView();
    view.selectRowIndexes({view.rowForItem(bench.outline.tree().nodeFor(*scene))}, false);
    // No scene is edited: the change merely lists this one as updated, and the same notification
    // is sent in each iteration.
    ObjectChanges changes;
    changes.updated.push_back(scene);
    const CoreDataNotificationObject change(changes, {});
    for (auto _ : state) {
        bench.outline.outlineController().coreDataNotification(change);
        // repaint() paints at once, so the drawing is part of the measured time.
        view.viewport()->repaint();
    }
    // Compares the number of selected rows with the single row selected before the loop, not which
    // row it is.
    if (view.selectedRowObjects().size() != 1)
        state.SkipWithError("the selection was lost");
}
BENCHMARK(BM_WriteOutlineRebuildWithReload)->Unit(benchmark::kMillisecond);

void BM_WriteOutlineFilterKeystroke(benchmark::State &state)
{
    OutlineBench bench;
    // Odd rounds set "the" and even rounds "th", so the filter text differs from the previous one
    // in every iteration.
    int round = 0;
    for (auto _ : state) {
        // One more letter typed, then taken back.
        bench.outline.setFilter(++round % 2 ? QStringLiteral("the") : QStringLiteral("th"));
        bench.outline.view().repaint();
    }
}
BENCHMARK(BM_WriteOutlineFilterKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
