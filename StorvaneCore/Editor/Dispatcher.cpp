/*
 * Gathers the change notifications of one object context into a single merged change and hands it
 * to the registered controllers in a later idle pass of the main queue. Pre-actions, the merged
 * change and post-actions take separate passes in that order, and a pass asks for another while
 * work remains. Redraw areas go out last, at the end of a post-action pass that leaves no new
 * change waiting. A save notification skips the queue and runs the save action at once.
 */
#include "Editor/Dispatcher.h"

#include "Editor/EditorController.h"
#include "Editor/RedrawTarget.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"

#include <algorithm>


// Held by shared pointer, because deliver() walks a copy of the list: a removal made during that
// walk reaches the copy through the flag here.
struct Dispatcher::ControllerEntry
{
    EditorController *controller = nullptr;
    std::weak_ptr<const void> alive;
    bool removed = false;

    bool live() const { return !removed && !alive.expired(); }
};

namespace {

// Appends the objects of `more` that `into` does not hold yet, keeping the order of first arrival.
void unite(std::vector<ManagedObject *> &into, QSet<const ManagedObject *> &members,
           const std::vector<ManagedObject *> &more)
{
    // With [A, B] held and [B, C] arriving, the result is [A, B, C]. The set must mirror the
    // vector on entry, and both grow together.
    for (ManagedObject *object : more) {
        if (!members.contains(object)) {
            members.insert(object);
            into.push_back(object);
        }
    }
}

} // namespace

Dispatcher::Dispatcher() = default;

Dispatcher::~Dispatcher()
{
    for (const auto &entry : m_coreDataObservers)
        entry->removed = true;
}

void Dispatcher::mountCoreDataNotifier(ObjectContext *objectContext)
{
    // Dropping the earlier registrations first keeps a second mount from handling each
    // notification twice; mounting null therefore just unmounts.
    unmountCoreDataNotifier();
    // A null sender would observe every context of the process.
    if (!objectContext)
        return;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto handler = [this](const Notification &notification) { handle(notification); };
    m_observer = ObserverRegistration(
        center, center.addObserver(ObjectContext::objectsDidChangeNotification, objectContext, handler));
    m_observer2 = ObserverRegistration(center, center.addObserver(ObjectContext::didSaveNotification, objectContext, handler));
}

void Dispatcher::unmountCoreDataNotifier()
{
    m_observer.reset();
    m_observer2.reset();
}

void Dispatcher::setSaveAction(std::function<void()> action)
{
    // An empty function becomes one that does nothing, since handle() calls the action without
    // testing it and calling an empty std::function throws.
    m_saveAction = action ? std::move(action) : [] {};
}

void Dispatcher::add(EditorController &editorController)
{
    // One entry per controller, so none hears a change twice; adding again moves it to the end of
    // the delivery order.
    remove(editorController);
    auto entry = std::make_shared<ControllerEntry>();
    entry->controller = &editorController;
    entry->alive = editorController.lifetime();
    m_coreDataObservers.push_back(std::move(entry));
}

void Dispatcher::remove(EditorController &editorController)
{
    // Dead entries go too: their address may since belong to another controller.
    std::erase_if(m_coreDataObservers, [&](const std::shared_ptr<ControllerEntry> &entry) {
        const bool drop = entry->controller == &editorController || entry->alive.expired();
        if (drop)
            entry->removed = true;
        return drop;
    });
}

std::vector<EditorController *> Dispatcher::editorControllers() const
{
    std::vector<EditorController *> controllers;
    for (const auto &entry : m_coreDataObservers) {
        if (entry->live())
            controllers.push_back(entry->controller);
    }
    return controllers;
}

void Dispatcher::addPreAction(const QString &name, std::function<void()> preAction)
{
    m_preActions.emplace_back(name, std::move(preAction));
    scheduleFlush();
}

void Dispatcher::addPostAction(const QString &name, std::function<void()> action)
{
    m_postActions.emplace_back(name, std::move(action));
    scheduleFlush();
}

void Dispatcher::addRefreshArea(const std::optional<QRectF> &rect, RedrawTarget &view)
{
    // Requests are neither merged nor compared: each one later gives its own call to the view,
    // unless the view is gone by then.
    m_refreshAreas.push_back(RefreshArea{view.lifetime(), &view, rect});
    scheduleFlush();
}

void Dispatcher::processPendingChanges()
{
    // Skipped while a pass is waiting.
    if (!m_flushScheduled && m_objectContext)
        m_objectContext->processPendingChanges();
}

bool Dispatcher::inExecution() const
{
    // Stays true for a while after the work itself, until every pulse has run out.
    return m_flushScheduled || !m_postActions.empty() || m_busyCounter > 0;
}

std::vector<QString> Dispatcher::preActionNames() const
{
    std::vector<QString> names;
    for (const PMAction &action : m_preActions)
        names.push_back(action.name);
    return names;
}

std::vector<QString> Dispatcher::postActionNames() const
{
    std::vector<QString> names;
    for (const PMAction &action : m_postActions)
        names.push_back(action.name);
    return names;
}

void Dispatcher::handle(const Notification &notification)
{
    pulseBusyCounter();
    if (notification.name == ObjectContext::didSaveNotification) {
        // A copy: the action may replace itself.
        const auto action = m_saveAction;
        action();
        return;
    }
    if (const ObjectChangesPointer changes = ObjectContext::changesIn(notification))
        merge(*changes);
    // Asked for even when the notification carried no changes; such a pass can still run waiting
    // actions.
    scheduleFlush();
}

void Dispatcher::merge(const ObjectChanges &changes)
{
    if (m_changesInObjects.isEmpty()) {
        // The names of one notification, shared rather than copied: a burst usually is one notification.
        m_changesInObjects = changes.changedKeys;
        const auto &shared = std::as_const(m_changesInObjects);
        // Looked for through a const reference first, because removeIf() would detach the shared
        // hash and copy it even with nothing to remove.
        if (std::any_of(shared.cbegin(), shared.cend(), [](const QStringList &keys) { return keys.isEmpty(); }))
            m_changesInObjects.removeIf([](const auto &entry) { return entry.value().isEmpty(); });
    } else {
        // Names are appended without a check for repeats: an attribute changed in two
        // notifications is listed twice.
        for (const ManagedObject *object : changes.updated) {
            const QStringList keys = changes.changedKeysOf(object);
            if (!keys.isEmpty())
                m_changesInObjects[object] << keys;
        }
    }
    if (!m_accumulated) {
        // The lists of one notification hold each object once already.
        m_accumulated = std::make_unique<ObjectChanges>(changes);
        m_accumulated->changedKeys.clear();
        m_accumulatedMembersBuilt = false;
        return;
    }
    // The sets are built when a second notification joins, so a burst of one never pays for them.
    // Their order must match the indexes used below.
    if (!m_accumulatedMembersBuilt) {
        const std::vector<ManagedObject *> *lists[] = {&m_accumulated->inserted, &m_accumulated->updated,
                                                       &m_accumulated->deleted};
        for (std::size_t i = 0; i < m_accumulatedMembers.size(); ++i)
            m_accumulatedMembers[i] = QSet<const ManagedObject *>(lists[i]->begin(), lists[i]->end());
        m_accumulatedMembersBuilt = true;
    }
    // Each list is united by itself: an object inserted by one notification and deleted by the
    // next stands in both lists.
    unite(m_accumulated->inserted, m_accumulatedMembers[0], changes.inserted);
    unite(m_accumulated->updated, m_accumulatedMembers[1], changes.updated);
    unite(m_accumulated->deleted, m_accumulatedMembers[2], changes.deleted);
}

void Dispatcher::pulseBusyCounter()
{
    ++m_busyCounter;
    std::weak_ptr<const void> alive = m_lifetime;
    // Pulses overlap by counting: two started close together hold the counter at 2, then 1, and it
    // reaches 0 when the later one ends. The lifetime check keeps a late timer from touching a
    // destroyed dispatcher.
    MainQueue::shared().postAfter(busyPulseMs, [this, alive] {
        if (!alive.expired())
            --m_busyCounter;
    });
}

void Dispatcher::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    std::weak_ptr<const void> alive = m_lifetime;
    MainQueue::shared().postIdle([this, alive] {
        if (alive.expired())
            return;
        // Cleared before the flush, or work queued during it could not schedule the next pass.
        m_flushScheduled = false;
        flush();
    });
}

bool Dispatcher::workRemains() const
{
    return !m_preActions.empty() || !m_postActions.empty() || !m_refreshAreas.empty() || m_accumulated;
}

void Dispatcher::flush()
{
    if (!m_preActions.empty()) {
        // Moved out and erased before it runs, as it may queue further pre-actions and so
        // reallocate the list.
        PMAction preAction = std::move(m_preActions.front());
        m_preActions.erase(m_preActions.begin());
        preAction.action();
        // A change gathered meanwhile counts too: it is delivered by a later pass, never left behind.
        if (workRemains())
            scheduleFlush();
        return;
    }
    if (m_accumulated) {
        deliver();
        return;
    }
    runPostActions();
}

void Dispatcher::deliver()
{
    // Both are taken out first, so that a change posted while the delegates run is gathered for the
    // next pass with its own attribute names.
    const std::unique_ptr<ObjectChanges> changes = std::move(m_accumulated);
    const QHash<const ManagedObject *, QStringList> changedKeys = std::exchange(m_changesInObjects, {});
    const auto controllers = m_coreDataObservers;
    for (const auto &entry : controllers) {
        if (entry->live())
            entry->controller->processCoreDataNotification(*changes, changedKeys);
    }
    // Called after the change was taken out, so whatever is posted here starts a new merged change
    // and the test below schedules its pass.
    if (m_objectContext)
        m_objectContext->processPendingChanges();
    if (workRemains())
        scheduleFlush();
}

void Dispatcher::runPostActions()
{
    // The count is fixed beforehand: if the first of two actions queues a third, two run, two are
    // erased, and the third waits for the pass it scheduled.
    const std::size_t count = m_postActions.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy: running it may queue more actions and move the list.
        const auto action = m_postActions[i].action;
        action();
    }
    m_postActions.erase(m_postActions.begin(), m_postActions.begin() + std::ptrdiff_t(count));
    pulseBusyCounter();
    if (!m_flushScheduled && m_objectContext)
        m_objectContext->processPendingChanges();
    // The redraw areas stay queued here, so views are marked only after the controllers have
    // received this change.
    if (m_accumulated) {
        scheduleFlush();
        return;
    }
    // Emptied before the calls, so an area added by a view while being marked is kept for the next
    // pass.
    const std::vector<RefreshArea> areas = std::exchange(m_refreshAreas, {});
    for (const RefreshArea &area : areas) {
        if (!area.alive.expired())
            area.view->markNeedsDisplay(area.rect);
    }
}
