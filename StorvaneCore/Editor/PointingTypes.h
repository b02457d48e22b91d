#pragma once

// The side from which a canvas is approached when a point is resolved against it.
enum class HitSide { inside = 0, before = 1, after = 2 };

// Where dragged items land next to the item they were dropped on: right before it, right after it, or
// as its last child.
enum class DraggingPosition { before, after, firstChild };
