// The application's launch as a user meets it: the real program started as a process of its own, timed
// from the start of the process to the line it writes (with STORVANE_REPORT_FIRST_FRAME set) once the
// first frame of its first window has been drawn. Twice: without a path (the start window) and with a
// generated 120-page screenplay package on the command line (its document window).
//
// Every launch gets a private home, settings and temporary folder (so it neither meets the instance of
// another program nor hands its paths over to it), made by one untimed launch first, so that the timed
// ones are not the very first launch of the program. The platform is the one this benchmark runs on
// (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "SavedScreenplay.h"
#include "StorvaneTestPaths.h"

#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Package/PackageEnvironment.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// The first-frame line: the class of the window drawn; none when the program ended or said nothing for
// 60 seconds.
struct FirstFrame
{
    QString windowClass;
    qint64 sinceMainMs = 0;
};

class Launch
{
public:
    explicit Launch(const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("STORVANE_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }

    ~Launch() { stop(); }

    // Starts the program and waits for its first frame.
    std::optional<FirstFrame> run(const QStringList &arguments)
    {
        m_process.start(STORVANE_PROGRAM, arguments);
        if (!m_process.waitForStarted(60000))
            return std::nullopt;
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            if (!m_process.waitForReadyRead(60000 - int(waited.elapsed())))
                return std::nullopt;
            output += m_process.readAllStandardOutput();
            const qsizetype at = output.indexOf("first frame ");
            const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
            if (end < 0)
                continue;
            const QList<QByteArray> words = output.mid(at, end - at).split(' ');
            if (words.size() != 4)
                return std::nullopt;
            return FirstFrame{QString::fromLatin1(words[2]), words[3].toLongLong()};
        }
        return std::nullopt;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
};

void launching(benchmark::State &state, const QStringList &arguments, const QString &expectedWindow,
               const QString &home)
{
    {
        Launch first(home);
        if (!first.run(arguments)) {
            state.SkipWithError("the program showed no window");
            return;
        }
    }
    qint64 sinceMain = 0;
    for (auto _ : state) {
        Launch launch(home);
        const std::optional<FirstFrame> frame = launch.run(arguments);
        state.PauseTiming();
        launch.stop();
        state.ResumeTiming();
        if (!frame || frame->windowClass != expectedWindow) {
            state.SkipWithError(qPrintable(QStringLiteral("the first window drawn was not a ") + expectedWindow));
            return;
        }
        sinceMain += frame->sinceMainMs;
    }
    // The part of the time after main() began, as the program measured it; the rest is the process
    // start and the loading of the libraries.
    state.counters["main ms"] = benchmark::Counter(double(sinceMain), benchmark::Counter::kAvgIterations);
}

void BM_LaunchToStartWindowPainted(benchmark::State &state)
{
    QTemporaryDir home;
    launching(state, {}, QStringLiteral("ChooserMainView"), home.path());
}
BENCHMARK(BM_LaunchToStartWindowPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LaunchWithA120PageScriptToItsWindowPainted(benchmark::State &state)
{
    QTemporaryDir home;
    const QString package = home.filePath(QStringLiteral("Script.storvane"));
    SavedScreenplay::installIdleEditingEnvironment();
    const QString failure = SavedScreenplay::save(package, [](ObjectContext &context, Revision &revision, BaseItem &root) {
        generateScript(context, &revision, &root, ScriptOptions{7, 120, 12});
        root.assignDefaultMarginsRec();
    });
    PackageEnvironment::setCurrent({});
    if (!failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    launching(state, {package}, QStringLiteral("SVWindow"), home.path());
}
BENCHMARK(BM_LaunchWithA120PageScriptToItsWindowPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
