#pragma once

#include "Editor/EditorTopicContext.h"

class BaseItem;

// Deleting in one window: Backspace, forward delete, the word deletions, the removal of a whole item
// and of the selected range. Each command unlocks the pages it touches, announces `delete`, deletes
// through the item tree and afterwards ties the character cue at which the selection ended to its
// character; none changes anything where edits are not allowed. Each marks the last action a deletion
// (the typing after it does not capitalize).
class EditorDeleting
{
public:
    explicit EditorDeleting(const EditorTopicContext &context) : m_context(context) {}

    EditorDeleting(const EditorDeleting &) = delete;
    EditorDeleting &operator=(const EditorDeleting &) = delete;

    // Backspace: the selection, or the character before the caret together with completionDeletionSteps
    // more; undoable with the selection records.
    void deleteBackward();
    // The selection, or the character after the caret; undoable with the selection records.
    void deleteForward();
    // The selection, or back to the start of the word before the caret (forward: up to the start of the
    // next word). No selection records.
    void deleteWordBackward();
    void deleteWordForward();
    void clearCompleteDeletion() { completionDeletionSteps = 0; }
    // Removes the item from the tree and repairs the revision's root; no notch, no records.
    void destroy(BaseItem &item);
    // Deletes the selected range; the callers check editable() and record undo.
    void deleteSelectedRange();

    // How many characters more than one the next Backspace takes, so that the rest a completion typed
    // goes as a whole; 0 again after that Backspace.
    int completionDeletionSteps = 0;

private:
    // The edits of the deletions, run inside their common frame.
    void backwardStep();
    void forwardStep();
    void wordStep(bool forward);
    // Ties the character cue at which a deleted selection ended to its character.
    void relinkPersona(BaseItem *persona);

    EditorTopicContext m_context;
};
