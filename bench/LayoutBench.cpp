/*
 * Times single parts of the layout on their own: measuring paragraph heights with an empty and
 * with a filled cache, the size of that cache under many edits, relabelling pages, and finding the
 * canvases under a point. The two measuring benchmarks flatten a generated screenplay into slices
 * and widths first, so walking the model is not timed. The page and canvas benchmarks build their
 * pages from a small document instead, and its revision has to be in the host before the pages are
 * read.
 */
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"
#include "BenchLayoutHost.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <thread>

namespace {

// Every paragraph of a generated 120-page screenplay as the layout measures it: its text, its traits
// and its width on letter paper.
struct Paragraph
{
    TextSlice slice;
    double width;
};

std::vector<Paragraph> paragraphsOf(BaseItem *root)
{
    std::vector<Paragraph> paragraphs;
    // A std::function rather than auto, because the lambda calls itself by name for the children.
    const std::function<void(BaseItem *)> visit = [&](BaseItem *item) {
        if (const Text *text = item->text()) {
            // Letter paper is 612 points wide; 108 and 72 come off for the page, which leaves 432
            // for an item without margins. With 72 on each side an item gets 288, and one whose
            // margins use up the whole column falls back to 432.
            const double width = 612 - 108 - 72 - item->left() - item->right();
            paragraphs.push_back({TextSlice(text->attributedString().value_or(AttributedString()), std::nullopt,
                                            preferredTraits(*item)),
                                  width > 0 ? width : 432});
        }
        for (BaseItem *child = item->firstChild(); child; child = child->next())
            visit(child);
    };
    visit(root);
    return paragraphs;
}

// Measures the paragraphs on two threads, as the relayout's parallel loop does on two cores.
void measureOnTwoThreads(TextMetrics &metrics, const std::vector<Paragraph> &paragraphs)
{
    // Each thread takes every second index, so no paragraph is measured twice in a pass: of five,
    // the caller measures 0, 2 and 4 and the other thread 1 and 3. Both call the same metrics at
    // the same time.
    const auto measure = [&](std::size_t from) {
        for (std::size_t i = from; i < paragraphs.size(); i += 2)
            benchmark::DoNotOptimize(metrics.heightFor(paragraphs[i].slice, paragraphs[i].width));
    };
    std::thread other(measure, 1);
    measure(0);
    // The other thread works on references to this function's arguments, so it must end before the
    // function returns.
    other.join();
}

class BenchProxy : public Proxy
{
public:
    using Proxy::Proxy;
    double moreMarkerHeight() const override { return 0; }
};

} // namespace

static void coldMeasuringOfA120PageScreenplay(benchmark::State &state)
{
    GeneratedBenchDocument screenplay = makeGeneratedBenchDocument({3, 120, 12});
    const std::vector<Paragraph> paragraphs = paragraphsOf(screenplay.root);
    for (auto _ : state) {
        // A new object for each iteration, so that no height is cached from the one before.
        TextMetrics metrics;
        measureOnTwoThreads(metrics, paragraphs);
    }
    state.counters["paragraphs"] = double(paragraphs.size());
}
// Wall-clock time, because half of the work runs on a second thread that the main thread's CPU
// time leaves out.
BENCHMARK(coldMeasuringOfA120PageScreenplay)->Unit(benchmark::kMillisecond)->UseRealTime();

static void warmMeasuringOfA120PageScreenplay(benchmark::State &state)
{
    GeneratedBenchDocument screenplay = makeGeneratedBenchDocument({3, 120, 12});
    const std::vector<Paragraph> paragraphs = paragraphsOf(screenplay.root);
    TextMetrics metrics;
    // This untimed pass fills the cache that the loop then reads.
    measureOnTwoThreads(metrics, paragraphs);
    for (auto _ : state)
        measureOnTwoThreads(metrics, paragraphs);
    state.counters["paragraphs"] = double(paragraphs.size());
}
BENCHMARK(warmMeasuringOfA120PageScreenplay)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing into one long paragraph: every keystroke measures a new text; the cache must stay bounded.
static void heightCacheAfterTenThousandEdits(benchmark::State &state)
{
    TextAttributes courier;
    courier.font = Font{QStringLiteral("Courier New"), 12};
    qsizetype bytes = 0;
    for (auto _ : state) {
        TextMetrics metrics;
        MutableAttributedString text(QStringLiteral("word ").repeated(400), courier);
        for (int edit = 0; edit < 10000; ++edit) {
            // The text has 400 times 5 characters, so the position wraps at 2000 and the length
            // never changes. A later pass writes another letter at the same place: edit 0 puts 'a'
            // at position 0, edit 2000 puts 'y' there.
            text.replace(TextRange{edit % 2000, 1}, QString(QChar(u'a' + edit % 26)));
            metrics.heightFor(TextSlice(text, std::nullopt, Traits()), 432);
        }
        bytes = metrics.cacheStatistics().bytes;
    }
    state.counters["cacheMB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(heightCacheAfterTenThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

static void pageLabelsOf500PagesWithLocks(benchmark::State &state)
{
    BenchDocument document = makeBenchDocument();
    BenchLayoutHost host;
    host.revision = document.revision;
    PageContainer pages(host);
    pages.readFromRevision();
    Page *page = document.revision->firstPage();
    for (int i = 1; i < 500; ++i)
        page = pages.newPage(page);
    int index = 0;
    for (Page *each = document.revision->firstPage(); each; each = each->next(), ++index) {
        // Locks the pages at index 10, 60, 110 and so on, each with its own number as label: index
        // 10 gets "11".
        if (index % 50 == 10) {
            each->setManagedLocked(true);
            each->setLabel(QString::number(index + 1));
        }
    }
    // Labels the pages once before timing, so that the loop measures the repeated call and not the
    // first one.
    pages.updatePageLabels();
    for (auto _ : state)
        benchmark::DoNotOptimize(pages.updatePageLabels());
}
BENCHMARK(pageLabelsOf500PagesWithLocks)->Unit(benchmark::kMicrosecond);

static void elementsUnderAPointOnAPageOf200Canvases(benchmark::State &state)
{
    BenchDocument document = makeBenchDocument();
    BenchLayoutHost host;
    host.revision = document.revision;
    PageContainer pages(host);
    CanvasContainer canvases(host);
    pages.readFromRevision();
    Page *page = document.revision->firstPage();
    for (int i = 0; i < 200; ++i) {
        auto proxy = std::make_shared<BenchProxy>(nullptr, &canvases);
        // The canvases are 12 high but only 3.3 apart, so they overlap. The point at y 400 lies in
        // four of them, 96 to 99: number 96 spans 388.8 to 400.8 and number 99 starts at 398.7.
        canvases.add(std::make_shared<Canvas>(PageRect{page, QRectF(108, 72 + i * 3.3, 432, 12)}, proxy));
    }
    const PagePoint point{QPointF(300, 400), page};
    for (auto _ : state)
        benchmark::DoNotOptimize(canvases.elements(point));
}
BENCHMARK(elementsUnderAPointOnAPageOf200Canvases)->Unit(benchmark::kMicrosecond);
