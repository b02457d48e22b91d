/*
 * Collects items of the shown revision for the sheet tests. A predicate walk over the root and its
 * descendants gathers pointers in visiting order, and a template on top of it turns the items of
 * one class into a list of their numbers.
 */
#include "PageSheetsTestSupport.h"

#include "Editor/EditorController.h"
#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Root.h"
#include "Model/BaseItemText.h"

namespace PageSheetsTestSupport {

std::vector<BaseItem *> items(EditorController &controller, const std::function<bool(BaseItem &)> &wanted)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (wanted(item))
            found.push_back(&item);
    });
    return found;
}

namespace {

template <class Item>
QStringList numbers(EditorController &controller)
{
    QStringList found;
    for (BaseItem *item : items(controller, [](BaseItem &item) { return dynamic_cast<Item *>(&item) != nullptr; })) {
        const QString number = static_cast<Item *>(item)->number();
        // An item without a number keeps its place, so "1", none, "2" gives 1, -, 2.
        found << (number.isEmpty() ? QStringLiteral("-") : number);
    }
    return found;
}

} // namespace

QStringList headingNumbers(EditorController &controller)
{
    return numbers<IntExt>(controller);
}

QStringList actNumbers(EditorController &controller)
{
    return numbers<ActInfo>(controller);
}

} // namespace PageSheetsTestSupport
