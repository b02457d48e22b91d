#pragma once

#include <QtGlobal>

class BaseItem;
class EditorController;

// Steps that the selection, pointing, dragging and caret files of the editor controller share.
namespace EditorPointingInternal {

// The common first move of clicks, of selecting between two points and of the range deletion: the old
// range is drawn again without highlight and the nearest-left list is refreshed. The core setter call
// that follows must force its callbacks so that it always counts as a change.
void resetSelection(EditorController &controller);

// Marks the item's proxy for measuring and layout again (and a character cue right before a dialogue);
// nothing when the item has no proxy. No layout is started.
void invalidateProxy(EditorController &controller, const BaseItem &item);

// A caret whose affinity the layout cannot place (a text's first or last offset with the other line
// rule) takes the affinity it can place; nothing for a range or a caret that is shown.
void keepCaretVisible(EditorController &controller);

// The characters of the item's whole text, static prefix and suffix included; 0 without a text.
qsizetype characterCount(const BaseItem &item);

// The last caret place of an item with text (before its static suffix); 0 without a text.
qsizetype lastCaretOffset(const BaseItem &item);

} // namespace EditorPointingInternal
