#include "Services/Vector.h"

#include <QLocale>

#include <cmath>

QString shortestDecimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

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
    if (amount < length)
        return ponderate(amount / length);
    return *this;
}
