#pragma once

#include "ViewControllers/SharedClasses/Panes/Pane.h"
#include "ViewControllers/SharedClasses/Panes/PaneDescription.h"
#include "ViewControllers/SharedClasses/Panes/WindowToolbar.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

// The chunked undo's view of the dispatch: never busy; the second parts of Undo and Redo wait in a queue
// that the test runs.
class QueuedChunkDispatch final : public ChunkUndoDispatch
{
public:
    bool inExecution() const override { return false; }
    void addPostAction(const QString &, std::function<void()> action) override { actions.push_back(std::move(action)); }
    void run()
    {
        auto now = std::move(actions);
        actions.clear();
        for (auto &action : now)
            action();
    }
    std::deque<std::function<void()>> actions;
};

// What a document gives its panes, without a package on disk: an object context of the document model
// with one revision, an unopened package manager, two editor controllers (main window and a second
// one), the dispatcher and the chunked undo, on virtual time.
struct PaneWorld
{
    MainQueueTestDriver queue;
    UndoManager undoManager;
    std::unique_ptr<ObjectContext> context = std::make_unique<ObjectContext>(documentModel());
    Revision *revision = context->insert<Revision>();
    std::shared_ptr<PackageManager> package = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    EditorController mainController{*revision, true};
    EditorController secondController{*revision, false};
    Dispatcher dispatcher;
    QueuedChunkDispatch chunkDispatch;
    ChunkUndoManager chunkUndo{&undoManager};

    PaneWorld() { chunkUndo.setDispatcher(&chunkDispatch); }

    // One chunk Undo, its second part included.
    void undo()
    {
        chunkUndo.undo();
        chunkDispatch.run();
    }
};

// Writes every call into a log, for the order of the calls across panes and toolbar.
class RecordingToolbar final : public WindowToolbar
{
public:
    explicit RecordingToolbar(QStringList &log) : m_log(log) {}
    void updateTabGroups(const QStringList &images, const QStringList &tooltips) override
    {
        m_log << QStringLiteral("toolbar tabs [%1] [%2]").arg(images.join(u','), tooltips.join(u','));
    }

private:
    QStringList &m_log;
};

// A pane that writes each hook it receives into a shared log, prefixed with its name. Its root view
// takes focus; willAppear may place it (rootY).
class RecordingPane final : public Pane
{
public:
    RecordingPane(QString name, std::shared_ptr<QStringList> log, TabGroups groups = {})
        : m_name(std::move(name))
        , m_log(std::move(log))
        , m_groups(std::move(groups))
        , m_root(&adoptRootView(new QWidget))
    {
        m_root->setObjectName(m_name);
        m_root->setFocusPolicy(Qt::StrongFocus);
    }

    int rootY = 0;

    QWidget &rootView() override { return *m_root; }
    TabGroups tabGroups() const override
    {
        record(QStringLiteral("tabGroups"));
        return m_groups;
    }
    void updatePaneDescription() override { record(QStringLiteral("updatePaneDescription")); }
    void willAppear(PaneDescription &description, WindowToolbar &, Dispatcher &, bool reuse) override
    {
        record(QStringLiteral("willAppear %1 reuse=%2 undo=%3 at=(%4,%5)")
                   .arg(description.title(), reuse ? QStringLiteral("true") : QStringLiteral("false"),
                        chunkUndoManager() ? QStringLiteral("set") : QStringLiteral("none"))
                   .arg(m_root->x())
                   .arg(m_root->y()));
        m_root->move(m_root->x(), rootY);
    }
    void didAppear(PaneDescription &description, bool reuse) override
    {
        record(QStringLiteral("didAppear %1 reuse=%2 inContainer=%3")
                   .arg(description.title(), reuse ? QStringLiteral("true") : QStringLiteral("false"),
                        m_root->parentWidget() ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    void willDisappear(bool willBeReused) override
    {
        record(QStringLiteral("willDisappear %1 inContainer=%2")
                   .arg(willBeReused ? QStringLiteral("true") : QStringLiteral("false"),
                        m_root->parentWidget() ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    void didDisappear(bool willBeReused) override
    {
        record(QStringLiteral("didDisappear %1 inContainer=%2")
                   .arg(willBeReused ? QStringLiteral("true") : QStringLiteral("false"),
                        m_root->parentWidget() ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    void showHelp() override { record(QStringLiteral("showHelp")); }
    void willUndoChunk() override { record(QStringLiteral("willUndoChunk")); }
    void willRedoChunk() override { record(QStringLiteral("willRedoChunk")); }
    void didUndoChunk() override { record(QStringLiteral("didUndoChunk")); }
    void didRedoChunk() override { record(QStringLiteral("didRedoChunk")); }
    void select(int group) override { record(QStringLiteral("select %1").arg(group)); }

private:
    void record(const QString &call) const { *m_log << m_name + QStringLiteral(": ") + call; }

    QString m_name;
    std::shared_ptr<QStringList> m_log;
    TabGroups m_groups;
    QWidget *m_root;
};

// A description of any class name, titled with it; its clones keep the values.
class NamedDescription final : public PaneDescription
{
public:
    NamedDescription(QString className, PaneWorld &world, QWidget *window)
        : NamedDescription(std::move(className), *world.package, world.mainController, world.context.get(), window,
                           true)
    {
    }
    QString paneClassName() const override { return m_className; }
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override
    {
        auto copy = std::unique_ptr<NamedDescription>(
            new NamedDescription(m_className, packageManager(), controller, requireContext(), &window, false));
        completeClone(*copy, {.runsSources = false, .copiesValues = true});
        return copy;
    }

private:
    NamedDescription(QString className, PackageManager &package, EditorController &controller, ObjectContext *context,
                     QWidget *window, bool main)
        : PaneDescription(className, package, controller, context, window, nullptr, main)
        , m_className(std::move(className))
    {
    }

    QString m_className;
};
