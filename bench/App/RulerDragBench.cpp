// One step of a ruler marker drag on a generated 120-page screenplay laid out before the clock runs, the
// caret on page 60, offscreen: from the pointer's move on the ruler until the indent has changed, the
// dispatcher's pass has laid the page out again, the page views have painted and the caret stands in
// place: the step waits for the page paint that covers the caret's old and new places (a step that
// moved the indent without it fails the run), then until the dispatcher is idle. The dispatcher's passes
// run on virtual time, so their scheduling delays are not in the numbers.
#include "BenchEditorDocument.h"
#include "BenchPaintProbe.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorStatistics.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "EditorView/RulerView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>

#include <memory>

namespace {

struct RulerOverEditor
{
    explicit RulerOverEditor(BenchEditorDocument &document) : document(document)
    {
        // As the Write pane does: the model's changes reach the layout, which asks the pages to repaint.
        document.controller->delegates().add(*document.controller->coreDataObserver(), true);
        window = std::make_unique<QWidget>();
        window->resize(1000, 822);
        ruler = new RulerView(window.get());
        ruler->setGeometry(0, 0, 1000, 22);
        view = EditorView::makeInScrollArea(window.get());
        view->scrollArea()->setGeometry(0, 22, 1000, 800);
        valve.activeView = view;
        view->setup(*document.controller, valve);
        ruler->setup(*document.controller, valve);
        view->setRuler(ruler);
        window->show();
        view->zoom(5);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        view->setFocus(Qt::OtherFocusReason);
        document.controller->find().goTo(60);
        // A line down, where the caret has a place on the page.
        document.controller->caret().moveDown();
        probe = std::make_unique<BenchPaintProbe>(*view);
        settle();
    }

    void pass()
    {
        document.queue->advance(1);
        QApplication::processEvents();
    }

    // Until the dispatcher is idle and the window has handled what that posted (the paints among it).
    void settle()
    {
        do
            pass();
        while (document.controller->inExecution());
        QApplication::processEvents();
    }

    // The caret's old and new places, once the caret has moved.
    BenchPaintProbe::Target caretMove(const std::optional<QRect> &before) const
    {
        return [this, before]() -> std::optional<QRect> {
            const std::optional<QRect> now = view->caretRectInView();
            if (!before || !now || *now == *before)
                return std::nullopt;
            return before->united(*now);
        };
    }

    void send(QEvent::Type type, double x, Qt::MouseButtons buttons)
    {
        const QPointF at(x, 11);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, ruler->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    }

    double markerX() const { return ruler->startX() + ruler->markerLeftInPts() * ruler->zoom(); }

    BenchEditorDocument &document;
    EditorViewValve valve;
    std::unique_ptr<QWidget> window;
    RulerView *ruler = nullptr;
    EditorView *view = nullptr;
    std::unique_ptr<BenchPaintProbe> probe;
};

void BM_RulerDragStep(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    RulerOverEditor shown(document);
    const double start = shown.markerX();
    shown.send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    if (shown.ruler->moving() != RulerView::left) {
        state.SkipWithError("the press did not grab the left marker");
        return;
    }
    double indent = document.controller->pageFrame().leftMarkerPos();
    double changed = 0;
    double steps = 0;
    bool right = true;
    for (auto _ : state) {
        shown.probe->watch(shown.caretMove(shown.view->caretRectInView()));
        shown.send(QEvent::MouseMove, start + (right ? 12 : 0), Qt::LeftButton);
        shown.settle();
        const bool painted = shown.probe->paintedAt().has_value();
        shown.probe->stopWatching();
        right = !right;
        state.PauseTiming();
        const double now = document.controller->pageFrame().leftMarkerPos();
        if (now != indent && !painted) {
            state.ResumeTiming();
            state.SkipWithError("an indent change was not painted");
            break;
        }
        changed += now != indent ? 1 : 0;
        steps += 1;
        indent = now;
        state.ResumeTiming();
    }
    // The share of steps that changed the paragraph's indent: 1 when every step did its work.
    state.counters["indent_changed"] = steps > 0 ? changed / steps : 0;
    shown.send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    state.counters["pages"] = double(document.controller->statistics().numberOfPages());
}
BENCHMARK(BM_RulerDragStep)->Unit(benchmark::kMillisecond);

} // namespace
