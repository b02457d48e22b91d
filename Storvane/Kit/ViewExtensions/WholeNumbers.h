#pragma once

#include <QRectF>

// Whole-number conversions of drawing values. Values come from layout arithmetic and may be NaN or
// infinite after a division by an empty size; they never make the conversion undefined.
namespace WholeNumbers {

// The value with its fraction dropped toward zero; 0 for NaN; infinite and huge values are first
// clamped to the range of a 64-bit integer.
qreal truncated(qreal value);

// x, y, width and height each truncated as above.
QRectF hintegral(const QRectF &rect);

} // namespace WholeNumbers
