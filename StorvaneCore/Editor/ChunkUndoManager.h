#pragma once

#include "Editor/NotchKind.h"
#include "Editor/DocumentChunkUndo.h"
#include "Selection/SerializedSelection.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ObjectContext;
class Revision;
class Selection;
class SelectionEditor;
class UndoManager;

// Told before and after every chunk Undo and Redo (the application's panes). A delegate that goes away
// removes itself first.
class ChunkUndoManagerDelegate
{
public:
    virtual ~ChunkUndoManagerDelegate();
    virtual void willUndoChunk() { }
    virtual void willRedoChunk() { }
    virtual void didUndoChunk() { }
    virtual void didRedoChunk() { }
};

// What the chunk undo needs of the package's change dispatch: whether it still has work queued, and a
// queue for the second part of an Undo or Redo, which runs once the store changes of the steps have
// been handed out.
class ChunkUndoDispatch
{
public:
    virtual ~ChunkUndoDispatch();
    virtual bool inExecution() const = 0;
    virtual void addPostAction(const QString &name, std::function<void()> action) = 0;
};

// An editor whose selection and shown revision the chunk undo puts back. The records of an edit hold
// it shared; once the editor behind it has gone (its window closed) it answers isAlive() false and its
// records are skipped.
class ChunkUndoEditor
{
public:
    virtual ~ChunkUndoEditor();
    virtual bool isAlive() const = 0;
    // The identity that the editor's records carry (SelectionPlusRevision::controller).
    virtual SelectionEditor *recordIdentity() const = 0;
    virtual Revision *shownRevision() const = 0;
    // Shows another revision (rebuilding the editor's layout).
    virtual void showRevision(Revision &revision) = 0;
    virtual Selection &undoSelection() = 0;
};

// The package's chunked undo. Every store change is recorded by the document's undo manager in small
// groups (one per pass of the event loop); this class cuts them into chunks that a user expects one Undo
// to take back: a run of typing, a run of deletions, one structural change. A chunk begins at a notch,
// an undo action registered whenever the kind of edit changes in a way that matters (notchTable) or a
// run of typing has gone on for more than typingChunkSeconds. Undo steps back until it has taken back a
// notch, and on past it while what it took back changed nothing (a click after an action notches, but
// no edit may follow); Redo repeats as many steps as the matching Undo took back.
//
// Around each edit the editors register selection records (registerBeforeRecord/registerAfterRecord);
// after an Undo each editor's selection and revision are put back to where they were before the chunk,
// after a Redo to where they were after it.
//
// One per open package; main thread only. The undo manager must outlive this object; the actions this
// object registered with it are removed when it goes.
class ChunkUndoManager final : public DocumentChunkUndo
{
public:
    // Seconds since 1970; injectable so that tests control the typing clock.
    using WallClock = std::function<double()>;
    using ActionToken = quint64;

    explicit ChunkUndoManager(UndoManager *uma, WallClock wallClock = {});
    ~ChunkUndoManager() override;

    // PackageChunkUndo
    void setObjectContext(ObjectContext *objectContext) override;
    UndoManager *internalUndoManager() const override { return m_undoManager; }

    // DocumentChunkUndo: the package's dispatcher becomes the one consulted before an Undo and given
    // the second parts.
    void setPackage(PackageManager &packageManager, Dispatcher &dispatcher) override;
    PackageManager *packageManager() const { return m_packageManager; }
    // Any dispatch (tests give their own); not owned.
    void setDispatcher(ChunkUndoDispatch *dispatcher) { m_dispatcher = dispatcher; }
    ChunkUndoDispatch *dispatcher() const { return m_dispatcher; }

    // Forgets every undo and redo step, then makes the undo manager the context's again. The context
    // must be set.
    void reset() override;
    // Bracket work that must leave no undo steps (counted like the undo manager's registration).
    void disable();
    void enable();

    bool canUndo() const;
    bool canRedo() const;
    bool sth2redo() const { return canRedo(); }
    bool doingUndo() const { return m_doingUndo; }
    bool doingRedo() const { return m_doingRedo; }
    bool doingUndoOrRedo() const { return m_doingUndo || m_doingRedo; }

    // Announces the kind of the edit that follows; registers a notch when the kind change or the typing
    // clock asks for one. `name` names the chunk a notch begins (the Edit menu's "Undo <name>"); empty
    // takes the kind's own name. Inside an action (beginAction) nothing is registered: the edit belongs
    // to the action.
    void addNotch(NotchKind kind, const QString &name = {});
    // One user action (a command, a gesture): everything changed until the matching endAction is one
    // chunk of its own named `name`, whatever notches the code inside announces; the next edit of any
    // kind begins a new chunk. Actions nest; only the outermost one counts. While an Undo or Redo
    // runs, no chunk is begun.
    // Before an outermost action begins, the pending-edit writer runs: what a control holds but has not
    // written yet is written first, as a step of its own, never as part of the action.
    void beginAction(const QString &name);
    void endAction();
    // A step for a change that code the caller cannot wrap makes at once, in this pass of the event loop
    // (a form field writing its value as it loses the keyboard): a structural notch named `name`. The
    // next notch closes the step. After a step (this one or an action), the notch of a click or a caret
    // move that comes in the same pass (the page taking the click that took the keyboard from the
    // field) begins a group of the undo manager of its own, so that an Undo of its chunk leaves the step
    // alone.
    void markStep(const QString &name);
    bool inAction() const { return m_actionDepth > 0; }
    // Writes an edit the writer typed into a control that still has the keyboard (a form's field writes
    // when it is left). The window that shows the document sets it; none: nothing is ever pending.
    void setPendingEditWriter(std::function<void()> writer) { m_pendingEditWriter = std::move(writer); }
    // The names of the chunks the next Undo and Redo take back; empty when the chunk has none (the
    // typing at the very start of a document) or there is nothing to undo or redo. A chunk that changed
    // nothing (a click in the page after an action begins one that no edit followed) is taken back
    // together with the chunk below it, and named after that one.
    QString undoActionName() const;
    QString redoActionName() const;
    NotchKind lastKind() const { return m_lastKind; }
    qint64 beginOfCurrentInsert() const { return m_beginOfCurrentInsert; }
    const std::vector<int> &redoCounter() const { return m_redoCounter; }

    // One chunk back. While the dispatcher still has work queued the Undo waits and runs as soon as it
    // is free; every Undo asked for runs, in turn.
    void undo();
    // One chunk forward: as many steps as the last Undo took back (one when none is recorded).
    void redo();
    // Undos asked for that wait for the dispatcher.
    int pendingUndos() const { return m_pendingUndos; }

    // Registers a record of the editor's selection and shown revision with the undo manager; the
    // editor's pushSelection calls these before and after an edit.
    void registerBeforeRecord(const std::shared_ptr<ChunkUndoEditor> &editor);
    void registerAfterRecord(const std::shared_ptr<ChunkUndoEditor> &editor);
    // The records met by the last Undo (before-records) and Redo (after-records), one per revision.
    std::vector<SelectionPlusRevision> selectionAndRevisionBeforeControllerAction() const;
    std::vector<SelectionPlusRevision> selectionAndRevisionAfterControllerAction() const;

    // Delegates in registration order; each is listed once.
    void addDelegate(ChunkUndoManagerDelegate &delegate);
    void removeDelegate(ChunkUndoManagerDelegate &delegate);

    // Runs `action` after every single undo step until the token is removed.
    ActionToken whenUndoDone(std::function<void()> action);
    void removeWhenUndoDone(ActionToken token);

    // Debugging: the banner, the undo stack and the redo stack as text; showStacks prints it.
    QString stacksDescription(const QString &title) const;
    void showStacks(const QString &title) const;
    void showStacks2(const QString &title) const { showStacks(title); }

    ChunkUndoManager(const ChunkUndoManager &) = delete;
    ChunkUndoManager &operator=(const ChunkUndoManager &) = delete;

private:
    struct Record
    {
        SelectionPlusRevision value;
        std::shared_ptr<ChunkUndoEditor> editor;
    };
    struct WhenUndoDoneAction
    {
        ActionToken token;
        std::function<void()> action;
    };
    // A chunk on the undo or the redo stack, known by the notch that begins it: the notch's undo action
    // moves its own entry between the stacks, so that a name can never belong to another chunk, even
    // when two notches share a group of the undo manager. `empty` while nothing but the chunk undo's
    // own actions was registered after the notch. `namedByEdit` once an edit, not a click or a caret
    // move, gave the chunk its name.
    struct Chunk
    {
        quint64 notch;
        QString name;
        bool empty;
        bool namedByEdit;
    };

    qint64 nowSeconds() const;
    UndoManager &undoManager() const;
    ChunkUndoDispatch &requireDispatcher() const;
    void registerNotch(const QString &name, bool namedByEdit);
    // The undo actions: each registers itself again, so that Redo and a later Undo meet it again.
    void setNotchWithTime(quint64 notch);
    // What the undo manager recorded besides this object's own notches and records.
    quint64 changeCount() const;
    void countOwnRegistration();
    bool topChunkIsEmpty() const;
    // Fixes the top chunk's `empty` once a change has followed its notch.
    void settleTopChunk();
    void setBeforeAction(const Record &record);
    void setAfterAction(const Record &record);
    void registerBefore(const Record &record);
    void registerAfter(const Record &record);
    static Record recordOf(const std::shared_ptr<ChunkUndoEditor> &editor);
    void runUndo();
    void scheduleWaitingUndo();
    void undoPartTwo();
    void redoPartTwo();
    void restore(const std::vector<Record> &records);
    void forEachDelegate(void (ChunkUndoManagerDelegate::*call)());

    UndoManager *m_undoManager;
    WallClock m_wallClock;
    ObjectContext *m_objectContext = nullptr;
    PackageManager *m_packageManager = nullptr;
    ChunkUndoDispatch *m_dispatcher = nullptr;
    std::unique_ptr<ChunkUndoDispatch> m_packageDispatch;
    std::vector<Record> m_afterRecords;
    std::vector<Record> m_beforeRecords;
    std::vector<ChunkUndoManagerDelegate *> m_delegates;
    std::vector<WhenUndoDoneAction> m_actions;
    ActionToken m_nextToken = 1;
    qint64 m_beginOfCurrentInsert = 0;
    std::vector<int> m_redoCounter;
    bool m_doingUndo = false;
    bool m_doingRedo = false;
    bool m_undoNotch = false;
    NotchKind m_lastKind = NotchKind::start;
    int m_actionDepth = 0;
    std::function<void()> m_pendingEditWriter;
    bool m_writingPendingEdit = false;
    // The chunks on the undo and the redo stack, newest last.
    std::vector<Chunk> m_undoChunks;
    std::vector<Chunk> m_redoChunks;
    quint64 m_nextNotch = 1;
    // The change count at which the top chunk of the undo stack was last known to be empty.
    quint64 m_changesAtTopChunk = 0;
    quint64 m_ownRegistrations = 0;
    // A step (an action, or a marked step) is the top chunk and no notch has closed it yet.
    bool m_stepOpen = false;
    int m_pendingUndos = 0;
    MainQueue::TaskId m_waitingUndoTask = 0;
    ObserverRegistration m_didUndoObserver;
    // The post-actions of the second parts may outlive this object in the dispatcher's queue.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The package editor service that makes the chunked undo (PackageEditorServices::makeChunkUndoManager).
std::unique_ptr<PackageChunkUndo> makeChunkUndoManager(UndoManager *uma);
