#pragma once

#include <QRectF>

class QWidget;

// Marks the view itself (not its children) as needing to be drawn again.
void allNeedsDisplay(QWidget &view);

// Fixes the view's height, as a height constraint of the view itself would.
void setHeightConstraintConstant(QWidget &view, double height);

// The smallest rectangle with whole-point edges that holds the rectangle.
QRectF integralRect(const QRectF &rect);
