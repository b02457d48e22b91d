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

// The document package on a generated document shaped like five revisions of a 120-page screenplay
// (the object store benchmarks' model), with metadata and a few pictures: opening (the store copied
// into a working copy and loaded), saving (the whole package committed anew), and the sweep of unused
// assets over 2,000 files.

namespace {

struct PackageFixture
{
    QTemporaryDir folder;
    QString package;

    PackageFixture()
    {
        PackageEnvironment environment;
        environment.objectModel = StoreBench::model();
        PackageEnvironment::setCurrent(environment);

        package = folder.filePath(QStringLiteral("Screenplay.storvane"));
        QDir().mkpath(PackageLocations::packageAssetsUrl(package));
        StoreBench::writeGeneratedStore(PackageLocations::databaseUrl(package));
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

std::shared_ptr<PackageManager> openPackage(UndoManager &undoManager)
{
    auto manager = PackageManager::instanceFor(fixture().package, &undoManager, nullptr);
    if (const auto opened = manager->open(QStringLiteral("Screenplay")); !opened.ok())
        qFatal("PackageBench: %s", qPrintable(opened.error().message()));
    return manager;
}

} // namespace

// Open: lock, copy the store into the working copy, read the metadata, load every object, parse the
// templates. Budget: 0.5 s.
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
