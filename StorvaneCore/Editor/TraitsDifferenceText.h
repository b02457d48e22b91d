#pragma once

#include <QString>

struct TraitsDifference;

// For debugging: "Differences in: " followed by the label and a blank of each part that differs, in
// this order: "Underlined ", "Font ", "Alignment ", "Spacing ", "Color ", "SpaceBefore ", "SpaceAfter ".
// A difference in the font size alone has no label of its own.
QString description(const TraitsDifference &difference);
