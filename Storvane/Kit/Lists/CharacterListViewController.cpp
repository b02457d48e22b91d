/*
 * Sets up a report list of characters: the list is made when the view loads, and `visible` changes
 * only after the base class has handled appearing or disappearing.
 */
#include "Kit/Lists/CharacterListViewController.h"

CharacterListViewController::CharacterListViewController(QWidget *parent)
    : ReportListViewController<Charakter>({}, {.reloadForRevision = GenericListViewControllers::WhenEmpty::keepSelection},
                                          parent)
{
}

void CharacterListViewController::viewDidLoad()
{
    makeList(transparent);
}

void CharacterListViewController::viewWillAppear()
{
    ReportListViewController<Charakter>::viewWillAppear();
    visible = true;
}

void CharacterListViewController::viewDidDisappear()
{
    ReportListViewController<Charakter>::viewDidDisappear();
    visible = false;
}
