#pragma once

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
};
