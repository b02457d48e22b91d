#include "Import/Importer.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"
#include "BenchLayoutHost.h"
#include "Median.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

// The import of a generated Fountain screenplay into a new document, linking included: the bytes read
// and classified, then the tree built (revision, items, margins), each scene repaired and linked to its
// location and its cues to their characters once it is complete. The whole import is the benchmark's
// time; each stage's share is a counter (milliseconds per import). The document is made, and afterwards
// destroyed, outside the timing; its own first revision stays empty beside the imported one. Undo is off,
// as for every import. The argument is the page count; the complexity line shows whether the time grows
// linearly with it.

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

benchmark::Counter perImport(double value)
{
    return benchmark::Counter(value, benchmark::Counter::kAvgIterations);
}

// The page faults of the process so far: those an import takes are the first touches of memory that the
// C library had given back to the system (or never had).
double minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

// Keeps the memory a destroyed document gives back in the process while it lives, so that the next
// import reuses it instead of faulting fresh pages in. Under glibc's default policy the freed document
// is handed back to the system or kept depending on what else happens to lie at the top of the heap, so
// one repetition of the largest import paid for 30,000 to 40,000 page faults (one to two seconds on a
// virtual machine) and the next for a few hundred, while the small sizes, run dozens of times, paid for
// none; kept, a repetition of it takes a few thousand at most. Afterwards the allocator is left as its
// own adjustment leaves it at its ceiling: blocks from 32 MB mapped, the heap trimmed beyond twice that.
class RetainedHeap
{
public:
    RetainedHeap()
    {
        mallopt(M_MMAP_THRESHOLD, mmapThresholdCeiling);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    }
    ~RetainedHeap() { mallopt(M_TRIM_THRESHOLD, 2 * mmapThresholdCeiling); }
    RetainedHeap(const RetainedHeap &) = delete;
    RetainedHeap &operator=(const RetainedHeap &) = delete;

private:
    static constexpr int mmapThresholdCeiling = 32 * 1024 * 1024;
};

// Leaves the processor's caches holding nothing of what the last import, the document destroyed after it
// or the new empty document touched, as a user's import finds them: a buffer as large as the last-level
// cache is written through while the timing is paused. Without it, the 120-page import (whose document
// fits in the cache) ran on memory that the import just before it had touched, and the larger ones did
// not, so the ratios between the sizes measured the cache as much as the import.
class CacheEviction
{
public:
    CacheEviction()
        : m_buffer(bufferSize(), 1)
    {
    }

    void evict()
    {
        const long line = lineSize();
        for (std::size_t offset = 0; offset < m_buffer.size(); offset += std::size_t(line))
            ++m_buffer[offset];
        benchmark::DoNotOptimize(m_buffer.data());
        benchmark::ClobberMemory();
    }

private:
    static std::size_t bufferSize()
    {
        const long lastLevel = sysconf(_SC_LEVEL3_CACHE_SIZE);
        constexpr long whenUnknown = 64L * 1024 * 1024;
        return std::size_t(std::max(lastLevel, whenUnknown));
    }
    static long lineSize()
    {
        const long size = sysconf(_SC_LEVEL1_DCACHE_LINESIZE);
        return size > 0 ? size : 64;
    }

    std::vector<unsigned char> m_buffer;
};

// A new empty document in place of the last one, undo off as for every import; called while the timing
// is paused.
ObjectContext &freshDocument(std::optional<BenchDocument> &document)
{
    document.reset();
    document = makeBenchDocument();
    document->context->setUndoManager(nullptr);
    return *document->context;
}

// Made once for all the import benchmarks: its first touches stay out of every run.
CacheEviction &caches()
{
    static CacheEviction eviction;
    return eviction;
}

// The stages' times of one import into a fresh document; an error message when a stage failed.
struct Stages
{
    double read = 0;
    double build = 0;
    std::size_t paragraphs = 0;
    std::string error;
};

// Imports the Fountain bytes into the context, as a user's import does once the file is read.
Stages importOnce(const QByteArray &bytes, ObjectContext &context)
{
    Stages stages;
    const Clock::time_point start = Clock::now();
    const ImportResult<ImportedScript> script = readScript(bytes, ImportFormat::fountain, importVocabulary(context));
    const Clock::time_point read = Clock::now();
    if (!script) {
        stages.error = script.error().message().toStdString();
        return stages;
    }
    const ModelResult<Revision *> built = buildImportedScript(context, script.value(), {612, 792});
    const Clock::time_point done = Clock::now();
    if (!built) {
        stages.error = built.error().message().toStdString();
        return stages;
    }
    stages.read = milliseconds(read - start);
    stages.build = milliseconds(done - read);
    stages.paragraphs = script.value().paragraphs.size();
    return stages;
}

QByteArray generatedScreenplay(int pages)
{
    return generateFountainScript(*makeBenchDocument().context, ScriptOptions{3, pages, 12}).toUtf8();
}

} // namespace

static void importOfAGeneratedFountainScreenplay(benchmark::State &state)
{
    const RetainedHeap heap;
    const QByteArray bytes = generatedScreenplay(int(state.range(0)));
    std::optional<BenchDocument> document;
    // Once untimed, so that the timed imports find the memory this size needs already in the process
    // (though not in the processor's caches).
    if (const Stages first = importOnce(bytes, freshDocument(document)); !first.error.empty()) {
        state.SkipWithError(first.error.c_str());
        return;
    }
    double readTime = 0;
    double buildTime = 0;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ObjectContext &context = freshDocument(document);
        caches().evict();
        const double faultsBefore = minorFaults();
        state.ResumeTiming();
        const Stages stages = importOnce(bytes, context);
        state.PauseTiming();
        faults += minorFaults() - faultsBefore;
        if (!stages.error.empty()) {
            state.SkipWithError(stages.error.c_str());
            break;
        }
        readTime += stages.read;
        buildTime += stages.build;
        state.counters["paragraphs"] = double(stages.paragraphs);
        state.ResumeTiming();
    }
    document.reset(); // the timing ends with the loop
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["read_ms"] = perImport(readTime);
    state.counters["build_ms"] = perImport(buildTime);
    state.counters["page_faults"] = perImport(faults);
}
// 120 pages, and 8 and 32 times as many. Each run of a size (each repetition) first imports it once
// untimed, and the heap keeps what a destroyed document gave back: the smallest size runs dozens of
// iterations in memory its earlier ones gave back, the largest only one or two, and the first touch of
// fresh memory (tens of thousands of page faults, a second and more at the largest size on a virtual
// machine) would otherwise weigh on the large sizes alone and hide how the import itself grows. (The
// library's own warm-up, MinWarmUpTime, ran no untimed iteration with the Google Benchmark installed
// here.) The caches, on the other hand, are emptied before every timed import of every size alike.
BENCHMARK(importOfAGeneratedFountainScreenplay)->Arg(120)->Arg(960)->Arg(3840)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The same imports with the three sizes in turn in every iteration, a second or two apart, and the ratios
// of the larger sizes' times to the smallest's taken within each iteration; the counters are their
// medians. This machine at times runs everything 1.5 to 1.8 times slower for minutes: when that changes
// between the runs of the sizes above, their ratio measures the change rather than the import. As there,
// each timed import follows an untimed one of its size, so that it finds the heap as an import of that
// size leaves it, not as a larger or smaller document left it. The time is that of the three timed
// imports together.
static void importOfThreeSizesInTurn(benchmark::State &state)
{
    const RetainedHeap heap;
    const std::array<QByteArray, 3> scripts{generatedScreenplay(120), generatedScreenplay(960),
                                            generatedScreenplay(3840)};
    std::optional<BenchDocument> document;
    std::vector<double> eightTimes;
    std::vector<double> thirtyTwoTimes;
    for (auto _ : state) {
        std::array<double, 3> times{};
        for (std::size_t size = 0; size < scripts.size(); ++size) {
            state.PauseTiming();
            if (const Stages untimed = importOnce(scripts[size], freshDocument(document)); !untimed.error.empty()) {
                state.SkipWithError(untimed.error.c_str());
                return;
            }
            ObjectContext &context = freshDocument(document);
            caches().evict();
            state.ResumeTiming();
            const Stages stages = importOnce(scripts[size], context);
            if (!stages.error.empty()) {
                state.SkipWithError(stages.error.c_str());
                return;
            }
            times[size] = stages.read + stages.build;
        }
        eightTimes.push_back(times[1] / times[0]);
        thirtyTwoTimes.push_back(times[2] / times[0]);
    }
    document.reset(); // the timing ends with the loop
    state.counters["ratio_x8"] = median(eightTimes);
    state.counters["ratio_x32"] = median(thirtyTwoTimes);
}
BENCHMARK(importOfThreeSizesInTurn)->Iterations(5)->Unit(benchmark::kMillisecond);

namespace {

// A classified script of one heading per scene, each at a place of its own, or one scene of many
// paragraphs of action.
ImportedScript scenesAtPlaces(int scenes)
{
    ImportedScript script;
    for (int i = 0; i < scenes; ++i) {
        ImportedParagraph heading;
        heading.kind = ItemType::intExt;
        heading.text = QStringLiteral("INT. PLACE %1").arg(i);
        script.paragraphs.push_back(heading);
    }
    return script;
}

ImportedScript oneSceneOfAction(int paragraphs)
{
    ImportedScript script = scenesAtPlaces(1);
    for (int i = 0; i < paragraphs; ++i) {
        ImportedParagraph action;
        action.text = QStringLiteral("Paragraph %1 of the action, in a scene that goes on and on.").arg(i);
        script.paragraphs.push_back(action);
    }
    return script;
}

int scriptItems(BaseItem &root)
{
    int count = 0;
    root.forSelfAndEachDescendant([&count](BaseItem &) { ++count; });
    return count;
}

} // namespace

// Linking the scenes of an imported tree, each to a location of its own: the repair and linking of the
// whole tree for 1,000 headings at 1,000 places (the tree is built outside the timing), which the import
// does scene by scene as it builds.
static void linkingOfScenesAtTheirOwnLocations(benchmark::State &state)
{
    const ImportedScript script = scenesAtPlaces(int(state.range(0)));
    std::optional<BenchDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        const ModelResult<Revision *> built = buildImportedTree(freshDocument(document), script, {612, 792});
        if (!built) {
            state.SkipWithError(built.error().message().toStdString().c_str());
            break;
        }
        state.ResumeTiming();
        repairAndLinkImportedTree(*built.value());
        state.PauseTiming();
        const std::size_t locations = Location::find(*built.value()).size();
        if (locations != std::size_t(state.range(0))) {
            state.SkipWithError("not every scene got its location");
            break;
        }
        state.counters["locations"] = double(locations);
        state.ResumeTiming();
    }
    document.reset(); // the timing ends with the loop
}
BENCHMARK(linkingOfScenesAtTheirOwnLocations)->Arg(1000)->Unit(benchmark::kMillisecond);

// Building and repairing the tree of one scene of many paragraphs of action, each appended after the last.
static void buildOfOneSceneOfManyParagraphs(benchmark::State &state)
{
    const ImportedScript script = oneSceneOfAction(int(state.range(0)));
    std::optional<BenchDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        ObjectContext &context = freshDocument(document);
        state.ResumeTiming();
        const ModelResult<Revision *> built = buildImportedScript(context, script, {612, 792});
        state.PauseTiming();
        if (!built) {
            state.SkipWithError(built.error().message().toStdString().c_str());
            break;
        }
        // The root, the scene, its heading and the paragraphs.
        const int items = scriptItems(*built.value()->root());
        if (items != int(state.range(0)) + 3) {
            state.SkipWithError("the scene does not hold every paragraph");
            break;
        }
        state.counters["items"] = double(items);
        state.ResumeTiming();
    }
    document.reset(); // the timing ends with the loop
}
BENCHMARK(buildOfOneSceneOfManyParagraphs)->Arg(4000)->Unit(benchmark::kMillisecond);

// Reading one paragraph of a megabyte with 20,000 pairs of emphasis markers of every kind.
static void readingOfOneLongParagraphWithEmphasis(benchmark::State &state)
{
    QByteArray bytes;
    const char *pieces[] = {"*italic*", "**bold**", "***both***", "_under_"};
    const int pairs = int(state.range(0));
    for (int i = 0; i < pairs; ++i)
        bytes += QByteArray("words around the marked ") + pieces[i % 4] + " text, ";
    while (bytes.size() < 1024 * 1024)
        bytes += "and more plain words to make up the megabyte ";
    for (auto _ : state) {
        const ImportResult<ImportedScript> script = readScript(bytes, ImportFormat::fountain, ImportVocabulary{});
        if (!script || script.value().paragraphs.size() != 1
            || script.value().paragraphs.front().emphasis.size() != std::size_t(pairs)) {
            state.SkipWithError("the paragraph was not read with its emphasis");
            break;
        }
        benchmark::DoNotOptimize(script.value().paragraphs.front().text.size());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(readingOfOneLongParagraphWithEmphasis)->Arg(20000)->Unit(benchmark::kMillisecond);

namespace {

// The most memory the process has held so far, in megabytes.
double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

// A Fountain file of one line of 20 MB of plain words, imported into a new document and laid out in
// pages as the editor's first layout does (measuring on two threads). The time is the whole of it, file
// read included; the page count shows that the layout was done, and the peak memory of the process is a
// counter (run the benchmark alone for it to be this one's), as is the setup of the layout's proxies
// before the first layout.
static void importAndLayoutOfOneParagraphOf20MB(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("OneLine.fountain"));
    qint64 size = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the script could not be written");
            return;
        }
        QByteArray words;
        for (int i = 0; words.size() < 1024 * 1024; ++i)
            words += QByteArray("and the words ") + QByteArray::number(i) + " go on across the page ";
        for (int chunk = 0; chunk < 20; ++chunk)
            file.write(words);
        file.write("\n");
        size = file.size();
    }
    // About 61 characters on a line of action and 55 lines on a page.
    const double pagesAbout = double(size) / (61.0 * 55.0);
    int pages = 0;
    double setupTime = 0;
    std::optional<BenchDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        ObjectContext &context = freshDocument(document);
        state.ResumeTiming();

        const ImportResult<ImportedDocument> imported = importScript(path, context, {612, 792});
        if (!imported) {
            state.SkipWithError(imported.error().message().toStdString().c_str());
            break;
        }
        Revision *revision = imported.value().revision;
        BenchLayoutHost host;
        host.revision = revision;
        TextMetrics metrics;
        CanvasContainer canvases{host};
        PageContainer pageContainer{host};
        ProxyContainer proxies{host, canvases, pageContainer, metrics};
        pageContainer.readFromRevision();
        proxies.setMeasuringThreads(2);
        const Clock::time_point setupStart = Clock::now();
        proxies.recreateProxiesAndRebootCanvases();
        setupTime = milliseconds(Clock::now() - setupStart);
        proxies.relayout();
        canvases.refreshArea();
        pages = 0;
        for (Page *page = revision->firstPage(); page; page = page->next())
            ++pages;
        state.PauseTiming();
        if (pages < pagesAbout * 0.8 || pages > pagesAbout * 1.25) {
            state.SkipWithError("the paragraph was not laid out in the pages it needs");
            break;
        }
        state.ResumeTiming();
    }
    document.reset();
    state.SetBytesProcessed(qint64(state.iterations()) * size);
    state.counters["pages"] = pages;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    state.counters["proxy_setup_ms"] = setupTime;
}
BENCHMARK(importAndLayoutOfOneParagraphOf20MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The setup a new window gives an imported screenplay before its first layout: the layout's proxies made
// for the whole tree (recreateProxiesAndRebootCanvases), after the import of a generated script of the
// given page count. Only the setup is timed; its count of proxies shows that it was done. The heap is
// left to glibc's own policy, as in the application: the setup's first touches of memory are part of it.
static void proxySetupOfAnImportedScreenplay(benchmark::State &state)
{
    const ScriptOptions options{3, int(state.range(0)), 12};
    const QByteArray bytes = generateFountainScript(*makeBenchDocument().context, options).toUtf8();
    // The editor's layout objects of one document, made and destroyed while the timing is paused.
    struct Layout
    {
        explicit Layout(Revision *revision) { host.revision = revision; }
        BenchLayoutHost host;
        TextMetrics metrics;
        CanvasContainer canvases{host};
        PageContainer pageContainer{host};
        ProxyContainer proxies{host, canvases, pageContainer, metrics};
    };
    std::optional<Layout> layout;
    std::optional<BenchDocument> document;
    int items = 0;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        layout.reset();
        ObjectContext &context = freshDocument(document);
        const ImportResult<ImportedScript> script = readScript(bytes, ImportFormat::fountain, importVocabulary(context));
        if (!script) {
            state.SkipWithError(script.error().message().toStdString().c_str());
            break;
        }
        const ModelResult<Revision *> built = buildImportedScript(context, script.value(), {612, 792});
        if (!built) {
            state.SkipWithError(built.error().message().toStdString().c_str());
            break;
        }
        layout.emplace(built.value());
        layout->pageContainer.readFromRevision();
        items = scriptItems(*built.value()->root());
        const double faultsBefore = minorFaults();
        state.ResumeTiming();
        layout->proxies.recreateProxiesAndRebootCanvases();
        state.PauseTiming();
        faults += minorFaults() - faultsBefore;
        if (!layout->proxies.proxyFor(*built.value()->root())) {
            state.SkipWithError("the tree got no proxies");
            break;
        }
        state.ResumeTiming();
    }
    layout.reset(); // the timing ends with the loop
    document.reset();
    state.counters["items"] = items;
    state.counters["page_faults"] = perImport(faults);
}
BENCHMARK(proxySetupOfAnImportedScreenplay)->Arg(3840)->Unit(benchmark::kMillisecond);
