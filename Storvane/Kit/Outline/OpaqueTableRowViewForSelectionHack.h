#pragma once

#include <QColor>

class QPainter;
class QRectF;

// The selection of an outline row: a bar in the accent colour, rounded (radius 6) and inset by 10 points
// on both sides; grey of the same luminance when the row's window is not the active one.
class OpaqueTableRowViewForSelectionHack
{
public:
    explicit OpaqueTableRowViewForSelectionHack(const QColor &accent) : accent(accent) { }

    QColor accent;

    // The colour the selection is filled with.
    QColor fillColor(bool windowActive) const;
    // The bar drawn for a row rectangle.
    static QRectF selectionRect(const QRectF &rowRect);
    void drawSelection(QPainter &painter, const QRectF &rowRect, bool windowActive) const;
};
