#include "Foundation/MainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

TEST(MainQueue, RunsTasksInDueOrderAsVirtualTimeAdvances)
{
    MainQueueTestDriver driver;
    std::vector<QString> ran;
    MainQueue &queue = MainQueue::shared();
    queue.postAfter(300000, [&] { ran.push_back(QStringLiteral("300 s")); });
    queue.postAfter(3, [&] { ran.push_back(QStringLiteral("3 ms")); });
    queue.post([&] { ran.push_back(QStringLiteral("now")); });
    queue.postAfter(1, [&] { ran.push_back(QStringLiteral("1 ms")); });
    queue.postAfter(1, [&] { ran.push_back(QStringLiteral("1 ms, second")); });

    EXPECT_EQ(driver.runPending(), 1);
    EXPECT_EQ(driver.advance(2), 2);
    EXPECT_EQ(driver.nowMs(), 2);
    EXPECT_EQ(driver.advance(299997), 1);
    EXPECT_TRUE(queue.hasPendingTasks());
    EXPECT_EQ(driver.advance(1), 1);
    EXPECT_FALSE(queue.hasPendingTasks());
    const std::vector<QString> expected{QStringLiteral("now"), QStringLiteral("1 ms"),
                                        QStringLiteral("1 ms, second"), QStringLiteral("3 ms"),
                                        QStringLiteral("300 s")};
    EXPECT_EQ(ran, expected);
}

TEST(MainQueue, TaskPostedDuringAPassRunsInTheNextPass)
{
    MainQueueTestDriver driver;
    MainQueue &queue = MainQueue::shared();
    int inner = 0;
    queue.post([&] { queue.post([&] { ++inner; }); });
    EXPECT_EQ(queue.runDue(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(queue.runDue(), 1);
    EXPECT_EQ(inner, 1);
}

TEST(MainQueue, TasksPostedByTasksRunAtTheirOwnVirtualTime)
{
    MainQueueTestDriver driver;
    std::vector<qint64> times;
    MainQueue::shared().postAfter(10, [&] {
        times.push_back(driver.nowMs());
        MainQueue::shared().postAfter(5, [&] { times.push_back(driver.nowMs()); });
    });
    driver.advance(100);
    EXPECT_EQ(times, (std::vector<qint64>{10, 15}));
    EXPECT_EQ(driver.nowMs(), 100);
}

TEST(MainQueue, CancelledTaskNeverRuns)
{
    MainQueueTestDriver driver;
    bool ran = false;
    const auto id = MainQueue::shared().postAfter(5, [&] { ran = true; });
    EXPECT_TRUE(MainQueue::shared().cancel(id));
    EXPECT_FALSE(MainQueue::shared().cancel(id));
    driver.advance(10);
    EXPECT_FALSE(ran);
}

TEST(MainQueue, DriverDropsLeftoversWhenItEnds)
{
    bool ran = false;
    {
        MainQueueTestDriver driver;
        MainQueue::shared().postAfter(1000, [&] { ran = true; });
    }
    MainQueueTestDriver next;
    next.advance(5000);
    EXPECT_FALSE(ran);
}

TEST(MainQueue, RealClockRunsTaskPostedFromAnotherThreadOnTheMainThread)
{
    QThread *runOn = nullptr;
    bool done = false;
    QThread *worker = QThread::create([&] {
        MainQueue::shared().post([&] {
            runOn = QThread::currentThread();
            done = true;
        });
    });
    worker->start();
    worker->wait();
    delete worker;
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(done);
    EXPECT_EQ(runOn, QCoreApplication::instance()->thread());
}

// An idle task goes after everything else that is due: the zero-time tasks posted before it, those
// posted after it, and those that they post in turn; idle tasks keep their order among themselves.
TEST(MainQueue, IdleTasksRunAfterEveryOtherDueTask)
{
    MainQueueTestDriver driver;
    MainQueue &queue = MainQueue::shared();
    std::vector<QString> ran;
    const auto note = [&](const char *name) { return [&ran, name] { ran.push_back(QString::fromLatin1(name)); }; };
    queue.post(note("zero 1"));
    queue.postIdle(note("idle 1"));
    queue.post([&] {
        ran.push_back(QStringLiteral("zero 2"));
        queue.post(note("zero 2's follower"));
    });
    queue.postIdle([&] {
        ran.push_back(QStringLiteral("idle 2"));
        queue.post(note("zero posted by idle 2"));
    });
    queue.postIdle(note("idle 3"));
    queue.postAfter(1, note("1 ms"));

    EXPECT_EQ(queue.runDue(), 2) << "the idle tasks wait while a task posted in the pass is due";
    EXPECT_EQ(driver.runPending(), 5);
    const std::vector<QString> expected{QStringLiteral("zero 1"),  QStringLiteral("zero 2"),
                                        QStringLiteral("zero 2's follower"), QStringLiteral("idle 1"),
                                        QStringLiteral("idle 2"),  QStringLiteral("zero posted by idle 2"),
                                        QStringLiteral("idle 3")};
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(driver.nowMs(), 0) << "no idle task waits for time";
    EXPECT_TRUE(queue.hasPendingTasks());
    EXPECT_EQ(driver.advance(1), 1);
    EXPECT_FALSE(queue.hasPendingTasks());
}

// An idle task posted while idle tasks run waits for the next pass; a cancelled one never runs.
TEST(MainQueue, AnIdleTaskPostedByAnIdleTaskRunsInTheNextTurn)
{
    MainQueueTestDriver driver;
    MainQueue &queue = MainQueue::shared();
    int steps = 0;
    bool cancelledRan = false;
    queue.postIdle([&] {
        ++steps;
        queue.postIdle([&] { ++steps; });
    });
    EXPECT_TRUE(queue.cancel(queue.postIdle([&] { cancelledRan = true; })));
    EXPECT_EQ(queue.runDue(), 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(queue.nextDueMs(), 0) << "due again at once";
    EXPECT_EQ(queue.runDue(), 1);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(queue.hasPendingTasks());
    EXPECT_FALSE(cancelledRan);
}

// Work that re-arms itself without end (it answers its own change) runs one step per idle turn, the
// first idleChainLimit of them without delay, then one per pause: draining the queue ends, no step is
// lost, and a task posted from outside the chain is not slowed down by it.
TEST(MainQueue, AnIdleTaskThatKeepsReArmingItselfIsSlowedNotSpun)
{
    MainQueueTestDriver driver;
    MainQueue &queue = MainQueue::shared();
    int steps = 0;
    bool stop = false;
    std::function<void()> step = [&] {
        ++steps;
        if (!stop)
            queue.postIdle(step);
    };
    queue.postIdle(step);
    EXPECT_EQ(driver.runPending(), MainQueue::idleChainLimit + 1);
    EXPECT_EQ(steps, MainQueue::idleChainLimit + 1);
    EXPECT_TRUE(queue.hasPendingTasks());
    EXPECT_EQ(queue.nextDueMs(), driver.nowMs() + MainQueue::idleChainPauseMs);

    bool outsider = false;
    queue.postIdle([&] { outsider = true; });
    EXPECT_EQ(driver.runPending(), 1);
    EXPECT_TRUE(outsider) << "a fresh idle task is not held back by the chain";
    EXPECT_EQ(steps, MainQueue::idleChainLimit + 1);

    EXPECT_EQ(driver.advance(10 * MainQueue::idleChainPauseMs), 10);
    EXPECT_EQ(steps, MainQueue::idleChainLimit + 11);
    stop = true;
    driver.advance(MainQueue::idleChainPauseMs);
    EXPECT_FALSE(queue.hasPendingTasks());

    // The chain is over: the next one again runs at once.
    stop = false;
    steps = 0;
    queue.postIdle(step);
    EXPECT_EQ(driver.runPending(), MainQueue::idleChainLimit + 1);
    stop = true;
    driver.advance(MainQueue::idleChainPauseMs);
}

TEST(MainQueue, RealClockRunsAnIdleTaskAfterTheZeroTimeTasks)
{
    std::vector<int> order;
    MainQueue::shared().postIdle([&] { order.push_back(2); });
    MainQueue::shared().post([&] { order.push_back(1); });
    QElapsedTimer timer;
    timer.start();
    while (order.size() < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
