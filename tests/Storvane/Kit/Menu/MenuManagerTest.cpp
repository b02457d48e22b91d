/*
 * Checks that menu items are enabled, shown and run per window, according to the entries that
 * clients register. Clients add entries to a window's registry and fill in the entry just added.
 * The window is then asked to validate an item or run its action, and the tests look at the
 * QAction, the clients' logs or a counter. Windows don't share entries, but whether an item was
 * ever registered is asked without naming a window, so a test that needs an unregistered item must
 * use one that no other test registers.
 */
#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuDescription.h"
#include "Kit/Menu/MenuManager.h"

#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// A client that registers menu items, as a pane or a document does.
class Client : public QObject
{
public:
    // Filled by the actions and callbacks a test installs, so that it can tell whose code ran.
    QStringList log;
};

// Finds the top-level menu that carries the window's own QAction for the item. The match is by
// address, so another window's action for the same item doesn't count. Submenus aren't searched:
// an item that sits only in one gives null, which callers must check.
QMenu *menuHolding(SVWindow &window, MenuItemId item)
{
    for (QAction *top : window.menuBar()->actions()) {
        if (top->menu() && top->menu()->actions().contains(&window.menuAction(item)))
            return top->menu();
    }
    return nullptr;
}

} // namespace

class MenuManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void descriptionNamesEveryItemOnce()
    {
        const MainMenu &menu = mainMenu();
        // A fixed number, so adding or removing a managed item has to be matched here.
        QCOMPARE(MainMenu::managedItemCount, 61);
        QSet<QString> names;
        QList<MenuItemId> placed;
        for (const MenuItem &item : menu.items()) {
            QVERIFY2(!names.contains(item.name), qPrintable(item.name));
            names.insert(item.name);
            // Compares addresses: the lookup by name must give the very element of items(), not a
            // copy.
            QCOMPARE(menu.item(item.name), &item);
            // The outlets are the items the registries serve, except the two that nobody registers.
            const bool unmanaged = item.id == MenuItemId::menuMonkey || item.id == MenuItemId::menuPreferencces;
            // The route is checked only for ids below managedItemCount; later ids may have either.
            if (int(item.id) < MainMenu::managedItemCount)
                QCOMPARE(item.route == MenuItemRoute::managed, !unmanaged);
        }
        QCOMPARE(menu.item(u"menuCloneWindow")->id, MenuItemId::menuCloneWindow);
        QCOMPARE(menu.item(u"noSuchItem"), nullptr);
        for (const Menu &each : menu.menus()) {
            for (const std::optional<MenuItemId> &id : each.items) {
                // Places without an id hold no item and must not count towards the sizes below.
                if (id)
                    placed.append(*id);
            }
            for (const auto &submenu : each.submenus)
                placed.append(submenu.second);
        }
        // Every item sits in one menu, but for the developer's Monkey Test, which no menu a writer sees
        // carries; the newsletter stays reachable from Help after its launch hint was declined.
        QVERIFY(!placed.contains(MenuItemId::menuMonkey));
        // The list and the set are both needed. If one item were placed twice and another left
        // out, the list would still have itemCount - 1 elements, but the set one fewer. Together
        // with the check above, the only item left out is menuMonkey.
        QCOMPARE(placed.size(), MainMenu::itemCount - 1);
        QCOMPARE(QSet<MenuItemId>(placed.begin(), placed.end()).size(), MainMenu::itemCount - 1);
        const auto help = std::find_if(menu.menus().begin(), menu.menus().end(),
                                       [](const Menu &each) { return each.title == u"&Help"; });
        // QVERIFY leaves the test when it fails, so the iterator is not dereferenced at the end.
        QVERIFY(help != menu.menus().end());
        QVERIFY(help->items.contains(std::optional<MenuItemId>(MenuItemId::showNewsletter)));
    }

    void eachWindowBuildsItsOwnMenuBarWithDistinctShortcuts()
    {
        SVWindow first;
        SVWindow second;
        QVERIFY(&first.menuAction(MenuItemId::menuCopy) != &second.menuAction(MenuItemId::menuCopy));
        QCOMPARE(first.menuAction(MenuItemId::menuCopy).text(), QStringLiteral("&Copy"));
        QCOMPARE(first.menuAction(MenuItemId::menuCopy).shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(first.menuAction(MenuItemId::touchStrip).isCheckable(), true);
        // Maps each shortcut to the item that claimed it first, so that a clash can be reported
        // with both names.
        QHash<QKeySequence, QString> owners;
        for (const MenuItem &item : mainMenu().items()) {
            for (const QKeySequence &key : first.menuAction(item.id).shortcuts()) {
                QVERIFY2(!owners.contains(key), qPrintable(item.name + QStringLiteral(" and ") + owners.value(key)));
                owners.insert(key, item.name);
            }
        }
    }

    // Each row registers through one or two clients in window A and validates in A and in B.
    void registryTable()
    {
        SVWindow a;
        SVWindow b;
        Client first;
        Client second;

        // Two entries for one item: the first decides, the callbacks of both run.
        MenuManager &registry = MenuManager::shared(&first, a);
        // The registry belongs to the window, not to the client: asking with no client gives the
        // same one.
        QCOMPARE(&MenuManager::shared(nullptr, a), &registry);
        // The order matters: add comes first, then currentMenuEntry() is the new entry, whose
        // fields are filled in.
        registry.add(MenuItemId::menuBold);
        registry.currentMenuEntry()->action = [&] { first.log << "bold first"; };
        registry.currentMenuEntry()->callback = [&](QAction &action) {
            action.setCheckable(true);
            action.setChecked(true);
            first.log << "callback first";
        };
        // Goes into the same registry, so from here registry.currentMenuEntry() is the second
        // client's entry.
        MenuManager::shared(&second, a).add(MenuItemId::menuBold);
        registry.currentMenuEntry()->action = [&] { second.log << "bold second"; };
        // Would disable the item if this entry decided. The validation below still succeeds,
        // because the first entry has an action and no checker that refuses.
        registry.currentMenuEntry()->checker = [] { return false; };
        registry.currentMenuEntry()->callback = [&](QAction &) { second.log << "callback second"; };
        QVERIFY(a.validateMenuItem(MenuItemId::menuBold));
        QCOMPARE(first.log, QStringList({"callback first"}));
        QCOMPARE(second.log, QStringList({"callback second"}));
        QVERIFY(a.menuAction(MenuItemId::menuBold).isChecked());
        // Unlike the callbacks, only the action of the deciding entry runs.
        a.genericAction(MenuItemId::menuBold);
        QCOMPARE(first.log.last(), QStringLiteral("bold first"));
        QVERIFY(!second.log.contains("bold second"));

        // Once registered anywhere, the item is disabled where no armed entry is.
        QVERIFY(MenuManager::managedAtLeastOnce(MenuItemId::menuBold));
        QVERIFY(!b.validateMenuItem(MenuItemId::menuBold));
        b.genericAction(MenuItemId::menuBold);
        // Still the one run from window A; the call on B added none.
        QCOMPARE(first.log.count("bold first"), 1);

        // The pane leaves window A: its entries go, the other client's entry now decides (disabled).
        registry.removeEntries(&first);
        // What remains is the second client's entry, whose checker answers false.
        QCOMPARE(registry.entries().size(), std::size_t(1));
        QVERIFY(!a.validateMenuItem(MenuItemId::menuBold));
        registry.removeEntries(&second);
        // With no entry left the item stays off, because it has been registered before. An item
        // never registered would be enabled.
        QVERIFY(!a.validateMenuItem(MenuItemId::menuBold));
        // The current entry went with its client, so currentMenuEntry() can be null and must not
        // be used before another add.
        QCOMPARE(registry.currentMenuEntry(), nullptr);
    }

    // A shower that answers false makes validation fail and hides the item, even though the entry
    // has an action. It is asked again at each validation, so the item comes back once the answer
    // changes.
    void showerHidesThenShows()
    {
        SVWindow window;
        Client client;
        bool shown = false;
        MenuManager &registry = MenuManager::shared(&client, window);
        registry.add(MenuItemId::menuItalic);
        registry.currentMenuEntry()->action = [] {};
        registry.currentMenuEntry()->shower = [&] { return shown; };
        QAction &item = window.menuAction(MenuItemId::menuItalic);
        QVERIFY(!window.validateMenuItem(MenuItemId::menuItalic));
        QVERIFY(!item.isVisible());
        shown = true;
        QVERIFY(window.validateMenuItem(MenuItemId::menuItalic));
        QVERIFY(item.isVisible());
    }

    void unregisteredItemsFollowTheirOwnValidation()
    {
        SVWindow window;
        // A command nobody has connected is disabled; once its owner connects it, enabled.
        QVERIFY(!MenuManager::managedAtLeastOnce(MenuItemId::menuPreferencces));
        QVERIFY(!window.validateMenuItem(MenuItemId::menuPreferencces));
        int shown = 0;
        // Serves as the context object of the connection, so destroying it disconnects the lambda
        // and leaves the command without a receiver.
        auto owner = std::make_unique<QObject>();
        connect(&window.menuAction(MenuItemId::menuPreferencces), &QAction::triggered, owner.get(), [&] { ++shown; });
        QVERIFY(window.validateMenuItem(MenuItemId::menuPreferencces));
        window.menuAction(MenuItemId::menuPreferencces).trigger();
        QCOMPARE(shown, 1);
        owner.reset();
        QVERIFY(!window.validateMenuItem(MenuItemId::menuPreferencces));
        // A managed item that no code has ever registered is enabled and does nothing.
        QVERIFY(!MenuManager::managedAtLeastOnce(MenuItemId::menuDuplicate));
        QVERIFY(window.validateMenuItem(MenuItemId::menuDuplicate));
        // Must return quietly although there is no entry to run.
        window.genericAction(MenuItemId::menuDuplicate);
        QVERIFY(window.validateMenuItem(MenuItemId::touchStrip));
    }

    // Release takes no window and reaches the client's entries in both. It differs from
    // removeEntries: the entry stays in the registry but loses its client, selector, action,
    // checker and callback.
    void releaseDisarmsEveryWindowsEntriesOfTheClient()
    {
        SVWindow a;
        SVWindow b;
        Client document;
        Client pane;
        for (SVWindow *window : {&a, &b}) {
            MenuManager &registry = MenuManager::shared(&document, *window);
            registry.add(MenuItemId::menuWatermark);
            registry.currentMenuEntry()->action = [] {};
            // Every field is set beforehand so that the checks after the release can tell cleared
            // from never set.
            registry.currentMenuEntry()->selector = "copy";
            registry.currentMenuEntry()->checker = [] { return true; };
            registry.currentMenuEntry()->callback = [](QAction &) {};
            registry.currentMenuEntry()->shower = [] { return true; };
        }
        // Another client's entry in the same window, which the release must leave armed.
        MenuManager::shared(&pane, a).add(MenuItemId::menuQuotes);
        MenuManager::shared(&pane, a).currentMenuEntry()->action = [] {};
        MenuManager::release(&document);
        for (SVWindow *window : {&a, &b}) {
            const ManagedMenuEntry *entry = MenuManager::existing(*window)->firstEntry(MenuItemId::menuWatermark);
            QVERIFY(entry);
            QCOMPARE(entry->client.data(), nullptr);
            QVERIFY(!entry->selector && !entry->action && !entry->checker && !entry->callback);
            // The shower outlives the release, so it can still decide whether the item is visible,
            // while the item itself is disabled.
            QVERIFY(entry->shower && entry->shower());
            QVERIFY(!window->validateMenuItem(MenuItemId::menuWatermark));
        }
        QVERIFY(a.validateMenuItem(MenuItemId::menuQuotes));
    }

    // The released entry stays ahead of the board's in the registry, so taking simply the first
    // entry would leave Copy disabled. servingEntry has to pass over it and find the board's.
    void anEntryOfAReleasedClientNeverShadowsALaterClient()
    {
        // A page that left released its entries; the board registered after it must serve Copy.
        SVWindow window;
        Client page;
        Client board;
        MenuManager &registry = MenuManager::shared(&page, window);
        registry.add(MenuItemId::menuCopy);
        registry.currentMenuEntry()->action = [] {};
        registry.currentMenuEntry()->checker = [] { return true; };
        MenuManager::release(&page);
        int copies = 0;
        MenuManager::shared(&board, window).add(MenuItemId::menuCopy);
        // The current entry is now the board's, since its add was the latest.
        registry.currentMenuEntry()->action = [&copies] { ++copies; };
        bool boardHasCards = true;
        registry.currentMenuEntry()->checker = [&boardHasCards] { return boardHasCards; };
        QCOMPARE(registry.servingEntry(MenuItemId::menuCopy)->client.data(), &board);
        QVERIFY(window.validateMenuItem(MenuItemId::menuCopy));
        window.genericAction(MenuItemId::menuCopy);
        QCOMPARE(copies, 1);
        // The checker reads this variable by reference, so the next validation sees the change
        // without a new registration.
        boardHasCards = false;
        QVERIFY(!window.validateMenuItem(MenuItemId::menuCopy));
        // Once the board is gone too, the item is off.
        MenuManager::release(&board);
        QVERIFY(!window.validateMenuItem(MenuItemId::menuCopy));
    }

    void registriesGoWithTheirWindow()
    {
        // Counted relative to the start, as registries of other windows may exist.
        const int before = MenuManager::registryCount();
        auto window = std::make_unique<SVWindow>();
        Client client;
        MenuManager::shared(&client, *window).add(MenuItemId::menuWordCount);
        // A QPointer turns null when its object is destroyed, which shows below that the registry
        // was deleted and not merely forgotten.
        QPointer<MenuManager> registry = MenuManager::existing(*window);
        QCOMPARE(MenuManager::registryCount(), before + 1);
        const QWidget *gone = window.get();
        window.reset();
        QVERIFY(registry.isNull());
        QCOMPARE(MenuManager::existing(*gone), nullptr);
        QCOMPARE(MenuManager::registryCount(), before);
    }

    // Qt fires a shortcut without asking the menu: the window validates again and does nothing for an
    // item it would disable.
    void aDisabledItemsShortcutDoesNothing()
    {
        SVWindow window;
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Key presses trigger window shortcuts only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Client client;
        bool enabled = false;
        int runs = 0;
        MenuManager &registry = MenuManager::shared(&client, window);
        registry.add(MenuItemId::menuZoomActualSize);
        registry.currentMenuEntry()->action = [&] { ++runs; };
        registry.currentMenuEntry()->checker = [&] { return enabled; };
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(runs, 0);
        // Qt fires no shortcut of a disabled action. The second press can therefore only work if
        // the refused first one did not leave the QAction disabled.
        enabled = true;
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(runs, 1);
    }

    void openingAMenuValidatesItsItems()
    {
        SVWindow window;
        Client client;
        MenuManager &registry = MenuManager::shared(&client, window);
        registry.add(MenuItemId::menuZoomFitPage);
        registry.currentMenuEntry()->action = [] {};
        registry.currentMenuEntry()->checker = [] { return false; };
        QMenu *view = menuHolding(window, MenuItemId::menuZoomFitPage);
        QVERIFY(view);
        // Emitting the signal runs what opening the menu would, without putting a popup on the
        // screen.
        Q_EMIT view->aboutToShow();
        QVERIFY(!window.menuAction(MenuItemId::menuZoomFitPage).isEnabled());
        // Another test in the same process may have registered this item, so the expected state is
        // worked out: off if it was ever registered, otherwise on, as this window has no entry for
        // it.
        QVERIFY(window.menuAction(MenuItemId::menuZoomFitWidth).isEnabled() ==
                !MenuManager::managedAtLeastOnce(MenuItemId::menuZoomFitWidth));
        Q_EMIT view->aboutToHide();
        // Closing the menu enables the item again although its checker still refuses, so that its
        // shortcut can reach the window and be validated there.
        QVERIFY(window.menuAction(MenuItemId::menuZoomFitPage).isEnabled());
    }

    // Window A shows a pane that serves Cut and Paste; window B shows none: its Edit menu has them off.
    void twoWindowsEnableDifferentItems()
    {
        SVWindow a;
        SVWindow b;
        Client pane;
        MenuManager &registry = MenuManager::shared(&pane, a);
        for (MenuItemId item : {MenuItemId::menuCut, MenuItemId::menuPaste}) {
            registry.add(item);
            registry.currentMenuEntry()->action = [] {};
        }
        a.show();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        const QStringList names{QStringLiteral("A"), QStringLiteral("B")};
        int index = 0;
        for (SVWindow *window : {&a, &b}) {
            QMenu *edit = menuHolding(*window, MenuItemId::menuCut);
            QVERIFY(edit);
            // popup() returns at once, unlike exec(), and emits aboutToShow, which validates the
            // items before they are checked.
            edit->popup(window->mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(edit));
            const bool inA = window == &a;
            QCOMPARE(window->menuAction(MenuItemId::menuCut).isEnabled(), inA);
            QCOMPARE(window->menuAction(MenuItemId::menuPaste).isEnabled(), inA);
            // The index moves on with each window, so the pictures are named MenuEditWindowA and
            // MenuEditWindowB.
            QVERIFY(!saveScreen(*edit, QStringLiteral("MenuEditWindow") + names[index++]).isEmpty());
            edit->hide();
        }
    }
};

STORVANE_QTEST(MenuManagerTest)

#include "MenuManagerTest.moc"
