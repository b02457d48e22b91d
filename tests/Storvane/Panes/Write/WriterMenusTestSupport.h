#pragma once

#include "WriterTestSupport.h"

#include "Kit/Menu/MenuDescription.h"
#include "Model/ItemType.h"

#include <QList>
#include <QString>

class BaseItem;
class QAction;
class QMessageBox;
class SVWindow;
class Writer;

// Reading and driving the Write pane's menu entries the way the window does.
namespace WriterMenus {

// The Write pane's items in registration order: the character styles and page locks, then the rest.
QList<MenuItemId> registeredItems(const SVWindow &window, const Writer &writer);

// The whole state of the pane's items after a validation, as the menu shows them: which are disabled,
// which hidden, which carry a check mark, and the ruler item's title. Item names drop "menu".
QString state(SVWindow &window, const Writer &writer);

// A generated document of the template with further revisions behind the first, showing the last one.
WriteWorld::Options lastOf(int revisions, const QString &templateName = QStringLiteral("Screenplay"));

// Validates, then performs the item as its menu would; answers whether it was enabled.
bool perform(SVWindow &window, MenuItemId item);

// The n-th item of the kind in the shown revision, in pre-order; null when there is none.
BaseItem *item(EditorController &controller, ItemType type, int n = 0);

// The question shown on the window, and answering it with the button of that title.
QMessageBox *alert(const SVWindow &window);
bool answer(const SVWindow &window, const QString &button);

} // namespace WriterMenus
