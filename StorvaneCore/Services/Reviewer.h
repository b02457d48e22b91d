#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

class ReviewRequester;
class UserDefaults;

// Decides whether to ask the user for a rating: only after more than a day of use, after at least four
// orderly starts since the last crash, and with crashes in fewer than 5 % of all starts. Starts and
// crashes are counted in the user defaults; a crash is a start that finds the flag "didExitUngracefully"
// still set from the run before. Main thread only.
//
// Keys: "didExitUngracefully" (Boolean), "totalLaunchCount", "totalLaunchesAfterLastCrash",
// "totalLaunchesWithCrashBefore" (integers), "firstLaunchDate" (date). A value of another form reads as
// absent (false, 0, or no date).
class Reviewer
{
public:
    // Seconds between the decision at start and the request.
    static constexpr int TIME_AFTER_START_TO_ASK = 120;

    using Clock = std::function<QDateTime()>;

    // Over the standard defaults and the system clock; requests are logged.
    static Reviewer &shared();

    Reviewer(UserDefaults &defaults, Clock now, std::shared_ptr<ReviewRequester> requester);
    ~Reviewer();

    // Once, when the application has finished launching: counts the start (as one after a crash when the
    // flag is still set) and sets the flag.
    void appHasStartedUp();
    // Right after appHasStartedUp(): when the moment suits, requests a review TIME_AFTER_START_TO_ASK
    // seconds later on the main queue. The conditions are not checked again then.
    void startAndAskWhenAppropriate();
    // When the application terminates in order: clears the flag.
    void appIsAboutToGracefullyExit();
    // Prints the counters, the crash ratio and the decision on standard output.
    void debug();

    Reviewer(const Reviewer &) = delete;
    Reviewer &operator=(const Reviewer &) = delete;

private:
    // The stored first-launch date; the current time, stored, when there is none.
    QDateTime firstLaunchDate();
    bool appropriateToAskForUserReview();
    float crashRatio() const;

    UserDefaults &m_defaults;
    Clock m_now;
    std::shared_ptr<ReviewRequester> m_requester;
};
