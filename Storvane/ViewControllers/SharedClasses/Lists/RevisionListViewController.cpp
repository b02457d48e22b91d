/*
 * Shows a revision list in a column of fixed width at the left of the view; only its height
 * follows the view. The list is built once, on first show or earlier by request, and is enabled
 * and disabled with the view's visibility. The selection can be serialised, but restoring it and
 * reloading do nothing.
 */
#include "ViewControllers/SharedClasses/Lists/RevisionListViewController.h"

#include "ObjectStore/ManagedObject.h"

#include <QShowEvent>

RevisionListViewController::RevisionListViewController(QWidget *parent)
    : QWidget(parent)
{
}

RevisionListViewController::~RevisionListViewController() = default;

void RevisionListViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void RevisionListViewController::viewDidLoad()
{
    Q_ASSERT_X(delegate, "RevisionListViewController", "the list's delegate is set before the view loads");
    if (!delegate)
        return;
    listView = new ListView<Revision>(true, true, QSizeF(listWidth, height()), std::move(delegate));
    listView->setParent(this);
    // In a view 400 wide and 600 high the list covers 250 by 600 and leaves 150 free on the right;
    // a view narrower than 250 cuts the list off at its right edge.
    listView->setGeometry(0, 0, listWidth, height());
    listView->show();
}

void RevisionListViewController::viewWillAppear()
{
    if (listView && !listView->enabled)
        listView->enable();
}

void RevisionListViewController::viewDidDisappear()
{
    if (listView)
        listView->disable();
}

void RevisionListViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    viewWillAppear();
}

void RevisionListViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    viewDidDisappear();
}

void RevisionListViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (listView)
        listView->setGeometry(0, 0, listWidth, height());
}

std::vector<ManagedObject *> RevisionListViewController::elements()
{
    if (!listView)
        return {};
    const std::vector<Revision *> props = listView->selectedElements();
    return std::vector<ManagedObject *>(props.begin(), props.end());
}

std::vector<QVariant> RevisionListViewController::listSerialisation()
{
    std::vector<QVariant> serialisation;
    for (ManagedObject *revision : elements())
        serialisation.push_back(QVariant::fromValue(revision));
    return serialisation;
}

void RevisionListViewController::restoreListState(const std::vector<QVariant> &)
{
}

void RevisionListViewController::makeFirstResponder()
{
    GenericListViewControllers::makeListFirstResponder(listView);
}

void RevisionListViewController::reload(Revision *)
{
}
