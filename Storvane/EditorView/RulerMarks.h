#pragma once

#include <QString>

#include <vector>

// What the ruler above the page editor draws, as a pure function of its unit, the editor's zoom, the paper
// width and where the first page begins. All x are whole points in the ruler's coordinates.
namespace RulerScale {

inline constexpr double pointsPerInch = 72;
inline constexpr double pointsPerCentimetre = 72 / 2.54;
// Numbered ticks stay at least this many points apart.
inline constexpr double smallestWidth = 50;
// One unit wider than this gets a tick at every half unit.
inline constexpr double halfTickWidth = 20;

// The paper widths and zoom factors the loops accept; a value outside (or not finite) is clamped in, so
// that a broken geometry or zoom can neither make the loops run for ever nor divide by zero. The paper
// bounds are those of a sheet; the zoom bounds those of the editor's fitted zoom.
inline constexpr double minimumPaperWidth = 72;
inline constexpr double maximumPaperWidth = 14'400;
inline constexpr double minimumZoom = 0.1;
inline constexpr double maximumZoom = 8;

enum class Unit { inches, centimetres };
double pointsPer(Unit unit);

double clampedPaperWidth(double width);
double clampedZoom(double zoom);

struct Label
{
    int x = 0;
    QString text;
    bool operator==(const Label &) const = default;
};

struct Marks
{
    double unit = 0;       // points per unit
    double fineStep = 1;   // units between short ticks: 0.5 or 1
    int labelStep = 1;     // units between numbers
    std::vector<int> shortTicks;  // only x > 0
    std::vector<int> unitTicks;   // only x > 0
    std::vector<int> labelLines;  // full-height lines at the numbers, only x > 0
    std::vector<Label> labels;    // every number, also those left of the ruler's edge
};

// The marks for a ruler in inches or centimetres over a page of `paperWidth` points at `zoom`, whose left
// edge lies at `startX`. The numbers are the units with one decimal ("0.0", "2.0", ...).
Marks marks(Unit unit, double zoom, double paperWidth, double startX);

} // namespace RulerScale
