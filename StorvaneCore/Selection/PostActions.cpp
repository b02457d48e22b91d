/*
 * Collects closures and runs them in batches, with one idle task posted for a whole batch.
 */
#include "Selection/PostActions.h"

PostActions::~PostActions()
{
    // The task captures this, so it must not outlive the object.
    if (m_flushTask)
        MainQueue::shared().cancel(*m_flushTask);
}

void PostActions::post(const QString &name, std::function<void()> action)
{
    m_actions.push_back({name, std::move(action)});
    if (!m_flushTask)
        m_flushTask = MainQueue::shared().postIdle([this] {
            // Cleared before the actions run, so that an action that posts again gets a new task.
            m_flushTask.reset();
            flush();
        });
}

void PostActions::flush()
{
    std::vector<Action> due;
    // The loop's vector must not grow while actions append to m_actions.
    due.swap(m_actions);
    for (Action &action : due)
        action.run();
}

std::vector<QString> PostActions::pendingNames() const
{
    std::vector<QString> names;
    for (const Action &action : m_actions)
        names.push_back(action.name);
    return names;
}
