/*
 * Helpers that repaint a view, fix its height to the nearest whole number and widen rectangles to
 * whole edges.
 */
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

QRectF integralRect(const QRectF &rect)
{
    // Edges 0.5 and 2.2 become 0 and 3.
    const qreal left = std::floor(rect.left());
    const qreal top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}
