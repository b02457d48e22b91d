#pragma once

#include "Editor/ChunkUndoManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class Dispatcher;
class PaneDescription;
class QWidget;
class WindowToolbar;

// The group tabs that the window toolbar shows for a pane: image names and tool tips, in group order.
struct TabGroups
{
    QStringList images;
    QStringList tooltips;

    // Write's four groups (scene, notes, text, cards), which its stand-in shows too.
    static TabGroups write();
};

// One of the four panes of a document window (Write, Organize, Analyze, Creative Corner). The window's
// PaneContainer makes a pane from its registered class name (PaneRegistry) on its first showing, keeps
// it for the life of the window and drives the lifecycle below on every showing:
//     updatePaneDescription() on the pane left; tabGroups(), willAppear(), rootView(), didAppear() on
//     the pane shown; after the slide, willDisappear(true), removal of its root view, didDisappear(true)
//     on the pane left.
//
// A pane owns its root view (see adoptRootView) and deletes it when it goes, also while the view lies in
// a container. It is a delegate of the package's chunked undo at most once: joined when the container
// first sets the manager, left when the pane goes. Main thread only.
class Pane : public QObject, public ChunkUndoManagerDelegate
{
public:
    Pane();
    ~Pane() override;

    // The package's chunked undo, set by the container each time the pane is shown; the pane joins its
    // delegates (once) and leaves the manager it had before. Not owned: it must outlive the pane, or be
    // replaced by null first.
    ChunkUndoManager *chunkUndoManager() const { return m_chunkUndoManager; }
    void setChunkUndoManager(ChunkUndoManager *manager);
    // The window toolbar, kept by a pane that needs it (the pane sets it when it is shown). Not owned.
    WindowToolbar *toolbar() const { return m_toolbar; }
    void setToolbar(WindowToolbar *toolbar) { m_toolbar = toolbar; }
    // The group tab selected in the toolbar for this pane.
    int selectedGroup() const { return m_selectedGroup; }

    // Writes the pane's current state into its description.
    virtual void updatePaneDescription() { }
    // The view that the container places and slides; asked for after willAppear().
    virtual QWidget &rootView() = 0;
    virtual QWidget *firstPageView() { return nullptr; }
    virtual void showHelp() { }
    // `reuse` is true when the pane comes from the container's pool, false when it was just made.
    virtual void willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse);
    virtual void didAppear(PaneDescription &description, bool reuse);
    // `willBeReused` is true when the container hides the pane, false when the document closes.
    virtual void willDisappear(bool willBeReused);
    virtual void didDisappear(bool willBeReused);
    // willUndoChunk(), willRedoChunk(), didUndoChunk(), didRedoChunk(): see ChunkUndoManagerDelegate.

    virtual TabGroups tabGroups() const = 0;
    // The toolbar's group tab was picked: remembers it, then select(group).
    void sharedSelect(int group);
    virtual void select(int group);

protected:
    // Takes the root view into the pane's care (once; a second view is a programming error).
    QWidget &adoptRootView(QWidget *view);

private:
    ChunkUndoManager *m_chunkUndoManager = nullptr;
    WindowToolbar *m_toolbar = nullptr;
    int m_selectedGroup = 0;
    QPointer<QWidget> m_ownedRootView;
};
