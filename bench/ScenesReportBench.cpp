#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Layout/PageContainer.h"
#include "Model/Revision.h"
#include "Reports/ModelReportController.h"
#include "Reports/ScenesReporter.h"

#include "BenchEditorDocument.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include <algorithm>

// The scenes report of a generated 120-page screenplay, up to its HTML, with the page labels of the
// window's finished layout (the PDF is made from the HTML later, off screen).
static void scenesReportOfA120PageScreenplay(benchmark::State &state)
{
    BenchEditorDocument document; // laid out
    EditorController &controller = *document.controller;
    Revision &revision = controller.revision();
    // A window labels its pages when the store's notice of the new pages reaches it; without a window's
    // passes the bench labels them itself, as that notice would.
    document.queue->advance(100);
    controller.pages().updatePageLabels();
    const ModelReportController pages(&revision, controller.pageQueries().reportPageLabels());
    qsizetype length = 0;
    QString last;
    for (auto _ : state) {
        ScenesReporter reporter(nullptr, FilterObject(), nullptr, &pages, false, &revision);
        const std::optional<QString> page = reporter.report();
        length = page ? page->size() : 0;
        last = page.value_or(QString());
        benchmark::DoNotOptimize(length);
    }
    // Every scene has its page, and the last ones start past page 100: the labels come from the layout.
    static const QRegularExpression label(QStringLiteral("<div class=flex18>(\\d+)</div>"));
    int scenes = 0;
    int lastPage = 0;
    for (const QRegularExpressionMatch &match : label.globalMatch(last)) {
        ++scenes;
        lastPage = std::max(lastPage, match.captured(1).toInt());
    }
    state.counters["lastPage"] = lastPage;
    if (scenes < 50 || lastPage < 100) {
        const qsizetype at = last.lastIndexOf(QLatin1String("<div class=flex18>"));
        const std::string shown = (QStringLiteral("The report does not list the laid-out scenes with their pages: ")
                                   + QString::number(scenes) + QStringLiteral(" scenes, last ") + last.mid(at, 60))
                                      .toStdString();
        state.SkipWithError(shown.c_str());
    }
    state.counters["scenes"] = double(scenes);
    state.counters["kilobytes"] = double(length) / 1024.0;
}
BENCHMARK(scenesReportOfA120PageScreenplay)->Unit(benchmark::kMillisecond)->UseRealTime();
