// The delegate list of the editor controller and the redisplays that walk it.
#include "Editor/EditorController.h"

#include "Editor/Dispatcher.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Services/Constants.h"
#include "Services/Log.h"

// Keeps the controller's delegates as shared entries and passes changes and redisplays on to them.
// An entry holds a bare pointer beside a weak lifetime token, so the token must be tested before
// the pointer is followed. Walks run over a copy of the list, which lets a delegate add or remove
// entries from inside a call. The shared `removed` flag then tells the running walk that an entry
// was dropped meanwhile.
struct EditorController::DelegateEntry
{
    EditorDelegate *delegate = nullptr;
    std::weak_ptr<const void> alive;
    bool removed = false;
};

namespace {

QString describeDelegate(const EditorDelegate &delegate)
{
    return QStringLiteral("EditorDelegate 0x%1").arg(quintptr(delegate.editorDelegateId()), 0, 16);
}

} // namespace

ObserverRegistration EditorController::subscribeToDarkMode()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The handler captures `this`, so the observation must end before the controller is destroyed.
    return ObserverRegistration(center, center.addObserver(darkModeRelatedNotification, nullptr,
                                                           [this](const Notification &) { redisplayAllPagesPageMajor(); }));
}

bool EditorController::isLive(const DelegateEntry &entry)
{
    return !entry.removed && !entry.alive.expired();
}

// Copies the shared pointers, not the entries: a flag that remove() sets during a walk is visible
// through the copy too.
std::vector<std::shared_ptr<EditorController::DelegateEntry>> EditorController::snapshot() const
{
    std::vector<std::shared_ptr<DelegateEntry>> entries;
    entries.reserve(m_delegates.size());
    for (const auto &entry : m_delegates) {
        if (isLive(*entry))
            entries.push_back(entry);
    }
    return entries;
}

void EditorController::forEachDelegate(const std::function<void(EditorDelegate &)> &call) const
{
    for (const auto &entry : snapshot()) {
        // Tested again because an earlier call in this walk may have removed or destroyed this
        // delegate. If A removes B, B is skipped; a delegate that A adds waits for the next walk.
        if (isLive(*entry))
            call(*entry->delegate);
    }
}

// The returned pointers come without their lifetime tokens, so they must not be kept past the
// destruction of a delegate.
std::vector<EditorDelegate *> EditorController::allDelegates() const
{
    std::vector<EditorDelegate *> delegates;
    for (const auto &entry : snapshot())
        delegates.push_back(entry->delegate);
    return delegates;
}

bool EditorController::contains(const EditorDelegate &delegate) const
{
    const void *id = delegate.editorDelegateId();
    for (const auto &entry : m_delegates) {
        if (isLive(*entry) && entry->delegate->editorDelegateId() == id)
            return true;
    }
    return false;
}

void EditorController::add(EditorDelegate &delegate, bool onlyOnce)
{
    const bool registered = contains(delegate);
    if (registered && !onlyOnce)
        logw(QStringLiteral("TRIED TO ADD EXISTING: ") + describeDelegate(delegate));
    // Runs before the early return, so adding a listed delegate again still registers the
    // controller with the dispatcher.
    dispatcher().add(*this);
    // Entries of destroyed delegates go now: their address may be taken by a new one.
    std::erase_if(m_delegates, [](const std::shared_ptr<DelegateEntry> &entry) { return entry->alive.expired(); });
    // Without `onlyOnce` a listed delegate gets a second entry and is then called twice per walk;
    // remove() drops both.
    if (registered && onlyOnce)
        return;
    auto entry = std::make_shared<DelegateEntry>();
    entry->delegate = &delegate;
    entry->alive = delegate.lifetime();
    m_delegates.push_back(std::move(entry));
}

void EditorController::remove(EditorDelegate &delegate)
{
    if (!contains(delegate))
        logw(QStringLiteral("TRIED TO REMOVE NON EXISTING: ") + describeDelegate(delegate));
    const void *id = delegate.editorDelegateId();
    std::erase_if(m_delegates, [id](const std::shared_ptr<DelegateEntry> &entry) {
        // The expiry test must come first: it keeps the id from being read through a dangling
        // pointer.
        const bool drop = entry->alive.expired() || entry->delegate->editorDelegateId() == id;
        // Erasing alone would not reach a walk in progress, whose copy still holds the entry.
        if (drop)
            entry->removed = true;
        return drop;
    });
}

void EditorController::kill()
{
    dispatcher().remove(*this);
}

void EditorController::processCoreDataNotification(const ObjectChanges &changes,
                                                   const CoreDataNotificationObject::Changes &changedKeys)
{
    const CoreDataNotificationObject info(changes, changedKeys);
    forEachDelegate([&](EditorDelegate &delegate) { delegate.coreDataNotification(info); });
}

std::vector<PageListener *> EditorController::pageListeners() const
{
    std::vector<PageListener *> listeners;
    for (const auto &entry : snapshot())
        listeners.push_back(entry->delegate);
    return listeners;
}

std::vector<SelectionListener *> EditorController::selectionListeners() const
{
    std::vector<SelectionListener *> listeners;
    for (const auto &entry : snapshot())
        listeners.push_back(entry->delegate);
    return listeners;
}

// --- Redisplays

std::vector<Page *> EditorController::chain() const
{
    std::vector<Page *> pages;
    for (Page *page = m_revision->firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

// For pages 1, 2 and delegates A, B the order is 1A, 1B, 2A, 2B. The delegates are listed anew for
// each page, so one added during page 1 receives page 2.
void EditorController::redisplayAllPagesPageMajor() const
{
    if (m_delegates.empty())
        return;
    for (Page *page : chain())
        forEachDelegate([page](EditorDelegate &delegate) { delegate.redisplay(*page, std::nullopt); });
}

// Here the order is 1A, 2A, 1B, 2B. Liveness is tested once per delegate, before its first page.
void EditorController::redisplayAllPagesDelegateMajor() const
{
    if (m_delegates.empty())
        return;
    const std::vector<Page *> pages = chain();
    forEachDelegate([&](EditorDelegate &delegate) {
        for (Page *page : pages)
            delegate.redisplay(*page, std::nullopt);
    });
}

void EditorController::setShowWatermark(bool show)
{
    m_showWatermark = show;
    redisplayAllPagesDelegateMajor();
}
