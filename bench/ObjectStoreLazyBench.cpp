#include "ObjectStoreBenchModel.h"

#include "ObjectStore/ObjectContext.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

// The object store opened on demand, on generated screenplays of 120 pages with 5, 10 and 20 revisions
// (about 20,000 objects each): open until the last revision's objects are read, a step to the revision
// before it, and a save after a one-word change.

namespace {

struct RevisionsFixture
{
    QTemporaryDir folder;
    QString store;

    explicit RevisionsFixture(int revisions)
    {
        store = folder.filePath(QStringLiteral("document"));
        StoreBench::Shape shape;
        shape.revisions = revisions;
        StoreBench::writeGeneratedStore(store, shape);
    }
};

const RevisionsFixture &storeWith(int revisions)
{
    static std::map<int, std::unique_ptr<RevisionsFixture>> made;
    std::unique_ptr<RevisionsFixture> &fixture = made[revisions];
    if (!fixture)
        fixture = std::make_unique<RevisionsFixture>(revisions);
    return *fixture;
}

std::unique_ptr<ObjectContext> openOnDemand(const QString &path)
{
    StoreOpenOptions options;
    options.loading = StoreOpenOptions::Loading::OnDemand;
    auto opened = ObjectContext::open(path, StoreBench::model(), options);
    if (!opened)
        qFatal("ObjectStoreLazyBench: %s", qPrintable(opened.error().message()));
    auto context = std::move(opened).value();
    context->setUndoManager(nullptr);
    return context;
}

} // namespace

// Budget: 150 ms for each number of revisions, the same within 20 %. Counters: the process's peak
// resident memory during the last open (peakMB, the benchmark's own memory included) and what the open
// added to it (addedMB). Budget: 40 MB.
static void StoreOpenOnDemand(benchmark::State &state)
{
    const RevisionsFixture &fixture = storeWith(int(state.range(0)));
    qint64 before = 0;
    qint64 peak = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoreBench::resetPeakMemory();
        before = StoreBench::statusKilobytes("VmRSS:");
        state.ResumeTiming();
        auto context = openOnDemand(fixture.store);
        read = StoreBench::readRevision(*context, StoreBench::lastRevision(*context));
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        peak = StoreBench::statusKilobytes("VmHWM:");
        context.reset();
        state.ResumeTiming();
    }
    if (read == 0)
        state.SkipWithError("nothing was read");
    state.counters["peakMB"] = double(peak) / 1024.0;
    state.counters["addedMB"] = double(peak - before) / 1024.0;
}
BENCHMARK(StoreOpenOnDemand)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// A step from the shown revision to the one before it, never read until then. Budget: 150 ms.
static void StoreStepToOlderRevision(benchmark::State &state)
{
    const RevisionsFixture &fixture = storeWith(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto context = openOnDemand(fixture.store);
        StoreBench::Revision *shown = StoreBench::lastRevision(*context);
        StoreBench::readRevision(*context, shown);
        state.ResumeTiming();
        benchmark::DoNotOptimize(StoreBench::readRevision(*context, shown->previous()));
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StoreStepToOlderRevision)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// A save after a one-word change in the shown revision. Budget: 30 ms at 20 revisions.
static void StoreSaveOneWord(benchmark::State &state)
{
    const RevisionsFixture &fixture = storeWith(int(state.range(0)));
    auto context = openOnDemand(fixture.store);
    TypedFetchRequest<StoreBench::Text> request = StoreBench::Text::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {StoreBench::lastRevision(*context)}));
    const std::vector<StoreBench::Text *> texts = context->fetch(request);
    qint64 edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoreBench::Text *text = texts[std::size_t(++edit * 7919) % texts.size()];
        text->setAttributedString(text->attributedString() + QStringLiteral(" word"));
        state.ResumeTiming();
        if (const auto saved = context->save(); !saved.ok())
            qFatal("ObjectStoreLazyBench: %s", qPrintable(saved.error().message()));
    }
}
BENCHMARK(StoreSaveOneWord)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);
