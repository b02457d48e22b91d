#pragma once

#include <QPointF>
#include <QString>

// A two-dimensional vector for the physics of the sociogram and the idea board. A value: operations
// answer new vectors, except dx and dy, which move this one and answer it for chaining.
class Vector
{
public:
    qreal x = 0;
    qreal y = 0;

    Vector() = default;
    Vector(qreal x, qreal y) : x(x), y(y) {}
    explicit Vector(const QPointF &point) : x(point.x()), y(point.y()) {}

    // "(1.0,2.5)": each component in its shortest exact decimal form, always with a fractional part.
    QString description() const;
    // Both components truncated toward zero; they must be finite and within the 64-bit integer range.
    Vector integral() const;
    QPointF point() const { return {x, y}; }
    qreal magnitude() const;
    Vector minus(const Vector &v) const { return {x - v.x, y - v.y}; }
    Vector add(const Vector &v) const { return {x + v.x, y + v.y}; }
    qreal distance(const Vector &v) const { return minus(v).magnitude(); }
    Vector ponderate(qreal k) const { return {x * k, y * k}; }
    // The zero vector when k is 0.
    Vector divide(qreal k) const;
    // The zero vector stays the zero vector.
    Vector normalize() const { return divide(magnitude()); }
    Vector &dx(qreal d);
    Vector &dy(qreal d);
    // Shortened to the given length when it is longer; otherwise unchanged.
    Vector trunc(qreal amount) const;

    bool operator==(const Vector &other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector &other) const { return !(*this == other); }
};
