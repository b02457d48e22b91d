#include "ArrowBoard.h"

#include "Kit/Layers/Printing/PrintableViewWithLayers.h"

#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr QSizeF layerPrintBenchPaper(612, 792); // US Letter

// The board of about 300 layers (48 cards with titles, 47 arrows with labels, the grid) printed to a
// PDF file on US Letter, from the call until the file is written whole: one page scaled down, or
// tiled at natural size with an overlap of 50 points onto 4 × 3 pages.
void layerBoardToPdf(benchmark::State &state, bool onePage)
{
    PrintBoard board;
    PrintableViewWithLayers view(board.canvas.rootLayer(), std::nullopt,
                                 [&board](const Layer &layer) { return board.includes(layer); });
    view.setOverlap(50);
    view.setOnePage(onePage);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("board.pdf"));
    QString error;
    for (auto _ : state) {
        error = printToPdf(view, file, layerPrintBenchPaper);
        if (!error.isEmpty())
            break;
    }
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QPdfDocument document;
    const int expectedPages = onePage ? 1 : 12;
    if (document.load(file) != QPdfDocument::Error::None || document.pageCount() != expectedPages) {
        state.SkipWithError("the PDF does not hold the board's pages");
        return;
    }
    if (!document.getAllText(0).text().contains(QStringLiteral("harbour")))
        state.SkipWithError("the first page holds no card title");
    state.counters["layers"] = double(board.layerCount());
    state.counters["pages"] = double(document.pageCount());
    state.counters["bytes"] = double(QFile(file).size());
}

void BM_LayerBoardToOnePagePdf(benchmark::State &state)
{
    layerBoardToPdf(state, true);
}
BENCHMARK(BM_LayerBoardToOnePagePdf)->Unit(benchmark::kMillisecond);

void BM_LayerBoardToTiledPdf(benchmark::State &state)
{
    layerBoardToPdf(state, false);
}
BENCHMARK(BM_LayerBoardToTiledPdf)->Unit(benchmark::kMillisecond);

} // namespace
