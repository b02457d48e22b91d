/*
 * Ties a props list to the visibility of its view: showing builds it if needed and enables it,
 * hiding disables it but keeps it for the next show. Until the list exists, elements returns
 * nothing and resizing changes only the view. No list state is saved or restored.
 */
#include "ViewControllers/SharedClasses/Lists/PropsListViewController.h"

#include "ObjectStore/ManagedObject.h"

#include <QShowEvent>

PropsListViewController::PropsListViewController(QWidget *parent)
    : QWidget(parent)
{
}

PropsListViewController::~PropsListViewController() = default;

void PropsListViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void PropsListViewController::viewDidLoad()
{
    Q_ASSERT_X(listViewDelegate, "PropsListViewController", "the list's delegate is set before the view loads");
    if (!listViewDelegate)
        return;
    // Ownership of the delegate passes to the list here, so listViewDelegate must not be used
    // afterwards.
    listView = new ListView<Props>(true, false, QSizeF(size()), std::move(listViewDelegate));
    listView->setParent(this);
    // Needed besides the size given above, because resizeEvent can adjust the list only once
    // listView is set.
    listView->setGeometry(rect());
    listView->show();
}

void PropsListViewController::viewWillAppear()
{
    // A list that is already enabled is left alone, so repeated calls do not enable it twice.
    if (listView && !listView->enabled)
        listView->enable();
}

void PropsListViewController::viewDidDisappear()
{
    if (listView)
        listView->disable();
}

void PropsListViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    viewWillAppear();
}

void PropsListViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    viewDidDisappear();
}

void PropsListViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (listView)
        listView->setGeometry(rect());
}

std::vector<ManagedObject *> PropsListViewController::elements()
{
    if (!listView)
        return {};
    const std::vector<Props *> props = listView->selectedElements();
    return std::vector<ManagedObject *>(props.begin(), props.end());
}

std::vector<QVariant> PropsListViewController::listSerialisation()
{
    return {};
}

void PropsListViewController::restoreListState(const std::vector<QVariant> &)
{
}

void PropsListViewController::makeFirstResponder()
{
    GenericListViewControllers::makeListFirstResponder(listView);
}

void PropsListViewController::reload(Revision *revision)
{
    // With no props in the revision the selection is cleared, so elements does not go on returning
    // props selected before.
    GenericListViewControllers::reloadSelectingFirst(listView, revision,
                                                     GenericListViewControllers::WhenEmpty::selectNothing);
}
