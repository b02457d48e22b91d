#pragma once

#include "EditorView/EditorView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

// Watches the page paints of one editor view through its paint observer, for the benchmarks that time a
// change up to the moment the screen shows it. A wait names what must have been painted; it is checked
// at the end of every page paint, so the time it reports is that of the first paint that showed it.
// Main thread only; the probe must not outlive the view.
class BenchPaintProbe
{
public:
    using Clock = std::chrono::steady_clock;
    // The area a paint must cover to count, asked at the end of each paint (the layout has answered by
    // then); none while the change has not reached the layout.
    using Target = std::function<std::optional<QRect>()>;

    explicit BenchPaintProbe(EditorView &view) : m_view(&view)
    {
        view.onPagePainted = [this](const QRegion &painted) { seen(painted); };
    }
    ~BenchPaintProbe()
    {
        if (m_view)
            m_view->onPagePainted = nullptr;
    }
    BenchPaintProbe(const BenchPaintProbe &) = delete;
    BenchPaintProbe &operator=(const BenchPaintProbe &) = delete;

    // Runs `pass` until a page paint covered the target, or timeoutMs passed. Answers when that paint
    // ended; none on a timeout. Without a pass the event loop runs, the main queue on the clock.
    std::optional<Clock::time_point> waitFor(Target target, qint64 timeoutMs, const std::function<void()> &pass = {})
    {
        watch(std::move(target));
        QElapsedTimer elapsed;
        elapsed.start();
        // The caret's blink wakes the loop as well; this one makes sure of the timeout.
        QTimer wake;
        wake.start(20);
        while (!m_paintedAt && elapsed.elapsed() < timeoutMs) {
            if (pass)
                pass();
            else
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const std::optional<Clock::time_point> painted = m_paintedAt;
        stopWatching();
        return painted;
    }

    // The same in steps: from watch() on, the first paint that covers the target is noted.
    void watch(Target target)
    {
        m_target = std::move(target);
        m_paintedAt.reset();
    }
    const std::optional<Clock::time_point> &paintedAt() const { return m_paintedAt; }
    void stopWatching()
    {
        m_target = nullptr;
        m_paintedAt.reset();
    }

    int paints() const { return m_paints; }
    // The largest area of a single paint so far, in pixels of its bounding rectangle.
    qint64 widestPaint() const { return m_widest; }

private:
    void seen(const QRegion &painted)
    {
        ++m_paints;
        const QRect bounds = painted.boundingRect();
        m_widest = std::max(m_widest, qint64(bounds.width()) * bounds.height());
        if (!m_target || m_paintedAt)
            return;
        const std::optional<QRect> wanted = m_target();
        // The caret bar is a widget of its own above the page: Qt leaves its column out of the page's
        // paint, and the bar shows there.
        QRegion shown = painted;
        if (const std::optional<QRect> caret = m_view->caretRectInView())
            shown += *caret;
        if (wanted && !wanted->isEmpty() && shown.intersected(*wanted) == QRegion(*wanted))
            m_paintedAt = Clock::now();
    }

    QPointer<EditorView> m_view;
    Target m_target;
    std::optional<Clock::time_point> m_paintedAt;
    int m_paints = 0;
    qint64 m_widest = 0;
};

// A join is Backspace at the start of a paragraph, which joins it to the one before.
enum class Stroke { letter, backspace, enter, join };

// What the key changed on the screen, from the caret's bar before it and the bar now; none while the
// caret has not moved yet. Typing covers the letter left of the caret, Backspace the place the erased
// letter held, Enter the start of the new paragraph's line, a join the line the joined paragraph held.
inline std::optional<QRect> changedArea(Stroke stroke, const QRect &before, const std::optional<QRect> &now)
{
    constexpr int narrow = 3;
    if (!now || *now == before)
        return std::nullopt;
    const bool sameLine = now->y() == before.y();
    switch (stroke) {
    case Stroke::letter:
        if (sameLine && now->x() > before.x())
            return QRect(before.x(), now->y(), now->x() - before.x(), now->height());
        return QRect(now->x() - narrow, now->y(), narrow, now->height());
    case Stroke::backspace:
        if (sameLine && now->x() < before.x())
            return QRect(now->x(), now->y(), before.x() - now->x(), now->height());
        return QRect(now->x(), now->y(), narrow, now->height());
    case Stroke::enter:
        if (now->y() <= before.y())
            return std::nullopt;
        return QRect(now->x(), now->y(), 8, now->height());
    case Stroke::join:
        // The line the joined paragraph held, left of where the caret stood: what moved up shows there
        // (the caret's own column is painted when the caret leaves it, before the layout has answered).
        if (now->y() >= before.y())
            return std::nullopt;
        return QRect(before.x() - 8, before.y(), 8, before.height());
    }
    return std::nullopt;
}

// The median, 90th and 99th percentile of the samples (ms) as counters.
inline void reportLatencyPercentiles(benchmark::UserCounters &counters, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](std::size_t percent) {
        return samples[std::min(samples.size() - 1, samples.size() * percent / 100)];
    };
    counters["median_ms"] = at(50);
    counters["p90_ms"] = at(90);
    counters["p99_ms"] = at(99);
    counters["max_ms"] = samples.back();
}
