#pragma once

#include "Kit/Binding/Bindable.h"

#include <QComboBox>

// A pop-up bound to an integer attribute: the index of the chosen item is the stored value. The owner
// fills the items. Choosing an item writes its index (nothing when it is stored already) and then runs
// the bound main action.
//
// A stored value that is no integer or has no item shows no selection, and nothing is written while
// nothing is selected: showing such an object and moving on never writes another object's index into it.
class BoundPopUpButton : public QComboBox, public Bindable
{
    Q_OBJECT

public:
    explicit BoundPopUpButton(QWidget *parent = nullptr);

    // The pop-up's action: the user chose an item.
    void changed();

    void controlToObjectState() override;
    void objectStateToControl() override;
};
