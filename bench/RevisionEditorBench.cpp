// The revision and page-lock commands of the editor controller on a generated 120-page screenplay
// opened as a document: a new revision (the copy, the relayout of the copy and the page reports),
// clearing the revision marks of the whole script, and locking every page with its relayout.
#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorRevisions.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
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

// A saved package with the generated screenplay, opened with the package's chunked undo in a session
// with one laid-out window whose observer is registered. settleAll() runs the dispatcher's passes at
// once on the main queue's virtual time.
class RevisedScreenplay : public BenchEditorDocument
{
public:
    RevisedScreenplay()
    {
        controller->delegates().add(*controller->coreDataObserver(), true);
        settleAll();
    }

    ChunkUndoManager &chunks() const { return dynamic_cast<ChunkUndoManager &>(session->chunkUndoManager()); }
    void settleAll()
    {
        do
            queue->advance(5);
        while (controller->inExecution() || chunks().doingUndoOrRedo() || chunks().pendingUndos() > 0);
    }
    int pageCount() const
    {
        int count = 0;
        for (Page *page = controller->revision().firstPage(); page; page = page->next())
            ++count;
        return count;
    }
    // Every text of the shown revision marked as typed in it.
    void markEveryText()
    {
        const QString id = controller->revision().uniqId();
        controller->rootItem().forSelfAndEachDescendant([&id](BaseItem &item) {
            if (Text *text = item.text())
                text->markWhole(id);
        });
        settleAll();
    }
};

// newRevision alone: the copy, the new proxies and canvases, the relayout of every page and the reports
// of every page to the delegates. The revision is deleted again outside the timing.
void newRevisionOf120Pages(benchmark::State &state)
{
    RevisedScreenplay doc;
    EditorController &controller = *doc.controller;
    for (auto _ : state) {
        if (!controller.revisions().newRevision().ok())
            state.SkipWithError("the revision was not made");
        state.PauseTiming();
        doc.settleAll();
        if (!controller.revisions().deleteRevision().ok())
            state.SkipWithError("the revision was not deleted");
        doc.settleAll();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(newRevisionOf120Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the dispatcher's pass that hands the copy's new objects to the window's observer.
void newRevisionOf120PagesWithTheObserversPass(benchmark::State &state)
{
    RevisedScreenplay doc;
    EditorController &controller = *doc.controller;
    for (auto _ : state) {
        if (!controller.revisions().newRevision().ok())
            state.SkipWithError("the revision was not made");
        doc.settleAll();
        state.PauseTiming();
        if (!controller.revisions().deleteRevision().ok())
            state.SkipWithError("the revision was not deleted");
        doc.settleAll();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(newRevisionOf120PagesWithTheObserversPass)->Unit(benchmark::kMillisecond)->Iterations(3);

// clearRevised with the whole script selected and every text marked.
void clearRevisedOverTheWholeScript(benchmark::State &state)
{
    RevisedScreenplay doc;
    EditorController &controller = *doc.controller;
    for (auto _ : state) {
        state.PauseTiming();
        doc.markEveryText();
        controller.selection().selectAll();
        if (!controller.revisions().revisionsInSelection())
            state.SkipWithError("nothing is marked");
        state.ResumeTiming();
        controller.revisions().clearRevised();
        state.PauseTiming();
        if (controller.revisions().revisionsInSelection())
            state.SkipWithError("marks are left");
        doc.settleAll();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(clearRevisedOverTheWholeScript)->Unit(benchmark::kMillisecond)->Iterations(5);

// lockPages: a lock record for every item of every page, the notch and the relayout.
void lockPagesOf120Pages(benchmark::State &state)
{
    RevisedScreenplay doc;
    EditorController &controller = *doc.controller;
    for (auto _ : state) {
        controller.pageFrame().lockPages();
        state.PauseTiming();
        if (!controller.pageFrame().allPagesAreLocked())
            state.SkipWithError("a page was left unlocked");
        doc.settleAll();
        controller.pageFrame().unlockPages(false);
        doc.settleAll();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(lockPagesOf120Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
