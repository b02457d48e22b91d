// The sociogram screen in a screenplay's window: switching the page between two large sociograms from
// the list, and the inspector laid out again when another node is selected on the canvas.
#include "BenchPaintCounter.h"

#include "Components/Sociogram/Editor/SociogramEditorViewController.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/List/SociogramListViewController.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"

#include "Kit/Panes/PaneDescription.h"
#include "Shell/Document/Document.h"

#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Package/PackageEnvironment.h"
#include "Selection/SelectionObjects.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr qint64 sociogramScreenBenchSettleMs = 500;

// A new screenplay with two sociograms of `nodes` free-text nodes on a ring and `relations` relations
// (each node to the next ones round the ring), shown by the sociogram screen in a window of its own
// (1,250 × 760, offscreen) with the Organize pane's description.
struct SociogramScreenBenchDocument
{
    MainQueueTestDriver queue;
    Document *document = nullptr;
    std::unique_ptr<QWidget> window;
    SociogramSplitViewController *split = nullptr;
    std::array<Sociogram *, 2> sociograms{};
    std::array<std::vector<SociogramNode *>, 2> nodes;
    QString error;

    SociogramScreenBenchDocument(int nodeCount, int relationCount)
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
        document->showWindow();
        EditorController &controller = *document->mainEditorController();
        ObjectContext &context = *controller.objectContext();
        Revision *revision = &controller.revision();
        for (int which = 0; which < 2; ++which) {
            sociograms[size_t(which)] = newSociogram(context, revision, QStringLiteral("Ring %1").arg(which + 1));
            std::vector<SociogramNode *> &ring = nodes[size_t(which)];
            for (int index = 0; index < nodeCount; ++index) {
                const double angle = 2 * M_PI * index / nodeCount;
                ring.push_back(newSociogramNode(context, revision, 25 * std::cos(angle), 25 * std::sin(angle),
                                                QStringLiteral("Node %1").arg(index), nullptr,
                                                sociograms[size_t(which)], index % 9, index % 3));
            }
            for (int index = 0; index < relationCount; ++index) {
                const int from = index % nodeCount;
                const int to = (from + 1 + index / nodeCount) % nodeCount;
                newSociogramRelation(context, revision, sociograms[size_t(which)], ring[size_t(from)],
                                     ring[size_t(to)], QStringLiteral("r%1").arg(index), K, 1, index % 3);
            }
        }
        queue.advance(sociogramScreenBenchSettleMs);
        PaneDescription &pane = *document->descriptions()[1];
        window = std::make_unique<QWidget>();
        window->resize(1250, 760);
        split = new SociogramSplitViewController(controller, document->packageManager(), pane, window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(split);
        window->show();
        queue.advance(sociogramScreenBenchSettleMs);
        QApplication::processEvents();
    }
    ~SociogramScreenBenchDocument()
    {
        window.reset();
        if (document) {
            // The rings made the document edited: its close asks before it goes, and is answered here.
            document->close();
            if (QMessageBox *question = document->closeQuestion())
                question->button(QMessageBox::Discard)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }
    SelectionObjects &selection() const { return split->selectionObjects(); }
};

// Each iteration is a click on the other sociogram's row of the list: the page rebuilds its model and
// its layers (50 nodes, 80 relations) and paints the new canvas. The layout timer does not fire: its
// steps are measured on their own.
void BM_SociogramScreenSwitchSociogram(benchmark::State &state)
{
    SociogramScreenBenchDocument bench(50, 80);
    if (!bench.split) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    SociogramViewController &page = *bench.split->page();
    OrganizeSociogramListDelegate &list = *bench.split->list()->delegate();
    BenchPaintCounter counter;
    page.labView()->viewport()->installEventFilter(&counter);
    int which = 0;
    bool shown = true;
    for (auto _ : state) {
        which = 1 - which;
        list.selected(bench.sociograms[size_t(which)]);
        bench.queue.advance(1);
        page.labView()->viewport()->repaint();
        shown = shown && page.currentSociogram() == bench.sociograms[size_t(which)]
             && page.labView()->nodeLayers.size() == 50 && page.labView()->arrows.size() == 80;
    }
    if (!shown)
        state.SkipWithError("the page did not show the chosen sociogram's 50 nodes and 80 relations");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the canvas was not painted after every switch");
}
BENCHMARK(BM_SociogramScreenSwitchSociogram)->Unit(benchmark::kMillisecond);

// Each iteration selects another node of the shown sociogram, as a click on the canvas does: the
// inspector's element tab is laid out again for it and painted.
void BM_SociogramScreenInspectorRelayout(benchmark::State &state)
{
    SociogramScreenBenchDocument bench(50, 80);
    if (!bench.split) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    SociogramEditorViewController &inspector = *bench.split->inspector();
    BenchPaintCounter counter;
    inspector.installEventFilter(&counter);
    const std::vector<SociogramNode *> &ring = bench.nodes[0];
    const auto select = [&](SociogramNode *node) {
        bench.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode,
                                 std::optional<SelectedObject>(static_cast<ManagedObject *>(node)), true);
        bench.selection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                                 std::optional<SelectedObject>(qint64(1)), true);
    };
    select(ring[0]);
    bench.queue.advance(sociogramScreenBenchSettleMs);
    size_t index = 0;
    bool shown = true;
    for (auto _ : state) {
        index = (index + 7) % ring.size();
        select(ring[index]);
        bench.queue.advance(1);
        inspector.repaint();
        shown = shown && inspector.nodeLabel && inspector.nodeLabel->text() == ring[index]->label();
    }
    if (!shown)
        state.SkipWithError("the inspector did not show the selected node");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the inspector was not painted after every selection");
}
BENCHMARK(BM_SociogramScreenInspectorRelayout)->Unit(benchmark::kMillisecond);

} // namespace
