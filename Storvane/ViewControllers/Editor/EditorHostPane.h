#pragma once

#include "EditorViewValve.h"

#include "Document/WriterJumpTarget.h"
#include "ViewControllers/SharedClasses/Panes/Pane.h"

#include <memory>

class EditorController;
class EditorView;
class ShortcutInsertor;

// The Write pane's place until the pane itself is built: one editor view with its valve, wired to the
// window's editor controller on the first appearance (the controller's first layout and its "Main"
// observer included), zoomed, scrolled and focused on every appearance. It keeps the view's zoom in its
// description under "zoomIndex". The controller registrations last as long as the pane. Main thread only.
class EditorHostPane final : public Pane, public WriterJumpTarget
{
public:
    EditorHostPane();
    ~EditorHostPane() override;

    QWidget &rootView() override { return *m_root; }
    QWidget *firstPageView() override;
    TabGroups tabGroups() const override;
    void willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse) override;
    void didAppear(PaneDescription &description, bool reuse) override;
    void updatePaneDescription() override;
    void centerCaretIfNotVisible() override;

    void willUndoChunk() override;
    void willRedoChunk() override;
    void didUndoChunk() override;
    void didRedoChunk() override;

    EditorView &editorView() const { return *m_view; }
    EditorViewValve &valve() { return m_valve; }

private:
    // Scrolls to the first page without a title and puts the focus into the editor.
    void locateCursor();
    bool controllerAlive() const;

    QWidget *m_root;
    EditorView *m_view;
    EditorViewValve m_valve;
    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    PaneDescription *m_description = nullptr;
    std::unique_ptr<ShortcutInsertor> m_insertor;
    // Expires with the pane, so that a queued "Locate Cursor" of a closed pane does nothing.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
