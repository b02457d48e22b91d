/*
 * Times one undo() that runs 1,000 recorded setters, with the recording done while the timer is
 * paused.
 */
#include "Foundation/UndoManager.h"

#include <benchmark/benchmark.h>

// Undo of one group of 1,000 attribute changes, the figure that editing large scripts depends on.
static void undoOfOneThousandChanges(benchmark::State &state)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    int value = 0;
    std::function<void(int)> set = [&](int newValue) {
        const int old = value;
        // Captures the old value, so undoing calls set again and registers another action: set(5)
        // after set(4) registers set(4).
        undo.registerUndo(&value, [&set, old] { set(old); });
        value = newValue;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Drops what the previous iteration's undo registered.
        undo.removeAllActions();
        undo.beginUndoGrouping();
        for (int i = 0; i < 1000; ++i)
            set(i);
        undo.endUndoGrouping();
        state.ResumeTiming();
        undo.undo();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(undoOfOneThousandChanges)->Unit(benchmark::kMicrosecond);
