#pragma once

#include "Foundation/MainQueue.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The editor dispatcher's post-actions: named closures queued during a change and run together at the
// main queue's next idle turn (MainQueue::postIdle, like the dispatcher's passes, and before the pass
// posted after them), in the order queued. One flush is pending at a time; actions queued while it is
// pending run with it. Queued actions that have not run when the queue ends are dropped. Main thread
// only.
class PostActions
{
public:
    PostActions() = default;
    ~PostActions();

    PostActions(const PostActions &) = delete;
    PostActions &operator=(const PostActions &) = delete;

    void post(const QString &name, std::function<void()> action);
    // Runs every queued action now, in order; actions they queue wait for the next flush.
    void flush();

    bool flushPending() const { return m_flushTask.has_value(); }
    // The names of the queued actions, in order.
    std::vector<QString> pendingNames() const;

private:
    struct Action
    {
        QString name;
        std::function<void()> run;
    };
    std::vector<Action> m_actions;
    std::optional<MainQueue::TaskId> m_flushTask;
};
