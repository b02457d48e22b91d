#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"

#include "Foundation/MainQueue.h"

#include "BenchEditorDocument.h"
#include "BenchLayoutHost.h"

#include <benchmark/benchmark.h>

// The editor over real packages: a document session with stand-ins for the chunked undo and the
// background tasks, whose own work is not measured here.
namespace {

class CountingDelegate final : public EditorDelegate
{
public:
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override
    {
        ++notifications;
        objects += qint64(info.all().size());
    }
    qint64 notifications = 0;
    qint64 objects = 0;
};

// A package holding a generated screenplay, opened through a document session, on virtual time.
struct OpenDocument : BenchEditorDocument
{
    explicit OpenDocument(int pages)
        : BenchEditorDocument({.script = {3, pages, 12}, .services = benchStandInEditorServices(), .laidOut = false})
    {
        queue->advance(10);
    }

    Revision &revision() { return lastRevision(); }
};

} // namespace

// 1,000 items changed in one pass, handed as one notification to every delegate of two windows (two
// delegates each). Arg 1: the changes posted at once; timed from the posting to the end of the pass.
// Arg 1000: one posting per change; the changes, the postings and the pass are timed.
static void dispatchOf1000ChangesToEveryDelegate(benchmark::State &state)
{
    OpenDocument document(120);
    ObjectContext &context = *document.session->packageManager().objectContext();
    std::vector<EditorController *> controllers{document.session->makeController(true).value(),
                                                document.session->makeController(false).value()};
    CountingDelegate delegates[4];
    for (int i = 0; i < 4; ++i)
        controllers[std::size_t(i / 2)]->delegates().add(delegates[i], false);
    std::vector<BaseItem *> items;
    document.revision().root()->forSelfAndEachDescendant([&](BaseItem &item) {
        if (items.size() < 1000)
            items.push_back(&item);
    });
    const std::size_t perPosting = 1000 / std::size_t(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        const QString id = QString::number(round);
        if (perPosting == items.size()) {
            // One posting: the changes themselves are the store's work, not timed.
            for (BaseItem *item : items)
                item->setSharedId(id);
            state.ResumeTiming();
            context.processPendingChanges();
        } else {
            state.ResumeTiming();
            for (BaseItem *item : items) {
                item->setSharedId(id);
                context.processPendingChanges();
            }
        }
        document.queue->runPending();
    }
    document.queue->advance(10);
    state.counters["items"] = double(items.size());
    state.counters["notificationsPerDelegatePerPass"] = double(delegates[3].notifications) / double(round);
    state.counters["objectsPerNotification"] = double(delegates[3].objects) / double(delegates[3].notifications);
}
BENCHMARK(dispatchOf1000ChangesToEveryDelegate)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A window's controller made and laid out over a 120-page screenplay, cold text metrics each time.
static void createAndSetupOfA120PageScreenplay(benchmark::State &state)
{
    OpenDocument document(120);
    BenchQuietStdout quiet;
    for (auto _ : state) {
        EditorController *controller = document.session->makeController(true).value();
        controller->proxies().setMeasuringThreads(benchMeasuringThreads);
        controller->setup();
        state.PauseTiming();
        document.session->closeController(*controller);
        state.ResumeTiming();
    }
    state.counters["pages"] = laidOutPageCount(document.revision());
}
BENCHMARK(createAndSetupOfA120PageScreenplay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout engine's own first layout of the same package's script, as the engine benchmarks do it
// (cold text metrics, two measuring threads); the engine is taken down outside the timing, as the
// controller is above.
namespace {

struct ColdLayoutEngine
{
    explicit ColdLayoutEngine(Revision &revision)
    {
        host.revision = &revision;
        proxies.setMeasuringThreads(benchMeasuringThreads);
    }

    BenchLayoutHost host;
    TextMetrics metrics;
    CanvasContainer canvases{host};
    PageContainer pages{host};
    ProxyContainer proxies{host, canvases, pages, metrics};
};

} // namespace

static void firstLayoutOfTheSame120PageScreenplay(benchmark::State &state)
{
    OpenDocument document(120);
    for (auto _ : state) {
        auto engine = std::make_unique<ColdLayoutEngine>(document.revision());
        engine->pages.readFromRevision();
        engine->proxies.recreateProxiesAndRebootCanvases();
        engine->proxies.relayout();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = laidOutPageCount(document.revision());
}
BENCHMARK(firstLayoutOfTheSame120PageScreenplay)->Unit(benchmark::kMillisecond)->UseRealTime();
