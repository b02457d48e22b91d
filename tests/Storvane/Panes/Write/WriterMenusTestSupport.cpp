/*
 * Drives a window's menu items and alerts for test cases and reports the outcome as plain values.
 * The items come from the window's menu manager, filtered by client, and the state string is built
 * by validating them one after the other. Alerts are looked up among the window's children, so an
 * answer goes to the first visible box found. Nothing here waits for events: a caller that depends
 * on the later effects of an action or a click has to settle them itself.
 */
#include "WriterMenusTestSupport.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuManager.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QStringList>

namespace WriterMenus {

QList<MenuItemId> registeredItems(const SVWindow &window, const Writer &writer)
{
    QList<MenuItemId> items;
    if (const MenuManager *menus = MenuManager::existing(window)) {
        for (const auto &entry : menus->entries()) {
            if (entry->client == &writer)
                items.append(entry->menuItem);
        }
    }
    return items;
}

QString state(SVWindow &window, const Writer &writer)
{
    QStringList disabled;
    QStringList hidden;
    QStringList on;
    QString ruler;
    for (MenuItemId item : registeredItems(window, writer)) {
        QAction &action = window.menuAction(item);
        // Only the validation may make an item checkable.
        action.setChecked(false);
        action.setCheckable(false);
        const bool enabled = window.validateMenuItem(item);
        // Cuts the first four characters, so a name spelt menuShowRuler is listed as ShowRuler.
        const QString name = mainMenu().item(item).name.mid(4);
        // Hidden wins over disabled: an item lands in at most one of these two lists, though it
        // can still be listed as on.
        if (!action.isVisible())
            hidden << name;
        else if (!enabled)
            disabled << name;
        if (action.isCheckable() && action.isChecked())
            on << name;
        if (item == MenuItemId::menuShowRuler)
            ruler = action.text();
    }
    return QStringLiteral("disabled: %1 | hidden: %2 | on: %3 | ruler: %4")
        .arg(disabled.join(u' '), hidden.join(u' '), on.join(u' '), ruler);
}

WriteWorld::Options lastOf(int revisions, const QString &templateName)
{
    WriteWorld::Options options;
    options.templateName = templateName;
    // With revisions = 3 this asks for two further revisions, and the version below is 3.
    options.furtherRevisions = revisions - 1;
    // The document opens on the revision of this version; the first has version 1, each copy one more.
    options.metadata.insert(QStringLiteral("revision-version"), ArchiveValue(qint64(revisions)));
    return options;
}

bool perform(SVWindow &window, MenuItemId item)
{
    const bool enabled = window.validateMenuItem(item);
    // Runs even when the validation said no. The returned value was taken before the action, which
    // may itself change the answer.
    window.genericAction(item);
    return enabled;
}

BaseItem *item(EditorController &controller, ItemType type, int n)
{
    int seen = 0;
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        // The counter advances only on items of the type: with n = 1 the first match compares 0,
        // the second compares 1 and is kept.
        if (!found && each.type() == type && seen++ == n)
            found = &each;
    });
    return found;
}

QMessageBox *alert(const SVWindow &window)
{
    for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

bool answer(const SVWindow &window, const QString &button)
{
    QMessageBox *box = alert(window);
    if (!box)
        return false;
    for (QAbstractButton *each : box->buttons()) {
        if (each->text() == button) {
            each->click();
            return true;
        }
    }
    return false;
}

} // namespace WriterMenus
