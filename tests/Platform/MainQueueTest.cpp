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
