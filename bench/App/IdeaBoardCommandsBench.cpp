/*
 * Measures two commands of the board screen up to the painted result: pasting fifty cards and
 * switching an option in the print dialog. A shared fixture fills and opens the board before
 * timing starts. Each iteration notes a paint counter, issues the command, forces a repaint and
 * compares, so a run that painted nothing ends with an error instead of a good time. The paste
 * then removes what it added, because its check expects the same 200 cards at the start of each
 * pass.
 */
#include "BenchPaintCounter.h"

#include "Storvane/Panes/CreativeCorner/IdeaCollection/IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/BoardPrintDialog.h"

#include "ObjectStore/ObjectContext.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QPrintPreviewWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace IdeaCollectionTesting;

// The board screen shown in its window with "Plot": 200 cards (a title card and a picture card in every
// ten) in 20 columns and 10 rows, and 150 arrows, each card to its right neighbour.
struct IdeaBoardCommandsBenchBoard
{
    BoardScreenWorld w;
    BenchPaintCounter counter;
    std::vector<Card *> cards;

    IdeaBoardCommandsBenchBoard()
    {
        for (int i = 0; i < 200; ++i) {
            const CardKind kind = i % 10 == 3 ? CardKind::title : i % 10 == 7 ? CardKind::image : CardKind::vanilla;
            cards.push_back(w.card({kind, QStringLiteral("Card %1: the market at dawn").arg(i + 1),
                                    (i % 20) * 240.0 - 2280, (i / 20) * 190.0 - 850, double(10 + i)}));
        }
        // The last card of a row has no right neighbour, so a full row gives 19 arrows. Seven rows
        // give 133 and the eighth adds 17, from indexes 140 to 156; the last two rows have none.
        for (int i = 0, arrows = 0; i < 200 && arrows < 150; ++i)
            if (i % 20 < 19) {
                w.relate(cards[std::size_t(i)], cards[std::size_t(i + 1)]);
                ++arrows;
            }
        w.settle();
        w.open();
        w.choose(w.plot);
        // The counter joins after the board has been opened and chosen, so paints before this
        // point are not counted.
        w.board().viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();
    }

    bool complete() const { return w.board().cardViews().size() == 200 && w.board().arrows().size() == 150; }
};

// Paste of 50 copied cards, from the command through the model's notices to the new layers painted.
void BM_IdeaBoardPasteFiftyCards(benchmark::State &state)
{
    IdeaBoardCommandsBenchBoard bench;
    if (!bench.complete()) {
        state.SkipWithError("the board does not show 200 cards and 150 arrows");
        return;
    }
    SelectedObjects fifty;
    // Indexes 0, 4 and so on to 196 are even, while title and picture cards sit at indexes ending
    // in 3 and 7, so this pass meets text cards only. The second pass tops up from 1, 5, 9 and
    // cannot pick a card twice.
    for (std::size_t i = 0; i < 50; ++i)
        if (bench.cards[i * 4]->selectionKind() == SelectionObjectsKind::ideaCard)
            fifty.emplace_back(static_cast<ManagedObject *>(bench.cards[i * 4]));
    for (std::size_t i = 1; fifty.size() < 50; i += 4)
        if (bench.cards[i]->selectionKind() == SelectionObjectsKind::ideaCard)
            fifty.emplace_back(static_cast<ManagedObject *>(bench.cards[i]));
    bench.w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, fifty, true);
    bench.w.controller->doCopy();
    for (auto _ : state) {
        const int paints = bench.counter.paints;
        bench.w.controller->paste();
        bench.w.settle();
        bench.w.board().viewport()->repaint();
        // Checking and clearing up stay out of the measured time. The expected 250 are the 200
        // originals and the 50 pasted cards.
        state.PauseTiming();
        const std::vector<Card *> shown = bench.w.boardCards();
        if (shown.size() != 250 || bench.counter.paints == paints) {
            state.SkipWithError("the 50 pasted cards were not shown and painted");
            break;
        }
        // Back to the 200 cards for the next paste.
        for (Card *card : shown)
            if (std::find(bench.cards.begin(), bench.cards.end(), card) == bench.cards.end())
                bench.w.context().deleteObject(card);
        bench.w.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IdeaBoardPasteFiftyCards)->Unit(benchmark::kMillisecond)->Iterations(20);

// A choice in the board's print dialog, to the preview's pages drawn again and painted.
void BM_IdeaBoardPrintPreviewOption(benchmark::State &state)
{
    IdeaBoardCommandsBenchBoard bench;
    auto *dialog = new BoardPrintDialog(bench.w.board(), bench.w.host.get());
    dialog->show();
    QCoreApplication::processEvents();
    auto *view = dialog->preview()->findChild<QGraphicsView *>();
    if (!view) {
        state.SkipWithError("the preview has no view");
        return;
    }
    BenchPaintCounter previewPaints;
    // A scroll area paints on its viewport, so the filter goes there and not on the view itself.
    view->viewport()->installEventFilter(&previewPaints);
    BoardPrintDialog::Option option = BoardPrintDialog::Option::raw;
    for (auto _ : state) {
        const int refreshes = dialog->previewRefreshes();
        const int paints = previewPaints.paints;
        dialog->radioButton(option);
        view->viewport()->repaint();
        if (dialog->previewRefreshes() != refreshes + 1 || previewPaints.paints == paints) {
            state.SkipWithError("the preview was not drawn again and painted");
            break;
        }
        option = option == BoardPrintDialog::Option::raw ? BoardPrintDialog::Option::onePage
                                                         : BoardPrintDialog::Option::raw;
    }
    // A failed check leaves the loop by break, so the dialog is deleted then too, while the board
    // it was built on still exists.
    delete dialog;
}
BENCHMARK(BM_IdeaBoardPrintPreviewOption)->Unit(benchmark::kMillisecond);

} // namespace
