/*
 * Keeps a process-wide map from each window to its registry, together with the current client and
 * a record of the items ever registered. shared() sets the client and finds or makes the registry,
 * add() appends an entry for that client, and the caller then fills in the entry's functions.
 * removeEntries() erases entries in one window, whereas release() empties them in all windows but
 * leaves them in place.
 */
#include "Kit/Menu/MenuManager.h"

#include "Foundation/FatalError.h"

#include <QHash>
#include <QWidget>

#include <algorithm>
#include <bitset>

namespace {

struct ProcessState
{
    QHash<const QWidget *, MenuManager *> windows;
    // Shared by all windows: call add() right after shared(), since another shared() with a
    // client, even for a different window, redirects later entries.
    QPointer<QObject> theClient;
    std::bitset<MainMenu::itemCount> managedAtLeastOnce;
};

ProcessState &state()
{
    static ProcessState process;
    return process;
}

} // namespace

MenuManager::MenuManager(QWidget &window)
    : QObject(&window)
    , m_window(&window)
{
    state().windows.insert(&window, this);
}

MenuManager::~MenuManager()
{
    state().windows.remove(m_window);
}

MenuManager &MenuManager::shared(QObject *client, QWidget &window)
{
    if (client)
        state().theClient = client;
    if (MenuManager *manager = state().windows.value(&window))
        return *manager;
    // The constructor enters the registry in the map and makes the window its parent, which
    // deletes it.
    return *new MenuManager(window);
}

MenuManager *MenuManager::existing(const QWidget &window)
{
    return state().windows.value(&window);
}

void MenuManager::add(MenuItemId menuItem)
{
    state().managedAtLeastOnce.set(std::size_t(menuItem));
    QObject *client = state().theClient;
    if (!client)
        fatalError(QStringLiteral("a menu item was registered without a client"));
    m_entries.push_back(std::make_unique<ManagedMenuEntry>(client, menuItem));
    // Entries live on the heap, so this pointer survives growth of the vector.
    m_currentMenuEntry = m_entries.back().get();
}

ManagedMenuEntry *MenuManager::firstEntry(MenuItemId menuItem) const
{
    for (const auto &entry : m_entries) {
        if (entry->menuItem == menuItem)
            return entry.get();
    }
    return nullptr;
}

ManagedMenuEntry *MenuManager::servingEntry(MenuItemId menuItem) const
{
    for (const auto &entry : m_entries) {
        if (entry->menuItem == menuItem && entry->armed())
            return entry.get();
    }
    return firstEntry(menuItem);
}

void MenuManager::removeEntries(const QObject *client)
{
    std::erase_if(m_entries, [client](const std::unique_ptr<ManagedMenuEntry> &entry) {
        return entry->client.data() == client;
    });
    // Compares addresses without following m_currentMenuEntry, which may point to an entry just
    // erased.
    const bool currentGone = std::none_of(m_entries.begin(), m_entries.end(),
                                          [this](const auto &entry) { return entry.get() == m_currentMenuEntry; });
    if (currentGone)
        m_currentMenuEntry = nullptr;
}

void MenuManager::release(const QObject *client)
{
    for (MenuManager *manager : std::as_const(state().windows)) {
        for (const auto &entry : manager->m_entries) {
            if (entry->client.data() != client)
                continue;
            entry->client = nullptr;
            entry->selector.reset();
            entry->action = nullptr;
            entry->checker = nullptr;
            entry->callback = nullptr;
        }
    }
}

bool MenuManager::managedAtLeastOnce(MenuItemId menuItem)
{
    return state().managedAtLeastOnce.test(std::size_t(menuItem));
}

int MenuManager::registryCount()
{
    return int(state().windows.size());
}
