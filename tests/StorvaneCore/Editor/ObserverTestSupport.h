#pragma once

#include "EditorTestSupport.h"

#include "Editor/ChunkUndoManager.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class BaseItem;
class CoreDataObserver;
class ObjectContext;

namespace ObserverTestSupport {

// A delegate that also writes down revision changes and big jumps.
class WindowDelegate final : public EditorTestSupport::RecordingDelegate
{
public:
    using RecordingDelegate::RecordingDelegate;
    void revisionChanged() override { record(QStringLiteral("revisionChanged")); }
    void bigJump() override { record(QStringLiteral("bigJump")); }
};

// The Write pane's part in undo: it forwards the chunk undo's calls to its window's controller.
class PaneForwarder final : public ChunkUndoManagerDelegate
{
public:
    explicit PaneForwarder(EditorController &controller)
        : m_controller(controller)
    {
    }
    void willUndoChunk() override { m_controller.willUndo(); }
    void willRedoChunk() override { m_controller.willRedo(); }
    void didUndoChunk() override { m_controller.didUndo(); }
    void didRedoChunk() override { m_controller.didRedo(); }

private:
    EditorController &m_controller;
};

// Documents opened with the package's real chunked undo, each window laid out with its "Main" observer
// and a recording delegate registered as the Write pane registers them.
class ObserverFixture : public ::testing::Test
{
protected:
    ObserverFixture();
    ~ObserverFixture() override;

    // Opens a package made from the given DocumentSpec and makes its main window.
    EditorController &open(const EditorTestSupport::DocumentSpec &spec = {});
    // A further window of the open document.
    EditorController &openWindow(bool main = false);
    // Lets the dispatcher deliver what is pending and run its passes.
    void settle(qint64 ms = 20) { packages.advance(ms); }

    ObjectContext &context() const;
    ChunkUndoManager &chunks() const;
    CoreDataObserver &observer(EditorController &controller) const;
    // The first item of the shown revision's tree, in pre-order, that the test accepts.
    BaseItem *findItem(EditorController &controller, const std::function<bool(BaseItem &)> &accept) const;
    // The log without the canvas refreshes (redisplays with a rectangle) and the change lines.
    QStringList pageCalls() const;

    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::vector<std::unique_ptr<WindowDelegate>> delegates;
    std::vector<std::unique_ptr<PaneForwarder>> panes;
    int made = 0;
};

} // namespace ObserverTestSupport
