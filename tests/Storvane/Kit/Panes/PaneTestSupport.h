#pragma once

#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Panes/WindowToolbar.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"

#include "Foundation/MainQueue.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class Dispatcher;
class DocumentSession;
class ObjectContext;
class PackageManager;

// A document as a window has it, on virtual time: a small screenplay package in a temporary folder,
// opened through a document session with the editing environment (the real chunked undo), and the
// editor controllers of a main and a second window.
class PaneWorld
{
public:
    PaneWorld();
    ~PaneWorld();

    // The accessors hand out references into this world's session, so they hold only as long as
    // this one object lives.
    PaneWorld(const PaneWorld &) = delete;
    PaneWorld &operator=(const PaneWorld &) = delete;

    // Declared first, so it exists before the constructor body opens the session and is destroyed
    // after the session and the folder. Public because tests drive the time themselves.
    MainQueueTestDriver queue;
    PackageManager &package() const;
    ObjectContext *context() const;
    Dispatcher &dispatcher() const;
    ChunkUndoManager &chunkUndo() const;
    EditorController &mainController() const { return *m_mainController; }
    EditorController &secondController() const { return *m_secondController; }

    // One chunk Undo, with the dispatcher's passes that finish it.
    void undo();

private:
    // Removes its directory when destroyed. Being declared before the session, it outlives it, so
    // the package's files are still there while the session closes.
    QTemporaryDir m_folder;
    std::unique_ptr<DocumentSession> m_session;
    // Both controllers are obtained from the session and not deleted here. They are non-null once
    // the constructor has returned, which is what the accessors rely on.
    EditorController *m_mainController = nullptr;
    EditorController *m_secondController = nullptr;
};

// Writes every call into a log, for the order of the calls across panes and toolbar.
class RecordingToolbar final : public WindowToolbar
{
public:
    // Keeps a reference, so the list must outlive the toolbar.
    explicit RecordingToolbar(QStringList &log) : m_log(log) {}
    void updateTabGroups(const QStringList &images, const QStringList &tooltips) override
    {
        // Images a, b with tooltips A, B give "toolbar tabs [a,b] [A,B]". Both texts go in through
        // one arg call, so a percent sign in the first is not taken for a placeholder of the
        // second.
        m_log << QStringLiteral("toolbar tabs [%1] [%2]").arg(images.join(u','), tooltips.join(u','));
    }
    void select(int pane) override { m_log << QStringLiteral("toolbar select pane %1").arg(pane); }
    void paneSegmentClickWasAccepted(std::optional<int> index) override
    {
        // Tests whether there is an index, not its value: index 0 is logged as "0", and only an
        // empty optional as "none".
        m_log << QStringLiteral("toolbar click accepted %1")
                     .arg(index ? QString::number(*index) : QStringLiteral("none"));
    }
    void allPopsClosed() override { m_log << QStringLiteral("toolbar all pops closed"); }

private:
    QStringList &m_log;
};

// A pane that writes each hook it receives into a shared log, prefixed with its name. Its root view
// takes focus; willAppear may place it (rootY).
class RecordingPane final : public Pane
{
public:
    // Shares ownership of the log, so hooks that arrive late, even after the test has dropped its
    // own pointer, still have a list to write to.
    RecordingPane(QString name, std::shared_ptr<QStringList> log, TabGroups groups = {})
        : m_name(std::move(name))
        , m_log(std::move(log))
        , m_groups(std::move(groups))
        , m_root(&adoptRootView(new QWidget))
    {
        m_root->setObjectName(m_name);
        m_root->setFocusPolicy(Qt::StrongFocus);
    }

    // The y that willAppear moves the root view to; x is left as it was.
    int rootY = 0;

    QWidget &rootView() override { return *m_root; }
    TabGroups tabGroups() const override
    {
        record(QStringLiteral("tabGroups"));
        return m_groups;
    }
    void updatePaneDescription() override { record(QStringLiteral("updatePaneDescription")); }
    // Logs the position before moving, so the entry shows where the root view was when the hook
    // came. With the view at (0,0) and rootY 40 it logs "at=(0,0)" and leaves the view at (0,40).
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
        // "inContainer" is read from the root view's parent at the moment of the call, which shows
        // whether the hook came before or after the view was put into or taken out of its
        // container.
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
    // Const, so that the const tabGroups can log too: the list is reached through a pointer and is
    // not part of the pane's own state. A pane named A logs "A: showHelp" as one entry.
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
    // Takes package, main controller and context from the world and marks the description as main;
    // clones are made with false instead. Tests that need no window pass null.
    NamedDescription(QString className, PaneWorld &world, QWidget *window)
        : NamedDescription(std::move(className), world.package(), world.mainController(), world.context(), window,
                           true)
    {
    }
    QString paneClassName() const override { return m_className; }
    // The clone keeps the class name, package and context but belongs to the window and controller
    // it is given.
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override
    {
        // Uses new directly because the constructor is private, which std::make_unique cannot
        // reach.
        auto copy = std::unique_ptr<NamedDescription>(
            new NamedDescription(m_className, packageManager(), controller, requireContext(), &window, false));
        completeClone(*copy, {.runsSources = false, .copiesValues = true});
        return copy;
    }

private:
    // The base is initialized before the member, so it is given className while the string is
    // still whole; only then is it moved into m_className.
    NamedDescription(QString className, PackageManager &package, EditorController &controller, ObjectContext *context,
                     QWidget *window, bool main)
        : PaneDescription(className, package, controller, context, window, nullptr, main)
        , m_className(std::move(className))
    {
    }

    QString m_className;
};
