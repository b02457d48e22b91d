#pragma once

#include <QtGlobal>

#include <optional>

// The sociogram page's zoom: the canvas zoom is 30 times a factor from 0.2 to 2, so it runs from 6 to 60.
// The zoom slider shows the factor on 0 to 100, with 50 at factor 1: the lower half of the slider spans
// 0.2 to 1, the upper half 1 to 2, so that a step of the slider changes the zoom by about the same part on
// both sides of the natural size.
namespace SociogramZoom {

inline constexpr qreal natural = 30;
inline constexpr qreal minimum = 6;
inline constexpr qreal maximum = 60;
// The menu's zoom in and out multiply or divide by this.
inline constexpr qreal menuStep = 1.1;

// Within 6 to 60; a zoom that is not a number gives the natural zoom.
qreal clamped(qreal zoom);
// The zoom of a slider value (0 to 100; values outside count as the nearest end).
qreal zoomForSlider(double sliderValue);
// The slider value (0 to 100) of a zoom; the inverse of zoomForSlider between 6 and 60.
double sliderForZoom(qreal zoom);
// A pinch that changes the zoom by `percent` per cent.
qreal afterGesture(qreal zoom, qreal percent);
qreal zoomedIn(qreal zoom);
qreal zoomedOut(qreal zoom);
// The zoom stored in a document: none when nothing is stored, else clamped (a damaged or hand-edited
// value must not give an unusable canvas).
std::optional<qreal> fromStored(std::optional<double> stored);

} // namespace SociogramZoom
