/*
 * Extends a click run by comparing each press with the one before it, not with the run's first, so
 * a run may wander further than the distance in total.
 */
#include "ClickCounter.h"

#include <QApplication>

ClickCounter::ClickCounter()
    : ClickCounter(QApplication::doubleClickInterval(), QApplication::startDragDistance())
{
}

int ClickCounter::press(qint64 nowMs, const QPoint &position)
{
    // With an interval of 400, a press at 1000 is continued by one at 1400, while one at 1401 or
    // 999 counts as 1.
    const bool continues = m_lastMs && nowMs - *m_lastMs <= m_intervalMs && nowMs >= *m_lastMs
                           && (position - m_lastPosition).manhattanLength() <= m_distance;
    m_count = continues ? m_count + 1 : 1;
    m_lastMs = nowMs;
    m_lastPosition = position;
    return m_count;
}
