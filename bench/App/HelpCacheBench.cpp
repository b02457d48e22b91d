/*
 * Times two steps of the help manual cache: installing a freshly packed archive and picking one
 * folder out of fifty. Both benchmarks build their files in a temporary directory before the timed
 * loop, and both check the outcome inside the loop and skip with an error when it is wrong. The
 * install runs on a pool thread, reports back through the event loop and is timed by its own
 * clock; the choice runs directly on the calling thread.
 */
#include "CQHelp.h"
#include "CQHelpFolder.h"
#include "HelpZipBuilder.h"
#include "ManualArchive.h"

#include "StorvaneTestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

class HelpCacheBenchDelegate final : public CQHelpDelegate
{
public:
    QString appHelpName() const override { return u"Storvane"_s; }
    QString appMajorVersionForHelp() const override { return u"1.5"_s; }
    QUrl manualsBaseURL() const override { return QUrl(u"http://127.0.0.1:9/Manuals"_s); }
};

// Returns an empty array when the file cannot be opened; the caller tests for that before it
// builds the archive.
QByteArray helpCacheBenchManualPdf()
{
    QFile file(CQHelpFolder::urlForPDFFileAtHelpURL(STORVANE_MANUAL_DIR));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What the user waits for after a 30 MB manual has arrived: the archive unpacked on a worker thread into
// a fresh folder, its manual.pdf opened as a check, and the folder renamed into the cache, while the main
// thread keeps running its event loop.
static void BM_HelpUnpack30MBArchive(benchmark::State &state)
{
    QTemporaryDir root;
    const QString archive = root.filePath(u"manual.zip"_s);
    QByteArray pictures(30 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, and random bytes barely compress, so the
    // archive stays close to 30 MB.
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(pictures.data()), pictures.size() / 4);
    const QByteArray pdf = helpCacheBenchManualPdf();
    if (pdf.isEmpty() || !HelpZipBuilder::write(archive, {{u"manual.pdf"_s, pdf}, {u"pictures.bin"_s, pictures, 0, -1, 1}})) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    const QString cache = root.filePath(u"cache"_s);
    const auto check = [](const QString &folder) {
        return QFileInfo(CQHelpFolder::urlForPDFFileAtHelpURL(folder)).size() > 0 ? QString() : u"no manual"_s;
    };
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        QFutureWatcher<QString> watcher;
        bool finished = false;
        // Connected before the future is set, so even an install that ends at once is noticed. The
        // signal arrives through this thread's event loop, so the wait below has to process
        // events.
        QObject::connect(&watcher, &QFutureWatcher<QString>::finished, [&finished] { finished = true; });
        watcher.setFuture(QtConcurrent::run([&] { return ManualArchive::install(archive, cache, u"1.5_3_en"_s, check); }));
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const auto ended = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
        // An empty result means success. The clock has already been read, so these checks are not
        // in the reported time.
        if (!watcher.result().isEmpty()
            || QFileInfo(QDir(cache).filePath(u"1.5_3_en/pictures.bin"_s)).size() != pictures.size()) {
            state.SkipWithError("the archive was not unpacked");
            return;
        }
    }
    state.SetLabel("target <= 400 ms");
}
BENCHMARK(BM_HelpUnpack30MBArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Choosing the manual to open among 50 cached folders: listing, the check that each holds its manual, and
// the choice.
static void BM_HelpChooseAmong50CachedManuals(benchmark::State &state)
{
    QTemporaryDir root;
    const QStringList languages{u"en"_s, u"de"_s, u"fr"_s, u"es"_s, u"it"_s};
    for (int folder = 0; folder < 50; ++folder) {
        // Folder 41 becomes 1.5_8_de and folder 46 becomes 1.4_9_de. The second has the higher
        // number and the right language but not the delegate's version, so the first is the
        // expected choice.
        const QString name = u"%1_%2_%3"_s.arg(folder % 2 ? u"1.5"_s : u"1.4"_s).arg(folder / 5).arg(languages[folder % 5]);
        QFile pdf(CQHelpFolder::urlForPDFFileAtHelpURL(root.filePath(name)));
        if (!QDir().mkpath(root.filePath(name)) || !pdf.open(QIODevice::WriteOnly) || pdf.write("%PDF") != 4) {
            state.SkipWithError("the cache could not be made");
            return;
        }
    }
    HelpCacheBenchDelegate delegate;
    CQHelp help(std::make_unique<CQFixedReachability>(false));
    help.startWithDelegate(&delegate);
    help.setCacheBaseOverride(root.path());
    help.setLocaleOverride(u"de"_s);
    for (auto _ : state) {
        const CQHelp::CacheChoice choice = help.checkIfCurrentVersionIsAvailableInLocalCache();
        if (!choice.helpURL || QFileInfo(*choice.helpURL).fileName() != u"1.5_8_de"_s) {
            state.SkipWithError("the wrong manual was chosen");
            return;
        }
        benchmark::DoNotOptimize(choice);
    }
    state.SetLabel("target <= 1 ms");
}
BENCHMARK(BM_HelpChooseAmong50CachedManuals)->Unit(benchmark::kMicrosecond);
