#pragma once

#include "Kit/Binding/Bindable.h"

#include <QCheckBox>

// A check box bound to a Boolean attribute. A click writes 1 (on) or 0 (off) by key at once; the box
// shows on only for a stored true, and off for any other value (none, or a value that is no number).
class BoundCheckbox : public QCheckBox, public Bindable
{
    Q_OBJECT

public:
    explicit BoundCheckbox(QWidget *parent = nullptr);

    // The check box's action: the user's click.
    void modified();

    void controlToObjectState() override;
    void objectStateToControl() override;
};
