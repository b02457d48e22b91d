#pragma once

#include "InsertorPort.h"

class EditorController;

// The insertor until its popover exists: once asked, the next key that is a template item's shortcut
// puts an empty paragraph of that item at the caret (an empty paragraph is turned into it instead);
// any other key only closes the request. The controller must outlive it. Main thread only.
class ShortcutInsertor final : public InsertorPort
{
public:
    explicit ShortcutInsertor(EditorController &controller) : m_controller(&controller) { }

    void showInsertor() override { m_open = true; }
    bool takeKey(QKeyEvent &event) override;
    bool open() const { return m_open; }

private:
    EditorController *m_controller;
    bool m_open = false;
};
