#include "ObjectStoreBenchModel.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"

#include <benchmark/benchmark.h>

#include <vector>

// One pass of the event loop in which 1,000 keys change (500 characters, name and order each), posted
// by processPendingChanges() with per-attribute observers registered: the argument is how many, 200 of
// them on changed keys and the rest on characters that stay untouched. The store's cost of a pass should
// follow the changed keys, not the observers.

namespace {

void BM_ObservationPass(benchmark::State &state)
{
    MainQueueTestDriver queue;
    ObjectContext context(StoreBench::model());
    context.setUndoManager(nullptr);
    const int observers = int(state.range(0));
    const int changedObjects = 500;
    const int objects = changedObjects + std::max(0, observers - 200);
    std::vector<StoreBench::Charakter *> charakters;
    for (int i = 0; i < objects; ++i)
        charakters.push_back(context.insert<StoreBench::Charakter>());
    context.processPendingChanges();

    long long calls = 0;
    std::vector<AttributeObservation> observations;
    for (int i = 0; i < observers; ++i) {
        // The first 200 on changed keys (alternating name and order), the rest on untouched objects.
        StoreBench::Charakter *target = i < 200 ? charakters[std::size_t(i)] : charakters[std::size_t(changedObjects + i - 200)];
        const QString key = i < 200 && i % 2 ? QStringLiteral("order") : QStringLiteral("name");
        observations.push_back(context.observe(*target, key, [&calls] { ++calls; }));
    }

    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        const QString name = QStringLiteral("name %1").arg(round);
        for (int i = 0; i < changedObjects; ++i) {
            charakters[std::size_t(i)]->setName(name);
            charakters[std::size_t(i)]->setOrder(round);
        }
        context.processPendingChanges();
    }
    if (observers > 0 && calls != qint64(state.iterations()) * std::min(observers, 200))
        state.SkipWithError("an observer was not called once per pass");
    state.counters["changedKeys"] = 2 * changedObjects;
    state.counters["observers"] = observers;
}
BENCHMARK(BM_ObservationPass)->Arg(0)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
