/*
 * Draws a row's selection by insetting the row rectangle, rounding it and filling it with a colour
 * chosen by whether the window is active.
 */
#include "OpaqueTableRowViewForSelectionHack.h"

#include "Services/ColorExtensions.h"

#include <QPainter>
#include <QPainterPath>

QColor OpaqueTableRowViewForSelectionHack::fillColor(bool windowActive) const
{
    return windowActive ? accent : grayscale(accent, true);
}

QRectF OpaqueTableRowViewForSelectionHack::selectionRect(const QRectF &rowRect)
{
    return rowRect.adjusted(10, 0, -10, 0);
}

void OpaqueTableRowViewForSelectionHack::drawSelection(QPainter &painter, const QRectF &rowRect, bool windowActive) const
{
    QPainterPath bar;
    bar.addRoundedRect(selectionRect(rowRect), 6, 6);
    // Saving and restoring keeps the antialiasing hint out of the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bar, fillColor(windowActive));
    painter.restore();
}
