/*
 * Keeps an ordered list of shared entries, each holding a raw delegate pointer beside a weak token
 * for its lifetime. Walks copy the live entries first and test each again just before its call, so
 * callbacks may add or remove delegates without disturbing the iteration. Lookup and removal
 * compare editorDelegateId(), not addresses.
 */
#include "Editor/EditorDelegates.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/Page.h"
#include "Services/Log.h"

// Shared by the list and running walks, so a flag set by remove() is seen in snapshots taken
// earlier.
struct EditorDelegates::Entry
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

EditorDelegates::~EditorDelegates() = default;

bool EditorDelegates::isLive(const Entry &entry)
{
    return !entry.removed && !entry.alive.expired();
}

std::vector<std::shared_ptr<EditorDelegates::Entry>> EditorDelegates::snapshot() const
{
    std::vector<std::shared_ptr<Entry>> entries;
    entries.reserve(m_entries.size());
    for (const auto &entry : m_entries) {
        if (isLive(*entry))
            entries.push_back(entry);
    }
    return entries;
}

void EditorDelegates::forEachDelegate(const std::function<void(EditorDelegate &)> &call) const
{
    // With A, B and C listed, if A's call removes B, C is called next; a delegate added meanwhile
    // waits for the next walk.
    for (const auto &entry : snapshot()) {
        if (isLive(*entry))
            call(*entry->delegate);
    }
}

std::vector<EditorDelegate *> EditorDelegates::allDelegates() const
{
    std::vector<EditorDelegate *> delegates;
    for (const auto &entry : snapshot())
        delegates.push_back(entry->delegate);
    return delegates;
}

bool EditorDelegates::contains(const EditorDelegate &delegate) const
{
    const void *id = delegate.editorDelegateId();
    for (const auto &entry : m_entries) {
        if (isLive(*entry) && entry->delegate->editorDelegateId() == id)
            return true;
    }
    return false;
}

void EditorDelegates::add(EditorDelegate &delegate, bool onlyOnce)
{
    const bool registered = contains(delegate);
    if (registered && !onlyOnce)
        logw(QStringLiteral("TRIED TO ADD EXISTING: ") + describeDelegate(delegate));
    m_controller.dispatcher().add(m_controller);
    // Entries of destroyed delegates go now: their address may be taken by a new one.
    std::erase_if(m_entries, [](const std::shared_ptr<Entry> &entry) { return entry->alive.expired(); });
    // Tested only after the dispatcher registration and the purge, so a repeated add still does
    // both.
    if (registered && onlyOnce)
        return;
    auto entry = std::make_shared<Entry>();
    entry->delegate = &delegate;
    entry->alive = delegate.lifetime();
    m_entries.push_back(std::move(entry));
}

void EditorDelegates::remove(EditorDelegate &delegate)
{
    if (!contains(delegate))
        logw(QStringLiteral("TRIED TO REMOVE NON EXISTING: ") + describeDelegate(delegate));
    const void *id = delegate.editorDelegateId();
    std::erase_if(m_entries, [id](const std::shared_ptr<Entry> &entry) {
        // The expiry test comes first: a destroyed delegate must not be asked for its id.
        const bool drop = entry->alive.expired() || entry->delegate->editorDelegateId() == id;
        if (drop)
            entry->removed = true;
        return drop;
    });
}

void EditorDelegates::kill()
{
    m_controller.dispatcher().remove(m_controller);
}

// --- Redisplays

void EditorDelegates::redisplayAllPagesPageMajor() const
{
    if (m_entries.empty())
        return;
    // For pages 1, 2 and delegates A, B the order is 1A, 1B, 2A, 2B; each page takes a new
    // snapshot, so a delegate added during page 1 is called from page 2 on.
    for (Page *page : m_controller.chain())
        forEachDelegate([page](EditorDelegate &delegate) { delegate.redisplay(*page, std::nullopt); });
}

void EditorDelegates::redisplayAllPagesDelegateMajor() const
{
    if (m_entries.empty())
        return;
    const std::vector<Page *> pages = m_controller.chain();
    // Here the order is 1A, 2A, 1B, 2B, all from one snapshot.
    forEachDelegate([&](EditorDelegate &delegate) {
        for (Page *page : pages)
            delegate.redisplay(*page, std::nullopt);
    });
}
