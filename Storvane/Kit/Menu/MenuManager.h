#pragma once

#include "Kit/Menu/MenuDescription.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QWidget;

// One registration of one menu item in one window: what the item does there while its client (a pane
// or the document) is shown in the window. An entry without action counts as not registered.
class ManagedMenuEntry
{
public:
    ManagedMenuEntry(QObject *client, MenuItemId menuItem) : client(client), menuItem(menuItem) { }

    QPointer<QObject> client;
    // Sent to the window's focused text widget instead of running `action` (a slot name: "copy").
    std::optional<QByteArray> selector;
    std::function<void()> action;
    // Whether the item is enabled; none means enabled.
    std::function<bool()> checker;
    // Whether the item is shown at all.
    std::function<bool()> shower = [] { return true; };
    // Run on each validation that enables the item, with the window's action, to update its check mark
    // or title.
    std::function<void(QAction &)> callback;
    MenuItemId menuItem;

    // Whether the entry still serves its item (release() disarms it).
    bool armed() const { return bool(action); }
};

// The registry of one window: which client serves which menu item there. Registering code follows one
// pattern:
//     MenuManager &menus = MenuManager::shared(this, window);
//     menus.add(MenuItemId::menuCopy);
//     menus.currentMenuEntry()->action = [this] { copy(); };
// and removes its entries when it leaves the window (removeEntries). An item that some window has ever
// registered is disabled in every window where no armed entry for it exists.
//
// The registry is a child of its window and goes with it: nothing keeps a closed window in reach.
// Main thread only.
class MenuManager : public QObject
{
public:
    ~MenuManager() override;

    // Makes the client (when given) the client of the following add()s; answers the window's registry,
    // made now when the window has none.
    static MenuManager &shared(QObject *client, QWidget &window);
    // The window's registry, or null when nobody has asked for it yet.
    static MenuManager *existing(const QWidget &window);

    // A new entry for the item and the current client; it becomes currentMenuEntry(). The client must
    // still exist.
    void add(MenuItemId menuItem);
    ManagedMenuEntry *currentMenuEntry() const { return m_currentMenuEntry; }
    // This window's entries in registration order.
    const std::vector<std::unique_ptr<ManagedMenuEntry>> &entries() const { return m_entries; }
    // The first entry for the item, or null.
    ManagedMenuEntry *firstEntry(MenuItemId menuItem) const;
    // The entry that serves the item: the first armed one, so that an entry a released client left
    // behind never shadows a client registered after it; without any, the first entry; or null.
    ManagedMenuEntry *servingEntry(MenuItemId menuItem) const;
    // Drops this window's entries of the client, keeping the order of the others.
    void removeEntries(const QObject *client);

    // Disarms every entry of every window that the client registered: client, selector, action, checker
    // and callback are cleared; the shower and the item stay.
    static void release(const QObject *client);
    // Whether any window has ever registered the item; never forgotten.
    static bool managedAtLeastOnce(MenuItemId menuItem);
    // The registries alive now.
    static int registryCount();

private:
    explicit MenuManager(QWidget &window);

    QWidget *m_window;
    std::vector<std::unique_ptr<ManagedMenuEntry>> m_entries;
    ManagedMenuEntry *m_currentMenuEntry = nullptr;
};
