/*
 * Turns a unit, a zoom, a paper width and a start position into tick and number positions. Input
 * is first brought into range, then the spacing is chosen, then three loops fill the lists.
 */
#include "RulerMarks.h"

#include <algorithm>
#include <cmath>

namespace RulerScale {

double pointsPer(Unit unit)
{
    return unit == Unit::inches ? pointsPerInch : pointsPerCentimetre;
}

double clampedPaperWidth(double width)
{
    if (!std::isfinite(width))
        return minimumPaperWidth;
    return std::clamp(width, minimumPaperWidth, maximumPaperWidth);
}

double clampedZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return minimumZoom;
    return std::clamp(zoom, minimumZoom, maximumZoom);
}

Marks marks(Unit unit, double zoom, double paperWidth, double startX)
{
    Marks result;
    const double z = clampedZoom(zoom);
    const double width = clampedPaperWidth(paperWidth);
    const double u = pointsPer(unit);
    const double origin = std::isfinite(startX) ? startX : 0;
    const double units = width / u;
    result.unit = u;
    // Rounds up to whole units: inches at zoom 0.5 are 36 points wide, 50 / 36 is about 1.39, and
    // the step becomes 2, or 72 points.
    result.labelStep = std::max(1, int(smallestWidth / (z * u) + 0.9999));
    result.fineStep = z * u > halfTickWidth ? 0.5 : 1;
    const auto xAt = [&](double v) { return int(origin + u * v * z); };

    // Counted steps rather than added fractions, so that no rounding drops the last tick.
    const int fineCount = int(std::floor(units / result.fineStep));
    // A 612 point page in inches has 8.5 units; with half steps, i runs from 0 to 17 and the last
    // tick falls on 8.5.
    for (int i = 0; i <= fineCount; ++i) {
        if (const int x = xAt(i * result.fineStep); x > 0)
            result.shortTicks.push_back(x);
    }
    for (int v = 0; v <= int(std::floor(units)); ++v) {
        if (const int x = xAt(v); x > 0)
            result.unitTicks.push_back(x);
    }
    for (int v = 0; v <= int(std::floor(units)); v += result.labelStep) {
        const int x = xAt(v);
        if (x > 0)
            result.labelLines.push_back(x);
        // Kept even at x <= 0, where the text may still reach into the ruler.
        result.labels.push_back({x, QString::number(double(v), 'f', 1)});
    }
    return result;
}

} // namespace RulerScale
