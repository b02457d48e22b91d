#include "BenchPaintCounter.h"
#include "CardCanvas.h"

#include "Kit/Layers/Layer.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

namespace {

// A shown 1920 × 1080 canvas (offscreen) with 200 card-sized layers in view, each rounded, bordered and
// shadowed with a text sublayer, 20 columns by 10 rows.
struct Board
{
    CardCanvas canvas;
    BenchPaintCounter counter;

    explicit Board(bool rasterize, int count = 200)
    {
        canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.resize(1920, 1080);
        canvas.show();
        QCoreApplication::processEvents(); // the window is exposed: repaint() paints
        for (int i = 0; i < count; ++i) {
            const int column = i % 20;
            const int row = i / 20;
            Layer &card = canvas.addCard(QPointF(column * 91 - 865, row * 104 - 468),
                                         QStringLiteral("Card %1: the market at dawn").arg(i + 1));
            card.forSelfAndEachChild([rasterize](Layer &layer) { layer.setShouldRasterize(rasterize); });
        }
        canvas.resizeViewToContainAllElementsAndAMargin();
        canvas.viewport()->installEventFilter(&counter);
        canvas.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    // Lets the scene hand its changes to the view and the view paint them.
    bool settlePaint()
    {
        const int before = counter.paints;
        for (int pass = 0; pass < 100 && counter.paints == before; ++pass)
            QCoreApplication::processEvents();
        return counter.paints > before;
    }
};

void fullRepaint(benchmark::State &state, bool rasterize)
{
    Board board(rasterize);
    const int before = board.counter.paints;
    for (auto _ : state)
        board.canvas.viewport()->repaint();
    if (board.counter.paints - before < int(state.iterations()))
        state.SkipWithError("the viewport was not painted on every iteration");
}

// The repaint of the empty 1920 × 1080 viewport: what any widget of that size costs here.
void BM_LayerCanvasEmptyRepaint(benchmark::State &state)
{
    Board board(true, 0);
    const int before = board.counter.paints;
    for (auto _ : state)
        board.canvas.viewport()->repaint();
    if (board.counter.paints - before < int(state.iterations()))
        state.SkipWithError("the viewport was not painted on every iteration");
}
BENCHMARK(BM_LayerCanvasEmptyRepaint)->Unit(benchmark::kMillisecond);

// The whole 1920 × 1080 viewport painted again: each card's picture kept (shouldRasterize, as the
// board's cards are), or drawn from scratch (shadow pictures still cached).
void BM_LayerCanvasFullRepaint(benchmark::State &state)
{
    fullRepaint(state, true);
}
BENCHMARK(BM_LayerCanvasFullRepaint)->Unit(benchmark::kMillisecond);

void BM_LayerCanvasFullRepaintDrawn(benchmark::State &state)
{
    fullRepaint(state, false);
}
BENCHMARK(BM_LayerCanvasFullRepaintDrawn)->Unit(benchmark::kMillisecond);

// One card moved by a pixel, its old and new places painted again through the scene's update path.
void BM_LayerCanvasMoveOneCard(benchmark::State &state)
{
    Board board(true);
    Layer *card = board.canvas.cards[105].layer;
    const QPointF home = card->position();
    int step = 0;
    bool painted = true;
    for (auto _ : state) {
        card->move(home + QPointF((++step % 2) * 3, 0));
        painted = board.settlePaint() && painted;
    }
    if (!painted)
        state.SkipWithError("a move was not painted");
}
BENCHMARK(BM_LayerCanvasMoveOneCard)->Unit(benchmark::kMillisecond);

// The grid of the 1920 × 1080 canvas at zoom 1 built again, among the 200 cards: the layers only, and
// then painted as well (the grid covers the whole viewport, so that is a full repaint).
void BM_LayerCanvasGridRebuild(benchmark::State &state)
{
    Board board(true);
    for (auto _ : state) {
        board.canvas.updateGridLines(true);
        // The scene tidies its index in a later pass of the event loop, which a user's rebuilds always
        // leave between them; without it, dead entries pile up over thousands of iterations.
        state.PauseTiming();
        board.settlePaint();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(board.canvas.gridLines().size());
    if (board.canvas.gridLines().empty())
        state.SkipWithError("no grid was built");
}
BENCHMARK(BM_LayerCanvasGridRebuild)->Unit(benchmark::kMicrosecond);

void BM_LayerCanvasGridRebuildPainted(benchmark::State &state)
{
    Board board(true);
    bool painted = true;
    for (auto _ : state) {
        board.canvas.updateGridLines(true);
        painted = board.settlePaint() && painted;
    }
    if (!painted || board.canvas.gridLines().empty())
        state.SkipWithError("the grid was not built and painted");
}
BENCHMARK(BM_LayerCanvasGridRebuildPainted)->Unit(benchmark::kMillisecond);

} // namespace
