#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"
#include "BenchLayoutHost.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A generated screenplay laid out on its pages, with the page drawing of one editor.
struct LaidOutScript
{
    explicit LaidOutScript(int pages)
        : generated(makeGeneratedBenchDocument({3, pages, 12}))
    {
        generated.root->assignDefaultMarginsRec();
        host.revision = generated.revision;
        this->pages.readFromRevision();
        proxies.setMeasuringThreads(2);
        proxies.recreateProxiesAndRebootCanvases();
        proxies.relayout();
        canvases.refreshArea();
    }

    std::vector<Page *> chain() const
    {
        std::vector<Page *> chain;
        for (Page *page = generated.revision->firstPage(); page; page = page->next())
            chain.push_back(page);
        return chain;
    }

    // The first page from the tenth on whose canvases are mostly dialogue.
    Page *dialoguePage() const
    {
        const std::vector<Page *> pages = chain();
        for (std::size_t i = std::min<std::size_t>(9, pages.size() - 1); i < pages.size(); ++i) {
            int dialogue = 0;
            int texts = 0;
            for (const CanvasPointer &canvas : canvases.canvasesForPage(*pages[i])) {
                if (!canvas->isEditable())
                    continue;
                ++texts;
                dialogue += canvas->item()->type() == ItemType::dialog ? 1 : 0;
            }
            if (texts > 0 && dialogue * 2 >= texts)
                return pages[i];
        }
        return pages.back();
    }

    GeneratedBenchDocument generated;
    BenchLayoutHost host;
    TextMetrics metrics;
    CanvasContainer canvases{host};
    PageContainer pages{host};
    ProxyContainer proxies{host, canvases, pages, metrics};
    TextRenderer renderer;
    PageDrawing drawing{proxies, renderer, *generated.revision, {}};
};

QImage pageImage(const Page &page, double zoom)
{
    QImage image(int(page.managedSizeWidth() * zoom), int(page.managedSizeHeight() * zoom),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

// Drawing one laid-out page full of dialogue into an image, on the screen; the argument is the zoom.
static void drawDialoguePage(benchmark::State &state)
{
    LaidOutScript script(20);
    Page &page = *script.dialoguePage();
    const double zoom = double(state.range(0));
    QImage image = pageImage(page, zoom);
    for (auto _ : state) {
        QPainter painter(&image);
        script.drawing.drawPageFragment(painter, page, QRectF(QPointF(0, 0), image.size()), zoom,
                                        QColor(0xb3, 0xd7, 0xff), false);
    }
    state.counters["canvases"] = double(script.canvases.canvasesForPage(page).size());
}
BENCHMARK(drawDialoguePage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Redrawing the band of one line after a keystroke: the dirty rectangle of the caret's line only.
static void redrawCaretLine(benchmark::State &state)
{
    LaidOutScript script(20);
    Page &page = *script.dialoguePage();
    CanvasPointer line;
    for (const CanvasPointer &canvas : script.canvases.canvasesForPage(page)) {
        if (canvas->isEditable() && canvas->item()->type() == ItemType::dialog) {
            line = canvas;
            break;
        }
    }
    const QRectF band(0, line->rectMinY() - 2, page.managedSizeWidth(), 16);
    QImage image = pageImage(page, 1);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setClipRect(band);
        script.drawing.drawPageFragment(painter, page, band, 1, QColor(0xb3, 0xd7, 0xff), false);
    }
}
BENCHMARK(redrawCaretLine)->Unit(benchmark::kMicrosecond);

// The PDF of a generated screenplay, in memory; the argument is its length in pages. The memory is
// reserved beforehand: a QBuffer that grows by each write copies its whole content every time, which
// a file does not. With `writtenBefore`, the document was written once before, untimed, so the renderer
// keeps the frames of its texts, as when a document is written again or printed after its pages were
// shown; else each writing starts with no frame kept.
static void writePdfOfScreenplay(benchmark::State &state, bool writtenBefore)
{
    LaidOutScript script(int(state.range(0)));
    const std::vector<Page *> pages = script.chain();
    const auto write = [&](QByteArray &data) {
        data.reserve(qsizetype(pages.size()) * 16 * 1024);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        return writePdf(buffer, script.drawing, pages, QStringLiteral("Bench")).ok();
    };
    if (writtenBefore) {
        QByteArray data;
        if (!write(data))
            state.SkipWithError("the PDF could not be written");
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        if (!writtenBefore) {
            state.PauseTiming();
            script.renderer.frameCache().clear();
            state.ResumeTiming();
        }
        QByteArray data;
        if (!write(data))
            state.SkipWithError("the PDF could not be written");
        bytes = data.size();
    }
    state.counters["pages"] = double(pages.size());
    state.counters["MB"] = double(bytes) / (1024 * 1024);
    state.counters["peakMB"] = double(peakMegabytes());
    state.counters["keptFrames"] = double(script.renderer.frameCache().frameCount());
    state.counters["keptUnits"] = double(script.renderer.frameCache().units());
}

static void pdfOfScreenplay(benchmark::State &state)
{
    writePdfOfScreenplay(state, false);
}
BENCHMARK(pdfOfScreenplay)->Arg(120)->Arg(960)->Unit(benchmark::kMillisecond)->Iterations(3);

static void pdfOfScreenplayWrittenAgain(benchmark::State &state)
{
    writePdfOfScreenplay(state, true);
}
BENCHMARK(pdfOfScreenplayWrittenAgain)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(3);
