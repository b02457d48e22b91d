#pragma once

#include "Templates/Traits.h"

class Selection;

// The character and paragraph traits of a text selection: what the editor shows for it, and traits
// applied over it. The selection must exist.
namespace SelectionTraits {

// At a caret: the start item's style with the character style of the runs around the caret (the run
// before the caret wins at a boundary; an underline is never cleared). Over a range: bold, italic and
// underline only when every selected run has them, colour and font of the last run that has one. Upper
// case from the style; alignment, spacing, space before and after and indents from the start item.
Traits forSelection(const Selection &selection);

// Applies the traits where they differ from `other` (all with `force`): font (or, when only the size
// differs, each run's size keeping its face), underline and colour over every selected range; space
// before and after on every touched item; alignment and spacing on every item the selection walks (a
// caret's item too), each followed by the item's paragraph style.
void apply(const Traits &traits, const Selection &selection, const Traits &other, bool force);

// Switches bold (0), italic (1) or underline (2) on or off over the selected ranges; nothing for a caret.
enum class CharacterStyle { bold = 0, italic = 1, underline = 2 };
void apply(const Selection &selection, CharacterStyle style, bool on);

} // namespace SelectionTraits
