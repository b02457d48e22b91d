#pragma once

#include <QColor>
#include <QFlags>
#include <QRectF>

#include <optional>

class QPainter;

// Drawing operations shared by the layer printing, the reports and the cards. Both leave the
// painter's state as they found it.
namespace Drawing {

// The corners of a rectangle by their coordinates.
enum class RectCorner { MinXMinY = 1, MaxXMinY = 2, MinXMaxY = 4, MaxXMaxY = 8 };
Q_DECLARE_FLAGS(RectCorners, RectCorner)

// The shadow colour when a drawing asks for a shadow without naming one: black at a third.
QColor defaultShadowColor();

struct RoundedRectStyle
{
    bool withBorder = false;
    std::optional<QColor> borderColor;
    std::optional<QColor> fillColor;
    RectCorners corners = RectCorners(0xf); // the corners that are rounded
    qreal cornerRadius = 0;                 // at most half the smaller side is used
    qreal shadowOpacity = 0;                // above 0: a shadow; the value itself plays no other part
    qreal shadowRadius = 0;                 // the shadow's blur
};

// A straight line from (x1, y1) to (x2, y2).
void line(QPainter &painter, qreal x1, qreal y1, qreal x2, qreal y2, const QColor &color, qreal width);

// A rectangle whose chosen corners are rounded: filled when a fill colour is given, outlined 1 point
// wide when the border is asked for and has a colour. With a shadow, what is drawn casts it, offset
// (0, 0) and blurred by the shadow radius, in the default shadow colour.
void drawRoundedRect(QPainter &painter, const QRectF &rect, const RoundedRectStyle &style);

} // namespace Drawing

Q_DECLARE_OPERATORS_FOR_FLAGS(Drawing::RectCorners)
