// Chunked undo and the "Main" observer on a generated 120-page screenplay opened as a document: Undo
// of a run of typing and of a paste, the one relayout after the chunk included, and the observer's own
// work for a one-character edit.
#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectChanges.h"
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

// The Write pane's part: the chunk undo's calls reach the window's controller.
class Pane final : public ChunkUndoManagerDelegate
{
public:
    explicit Pane(EditorController &controller)
        : m_controller(controller)
    {
    }
    void willUndoChunk() override { m_controller.willUndo(); }
    void willRedoChunk() override { m_controller.willRedo(); }
    void didUndoChunk() override { m_controller.didUndo(); }
    void didRedoChunk() override { m_controller.didRedo(); }

private:
    EditorController &m_controller;
};

// A saved package with the generated screenplay, opened in a session with one laid-out window whose
// observer and pane are registered. Time is the main queue's virtual time: settle() runs the
// dispatcher's passes at once.
class OpenScreenplay : public BenchEditorDocument
{
public:
    OpenScreenplay()
    {
        controller->delegates().add(*controller->coreDataObserver(), true);
        pane = std::make_unique<Pane>(*controller);
        chunks().addDelegate(*pane);
        settle();
    }
    ~OpenScreenplay() { chunks().removeDelegate(*pane); }

    ChunkUndoManager &chunks() const { return dynamic_cast<ChunkUndoManager &>(session->chunkUndoManager()); }
    CoreDataObserver &observer() const { return dynamic_cast<CoreDataObserver &>(*controller->coreDataObserver()); }
    ObjectContext &context() const { return *session->packageManager().objectContext(); }
    void settle(qint64 ms = 10) { queue->advance(ms); }
    // Runs passes until the dispatcher and the chunk undo are idle.
    void settleAll()
    {
        do
            settle(5);
        while (controller->inExecution() || chunks().doingUndoOrRedo() || chunks().pendingUndos() > 0);
    }
    qsizetype itemCount() const
    {
        qsizetype count = 0;
        controller->rootItem().forSelfAndEachDescendant([&](BaseItem &) { ++count; });
        return count;
    }
    int pageCount() const
    {
        int count = 0;
        for (Page *page = controller->revision().firstPage(); page; page = page->next())
            ++count;
        return count;
    }
    BaseItem *paragraph(int n) const
    {
        int seen = 0;
        BaseItem *found = nullptr;
        controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!found && item.type() == ItemType::general && seen++ == n)
                found = &item;
        });
        return found;
    }

    std::unique_ptr<Pane> pane;
};

// About four seconds of typing: one keystroke per pass of the event loop, each its own undo step.
constexpr int keystrokesInFourSeconds = 30;

void undoOfAFourSecondTypingChunk(benchmark::State &state)
{
    OpenScreenplay doc;
    EditorController &controller = *doc.controller;
    BaseItem *item = doc.paragraph(40);
    const std::optional<QString> original = item->textString();
    for (auto _ : state) {
        state.PauseTiming();
        controller.selection().set(*item, 0, *item, 0);
        controller.addNotch(NotchKind::click);
        for (int i = 0; i < keystrokesInFourSeconds; ++i) {
            controller.pushSelection([&] {
                controller.addNotch(NotchKind::insert);
                item->text()->replace(QStringLiteral("x"), std::nullopt, CharacterRange{i, 0}, std::nullopt);
                controller.selection().set(*item, i + 1, *item, i + 1);
            });
            doc.settle(2);
        }
        doc.settleAll();
        state.ResumeTiming();
        controller.undo();
        doc.settleAll();
        if (item->textString() != original)
            state.SkipWithError("the chunk was not taken back");
    }
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(undoOfAFourSecondTypingChunk)->Unit(benchmark::kMillisecond)->Iterations(20);

void undoOfAPasteOf500Items(benchmark::State &state)
{
    OpenScreenplay doc;
    EditorController &controller = *doc.controller;
    BaseItem *after = doc.paragraph(40);
    const qsizetype items = doc.itemCount();
    DocumentServices &services = requiredDocumentServices(doc.context());
    for (auto _ : state) {
        state.PauseTiming();
        controller.selection().set(*after, 0, *after, 0);
        controller.pushSelection([&] {
            controller.addNotch(NotchKind::structural);
            BaseItem *parent = after->parent();
            for (int i = 0; i < 500; ++i) {
                ItemCreation creation;
                creation.text = QStringLiteral("Pasted paragraph %1 with a few words in it.").arg(i);
                BaseItem *pasted = services.createItem(doc.context(), &controller.revision(), ItemType::general, creation);
                parent->append(*pasted);
            }
        });
        doc.settleAll();
        if (doc.itemCount() != items + 500)
            state.SkipWithError("nothing was pasted");
        state.ResumeTiming();
        controller.undo();
        doc.settleAll();
        if (doc.itemCount() != items)
            state.SkipWithError("the paste was not taken back");
    }
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(undoOfAPasteOf500Items)->Unit(benchmark::kMillisecond)->Iterations(10);

// The observer's pipeline for one changed text, without the relayout: run while a chunk undo is in
// progress, when the observer leaves the layout to the controller.
void observerWorkForAOneCharacterEdit(benchmark::State &state)
{
    OpenScreenplay doc;
    BaseItem *item = doc.paragraph(40);
    item->text()->replace(QStringLiteral("y"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
    doc.settleAll();
    ObjectChanges changes;
    changes.updated.push_back(item->text());
    const CoreDataNotificationObject info(changes, {{item->text(), {QStringLiteral("attributedString")}}});
    doc.controller->undo(); // nothing to undo; the chunk stays open until its second part runs
    for (auto _ : state)
        doc.observer().coreDataNotification(info);
    doc.settleAll();
}
BENCHMARK(observerWorkForAOneCharacterEdit)->Unit(benchmark::kMicrosecond);

} // namespace
