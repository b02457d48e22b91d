#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// Deferred work on the main thread. Every delay in the program ("after 1 ms", "after 300 s", "at the end
// of this pass of the event loop") goes through the one shared queue, so that tests can replace the clock
// and run what is due without sleeping.
class MainQueueClock
{
public:
    virtual ~MainQueueClock() = default;
    virtual qint64 nowMs() const = 0;
};

class MainQueue
{
public:
    using Task = std::function<void()>;
    using TaskId = quint64;

    static MainQueue &shared();

    // Runs the task on the main thread in a later pass of the event loop. Safe from any thread.
    TaskId post(Task task);
    // Runs the task on the main thread once delayMs milliseconds have passed. Safe from any thread.
    TaskId postAfter(qint64 delayMs, Task task);
    // Runs the task on the main thread as soon as the event loop is idle: in a later pass than the one
    // it was posted in, after every other task that is due then, the zero-time tasks those post
    // included; idle tasks run in the order posted. Safe from any thread.
    //
    // An idle task posted by a running idle task (work that arms its own next step) waits for the next
    // idle turn, so the events waiting in between go first. When such re-arming goes on for more than
    // idleChainLimit turns in a row, which only work that keeps answering its own change does, each
    // further step waits idleChainPauseMs: the loop is then not spun, and the step is still not lost.
    // The chain ends with the first step that posts no idle task.
    TaskId postIdle(Task task);
    static constexpr int idleChainLimit = 16;
    static constexpr qint64 idleChainPauseMs = 1;
    // Drops a task that has not run yet; answers whether it was still pending.
    bool cancel(TaskId id);
    void cancelAll();

    // Runs, in due order, every task that was due when the call began; then, unless a task is due again
    // by then, the idle tasks posted before the call began. Tasks they post wait for the next pass.
    // Answers how many ran. Main thread only.
    int runDue();

    qint64 nowMs() const;
    bool hasPendingTasks() const;
    // The due time of the earliest pending task (an idle task is due when posted, or when its pause
    // ends), or -1 when nothing is pending.
    qint64 nextDueMs() const;

    // Null restores the system's monotonic clock. With a clock of its own the queue arms no timer:
    // whoever installed the clock runs the due tasks (see MainQueueTestDriver).
    void setClock(std::shared_ptr<MainQueueClock> clock);

    MainQueue(const MainQueue &) = delete;
    MainQueue &operator=(const MainQueue &) = delete;

private:
    MainQueue();
    ~MainQueue();

    class Private;
    std::unique_ptr<Private> d;
};

// Virtual time for tests: installs a manual clock on the shared queue for the driver's lifetime and runs
// the queue's tasks as time is advanced. Pending tasks are dropped when the driver ends.
class MainQueueTestDriver
{
public:
    MainQueueTestDriver();
    ~MainQueueTestDriver();

    qint64 nowMs() const;
    // Moves time forward by ms, running every task that falls due on the way at its own due time, the
    // tasks that those post included. Answers how many ran.
    int advance(qint64 ms);
    // Runs everything due now, pass after pass, until nothing is left that is due.
    int runPending();

    MainQueueTestDriver(const MainQueueTestDriver &) = delete;
    MainQueueTestDriver &operator=(const MainQueueTestDriver &) = delete;

private:
    class ManualClock;
    std::shared_ptr<ManualClock> m_clock;
};
