#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/Revision.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

// The import of a generated Fountain screenplay into a new document, linking included: the bytes read
// and classified, the tree built (revision, items, margins), then repaired and every scene and cue
// linked. The whole import is the benchmark's time; each stage's share is a counter (milliseconds per
// import). The document is made, and afterwards destroyed, outside the timing; its own first revision
// stays empty beside the imported one. Undo is off, as for every import. The argument is the page
// count; the complexity line shows whether the time grows linearly with it.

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

} // namespace

static void importOfAGeneratedFountainScreenplay(benchmark::State &state)
{
    const ScriptOptions options{3, int(state.range(0)), 12};
    const QByteArray bytes = generateFountainScript(*makeBenchDocument().context, options).toUtf8();
    double readTime = 0;
    double buildTime = 0;
    double repairAndLinkTime = 0;
    std::optional<BenchDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        document.reset();
        document = makeBenchDocument();
        ObjectContext &context = *document->context;
        context.setUndoManager(nullptr);
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        const ImportResult<ImportedScript> script = readScript(bytes, ImportFormat::fountain, importVocabulary(context));
        const Clock::time_point read = Clock::now();
        if (!script) {
            state.SkipWithError(script.error().message().toStdString().c_str());
            break;
        }
        const ModelResult<Revision *> built = buildImportedTree(context, script.value(), {612, 792});
        const Clock::time_point tree = Clock::now();
        if (!built) {
            state.SkipWithError(built.error().message().toStdString().c_str());
            break;
        }
        repairAndLinkImportedTree(*built.value());
        const Clock::time_point done = Clock::now();

        readTime += milliseconds(read - start);
        buildTime += milliseconds(tree - read);
        repairAndLinkTime += milliseconds(done - tree);
        state.counters["paragraphs"] = double(script.value().paragraphs.size());
    }
    document.reset(); // the timing ends with the loop
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["read_ms"] = perImport(readTime);
    state.counters["build_ms"] = perImport(buildTime);
    state.counters["repair_link_ms"] = perImport(repairAndLinkTime);
}
BENCHMARK(importOfAGeneratedFountainScreenplay)->Arg(120)->Arg(480)->Arg(945)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
