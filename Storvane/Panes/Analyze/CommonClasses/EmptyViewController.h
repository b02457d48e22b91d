#pragma once

#include "Kit/Lists/GenericListViewController.h"

#include <QWidget>

// The list place of a group without a list of its own, and the whole screen of a group not built yet:
// an empty panel that has no elements and no state to keep.
class EmptyViewController : public QWidget, public GenericListViewController
{
    Q_OBJECT

public:
    explicit EmptyViewController(QWidget *parent = nullptr);

    std::vector<ManagedObject *> elements() override { return {}; }
    std::vector<QVariant> listSerialisation() override { return {}; }
    void restoreListState(const std::vector<QVariant> &) override { }
    void makeFirstResponder() override { }
    void reload(Revision *) override { }
};
