#pragma once

#include <QtGlobal>

// Where card layers put the snap lines they offer while cards are moved or resized; the board's snap
// line container fills it. Coordinates are internal units.
class SnapLineSink
{
public:
    enum class Orientation { horizontal, vertical };
    // Dynamic lines move with the dragged cards; static ones belong to the cards that stay.
    enum class Kind { dynamicLine, staticLine };

    virtual ~SnapLineSink() = default;

    virtual void addSnapLine(Orientation orientation, Kind kind, qreal coordinate) = 0;
};
