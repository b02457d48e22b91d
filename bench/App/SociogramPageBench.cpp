// The sociogram page in a screenplay's window: one fire of the layout timer over a large sociogram (a
// layout step, the node layers re-placed, the arrows redrawn, painted), and adding all characters of a
// scene through the page until their layers are on the painted canvas.
#include "BenchPaintCounter.h"

#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/Page/SociogramViewController.h"

#include "Kit/Panes/PaneDescription.h"
#include "Shell/Document/Document.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 sociogramPageBenchSettleMs = 500;

// A new screenplay with `characters` characters, all in one scene, and a sociogram holding `nodes` of
// them in a grid with `relations` relations (each node to the next ones, round the ring); the page
// shows it in a window of its own (1,000 × 700, offscreen) with the Organize pane's description.
struct SociogramPageBenchDocument
{
    MainQueueTestDriver queue;
    Document *document = nullptr;
    std::unique_ptr<QWidget> window;
    SociogramViewController *page = nullptr;
    Scene *scene = nullptr;
    Sociogram *sociogram = nullptr;
    Sociogram *empty = nullptr;
    QString error;

    SociogramPageBenchDocument(int characters, int nodes, int relations)
    {
        PackageEnvironment::setCurrent(editingEnvironment());
        Document::setEnvironment({});
        Document::NewRequest request;
        request.templateName = QStringLiteral("Screenplay");
        auto made = Document::makeNew(request);
        if (!made.ok()) {
            error = made.error().message();
            return;
        }
        document = made.value();
        // The window makes the editor controller.
        document->showWindow();
        EditorController &controller = *document->mainEditorController();
        ObjectContext &context = *controller.objectContext();
        Revision *revision = &controller.revision();
        BaseItem *sceneItem = createItem(context, revision, ItemType::scene, {});
        ItemCreation heading;
        heading.text = QStringLiteral("INT. HALL - NIGHT");
        sceneItem->append(*createItem(context, revision, ItemType::intExt, heading));
        controller.rootItem().append(*sceneItem);
        scene = dynamic_cast<Scene *>(sceneItem);
        std::vector<Charakter *> cast;
        for (int index = 0; index < characters; ++index) {
            Charakter *charakter = newCharakter(context, revision);
            charakter->setName(QStringLiteral("PERSON %1").arg(index + 1));
            scene->addToNonSpeaking(charakter);
            cast.push_back(charakter);
        }
        sociogram = newSociogram(context, revision, QStringLiteral("Large"));
        empty = newSociogram(context, revision, QStringLiteral("Empty"));
        std::vector<SociogramNode *> placed;
        for (int index = 0; index < nodes; ++index) {
            Charakter *charakter = cast.empty() ? nullptr : cast[std::size_t(index) % cast.size()];
            placed.push_back(newSociogramNode(context, revision, (index % 10) * 8.0, (index / 10) * 3.0,
                                              QStringLiteral("Node %1").arg(index), charakter, sociogram, 8, 1));
        }
        for (int index = 0; index < relations && nodes > 1; ++index) {
            const int from = index % nodes;
            const int to = (from + 1 + index / nodes) % nodes;
            newSociogramRelation(context, revision, sociogram, placed[std::size_t(from)], placed[std::size_t(to)],
                                 QString(), K, 1, index % 3);
        }
        queue.advance(sociogramPageBenchSettleMs);
        PaneDescription &pane = *document->descriptions()[1];
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        page = new SociogramViewController(controller, document->packageManager(), pane.selectionObjects(), pane,
                                           window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        pane.selectionObjects().activate();
        window->show();
        queue.advance(sociogramPageBenchSettleMs);
        QApplication::processEvents();
    }
    ~SociogramPageBenchDocument()
    {
        window.reset();
        if (document) {
            document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }
    void show(Sociogram *shown)
    {
        page->selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                                        std::optional<SelectedObject>(static_cast<ManagedObject *>(shown)), true);
        queue.advance(sociogramPageBenchSettleMs);
    }
};

// Each iteration is one fire of the layout timer over 100 nodes and 200 relations and the canvas's
// paint that follows it. The cooling is restarted every 200 fires, so that the layout keeps moving.
void BM_SociogramPageTimerFire(benchmark::State &state)
{
    SociogramPageBenchDocument bench(20, 100, 200);
    if (!bench.page) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    bench.show(bench.sociogram);
    SociogramViewController &page = *bench.page;
    LabModel &lab = *page.lab();
    if (lab.nodes().size() != 100 || lab.relations().size() != 200) {
        state.SkipWithError("the page does not show the sociogram");
        return;
    }
    BenchPaintCounter counter;
    page.labView()->viewport()->installEventFilter(&counter);
    int fires = 0;
    float stepped = 0;
    for (auto _ : state) {
        const float before = lab.dampingCounter;
        bench.queue.advance(SociogramViewController::tickMs);
        page.labView()->viewport()->repaint();
        stepped += lab.dampingCounter - before;
        if (++fires % 200 == 0) {
            state.PauseTiming();
            lab.resetDamping();
            state.ResumeTiming();
        }
    }
    if (stepped < float(state.iterations()) * 0.9f)
        state.SkipWithError("the timer did not step the layout on every fire");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the canvas was not painted on every fire");
}
BENCHMARK(BM_SociogramPageTimerFire)->Unit(benchmark::kMillisecond);

// Each iteration adds the 20 characters of a scene to an empty sociogram, as the add-all list does, and
// runs the change's pass until their layers are on the canvas, painted; the addition is undone outside
// the timing.
void BM_SociogramPageAddAllOfAScene(benchmark::State &state)
{
    SociogramPageBenchDocument bench(20, 0, 0);
    if (!bench.page) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    bench.show(bench.empty);
    SociogramViewController &page = *bench.page;
    EditorController &controller = *bench.document->mainEditorController();
    BenchPaintCounter counter;
    page.labView()->viewport()->installEventFilter(&counter);
    bool right = true;
    for (auto _ : state) {
        page.addAllSelected(bench.scene, false);
        // The dispatcher's passes, at the next idle turns, that tell the page of the new nodes.
        bench.queue.runPending();
        page.labView()->viewport()->repaint();
        right = right && page.labView()->nodeLayers.size() == 20;
        state.PauseTiming();
        controller.undo();
        bench.queue.advance(sociogramPageBenchSettleMs);
        right = right && page.labView()->nodeLayers.empty();
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("the twenty nodes were not added and taken back");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the canvas was not painted after each addition");
}
BENCHMARK(BM_SociogramPageAddAllOfAScene)->Unit(benchmark::kMillisecond);

} // namespace
