#pragma once

#include <QImage>

// The pictures of the element groups' empty reports: a figure for characters, a suitcase for props and a
// map pin for locations, drawn in the grey of secondary text for the light or the dark appearance. One
// pixel a point: the empty-state placeholder sizes its picture by pixels. Main thread only.
namespace AnalyzeEmptyPictures {

enum class Kind { characters, props, locations };

inline constexpr int pointSide = 96;

QImage picture(Kind kind, bool dark);

} // namespace AnalyzeEmptyPictures
