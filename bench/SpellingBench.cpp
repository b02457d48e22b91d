#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTyping.h"
#include "Editor/NotchKind.h"
#include "Foundation/MainQueue.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Package/PackageManager.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "Templates/Traits.h"
#include "Text/SpellChecker.h"

#include "BenchDocument.h"
#include "BenchEditorDocument.h"
#include "Median.h"

#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <vector>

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

// The main thread's own processor time, which a busy machine's preemptions do not inflate.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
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
    double switchCpuMs = 0;
    for (auto _ : state) {
        BackgroundTaskManager manager(nullptr, screenplay.context.get(), checker);
        QElapsedTimer switching;
        switching.start();
        const double cpu = threadCpuMs();
        manager.removeSpellingInfo(screenplay.root);
        switchCpuMs = threadCpuMs() - cpu;
        switchMs = switching.nsecsElapsed() / 1e6;
        drained = drain(manager);
        state.SetIterationTime(drained.seconds);
    }
    state.counters["items"] = screenplay.items;
    state.counters["switchOnMs"] = switchMs;
    state.counters["switchOnCpuMs"] = switchCpuMs;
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

// Typing into a 120-page screenplay opened as a document while spelling runs in the background: each
// keystroke is the controller's typing command followed by the main queue's passes until the window's
// observer has laid it out (the dispatcher idle). Its median is compared with the same typing once the
// background has nothing left to check; the switch itself is timed on the controller.
namespace {

// The editor services with the background task manager checking spelling with the system's dictionary.
PackageEditorServices spellingServices()
{
    PackageEditorServices services = benchEditorServices();
    services.makeBackgroundTaskManager = [](PackageManager &packageManager) {
        return std::make_unique<BackgroundTaskManager>(&packageManager, packageManager.objectContext(),
                                                       systemSpellChecker());
    };
    return services;
}

class SpellCheckedDocument : public BenchEditorDocument
{
public:
    SpellCheckedDocument()
        : BenchEditorDocument({.services = spellingServices(), .virtualTime = false})
    {
        controller->delegates().add(*controller->coreDataObserver(), true);
        tasks().add(controller);
        while (controller->inExecution() || MainQueue::shared().hasPendingTasks())
            runPasses();
    }

    BackgroundTaskManager &tasks() const
    {
        return *static_cast<BackgroundTaskManager *>(session->packageManager().backgroundTaskManager());
    }
    bool backgroundBusy() const { return tasks().taskBeingProcessed() || tasks().waitingCount() > 0; }

    // Runs the main queue's passes that are due now; answers the longest one in milliseconds.
    double runPasses()
    {
        double longest = 0;
        while (MainQueue::shared().nextDueMs() >= 0 && MainQueue::shared().nextDueMs() <= MainQueue::shared().nowMs()) {
            QElapsedTimer pass;
            pass.start();
            MainQueue::shared().runDue();
            longest = std::max(longest, pass.nsecsElapsed() / 1e6);
        }
        if (longest == 0)
            QThread::usleep(50);
        return longest;
    }

    // One keystroke at the caret, as the editor view types it: the main thread's milliseconds from the
    // command until the dispatcher has delivered the change.
    double type()
    {
        double busy = 0;
        QElapsedTimer command;
        command.start();
        controller->typing().insertTextConsideringQuotes(QStringLiteral("x"));
        busy += command.nsecsElapsed() / 1e6;
        do {
            QElapsedTimer pass;
            pass.start();
            MainQueue::shared().runDue();
            busy += pass.nsecsElapsed() / 1e6;
            if (controller->inExecution())
                QThread::usleep(50);
        } while (controller->inExecution());
        return busy;
    }
};

} // namespace

static void typingWhileSpellCheckingA120PageScreenplay(benchmark::State &state)
{
    if (!systemSpellChecker()->available()) {
        state.SkipWithError("no en_US hunspell dictionary (hunspell-en-us)");
        return;
    }
    SpellCheckedDocument doc;
    BaseItem *paragraph = nullptr;
    doc.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!paragraph && item.type() == ItemType::general && item.text())
            paragraph = &item;
    });
    doc.controller->selection().set(*paragraph, 0, *paragraph, 0);
    doc.controller->addNotch(NotchKind::click);
    std::vector<double> whileChecking;
    std::vector<double> afterwards;
    double switchOnMs = 0;
    double switchOnCpuMs = 0;
    double longestPassMs = 0;
    double wholeScriptS = 0;
    for (auto _ : state) {
        QElapsedTimer switching;
        switching.start();
        const double cpu = threadCpuMs();
        doc.controller->spelling().setSpellChecking(true);
        switchOnCpuMs = threadCpuMs() - cpu;
        switchOnMs = switching.nsecsElapsed() / 1e6;
        QElapsedTimer whole;
        whole.start();
        QElapsedTimer sinceKeystroke;
        sinceKeystroke.start();
        while (doc.backgroundBusy()) {
            if (sinceKeystroke.elapsed() >= 20) { // about 50 keystrokes a second
                whileChecking.push_back(doc.type());
                sinceKeystroke.restart();
            }
            longestPassMs = std::max(longestPassMs, doc.runPasses());
        }
        wholeScriptS = whole.nsecsElapsed() / 1e9;
        for (int i = 0; i < 50; ++i) {
            afterwards.push_back(doc.type());
            while (doc.backgroundBusy())
                doc.runPasses();
        }
        state.SetIterationTime(wholeScriptS);
        doc.controller->spelling().setSpellChecking(false);
        while (doc.backgroundBusy())
            doc.runPasses();
    }
    state.counters["switchOnMs"] = switchOnMs;
    state.counters["switchOnCpuMs"] = switchOnCpuMs;
    state.counters["longestPassMs"] = longestPassMs;
    state.counters["wholeScriptS"] = wholeScriptS;
    state.counters["keystrokes"] = double(whileChecking.size());
    state.counters["typingMedianMs"] = median(whileChecking);
    state.counters["typingMedianIdleMs"] = median(afterwards);
}
BENCHMARK(typingWhileSpellCheckingA120PageScreenplay)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
