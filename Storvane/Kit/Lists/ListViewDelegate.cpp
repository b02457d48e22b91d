/*
 * Gives list delegates their shared state and answers two questions on demand: whether with()
 * names an attribute, and which table row lies under a widget.
 */
#include "Kit/Lists/ListViewDelegate.h"

#include "Kit/Lists/ListViewBase.h"
#include "Kit/Lists/SVTableView.h"

#include <algorithm>

// Only the addresses of the controller and package manager are kept, so both must outlive their
// use here.
ListViewDelegateBase::ListViewDelegateBase(EditorController &controller, PackageManager &packageManager,
                                           SelectionObjects *selectionObjects, QWidget *parentView)
    : controller(&controller)
    , parentView(parentView)
    , packageManager(&packageManager)
    , selectionObjects(selectionObjects)
{
}

ListViewDelegateBase::~ListViewDelegateBase() = default;

void ListViewDelegateBase::setAction(const QString &label, std::function<void(QWidget *)> action)
{
    emptyMessageActionLabel = label;
    emptyMessageAction = std::move(action);
}

bool ListViewDelegateBase::has(ListViewDelegateAttribute attribute)
{
    const std::vector<ListViewDelegateAttribute> attributes = with();
    return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

int ListViewDelegateBase::rowNumber(QWidget *view)
{
    ListViewBase *list = anyListView();
    if (!list || !list->tableView || !view)
        return 0;
    // Goes through global coordinates because the view may be nested at any depth. With 20-pixel
    // rows, a view at viewport y 40 probes y 41, row 2; a point over no row gives -1.
    return list->tableView->indexAt(list->tableView->viewport()->mapFromGlobal(view->mapToGlobal(QPoint(1, 1)))).row();
}
