/*
 * Measures how long each export format takes on generated screenplays. The BM_ functions for
 * single formats pass a small lambda around their writer to exportBytes, which wraps a screenplay
 * in an ExportBenchSource, runs the loop and reports the size of the output. BM_ExportToFile goes
 * through the Exporter instead and picks its format by index. They all take their script from one
 * cache, so generating it stays out of the timed loops.
 */
#include "Import/ExportSource.h"
#include "Import/Exporter.h"
#include "Import/FdxWriter.h"
#include "Import/FountainWriter.h"
#include "Import/HtmlWriter.h"
#include "Import/TextWriters.h"
#include "Model/BaseItem.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "Text/AttributedString.h"
#include "Text/Rtf.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <map>
#include <memory>

// Each export format of a generated screenplay of 120 pages (and of 945, to see that the time grows
// linearly with the script), from the item tree to the file's bytes in memory; one more runs the whole
// export of each format, the atomic write to a temporary folder included.

namespace {

// Describes a script without acts or assets. It keeps a bare pointer to the root, which stays
// valid because screenplay() holds its documents until the program ends.
class ExportBenchSource final : public ExportSource
{
public:
    explicit ExportBenchSource(BaseItem *root) : m_root(root) {}
    BaseItem *rootItem() const override { return m_root; }
    bool actBased() const override { return false; }
    const AssetLocator *assets() const override { return nullptr; }
    QSizeF paperSize() const override { return {612, 792}; }

private:
    BaseItem *m_root;
};

// One generated screenplay per page count, made once.
const GeneratedBenchDocument &screenplay(int pages)
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count, and the cache spares it a new script each time. Adding an entry to a std::map leaves
    // references to the others valid, so returned documents stay usable.
    static std::map<int, GeneratedBenchDocument> documents;
    auto found = documents.find(pages);
    if (found == documents.end()) {
        ScriptOptions options;
        options.pages = pages;
        // The same for every script, and not part of the key: an option that varied between
        // callers would have to be added to it, or they would share the wrong document.
        options.castSize = 30;
        found = documents.emplace(pages, makeGeneratedBenchDocument(options)).first;
    }
    return found->second;
}

// `build` takes the source and returns something convertible to QByteArray. Freeing that result
// falls within the timed loop as well.
template <class Build>
void exportBytes(benchmark::State &state, Build build)
{
    const ExportBenchSource source(screenplay(int(state.range(0))).root);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = build(source);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    // The size from the last round stands for all, as each one exports the same unchanged tree.
    state.counters["kB"] = double(bytes) / 1024;
}

void BM_ExportFdx(benchmark::State &state)
{
    exportBytes(state, [](const ExportSource &source) { return fdxDocument(source); });
}

void BM_ExportHtml(benchmark::State &state)
{
    exportBytes(state, [](const ExportSource &source) { return htmlDocument(source).bytes; });
}

void BM_ExportTxt(benchmark::State &state)
{
    exportBytes(state, [](const ExportSource &source) { return plainTextDocument(source); });
}

void BM_ExportRtf(benchmark::State &state)
{
    // Both steps are timed: making the attributed text and writing it as RTF.
    exportBytes(state, [](const ExportSource &source) { return Rtf::write(rtfText(source)); });
}

void BM_ExportFountain(benchmark::State &state)
{
    exportBytes(state, [](const ExportSource &source) { return fountainDocument(source); });
}

// The whole export through the Exporter, file written and synced.
void BM_ExportToFile(benchmark::State &state)
{
    // The position in this table is the benchmark's second argument, so a format added here also
    // needs its index in the registration at the end: 3, for instance, selects "rtf".
    static const char *formats[] = {"fdx", "html", "txt", "rtf", "fountain"};
    const char *format = formats[state.range(1)];
    const ExportBenchSource source(screenplay(int(state.range(0))).root);
    QTemporaryDir folder;
    // One exporter serves all rounds, and from the second round on it replaces the file of the
    // round before.
    Exporter exporter(folder.filePath(QStringLiteral("script.") + QLatin1String(format)), source);
    for (auto _ : state) {
        const ExportResult exported = exporter.doExport(QLatin1String(format));
        if (!exported.ok())
            state.SkipWithError("the export failed");
    }
    // The benchmark's name shows just the numbers, such as 120/3, so the label tells which format
    // it was.
    state.SetLabel(format);
}

} // namespace

// 480 pages are 4 times and 945 about 7.9 times the smallest size, so linear growth shows as times
// in those ratios.
BENCHMARK(BM_ExportFdx)->Arg(120)->Arg(480)->Arg(945)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->Arg(120)->Arg(480)->Arg(945)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTxt)->Arg(120)->Arg(480)->Arg(945)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRtf)->Arg(120)->Arg(480)->Arg(945)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFountain)->Arg(120)->Arg(480)->Arg(945)->Unit(benchmark::kMillisecond);
// The product of one page count and five indices gives five runs, one for each entry of `formats`.
BENCHMARK(BM_ExportToFile)->ArgsProduct({{120}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);
