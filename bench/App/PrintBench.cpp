// Export PDF of a generated screenplay through the print job: the print view joined to the window's
// editor controller with its page views, and the page loop into a QPrinter writing a PDF file beside the
// target, renamed over it. The layout is done before the clock runs. Peak memory is the process's peak
// resident size after the runs, and how much the export added to the peak the laid-out document had.
#include "BenchEditorDocument.h"

#include "Editor/EditorController.h"
#include "EditorView/Printing/PrintOperation.h"
#include "EditorView/Printing/PrintView.h"
#include "EditorView/Printing/WriterPrinting.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_ExportPdfOfScreenplay(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorSetup setup;
    setup.script.pages = int(state.range(0));
    BenchEditorDocument document(setup);
    QWidget root;
    WriterPrinting printing(*document.controller, root, [] { return std::vector<EditorView *>{}; });
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("script.pdf"));
    const double peakBefore = peakMegabytes();
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<PrintOperation> operation = printing.doPrint({}, false, file);
        pages = operation->printView().knowsPageRange().length;
        if (!operation->run().ok()) {
            state.SkipWithError("the PDF was not written");
            break;
        }
    }
    if (!QFileInfo(file).isFile())
        state.SkipWithError("no PDF file");
    state.counters["pages"] = pages;
    state.counters["fileKB"] = double(QFileInfo(file).size()) / 1024;
    state.counters["peakMB"] = peakMegabytes();
    state.counters["exportPeakMB"] = peakMegabytes() - peakBefore;
}
BENCHMARK(BM_ExportPdfOfScreenplay)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPdfOfScreenplay)->Arg(960)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
