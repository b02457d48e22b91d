#pragma once

#include <QtGlobal>

class BaseItem;
class EditorController;

// Steps that the selection, pointing, dragging and caret files of the editor controller share.
namespace EditorPointingInternal {

// Draws the selected range again (a caret's item too) and flushes the refresh area, so that its
// highlight can go.
void redrawSelection(EditorController &controller);

// The common first move of clicks, of selecting between two points and of a press, and the last of a
// range deletion that leaves the caret where it cannot be drawn: the old range is drawn again without
// highlight and the selection is hidden (see Selection::hide), so that a core setter call that follows
// always counts as a change.
void resetSelection(EditorController &controller);

// Marks the item's proxy for measuring and layout again (and a character cue right before a dialogue);
// nothing when the item has no proxy. No layout is started.
void invalidateProxy(EditorController &controller, const BaseItem &item);

// The characters of the item's whole text, static prefix and suffix included; 0 without a text.
qsizetype characterCount(const BaseItem &item);

// The last caret place of an item with text (before its static suffix); 0 without a text.
qsizetype lastCaretOffset(const BaseItem &item);

// The caret place's offset as a UTF-16 position of its item's text, no further than the text before its
// static suffix.
qsizetype utf16Place(const BaseItem &item, qsizetype offset);

} // namespace EditorPointingInternal
