/*
 * Gives editor views their Find and fills the window's menus with find and format commands.
 * installFindTools creates the missing Finds first, because the menu entries reach their view
 * through ActiveView, which turns down a view without one. The entries look up the valve's active
 * view whenever they are run or checked, so they follow a change of view without being registered
 * again.
 */
#include "FindTools.h"

#include "EditorView.h"
#include "EditorViewValve.h"
#include "Find.h"

#include "Editor/EditorController.h"
#include "Menu/MenuManager.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// The active view while the client lives, the view is in the window, has its Find and its controller.
class ActiveView
{
public:
    ActiveView(QObject &client, QWidget &window, EditorViewValve &valve)
        : m_client(&client)
        , m_window(&window)
        , m_valve(&valve)
    {
    }

    EditorView *operator()() const
    {
        // Tested before the valve is read: the two QPointers turn null when their objects are
        // destroyed, while m_valve is a plain pointer that does not.
        if (!m_client || !m_window)
            return nullptr;
        EditorView *view = m_valve->activeView;
        // Every view of the pane has a Find, which knows whether the controller is still alive.
        if (!view || view->window() != m_window || !view->find() || !view->find()->controller())
            return nullptr;
        return view;
    }

private:
    QPointer<QObject> m_client;
    QPointer<QWidget> m_window;
    EditorViewValve *m_valve;
};

bool registered(const MenuManager &menus, const QObject &client)
{
    // The menuFind entry stands for the whole set, since addMenuItems registers the entries
    // together. Entries of other clients do not count.
    return std::any_of(menus.entries().begin(), menus.entries().end(), [&client](const auto &entry) {
        return entry->client == &client && entry->menuItem == MenuItemId::menuFind;
    });
}

bool always(EditorView &)
{
    return true;
}

void addMenuItems(QObject &client, QWidget &window, EditorViewValve &valve)
{
    MenuManager &menus = MenuManager::shared(&client, window);
    if (registered(menus, client))
        return;
    const ActiveView active(client, window, valve);
    // Capturing by reference is enough here because this lambda is used only within the function.
    // The lambdas stored in the entries outlive it and therefore copy active, action and enabled.
    const auto add = [&menus, &active](MenuItemId item, std::function<void(EditorView &)> action,
                                       std::function<bool(EditorView &)> enabled) {
        menus.add(item);
        // Has to follow add(item) directly, so that the action and the checker land in the entry
        // just registered.
        ManagedMenuEntry &entry = *menus.currentMenuEntry();
        entry.action = [active, action] {
            if (EditorView *view = active())
                action(*view);
        };
        entry.checker = [active, enabled] {
            EditorView *view = active();
            // Without an active view the command is disabled, and the short circuit keeps enabled
            // from being called on null.
            return view && enabled(*view);
        };
    };
    // Stepping to a match needs a text to look for; a Find whose searchField is still null counts
    // as having none.
    const auto findHasText = [](EditorView &view) {
        const Find *find = view.find();
        return find && find->searchField && !find->searchField->text().isEmpty();
    };

    add(MenuItemId::menuSearchProblems, [](EditorView &view) { view.searchFormatProblems(); },
        [](EditorView &view) { return view.controller()->isLastRevision(); });
    add(MenuItemId::menuFind, [](EditorView &view) { view.openFindPanel(); }, always);
    add(MenuItemId::menuFindNext,
        [](EditorView &view) {
            if (Find *find = view.find())
                find->doFind(true);
        },
        findHasText);
    add(MenuItemId::menuFindPrevious,
        [](EditorView &view) {
            if (Find *find = view.find())
                find->doFind(false);
        },
        findHasText);
    add(MenuItemId::menuFindSelection, [](EditorView &view) { view.findSelection(); },
        [](EditorView &view) { return !view.controller()->collapsed(); });
    add(MenuItemId::menuFindJumpToSelection, [](EditorView &view) { view.centerCaretIfNotVisible(); }, always);
    add(MenuItemId::menuFindAndReplace,
        [](EditorView &view) {
            if (Find *find = view.find()) {
                find->show();
                find->findAndReplace();
            }
        },
        always);
    add(MenuItemId::menuFastFormatter, [](EditorView &view) { view.openFormatAssistant(); },
        [](EditorView &view) { return view.controller()->isLastRevision() && !view.controller()->bookBased(); });
}

} // namespace

void installFindTools(QObject &client, QWidget &window, EditorViewValve &valve, const std::vector<EditorView *> &views,
                      ItemChangedHandler *writer)
{
    for (EditorView *view : views) {
        // A view that already has a Find keeps it, so repeated calls create no second one. Null
        // views and views without a controller are passed over, since both are handed on by
        // reference.
        if (view && view->controller() && !view->find())
            new Find(*view->controller(), *view, writer);
    }
    addMenuItems(client, window, valve);
}
