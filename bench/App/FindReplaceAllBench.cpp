// Replace All in the page editor of a generated 120-page screenplay, laid out and shown: 300 matches
// spread over the script, each replaced in a dispatcher pass of its own with the layout and the page
// views following every change. The time is the whole chain; "longest_pass_ms" is the longest single
// pass meanwhile, the window's posted events and painting included (the window answers between
// passes), and "longest_pass_cpu_ms" the processor time of the longest one. On the clock a pass that
// waits for the next timer counts its wait in the first.
#include "BenchEditorDocument.h"

#include "Editor/EditorController.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorObserver.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Text.h"
#include "Services/Constants.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "EditorView/Find.h"
#include "EditorView/FindTools.h"
#include "EditorView/ItemChangedHandler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

constexpr int matches = 300;
const QString marker = QStringLiteral("Zebrafinch");

// Appends the marker to `matches` general paragraphs spread evenly over the script.
void addMatches(ObjectContext &, Revision &, BaseItem &root)
{
    int generals = 0;
    root.forSelfAndEachDescendant([&generals](BaseItem &item) {
        generals += item.type() == ItemType::general && item.text() ? 1 : 0;
    });
    const int step = std::max(1, generals / matches);
    int index = 0;
    int added = 0;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() != ItemType::general || !item.text() || added == matches || index++ % step != 0)
            return;
        item.text()->replace(item.textString().value_or(QString()) + u' ' + marker, std::nullopt, std::nullopt,
                             std::nullopt);
        ++added;
    });
}

// The main thread's processor time: a shared, busy machine stretches the wall time of a pass.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct ReplaceAllEditor
{
    explicit ReplaceAllEditor(bool virtualTime)
        : document({.virtualTime = virtualTime, .addToScript = addMatches})
    {
        EditorController &controller = *document.controller;
        controller.delegates().add(*controller.coreDataObserver(), true);
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        view = EditorView::makeInScrollArea(window.get());
        view->scrollArea()->resize(1000, 800);
        valve.activeView = view;
        view->setup(controller, valve);
        window->show();
        view->zoom(fitWidthIndex());
        handler = std::make_unique<LocationsItemChangedHandler>(controller);
        installFindTools({view}, handler.get());
        settle();
    }

    void settle()
    {
        do
            pass();
        while (document.controller->inExecution());
        QApplication::processEvents();
    }

    // One millisecond of virtual time and the window's events; on the clock, one pass of the event loop
    // (waiting for the next timer when nothing is due).
    void pass()
    {
        if (document.queue) {
            document.queue->advance(1);
            QApplication::processEvents();
        } else {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    BenchEditorDocument document;
    EditorViewValve valve;
    std::unique_ptr<ItemChangedHandler> handler;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
};

// Argument 1: the main queue on virtual time, so that only the work is timed; 0: on the clock, the
// dispatcher's delays between the passes included.
void BM_FindReplaceAll300Matches(benchmark::State &state)
{
    BenchQuietStdout quiet;
    const bool virtualTime = state.range(0) != 0;
    double longestPassMs = 0;
    double longestPassCpuMs = 0;
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<ReplaceAllEditor>(virtualTime);
        EditorController &controller = *editor->document.controller;
        const int before = controller.find().countAll(marker, FindOptions{});
        Find &find = *editor->view->find();
        find.searchField->setText(marker);
        find.replaceField->setText(QStringLiteral("Sparrow"));
        state.ResumeTiming();

        find.replaceAll();
        QElapsedTimer pass;
        do {
            pass.start();
            const double cpuStart = threadCpuMs();
            editor->pass();
            longestPassMs = std::max(longestPassMs, double(pass.nsecsElapsed()) / 1e6);
            longestPassCpuMs = std::max(longestPassCpuMs, threadCpuMs() - cpuStart);
        } while (controller.inExecution());

        state.PauseTiming();
        replaced = before - controller.find().countAll(marker, FindOptions{});
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["longest_pass_ms"] = longestPassMs;
    state.counters["longest_pass_cpu_ms"] = longestPassCpuMs;
}
BENCHMARK(BM_FindReplaceAll300Matches)->ArgName("virtualTime")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
