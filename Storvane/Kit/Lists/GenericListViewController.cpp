/*
 * Shared answers for report screens that embed a list: they read its selection, turn it into a
 * list state, focus its table and switch it to another revision. The functions hold no state, and
 * those given a list accept null.
 */
#include "Kit/Lists/GenericListViewController.h"

#include "Kit/Lists/ListViewBase.h"
#include "Kit/Lists/SVTableView.h"

#include "Kit/Window/SVWindow.h"
#include "Model/Revision.h"
#include "ObjectStore/Predicate.h"

namespace GenericListViewControllers {

std::vector<ManagedObject *> selectedElements(const ListViewBase *list)
{
    return list ? list->anySelectedElements() : std::vector<ManagedObject *>();
}

std::vector<QVariant> asSerialisation(const std::vector<ManagedObject *> &elements)
{
    std::vector<QVariant> serialisation;
    serialisation.reserve(elements.size());
    // The variants carry the bare pointers, so a list state does not keep its elements alive.
    for (ManagedObject *element : elements)
        serialisation.push_back(QVariant::fromValue(element));
    return serialisation;
}

void makeListFirstResponder(ListViewBase *list)
{
    if (list && list->tableView)
        SVWindow::makeDefaultFirstResponder(*list->tableView);
}

void reloadSelectingFirst(ListViewBase *list, Revision *revision, WhenEmpty whenEmpty)
{
    if (!list)
        return;
    list->setPredicate(Predicate(QStringLiteral("revision == %@"), {revision}));
    list->reload();
    // Read only after the new predicate and the reload, so that the choice rests on the new
    // revision.
    if (!list->filteredData.empty())
        list->select(list->filteredData.front(), false);
    else if (whenEmpty == WhenEmpty::selectNothing)
        list->unselectAll();
}

} // namespace GenericListViewControllers
