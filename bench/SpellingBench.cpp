#include "Editor/BackgroundTaskManager.h"
#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Templates/Traits.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "Text/SpellChecker.h"

#include "BenchDocument.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

// Background spelling of a generated 120-page screenplay with the system's en_US dictionary, on the
// worker thread as a window runs it. The main thread runs the main queue the way the event loop does,
// one pass at a time; what matters is how long any one pass (or the switch itself) holds it, and how
// long the whole script takes to be checked.

namespace {

struct Drained
{
    double longestPassMs = 0;
    double seconds = 0;
    int passes = 0;
};

// Runs the main queue's passes until the manager has nothing left, timing each pass.
Drained drain(BackgroundTaskManager &manager)
{
    Drained drained;
    QElapsedTimer total;
    total.start();
    while (manager.taskBeingProcessed() || manager.waitingCount() > 0) {
        const qint64 due = MainQueue::shared().nextDueMs();
        if (due < 0 || due > MainQueue::shared().nowMs()) {
            QThread::usleep(50);
            continue;
        }
        QElapsedTimer pass;
        pass.start();
        MainQueue::shared().runDue();
        drained.longestPassMs = std::max(drained.longestPassMs, pass.nsecsElapsed() / 1e6);
        ++drained.passes;
    }
    drained.seconds = total.nsecsElapsed() / 1e9;
    return drained;
}

std::shared_ptr<SpellChecker> systemSpellChecker()
{
    static const auto checker = [] {
        SpellCheckerConfiguration configuration;
        configuration.localeName = QStringLiteral("en_US");
        auto made = std::make_shared<SpellChecker>(configuration);
        made->prepare();
        return made;
    }();
    return checker;
}

} // namespace

// Switching spelling on for the whole script (what the main thread does at once: a task, with its copy
// of the text, for every item) and then checking all of it in the background.
static void spellCheckingA120PageScreenplay(benchmark::State &state)
{
    GeneratedBenchDocument screenplay = makeGeneratedBenchDocument({5, 120, 12});
    auto checker = systemSpellChecker();
    if (!checker->available()) {
        state.SkipWithError("no en_US hunspell dictionary (hunspell-en-us)");
        return;
    }
    // A window has laid the script out before anyone switches spelling on: the traits of every item are
    // in their template items' caches.
    screenplay.root->forSelfAndEachDescendant([](BaseItem &item) { benchmark::DoNotOptimize(preferredTraits(item)); });
    Drained drained;
    double switchMs = 0;
    for (auto _ : state) {
        BackgroundTaskManager manager(nullptr, screenplay.context.get(), checker);
        QElapsedTimer switching;
        switching.start();
        manager.removeSpellingInfo(screenplay.root);
        switchMs = switching.nsecsElapsed() / 1e6;
        drained = drain(manager);
        state.SetIterationTime(drained.seconds);
    }
    state.counters["items"] = screenplay.items;
    state.counters["switchOnMs"] = switchMs;
    state.counters["longestPassMs"] = drained.longestPassMs;
    state.counters["wholeScriptS"] = drained.seconds;
}
BENCHMARK(spellCheckingA120PageScreenplay)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// One paragraph's check on the worker, without the hops: what each task costs the background thread.
static void spellTaskBodyOfAParagraph(benchmark::State &state)
{
    auto checker = systemSpellChecker();
    const QString paragraph = QStringLiteral(
        "The rain hammers the windows of the old diner while Marcus slides into the booth, "
        "shakes the water off his coat and orders coffee he will not drink. Outsdie, a car idles.");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker->misspelledRanges(paragraph));
}
BENCHMARK(spellTaskBodyOfAParagraph)->Unit(benchmark::kMicrosecond);
