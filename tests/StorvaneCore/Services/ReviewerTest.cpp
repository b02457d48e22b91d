/*
 * Checks when a Reviewer asks for a review, using defaults stored in a temporary directory, a
 * fixed date and a requester that merely counts. A run makes its calls in order: a start raises
 * the crash flag and updates the counters, the decision reads them and may schedule a request, and
 * an orderly exit lowers the flag. A start that still finds the flag raised counts as one after a
 * crash. Dates and queue time are separate: advancing the queue lets the delay pass but leaves the
 * date as it was.
 */
#include "Services/ReviewRequester.h"
#include "Services/Reviewer.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingRequester final : public ReviewRequester
{
public:
    void requestReview() override { ++requests; }
    int requests = 0;
};

const QString flagKey = QStringLiteral("didExitUngracefully");
const QString launchCountKey = QStringLiteral("totalLaunchCount");
const QString afterCrashKey = QStringLiteral("totalLaunchesAfterLastCrash");
const QString withCrashKey = QStringLiteral("totalLaunchesWithCrashBefore");
const QString firstLaunchKey = QStringLiteral("firstLaunchDate");

// The three launch counters; -1 for a counter that holds no integer.
struct Counters
{
    qint64 launches;
    qint64 afterCrash;
    qint64 withCrash;
    bool operator==(const Counters &) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Counters.
void PrintTo(const Counters &c, std::ostream *out)
{
    *out << "{launches " << c.launches << ", after crash " << c.afterCrash << ", with crash " << c.withCrash << "}";
}

class ReviewPrompt : public testing::Test
{
protected:
    // The lambda reads m_now at every call, so the reviewer gets the value m_now has at that
    // moment.
    ReviewPrompt()
        : m_defaults(m_dir.path() + QStringLiteral("/defaults.conf")),
          m_requester(std::make_shared<CountingRequester>()),
          m_reviewer(m_defaults, [this] { return m_now; }, m_requester)
    {
    }

    // Decides now and answers whether a request came 120 seconds later (and not a moment earlier).
    bool asksAfterTwoMinutes()
    {
        const int before = m_requester->requests;
        m_reviewer.startAndAskWhenAppropriate();
        // This stops one millisecond short of 120 seconds. The step of 1 ms below reaches the
        // limit exactly, so a request due at 120 001 ms would make the answer false.
        m_queue.advance(119'999);
        EXPECT_EQ(m_requester->requests, before) << "asked before the two minutes were up";
        m_queue.advance(1);
        return m_requester->requests == before + 1;
    }

    Counters counters() const
    {
        return {m_defaults.integer(launchCountKey).value_or(-1), m_defaults.integer(afterCrashKey).value_or(-1),
                m_defaults.integer(withCrashKey).value_or(-1)};
    }

    // The order of declaration counts: the directory must exist before m_defaults gets its path,
    // and m_reviewer is built from members above it and destroyed before them.
    QTemporaryDir m_dir;
    UserDefaults m_defaults;
    QDateTime m_now = QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
    std::shared_ptr<CountingRequester> m_requester;
    Reviewer m_reviewer;
    MainQueueTestDriver m_queue;
};

} // namespace

TEST_F(ReviewPrompt, TheFirstStartCountsAndNeverAsks)
{
    m_reviewer.appHasStartedUp();
    EXPECT_EQ(counters(), (Counters{1, 1, -1})) << "no crash counted, none stored";
    EXPECT_EQ(m_defaults.kind(flagKey), UserDefaults::Kind::Boolean);
    EXPECT_EQ(m_defaults.boolean(flagKey), true);
    EXPECT_FALSE(m_defaults.contains(firstLaunchKey));
    // The first launch is stored only now, so its age is 0 and the run cannot pass the limit of
    // one day.
    EXPECT_FALSE(asksAfterTwoMinutes());
    EXPECT_EQ(m_defaults.date(firstLaunchKey), m_now) << "the decision stores the first launch";
    m_reviewer.appIsAboutToGracefullyExit();
    EXPECT_EQ(m_defaults.boolean(flagKey), false);
}

TEST_F(ReviewPrompt, AStartAfterACrashStartsTheCountAgain)
{
    m_defaults.setDate(firstLaunchKey, m_now.addDays(-30));
    const auto orderlyRun = [this] {
        m_reviewer.appHasStartedUp();
        const bool asked = asksAfterTwoMinutes();
        m_reviewer.appIsAboutToGracefullyExit();
        return asked;
    };
    // These runs keep the later crash ratio low: one crash in 36 starts is about 2.8 %. Without
    // them it would be one in 6, about 17 %, and the last run would not ask.
    for (int i = 0; i < 30; ++i)
        orderlyRun();
    m_reviewer.appHasStartedUp(); // and the run crashes: no orderly exit
    // Start 31 left the flag raised, so start 32 records a crash and sets the count after the
    // crash to 0, not 1. Starts 33 to 36 then raise it to 4.
    m_reviewer.appHasStartedUp();
    EXPECT_EQ(counters(), (Counters{32, 0, 1}));
    EXPECT_FALSE(asksAfterTwoMinutes());
    m_reviewer.appIsAboutToGracefullyExit();
    EXPECT_FALSE(orderlyRun()) << "1";
    EXPECT_FALSE(orderlyRun()) << "2";
    EXPECT_FALSE(orderlyRun()) << "3";
    EXPECT_TRUE(orderlyRun()) << "the fourth orderly start after the crash";
    EXPECT_EQ(counters(), (Counters{36, 4, 1}));
}

// The cases step over one limit at a time: more than 86400 seconds since the first launch, more
// than three starts since the last crash, and a crash ratio that passes at 4 % but not at 5 %.
TEST_F(ReviewPrompt, TheDecisionTable)
{
    struct Case
    {
        const char *name;
        // An empty optional leaves the key out of the defaults, which is a different input from a
        // stored 0.
        std::optional<qint64> firstLaunchAgeSeconds;
        std::optional<qint64> launches;
        qint64 afterCrash;
        qint64 withCrash;
        bool asks;
    };
    const Case cases[] = {
        {"exactly one day of use is not enough", 86400, 10, 5, 0, false},
        {"a second more is", 86401, 10, 5, 0, true},
        {"no first launch yet: it is now", std::nullopt, 10, 5, 0, false},
        {"three starts since the last crash", 3 * 86400, 10, 3, 0, false},
        {"four", 3 * 86400, 10, 4, 0, true},
        {"a crash ratio of 5 % is too high", 3 * 86400, 100, 4, 5, false},
        {"4 % is low enough", 3 * 86400, 100, 4, 4, true},
        {"no launch count stored", 3 * 86400, std::nullopt, 4, 0, true},
        {"a launch count of 0", 3 * 86400, 0, 4, 3, true},
        {"a launch count below 0", 3 * 86400, -2, 4, 3, true},
    };
    for (const Case &c : cases) {
        // The cases share one store, and a decision without a first launch writes one, so the keys
        // must go before the next case.
        for (const QString &key : {launchCountKey, afterCrashKey, withCrashKey, firstLaunchKey})
            m_defaults.remove(key);
        if (c.firstLaunchAgeSeconds)
            m_defaults.setDate(firstLaunchKey, m_now.addSecs(-*c.firstLaunchAgeSeconds));
        if (c.launches)
            m_defaults.setInteger(launchCountKey, *c.launches);
        m_defaults.setInteger(afterCrashKey, c.afterCrash);
        m_defaults.setInteger(withCrashKey, c.withCrash);
        EXPECT_EQ(asksAfterTwoMinutes(), c.asks) << c.name;
    }
}

TEST_F(ReviewPrompt, ValuesOfAnotherFormCountAsAbsent)
{
    m_defaults.setString(firstLaunchKey, QStringLiteral("2020-01-01"));
    m_defaults.setString(afterCrashKey, QStringLiteral("9"));
    // If the integer 1 passed for true, the start would record a crash and the counters would be
    // {1, 0, 1}.
    m_defaults.setInteger(flagKey, 1);
    m_reviewer.appHasStartedUp();
    EXPECT_EQ(counters(), (Counters{1, 1, -1})) << "the integer 1 is no crash flag; the string 9 no count";
    EXPECT_FALSE(asksAfterTwoMinutes());
    EXPECT_EQ(m_defaults.date(firstLaunchKey), m_now) << "a first launch that is no date is replaced by now";
}

TEST_F(ReviewPrompt, AnOrderlyExitWithoutAStartOnlyClearsTheFlag)
{
    m_reviewer.appIsAboutToGracefullyExit();
    EXPECT_EQ(counters(), (Counters{-1, -1, -1}));
    EXPECT_EQ(m_defaults.kind(flagKey), UserDefaults::Kind::Boolean);
    EXPECT_EQ(m_defaults.boolean(flagKey), false);
}

TEST_F(ReviewPrompt, DebugPrintsTheState)
{
    m_defaults.setDate(firstLaunchKey, m_now.addDays(-3));
    m_defaults.setInteger(launchCountKey, 40);
    m_defaults.setInteger(withCrashKey, 1);
    m_defaults.setInteger(afterCrashKey, 12);
    testing::internal::CaptureStdout();
    m_reviewer.debug();
    // Three days before 5 March is 2 March, and 1 crash in 40 launches gives 0.025. Age, ratio and
    // the 12 starts since the crash all pass, hence the final true.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "firstLaunchDate: 2025-03-02T10:00:00Z\n"
                                                      "totalLaunchCount: 40\n"
                                                      "totalLaunchesWithCrashBefore: 1\n"
                                                      "totalLaunchesAfterLastCrash: 12\n"
                                                      "crashQuote: 0.025\n"
                                                      "appropriateToAskForUserReview: true\n");
    EXPECT_EQ(m_requester->requests, 0) << "debugging asks nobody";
}
