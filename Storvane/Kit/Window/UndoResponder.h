#pragma once

#include <QString>

// A widget that answers its window's Undo and Redo itself while it has the keyboard focus (the page
// editor), ahead of the window's undo owner: it validates both items and performs them.
class UndoResponder
{
public:
    virtual ~UndoResponder() = default;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // The names of the steps that Undo and Redo take back, for the Edit menu ("Undo Typing"); empty
    // for a step without one.
    virtual QString undoActionName() const { return {}; }
    virtual QString redoActionName() const { return {}; }
};
