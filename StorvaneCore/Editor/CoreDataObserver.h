#pragma once

#include "Editor/ChangeFilter.h"
#include "Editor/EditorObserver.h"

#include "Foundation/MainQueue.h"

#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

class ChunkUndoManager;
class CoreDataNotificationObject;
class EditorController;
class Page;
class Proxy;
struct Notification;

// The "Main" object-store observer of one editor controller: every gathered change of the store, whoever
// made it, is applied to that window's layout. One pass per change: the change is reduced to sets
// (ChangeFilter); character names are kept unique; a destroyed shown revision is replaced by the last
// one; a new page geometry resizes the pages; the delegates hear which pages changed; the proxy tree is
// brought in line with the item tree; cached pictures of changed cards and media are thrown away; the
// character cues are tied to their characters; and the pages are laid out again, unless nothing
// relevant changed or an undo or redo is running (the controller lays out once when it is over).
//
// Owned by its controller, which wires it; the Write pane registers it as a delegate. A deferred
// table-of-contents refresh is cancelled when the observer goes with its controller. Main thread only.
class CoreDataObserver final : public EditorObserver
{
public:
    explicit CoreDataObserver(QString debugName);
    ~CoreDataObserver() override;

    CoreDataObserver(const CoreDataObserver &) = delete;
    CoreDataObserver &operator=(const CoreDataObserver &) = delete;

    void wire(EditorController &controller) override;
    const void *editorDelegateId() const override { return this; }
    // The whole pipeline for one change.
    void coreDataNotification(const CoreDataNotificationObject &info) override;

    // Lays the pages out now: relayout, empty pages removed, the selection repaired, the redraw area
    // handed to the delegates.
    void layout();
    // Asks for a refresh of a table-of-contents proxy that is out of date, one second from now; at most
    // one refresh waits at any time.
    void scheduleTocUpdate(Proxy &proxy);
    bool updateTocWaiting() const { return m_tocTask != 0; }

    const QString &debugName() const { return m_debugName; }
    // What the last change was reduced to, and its pages in ascending page number.
    const ChangeFilter &lastChange() const { return m_filter; }
    const std::vector<Page *> &orderedPages() const { return m_orderedPages; }

private:
    EditorController &controller() const;
    ChunkUndoManager *chunkUndo() const;
    bool undoOrRedoRunning() const;
    void forEachDelegate(const std::function<void(EditorDelegate &)> &call) const;
    void redisplayEveryPage() const;

    // The pipeline's steps, in the order they run.
    void dontAllowRepeatedNames();
    void panicIfRevisionDestroyed();
    void resizePagesUsingRevision();
    void addToSpellChecker();
    void syncItemsToProxies();
    void deletedCachedFiles();
    void tellDelegatesAboutPages();
    void flagStatementsAsDirty();
    void updateSceneHeaders();
    void syncCharaktersWithPersonas();
    void redisplayOrRepaintEverythingIfNeeded();
    void layoutIfNeeded();
    void scheduleTocUpdates();
    void removeScenelessPropLinks(const CoreDataNotificationObject &info);

    QString m_debugName;
    EditorController *m_controller = nullptr;
    ChangeFilter m_filter;
    std::vector<Page *> m_orderedPages;
    MainQueue::TaskId m_tocTask = 0;
    // The characters the last check of repeated names renamed, with the names it gave them: each was
    // unique in its revision's cast then. A change of those alone, to those names, needs no new check.
    std::unordered_map<const Charakter *, QString> m_renamedUnique;
};

// Debugging aids for an object context's change notification, written to the log file.
// "   NOTIFICATION: Inserts <n>, updates <n>, deletions <n>"
QString notificationDumpMiniText(const Notification &notification);
// "   INSERTIONS", "    --- <object>" per inserted object, then the same for "   UPDATES" and "   DELETIONS".
QString notificationDumpText(const Notification &notification);
void dumpMini(const Notification &notification);
void dump(const Notification &notification);
