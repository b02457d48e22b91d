#pragma once

#include "Editor/EditorDelegate.h"
#include "Package/PackageEditorServices.h"

#include "Foundation/NotificationCenter.h"

#include <QHash>
#include <QSet>
#include <QRectF>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditorController;
class ManagedObject;
class RedrawTarget;
struct ObjectChanges;

// The change dispatcher of one open package, shared by every window of the document. It observes the
// package's object context, gathers the changes that arrive close together into one, and hands the
// result, once per pass on the main queue, to every delegate of every registered EditorController.
// Around that delivery it runs the deferred work queued with it (pre-actions, post-actions, the redraw
// areas of views), and it runs the owner's save action when the context saves.
//
// A pass is an idle task of the main queue (MainQueue::postIdle): it runs as soon as the event loop is
// idle after work was queued, with no timer to wait for, and runs exactly one branch: the first
// pre-action; else the gathered change; else the post-actions queued so far followed, when no new change
// is pending, by the redraw areas. Work queued during a pass lands in the next one, at the next idle
// turn; a pass is scheduled again while pre-actions, post-actions, redraw areas or a gathered change
// remain, so nothing queued is left behind. One pass is pending at a time: changes that arrive before it
// are delivered together. Idle tasks run in the order posted, so a selection's post-actions queued
// during a delivery (the caret's new place) run before the pass that marks the redraw areas; and work
// that keeps answering its own change is slowed by the queue's idle-chain pause, never spun.
//
// Controllers and redraw targets are not owned: one that is destroyed is no longer called, and the
// refresh areas of a destroyed target are dropped. Main thread only.
class Dispatcher final : public PackageDispatcher
{
public:
    // The time a busy pulse lasts, in milliseconds.
    static constexpr qint64 busyPulseMs = 3;
    // Callers that wait for the dispatcher to be free (inExecution()) ask again after this many
    // milliseconds, so that a wait over a busy pulse takes a few steps instead of spinning.
    static constexpr qint64 retryDelayMs = 1;

    Dispatcher();
    ~Dispatcher() override;

    Dispatcher(const Dispatcher &) = delete;
    Dispatcher &operator=(const Dispatcher &) = delete;

    // Observes the context's objects-did-change and did-save notifications (replacing an earlier
    // registration; none for a null context). The package manager mounts when the package opens and unmounts when it closes.
    void mountCoreDataNotifier(ObjectContext *objectContext) override;
    void unmountCoreDataNotifier() override;

    // The package's context, set by the owner after opening; asked to post its pending changes. Not
    // owned; the owner clears it before the context goes.
    ObjectContext *objectContext() const { return m_objectContext; }
    void setObjectContext(ObjectContext *objectContext) { m_objectContext = objectContext; }
    // Run when the context has saved.
    const std::function<void()> &saveAction() const { return m_saveAction; }
    void setSaveAction(std::function<void()> action);

    // Lists the controller once, at the end (moving it there when it is already listed).
    void add(EditorController &editorController);
    void remove(EditorController &editorController);
    // The live controllers that receive deliveries, in order.
    std::vector<EditorController *> editorControllers() const;

    void addPreAction(const QString &name, std::function<void()> preAction);
    void addPostAction(const QString &name, std::function<void()> action);
    // The view's rectangle (its own coordinates), or the whole view, is marked for drawing once the
    // pending change has been delivered.
    void addRefreshArea(const std::optional<QRectF> &rect, RedrawTarget &view);

    // When no pass is scheduled, asks the context to post its pending changes now.
    void processPendingChanges();
    // A pass is scheduled, post-actions are queued, or a busy pulse is running.
    bool inExecution() const;

    // State, for the controllers and for tests.
    bool closureForNextRunLoopAlreadyExists() const { return m_flushScheduled; }
    int busyCounter() const { return m_busyCounter; }
    bool hasAccumulatedChange() const { return m_accumulated != nullptr; }
    const QHash<const ManagedObject *, QStringList> &changesInObjects() const { return m_changesInObjects; }
    std::vector<QString> preActionNames() const;
    std::vector<QString> postActionNames() const;
    std::size_t refreshAreaCount() const { return m_refreshAreas.size(); }

private:
    struct ControllerEntry;
    struct RefreshArea
    {
        std::weak_ptr<const void> alive;
        RedrawTarget *view = nullptr;
        std::optional<QRectF> rect;
    };

    void handle(const Notification &notification);
    void merge(const ObjectChanges &changes);
    void pulseBusyCounter();
    void scheduleFlush();
    void flush();
    void deliver();
    void runPostActions();
    bool workRemains() const;

    QHash<const ManagedObject *, QStringList> m_changesInObjects;
    ObjectContext *m_objectContext = nullptr;
    ObserverRegistration m_observer;
    ObserverRegistration m_observer2;
    std::vector<std::shared_ptr<ControllerEntry>> m_coreDataObservers;
    std::unique_ptr<ObjectChanges> m_accumulated;
    // The members of the gathered inserted, updated and deleted lists, for the union of a burst.
    // Built when a second notification joins the first.
    std::array<QSet<const ManagedObject *>, 3> m_accumulatedMembers;
    bool m_accumulatedMembersBuilt = false;
    std::vector<PMAction> m_postActions;
    std::vector<PMAction> m_preActions;
    std::vector<RefreshArea> m_refreshAreas;
    bool m_flushScheduled = false;
    int m_busyCounter = 0;
    std::function<void()> m_saveAction = [] {};
    // Expires with the dispatcher, so that queued passes and pulses of a dead dispatcher do nothing.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
