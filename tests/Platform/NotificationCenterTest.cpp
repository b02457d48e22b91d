/*
 * Checks which observers a posted notification reaches and in what order, how observers are taken
 * away by token or by scope, and on which thread they run. Each test has a center of its own,
 * registers lambdas that record into local variables, posts, and compares the record. A post from
 * the test's own thread is checked as soon as it returns, so delivery there is synchronous; a post
 * from a worker waits for the main queue.
 */
#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

TEST(NotificationCenter, DeliversToMatchingObserversInRegistrationOrder)
{
    NotificationCenter center;
    int sender = 0;
    int otherSender = 0;
    std::vector<QString> calls;
    center.addObserver(QStringLiteral("changed"), nullptr, [&](const Notification &) { calls.push_back("any sender"); });
    center.addObserver(QStringLiteral("changed"), &sender, [&](const Notification &n) {
        EXPECT_EQ(n.userInfo.value(QStringLiteral("key")).toInt(), 7);
        calls.push_back("this sender");
    });
    // A null name stands for any name, as a null sender stands for any sender, so this observer
    // hears both posts below.
    center.addObserver(QString(), nullptr, [&](const Notification &) { calls.push_back("every name"); });
    center.addObserver(QStringLiteral("other"), nullptr, [&](const Notification &) { calls.push_back("other name"); });

    center.post(QStringLiteral("changed"), &sender, {{QStringLiteral("key"), 7}});
    EXPECT_EQ(calls, (std::vector<QString>{"any sender", "this sender", "every name"}));

    calls.clear();
    center.post(QStringLiteral("changed"), &otherSender);
    EXPECT_EQ(calls, (std::vector<QString>{"any sender", "every name"}));
}

TEST(NotificationCenter, RemovalByTokenAndDuringDelivery)
{
    NotificationCenter center;
    std::vector<int> calls;
    NotificationCenter::ObserverToken second = 0;
    center.addObserver(QStringLiteral("n"), nullptr, [&](const Notification &) {
        calls.push_back(1);
        // By the time this runs, second holds the token assigned below. Its observer is still due
        // in the same post and has to be skipped.
        center.removeObserver(second);
        center.addObserver(QStringLiteral("n"), nullptr, [&](const Notification &) { calls.push_back(3); });
    });
    second = center.addObserver(QStringLiteral("n"), nullptr, [&](const Notification &) { calls.push_back(2); });

    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, (std::vector<int>{1})) << "removed observer called, or added one called too early";
    calls.clear();
    // The first observer now removes the same token again, which has to be harmless, and adds one
    // more observer that this post does not call yet.
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(NotificationCenter, RegistrationObjectRemovesItsObserver)
{
    NotificationCenter center;
    int calls = 0;
    {
        ObserverRegistration registration(
            center, center.addObserver(QStringLiteral("n"), nullptr, [&](const Notification &) { ++calls; }));
        center.post(QStringLiteral("n"));
    }
    // The registration went out of scope with the block, so this post finds no observer and the
    // count stays at 1.
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    MainQueueTestDriver driver;
    NotificationCenter center;
    QThread *deliveredOn = nullptr;
    center.addObserver(QStringLiteral("n"), nullptr,
                       [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    QThread *worker = QThread::create([&] { center.post(QStringLiteral("n")); });
    worker->start();
    worker->wait();
    delete worker;
    // The worker has finished, yet nothing has been delivered: its post only left work for the
    // main queue.
    EXPECT_EQ(deliveredOn, nullptr);
    driver.runPending();
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}
