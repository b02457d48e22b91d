#include "Layout/CanvasContainer.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The relayout measures on two threads, as on a machine of two cores.
constexpr int measuringThreads = 2;

class EngineHost : public LayoutHost
{
public:
    Revision *revision = nullptr;
    Revision *shownRevision() const override { return revision; }
    std::vector<PageListener *> pageListeners() const override { return {}; }
};

// The layout engine of one editor over a generated document.
struct Engine
{
    explicit Engine(Revision *revision, TextMetrics &metrics)
        : metrics(metrics)
    {
        host.revision = revision;
        pages.readFromRevision();
        proxies.setMeasuringThreads(measuringThreads);
    }

    void layout()
    {
        proxies.recreateProxiesAndRebootCanvases();
        proxies.relayout();
        canvases.refreshArea();
    }

    EngineHost host;
    TextMetrics &metrics;
    CanvasContainer canvases{host};
    PageContainer pages{host};
    ProxyContainer proxies{host, canvases, pages, metrics};
};

GeneratedBenchDocument document(int pages, const QString &templateName = QStringLiteral("Screenplay"))
{
    GeneratedBenchDocument made = makeGeneratedBenchDocument({3, pages, 12}, templateName);
    made.root->assignDefaultMarginsRec();
    return made;
}

int pageCount(Revision *revision)
{
    int count = 0;
    for (Page *page = revision->firstPage(); page; page = page->next())
        ++count;
    return count;
}

void fullLayoutCold(benchmark::State &state, const QString &templateName)
{
    GeneratedBenchDocument generated = document(int(state.range(0)), templateName);
    for (auto _ : state) {
        TextMetrics metrics;
        Engine engine(generated.revision, metrics);
        engine.layout();
    }
    state.counters["pages"] = pageCount(generated.revision);
    state.counters["items"] = generated.items;
}

// The general paragraph whose first canvas lies on the page (counted from 1), or the first one after it.
BaseItem *paragraphOnPage(Engine &engine, BaseItem *root, qint64 page)
{
    BaseItem *found = nullptr;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (found || item.type() != ItemType::general || !item.text())
            return;
        const Proxy *proxy = engine.proxies.proxyFor(item);
        if (proxy && proxy->layoutInfo.at.page && proxy->layoutInfo.at.page->managedNumber() + 1 >= page)
            found = &item;
    });
    return found;
}

void setText(BaseItem &item, const QString &text)
{
    MutableAttributedString changed(item.text()->attributedString().value());
    changed.replace(changed.wholeRange(), text);
    item.text()->setAttributedString(AttributedString(changed));
}

// Relayout after an edit of a paragraph on page 60 that alternates between two texts.
void relayoutAfterAnEdit(benchmark::State &state, bool addsALine)
{
    GeneratedBenchDocument generated = document(int(state.range(0)));
    TextMetrics metrics;
    Engine engine(generated.revision, metrics);
    engine.layout();
    BaseItem *edited = paragraphOnPage(engine, generated.root, 60);
    const QString original = edited->text()->string().value();
    QString typed = original;
    typed[1] = typed[1] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    const QString changed = addsALine ? original + QStringLiteral(" and then one more line of words that wraps")
                                      : typed;
    bool flip = false;
    qint64 laidOut = 0;
    for (auto _ : state) {
        flip = !flip;
        setText(*edited, flip ? changed : original);
        engine.proxies.itemWasUpdated(*edited);
        laidOut += qint64(engine.proxies.relayout().laidOut.size());
        engine.canvases.refreshArea();
    }
    state.counters["pages"] = pageCount(generated.revision);
    state.counters["laidOutPerEdit"] = double(laidOut) / double(std::max<qint64>(1, state.iterations()));
}

} // namespace

static void fullLayoutOfAScreenplayCold(benchmark::State &state)
{
    fullLayoutCold(state, QStringLiteral("Screenplay"));
}
BENCHMARK(fullLayoutOfAScreenplayCold)->Arg(120)->Arg(960)->Unit(benchmark::kMillisecond)->UseRealTime();

static void fullLayoutOfABookCold(benchmark::State &state)
{
    fullLayoutCold(state, QStringLiteral("Novel"));
}
BENCHMARK(fullLayoutOfABookCold)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

static void fullLayoutOfA120PageScreenplayWarm(benchmark::State &state)
{
    GeneratedBenchDocument generated = document(120);
    TextMetrics metrics;
    Engine(generated.revision, metrics).layout();
    for (auto _ : state) {
        Engine engine(generated.revision, metrics);
        engine.layout();
    }
    state.counters["pages"] = pageCount(generated.revision);
}
BENCHMARK(fullLayoutOfA120PageScreenplayWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

static void relayoutAfterATypedCharacterOnPage60(benchmark::State &state)
{
    relayoutAfterAnEdit(state, false);
}
BENCHMARK(relayoutAfterATypedCharacterOnPage60)->Arg(120)->Arg(960)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void relayoutAfterAnEditThatAddsALineOnPage60(benchmark::State &state)
{
    relayoutAfterAnEdit(state, true);
}
BENCHMARK(relayoutAfterAnEditThatAddsALineOnPage60)->Arg(120)->Unit(benchmark::kMicrosecond)->UseRealTime();
