#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Records the inverse of every change in groups and replays them. Undoing a group runs its actions in
// reverse order inside a new group that lands on the redo stack, so whatever the actions register while
// undoing becomes the redo; redoing works the other way round.
//
// With groupsByEvent on (the default), a registration made outside any group opens a group that closes
// by itself at the end of the current pass of the event loop (a task on the main queue). Main thread only.
class UndoManager
{
public:
    using Action = std::function<void()>;

    static const QString willUndoChangeNotification;
    static const QString didUndoChangeNotification;
    static const QString willRedoChangeNotification;
    static const QString didRedoChangeNotification;

    UndoManager();
    virtual ~UndoManager();

    virtual void beginUndoGrouping();
    virtual void endUndoGrouping();
    int groupingLevel() const;
    // Closes the group that a registration opened by itself in this pass of the event loop, when it is
    // the only group open, so that what is registered next in the same pass is a group of its own.
    void closeAutomaticGroup();
    bool groupsByEvent() const;
    void setGroupsByEvent(bool on);

    // `target` names who the action belongs to, for removeAllActions(target); it is never dereferenced.
    virtual void registerUndo(const void *target, Action action);

    // Counted: registration is on again after as many enables as disables.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    bool canUndo() const;
    bool canRedo() const;
    // How many actions have been registered (while registration was on, also by undo and redo) since
    // the manager was made; two readings tell an owner whether anything was recorded in between.
    quint64 registrationCount() const;
    // Closes an open top-level group first; with nested groups open nothing happens (a caller's fault).
    virtual void undo();
    virtual void redo();
    bool isUndoing() const;
    bool isRedoing() const;

    // The most groups kept on each stack; 0 keeps all. Older groups are dropped first.
    int levelsOfUndo() const;
    void setLevelsOfUndo(int levels);

    // Names the group that is open (or, with none open, the last one closed).
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;

    void removeAllActions();
    void removeAllActions(const void *target);

    // For debugging output: one line per group, newest first, with its name and number of actions.
    QStringList undoStackDescription() const;
    QStringList redoStackDescription() const;

    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

private:
    class Private;
    std::unique_ptr<Private> d;
};
