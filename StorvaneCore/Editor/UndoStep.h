#pragma once

#include <QString>

#include <functional>

class EditorController;
class ChunkUndoManager;

// One user action (a command, a gesture, a dialog's confirmation) as one undo step of its own, named
// for the Edit menu ("Undo Delete Cards"). Every change that a pane or component makes to the document
// goes through here, never through a bare notch: the step opens a chunk of the document's undo,
// records the window's selection and shown revision before and after the change, and closes the chunk,
// so that the next edit, in this pane or any other, begins a chunk of its own and one Undo takes back
// exactly this action. Steps nest: a step inside another belongs to the outer one (the whole gesture).
// Main thread only; without the package's chunked undo (tests, tools) the change simply runs.
class UndoStep final
{
public:
    UndoStep(EditorController &controller, const QString &name);
    ~UndoStep();

    // The change as one step.
    static void run(EditorController &controller, const QString &name, const std::function<void()> &change);
    // The same for a control that may have no controller (tests, a sheet shown on its own): without
    // one the change simply runs.
    static void run(EditorController *controller, const QString &name, const std::function<void()> &change);
    // For a change that code the caller cannot wrap makes at once, in this pass of the event loop (a
    // bound field writing its value): the change begins a step of its own, which the next edit closes.
    static void mark(EditorController &controller, const QString &name);

    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    EditorController &m_controller;
    ChunkUndoManager *m_chunks;
};
