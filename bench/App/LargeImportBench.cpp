// A large Fountain script imported as a writer imports it from the start window: read and built into a
// new document with the import's progress dialog, then the document's window shown and painted, its
// first layout done. The argument is the script's size in megabytes (a generated screenplay of short
// scenes); each
// iteration's time is the whole of it, and the peak memory the process gained meanwhile is a counter.
#include "SavedScreenplay.h"
#include "BenchSilentToolbar.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/Panes/WindowToolbar.h"
#include "Shell/Document/Document.h"
#include "Shell/Document/ImportProgressDialog.h"

#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageEnvironment.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <random>
#include <malloc.h>

namespace {

// The scenes below an item, depth first.
int scenesBelow(const BaseItem &item)
{
    int scenes = 0;
    for (const BaseItem *child = item.firstChild(); child; child = child->next())
        scenes += (child->type() == ItemType::scene ? 1 : 0) + scenesBelow(*child);
    return scenes;
}

// The process's peak resident memory in MB since it was last reset (VmHWM of /proc/self/status).
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Starts the peak over from the memory resident now (Linux's clear_refs "5").
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

void BM_ImportOfALargeFountainScriptToItsPaintedWindow(benchmark::State &state)
{
    const double megabytes = double(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Large.fountain"));
    int expectedScenes = 0;
    {
        // Short scenes, as a long series' scripts have them: a heading, a line of action and two
        // speeches each, the words drawn from a seeded generator.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the script could not be written");
            return;
        }
        static const char *const words[] = {"the", "door", "opens", "and", "a", "man", "walks", "in", "slowly",
                                            "looking", "at", "room", "with", "tired", "eyes", "while", "rain",
                                            "falls", "outside", "her"};
        static const char *const names[] = {"ANNA", "BEN", "CLARA", "DAVID", "EVA", "FRANK", "GRETA", "HUGO"};
        std::mt19937 random(7);
        const auto sentence = [&random](int length) {
            QByteArray line = "It";
            for (int i = 0; i < length; ++i)
                line += QByteArray(" ") + words[random() % std::size(words)];
            return line + ".\n\n";
        };
        const qint64 size = qint64(megabytes * 1024 * 1024);
        QByteArray script = "Title: Large\n\n";
        while (script.size() < size) {
            ++expectedScenes;
            script += (random() % 2 ? "INT. PLACE " : "EXT. PLACE ") + QByteArray::number(expectedScenes % 500)
                    + (random() % 2 ? " - DAY\n\n" : " - NIGHT\n\n");
            script += sentence(30);
            for (int speech = 0; speech < 2; ++speech)
                script += QByteArray(names[random() % std::size(names)]) + '\n' + sentence(14);
        }
        file.write(script);
    }
    malloc_trim(0);

    SavedScreenplay::installIdleEditingEnvironment();
    Document::Environment environment;
    environment.makeToolbar = [](QMainWindow &, Document &) { return std::make_unique<BenchSilentToolbar>(); };
    Document::setEnvironment(environment);

    double peakGain = 0;
    double importPeakGain = 0; // before the window
    for (auto _ : state) {
        state.PauseTiming();
        const double residentBefore = residentMegabytes();
        resetPeakResident();
        state.ResumeTiming();

        std::optional<ImportProgressDialog> progress;
        progress.emplace(nullptr, QStringLiteral("Importing"));
        Document::NewRequest request;
        request.importUrl = path;
        request.importProgress = &*progress;
        auto made = Document::makeNew(request);
        if (!made.ok()) {
            state.SkipWithError(qPrintable(made.error().message()));
            break;
        }
        Document &document = *made.value();
        state.PauseTiming();
        importPeakGain = std::max(importPeakGain, peakResidentMegabytes() - residentBefore);
        state.ResumeTiming();
        document.showWindow();
        progress.reset();
        SVWindow *window = document.mainWindow();
        if (!window || !window->isVisible()) {
            state.SkipWithError("the document's window was not shown");
            break;
        }
        // Painted as the screen shows it.
        benchmark::DoNotOptimize(window->grab());

        state.PauseTiming();
        peakGain = std::max(peakGain, peakResidentMegabytes() - residentBefore);
        Revision *revision = Revision::last(*document.packageManager().objectContext());
        const int scenes = revision ? scenesBelow(*revision->root()) : -1;
        state.counters["scenes"] = scenes;
        if (scenes != expectedScenes) {
            state.SkipWithError(qPrintable(QStringLiteral("the revision holds %1 scenes, not %2").arg(scenes).arg(expectedScenes)));
            break;
        }
        document.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
        state.ResumeTiming();
    }
    Document::setEnvironment({});
    PackageEnvironment::setCurrent({});
    state.counters["peak_gain_mb"] = peakGain;
    state.counters["import_peak_gain_mb"] = importPeakGain;
    state.counters["mb_per_script_mb"] = peakGain / megabytes;
}
BENCHMARK(BM_ImportOfALargeFountainScriptToItsPaintedWindow)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
