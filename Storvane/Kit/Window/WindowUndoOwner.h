#pragma once

#include <QString>

// What a document window's Undo and Redo reach once its focused text widget has nothing to undo: the
// document's chunked undo. The document fills it for each of its windows.
class WindowUndoOwner
{
public:
    virtual ~WindowUndoOwner() = default;
    virtual bool canUndoDocument() const = 0;
    virtual bool canRedoDocument() const = 0;
    virtual void undoDocument() = 0;
    virtual void redoDocument() = 0;
    // The names of the steps Undo and Redo would take back, for the Edit menu; empty when unnamed.
    virtual QString undoDocumentActionName() const { return {}; }
    virtual QString redoDocumentActionName() const { return {}; }
};
