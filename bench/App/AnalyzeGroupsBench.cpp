#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/Panes/PaneDescriptions.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/Location.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"

#include "BenchEditorDocument.h"

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

// The characters group of the Analyze pane over a 120-page screenplay with 300 characters, 300 props and
// 200 locations more: typing in the list's search until the list is painted again, and adding one
// character to the selection until its report's HTML is in the renderer's hands (the PDF is timed with
// the report panel). The list's pictures are cached by the first run.
namespace {

// Keeps the HTML it was handed and its job open until the bench finishes it, outside the timing, with a
// one-page PDF: a panel whose job never ends makes every later request wait for it.
class AnalyzeGroupsBenchRenderer final : public ReportRenderer
{
public:
    AnalyzeGroupsBenchRenderer(QString &received, Completion &pending) : m_received(received), m_pending(pending) {}
    void render(const QString &html, const QPageLayout &, const Footer &, Completion done) override
    {
        m_received = html;
        m_pending = std::move(done);
    }
    void cancel() override { m_pending = nullptr; }

private:
    QString &m_received;
    Completion &m_pending;
};

QByteArray analyzeGroupsBenchPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    painter.drawText(QPointF(40, 60), QStringLiteral("Report"));
    painter.end();
    return buffer.data();
}

struct AnalyzeGroupsBenchStage
{
    explicit AnalyzeGroupsBenchStage(int extras = 300)
        : package(document.session->packageManager())
        , description(package, *document.controller, package.objectContext(), &window, nullptr, true)
    {
        ObjectContext &context = document.context();
        Revision *revision = &document.controller->revision();
        for (int index = 0; index < extras; ++index) {
            newCharakter(context, revision)->setName(QStringLiteral("EXTRA %1").arg(index, 3, 10, QLatin1Char('0')));
            if (index < 300)
                newProps(context, revision, QStringLiteral("PROP %1").arg(index));
        }
        for (int index = 0; index < 200; ++index)
            newLocation(context, revision, QStringLiteral("PLACE %1").arg(index), true, nullptr);
        context.processPendingChanges();
        QApplication::processEvents();
        screen = new AnalyzeViewController(
            description, [this] { return std::make_unique<AnalyzeGroupsBenchRenderer>(received, pending); }, &window);
        window.resize(1280, 800);
        screen->resize(1280, 800);
        window.show();
        screen->viewWillAppear();
        settle();
        group = qobject_cast<AnalyzeCharactersViewController *>(screen->currentGroup());
    }
    ~AnalyzeGroupsBenchStage()
    {
        screen->viewWillDisappear();
        delete screen;
    }
    void settle()
    {
        QApplication::processEvents();
        document.queue->advance(50);
    }
    // Ends the report job that is open, as the engine would with its PDF.
    void finishReport()
    {
        if (ReportRenderer::Completion done = std::exchange(pending, nullptr))
            done(pdf);
        settle();
    }
    ListView<Charakter> *list() const { return group ? group->characterList()->listView : nullptr; }

    BenchEditorDocument document;
    PackageManager &package;
    QWidget window;
    AnalyzeDescription description;
    QString received;
    ReportRenderer::Completion pending;
    const QByteArray pdf = analyzeGroupsBenchPdf();
    AnalyzeViewController *screen = nullptr;
    AnalyzeCharactersViewController *group = nullptr;
};

} // namespace

static void typeOneLetterInTheCharactersSearchUntilTheListIsPainted(benchmark::State &state)
{
    AnalyzeGroupsBenchStage stage;
    ListView<Charakter> *list = stage.list();
    if (!list || list->numberOfElements() < 300) {
        state.SkipWithError("The characters group did not list the document's characters");
        return;
    }
    const int all = list->numberOfElements();
    bool typed = false;
    for (auto _ : state) {
        // One letter more, or that letter taken back: each run re-filters the whole list.
        list->filter->setText(typed ? QString() : QStringLiteral("E"));
        list->tableView->viewport()->repaint();
        typed = !typed;
        state.PauseTiming();
        if (typed == (list->numberOfElements() == all)) {
            state.SkipWithError("The search did not change the list");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["characters"] = all;
}
BENCHMARK(typeOneLetterInTheCharactersSearchUntilTheListIsPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

static void selectOneMoreCharacterUntilItsReportIsHandedOver(benchmark::State &state)
{
    AnalyzeGroupsBenchStage stage;
    ListView<Charakter> *list = stage.list();
    if (!list || list->numberOfElements() < 300) {
        state.SkipWithError("The characters group did not list the document's characters");
        return;
    }
    SVTableView &table = *list->tableView;
    const std::vector<Charakter *> rows = list->rows();
    const auto select = [&table](int row, QItemSelectionModel::SelectionFlags flags) {
        table.selectionModel()->select(table.model()->index(row, 0), flags | QItemSelectionModel::Rows);
    };
    select(0, QItemSelectionModel::ClearAndSelect);
    stage.settle();
    stage.finishReport();
    int steps = 0;
    for (auto _ : state) {
        stage.received.clear();
        select(1, QItemSelectionModel::Select);
        steps = 0;
        while (stage.received.isEmpty() && steps < 200) {
            stage.document.queue->advance(1);
            ++steps;
        }
        state.PauseTiming();
        if (!stage.received.contains(rows[1]->name()) || !stage.received.contains(rows[0]->name())) {
            state.SkipWithError("The report of both characters did not reach the renderer");
            break;
        }
        stage.finishReport();
        select(1, QItemSelectionModel::Deselect);
        stage.settle();
        stage.finishReport();
        state.ResumeTiming();
    }
    state.counters["queueSteps"] = steps;
}
BENCHMARK(selectOneMoreCharacterUntilItsReportIsHandedOver)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report of every character of a story with 2,000 extras, from the selection until its HTML is in the
// renderer's hands, one pass of the event loop at a time: the time is the whole build, the counter
// "longestPassMs" the longest the window waited for one pass, the selection's own included (the target:
// 100 ms), "selectMs" that of the selection. With `oneGo` the page
// is built in one slice, as before slicing (then only once, not once per appearance).
static void reportEveryCharacterOfALargeStoryPassByPass(benchmark::State &state)
{
    AnalyzeGroupsBenchStage stage(2000);
    ListView<Charakter> *list = stage.list();
    if (!list || list->numberOfElements() < 2000) {
        state.SkipWithError("The characters group did not list the document's characters");
        return;
    }
    // Every character with a description, three arc beats, an attribute and a fact; the report shows them with the summary.
    ObjectContext &context = stage.document.context();
    Revision *revision = &stage.document.controller->revision();
    GenericKey *age = newGenericKey(context, revision, GenericCategory::attributes, QStringLiteral("Age"), true);
    GenericKey *born = newGenericKey(context, revision, GenericCategory::facts, QStringLiteral("Born"), true);
    std::vector<Scene *> scenes;
    for (Charakter *charakter : list->rows())
        for (Scene *scene : charakter->scenes())
            scenes.push_back(scene);
    int number = 0;
    for (Charakter *charakter : list->rows()) {
        charakter->setDetails(QStringLiteral("Grew up by the sea.\nWorks nights at the harbour."));
        for (int beat = 0; beat < 3 && !scenes.empty(); ++beat) {
            ArcBeat *arcBeat = newArcBeat(context, revision);
            arcBeat->setCharakter(charakter);
            arcBeat->setScene(scenes[std::size_t(number * 3 + beat) % scenes.size()]);
            arcBeat->setContent(QStringLiteral("Turning point %1 of %2").arg(beat).arg(number));
        }
        ++number;
        newGenericValue(context, revision, QStringLiteral("41"), age, charakter->attributes());
        newGenericValue(context, revision, QStringLiteral("Oslo"), born, charakter->facts());
    }
    context.processPendingChanges();
    QJsonObject options;
    for (FilterNames name : {FilterNames::showSummary, FilterNames::chDescription, FilterNames::arcBeats, FilterNames::showAttributes,
                             FilterNames::facts, FilterNames::showScenes, FilterNames::newPageAfterEachElement})
        options.insert(rawValue(name), true);
    stage.group->filterViewController()->restore(QJsonDocument(options).toJson());
    stage.settle();
    stage.group->reporterVC()->sliceMilliseconds = state.range(0) ? 1000000 : 40;
    const std::vector<Charakter *> rows = list->rows();
    AnalyzeGenericReporterViewController *panel = stage.group->reporterVC();
    // Every report asked for so far (the first character's, the new options') ends before the timing.
    const auto drain = [&stage, panel] {
        for (int round = 0; round < 100 && (panel->progressShown() || stage.pending); ++round) {
            stage.settle();
            stage.finishReport();
        }
    };
    drain();
    double longest = 0;
    double selectingMs = 0;
    for (auto _ : state) {
        stage.received.clear();
        QElapsedTimer selecting;
        selecting.start();
        list->select(rows);
        selectingMs = std::max(selectingMs, double(selecting.nsecsElapsed()) / 1e6);
        int steps = 0;
        while (stage.received.isEmpty() && steps < 20000) {
            QElapsedTimer pass;
            pass.start();
            stage.document.queue->advance(1);
            longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
            ++steps;
        }
        state.PauseTiming();
        if (!stage.received.contains(rows.front()->name()) || !stage.received.contains(rows.back()->name())) {
            state.SkipWithError("The report of every character did not reach the renderer");
            break;
        }
        stage.finishReport();
        list->select(std::vector<Charakter *>{rows.front()});
        drain();
        state.ResumeTiming();
    }
    state.counters["longestPassMs"] = std::max(longest, selectingMs);
    state.counters["selectMs"] = selectingMs;
}
BENCHMARK(reportEveryCharacterOfALargeStoryPassByPass)->ArgName("oneGo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

