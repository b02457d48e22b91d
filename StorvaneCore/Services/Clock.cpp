/*
 * Prints the time between successive marks, read from the main queue's clock.
 */
#include "Services/Clock.h"

#include "Foundation/MainQueue.h"

#include <cstdio>

Clock::Clock(Output output) : m_output(std::move(output)), m_v(MainQueue::shared().nowMs())
{
    print(QStringLiteral("E  : Started"));
}

void Clock::step(int n)
{
    const qint64 now = MainQueue::shared().nowMs();
    const qint64 elapsed = now - m_v;
    // Each step becomes the new mark: marks at 0, 15 and 40 print 15 and 25.
    m_v = now;
    print(QStringLiteral("E %1: %2ms").arg(n).arg(elapsed));
}

void Clock::print(const QString &line) const
{
    if (m_output) {
        m_output(line);
        return;
    }
    std::fputs(line.toLocal8Bit().append('\n').constData(), stdout);
    // Flushed so that lines appear at once, even through a pipe.
    std::fflush(stdout);
}
