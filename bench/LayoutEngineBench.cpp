/*
 * Times the whole layout of generated documents, and the relayout after one edit. An engine ties a
 * host, canvases, pages and proxies together, but the text metrics come from outside: new metrics
 * for each engine make a cold layout, shared ones a warm layout. The edit benchmarks keep one
 * engine alive and repeat the same path, which is to change the model, report the item to the
 * proxies, relayout and refresh the canvases. The second half runs the same measurements over a
 * document with acts, a table of contents and figures, whose pictures the engine finds through an
 * asset locator.
 */
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"
#include "BenchLayoutHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// The layout engine of one editor over a generated document.
struct Engine
{
    explicit Engine(Revision *revision, TextMetrics &metrics)
        : metrics(metrics)
    {
        // The containers are already built when this body runs, but the host has no revision until
        // here, so the pages can only be read after this line.
        host.revision = revision;
        pages.readFromRevision();
        proxies.setMeasuringThreads(benchMeasuringThreads);
    }

    void layout()
    {
        // The order matters: the proxies must exist before relayout can place them, and the canvas
        // area is refreshed from the result of that relayout.
        proxies.recreateProxiesAndRebootCanvases();
        proxies.relayout();
        canvases.refreshArea();
    }

    // Members are built in the order of declaration, and the proxies take the host, the canvases,
    // the pages and the metrics, so they must stay last. That also destroys them first, while the
    // containers they were given still exist.
    BenchLayoutHost host;
    // Only a reference: the metrics must outlive the engine, and their cache stays filled for the
    // next engine that gets them.
    TextMetrics &metrics;
    CanvasContainer canvases{host};
    PageContainer pages{host};
    ProxyContainer proxies{host, canvases, pages, metrics};
};

GeneratedBenchDocument document(int pages, const QString &templateName = QStringLiteral("Screenplay"))
{
    GeneratedBenchDocument made = makeGeneratedBenchDocument({3, pages, 12}, templateName);
    // The margins are set here, before a layout reads them, since they decide the width of each
    // paragraph.
    made.root->assignDefaultMarginsRec();
    return made;
}

void fullLayoutCold(benchmark::State &state, const QString &templateName)
{
    GeneratedBenchDocument generated = document(int(state.range(0)), templateName);
    for (auto _ : state) {
        // Metrics and engine are both made inside the loop, so building and destroying them is
        // part of the measured time.
        TextMetrics metrics;
        Engine engine(generated.revision, metrics);
        engine.layout();
    }
    // The count is read from the revision, as the engines of the loop are gone by now.
    state.counters["pages"] = laidOutPageCount(*generated.revision);
    state.counters["items"] = generated.items;
}

// The general paragraph whose first canvas lies on the page (counted from 1), or the first one after it.
BaseItem *paragraphOnPage(Engine &engine, BaseItem *root, qint64 page)
{
    BaseItem *found = nullptr;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        // The walk does not stop at the first match, so the later items are skipped here to keep
        // the first one.
        if (found || item.type() != ItemType::general || !item.text())
            return;
        const Proxy *proxy = engine.proxies.proxyFor(item);
        // Needs a finished layout, because items without a proxy or a page are passed over. The
        // managed number counts from 0, so page 60 is the one with number 59. If no paragraph lies
        // that far back, the result is null.
        if (proxy && proxy->layoutInfo.at.page && proxy->layoutInfo.at.page->managedNumber() + 1 >= page)
            found = &item;
    });
    return found;
}

void setText(BaseItem &item, const QString &text)
{
    // Replaces the whole text in a copy and hands that back to the item. This changes the model
    // only; the caller must still report the item with itemWasUpdated for the layout to follow.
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
    // The paragraph is looked up by its place on a page, so the first layout has to come before
    // this.
    BaseItem *edited = paragraphOnPage(engine, generated.root, 60);
    const QString original = edited->text()->string().value();
    QString typed = original;
    // Swaps the second character for an x, or for a y where it already is an x, so the text
    // changes but keeps its length: "Mary" becomes "Mxry" and "Exit" becomes "Eyit". The paragraph
    // needs at least two characters.
    typed[1] = typed[1] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    const QString changed = addsALine ? original + QStringLiteral(" and then one more line of words that wraps")
                                      : typed;
    bool flip = false;
    qint64 laidOut = 0;
    for (auto _ : state) {
        // The first iteration sets the changed text, the second the original, and so on. Each one
        // therefore makes a real change, and the text does not grow however many iterations run.
        flip = !flip;
        setText(*edited, flip ? changed : original);
        engine.proxies.itemWasUpdated(*edited);
        laidOut += qint64(engine.proxies.relayout().laidOut.size());
        engine.canvases.refreshArea();
    }
    state.counters["pages"] = laidOutPageCount(*generated.revision);
    // The average number of entries that relayout reports as laid out for one edit; the lower
    // bound of 1 avoids a division by zero when no iteration ran.
    state.counters["laidOutPerEdit"] = double(laidOut) / double(std::max<qint64>(1, state.iterations()));
}

} // namespace

// Both sizes run for the same minimum time, so that the 960-page layout is timed over several iterations
// like the 120-page one instead of over its first alone, which also pays for the process's first use of
// the memory the layout takes; the ratio of the two compares like with like.
static void fullLayoutOfAScreenplayCold(benchmark::State &state)
{
    fullLayoutCold(state, QStringLiteral("Screenplay"));
}
BENCHMARK(fullLayoutOfAScreenplayCold)
    ->Arg(120)
    ->Arg(960)
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void fullLayoutOfABookCold(benchmark::State &state)
{
    fullLayoutCold(state, QStringLiteral("Novel"));
}
BENCHMARK(fullLayoutOfABookCold)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

static void fullLayoutOfA120PageScreenplayWarm(benchmark::State &state)
{
    GeneratedBenchDocument generated = document(120);
    TextMetrics metrics;
    // A temporary engine lays the document out once and is destroyed at the end of the statement.
    // What it leaves for the loop is the filled cache in the metrics.
    Engine(generated.revision, metrics).layout();
    // Taken after the filling layout, so that its measurements are not counted among those of the
    // loop.
    const TextMetrics::CacheStatistics before = metrics.cacheStatistics();
    for (auto _ : state) {
        // Proxies and canvases are built anew for each layout; only the cached measurements carry
        // over.
        Engine engine(generated.revision, metrics);
        engine.layout();
    }
    state.counters["pages"] = laidOutPageCount(*generated.revision);
    // What a warm layout still lays text out for, per layout: the measuring finds every paragraph's
    // height cached, so only the page cutter's questions that the cache does not answer remain.
    const TextMetrics::CacheStatistics after = metrics.cacheStatistics();
    const double layouts = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    // The counters run on over all iterations, so the growth is divided by their number: 30 more
    // measurements over 10 layouts give 3.
    state.counters["measuredPerLayout"] = double(after.measurements - before.measurements) / layouts;
    state.counters["unitsLaidOutPerLayout"] = double(after.unitsLaidOut - before.unitsLaidOut) / layouts;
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

// --- The structural kinds: a table of contents, acts, a title page, dual dialogue and figures

#include "Model/AssetLocator.h"
#include "Model/DocumentServices.h"
#include "Model/Image.h"
#include "Model/Toc.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// One picture in a temporary assets folder, for the figures.
class BenchAssets : public AssetLocator
{
public:
    BenchAssets()
    {
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(m_folder.filePath(QStringLiteral("still.png")), "PNG");
    }
    // Joins the name to the folder without looking whether the file exists; "still.png" is the one
    // picture written there.
    std::optional<QString> assetsUrl(const QString &file) const override { return m_folder.filePath(file); }

private:
    // Built before the constructor's body, which saves the picture into it, and removed from disk
    // with this object. The assets must therefore outlive the engines that read the picture.
    QTemporaryDir m_folder;
};

// The generated screenplay with acts (its title page and dual dialogues included), a table of contents in
// front and a figure of a picture and a caption after every fifth scene.
GeneratedBenchDocument structuredDocument(int pages)
{
    GeneratedBenchDocument made = document(pages, QStringLiteral("Screenplay with Acts"));
    BaseItem *root = made.root;
    // The root is passed to create the item, but the container joins the tree only when it is put
    // before a sibling below.
    BaseItem *container = createItem(*root, ItemType::tocContainer);
    container->append(*createItem(*root, ItemType::general, {.text = QStringLiteral("Contents")}));
    BaseItem *toc = createItem(*root, ItemType::toc);
    static_cast<Toc *>(toc)->setKind(0);
    container->append(*toc);
    // The contents go before the first child, or after the title page where the document opens
    // with one. A further child must be there to put them in front of.
    BaseItem *first = root->firstChild();
    if (first && first->type() == ItemType::titlePage)
        first = first->next();
    first->prependSibling(*container);
    int scenes = 0;
    std::vector<BaseItem *> sceneItems;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        // The type is tested first, so only scenes raise the count. Of 12 scenes, the fifth and
        // the tenth are collected.
        if (item.type() == ItemType::scene && ++scenes % 5 == 0)
            sceneItems.push_back(&item);
    });
    // The figures are added after the walk, not during it, so that the tree does not change while
    // it is being traversed.
    for (BaseItem *scene : sceneItems) {
        BaseItem *figure = createItem(*root, ItemType::figure);
        BaseItem *image = createItem(*root, ItemType::image);
        // The same file name that BenchAssets saves, which its assetsUrl turns into a full path.
        static_cast<Image *>(image)->setUrl(QStringLiteral("still.png"));
        figure->append(*image);
        figure->append(*createItem(*root, ItemType::general, {.text = QStringLiteral("A still of the scene.")}));
        scene->append(*figure);
    }
    // The margins were first assigned before the contents and the figures existed, so they are
    // assigned once more to reach the new items.
    made.root->assignDefaultMarginsRec();
    return made;
}

// An engine that can also find pictures. It hands on the address of the assets, so they must live
// as long as the engine, and it does so in the constructor, before layout can be called.
struct StructuredEngine : Engine
{
    StructuredEngine(Revision *revision, TextMetrics &metrics, const BenchAssets &assets)
        : Engine(revision, metrics)
    {
        proxies.setAssets(&assets);
    }
};

// Finds the proxy of the first table of contents that has one. Proxies are created by the layout,
// so this is called after it.
Proxy *tocProxy(Engine &engine, BaseItem *root)
{
    Proxy *found = nullptr;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == ItemType::toc)
            found = engine.proxies.proxyFor(item);
    });
    return found;
}

} // namespace

// The table of contents over the scenes of a 120-page screenplay with acts, laid out again alone (as the
// delayed refresh does once its signature changed).
static void tableOfContentsRelayout(benchmark::State &state)
{
    BenchAssets assets;
    GeneratedBenchDocument generated = structuredDocument(120);
    TextMetrics metrics;
    StructuredEngine engine(generated.revision, metrics, assets);
    engine.layout();
    // The loop relayouts without recreating the proxies, so this one pointer serves all iterations
    // and the canvas count after them.
    Proxy *toc = tocProxy(engine, generated.root);
    int scenes = 0;
    generated.root->forSelfAndEachDescendant([&scenes](BaseItem &item) { scenes += item.type() == ItemType::scene; });
    for (auto _ : state) {
        // Only the item of the table is reported as changed; the scenes it lists stay as they are.
        engine.proxies.itemWasUpdated(*toc->item());
        engine.proxies.relayout();
        engine.canvases.refreshArea();
    }
    state.counters["scenes"] = scenes;
    // Counts the canvases the table takes up after the last relayout.
    state.counters["tocCanvases"] = double(engine.canvases.canvasesForProxy(*toc).size());
}
BENCHMARK(tableOfContentsRelayout)->Unit(benchmark::kMillisecond)->UseRealTime();

static void fullLayoutOfAStructuredScreenplayCold(benchmark::State &state)
{
    BenchAssets assets;
    GeneratedBenchDocument generated = structuredDocument(int(state.range(0)));
    for (auto _ : state) {
        TextMetrics metrics;
        StructuredEngine engine(generated.revision, metrics, assets);
        engine.layout();
    }
    state.counters["pages"] = laidOutPageCount(*generated.revision);
    state.counters["items"] = generated.items;
}
BENCHMARK(fullLayoutOfAStructuredScreenplayCold)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

static void fullLayoutOfAStructuredScreenplayWarm(benchmark::State &state)
{
    BenchAssets assets;
    GeneratedBenchDocument generated = structuredDocument(120);
    TextMetrics metrics;
    // Fills the cache with one untimed layout, as in the warm benchmark of the plain screenplay.
    StructuredEngine(generated.revision, metrics, assets).layout();
    for (auto _ : state) {
        StructuredEngine engine(generated.revision, metrics, assets);
        engine.layout();
    }
    state.counters["pages"] = laidOutPageCount(*generated.revision);
}
BENCHMARK(fullLayoutOfAStructuredScreenplayWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

static void relayoutOfAStructuredScreenplayAfterATypedCharacterOnPage60(benchmark::State &state)
{
    BenchAssets assets;
    GeneratedBenchDocument generated = structuredDocument(120);
    TextMetrics metrics;
    StructuredEngine engine(generated.revision, metrics, assets);
    engine.layout();
    // The same kind of edit as in relayoutAfterAnEdit, with the length kept, but in a document
    // whose contents, acts and figures take part in the relayout.
    BaseItem *edited = paragraphOnPage(engine, generated.root, 60);
    const QString original = edited->text()->string().value();
    QString typed = original;
    typed[1] = typed[1] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    bool flip = false;
    qint64 laidOut = 0;
    for (auto _ : state) {
        flip = !flip;
        setText(*edited, flip ? typed : original);
        engine.proxies.itemWasUpdated(*edited);
        laidOut += qint64(engine.proxies.relayout().laidOut.size());
        engine.canvases.refreshArea();
    }
    state.counters["pages"] = laidOutPageCount(*generated.revision);
    state.counters["laidOutPerEdit"] = double(laidOut) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(relayoutOfAStructuredScreenplayAfterATypedCharacterOnPage60)->Unit(benchmark::kMicrosecond)->UseRealTime();
