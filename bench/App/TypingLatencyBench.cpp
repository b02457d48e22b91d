// Typing latency of the page editor on a generated 120-page screenplay laid out before the clock runs,
// the caret on page 60, offscreen: from sending a key event to the view until the dispatcher's pass has
// run and the page views have painted what it marked. Each iteration is one keystroke; the median and
// the 99th percentile of the keystrokes are reported as counters (ms). The dispatcher's pass runs on
// virtual time, so its 1 ms scheduling delay is not part of the numbers.
#include "BenchEditorDocument.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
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
#include <vector>

namespace {

struct FocusedEditor
{
    explicit FocusedEditor(BenchEditorDocument &document) : document(document)
    {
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
        document.controller->goTo(60);
        settle();
    }

    void settle()
    {
        document.queue->advance(Dispatcher::flushDelayMs);
        QApplication::processEvents();
    }

    // One keystroke, timed in ms.
    double stroke(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
    {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view, &press);
        settle();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

    BenchEditorDocument &document;
    EditorViewValve valve;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
};

void reportPercentiles(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
}

void runStrokes(benchmark::State &state, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    FocusedEditor editor(document);
    if (!editor.view->hasFocus()) {
        state.SkipWithError("the editor has no keyboard focus");
        return;
    }
    // Backspace needs text before the caret: the strokes start at the end of the page's paragraphs.
    if (key == Qt::Key_Backspace) {
        for (int i = 0; i < 8; ++i)
            editor.stroke(Qt::Key_Down, Qt::NoModifier, QString());
    }
    const qsizetype charactersBefore = document.controller->numberOfCharacters();
    std::vector<double> samples;
    samples.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const double ms = editor.stroke(key, modifiers, text);
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    // The keys must have reached the text: typing adds, Backspace removes.
    const qsizetype change = document.controller->numberOfCharacters() - charactersBefore;
    if ((key == Qt::Key_A && change <= 0) || (key == Qt::Key_Backspace && change >= 0)) {
        state.SkipWithError("the keys did not change the text");
        return;
    }
    reportPercentiles(state, samples);
}

void BM_TypingLatencyLetter(benchmark::State &state)
{
    runStrokes(state, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
}
BENCHMARK(BM_TypingLatencyLetter)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypingLatencyBackspace(benchmark::State &state)
{
    runStrokes(state, Qt::Key_Backspace, Qt::NoModifier, QString());
}
BENCHMARK(BM_TypingLatencyBackspace)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypingLatencyWordRight(benchmark::State &state)
{
    runStrokes(state, Qt::Key_Right, Qt::ControlModifier, QString());
}
BENCHMARK(BM_TypingLatencyWordRight)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
