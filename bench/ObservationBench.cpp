#include "ObjectStoreBenchModel.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"

#include <benchmark/benchmark.h>

#include <vector>

// One pass of the event loop in which 1,000 keys change (500 characters, name and order each), posted
// by processPendingChanges() with per-attribute observers registered: the argument is how many. The
// store's cost of a pass should follow the changed keys, not the observers.

namespace {

// The characters and observers of one run: `observers` in all, 200 of them on changed keys (name and
// order alternating), the rest on characters that no pass touches.
struct ObservedDocument
{
    static constexpr int changedObjects = 500;

    MainQueueTestDriver queue;
    ObjectContext context{StoreBench::model()};
    std::vector<StoreBench::Charakter *> charakters;
    std::vector<AttributeObservation> observations;
    long long calls = 0;
    qint64 round = 0;

    explicit ObservedDocument(int observers)
    {
        context.setUndoManager(nullptr);
        const int objects = changedObjects + std::max(0, observers - 200);
        for (int i = 0; i < objects; ++i)
            charakters.push_back(context.insert<StoreBench::Charakter>());
        context.processPendingChanges();
        for (int i = 0; i < observers; ++i) {
            const bool onChanged = i < 200;
            StoreBench::Charakter *target = charakters[std::size_t(onChanged ? i : changedObjects + i - 200)];
            const QString key = onChanged && i % 2 ? QStringLiteral("order") : QStringLiteral("name");
            observations.push_back(context.observe(*target, key, [this] { ++calls; }));
        }
    }

    // 1,000 changed keys: name and order of each of the first 500 characters.
    void change()
    {
        ++round;
        const QString name = QStringLiteral("name %1").arg(round);
        for (int i = 0; i < changedObjects; ++i) {
            charakters[std::size_t(i)]->setName(name);
            charakters[std::size_t(i)]->setOrder(round);
        }
    }

    bool everyObserverHeardEveryPass(int observers, qint64 passes) const
    {
        return calls == passes * std::min(observers, 200);
    }
};

// The whole pass: the changes, then their posting with the observers' calls.
void BM_ObservationPass(benchmark::State &state)
{
    const int observers = int(state.range(0));
    ObservedDocument document(observers);
    for (auto _ : state) {
        document.change();
        document.context.processPendingChanges();
    }
    if (!document.everyObserverHeardEveryPass(observers, qint64(state.iterations())))
        state.SkipWithError("an observer was not called once per pass");
    state.counters["changedKeys"] = 2 * ObservedDocument::changedObjects;
    state.counters["observers"] = observers;
}
BENCHMARK(BM_ObservationPass)->Arg(0)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The posting alone: the notification, the look-up of the changed keys and the observers' calls.
void BM_ObservationPosting(benchmark::State &state)
{
    const int observers = int(state.range(0));
    ObservedDocument document(observers);
    for (auto _ : state) {
        state.PauseTiming();
        document.change();
        state.ResumeTiming();
        document.context.processPendingChanges();
    }
    if (!document.everyObserverHeardEveryPass(observers, qint64(state.iterations())))
        state.SkipWithError("an observer was not called once per pass");
    state.counters["changedKeys"] = 2 * ObservedDocument::changedObjects;
    state.counters["observers"] = observers;
}
BENCHMARK(BM_ObservationPosting)->Arg(0)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
