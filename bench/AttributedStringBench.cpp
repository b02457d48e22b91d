#include "Text/AttributedString.h"

#include <benchmark/benchmark.h>

namespace {

// A paragraph of 5,000 characters in 50 runs, alternating between two fonts and a revision mark.
MutableAttributedString longParagraph()
{
    MutableAttributedString text;
    for (int run = 0; run < 50; ++run) {
        TextAttributes attributes;
        attributes.font = Font{run % 2 ? QStringLiteral("Courier New") : QStringLiteral("Charter"), 12, run % 3 == 0, false};
        if (run % 5 == 0)
            attributes.custom.insert(QStringLiteral("Revision"), QStringLiteral("REV-%1").arg(run));
        text.append(AttributedString(QString(100, QChar(u'a' + run % 26)), attributes));
    }
    return text;
}

} // namespace

// Typing one character in the middle of the paragraph. The timing includes the copy that the first
// change of a shared string makes, so it is an upper bound.
static void insertIntoLongParagraph(benchmark::State &state)
{
    const MutableAttributedString original = longParagraph();
    MutableAttributedString text = original;
    for (auto _ : state) {
        text.insert(2550, QStringLiteral("x"));
        benchmark::DoNotOptimize(text.string().constData());
        state.PauseTiming();
        text = original;
        state.ResumeTiming();
    }
}
BENCHMARK(insertIntoLongParagraph)->Unit(benchmark::kMicrosecond);

// Replacing a selected word that spans a run boundary.
static void replaceInLongParagraph(benchmark::State &state)
{
    const MutableAttributedString original = longParagraph();
    MutableAttributedString text = original;
    for (auto _ : state) {
        text.replace({2495, 10}, QStringLiteral("replaced"));
        benchmark::DoNotOptimize(text.string().constData());
        state.PauseTiming();
        text = original;
        state.ResumeTiming();
    }
}
BENCHMARK(replaceInLongParagraph)->Unit(benchmark::kMicrosecond);
