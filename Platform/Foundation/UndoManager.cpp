/*
 * Collects undo actions in open groups and moves each finished top-level group to the undo or redo
 * stack. registerUndo() adds to the innermost open group, or opens one that a task on the main
 * queue closes later. undo() and redo() share Private::replay, which runs a group's actions
 * backwards inside a new group; the mode set there tells endUndoGrouping() which stack receives
 * it. Both stacks keep the newest group at the back.
 */
#include "Foundation/UndoManager.h"

#include "Foundation/MainQueue.h"
#include "Foundation/MainThread.h"
#include "Foundation/NotificationCenter.h"

#include <QDebug>

#include <algorithm>
#include <deque>
#include <vector>

const QString UndoManager::willUndoChangeNotification = QStringLiteral("UndoManagerWillUndoChange");
const QString UndoManager::didUndoChangeNotification = QStringLiteral("UndoManagerDidUndoChange");
const QString UndoManager::willRedoChangeNotification = QStringLiteral("UndoManagerWillRedoChange");
const QString UndoManager::didRedoChangeNotification = QStringLiteral("UndoManagerDidRedoChange");

namespace {

struct Entry
{
    const void *target;
    UndoManager::Action action;
};

// Nested groups are flattened into their parent when they close: running the flat list backwards is
// the same as running each nested group backwards in turn.
struct Group
{
    std::vector<Entry> entries;
    QString actionName;
};

enum class Mode { Normal, Undoing, Redoing };

} // namespace

class UndoManager::Private
{
public:
    explicit Private(UndoManager *q)
        : q(q)
    {
    }

    UndoManager *q;
    // The innermost group is last. Only the closing of the first one reaches a stack; the others
    // merge into the group before them.
    std::vector<Group> openGroups;
    std::deque<Group> undoStack; // back is the newest
    std::deque<Group> redoStack;
    bool groupsByEvent = true;
    // True while the outermost open group was opened by registerUndo() and not by a caller;
    // cleared when that group closes.
    bool automaticGroupOpen = false;
    MainQueue::TaskId automaticCloseTask = 0;
    int disableCount = 0;
    int levels = 0;
    quint64 registrations = 0;
    Mode mode = Mode::Normal;
    // Lets queued tasks notice that the manager is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Drops groups from the front, the oldest end: with 3 levels and 5 groups, the two oldest go.
    // 0 levels means no limit.
    void trim(std::deque<Group> &stack) const
    {
        if (levels > 0)
            while (int(stack.size()) > levels)
                stack.pop_front();
    }

    void scheduleAutomaticClose()
    {
        std::weak_ptr<bool> weak = alive;
        automaticCloseTask = MainQueue::shared().post([this, weak] {
            if (!weak.lock())
                return;
            automaticCloseTask = 0;
            // The group may have been closed before the task ran, by undo() or
            // closeAutomaticGroup() for instance.
            if (!automaticGroupOpen)
                return;
            // With more than one group open, endUndoGrouping() would close somebody's explicit
            // group instead of the automatic one.
            if (openGroups.size() == 1)
                q->endUndoGrouping();
            else
                scheduleAutomaticClose(); // explicit groups still open on top; try again next pass
        });
    }

    void post(const QString &name) { NotificationCenter::defaultCenter().post(name, q); }

    void replay(std::deque<Group> &from, Mode replayMode, const QString &willName, const QString &didName)
    {
        if (openGroups.size() > 1) {
            qWarning("UndoManager: undo or redo with nested groups open is ignored");
            return;
        }
        // Closing first puts changes from the current pass on the undo stack, so undo() takes them
        // back before older ones. In redo() the closed group simply joins the undo stack.
        if (openGroups.size() == 1)
            q->endUndoGrouping();
        if (from.empty())
            return;
        post(willName);
        // Taken off its stack before any action runs, so the loop walks a local group that new
        // registrations cannot touch.
        Group group = std::move(from.back());
        from.pop_back();
        const Mode previous = mode;
        mode = replayMode;
        // With this group open, registrations made by the actions land in it, and registerUndo()
        // neither opens an automatic group nor schedules a task.
        q->beginUndoGrouping();
        // Carries the name across, so that an undone "Move" is offered as redo "Move", unless an
        // action sets another name.
        openGroups.back().actionName = group.actionName;
        for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it)
            it->action();
        q->endUndoGrouping();
        // Restored only after endUndoGrouping(), which picks the stack by the mode, and before the
        // last notification, whose observers therefore no longer see isUndoing() or isRedoing() on
        // account of this replay.
        mode = previous;
        post(didName);
    }
};

UndoManager::UndoManager()
    : d(std::make_unique<Private>(this))
{
}

UndoManager::~UndoManager()
{
    if (d->automaticCloseTask)
        MainQueue::shared().cancel(d->automaticCloseTask);
}

void UndoManager::beginUndoGrouping()
{
    Q_ASSERT(isMainThread());
    d->openGroups.emplace_back();
}

void UndoManager::endUndoGrouping()
{
    if (d->openGroups.empty()) {
        qWarning("UndoManager: endUndoGrouping without an open group");
        return;
    }
    Group group = std::move(d->openGroups.back());
    d->openGroups.pop_back();
    // A nested group adds its entries at the end of its parent: [a] and a nested [b, c] become [a,
    // b, c], undone as c, b, a.
    if (!d->openGroups.empty()) {
        Group &parent = d->openGroups.back();
        std::move(group.entries.begin(), group.entries.end(), std::back_inserter(parent.entries));
        // The parent's own name wins; a nested name only fills an empty one.
        if (parent.actionName.isEmpty())
            parent.actionName = group.actionName;
        return;
    }
    d->automaticGroupOpen = false;
    // An empty group leaves no step behind, so an undo whose actions register nothing adds nothing
    // to redo.
    if (group.entries.empty())
        return;
    // Only undoing feeds the redo stack; ordinary changes and redoing both feed the undo stack.
    std::deque<Group> &stack = d->mode == Mode::Undoing ? d->redoStack : d->undoStack;
    stack.push_back(std::move(group));
    d->trim(stack);
}

void UndoManager::closeAutomaticGroup()
{
    if (d->automaticGroupOpen && d->openGroups.size() == 1)
        endUndoGrouping();
}

int UndoManager::groupingLevel() const
{
    return int(d->openGroups.size());
}

bool UndoManager::groupsByEvent() const
{
    return d->groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool on)
{
    d->groupsByEvent = on;
}

void UndoManager::registerUndo(const void *target, Action action)
{
    Q_ASSERT(isMainThread());
    // Returns before counting, so registrationCount() and the redo stack stay as they were.
    if (d->disableCount > 0)
        return;
    ++d->registrations;
    if (d->openGroups.empty()) {
        if (d->groupsByEvent) {
            beginUndoGrouping();
            d->automaticGroupOpen = true;
            d->scheduleAutomaticClose();
        } else {
            qWarning("UndoManager: registration outside a group with groupsByEvent off; grouped alone");
            // Opened and closed around this single action, which becomes an undo step of its own.
            beginUndoGrouping();
            d->openGroups.back().entries.push_back({target, std::move(action)});
            endUndoGrouping();
            if (d->mode == Mode::Normal)
                d->redoStack.clear();
            return;
        }
    }
    d->openGroups.back().entries.push_back({target, std::move(action)});
    // A new change invalidates what could be redone; changes made by undo or redo themselves do not.
    if (d->mode == Mode::Normal)
        d->redoStack.clear();
}

void UndoManager::disableUndoRegistration()
{
    ++d->disableCount;
}

void UndoManager::enableUndoRegistration()
{
    if (d->disableCount == 0) {
        qWarning("UndoManager: enableUndoRegistration without a matching disable");
        return;
    }
    --d->disableCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disableCount == 0;
}

bool UndoManager::canUndo() const
{
    if (!d->undoStack.empty())
        return true;
    // A single open group with entries counts as well, because undo() closes it first. During a
    // replay the open group is still collecting the opposite step, hence the test of the mode.
    return d->openGroups.size() == 1 && !d->openGroups.front().entries.empty() && d->mode == Mode::Normal;
}

bool UndoManager::canRedo() const
{
    return !d->redoStack.empty();
}

quint64 UndoManager::registrationCount() const
{
    return d->registrations;
}

void UndoManager::undo()
{
    d->replay(d->undoStack, Mode::Undoing, willUndoChangeNotification, didUndoChangeNotification);
}

void UndoManager::redo()
{
    d->replay(d->redoStack, Mode::Redoing, willRedoChangeNotification, didRedoChangeNotification);
}

bool UndoManager::isUndoing() const
{
    return d->mode == Mode::Undoing;
}

bool UndoManager::isRedoing() const
{
    return d->mode == Mode::Redoing;
}

int UndoManager::levelsOfUndo() const
{
    return d->levels;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    // Negative numbers become 0, which means no limit. The new limit applies at once to both
    // stacks.
    d->levels = std::max(0, levels);
    d->trim(d->undoStack);
    d->trim(d->redoStack);
}

void UndoManager::setActionName(const QString &name)
{
    if (!d->openGroups.empty())
        d->openGroups.back().actionName = name;
    else if (!d->undoStack.empty())
        d->undoStack.back().actionName = name;
}

QString UndoManager::undoActionName() const
{
    // Such an open group is what undo() would close and take next, so its name comes before the
    // stack's.
    if (d->openGroups.size() == 1 && !d->openGroups.front().entries.empty())
        return d->openGroups.front().actionName;
    return d->undoStack.empty() ? QString() : d->undoStack.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back().actionName;
}

void UndoManager::removeAllActions()
{
    d->undoStack.clear();
    d->redoStack.clear();
    // Open groups are dropped and not closed, so their entries reach no stack. A later
    // endUndoGrouping() for one of them finds no group and only warns.
    d->openGroups.clear();
    d->automaticGroupOpen = false;
    if (d->automaticCloseTask) {
        MainQueue::shared().cancel(d->automaticCloseTask);
        d->automaticCloseTask = 0;
    }
}

void UndoManager::removeAllActions(const void *target)
{
    const auto strip = [target](Group &group) {
        std::erase_if(group.entries, [target](const Entry &entry) { return entry.target == target; });
    };
    const auto stripStack = [&strip](std::deque<Group> &stack) {
        for (Group &group : stack)
            strip(group);
        // Groups left without entries would be undo steps that do nothing.
        std::erase_if(stack, [](const Group &group) { return group.entries.empty(); });
    };
    stripStack(d->undoStack);
    stripStack(d->redoStack);
    // Open groups stay even when emptied, because their endUndoGrouping() is still to come; it
    // discards an empty top-level group by itself.
    for (Group &group : d->openGroups)
        strip(group);
}

static QStringList describe(const std::deque<Group> &stack)
{
    QStringList lines;
    // Walked from the back, where the newest group is.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        lines << QStringLiteral("%1 (%2 actions)")
                     .arg(it->actionName.isEmpty() ? QStringLiteral("<unnamed>") : it->actionName)
                     .arg(it->entries.size());
    return lines;
}

QStringList UndoManager::undoStackDescription() const
{
    return describe(d->undoStack);
}

QStringList UndoManager::redoStackDescription() const
{
    return describe(d->redoStack);
}
