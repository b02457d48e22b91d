#pragma once

#include <QPointF>

// Where a card can be grabbed to resize it.
enum class HandleDirection { upLeft, up, upRight, right, downRight, down, downLeft, left };

// A resize handle: its place as an offset from the card's centre in card widths and heights (y up, so
// y −0.5 is the bottom edge) and the way it drags.
struct Handle
{
    QPointF offset;
    HandleDirection direction = HandleDirection::downRight;

    friend bool operator==(const Handle &, const Handle &) = default;
};
