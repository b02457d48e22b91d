// The page editor on a generated 120-page screenplay whose layout is done before the clock runs:
// showing a window until its visible pages are painted, a zoom step, a fit-width resize, and
// scrolling by one page with the newly visible part painted.
#include "BenchEditorDocument.h"

#include "Editor/EditorController.h"
#include "Services/Constants.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <memory>

namespace {

// Shows one window with an editor view on a controller it does not own, so the document must
// outlive it. Each benchmark below builds it after its BenchEditorDocument for that reason.
struct ShownEditor
{
    explicit ShownEditor(EditorController &controller, QSize size = QSize(1000, 800))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        view = EditorView::makeInScrollArea(window.get());
        view->scrollArea()->resize(size);
        valve.activeView = view;
        view->setup(controller, valve);
        window->show();
        // Fit width is chosen once the scroll area has its size and the window is shown; the
        // resize and scroll benchmarks start from this zoom.
        view->zoom(fitWidthIndex());
    }

    // Declared before the window, so it is destroyed after it: the view was set up with a
    // reference to this valve.
    EditorViewValve valve;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
};

void BM_EditorWindowShownToPagesPainted(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    for (auto _ : state) {
        ShownEditor shown(*document.controller);
        // Grabbing renders the window at once, so the painting falls inside the timed part without
        // a pass of the event loop.
        const QPixmap painted = shown.window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        // Tearing the window down is kept off the clock; the destructor that runs afterwards finds
        // the pointer already null.
        shown.window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorWindowShownToPagesPainted)->Unit(benchmark::kMillisecond);

void BM_EditorZoomStep(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    ShownEditor shown(*document.controller);
    int step = 5;
    for (auto _ : state) {
        // Goes 6, 5, 6 and so on, so that no iteration asks for the step already set.
        step = step == 5 ? 6 : 5;
        shown.view->zoom(step);
        benchmark::DoNotOptimize(shown.view->height());
    }
    state.counters["pages"] = double(shown.view->pageViews().size());
}
BENCHMARK(BM_EditorZoomStep)->Unit(benchmark::kMillisecond);

void BM_EditorFitWidthResize(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    ShownEditor shown(*document.controller);
    int width = 1000;
    for (auto _ : state) {
        // The area starts at 1000, so the first width is 900; resizing to the current size would
        // do nothing.
        width = width == 1000 ? 900 : 1000;
        shown.view->scrollArea()->resize(width, 800);
        benchmark::DoNotOptimize(shown.view->zoomFactor());
    }
}
BENCHMARK(BM_EditorFitWidthResize)->Unit(benchmark::kMillisecond);

void BM_EditorScrollOnePage(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    ShownEditor shown(*document.controller);
    QScrollBar &bar = *shown.view->scrollArea()->verticalScrollBar();
    const int page = int(792 * shown.view->zoomFactor());
    for (auto _ : state) {
        // Jumps back to the top instead of stopping at the end, where later iterations would no
        // longer move: with a page of 1188 and a maximum of 5000, the values run 1188, 2376, 3564,
        // 4752, 0.
        bar.setValue(bar.value() + page > bar.maximum() ? 0 : bar.value() + page);
        const QPixmap painted = shown.view->scrollArea()->viewport()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}
BENCHMARK(BM_EditorScrollOnePage)->Unit(benchmark::kMillisecond);

} // namespace
