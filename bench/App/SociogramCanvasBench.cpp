/*
 * Times the sociogram canvas at work: placing layers and arrows, a drag step with every node
 * selected, making a stored PNG picture, and rendering that picture alone. A ring of nodes and
 * relations is built in a test document; three of the benchmarks put a canvas and a layout model
 * over it, while the picture benchmark passes the sociogram itself with a stub owner and a store
 * backed by a temporary folder. Each benchmark checks the outcome after its timed loop and reports
 * an error when the work was not done.
 */
#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Components/Sociogram/SociogramPicture.h"

#include "Model/ContextFactories.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Selection/SelectionObjects.h"

#include "StorvaneCore/support/TestDocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Answers every question with no, null or nothing and ignores every notice. This holds in the drag
// benchmark too, where the selection is kept in SelectionObjects and nodeIsSelected still returns
// false.
class CanvasBenchOwner final : public LabViewController
{
public:
    bool nodeIsSelected(const SociogramNode &) const override { return false; }
    bool relationIsSelected(const SociogramRelation &) const override { return false; }
    void sliderMoved(qreal) override { }
    void gestureDone(qreal) override { }
    Sociogram *currentSociogram() const override { return nullptr; }
    void doDelete() override { }
    std::optional<QImage> imageFor(const SociogramNode &) override { return std::nullopt; }
    void nodeDraggingStopped(const std::vector<SociogramNode *> &) override { }
    void createRelation(SociogramNode &, SociogramNode &) override { }
    void generatePNGs() override { }
};

// Writes every picture into a file of a temporary folder, as the package's working assets do.
class CanvasBenchStore final : public SociogramPictureStore
{
public:
    QTemporaryDir folder;
    // The size of the last PNG written in full. The byte-array write zeroes it before opening the
    // file, so a failed open or a short write leaves 0.
    qint64 storedBytes = 0;

    // The name is fixed, so each new picture replaces the last one and the folder does not grow
    // with the iterations. The bare name is returned; existingFile turns it into a path.
    std::optional<QString> addImage(const QImage &image) override
    {
        return write(image, QStringLiteral("picture.png")) ? std::optional<QString>(QStringLiteral("picture.png"))
                                                           : std::nullopt;
    }
    bool saveImage(const QImage &image, const QString &name) override { return write(image, name); }
    std::optional<QString> addPng(const QByteArray &png) override
    {
        return write(png, QStringLiteral("picture.png")) ? std::optional<QString>(QStringLiteral("picture.png"))
                                                         : std::nullopt;
    }
    bool savePng(const QByteArray &png, const QString &name) override { return write(png, name); }
    std::optional<QString> existingFile(const QString &name) const override
    {
        const QString file = folder.filePath(name);
        return QFileInfo::exists(file) ? std::optional<QString>(file) : std::nullopt;
    }
    void disableUndo() override { }
    void enableUndo() override { }
    void processPendingChanges() override { }

private:
    // Encodes in memory first, then hands the bytes to the overload below, so that one place
    // writes the file and counts its size. The chain stops at the first step that fails.
    bool write(const QImage &image, const QString &name)
    {
        QByteArray png;
        QBuffer buffer(&png);
        return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") && write(png, name);
    }
    bool write(const QByteArray &png, const QString &name)
    {
        QFile file(folder.filePath(name));
        storedBytes = 0;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
            return false;
        storedBytes = png.size();
        return true;
    }
};

// A sociogram of character-less nodes on a ring of radius 20, each related to the next ones around it.
struct CanvasBenchSociogram
{
    TestDocument document;
    // Initialized from document, so it must stay declared after it.
    Sociogram *sociogram = newSociogram(document.context(), document.revision(), QStringLiteral("Bench"));
    std::vector<SociogramNode *> nodes;

    CanvasBenchSociogram(int nodeCount, int relationCount)
    {
        for (int i = 0; i < nodeCount; ++i) {
            // Node 0 stands at (20, 0); of 40 nodes, node 10 has the angle pi/2 and stands at
            // about (0, 20).
            const double angle = 2 * M_PI * i / nodeCount;
            nodes.push_back(newSociogramNode(document.context(), document.revision(), 20 * std::cos(angle),
                                             20 * std::sin(angle), QStringLiteral("Node %1").arg(i), nullptr,
                                             sociogram, i % 9, i % 3));
        }
        // Each full round reaches one node further, so no pair repeats in the counts used here.
        // With 100 nodes, relation 0 joins node 0 to 1, and relation 100 joins node 0 to 100 + 1 +
        // 1 = 102 % 100 = 2. Relations need a nodeCount above 0, because it is the divisor.
        for (int i = 0; i < relationCount; ++i)
            newSociogramRelation(document.context(), document.revision(), sociogram, nodes[size_t(i % nodeCount)],
                                 nodes[size_t((i + 1 + i / nodeCount) % nodeCount)], QStringLiteral("r%1").arg(i), 450,
                                 1, i % 5);
    }
};

// The on-screen canvas of such a sociogram with its model.
struct CanvasBenchView
{
    // The order of the members matters: model is built on view and is destroyed before it, and the
    // document behind world outlives them all.
    CanvasBenchSociogram world;
    SelectionObjects selection;
    CanvasBenchOwner owner;
    LabView view;
    LabModel model{view};

    CanvasBenchView(int nodeCount, int relationCount) : world(nodeCount, relationCount)
    {
        selection.activate();
        view.controller = &owner;
        view.selectionObjects = &selection;
        view.lab = &model;
        view.resize(1200, 800);
        // Nodes go in before relations, so both ends of a relation are already in the model when
        // it is added.
        for (SociogramNode *node : world.nodes)
            model.add(*node, node->x(), node->y());
        for (SociogramRelation *relation : world.sociogram->allRelations())
            model.add(*relation);
        // Comes last, when all the elements it has to contain are there.
        view.resizeViewToContainAllElementsAndAMargin();
    }
    // The model is destroyed before the view, which would otherwise be left pointing at a dead
    // model during its own destruction.
    ~CanvasBenchView() { view.lab = nullptr; }
};

// What the layout timer does after each step: every node layer to its node, every arrow between them.
void BM_SociogramCanvasPlaceLayersAndArrows(benchmark::State &state)
{
    CanvasBenchView bench(100, 200);
    if (bench.view.nodeLayers.size() != 100 || bench.view.arrows.size() != 200) {
        state.SkipWithError("the canvas lacks layers");
        return;
    }
    qreal shift = 0;
    for (auto _ : state) {
        // Runs 0.5, -0.5, 0.5 and so on, so every iteration has a real move to place, yet the
        // nodes only swing between their start and half a unit to the right.
        shift = shift > 0 ? -0.5 : 0.5;
        for (SociogramNode *node : bench.world.nodes)
            node->position = Vector(node->position.x + shift, node->position.y);
        bench.view.moveNodeLayersToTheirPositions();
        bench.view.updateArrows();
    }
    const NodeLayer *first = bench.view.nodeLayers.front();
    const Arrow &arrow = *bench.view.arrows.front();
    // Off screen the canvas places in whole pixels.
    if (first->position().x() != std::trunc(bench.view.internalXValToPx(first->node()->position.x)))
        state.SkipWithError("the node layers were not placed");
    // Compares the first arrow's start with the first node's layer, with 16 of slack on the
    // distance; this relies on that arrow starting at that node.
    if (std::hypot(arrow.x() - first->position().x(), arrow.y() - first->position().y()) > 16)
        state.SkipWithError("the arrows did not follow");
}
BENCHMARK(BM_SociogramCanvasPlaceLayersAndArrows)->Unit(benchmark::kMillisecond);

// One mouse drag step with all 100 nodes selected: the layers move, the arrows follow, the canvas repaints.
void BM_SociogramCanvasDragStep(benchmark::State &state)
{
    CanvasBenchView bench(100, 200);
    SelectedObjects all;
    for (SociogramNode *node : bench.world.nodes)
        all.push_back(static_cast<ManagedObject *>(node));
    bench.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, all, true);
    // A hidden widget ignores repaint(), so the canvas must be shown before the timed loop.
    bench.view.show();
    QCoreApplication::processEvents();
    const QPointF before = bench.view.nodeLayers.front()->position();
    QPointF pointer(10, 10);
    // No mouse press is sent, so the point the drag starts from is set by hand; the check at the
    // end measures from the same (10, 10).
    bench.view.lastDragPosPx = pointer;
    qint64 steps = 0;
    for (auto _ : state) {
        // x goes 3 right, then 3 back, while y grows by 1 each time: (13, 11), (10, 12), (13, 13).
        // No step is empty, and the layers stay within 3 of their starting x.
        pointer += QPointF(steps % 2 ? -3 : 3, 1);
        ++steps;
        bench.view.dragTo(pointer);
        bench.view.viewport()->repaint();
    }
    const QPointF moved = bench.view.nodeLayers.front()->position() - before;
    if (moved != pointer - QPointF(10, 10))
        state.SkipWithError("the selected layers did not follow the pointer");
}
BENCHMARK(BM_SociogramCanvasDragStep)->Unit(benchmark::kMillisecond);

// The picture of a sociogram made off screen: canvas, model, layers, rendering and PNG encoding.
void BM_SociogramOffscreenPicture(benchmark::State &state)
{
    CanvasBenchSociogram world(40, 60);
    CanvasBenchOwner owner;
    CanvasBenchStore store;
    for (auto _ : state) {
        // Together with reuseStoredPicture being false, this keeps an iteration from being
        // answered with the picture of the one before.
        world.sociogram->hugeThumbnail.reset();
        const std::optional<QString> file =
            SociogramPicture::offscreenSociogram(*world.sociogram, owner, store, {.reuseStoredPicture = false});
        if (!file || store.storedBytes == 0) {
            state.SkipWithError("no picture was made");
            return;
        }
    }
    state.counters["bytes"] = double(store.storedBytes);
    // What the user gets: a picture of the whole sociogram, three pixels a point.
    const QImageReader reader(store.existingFile(QStringLiteral("picture.png")).value_or(QString()));
    // At three pixels a point this asks for at least 1,000 points each way. A file that cannot be
    // read gives an invalid size with negative sides, so it fails here as well.
    if (reader.size().width() < 3 * 1000 || reader.size().height() < 3 * 1000)
        state.SkipWithError("the stored picture is not the whole sociogram at three pixels a point");
}
BENCHMARK(BM_SociogramOffscreenPicture)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The rendering alone of the same picture, canvas prepared: what the picture costs without its encoding.
void BM_SociogramPictureRenderOnly(benchmark::State &state)
{
    CanvasBenchView bench(40, 60);
    // Replaces the on-screen size set by the constructor. The layers and arrows are placed again
    // after it, so that they match the new size, and all of this stays outside the timing.
    bench.view.resizeViewToContainAllElementsAndAMarginForPrinting();
    bench.view.moveNodeLayersToTheirPositions();
    bench.view.updateArrows();
    QSize size;
    for (auto _ : state) {
        const QImage picture = SociogramPicture::render(bench.view);
        size = picture.size();
        // Keeps the compiler from dropping a rendering whose pixels nobody reads.
        benchmark::DoNotOptimize(picture.constBits());
    }
    if (size.isEmpty())
        state.SkipWithError("no picture was rendered");
    // The width is widened to double first, so the product cannot overflow an int.
    state.counters["pixels"] = double(size.width()) * size.height();
}
BENCHMARK(BM_SociogramPictureRenderOnly)->Unit(benchmark::kMillisecond);

} // namespace
