#pragma once

#include "EditorTestSupport.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class BaseItem;
class ChunkUndoManager;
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

// Documents opened with the package's real chunked undo, each window laid out with its "Main" observer
// and a recording delegate registered as the Write pane registers them.
class ObserverFixture : public ::testing::Test
{
protected:
    ObserverFixture();
    ~ObserverFixture() override;

    // Opens a package made with the spec and makes its main window.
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
    int made = 0;
};

} // namespace ObserverTestSupport
