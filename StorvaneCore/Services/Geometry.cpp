/*
 * Computes points, sizes, rectangles and numbers from the given ones and keeps no state between
 * calls. The edge functions sort the two sides of a rectangle, so a negative size still yields the
 * smaller and the larger edge, while the setters and scalers work on the origin and signed size as
 * stored. A missing position travels as an ordinary point holding a marker value, which
 * invalidPoint makes and isInvalid recognises.
 */
#include "Services/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GeometryUtilities {

// QRectF's right() is left plus width, so it lies left of left() when the width is negative: x 10
// with width -4 gives 6 here, and maxX gives 10.
qreal minX(const QRectF &r)
{
    return std::min(r.left(), r.right());
}

qreal maxX(const QRectF &r)
{
    return std::max(r.left(), r.right());
}

qreal minY(const QRectF &r)
{
    return std::min(r.top(), r.bottom());
}

qreal maxY(const QRectF &r)
{
    return std::max(r.top(), r.bottom());
}

// Keeps the width, so the whole rectangle moves; QRectF::setX would instead hold the right edge
// and change the width.
QRectF x(const QRectF &r, qreal value)
{
    return {value, r.y(), r.width(), r.height()};
}

QRectF y(const QRectF &r, qreal value)
{
    return {r.x(), value, r.width(), r.height()};
}

QRectF width(const QRectF &r, qreal value)
{
    return {r.x(), r.y(), value, r.height()};
}

QRectF height(const QRectF &r, qreal value)
{
    return {r.x(), r.y(), r.width(), value};
}

QRectF size(const QRectF &r, const QSizeF &value)
{
    return {r.topLeft(), value};
}

QRectF dx(const QRectF &r, qreal amount)
{
    return r.translated(amount, 0);
}

QRectF dy(const QRectF &r, qreal amount)
{
    return r.translated(0, amount);
}

QRectF dp(const QRectF &r, const QPointF &offset)
{
    return r.translated(offset);
}

QRectF wider(const QRectF &r, qreal amount)
{
    return {r.x(), r.y(), r.width() + amount, r.height()};
}

QRectF higher(const QRectF &r, qreal amount)
{
    return {r.x(), r.y(), r.width(), r.height() + amount};
}

QRectF width(const QRectF &r, Multiplier multiplier)
{
    return {r.x(), r.y(), r.width() * multiplier.factor, r.height()};
}

QRectF height(const QRectF &r, Multiplier multiplier)
{
    return {r.x(), r.y(), r.width(), r.height() * multiplier.factor};
}

QRectF size(const QRectF &r, Multiplier multiplier)
{
    return {r.x(), r.y(), r.width() * multiplier.factor, r.height() * multiplier.factor};
}

QRectF augmented(const QRectF &r, qreal factor)
{
    return {r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor};
}

QRectF expanded(const QRectF &r)
{
    return {r.x() - 1, r.y() - 1, r.width() + 2, r.height() + 2};
}

// Holds for negative sizes too, as half the size then leads back from the origin: x 10 with width
// -4 gives 8.
QPointF midPoint(const QRectF &r)
{
    return {r.x() + r.width() / 2, r.y() + r.height() / 2};
}

bool containsVertically(const QRectF &r, const QPointF &point)
{
    return minY(r) <= point.y() && point.y() <= maxY(r);
}

QRectF collapse(const QRectF &r, CollapseEdge edge)
{
    const qreal left = edge == CollapseEdge::Left ? r.x() : r.x() + r.width();
    return {left, r.y(), 0, r.height()};
}

QPointF dx(const QPointF &p, qreal amount)
{
    return {p.x() + amount, p.y()};
}

QPointF dy(const QPointF &p, qreal amount)
{
    return {p.x(), p.y() + amount};
}

QPointF plus(const QPointF &p, const QPointF &other)
{
    return p + other;
}

QPointF dp(const QPointF &p, const QPointF &other)
{
    return p + other;
}

QPointF minus(const QPointF &p, const QPointF &other)
{
    return p - other;
}

QPointF x(const QPointF &p, qreal value)
{
    return {value, p.y()};
}

QPointF augmented(const QPointF &p, qreal factor)
{
    return {p.x() * factor, p.y() * factor};
}

QPointF reversedY(const QPointF &p)
{
    return {p.x(), -p.y()};
}

QPointF integral(const QPointF &p)
{
    return {std::trunc(p.x()), std::trunc(p.y())};
}

QRectF toRect(const QPointF &p, qreal width, qreal height)
{
    return {p.x() - width / 2, p.y() - height / 2, width, height};
}

QPointF invalidPoint()
{
    // lowest() is the most negative finite value, whereas min() would be the smallest positive
    // one. The marker must stay the same as in isInvalid.
    constexpr qreal marker = std::numeric_limits<qreal>::lowest();
    return {marker, marker};
}

// The comparison is exact, so test a point before doing arithmetic on it: a small shift is lost in
// rounding and leaves the marker standing, but reversedY, or augmented by 2, turns it into a point
// that no longer counts as invalid.
bool isInvalid(const QPointF &p)
{
    constexpr qreal marker = std::numeric_limits<qreal>::lowest();
    return p.x() == marker && p.y() == marker;
}

QSizeF width(const QSizeF &s, qreal value)
{
    return {value, s.height()};
}

QSizeF height(const QSizeF &s, qreal value)
{
    return {s.width(), value};
}

QSizeF deltaWidth(const QSizeF &s, qreal amount)
{
    return {s.width() + amount, s.height()};
}

QSizeF deltaHeight(const QSizeF &s, qreal amount)
{
    return {s.width(), s.height() + amount};
}

QSizeF united(const QSizeF &s, const QSizeF &other)
{
    return {std::max(s.width(), other.width()), std::max(s.height(), other.height())};
}

QSizeF augmentedBy(const QSizeF &s, qreal factor)
{
    return {s.width() * factor, s.height() * factor};
}

QSizeF augmentedByX(const QSizeF &s, qreal factor)
{
    return {s.width() * factor, s.height()};
}

QSizeF augmentedByY(const QSizeF &s, qreal factor)
{
    return {s.width(), s.height() * factor};
}

// Angle 0 points along positive x; where y grows downward, as in a default QPainter, a growing
// angle turns clockwise.
QPointF vector(qreal distance, qreal angle)
{
    return {std::cos(angle) * distance, std::sin(angle) * distance};
}

qreal inch(qreal inches)
{
    return inches * 72;
}

void times(qint64 count, const std::function<void()> &function)
{
    for (qint64 i = 0; i < count; ++i)
        function();
}

QString toRoman(qint64 value)
{
    struct Numeral
    {
        qint64 value;
        const char *letters;
    };
    // The values must fall from entry to entry, with subtractive pairs such as 900 in their
    // places, since each is taken as often as it fits before the next is tried. 1994 gives m,
    // leaving 994, then cm, leaving 94, then xc and iv: "mcmxciv".
    static constexpr Numeral numerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"},
    };
    QString roman;
    for (const Numeral &numeral : numerals) {
        if (value <= 0)
            break;
        const qint64 count = value / numeral.value;
        roman += QString::fromLatin1(numeral.letters).repeated(count);
        value -= count * numeral.value;
    }
    return roman;
}

} // namespace GeometryUtilities

// The result stays a qreal, so values beyond the integer range do not overflow.
qreal CGIntFloat(qreal value)
{
    return std::trunc(value);
}
