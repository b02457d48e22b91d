/*
 * Times three card-ordering operations on boards of idea cards built in a bench document. Each
 * benchmark adds its cards, selects them all and only then makes the orderer from that selection.
 * The two that move cards put them back before every iteration and check for overlaps after it,
 * both with the clock stopped. The third only asks for an order, so its board is left as it was
 * built.
 */
#include "Selection/CardOrderer.h"

#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Selection/SelectionObjects.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A board's selection of idea cards in a bench document, each card with the place it started from.
struct OrdererBoard
{
    BenchDocument document = makeBenchDocument();
    SelectionObjects selection;
    std::vector<Card *> cards;
    std::vector<QPointF> starts;

    void add(double x, double y, double width, double height)
    {
        NewCard values;
        values.x = x;
        values.y = y;
        values.width = width;
        values.height = height;
        cards.push_back(newCard(*document.context, document.revision, values));
        starts.emplace_back(x, y);
    }

    void selectAll()
    {
        SelectedObjects objects;
        for (Card *card : cards)
            objects.push_back(SelectedObject(static_cast<ManagedObject *>(card)));
        selection.activate();
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, objects, false);
        document.context->processPendingChanges();
    }

    // Without this, every iteration after the first would time cards that are already arranged.
    // The pending changes are processed here so that this work does not fall into the timed call.
    void restart()
    {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            cards[i]->setX(float(starts[i].x()));
            cards[i]->setY(float(starts[i].y()));
        }
        document.context->processPendingChanges();
    }

    // Stops at the first card that overlaps. A clean board of 5,000 cards therefore takes 5,000
    // calls, which is why the callers keep the check out of the timing.
    bool anyOverlap(const CardOrderer &orderer) const
    {
        for (Card *card : cards) {
            if (orderer.overlaps(*card, cards))
                return true;
        }
        return false;
    }
};

// 200 cards of 216 × 160 scattered over a board, laid out in lines of the selection's proportions: the
// arrange command of the idea board.
void BM_CardOrdererGroupKeepingAspectRatio(benchmark::State &state)
{
    OrdererBoard board;
    // The fixed seed gives repeated runs of the same build the same board, so their times can be
    // compared.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-4000, 4000);
    std::uniform_real_distribution<double> y(-2500, 2500);
    for (int i = 0; i < 200; ++i)
        board.add(x(random), y(random), 216, 160);
    board.selectAll();
    CardOrderer orderer(board.selection);
    for (auto _ : state) {
        state.PauseTiming();
        board.restart();
        state.ResumeTiming();
        orderer.groupKeepingAspectRatio();
        state.PauseTiming();
        board.document.context->processPendingChanges();
        if (board.anyOverlap(orderer)) {
            // SkipWithError only records the failure; the loop has to be left with the break.
            state.SkipWithError("the cards were not laid out in lines");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CardOrdererGroupKeepingAspectRatio)->Unit(benchmark::kMillisecond);

// Cards stacked on one point, pulled apart: 50, and the 5,000 a large board may hold.
void BM_CardOrdererSeparateCards(benchmark::State &state)
{
    OrdererBoard board;
    // Every card overlaps every other at the start: 50 cards make 50 × 49 / 2 = 1,225 overlapping
    // pairs, and 5,000 make about 12.5 million.
    for (int i = 0; i < state.range(0); ++i)
        board.add(300, 200, 216, 160);
    board.selectAll();
    CardOrderer orderer(board.selection);
    for (auto _ : state) {
        state.PauseTiming();
        board.restart();
        state.ResumeTiming();
        orderer.separateCards();
        state.PauseTiming();
        board.document.context->processPendingChanges();
        if (board.anyOverlap(orderer)) {
            state.SkipWithError("cards still overlap");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CardOrdererSeparateCards)->Arg(50)->Arg(800)->Arg(5000)->Unit(benchmark::kMillisecond);

// The reading order of 200 cards in loose rows, as the inspector's cards column asks for it on every
// rebuild.
void BM_CardOrdererCardsOrderedByRowAndCol(benchmark::State &state)
{
    OrdererBoard board;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> jitter(-30, 30);
    for (int row = 0; row < 20; ++row) {
        // Rows are 220 apart and cards 160 high, which leaves 60 between rows. Two cards can drift
        // towards each other by at most 30 + 30 = 60, so the rows stay distinct although their
        // cards are not level. Columns leave only 260 - 216 = 44, so neighbours in a row may
        // overlap by up to 16.
        for (int column = 0; column < 10; ++column)
            board.add(column * 260 + jitter(random), -row * 220 + jitter(random), 216, 160);
    }
    board.selectAll();
    CardOrderer orderer(board.selection);
    for (auto _ : state) {
        const std::vector<Card *> ordered = orderer.cardsOrderedByRowAndCol();
        benchmark::DoNotOptimize(ordered.data());
        if (ordered.size() != board.cards.size()) {
            state.SkipWithError("cards were lost from the order");
            break;
        }
    }
}
BENCHMARK(BM_CardOrdererCardsOrderedByRowAndCol)->Unit(benchmark::kMicrosecond);

} // namespace
