#include "Kit/ViewUtilities.h"

#include <QWidget>

#include <cmath>

void allNeedsDisplay(QWidget &view)
{
    view.update();
}

void setHeightConstraintConstant(QWidget &view, double height)
{
    view.setFixedHeight(int(std::lround(height)));
}
