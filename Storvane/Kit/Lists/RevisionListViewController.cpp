/*
 * Passes the base its options: no predicate, the fixed width and a selection that is serialised.
 */
#include "Kit/Lists/RevisionListViewController.h"

RevisionListViewController::RevisionListViewController(QWidget *parent)
    : ReportListViewController<Revision>({.noPredicate = true, .listWidth = listWidth},
                                         {.reloadForRevision = std::nullopt, .serialisesSelection = true}, parent)
{
}
