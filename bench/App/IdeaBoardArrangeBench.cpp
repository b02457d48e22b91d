#include "BenchPaintCounter.h"

#include "Storvane/Panes/CreativeCorner/IdeaCollection/IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArranger.h"

#include "Editor/UndoStep.h"
#include "Foundation/MainQueue.h"
#include "Kit/Layers/Layer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace IdeaCollectionTesting;

// The board screen with 5,000 cards of every kind on "Plot", every one selected: scattered over a board
// of 6000 × 4000, every fifth card on one of 50 stacks.
struct ArrangeBenchBoard
{
    static constexpr int count = 5000;
    BoardScreenWorld w;
    BenchPaintCounter counter;
    std::vector<Card *> cards;
    std::vector<QPointF> starts;

    ArrangeBenchBoard()
    {
        for (int i = 0; i < count; ++i) {
            const CardKind kind = i % 23 == 4 ? CardKind::timeline
                : i % 7 == 3                  ? CardKind::image
                : i % 5 == 1                  ? CardKind::title
                                              : CardKind::vanilla;
            const double width = kind == CardKind::timeline ? 600 : kind == CardKind::image ? 400 : 220;
            const double height = kind == CardKind::timeline ? 45 : kind == CardKind::image ? 266 : 150;
            const bool stacked = i % 5 == 0;
            const double x = stacked ? (i / 5 % 50) * 117.0 - 2900 : (i * 7919 % 6000) - 3000.0;
            const double y = stacked ? (i / 5 % 50) * 71.0 - 1800 : (i * 104729 % 4000) - 2000.0;
            cards.push_back(w.card({kind, QStringLiteral("Card %1").arg(i), x, y, 30, width, height}));
            starts.emplace_back(x, y);
        }
        w.settle();
        w.open();
        w.choose(w.plot);
        std::map<SelectionObjectsKind, std::vector<Card *>> byKind;
        for (Card *card : cards)
            byKind[card->selectionKind()].push_back(card);
        for (const auto &[kind, list] : byKind)
            w.selectCards(kind, list);
        w.settle();
        w.board().viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();
    }

    void restart()
    {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            cards[i]->setX(float(starts[i].x()));
            cards[i]->setY(float(starts[i].y()));
        }
        w.settle();
        w.board().viewport()->repaint();
        // What the moves left to Qt's events is done before the next run is timed.
        QCoreApplication::processEvents();
        w.world.queue.runPending();
    }

    std::size_t moved() const
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (QPointF(cards[i]->x(), cards[i]->y()) != QPointF(float(starts[i].x()), float(starts[i].y())))
                ++count;
        return count;
    }
};

// Runs one piece of main-thread work and keeps the longest.
template <class Work>
void arrangeBenchPiece(double &longestMs, Work work)
{
    QElapsedTimer piece;
    piece.start();
    work();
    longestMs = std::max(longestMs, piece.nsecsElapsed() / 1e6);
}

// The passes of the main queue (the model's notice among them) and of Qt's events that are left, each
// a piece of its own, as the window's event loop takes them one by one.
void arrangeBenchSettle(double &longestMs)
{
    while (MainQueue::shared().hasPendingTasks() && MainQueue::shared().nextDueMs() <= MainQueue::shared().nowMs())
        arrangeBenchPiece(longestMs, [] { MainQueue::shared().runDue(); });
    arrangeBenchPiece(longestMs, [] { QCoreApplication::processEvents(); });
}

// The glide to the new places, frame by frame at 60 frames a second, each frame painted.
void arrangeBenchGlide(ArrangeBenchBoard &bench, double &longestMs)
{
    for (qint64 shown = 0; shown <= Layer::glideMs + 16; shown += 16)
        arrangeBenchPiece(longestMs, [&] {
            bench.w.world.queue.advance(16);
            bench.w.board().viewport()->repaint();
        });
}

// The writer's grid of the 5,000 cards through the arranger, from the command until the cards stand in
// their new places painted. The window's event loop turns between the pieces of main-thread work (the
// command, each pass of Qt's events (the paint among them), each pass of the main queue (the answer
// applied; the model's notice in the next), each frame of the glide); longest_stall_ms is the longest of those
// pieces over every run: how long the window was blocked at a time.
void BM_IdeaBoardArrangeFiveThousandInTheBackground(benchmark::State &state)
{
    ArrangeBenchBoard bench;
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.restart();
        const int paints = bench.counter.paints;
        state.ResumeTiming();
        arrangeBenchPiece(longestMs, [&] { bench.w.controller->group(IdeaArrangement::grid); });
        while (bench.w.controller->arranger().isRunning()) {
            arrangeBenchPiece(longestMs, [] { QCoreApplication::processEvents(); });
            arrangeBenchPiece(longestMs, [] { MainQueue::shared().runDue(); });
            QThread::usleep(200);
        }
        arrangeBenchSettle(longestMs);
        arrangeBenchGlide(bench, longestMs);
        if (bench.moved() < std::size_t(ArrangeBenchBoard::count) / 2 || bench.counter.paints == paints) {
            state.SkipWithError("the cards were not arranged and painted");
            break;
        }
    }
    state.counters["longest_stall_ms"] = longestMs;
}
BENCHMARK(BM_IdeaBoardArrangeFiveThousandInTheBackground)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same grid computed and applied at once on the main thread (as a selection under the arranger's
// threshold is, and as every arrangement was before): the window is blocked for the whole computation.
void BM_IdeaBoardArrangeFiveThousandAtOnce(benchmark::State &state)
{
    ArrangeBenchBoard bench;
    double longestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.restart();
        const int paints = bench.counter.paints;
        state.ResumeTiming();
        arrangeBenchPiece(longestMs, [&] {
            UndoStep::run(bench.w.world.mainController(), QStringLiteral("Arrange Cards"),
                          [&] { bench.w.board().arranging().arrange(IdeaArrangement::grid); });
        });
        arrangeBenchSettle(longestMs);
        arrangeBenchGlide(bench, longestMs);
        if (bench.moved() < std::size_t(ArrangeBenchBoard::count) / 2 || bench.counter.paints == paints) {
            state.SkipWithError("the cards were not arranged and painted");
            break;
        }
    }
    state.counters["longest_stall_ms"] = longestMs;
}
BENCHMARK(BM_IdeaBoardArrangeFiveThousandAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
