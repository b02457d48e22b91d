#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/ReportRenderer.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "Foundation/MainQueue.h"
#include "Reports/Reporter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <string>

// The Analyze report panel: re-laying and scrolling a 100-page report, and building a 60-page report
// through the web view to its first page on screen. The panel is shown offscreen, 760 × 700.
namespace {

constexpr int reportBenchWaitMs = 120000;

// A report panel that reports whether or not it has elements, and shows the page it is given.
class BenchReportPanel final : public AnalyzeGenericReporterViewController
{
public:
    explicit BenchReportPanel(std::unique_ptr<ReportRenderer> renderer)
        : AnalyzeGenericReporterViewController(std::move(renderer))
    {
    }
    std::optional<QString> generateHTML(const Elements &, const FilterObject &, PackageManager *, EditorController *,
                                        bool) override
    {
        return html;
    }
    bool somethingToShow(const Elements &) const override { return true; }
    bool alwaysShow() const override { return true; }

    QString html = QStringLiteral("<html></html>");
};

// Hands back a PDF made beforehand, on the next pass of the event loop.
class PrintedReportRenderer final : public ReportRenderer
{
public:
    explicit PrintedReportRenderer(QByteArray pdf) : m_pdf(std::move(pdf)) {}
    void render(const QString &, const QPageLayout &, const Footer &, Completion done) override
    {
        auto current = std::make_shared<bool>(true);
        m_current = current;
        MainQueue::shared().post([current, done, pdf = m_pdf] {
            if (*current)
                done(pdf);
        });
    }
    void cancel() override
    {
        if (m_current)
            *m_current = false;
    }

private:
    QByteArray m_pdf;
    std::shared_ptr<bool> m_current;
};

// US Letter pages of text, 40 lines each, as a report's table rows would fill them.
QByteArray reportBenchPdf(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(QPointF(40, 50 + line * 17),
                             QStringLiteral("INT. LIGHTHOUSE %1 – NIGHT   p. %2   Mara, Tobias, Zoë").arg(page * 40 + line).arg(page));
    }
    painter.end();
    return buffer.data();
}

// Builds the panel's report and waits for the build's end; false when it ended without pages.
bool buildReport(BenchReportPanel &panel)
{
    QEventLoop loop;
    QObject::connect(&panel, &AnalyzeGenericReporterViewController::buildEnded, &loop, &QEventLoop::quit);
    panel.generateReport({}, {}, FilterObject(), true, true);
    QTimer::singleShot(reportBenchWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return panel.pdfView() && !panel.pdfView()->pages().isEmpty() && !panel.progressShown();
}

int renderedPages(const SVPDFView &view)
{
    int count = 0;
    for (const SVPDFPage *page : view.pages())
        count += page->renderCount();
    return count;
}

// Resizing the panel re-lays the 100 page widgets for the new width; nothing is rendered.
void BM_ReportPanelResize100Pages(benchmark::State &state)
{
    BenchReportPanel panel(std::make_unique<PrintedReportRenderer>(reportBenchPdf(100)));
    panel.resize(760, 700);
    panel.show();
    if (!buildReport(panel)) {
        state.SkipWithError("the report was not shown");
        return;
    }
    SVPDFView &view = *panel.pdfView();
    panel.repaint();
    const QList<SVPDFPage *> pages = view.pages();
    const int rendered = renderedPages(view);
    int width = 760;
    for (auto _ : state) {
        width = width == 760 ? 700 : 760;
        panel.resize(width, 700);
        benchmark::DoNotOptimize(view.height());
    }
    if (view.pages() != pages || renderedPages(view) != rendered)
        state.SkipWithError("the resize made or rendered pages");
    else if (view.width() != panel.pdfEnclosingScrollView()->viewport()->width())
        state.SkipWithError("the pages do not follow the width");
}
BENCHMARK(BM_ReportPanelResize100Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pages that the viewport shows now.
QList<SVPDFPage *> reportBenchPagesInView(SVPDFView &view, QWidget &viewport)
{
    QList<SVPDFPage *> shown;
    const QRect visible(view.mapFrom(&viewport, QPoint(0, 0)), viewport.size());
    for (SVPDFPage *page : view.pages())
        if (page->geometry().intersects(visible))
            shown.append(page);
    return shown;
}

// Lets the loop idle, as it does between a user's two gestures, until the view has rendered ahead.
bool reportBenchIdleUntilRenderedAhead(SVPDFView &view)
{
    QElapsedTimer idle;
    idle.start();
    QCoreApplication::processEvents();
    while (view.rendersAhead() && idle.elapsed() < reportBenchWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !view.rendersAhead();
}

// Scrolling one screen further through a 100-page report whose scale has just changed (the panel was
// resized, then scrolled to another place and painted there; not timed): the pages of the new screen
// are drawn for the new scale and painted. With `pause`, the loop idles between the gestures as it does
// for a person (not timed either); without it the scroll comes straight after the paint, before the
// view could render anything ahead.
void reportBenchScrollOneScreen(benchmark::State &state, bool pause)
{
    BenchReportPanel panel(std::make_unique<PrintedReportRenderer>(reportBenchPdf(100)));
    panel.resize(760, 700);
    panel.show();
    if (!buildReport(panel)) {
        state.SkipWithError("the report was not shown");
        return;
    }
    SVPDFView &view = *panel.pdfView();
    QWidget *viewport = panel.pdfEnclosingScrollView()->viewport();
    QScrollBar *bar = panel.pdfEnclosingScrollView()->verticalScrollBar();
    int width = 760;
    int position = 0;
    int renderedInPaint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        width = width == 760 ? 740 : 760; // a new scale: every page's picture is dropped
        panel.resize(width, 700);
        position = (position + 5 * viewport->height()) % std::max(1, bar->maximum() - viewport->height());
        bar->setValue(position);
        viewport->repaint();
        if (pause && !reportBenchIdleUntilRenderedAhead(view)) {
            state.SkipWithError("the view did not finish rendering ahead");
            break;
        }
        const int before = renderedPages(view);
        QList<int> paintsBefore;
        bar->setValue(position + viewport->height());
        const QList<SVPDFPage *> shown = reportBenchPagesInView(view, *viewport);
        for (SVPDFPage *page : shown)
            paintsBefore.append(page->debugCounter());
        state.ResumeTiming();
        viewport->repaint();
        state.PauseTiming();
        renderedInPaint += renderedPages(view) - before;
        for (int index = 0; index < shown.size(); ++index)
            if (shown[index]->debugCounter() == paintsBefore[index] || !shown[index]->hasCurrentPicture()) {
                state.SkipWithError("a page of the new screen was not painted for the new scale");
                break;
            }
        state.ResumeTiming();
    }
    state.counters["rendered_in_paint"] = benchmark::Counter(renderedInPaint, benchmark::Counter::kAvgIterations);
    state.counters["rendered_ahead"] = view.renderedAheadCount();
}

void BM_ReportPanelScrollOneScreen(benchmark::State &state)
{
    reportBenchScrollOneScreen(state, true);
}
BENCHMARK(BM_ReportPanelScrollOneScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportPanelScrollOneScreenWithoutPause(benchmark::State &state)
{
    reportBenchScrollOneScreen(state, false);
}
BENCHMARK(BM_ReportPanelScrollOneScreenWithoutPause)->Unit(benchmark::kMillisecond)->UseRealTime();

// The HTML of a 60-page report through the started web engine to its first page painted in the panel.
void BM_ReportPanelSixtyPagesToFirstPage(benchmark::State &state)
{
    const Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    QString body = QStringLiteral("<h2>Scenes &amp; pages</h2>");
    for (int scene = 1; scene <= 340; ++scene) {
        const QStringList cells{QStringLiteral("INT. LIGHTHOUSE %1 – NIGHT").arg(scene),
                                QStringLiteral("p. %1").arg(scene * 2), QStringLiteral("Mara, Tobias, Zoë")};
        body += reporter.genericSection(QStringLiteral("Scene %1").arg(scene), scene, cells, 1);
    }
    BenchReportPanel panel(nullptr);
    panel.resize(760, 700);
    panel.show();
    // The engine's start-up is not the report's: one small page first.
    if (!buildReport(panel)) {
        state.SkipWithError("the web engine did not start");
        return;
    }
    panel.html = QStringLiteral("<html><head><style>") + reporter.style(0, true) + QStringLiteral("</style></head><body>")
                 + body + QStringLiteral("</body></html>");
    int pages = 0;
    for (auto _ : state) {
        if (!buildReport(panel)) {
            state.SkipWithError("the report was not shown");
            break;
        }
        SVPDFPage *first = panel.pdfView()->pages().first();
        const int paints = first->debugCounter();
        panel.pdfEnclosingScrollView()->viewport()->repaint();
        // A repaint that the window cannot take at once (the backing store still busy) comes on a later
        // pass; the user waits for it too.
        QElapsedTimer painting;
        painting.start();
        while (first->debugCounter() == paints && painting.elapsed() < reportBenchWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pages = int(panel.pdfView()->pages().size());
        // Painted now, with its picture: rendered in the paint, or taken from the look-ahead.
        if (first->debugCounter() == paints || !first->hasCurrentPicture()) {
            const std::string why = "the first page was not painted: paints " + std::to_string(first->debugCounter() - paints)
                                    + ", picture " + std::to_string(first->hasRenderedPicture()) + ", current "
                                    + std::to_string(first->hasCurrentPicture()) + ", needs " + std::to_string(first->needsPicture());
            state.SkipWithError(why.c_str());
            break;
        }
        if (pages < 55 || pages > 70) {
            state.SkipWithError(("the report is not about 60 pages long: " + std::to_string(pages)).c_str());
            break;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportPanelSixtyPagesToFirstPage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
