#include "Package/AttributedTextTransformer.h"

#include <benchmark/benchmark.h>

#include <variant>

namespace {

// A stored text of about 1 MB per step of the argument, in 30,000 runs of 32 characters that alternate
// between a plain font and a bold one with a revision mark.
QByteArray storedTextWithManyRuns(qsizetype megabytes)
{
    TextAttributes plain;
    plain.font = Font{QStringLiteral("Courier Prime"), 12, false, false};
    TextAttributes revised;
    revised.font = Font{QStringLiteral("Courier Prime"), 12, true, false};
    revised.custom.insert(QStringLiteral("Revision"), QStringLiteral("5A7C0F3E-0000-4000-8000-00000000REV1"));
    const QString words = QStringLiteral("The harbour lights went out at ");
    MutableAttributedString text;
    for (qsizetype run = 0; run < megabytes * 30'000; ++run)
        text.append(AttributedString(words + QChar(char16_t(u'a' + run % 26)), run % 2 ? revised : plain));
    return SecureDataToAttributedStringTransformer::reverseTransformedValue(text);
}

} // namespace

// Time against size at one and two megabytes; the complexity line fits the time to the stored bytes.
static void decodeStoredTextWithManyRuns(benchmark::State &state)
{
    const QByteArray stored = storedTextWithManyRuns(state.range(0));
    qsizetype runs = 0;
    for (auto _ : state) {
        const auto result = SecureDataToAttributedStringTransformer::transformedValue(stored);
        runs = result.value().runCount();
        benchmark::DoNotOptimize(runs);
    }
    state.SetComplexityN(stored.size());
    state.SetBytesProcessed(state.iterations() * stored.size());
    state.counters["runs"] = double(runs);
}
BENCHMARK(decodeStoredTextWithManyRuns)->Arg(1)->Arg(2)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
