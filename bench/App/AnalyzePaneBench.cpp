#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Package/PackageManager.h"

#include "BenchEditorDocument.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

// The Analyze pane over a laid-out 120-page screenplay: from the click on the Cast tab until the cast
// report's HTML is in the renderer's hands (the renderer's own work, the PDF, is timed elsewhere). The
// screen goes back to the characters tab between runs, untimed, so every run builds the group afresh.
namespace {

// Takes the page and keeps it; never finishes, as the benchmark stops at the hand-over.
class AnalyzeBenchRenderer final : public ReportRenderer
{
public:
    explicit AnalyzeBenchRenderer(QString &received) : m_received(received) {}
    void render(const QString &html, const QPageLayout &, const Footer &, Completion) override { m_received = html; }
    void cancel() override {}

private:
    QString &m_received;
};

} // namespace

static void switchToTheCastTabUntilItsReportIsHandedOver(benchmark::State &state)
{
    BenchEditorDocument document;
    EditorController &controller = *document.controller;
    PackageManager &package = document.session->packageManager();
    QWidget window;
    AnalyzeDescription description(package, controller, package.objectContext(), &window, nullptr, true);
    QString received;
    auto *screen = new AnalyzeViewController(
        description, [&received] { return std::make_unique<AnalyzeBenchRenderer>(received); }, &window);
    window.resize(1280, 800);
    screen->resize(1280, 800);
    window.show();
    screen->viewWillAppear();
    QApplication::processEvents();
    SimpleToolbar &tabs = *screen->simpleToolbar();
    int steps = 0;
    for (auto _ : state) {
        received.clear();
        tabs.clicked(tabs.items()[4]);
        // The panel starts its build on the main queue: a spinner step, then the page.
        steps = 0;
        while (received.isEmpty() && steps < 100) {
            document.queue->advance(1);
            ++steps;
        }
        state.PauseTiming();
        if (!received.contains(QLatin1String("<h1>")))
            state.SkipWithError("The cast report did not reach the renderer");
        tabs.clicked(tabs.items()[0]);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["queueSteps"] = steps;
    screen->viewWillDisappear();
    delete screen;
}
BENCHMARK(switchToTheCastTabUntilItsReportIsHandedOver)->Unit(benchmark::kMillisecond)->UseRealTime();
