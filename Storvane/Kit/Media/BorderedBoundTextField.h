#pragma once

#include "Kit/Binding/BoundTextField.h"

// The label under a gallery picture: a bound text field without a frame that shows a rounded placeholder
// border while it is empty, so that an unnamed picture still shows where its name goes.
class BorderedBoundTextField : public BoundTextField
{
    Q_OBJECT
public:
    explicit BorderedBoundTextField(QWidget *parent = nullptr);

    bool showsPlaceholderBorder() const;
    // Where the border is stroked, in the field's coordinates.
    QRectF placeholderBorderRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLabelColors();
};
