#include "Foundation/MainQueue.h"

#include "Foundation/MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <unordered_map>

namespace {

class SteadyClock final : public MainQueueClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// Tasks run in order of due time, ties in order of posting.
struct DueKey
{
    qint64 due;
    quint64 sequence;
    bool operator<(const DueKey &other) const
    {
        return due != other.due ? due < other.due : sequence < other.sequence;
    }
};

// A task that waits for the event loop to be idle.
struct IdleTask
{
    // Posted while a pause of its chain runs: not before then.
    qint64 notBefore = 0;
    // How many idle turns in a row armed each other up to this task; 0 when posted from elsewhere.
    int chain = 0;
    MainQueue::Task task;
};

} // namespace

class MainQueue::Private
{
public:
    mutable std::mutex mutex;
    std::shared_ptr<MainQueueClock> clock = std::make_shared<SteadyClock>();
    bool systemClock = true;
    std::map<DueKey, Task> tasks;
    std::unordered_map<TaskId, DueKey> keys;
    // By id, which is the order of posting.
    std::map<TaskId, IdleTask> idleTasks;
    // The chain of the idle task running on the main thread, if one runs.
    std::optional<int> runningIdleChain;
    quint64 nextSequence = 1;
    QObject timerHost;
    QTimer *timer = nullptr;

    // The time the earliest pending task is due, or -1. With the mutex held.
    qint64 earliestDue() const
    {
        qint64 due = tasks.empty() ? -1 : tasks.begin()->first.due;
        for (const auto &[id, idle] : idleTasks)
            due = due < 0 ? idle.notBefore : std::min(due, idle.notBefore);
        return due;
    }

    // Main thread only.
    void armTimer()
    {
        if (!timer) {
            timer = new QTimer(&timerHost);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, &timerHost, [] { MainQueue::shared().runDue(); });
        }
        qint64 wait = -1;
        {
            std::lock_guard lock(mutex);
            const qint64 due = earliestDue();
            if (!systemClock || due < 0) {
                timer->stop();
                return;
            }
            wait = std::max<qint64>(0, due - clock->nowMs());
        }
        timer->start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
    }

    void requestArm()
    {
        if (isMainThread())
            armTimer();
        else
            QMetaObject::invokeMethod(&timerHost, [this] { armTimer(); }, Qt::QueuedConnection);
    }
};

MainQueue &MainQueue::shared()
{
    static MainQueue *queue = new MainQueue; // lives as long as the process: tasks may be posted at exit
    return *queue;
}

MainQueue::MainQueue()
    : d(std::make_unique<Private>())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        d->timerHost.moveToThread(app->thread());
}

MainQueue::~MainQueue() = default;

MainQueue::TaskId MainQueue::post(Task task)
{
    return postAfter(0, std::move(task));
}

MainQueue::TaskId MainQueue::postAfter(qint64 delayMs, Task task)
{
    TaskId id = 0;
    {
        std::lock_guard lock(d->mutex);
        id = d->nextSequence++;
        const DueKey key{d->clock->nowMs() + std::max<qint64>(0, delayMs), id};
        d->tasks.emplace(key, std::move(task));
        d->keys.emplace(id, key);
    }
    d->requestArm();
    return id;
}

MainQueue::TaskId MainQueue::postIdle(Task task)
{
    TaskId id = 0;
    {
        std::lock_guard lock(d->mutex);
        id = d->nextSequence++;
        const bool rearmed = d->runningIdleChain && isMainThread();
        const int chain = rearmed ? *d->runningIdleChain + 1 : 0;
        const qint64 pause = chain > idleChainLimit ? idleChainPauseMs : 0;
        d->idleTasks.emplace(id, IdleTask{d->clock->nowMs() + pause, chain, std::move(task)});
    }
    d->requestArm();
    return id;
}

bool MainQueue::cancel(TaskId id)
{
    std::lock_guard lock(d->mutex);
    if (d->idleTasks.erase(id) > 0)
        return true;
    const auto found = d->keys.find(id);
    if (found == d->keys.end())
        return false;
    d->tasks.erase(found->second);
    d->keys.erase(found);
    return true;
}

int MainQueue::runDue()
{
    quint64 boundary = 0;
    qint64 now = 0;
    {
        std::lock_guard lock(d->mutex);
        boundary = d->nextSequence;
        now = d->clock->nowMs();
    }
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(d->mutex);
            auto it = d->tasks.begin();
            // Skip what was posted during this pass: it belongs to the next one.
            while (it != d->tasks.end() && it->first.due <= now && it->first.sequence >= boundary)
                ++it;
            if (it == d->tasks.end() || it->first.due > now)
                break;
            task = std::move(it->second);
            d->keys.erase(it->first.sequence);
            d->tasks.erase(it);
        }
        ++ran;
        if (task)
            task();
    }
    // The idle turn: one task at a time, each only while nothing else is due, so that work a task posts
    // without delay still goes before the idle tasks after it.
    for (;;) {
        Task task;
        std::optional<int> outerChain;
        {
            std::lock_guard lock(d->mutex);
            const qint64 current = d->clock->nowMs();
            if (!d->tasks.empty() && d->tasks.begin()->first.due <= current)
                break;
            auto it = d->idleTasks.begin();
            while (it != d->idleTasks.end() && it->first < boundary && it->second.notBefore > current)
                ++it;
            if (it == d->idleTasks.end() || it->first >= boundary)
                break;
            task = std::move(it->second.task);
            outerChain = std::exchange(d->runningIdleChain, it->second.chain);
            d->idleTasks.erase(it);
        }
        ++ran;
        if (task)
            task();
        std::lock_guard lock(d->mutex);
        d->runningIdleChain = outerChain;
    }
    d->armTimer();
    return ran;
}

void MainQueue::cancelAll()
{
    std::lock_guard lock(d->mutex);
    d->tasks.clear();
    d->keys.clear();
    d->idleTasks.clear();
}

qint64 MainQueue::nowMs() const
{
    std::lock_guard lock(d->mutex);
    return d->clock->nowMs();
}

bool MainQueue::hasPendingTasks() const
{
    std::lock_guard lock(d->mutex);
    return !d->tasks.empty() || !d->idleTasks.empty();
}

qint64 MainQueue::nextDueMs() const
{
    std::lock_guard lock(d->mutex);
    return d->earliestDue();
}

void MainQueue::setClock(std::shared_ptr<MainQueueClock> clock)
{
    {
        std::lock_guard lock(d->mutex);
        d->systemClock = !clock;
        d->clock = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    }
    d->requestArm();
}

class MainQueueTestDriver::ManualClock final : public MainQueueClock
{
public:
    qint64 nowMs() const override { return now.load(); }
    std::atomic<qint64> now{0};
};

MainQueueTestDriver::MainQueueTestDriver()
    : m_clock(std::make_shared<ManualClock>())
{
    MainQueue::shared().setClock(m_clock);
}

MainQueueTestDriver::~MainQueueTestDriver()
{
    // Dropped, not run: a test's leftovers must not act on the next test.
    MainQueue::shared().cancelAll();
    MainQueue::shared().setClock(nullptr);
}

qint64 MainQueueTestDriver::nowMs() const
{
    return m_clock->now.load();
}

int MainQueueTestDriver::advance(qint64 ms)
{
    MainQueue &queue = MainQueue::shared();
    const qint64 target = m_clock->now.load() + std::max<qint64>(0, ms);
    int ran = 0;
    for (;;) {
        ran += runPending();
        const qint64 due = queue.nextDueMs();
        if (due < 0 || due > target)
            break;
        m_clock->now = std::max(m_clock->now.load(), due);
    }
    m_clock->now = target;
    return ran + runPending();
}

int MainQueueTestDriver::runPending()
{
    // A task that keeps posting itself without delay would never let this end; such a loop is a
    // fault of the code under test, so stop after a generous number of passes.
    constexpr int maximumPasses = 100000;
    int ran = 0;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        const int now = MainQueue::shared().runDue();
        if (now == 0)
            return ran;
        ran += now;
    }
    qWarning("MainQueueTestDriver: tasks keep posting tasks; stopped after %d passes", maximumPasses);
    return ran;
}
