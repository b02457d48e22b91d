// Undo boundaries, the chunked undo as the editor drives it, and switching the shown revision.
#include "Editor/EditorController.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/UndoStep.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"

namespace {

// The package's chunked undo; null when the package was given another kind (tests, tools).
ChunkUndoManager *chunkUndoOf(const EditorController &controller)
{
    return dynamic_cast<ChunkUndoManager *>(&controller.chunkUndoManager());
}

// The controller as the chunk undo's records hold it: it answers for the controller only while the
// controller lives.
class ControllerUndoEditor final : public ChunkUndoEditor
{
public:
    ControllerUndoEditor(EditorController &controller)
        : m_controller(controller)
        , m_alive(controller.lifetime())
    {
    }

    // The other methods use the controller reference unchecked, so this must be asked before any
    // of them.
    bool isAlive() const override { return !m_alive.expired(); }
    // Answers the controller itself, so records made through separate wrapper objects still name
    // the same editor.
    SelectionEditor *recordIdentity() const override { return &m_controller; }
    Revision *shownRevision() const override { return &m_controller.revision(); }
    void showRevision(Revision &revision) override { m_controller.set(revision); }
    Selection &undoSelection() override { return m_controller.selection(); }

private:
    EditorController &m_controller;
    std::weak_ptr<const void> m_alive;
};

} // namespace

void EditorController::addNotch(NotchKind kind)
{
    if (ChunkUndoManager *chunks = chunkUndoOf(*this))
        chunks->addNotch(kind);
}

void EditorController::undo()
{
    if (ChunkUndoManager *chunks = chunkUndoOf(*this))
        chunks->undo();
}

void EditorController::redo()
{
    if (ChunkUndoManager *chunks = chunkUndoOf(*this))
        chunks->redo();
}

bool EditorController::canUndo() const
{
    const ChunkUndoManager *chunks = chunkUndoOf(*this);
    return chunks && chunks->canUndo();
}

// Redo also needs an editable revision; canUndo() has no such condition.
bool EditorController::canRedo()
{
    const ChunkUndoManager *chunks = chunkUndoOf(*this);
    return chunks && chunks->canRedo() && editable();
}

// The callbacks stay off while the chunk runs, until didUndo() turns them on again, so the two
// calls must come in pairs.
void EditorController::willUndo()
{
    selection().callbacksEnabled = false;
}

void EditorController::willRedo()
{
    selection().callbacksEnabled = false;
}

void EditorController::didUndo()
{
    // The observer skipped its layout while the chunk ran; this catches up once.
    if (auto *observer = dynamic_cast<CoreDataObserver *>(coreDataObserver()))
        observer->layout();
    Selection &caret = selection();
    caret.callbacksEnabled = true;
    // The undo may have taken the caret's item out of the tree. The caret then moves to the
    // beginning of the root before it is selected again.
    if (BaseItem *start = caret.startItem(); start && start->dettached())
        caret.selectBeginning(rootItem());
    caret.reselect(false);
    caret.fireSelectionWasChanged();
    // The jump is posted, so it runs after this call has returned. The closure holds a bare this,
    // and the controller may be gone by then; the weak lifetime tells.
    std::weak_ptr<const void> alive = m_lifetime;
    MainQueue::shared().post([this, alive] {
        if (!alive.expired())
            m_delegates->forEachDelegate([](EditorDelegate &delegate) { delegate.bigJump(); });
    });
}

// Keeps the order used after an undo: layout first, then callbacks on, one report of the
// selection, and the jump posted for later.
void EditorController::didRedo()
{
    if (auto *observer = dynamic_cast<CoreDataObserver *>(coreDataObserver()))
        observer->layout();
    selection().callbacksEnabled = true;
    selection().fireSelectionWasChanged();
    std::weak_ptr<const void> alive = m_lifetime;
    MainQueue::shared().post([this, alive] {
        if (!alive.expired())
            m_delegates->forEachDelegate([](EditorDelegate &delegate) { delegate.bigJump(); });
    });
}

// Puts a record on each side of the edit, both through one wrapper. It opens no named action,
// unlike UndoStep, and without a chunked undo the edit still runs.
void EditorController::pushSelection(const std::function<void()> &edit)
{
    ChunkUndoManager *chunks = chunkUndoOf(*this);
    const auto self = std::make_shared<ControllerUndoEditor>(*this);
    if (chunks)
        chunks->registerBeforeRecord(self);
    edit();
    if (chunks)
        chunks->registerAfterRecord(self);
}

// The one undo step of a user action; here, beside the controller's own records, which it shares.
UndoStep::UndoStep(EditorController &controller, const QString &name)
    : m_controller(controller)
    , m_chunks(chunkUndoOf(controller))
{
    if (!m_chunks)
        return;
    // The action is opened first, so that the record of the state before the change falls inside
    // it.
    m_chunks->beginAction(name);
    m_chunks->registerBeforeRecord(std::make_shared<ControllerUndoEditor>(m_controller));
}

// Mirrors the constructor: the closing record is registered while the action is still open, and
// only then does the action end.
UndoStep::~UndoStep()
{
    if (!m_chunks)
        return;
    m_chunks->registerAfterRecord(std::make_shared<ControllerUndoEditor>(m_controller));
    m_chunks->endAction();
}

void UndoStep::run(EditorController &controller, const QString &name, const std::function<void()> &change)
{
    // The step needs a name: an unnamed temporary would be destroyed at the semicolon, closing the
    // action before change() runs. As a local it closes on return and also when change() throws.
    const UndoStep step(controller, name);
    change();
}

// Without a controller the change is still made, just with no undo step around it.
void UndoStep::run(EditorController *controller, const QString &name, const std::function<void()> &change)
{
    if (controller)
        run(*controller, name, change);
    else
        change();
}

// Passes only a name on: no action is opened and no selection record is made.
void UndoStep::mark(EditorController &controller, const QString &name)
{
    if (ChunkUndoManager *chunks = chunkUndoOf(controller))
        chunks->markStep(name);
}

void EditorController::set(Revision &revision)
{
    // Only the main controller writes the version shown to the package's metadata; another
    // controller can switch revisions without touching it, and needs no metadata.
    if (m_mainController) {
        PackageMetadata *metadata = packageManager().metadata();
        if (!metadata)
            fatalError(QStringLiteral("The editor controller's package has no metadata"));
        metadata->setRevision(revision.version());
    }
    m_revision = &revision;
    revision.fetchEverythingEagerly();
    // The layout cuts onto the pages this window claims; a revision never shown yet gets its first one.
    pages().readFromRevision();
    // Proxies and canvases are rebuilt for the new revision before they are laid out, and the
    // pages are sent only once that layout is done.
    proxies().recreateProxiesAndRebootCanvases();
    proxies().relayout();
    sendAllPages(false);
    // Closes the series of pages just sent. The revision change is reported last, when delegates
    // can already read the finished layout.
    m_delegates->forEachDelegate([](EditorDelegate &delegate) { delegate.commitModifications(); });
    m_delegates->forEachDelegate([](EditorDelegate &delegate) { delegate.revisionChanged(); });
}
