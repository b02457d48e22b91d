#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

// Counts the presses of one click run: a press that follows the last one within the double-click
// interval and near its position continues the run (2, 3, 4, ...), any other starts a new one (1). The
// platform reports no more than double clicks; the editor needs triple clicks for paragraphs.
class ClickCounter
{
public:
    ClickCounter(qint64 intervalMs, int distance) : m_intervalMs(intervalMs), m_distance(distance) { }
    // With the application's double-click interval and drag distance.
    ClickCounter();

    // The count of a press at the time (ms) and the global position.
    int press(qint64 nowMs, const QPoint &position);
    int count() const { return m_count; }

private:
    qint64 m_intervalMs;
    int m_distance;
    int m_count = 0;
    std::optional<qint64> m_lastMs;
    QPoint m_lastPosition;
};
