/*
 * Measures how long an object store takes to load, save, fetch and undo, and how much memory its
 * loaded graph holds. The first call of storeFixture generates the shared store in a temporary
 * folder. Benchmarks that never save open it in place, and the one that saves changes works on a
 * copy, so none alters the input of another. Preparation and teardown inside a measured loop stand
 * between PauseTiming and ResumeTiming. A plain SQLite pass over the same file is the yardstick
 * for the open time.
 */
#include "ObjectStoreBenchModel.h"

#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

// The object store on a generated document shaped like five revisions of a 120-page screenplay
// (about 100,000 objects with texts), written once to a store file that every benchmark starts from.

namespace {

struct Fixture
{
    QTemporaryDir folder;
    QString store;
    std::size_t objects = 0;

    // The context that wrote the store is destroyed when the constructor ends, before a benchmark
    // opens the file.
    Fixture()
    {
        store = folder.filePath(QStringLiteral("document"));
        const auto created = StoreBench::writeGeneratedStore(store);
        // The generator makes everything except the revisions as some kind of Revisionable, so the
        // two counts together cover the graph.
        objects = created->count(FetchRequest(QStringLiteral("Revisionable")))
            + created->count(FetchRequest(QStringLiteral("Revision")));
    }

    // A failure ends the process through qFatal, so callers use the context without a check.
    std::unique_ptr<ObjectContext> open(const QString &path) const
    {
        auto opened = ObjectContext::open(path, StoreBench::model());
        if (!opened)
            qFatal("ObjectStoreBench: %s", qPrintable(opened.error().message()));
        return std::move(opened).value();
    }

    // A copy left under the same name is deleted first, so each call hands out the generated
    // content again.
    QString copy(const QString &name) const
    {
        const QString path = folder.filePath(name);
        QFile::remove(path);
        if (!StoreFiles::copy(store, path).ok())
            qFatal("ObjectStoreBench: the store could not be copied");
        return path;
    }
};

const Fixture &storeFixture()
{
    // Built on the first call, which the benchmarks make before their loop or with timing paused,
    // so generation is never measured.
    static const Fixture shared;
    return shared;
}

// SQLite alone: every row of every table stepped through, every column read as its stored type.
void stepThroughRows(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<QByteArray> tables;
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
    // The text pointer is valid only until the next step, so each name is copied into a
    // QByteArray.
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    qint64 sink = 0;
    for (const QByteArray &table : tables) {
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").constData(), -1, &rows, nullptr);
        const int columns = sqlite3_column_count(rows);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // SQLite stores a type per value, not per column, so it is asked again in each
                // row; reading by that type avoids a conversion.
                switch (sqlite3_column_type(rows, c)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(rows, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(rows, c));
                    break;
                case SQLITE_TEXT:
                    // An empty text still ends in a zero byte, so index 0 can be read. The length
                    // is asked after the text, when the value is in its UTF-8 form.
                    sink += qint64(sqlite3_column_text(rows, c)[0]) + sqlite3_column_bytes(rows, c);
                    break;
                case SQLITE_BLOB:
                    // An empty blob comes back as a null pointer, so only the pointer's lowest bit
                    // is used and nothing is read through it.
                    sink += qint64(sqlite3_column_bytes(rows, c)) + qint64(reinterpret_cast<quintptr>(sqlite3_column_blob(rows, c)) & 1);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(sink);
}

// Mean wall-clock seconds of one run; runs must be above zero. Five runs in 0.4 s give 0.08.
double secondsOf(const std::function<void()> &work, int runs)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1e9 / runs;
}

std::size_t allocatedBytes()
{
    // Large blocks that malloc maps directly appear only in hblkhd, so the bytes in use are the
    // sum of both fields.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

static void ObjectStoreSqliteStepBaseline(benchmark::State &state)
{
    const QString path = storeFixture().store;
    for (auto _ : state)
        stepThroughRows(path);
    state.counters["objects"] = double(storeFixture().objects);
}
BENCHMARK(ObjectStoreSqliteStepBaseline)->Unit(benchmark::kMillisecond);

// Open loads the whole graph; "timesSqlite" relates it to SQLite stepping through the same rows,
// both measured here (target: at most 5).
static void ObjectStoreOpen(benchmark::State &state)
{
    const QString path = storeFixture().store;
    const double baseline = secondsOf([&] { stepThroughRows(path); }, 5);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto context = storeFixture().open(path);
        total += double(timer.nsecsElapsed()) / 1e9;
        ++runs;
        state.PauseTiming();
        // Freeing the graph is kept out of both measurements: the local timer has been read
        // already and the benchmark's own is paused.
        context.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(storeFixture().objects);
    state.counters["sqliteMs"] = baseline * 1000;
    // Opens averaging 0.3 s against a baseline of 0.1 s give 3.
    state.counters["timesSqlite"] = runs ? total / runs / baseline : 0;
}
BENCHMARK(ObjectStoreOpen)->Unit(benchmark::kMillisecond);

// Bytes allocated for the loaded graph (target: at most 200 MB for the 100,000 objects).
static void ObjectStoreMemory(benchmark::State &state)
{
    const QString path = storeFixture().store;
    double megabytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = allocatedBytes();
        auto context = storeFixture().open(path);
        // The context must still be alive here. The difference counts whatever open left
        // allocated, not the objects alone, and the last round's value is the one reported.
        megabytes = double(allocatedBytes() - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = megabytes;
    state.counters["bytesPerObject"] = megabytes * 1024 * 1024 / double(storeFixture().objects);
}
BENCHMARK(ObjectStoreMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save of the whole graph into a new store (target: at most 1 s).
static void ObjectStoreSaveWholeGraph(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The round number gives each iteration a new file, so the save never meets rows of an
        // earlier one.
        const QString path = storeFixture().folder.filePath(QStringLiteral("whole-%1").arg(round++));
        auto opened = ObjectContext::open(path, StoreBench::model());
        auto context = std::move(opened).value();
        context->setUndoManager(nullptr);
        StoreBench::generate(*context);
        state.ResumeTiming();
        if (!context->save().ok())
            state.SkipWithError("save failed");
        state.PauseTiming();
        // The context goes before its file is removed, so the store is no longer in use by then.
        context.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
// Time spent paused does not count towards the framework's minimum, so a fixed number of
// iterations keeps the costly generation from being repeated many times.
BENCHMARK(ObjectStoreSaveWholeGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save of 100 changed objects (target: at most 20 ms).
static void ObjectStoreIncrementalSave100(benchmark::State &state)
{
    auto context = storeFixture().open(storeFixture().copy(QStringLiteral("incremental")));
    context->setUndoManager(nullptr);
    std::vector<StoreBench::Text *> texts = context->fetch(StoreBench::Text::fetchRequest());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The stride of 37 spreads the changes over the texts: round 0 takes indexes 0, 37, 74 up
        // to 3,663, round 1 starts at 3,700, and the modulo wraps them. The round in the text
        // makes a revisited object differ from what was saved before.
        for (int i = 0; i < 100; ++i)
            texts[std::size_t((round * 100 + i) * 37) % texts.size()]->setAttributedString(
                QStringLiteral("Changed text %1 in round %2").arg(i).arg(round));
        ++round;
        state.ResumeTiming();
        if (!context->save().ok())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(ObjectStoreIncrementalSave100)->Unit(benchmark::kMillisecond);

// The characters of one revision (target: at most 50 µs), the request built as callers build it.
static void ObjectStoreFetchCharaktersOfRevision(benchmark::State &state)
{
    auto context = storeFixture().open(storeFixture().store);
    std::vector<StoreBench::Revision *> revisions = context->fetch(StoreBench::Revision::fetchRequest());
    std::size_t found = 0;
    std::size_t round = 0;
    for (auto _ : state) {
        auto request = StoreBench::Charakter::fetchRequest();
        // The revisions take turns: with five of them the indexes run 0, 1, 2, 3, 4, 0. The store
        // must hold at least one, or the modulo divides by zero.
        request.setPredicate(Predicate(QStringLiteral("revision == %@"), {revisions[round++ % revisions.size()]}));
        found = context->fetch(request).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(ObjectStoreFetchCharaktersOfRevision)->Unit(benchmark::kMicrosecond);

// Undo of one group of 1,000 attribute changes (target: at most 10 ms).
static void ObjectStoreUndoOf1000Changes(benchmark::State &state)
{
    auto context = storeFixture().open(storeFixture().store);
    UndoManager undo;
    undo.setGroupsByEvent(false);
    context->setUndoManager(&undo);
    std::vector<StoreBench::BaseItem *> items = context->fetch(StoreBench::BaseItem::fetchRequest());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Undoing leaves a redo action behind; it is dropped here so that the history does not
        // grow from round to round.
        undo.removeAllActions();
        context->processPendingChanges();
        undo.beginUndoGrouping();
        // Round 2 writes the values 2,000 to 2,999, to items 13 apart.
        for (int i = 0; i < 1000; ++i)
            items[std::size_t(i * 13) % items.size()]->setSpaceBefore(round * 1000 + i);
        undo.endUndoGrouping();
        ++round;
        state.ResumeTiming();
        undo.undo();
    }
    // The undo manager was declared after the context and is destroyed before it, so the context
    // must let go of it first.
    context->setUndoManager(nullptr);
}
BENCHMARK(ObjectStoreUndoOf1000Changes)->Unit(benchmark::kMillisecond);
