#include "ObjectStoreBenchModel.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageLocations.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

// The document package on a generated document shaped like five revisions of a 120-page screenplay
// (the object store benchmarks' model), with metadata and a few pictures: opening (the package's store
// read where it is, copied into the working copy at the first save that writes), saving (the whole
// package committed anew), and the sweep of unused assets over 2,000 files.

namespace {

struct PackageFixture
{
    QTemporaryDir folder;
    QString package;

    explicit PackageFixture(int revisions = 5)
    {
        PackageEnvironment environment;
        environment.objectModel = StoreBench::model();
        PackageEnvironment::setCurrent(environment);

        package = folder.filePath(QStringLiteral("Screenplay.storvane"));
        QDir().mkpath(PackageLocations::packageAssetsUrl(package));
        StoreBench::Shape shape;
        shape.revisions = revisions;
        StoreBench::writeGeneratedStore(PackageLocations::databaseUrl(package), shape);
        QFile metadata(PackageLocations::metadataUrl(package));
        metadata.open(QIODevice::WriteOnly);
        metadata.write(KeyedArchive::encode({{PackageMetadata::templateKey, QStringLiteral("Screenplay")},
                                             {QStringLiteral("zoom"), qint64(3)}}));
        for (int i = 0; i < 20; ++i) {
            QFile picture(PackageLocations::packageAssetsUrl(package) + QStringLiteral("/picture%1.png").arg(i));
            picture.open(QIODevice::WriteOnly);
            picture.write(QByteArray(200 * 1024, char(i)));
        }
    }
};

PackageFixture &fixture()
{
    static PackageFixture shared;
    return shared;
}

// A package of the screenplay with that many revisions, made once per run.
PackageFixture &packageWith(int revisions)
{
    static std::map<int, std::unique_ptr<PackageFixture>> made;
    std::unique_ptr<PackageFixture> &fixture = made[revisions];
    if (!fixture)
        fixture = std::make_unique<PackageFixture>(revisions);
    return *fixture;
}

std::shared_ptr<PackageManager> openPackage(UndoManager &undoManager, const PackageFixture &package = fixture())
{
    auto manager = PackageManager::instanceFor(package.package, &undoManager, nullptr);
    if (const auto opened = manager->open(QStringLiteral("Screenplay")); !opened.ok())
        qFatal("PackageBench: %s", qPrintable(opened.error().message()));
    return manager;
}

} // namespace

// Open: lock, read the metadata, open the package's store for reading, parse the templates. Budget:
// 0.5 s.
static void PackageOpen(benchmark::State &state)
{
    fixture();
    UndoManager undoManager;
    for (auto _ : state) {
        auto manager = openPackage(undoManager);
        benchmark::DoNotOptimize(manager->objectContext());
        state.PauseTiming();
        (void)manager->close();
        state.ResumeTiming();
    }
}
BENCHMARK(PackageOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// Open a package of a 120-page screenplay with 5, 10 or 20 revisions until its last revision's objects
// are read. Budget: 150 ms each, and the same within 20 % whatever the number of revisions. Counters:
// the process's peak resident memory during the last open (peakMB; the benchmark's own memory and
// fixtures included) and what the open added to the resident memory before it (addedMB). Budget: 40 MB.
static void PackageOpenRevisions(benchmark::State &state)
{
    const int revisions = int(state.range(0));
    PackageFixture &package = packageWith(revisions);
    UndoManager undoManager;
    qint64 before = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoreBench::resetPeakMemory();
        before = StoreBench::statusKilobytes("VmRSS:");
        state.ResumeTiming();
        auto manager = openPackage(undoManager, package);
        benchmark::DoNotOptimize(StoreBench::readRevision(*manager->objectContext(), StoreBench::lastRevision(*manager->objectContext())));
        state.PauseTiming();
        peak = StoreBench::statusKilobytes("VmHWM:");
        (void)manager->close();
        state.ResumeTiming();
    }
    state.counters["peakMB"] = double(peak) / 1024.0;
    state.counters["addedMB"] = double(peak - before) / 1024.0;
}
BENCHMARK(PackageOpenRevisions)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// A step from the shown revision to the one before it, never read until then: its objects are read as
// the shown revision's were. Budget: 150 ms.
static void PackageStepToOlderRevision(benchmark::State &state)
{
    PackageFixture &package = packageWith(int(state.range(0)));
    UndoManager undoManager;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = openPackage(undoManager, package);
        ObjectContext &context = *manager->objectContext();
        StoreBench::Revision *shown = StoreBench::lastRevision(context);
        StoreBench::readRevision(context, shown);
        state.ResumeTiming();
        benchmark::DoNotOptimize(StoreBench::readRevision(context, shown->previous()));
        state.PauseTiming();
        (void)manager->close();
        state.ResumeTiming();
    }
}
BENCHMARK(PackageStepToOlderRevision)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first save of the store after a one-word change in the shown revision of 20: the working copy of
// the package's store is made then, and the change written into it. No budget of its own: what open no
// longer copies is paid here, once per session that changes the document.
static void PackageStoreFirstSaveOneWord(benchmark::State &state)
{
    PackageFixture &package = packageWith(int(state.range(0)));
    UndoManager undoManager;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = openPackage(undoManager, package);
        ObjectContext &context = *manager->objectContext();
        StoreBench::Text *text = nullptr;
        {
            TypedFetchRequest<StoreBench::Text> request = StoreBench::Text::fetchRequest();
            request.setPredicate(Predicate(QStringLiteral("revision == %@"), {StoreBench::lastRevision(context)}));
            const std::vector<StoreBench::Text *> texts = context.fetch(request);
            text = texts[texts.size() / 2];
        }
        text->setAttributedString(text->attributedString() + QStringLiteral(" word"));
        state.ResumeTiming();
        if (const auto saved = context.save(); !saved.ok())
            qFatal("PackageBench: %s", qPrintable(saved.error().message()));
        state.PauseTiming();
        if (!QFile::exists(manager->workingDatabaseUrl()))
            state.SkipWithError("the save made no working copy");
        (void)manager->close();
        state.ResumeTiming();
    }
}
BENCHMARK(PackageStoreFirstSaveOneWord)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// Save of the store after a one-word change in the shown revision of 20 (the first save, which makes the
// working copy, before the timing). Budget: 30 ms.
static void PackageStoreSaveOneWord(benchmark::State &state)
{
    PackageFixture &package = packageWith(int(state.range(0)));
    UndoManager undoManager;
    auto manager = openPackage(undoManager, package);
    ObjectContext &context = *manager->objectContext();
    TypedFetchRequest<StoreBench::Text> request = StoreBench::Text::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {StoreBench::lastRevision(context)}));
    const std::vector<StoreBench::Text *> texts = context.fetch(request);
    qint64 edit = 0;
    texts.front()->setAttributedString(texts.front()->attributedString() + QStringLiteral(" word"));
    if (const auto saved = context.save(); !saved.ok())
        qFatal("PackageBench: %s", qPrintable(saved.error().message()));
    for (auto _ : state) {
        state.PauseTiming();
        StoreBench::Text *text = texts[std::size_t(++edit * 7919) % texts.size()];
        text->setAttributedString(text->attributedString() + QStringLiteral(" word"));
        state.ResumeTiming();
        if (const auto saved = context.save(); !saved.ok())
            qFatal("PackageBench: %s", qPrintable(saved.error().message()));
    }
    (void)manager->close();
}
BENCHMARK(PackageStoreSaveOneWord)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// Save after a small edit: the context's changes, then the whole package committed anew (store copy,
// carried-over assets, metadata, syncs, exchange). Budget: 0.5 s.
static void PackageSave(benchmark::State &state)
{
    fixture();
    UndoManager undoManager;
    auto manager = openPackage(undoManager);
    ObjectContext &context = *manager->objectContext();
    auto scenes = context.fetch(StoreBench::Scene::fetchRequest());
    qint64 edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++edit;
        scenes[std::size_t(edit) % scenes.size()]->setSpaceBefore(double(edit));
        manager->metadata()->set(edit, QStringLiteral("zoom"));
        state.ResumeTiming();
        if (const auto saved = manager->save(); !saved.ok())
            qFatal("PackageBench: %s", qPrintable(saved.error().message()));
    }
    (void)manager->close();
}
BENCHMARK(PackageSave)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sweep of unused assets over a package folder of 2,000 files, half of them named by nobody.
// Budget: 0.5 s.
static void PackageAssetSweep2000(benchmark::State &state)
{
    fixture();
    UndoManager undoManager;
    auto manager = openPackage(undoManager);
    const QString assets = *manager->packageAssetsUrl();
    QSet<QString> inUse;
    for (int i = 0; i < 20; ++i)
        inUse << QStringLiteral("picture%1.png").arg(i);
    const auto fill = [&] {
        for (int i = 0; i < 2000; ++i) {
            const QString name = QStringLiteral("asset%1.png").arg(i);
            if (i % 2 == 0)
                inUse << name;
            QFile file(assets + u'/' + name);
            if (!file.exists() && file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        fill();
        state.ResumeTiming();
        manager->assets().deleteUnusedImages(inUse);
    }
    for (int i = 0; i < 2000; ++i)
        QFile::remove(assets + QStringLiteral("/asset%1.png").arg(i));
    (void)manager->close();
}
BENCHMARK(PackageAssetSweep2000)->Unit(benchmark::kMillisecond)->Iterations(5);
