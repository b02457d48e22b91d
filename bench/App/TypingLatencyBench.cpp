// Typing latency of the page editor alone (no window around it) on a generated 120-page screenplay laid
// out before the clock runs, the caret on page 60, offscreen. A letter or Backspace is timed from sending
// the key to the view until the end of the first page paint that covers the changed character (checked:
// a key whose paint does not come fails the run); a word move, which paints no page, until the
// dispatcher is idle and the window's events are handled. Each iteration is one keystroke; the median,
// 90th and 99th percentile are reported as counters (ms). The dispatcher's passes run on virtual time,
// so their scheduling delays are not part of the numbers; bench/App/KeyToPaintBench.cpp times the whole
// document window on the clock.
#include "BenchEditorDocument.h"
#include "BenchPaintProbe.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Services/Constants.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct FocusedEditor
{
    explicit FocusedEditor(BenchEditorDocument &document) : document(document)
    {
        // As the Write pane does: the model's changes reach the layout, which asks the pages to repaint.
        document.controller->delegates().add(*document.controller->coreDataObserver(), true);
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        view = EditorView::makeInScrollArea(window.get());
        view->scrollArea()->resize(1000, 800);
        valve.activeView = view;
        view->setup(*document.controller, valve);
        window->show();
        view->zoom(5);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        view->setFocus(Qt::OtherFocusReason);
        document.controller->find().goTo(60);
        probe = std::make_unique<BenchPaintProbe>(*view);
        settle();
    }

    // One millisecond of virtual time and the window's events.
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

    // One keystroke, timed in ms as the file's comment says; none when its paint did not come.
    std::optional<double> stroke(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text,
                                 std::optional<Stroke> paints)
    {
        const std::optional<QRect> before = view->caretRectInView();
        const auto start = BenchPaintProbe::Clock::now();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view, &press);
        std::optional<BenchPaintProbe::Clock::time_point> end;
        if (paints && before) {
            end = probe->waitFor([this, paints, before] { return changedArea(*paints, *before, view->caretRectInView()); },
                                 1000, [this] { pass(); });
            settle();
        } else if (!paints) {
            settle();
            end = BenchPaintProbe::Clock::now();
        }
        if (!end)
            return std::nullopt;
        return std::chrono::duration<double, std::milli>(*end - start).count();
    }

    BenchEditorDocument &document;
    EditorViewValve valve;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
    std::unique_ptr<BenchPaintProbe> probe;
};

void runStrokes(benchmark::State &state, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text,
                std::optional<Stroke> paints)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    FocusedEditor editor(document);
    if (!editor.view->hasFocus()) {
        state.SkipWithError("the editor has no keyboard focus");
        return;
    }
    // The strokes start a few lines down the page, where the caret has a place on it and Backspace has
    // text before it; a letter is typed at the end of an action paragraph, where no completion list
    // covers it.
    for (int i = 0; i < 8; ++i)
        editor.stroke(Qt::Key_Down, Qt::NoModifier, QString(), std::nullopt);
    if (key == Qt::Key_A) {
        EditorController &controller = *document.controller;
        BaseItem *item = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &candidate) {
            if (item || candidate.type() != ItemType::general || candidate.textString().value_or(QString()).isEmpty())
                return;
            const std::vector<PageRect> rects = controller.pageQueries().pageRectsFor(candidate);
            if (!rects.empty() && rects.front().page && rects.front().page->managedNumber() >= 59)
                item = &candidate;
        });
        if (!item) {
            state.SkipWithError("no action paragraph from page 60 on");
            return;
        }
        document.controller->selecting().select(*item, item->textString().value_or(QString()).size(), false);
        editor.settle();
    }
    const qsizetype charactersBefore = document.controller->statistics().numberOfCharacters();
    std::vector<double> samples;
    samples.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const std::optional<double> ms = editor.stroke(key, modifiers, text, paints);
        if (!ms) {
            state.SkipWithError("a key's change was not painted within a second");
            return;
        }
        samples.push_back(*ms);
        state.SetIterationTime(*ms / 1000);
    }
    // The keys must have reached the text: typing adds, Backspace removes.
    const qsizetype change = document.controller->statistics().numberOfCharacters() - charactersBefore;
    if ((key == Qt::Key_A && change <= 0) || (key == Qt::Key_Backspace && change >= 0)) {
        state.SkipWithError("the keys did not change the text");
        return;
    }
    reportLatencyPercentiles(state.counters, samples);
    state.counters["paints"] = editor.probe->paints();
}

void BM_TypingLatencyLetter(benchmark::State &state)
{
    runStrokes(state, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), Stroke::letter);
}
BENCHMARK(BM_TypingLatencyLetter)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypingLatencyBackspace(benchmark::State &state)
{
    runStrokes(state, Qt::Key_Backspace, Qt::NoModifier, QString(), Stroke::backspace);
}
BENCHMARK(BM_TypingLatencyBackspace)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypingLatencyWordRight(benchmark::State &state)
{
    runStrokes(state, Qt::Key_Right, Qt::ControlModifier, QString(), std::nullopt);
}
BENCHMARK(BM_TypingLatencyWordRight)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
