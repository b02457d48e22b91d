/*
 * Only fixes the options for props; the list behaviour itself comes from the base.
 */
#include "Kit/Lists/PropsListViewController.h"

PropsListViewController::PropsListViewController(QWidget *parent)
    : ReportListViewController<Props>({}, {.reloadForRevision = GenericListViewControllers::WhenEmpty::selectNothing},
                                      parent)
{
}
