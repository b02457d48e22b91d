#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events of the widgets it watches (as their event filter), so that a benchmark can
// check that the time it took includes painting.
class BenchPaintCounter final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
