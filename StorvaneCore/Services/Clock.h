#pragma once

#include <QString>

#include <functional>

// A stopwatch for timing measurements on standard output: "E  : Started" when made, then one line
// per step with the whole milliseconds since the previous mark ("E 3: 15ms"). Time comes from the
// main queue's clock, so that tests drive it with virtual time.
class Clock
{
public:
    using Output = std::function<void(const QString &line)>;

    // Without an output the lines go to standard output.
    explicit Clock(Output output = {});

    void step(int n);

    // The time of the last mark, in milliseconds of the main queue's clock.
    qint64 v() const { return m_v; }

private:
    void print(const QString &line) const;

    Output m_output;
    qint64 m_v = 0;
};
