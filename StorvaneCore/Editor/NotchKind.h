#pragma once

#include <QString>

#include <array>
#include <iosfwd>

// The kind of an edit, announced before the edit changes the store. The raw values cross the framework
// boundary and keep this order.
enum class NotchKind : int { start = 0, delete_ = 1, insert = 2, click = 3, structural = 4, arrows = 5 };

inline constexpr int notchKindCount = 6;

QString toString(NotchKind kind);
void PrintTo(NotchKind kind, std::ostream *os);

// Whether a change of edit kind alone starts a new undo chunk: notchTable[last][next]. Insert after
// insert is decided by the typing clock instead (see ChunkUndoManager::addNotch).
inline constexpr std::array<std::array<bool, notchKindCount>, notchKindCount> notchTable = {{
    //  start  delete insert click  struct arrows      <- the new kind
    {{false, false, false, false, true, false}}, // after start
    {{false, false, true, false, true, false}},  // after delete
    {{false, true, false, false, true, false}},  // after insert
    {{false, false, true, false, true, false}},  // after click
    {{true, true, true, true, true, true}},      // after structural
    {{false, false, true, false, true, false}},  // after arrows
}};

constexpr bool kindChangeNotches(NotchKind last, NotchKind next)
{
    return notchTable[std::size_t(last)][std::size_t(next)];
}

// A run of typing is cut into a new chunk when more than this many whole seconds have passed since the
// run began (so after at least four).
inline constexpr qint64 typingChunkSeconds = 3;
