#pragma once

#include "Kit/Lists/EmbeddedListViewController.h"

#include "Model/Props.h"

// Embeds a list of the props of the controller's revision, filling the view. reload(revision) shows the
// props of another revision and selects the first, or nothing when it has none.
class PropsListViewController : public ReportListViewController<Props>
{
    Q_OBJECT

public:
    explicit PropsListViewController(QWidget *parent = nullptr);
};
