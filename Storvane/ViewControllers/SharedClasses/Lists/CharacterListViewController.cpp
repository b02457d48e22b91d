/*
 * Drives a character list from Qt's show and hide events: the first show, or an earlier
 * loadViewIfNeeded, builds the list, then each show enables it and each hide disables it.
 * Selection, focus and reload requests go on to that list, which stays null until loading and also
 * when no delegate was set.
 */
#include "ViewControllers/SharedClasses/Lists/CharacterListViewController.h"

#include "ObjectStore/ManagedObject.h"

#include <QShowEvent>

CharacterListViewController::CharacterListViewController(QWidget *parent)
    : QWidget(parent)
{
}

CharacterListViewController::~CharacterListViewController() = default;

void CharacterListViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before viewDidLoad, so that a nested call returns at once. Loading is tried once, even
    // if it ends without a list.
    m_loaded = true;
    viewDidLoad();
}

void CharacterListViewController::viewDidLoad()
{
    Q_ASSERT_X(listViewDelegate, "CharacterListViewController", "the list's delegate is set before the view loads");
    if (!listViewDelegate)
        return;
    listView = new ListView<Charakter>(transparent, false, QSizeF(size()), std::move(listViewDelegate));
    listView->setParent(this);
    listView->setGeometry(rect());
    listView->show();
}

void CharacterListViewController::viewWillAppear()
{
    if (listView && !listView->enabled)
        listView->enable();
    visible = true;
}

void CharacterListViewController::viewDidDisappear()
{
    if (listView)
        listView->disable();
    visible = false;
}

void CharacterListViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading comes first because viewWillAppear can enable only a list that exists.
    loadViewIfNeeded();
    viewWillAppear();
}

void CharacterListViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    viewDidDisappear();
}

void CharacterListViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (listView)
        listView->setGeometry(rect());
}

std::vector<ManagedObject *> CharacterListViewController::elements()
{
    if (!listView)
        return {};
    const std::vector<Charakter *> props = listView->selectedElements();
    // A vector of Charakter pointers does not convert to one of base pointers, so it is copied
    // element by element, in the same order.
    return std::vector<ManagedObject *>(props.begin(), props.end());
}

std::vector<QVariant> CharacterListViewController::listSerialisation()
{
    return {};
}

void CharacterListViewController::restoreListState(const std::vector<QVariant> &)
{
}

void CharacterListViewController::makeFirstResponder()
{
    GenericListViewControllers::makeListFirstResponder(listView);
}

void CharacterListViewController::reload(Revision *revision)
{
    GenericListViewControllers::reloadSelectingFirst(listView, revision,
                                                     GenericListViewControllers::WhenEmpty::keepSelection);
}
