#include "Text/Rtf.h"

#include <benchmark/benchmark.h>

#include <variant>

namespace {

// About 1 MB of RTF per step of the argument, in 30,000 formatting runs of 32 characters that switch
// bold on and off: the shape that made the reader's appends grow with the square of the runs.
QByteArray boldAndPlainRuns(qsizetype megabytes)
{
    const QByteArray words = "The harbour lights went out at ";
    QByteArray rtf = "{\\rtf1\\ansi ";
    rtf.reserve(megabytes * 1'100'000);
    for (qsizetype pair = 0; pair < megabytes * 15'000; ++pair)
        rtf += "\\b " + words + "\\b0 " + words;
    rtf += '}';
    return rtf;
}

} // namespace

// Time against size at one and two megabytes; the complexity line fits the time to the bytes read.
static void readRtfWithManyRuns(benchmark::State &state)
{
    const QByteArray rtf = boldAndPlainRuns(state.range(0));
    qsizetype runs = 0;
    for (auto _ : state) {
        const auto result = Rtf::read(rtf);
        runs = result.value().runCount();
        benchmark::DoNotOptimize(runs);
    }
    state.SetComplexityN(rtf.size());
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["runs"] = double(runs);
}
BENCHMARK(readRtfWithManyRuns)->Arg(1)->Arg(2)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
