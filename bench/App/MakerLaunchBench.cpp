// What the maker's launch checks add to the launch: from the controller's creation to a painted start
// window, once with the first-launch notice and the campaign query due and allowed (both sent to a local
// server), once with the two checks doing nothing. The checks only start their requests, so the two
// should differ by little; the check confirms that both requests really left.

#include "Shell/Document/DocumentController.h"
#include "Shell/Document/StartWindow.h"
#include "Shell/MakerServices/Ads.h"
#include "Shell/MakerServices/MakerConsent.h"
#include "Shell/MakerServices/MakerEndpoints.h"

#include "Foundation/UserDefaults.h"

#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString makerBenchNoticeKey = QStringLiteral("MakerBenchNotice");

// Every outside step of the launch does nothing, except the maker's two checks when they are wanted.
class MakerBenchLaunchServices final : public LaunchServices
{
public:
    explicit MakerBenchLaunchServices(bool checks) : m_checks(checks) {}
    void startReviewer() override {}
    void checkFirstLaunch(const QString &, const QString &productIdentifier) override
    {
        if (m_checks)
            LaunchServices::checkFirstLaunch(makerBenchNoticeKey, productIdentifier);
    }
    void startHelp() override {}
    void checkAds() override
    {
        if (m_checks)
            LaunchServices::checkAds();
    }
    void removeStaleWorkingCopies() override {}
    std::optional<QString> exampleUrl(const QString &) override { return std::nullopt; }

private:
    bool m_checks;
};

class MakerBenchNoPanel final : public FileChooser
{
public:
    void chooseFile(QWidget *, const Request &, Completion done) override { done(std::nullopt); }
};

// Waits (untimed) until the server has heard `count` more requests; false after 5 s.
bool makerBenchRequestsArrived(const LocalHttpServer &server, qsizetype count)
{
    QElapsedTimer waited;
    waited.start();
    while (server.requests().size() < count && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return server.requests().size() >= count;
}

void makerBenchSettle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void BM_MakerLaunchToPaintedStartWindow(benchmark::State &state)
{
    const bool checks = state.range(0) != 0;
    LocalHttpServer server;
    if (!server.listen()) {
        state.SkipWithError("the local server does not listen");
        return;
    }
    // The launch checks read the standard defaults: the note was shown, the switch is on, the first
    // launch lies ten days back, and no notice was delivered yet.
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(MakerEndpoints::baseURLKey, server.url(QStringLiteral("/")).toString());
    MakerConsent::setAllowed(defaults, true);
    MakerConsent::recordNoteShown(defaults, QDateTime::currentDateTimeUtc().addDays(-10));
    defaults.setDate(Ads::firstLaunchKey, QDateTime::currentDateTimeUtc().addDays(-10));
    for (auto _ : state) {
        state.PauseTiming();
        defaults.remove(makerBenchNoticeKey);
        const qsizetype heard = server.requests().size();
        state.ResumeTiming();
        {
            DocumentController::Options options;
            options.services = std::make_unique<MakerBenchLaunchServices>(checks);
            options.fileChooser = std::make_unique<MakerBenchNoPanel>();
            options.defaults = &defaults;
            DocumentController controller(std::move(options));
            controller.applicationWillFinishLaunching();
            controller.applicationDidFinishLaunching();
            const QPixmap painted = controller.chooserWindow()->grab();
            benchmark::DoNotOptimize(painted.cacheKey());
            state.PauseTiming();
            // The requests leave on the event loop, after the window is shown: untimed, but checked.
            if (checks && !makerBenchRequestsArrived(server, heard + 2)) {
                state.SkipWithError("the notice and the campaign query did not both reach the server");
                break;
            }
        }
        // Both kinds of launch leave the event loop in the same state for the next one: what the last
        // one left behind (its deleted window, aborted replies) is finished before the clock runs again.
        makerBenchSettle();
        state.ResumeTiming();
        if (!checks && server.requests().size() != heard) {
            state.SkipWithError("a launch without the checks sent a request");
            break;
        }
    }
    defaults.remove(makerBenchNoticeKey);
    defaults.remove(MakerEndpoints::baseURLKey);
}
// The two checks alone, as the launch calls them: what they cost the main thread before it goes on.
void BM_MakerLaunchChecksAlone(benchmark::State &state)
{
    LocalHttpServer server;
    if (!server.listen()) {
        state.SkipWithError("the local server does not listen");
        return;
    }
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(MakerEndpoints::baseURLKey, server.url(QStringLiteral("/")).toString());
    MakerConsent::setAllowed(defaults, true);
    MakerConsent::recordNoteShown(defaults, QDateTime::currentDateTimeUtc().addDays(-10));
    defaults.setDate(Ads::firstLaunchKey, QDateTime::currentDateTimeUtc().addDays(-10));
    for (auto _ : state) {
        state.PauseTiming();
        defaults.remove(makerBenchNoticeKey);
        const qsizetype heard = server.requests().size();
        {
            MakerBenchLaunchServices services(true);
            state.ResumeTiming();
            services.checkFirstLaunch(QString(), QStringLiteral("storvane"));
            services.checkAds();
            state.PauseTiming();
            if (!makerBenchRequestsArrived(server, heard + 2)) {
                state.SkipWithError("the notice and the campaign query did not both reach the server");
                break;
            }
        }
        state.ResumeTiming();
    }
    defaults.remove(makerBenchNoticeKey);
    defaults.remove(MakerEndpoints::baseURLKey);
}
BENCHMARK(BM_MakerLaunchChecksAlone)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MakerLaunchToPaintedStartWindow)->ArgName("checks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
