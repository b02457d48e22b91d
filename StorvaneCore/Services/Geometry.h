#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

// One-line conveniences on points, sizes, rectangles and numbers for drawing and layout code. Every
// function answers a new value and leaves its argument alone. Rectangles are read as the drawing code
// reads them: minX/minY is the smaller edge and maxX/maxY the larger one, whatever the sign of the
// size; "origin" is the rectangle's (x, y).
namespace GeometryUtilities {

// A factor, so that "width times 2" and "width set to 2" cannot be mixed up.
struct Multiplier
{
    qreal factor = 1;
};

enum class CollapseEdge { Left, Right };

// --- rectangles

qreal minX(const QRectF &r);
qreal maxX(const QRectF &r);
qreal minY(const QRectF &r);
qreal maxY(const QRectF &r);

QRectF x(const QRectF &r, qreal value);
QRectF y(const QRectF &r, qreal value);
QRectF width(const QRectF &r, qreal value);
QRectF height(const QRectF &r, qreal value);
QRectF size(const QRectF &r, const QSizeF &value);
QRectF dx(const QRectF &r, qreal amount);
QRectF dy(const QRectF &r, qreal amount);
QRectF dp(const QRectF &r, const QPointF &offset);
QRectF wider(const QRectF &r, qreal amount);
QRectF higher(const QRectF &r, qreal amount);
QRectF width(const QRectF &r, Multiplier multiplier);
QRectF height(const QRectF &r, Multiplier multiplier);
// Width and height scaled, origin kept.
QRectF size(const QRectF &r, Multiplier multiplier);
// Origin and size scaled, as when the whole drawing is zoomed.
QRectF augmented(const QRectF &r, qreal factor);
// One point more on every side.
QRectF expanded(const QRectF &r);
// Origin plus half the size.
QPointF midPoint(const QRectF &r);
// minY <= point.y <= maxY, both edges included; x plays no part.
bool containsVertically(const QRectF &r, const QPointF &point);
// A rectangle of width 0 on the given edge.
QRectF collapse(const QRectF &r, CollapseEdge edge);

// --- points

QPointF dx(const QPointF &p, qreal amount);
QPointF dy(const QPointF &p, qreal amount);
QPointF plus(const QPointF &p, const QPointF &other);
QPointF dp(const QPointF &p, const QPointF &other);
QPointF minus(const QPointF &p, const QPointF &other);
QPointF x(const QPointF &p, qreal value);
QPointF augmented(const QPointF &p, qreal factor);
QPointF reversedY(const QPointF &p);
// Both coordinates truncated toward zero; they must be finite and within the 64-bit integer range.
QPointF integral(const QPointF &p);
// The rectangle of that size centred on the point.
QRectF toRect(const QPointF &p, qreal width, qreal height);

// Marks a missing position: both coordinates at the most negative finite double.
QPointF invalidPoint();
// Only when both coordinates carry the marker value.
bool isInvalid(const QPointF &p);

// --- sizes

QSizeF width(const QSizeF &s, qreal value);
QSizeF height(const QSizeF &s, qreal value);
QSizeF deltaWidth(const QSizeF &s, qreal amount);
QSizeF deltaHeight(const QSizeF &s, qreal amount);
// The larger width and the larger height of the two.
QSizeF united(const QSizeF &s, const QSizeF &other);
QSizeF augmentedBy(const QSizeF &s, qreal factor);
QSizeF augmentedByX(const QSizeF &s, qreal factor);
QSizeF augmentedByY(const QSizeF &s, qreal factor);

// --- numbers

// The point at that distance from the origin in the direction of the angle (radians).
QPointF vector(qreal distance, qreal angle);
// Inches as points (72 to the inch).
qreal inch(qreal inches);
// Calls the function count times in sequence; not at all for count <= 0.
void times(qint64 count, const std::function<void()> &function);
// Lower-case Roman numeral, without upper limit (4000 is "mmmm"); empty for 0 and negative values.
QString toRoman(qint64 value);

} // namespace GeometryUtilities

// The value with its fraction dropped toward zero (-2.7 gives -2), for widths and positions that must
// be whole.
qreal CGIntFloat(qreal value);
