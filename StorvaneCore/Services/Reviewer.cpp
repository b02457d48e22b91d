/*
 * Keeps launch and crash counters in the user defaults and decides from them whether a review
 * request is due. A flag set at each start and cleared at an orderly exit carries the outcome of
 * one run to the next. appHasStartedUp() has to run before startAndAskWhenAppropriate(), which
 * judges the counters that the former has just updated. The request itself goes through the main
 * queue to the requester.
 */
#include "Services/Reviewer.h"

#include "Services/Log.h"
#include "Services/ReviewRequester.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UserDefaults.h"

namespace {

const QString keyCrashFlag = QStringLiteral("didExitUngracefully");
const QString keyLaunchCount = QStringLiteral("totalLaunchCount");
const QString keyLaunchesAfterLastCrash = QStringLiteral("totalLaunchesAfterLastCrash");
const QString keyLaunchesWithCrashBefore = QStringLiteral("totalLaunchesWithCrashBefore");
const QString keyFirstLaunchDate = QStringLiteral("firstLaunchDate");

constexpr qint64 oneDayMs = 86400 * 1000;

} // namespace

Reviewer &Reviewer::shared()
{
    static Reviewer instance(UserDefaults::standard(), [] { return QDateTime::currentDateTime(); },
                             std::make_shared<LoggingReviewRequester>());
    return instance;
}

Reviewer::Reviewer(UserDefaults &defaults, Clock now, std::shared_ptr<ReviewRequester> requester)
    : m_defaults(defaults), m_now(std::move(now)), m_requester(std::move(requester))
{
}

Reviewer::~Reviewer() = default;

void Reviewer::appHasStartedUp()
{
    const auto count = [this](const QString &key) { return m_defaults.integer(key).value_or(0); };
    // The flag still tells of the previous run here; it must be read before it is set again below,
    // or each start would count as one after a crash.
    if (m_defaults.boolean(keyCrashFlag).value_or(false)) {
        m_defaults.setInteger(keyLaunchesWithCrashBefore, count(keyLaunchesWithCrashBefore) + 1);
        // The start that finds the crash counts as 0, so four more orderly ones must follow before
        // a request.
        m_defaults.setInteger(keyLaunchesAfterLastCrash, 0);
    } else {
        m_defaults.setInteger(keyLaunchesAfterLastCrash, count(keyLaunchesAfterLastCrash) + 1);
    }
    m_defaults.setInteger(keyLaunchCount, count(keyLaunchCount) + 1);
    m_defaults.setBoolean(keyCrashFlag, true);
}

void Reviewer::startAndAskWhenAppropriate()
{
    if (!appropriateToAskForUserReview())
        return;
    // The task holds the requester, not the reviewer, so it stays safe whatever outlives what.
    MainQueue::shared().postAfter(qint64(TIME_AFTER_START_TO_ASK) * 1000,
                                  [requester = m_requester] { requester->requestReview(); });
}

void Reviewer::appIsAboutToGracefullyExit()
{
    m_defaults.setBoolean(keyCrashFlag, false);
}

// Not a pure read: firstLaunchDate() stores the current time when no date is there yet.
void Reviewer::debug()
{
    const QDateTime first = firstLaunchDate();
    const auto count = [this](const QString &key) { return QString::number(m_defaults.integer(key).value_or(0)); };
    directPrint(QStringLiteral("firstLaunchDate: ") + first.toString(Qt::ISODate));
    directPrint(QStringLiteral("totalLaunchCount: ") + count(keyLaunchCount));
    directPrint(QStringLiteral("totalLaunchesWithCrashBefore: ") + count(keyLaunchesWithCrashBefore));
    directPrint(QStringLiteral("totalLaunchesAfterLastCrash: ") + count(keyLaunchesAfterLastCrash));
    directPrint(QStringLiteral("crashQuote: ") + QString::number(double(crashRatio())));
    directPrint(QStringLiteral("appropriateToAskForUserReview: ")
                + (appropriateToAskForUserReview() ? QStringLiteral("true") : QStringLiteral("false")));
}

QDateTime Reviewer::firstLaunchDate()
{
    // The first call fixes the date for good, and the day of waiting runs from it, not from the
    // first counted start.
    if (const auto stored = m_defaults.date(keyFirstLaunchDate))
        return *stored;
    const QDateTime now = m_now();
    m_defaults.setDate(keyFirstLaunchDate, now);
    return now;
}

float Reviewer::crashRatio() const
{
    const qint64 launches = m_defaults.integer(keyLaunchCount).value_or(0);
    // Without a counted start there is nothing to divide by.
    if (launches < 1)
        return 0.0f;
    return float(m_defaults.integer(keyLaunchesWithCrashBefore).value_or(0)) / float(launches);
}

bool Reviewer::appropriateToAskForUserReview()
{
    // This check comes first so that the date gets stored even when a later condition fails.
    // Exactly one day is still too early.
    if (firstLaunchDate().msecsTo(m_now()) <= oneDayMs)
        return false;
    if (m_defaults.integer(keyLaunchesAfterLastCrash).value_or(0) < 4)
        return false;
    if (m_defaults.integer(keyLaunchCount).value_or(0) <= 0)
        return true;
    // One crash in 20 starts gives 0.05 and is refused; one in 21 gives about 0.048 and passes.
    return crashRatio() < 0.05f;
}
