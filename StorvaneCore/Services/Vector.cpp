/*
 * Implements the vector arithmetic and text form; apart from dx and dy, the methods leave their
 * object unchanged.
 */
#include "Services/Vector.h"

#include "Services/TextForm.h"

#include <cmath>

QString Vector::description() const
{
    return QStringLiteral("(%1,%2)").arg(shortestDecimalText(x), shortestDecimalText(y));
}

Vector Vector::integral() const
{
    return {std::trunc(x), std::trunc(y)};
}

qreal Vector::magnitude() const
{
    return std::sqrt(x * x + y * y);
}

Vector Vector::divide(qreal k) const
{
    if (k == 0)
        return {};
    return {x / k, y / k};
}

Vector &Vector::dx(qreal d)
{
    x += d;
    return *this;
}

Vector &Vector::dy(qreal d)
{
    y += d;
    return *this;
}

Vector Vector::trunc(qreal amount) const
{
    const qreal length = magnitude();
    // Scaling keeps the direction: (3,4) has length 5, so amount 2.5 gives factor 0.5 and (1.5,2).
    if (amount < length)
        return ponderate(amount / length);
    return *this;
}
