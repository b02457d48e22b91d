#include "BenchEditorDocument.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Package/PackageManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

// The scene chooser of a generated 120-page screenplay: opening its list (the scene list's controller
// made, its list fetched, filtered, sorted and its rows in sight painted with their page labels), and
// one keystroke in the list's search (filter, sort, reload, painting).

namespace {

struct ChooserBench
{
    ChooserBench()
    {
        window.resize(340, 120);
        chooser = new ScenePopover(&document.session->packageManager(), document.controller, &window, {},
                                   [] { return nullptr; }, {}, [] {}, &window);
        chooser->setGeometry(10, 10, 300, 60);
        window.show();
        document.queue->advance(10);
    }

    void open()
    {
        chooser->showPopup(nullptr);
        chooser->sceneListViewController->listView->tableView->viewport()->repaint();
    }
    void close()
    {
        chooser->sceneSelected(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ListView<Scene> &list() const { return *chooser->sceneListViewController->listView; }

    BenchQuietStdout quiet;
    BenchEditorDocument document;
    QWidget window;
    ScenePopover *chooser = nullptr;
};

void BM_SceneChooserOpensItsListOf120Pages(benchmark::State &state)
{
    ChooserBench bench;
    for (auto _ : state) {
        bench.open();
        state.PauseTiming();
        if (bench.list().numberOfElements() < 20)
            state.SkipWithError("the chooser lists too few scenes");
        bench.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneChooserOpensItsListOf120Pages)->Unit(benchmark::kMillisecond);

void BM_SceneChooserKeystrokeInItsSearch(benchmark::State &state)
{
    ChooserBench bench;
    bench.open();
    int round = 0;
    for (auto _ : state) {
        // Typing "a" into an empty search, then deleting it again.
        bench.list().filter->setText(++round % 2 ? QStringLiteral("a") : QString());
        bench.document.queue->advance(1);
        bench.list().tableView->viewport()->repaint();
    }
    if (bench.list().rawData.size() < 20)
        state.SkipWithError("the chooser fetched too few scenes");
}
BENCHMARK(BM_SceneChooserKeystrokeInItsSearch)->Unit(benchmark::kMillisecond);

} // namespace
