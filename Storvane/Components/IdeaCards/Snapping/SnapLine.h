#pragma once

#include "Components/IdeaCards/Misc/SnapLineSink.h"

#include <QtGlobal>

// The orientation of a snap line: horizontal lines have a y coordinate, vertical ones an x.
using SnapKind = SnapLineSink::Orientation;

// Whose line it is: a resting card's, or the moving cards' (the corner being dragged in a resize).
enum class SnapMovementKind { stationary = 0, dynamic = 1 };

// One line of one gesture, in internal units. Lines are told apart by identity; the serial keeps the
// order in which they were made, for debugging and hashing.
class SnapLine
{
public:
    SnapLine(SnapKind kind, qreal coordinate)
        : myHash(hashCounter++)
        , kind(kind)
        , coordinate(coordinate)
    {
    }
    SnapLine(const SnapLine &) = delete;
    SnapLine &operator=(const SnapLine &) = delete;

    const qint64 myHash;
    const SnapKind kind;
    const qreal coordinate;

private:
    // Main thread only, as the board that makes the lines.
    static inline qint64 hashCounter = 0;
};
