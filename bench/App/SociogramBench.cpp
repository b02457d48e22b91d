#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabCanvas.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/NodeLayer.h"

#include "Model/ContextFactories.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"

#include "StorvaneCore/support/TestDocument.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A canvas of node layers and arrows in one layer tree at the reference zoom.
class SociogramBenchCanvas final : public LabCanvasLayers
{
public:
    Layer root;
    int redraws = 0;

    ~SociogramBenchCanvas() override { arrows.clear(); }

    qreal zoom() const override { return 30; }
    void wasAdded(SociogramNode &node) override
    {
        auto layer = std::make_unique<NodeLayer>(node, 30, QString(), std::nullopt, 2, node.size());
        nodeLayers.push_back(static_cast<NodeLayer *>(root.addSublayer(std::move(layer))));
    }
    void wasAdded(SociogramRelation &relation) override
    {
        arrows.push_back(std::make_unique<Arrow>(root, &relation, 0, 0, 1, 1, 0, 2, *this));
        arrows.back()->updateFrom(relation, 2);
    }
    void setNeedsDisplay() override { ++redraws; }
};

// A sociogram of `nodes` free nodes on a ring of radius 20 and `relations` relations, each node related to
// the next ones around the ring, laid out by a model on the canvas.
struct SociogramBenchWorld
{
    TestDocument document;
    SociogramBenchCanvas canvas;
    LabModel model{canvas};

    SociogramBenchWorld(int nodes, int relations)
    {
        Sociogram *sociogram = newSociogram(document.context(), document.revision(), QStringLiteral("Bench"));
        std::vector<SociogramNode *> made;
        for (int i = 0; i < nodes; ++i) {
            const double angle = 2 * M_PI * i / nodes;
            SociogramNode *node = newSociogramNode(document.context(), document.revision(), 20 * std::cos(angle),
                                                   20 * std::sin(angle), QStringLiteral("Node %1").arg(i), nullptr,
                                                   sociogram, i % 9, i % 3);
            made.push_back(node);
            model.add(*node, node->x(), node->y());
        }
        for (int i = 0; i < relations; ++i) {
            SociogramNode *from = made[size_t(i % nodes)];
            SociogramNode *to = made[size_t((i % nodes + 1 + i / nodes) % nodes)];
            model.add(*newSociogramRelation(document.context(), document.revision(), sociogram, from, to,
                                            QStringLiteral("r%1").arg(i), K, 1, i % 9));
        }
        model.activated = true;
    }
};

// One layout step of 100 nodes and 200 relations, and of 1,600 nodes and 3,200 relations, the world
// advancing; the second argument, when not 0, is the number of threads for the pair terms (1: the calling
// thread alone).
void BM_SociogramLayoutStep(benchmark::State &state)
{
    const int nodes = int(state.range(0));
    SociogramBenchWorld world(nodes, 2 * nodes);
    if (state.range(1) > 0)
        world.model.setPairTermWorkers(int(state.range(1)));
    for (int i = 0; i < (nodes > 400 ? 3 : 50); ++i)
        world.model.step();
    const Vector before = world.model.nodes().front()->position;
    const int redraws = world.canvas.redraws;
    for (auto _ : state) {
        world.model.step();
        // Keep the layout from cooling down to rest while it is timed.
        if (world.model.dampingCounter > 150)
            world.model.resetDamping();
    }
    if (world.canvas.redraws - redraws != int(state.iterations()))
        state.SkipWithError("a step asked for no redraw");
    if (world.model.nodes().front()->position == before)
        state.SkipWithError("the layout did not move");
}
BENCHMARK(BM_SociogramLayoutStep)->Args({100, 0})->Args({1600, 1})->Args({1600, 0})->Unit(benchmark::kMillisecond);

// Refreshing the 100 node layers from their nodes, as the canvas does for a whole sociogram.
void BM_SociogramRefreshNodeLayers(benchmark::State &state)
{
    SociogramBenchWorld world(100, 0);
    int round = 0;
    for (auto _ : state) {
        ++round;
        Layer::t([&] {
            for (NodeLayer *layer : world.canvas.nodeLayers) {
                layer->node()->setLabel(QStringLiteral("Node %1 r%2").arg(size_t(layer->node()->x())).arg(round % 7));
                layer->updateFrom(*layer->node(), 4, std::nullopt);
            }
        });
    }
    const QString expected = QStringLiteral("r%1").arg(round % 7);
    for (NodeLayer *layer : world.canvas.nodeLayers)
        if (!layer->label()->string->endsWith(expected))
            state.SkipWithError("a node layer was not refreshed");
}
BENCHMARK(BM_SociogramRefreshNodeLayers)->Unit(benchmark::kMillisecond);

// Moving 200 arrows to new end points, as every simulation frame does.
void BM_SociogramMoveArrows(benchmark::State &state)
{
    SociogramBenchWorld world(100, 200);
    qreal shift = 0;
    for (auto _ : state) {
        shift = shift > 50 ? 0 : shift + 1;
        Layer::t([&] {
            int i = 0;
            for (const auto &arrow : world.canvas.arrows) {
                const qreal x = 10 * (i % 20) + shift;
                const qreal y = 10 * (i / 20);
                arrow->moveTo(x, y, x + 80, y + 30);
                ++i;
            }
        });
    }
    const Arrow &last = *world.canvas.arrows.back();
    if (last.x2() != last.x() + 80 || !last.body().printScaleX)
        state.SkipWithError("the arrows were not moved");
}
BENCHMARK(BM_SociogramMoveArrows)->Unit(benchmark::kMillisecond);

} // namespace
