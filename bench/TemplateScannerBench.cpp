#include "Templates/TemplateScanner.h"

#include <benchmark/benchmark.h>

namespace {

// A quote followed by escaped quotes to the end, about 1 MB per step of the argument: no quote ever
// closes a literal, so every byte is an unknown character.
QByteArray unclosedQuotes(qsizetype megabytes)
{
    return '"' + QByteArray("\\\"").repeated(megabytes * 1024 * 1024 / 2);
}

} // namespace

// Time against size at one and two megabytes; the complexity line fits the time to the bytes scanned.
// The diagnostics only count their lines, as a test collecting them would.
static void scanUnclosedQuotes(benchmark::State &state)
{
    const QByteArray text = unclosedQuotes(state.range(0));
    qsizetype unknown = 0;
    for (auto _ : state) {
        unknown = 0;
        TemplateScanner scanner(text, [&unknown](const QByteArray &) { ++unknown; });
        while (scanner.next().kind != TemplateTokenKind::End) {
        }
        benchmark::DoNotOptimize(unknown);
    }
    state.SetComplexityN(text.size());
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["unknown"] = double(unknown);
}
BENCHMARK(scanUnclosedQuotes)->Arg(1)->Arg(2)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
