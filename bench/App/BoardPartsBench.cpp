/*
 * Times three kinds of work on the parts of a card board: snapping a dragged card, laying out and
 * painting a timeline, and moving arrows. The snapping and arrow benchmarks share a small board
 * class whose root layer takes what they make, while the timeline ones build a card in a pane
 * world and hand it to a layer. Setup comes before the timed loop. Each loop tests a result that
 * follows from the numbers of its setup, and a miss reports an error and leaves the loop, so that
 * a time is not reported for work that did not happen.
 */
#include "PaneTestSupport.h"

#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Components/IdeaCards/Snapping/SnapLineContainer.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Layers/Layer.h"
#include "Kit/Layers/LayerRenderer.h"

#include "Model/Card.h"
#include "Model/ContextFactories.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A board of 1600 × 1000 pixels at zoom 1 whose root layer takes guides and arrows.
class BoardPartsBenchBoard final : public OffsetIdeaView, public SnapLineHost
{
public:
    Layer root;

    BoardPartsBenchBoard()
    {
        Layer::t([&] {
            root.setAnchorPoint(QPointF(0, 0));
            root.setBounds(QRectF(0, 0, 1600, 1000));
        });
    }
    // The qualified call names the base version outright, so it does not come back to this
    // override.
    qreal infiniteViewZoom() const override { return OffsetIdeaView::infiniteViewZoom(); }
    QPointF offset() const override { return OffsetIdeaView::offset(); }
    QRectF visibleBoundingBoxInInternalCandidates() const override { return {0, 0, 1600, 1000}; }
    Layer &guideLayer() override { return root; }
};

// One drag step among 200 resting cards (1,200 stationary lines): the moving card's six lines made
// again and the pairs chosen, its guides shown.
void BM_BoardPartsSnapDragStep(benchmark::State &state)
{
    BoardPartsBenchBoard board;
    // Declared after the board it refers to, and so destroyed before it.
    SnapLineContainer snap(board);
    // Ten rows of twenty cards. Card 199 is in column 19 and row 9, so its centre is at x = 20 +
    // 19 * 80 = 1540 and y = 20 + 9 * 97 = 893, still within the board.
    for (int card = 0; card < 200; ++card) {
        const qreal x = 20 + (card % 20) * 80;
        const qreal y = 20 + (card / 20) * 97;
        for (const qreal c : {y, y - 30, y + 30})
            snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::stationary, c);
        for (const qreal c : {x, x - 35, x + 35})
            snap.addSnapLine(SnapKind::vertical, SnapMovementKind::stationary, c);
    }
    int step = 0;
    for (auto _ : state) {
        // The two remainders differ in length, so the pair of positions repeats only after 200
        // steps and successive steps do not ask for the same correction.
        const qreal x = 400 + (step % 50);
        const qreal y = 300 + (step % 40);
        ++step;
        // The six lines of the last step must go first, or the moving set would grow by six with
        // each iteration and the step would get slower as the run goes on.
        snap.removeDynamic();
        for (const qreal c : {y, y - 40, y + 40})
            snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::dynamic, c);
        for (const qreal c : {x, x - 50, x + 50})
            snap.addSnapLine(SnapKind::vertical, SnapMovementKind::dynamic, c);
        const SnapCorrection correction = snap.calcCorrection();
        // The test looks at the guide of the x correction. At step 0 the moving line at 450 is 5
        // from the stationary one at 455, the right edge of the card centred on 420.
        const Layer *guide = snap.guideOf(correction.xstat);
        if (!guide || guide->opacity() != 1) {
            state.SkipWithError("no guide was shown");
            break;
        }
    }
}
BENCHMARK(BM_BoardPartsSnapDragStep)->Unit(benchmark::kMicrosecond);

Card *boardPartsBenchTimeline(PaneWorld &world)
{
    NewCard values;
    values.kind = CardKind::timeline;
    values.width = 1000;
    values.height = 45;
    Card *card = newCard(*world.context(), nullptr, values);
    card->setSubKind(3);
    card->setFirstYear(1900);
    card->setLastYear(2000);
    return card;
}

// Laying a timeline of 1900 to 2000, 1000 wide, out again.
void BM_BoardPartsTimelineRefresh(benchmark::State &state)
{
    PaneWorld world;
    ScalingIdeaView host;
    TimeLineLayer layer(&host, boardPartsBenchTimeline(world), 2, 0);
    for (auto _ : state) {
        layer.refresh(2);
        // Twenty-one labels fit one for every five years with both ends counted: 100 / 5 + 1. A
        // change of the years or the width above may need a new count here.
        if (layer.labels().size() != 21 || layer.labels().back()->string() != QStringLiteral("2000")) {
            state.SkipWithError("the timeline was not laid out");
            break;
        }
    }
}
BENCHMARK(BM_BoardPartsTimelineRefresh)->Unit(benchmark::kMicrosecond);

// The same refresh, then the card painted, to its last label's pixels.
void BM_BoardPartsTimelineRefreshAndPaint(benchmark::State &state)
{
    PaneWorld world;
    ScalingIdeaView host;
    TimeLineLayer layer(&host, boardPartsBenchTimeline(world), 2, 0);
    // The same 1000 by 45 as the card, so one unit of the layer is one pixel and label frames can
    // be used as pixel positions.
    QImage picture(1000, 45, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        layer.refresh(2);
        // Wipes the ink of the last pass, which would otherwise satisfy the test below. Dark grey
        // has a lightness of about 0.5, well above the 0.3 that counts as ink.
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        LayerRenderer::render(painter, layer, layer.frame(), QRectF(0, 0, 1000, 45));
        painter.end();
        // The last label stands over the axis end, 15 to 35 units up: some of its pixels are dark.
        const QRectF label = layer.labels().back()->frame();
        bool inked = false;
        // Label frames count upwards and image rows downwards, so the rows are turned over: a
        // label from 15 to 35 is looked for in rows 10 to 29. The search stops at the first dark
        // pixel, which keeps its share of the timing small.
        for (int x = int(label.left()); x < int(label.right()) && !inked; ++x)
            for (int y = 45 - int(label.bottom()); y < 45 - int(label.top()) && !inked; ++y)
                inked = picture.pixelColor(x, y).lightnessF() < 0.3;
        if (!inked) {
            state.SkipWithError("the last label was not painted");
            break;
        }
    }
}
BENCHMARK(BM_BoardPartsTimelineRefreshAndPaint)->Unit(benchmark::kMicrosecond);

// Moving the 300 arrows of a board, a third of them selected.
void BM_BoardPartsMove300Arrows(benchmark::State &state)
{
    BoardPartsBenchBoard board;
    // Declared after the board so that the arrows, which were given the board and its root layer,
    // are destroyed first.
    std::vector<std::unique_ptr<IdeaArrow>> arrows;
    for (int i = 0; i < 300; ++i) {
        arrows.push_back(std::make_unique<IdeaArrow>(&board, board.root, nullptr, QString(), 0, 2));
        if (i % 3 == 0)
            arrows.back()->select();
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < 300; ++i) {
            const qreal x = (i % 20) * 80;
            const qreal y = (i / 20) * 60;
            // The start moves sideways by up to 6 and the end moves down by up to 4, so length and
            // slope both change between steps.
            arrows[size_t(i)]->moveTo(x + step % 7, y, x + 200, y + 150 + step % 5);
        }
        const IdeaArrow &last = *arrows.back();
        // The end's x does not depend on the step. For arrow 299 it is 19 * 80 + 200 = 1720, a
        // whole number that a floating-point comparison matches exactly.
        if (!last.arrowBody().printScaleX || last.end().x() != (299 % 20) * 80 + 200) {
            state.SkipWithError("the arrows were not moved");
            break;
        }
    }
}
BENCHMARK(BM_BoardPartsMove300Arrows)->Unit(benchmark::kMicrosecond);

} // namespace
