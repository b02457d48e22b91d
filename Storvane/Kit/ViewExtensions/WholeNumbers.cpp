#include "Kit/ViewExtensions/WholeNumbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace WholeNumbers {

qreal truncated(qreal value)
{
    if (std::isnan(value))
        return 0;
    // The largest doubles that still convert to a 64-bit integer without overflow.
    constexpr qreal highest = 9223372036854774784.0;
    constexpr qreal lowest = -9223372036854775808.0;
    if (value >= highest)
        return highest;
    if (value <= lowest)
        return lowest;
    return static_cast<qreal>(static_cast<std::int64_t>(value));
}

QRectF hintegral(const QRectF &rect)
{
    return {truncated(rect.x()), truncated(rect.y()), truncated(rect.width()), truncated(rect.height())};
}

} // namespace WholeNumbers
