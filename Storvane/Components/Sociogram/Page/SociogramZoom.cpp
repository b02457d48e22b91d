/*
 * Stateless conversions between canvas zooms and slider, pinch, menu or stored values, all bounded
 * through clamped().
 */
#include "Components/Sociogram/Page/SociogramZoom.h"

#include <algorithm>
#include <cmath>

namespace SociogramZoom {

qreal clamped(qreal zoom)
{
    // std::clamp would pass NaN through, since comparisons with it are false.
    if (std::isnan(zoom))
        return natural;
    return std::clamp(zoom, minimum, maximum);
}

qreal zoomForSlider(double sliderValue)
{
    const double value = std::isnan(sliderValue) ? 50 : std::clamp(sliderValue, 0.0, 100.0);
    const float v = float(value) / 50.0f;
    // Slider 25 gives v 0.5, factor 0.6 and zoom 18; both branches meet at factor 1.
    const float factor = v < 1 ? 0.8f * v + 0.2f : std::min(v, 2.0f);
    return clamped(natural * qreal(factor));
}

double sliderForZoom(qreal zoom)
{
    qreal f = clamped(zoom) / natural;
    // Zoom 18 has f 0.6, which becomes 0.5 and so slider 25.
    if (f < 1)
        f = (f - 0.2) / 0.8;
    else if (f > 2)
        f = 2;
    return 50 * f;
}

qreal afterGesture(qreal zoom, qreal percent)
{
    // With a positive zoom, -50 halves it and -100 or less ends at minimum.
    return clamped((100 + percent) * zoom / 100);
}

qreal zoomedIn(qreal zoom)
{
    return clamped(zoom * menuStep);
}

qreal zoomedOut(qreal zoom)
{
    return clamped(zoom / menuStep);
}

std::optional<qreal> fromStored(std::optional<double> stored)
{
    if (!stored)
        return std::nullopt;
    return clamped(*stored);
}

} // namespace SociogramZoom
