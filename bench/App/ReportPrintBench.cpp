#include "WebView/PdfFooters.h"
#include "WebView/SVWebView.h"

#include "Reports/Reporter.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QBuffer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <optional>

// Printing a report through the offscreen web view. The web engine starts once per process, on the first
// load; that start-up is its own benchmark, which runs first, so that the print benchmarks measure a
// started engine.
namespace {

constexpr int waitMilliseconds = 120000;

// A report as the reports build it (their stylesheet, titled sections of rows) of about 50 A4 pages.
QString fiftyPageReport()
{
    const Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    QString body = QStringLiteral("<h2>Scenes &amp; pages</h2>");
    for (int scene = 1; scene <= 286; ++scene) {
        const QStringList cells{QStringLiteral("INT. LIGHTHOUSE %1 – NIGHT").arg(scene),
                                QStringLiteral("p. %1").arg(scene * 2), QStringLiteral("Mara, Tobias, Zoë")};
        body += reporter.genericSection(QStringLiteral("Scene %1").arg(scene), scene, cells, 1);
    }
    return QStringLiteral("<html><head><style>") + reporter.style(0, true) + QStringLiteral("</style></head><body>")
           + body + QStringLiteral("</body></html>");
}

QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

bool loadHtml(SVWebView &view, const QString &html)
{
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&view, &SVWebView::loadFinished, &loop, [&](bool finished) {
        ok = finished;
        loop.quit();
    });
    if (!view.loadHTMLString(html).ok())
        return false;
    QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return ok;
}

std::optional<QByteArray> print(SVWebView &view)
{
    std::optional<QByteArray> pdf;
    bool done = false;
    QEventLoop loop;
    view.printToPdf(a4(), [&](Result<QByteArray, Failure> printed) {
        if (printed.ok())
            pdf = printed.value();
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pdf;
}

int pageCount(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pageCount();
}

void withFooter(SVWebView &view)
{
    view.footerHeight = [] { return 20.0f; };
    view.drawFooter = [](QPainter &painter, const QRectF &rect, int page) {
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1").arg(page));
    };
}

void BM_EngineStartUp(benchmark::State &state)
{
    for (auto _ : state) {
        SVWebView view;
        if (!loadHtml(view, QStringLiteral("<p>Start</p>")))
            state.SkipWithError("the first page did not load");
    }
}
BENCHMARK(BM_EngineStartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One report generation: a new view, the load and the print.
void printFiftyPages(benchmark::State &state, bool footers)
{
    const QString html = fiftyPageReport();
    int pages = 0;
    for (auto _ : state) {
        SVWebView view;
        if (footers)
            withFooter(view);
        if (!loadHtml(view, html)) {
            state.SkipWithError("the report did not load");
            break;
        }
        const auto pdf = print(view);
        if (!pdf) {
            state.SkipWithError("the report did not print");
            break;
        }
        state.PauseTiming();
        pages = pageCount(*pdf);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}

void BM_PrintFiftyPagesWithFooters(benchmark::State &state)
{
    printFiftyPages(state, true);
}
BENCHMARK(BM_PrintFiftyPagesWithFooters)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_PrintFiftyPagesWithoutFooters(benchmark::State &state)
{
    printFiftyPages(state, false);
}
BENCHMARK(BM_PrintFiftyPagesWithoutFooters)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The footer pass alone, over a printed report of 50 pages: the page sizes, the footer pages and the
// overlay.
void BM_FooterPassFiftyPages(benchmark::State &state)
{
    // The printed pages, without footers (a view made with the second initialiser).
    SVWebView plain(QRectF(0, 0, 100, 100), QString(), QString());
    if (!loadHtml(plain, fiftyPageReport())) {
        state.SkipWithError("the report did not load");
        return;
    }
    const auto printed = print(plain);
    if (!printed) {
        state.SkipWithError("the report did not print");
        return;
    }
    const auto draw = [](QPainter &painter, const QSizeF &page, int number) {
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(QRectF(36, page.height() - 56, page.width() - 72, 20), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Page %1").arg(number));
    };
    int pages = 0;
    for (auto _ : state) {
        const auto sizes = PdfFooters::pageSizes(*printed);
        const auto footers = sizes.ok() ? PdfFooters::footerPages(sizes.value(), draw)
                                        : Result<QByteArray, Failure>(sizes.error());
        const auto laid = footers.ok() ? PdfFooters::overlay(*printed, footers.value()) : footers;
        if (!laid.ok()) {
            state.SkipWithError("the footers could not be laid over the pages");
            break;
        }
        pages = int(sizes.value().size());
        benchmark::DoNotOptimize(laid.value().data());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_FooterPassFiftyPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The tests' environment (headless, a private home) and the engine's start-up settings, as in the
// application's main.
