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

    // Runs the event loop (the main queue on the clock) until a page paint covered the target, or
    // timeoutMs passed. Answers when that paint ended; none on a timeout.
    std::optional<Clock::time_point> waitFor(Target target, qint64 timeoutMs)
    {
        m_target = std::move(target);
        m_paintedAt.reset();
        QElapsedTimer elapsed;
        elapsed.start();
        // The caret's blink wakes the loop as well; this one makes sure of the timeout.
        QTimer wake;
        wake.start(20);
        while (!m_paintedAt && elapsed.elapsed() < timeoutMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_target = nullptr;
        return m_paintedAt;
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
        if (wanted && !wanted->isEmpty() && painted.intersected(*wanted) == QRegion(*wanted))
            m_paintedAt = Clock::now();
    }

    QPointer<EditorView> m_view;
    Target m_target;
    std::optional<Clock::time_point> m_paintedAt;
    int m_paints = 0;
    qint64 m_widest = 0;
};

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
