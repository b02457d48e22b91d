/*
 * Finds items by walking the document tree, reads their text, and gives the editor view the
 * keyboard for tests that send keys.
 */
#include "EditorInputTestSupport.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"

#include <QApplication>
#include <QTest>

namespace EditorInputTestSupport {

BaseItem *firstOf(EditorController &controller, ItemType type, qsizetype minimumLength)
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // The walk goes on after a hit; testing `found` keeps later matches from replacing the
        // first.
        if (!found && item.type() == type && textOf(item).size() >= minimumLength)
            found = &item;
    });
    return found;
}

QString textOf(const BaseItem &item)
{
    return item.textString().value_or(QString());
}

bool focus(EditorViewWorld &world)
{
    world.window->activateWindow();
    if (!QTest::qWaitForWindowActive(world.window.get()))
        return false;
    // Keyboard focus needs an active window, hence the wait above.
    world.view->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return world.view->hasFocus();
}

} // namespace EditorInputTestSupport
