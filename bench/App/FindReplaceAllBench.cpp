// Replace All in the page editor of a generated 120-page screenplay, laid out and shown: 300 matches
// spread over the script, each replaced in a dispatcher pass of its own with the layout and the page
// views following every change. The time is the whole chain; "longest_pass_ms" is the longest single
// pass meanwhile: one millisecond of the main queue and the window's posted events and painting (the
// window answers between passes).
#include "BenchEditorDocument.h"

#include "Editor/EditorController.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorObserver.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Text.h"
#include "Services/Constants.h"
#include "ViewControllers/Editor/EditorView.h"
#include "ViewControllers/Editor/EditorViewValve.h"
#include "ViewControllers/Editor/Find.h"
#include "ViewControllers/Editor/FindTools.h"
#include "ViewControllers/Editor/ItemChangedHandler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

constexpr int matches = 300;
const QString marker = QStringLiteral("Zebrafinch");

// Appends the marker to `matches` general paragraphs spread evenly over the script.
void addMatches(ObjectContext &, Revision &, BaseItem &root)
{
    int generals = 0;
    root.forSelfAndEachDescendant([&generals](BaseItem &item) {
        generals += item.type() == ItemType::general && item.text() ? 1 : 0;
    });
    const int step = std::max(1, generals / matches);
    int index = 0;
    int added = 0;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() != ItemType::general || !item.text() || added == matches || index++ % step != 0)
            return;
        item.text()->replace(item.textString().value_or(QString()) + u' ' + marker, std::nullopt, std::nullopt,
                             std::nullopt);
        ++added;
    });
}

struct ReplaceAllEditor
{
    ReplaceAllEditor()
        : document({.addToScript = addMatches})
    {
        EditorController &controller = *document.controller;
        controller.add(*controller.coreDataObserver(), true);
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        view = EditorView::makeInScrollArea(window.get());
        view->scrollArea()->resize(1000, 800);
        valve.activeView = view;
        view->setup(controller, valve);
        window->show();
        view->zoom(fitWidthIndex());
        handler = std::make_unique<LocationsItemChangedHandler>(controller);
        installFindTools(*window, *window, valve, {view}, handler.get());
        settle();
    }

    void settle()
    {
        do
            document.queue->advance(2);
        while (document.controller->inExecution());
        QApplication::processEvents();
    }

    BenchEditorDocument document;
    EditorViewValve valve;
    std::unique_ptr<ItemChangedHandler> handler;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
};

void BM_FindReplaceAll300Matches(benchmark::State &state)
{
    BenchQuietStdout quiet;
    double longestPassMs = 0;
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<ReplaceAllEditor>();
        EditorController &controller = *editor->document.controller;
        const int before = controller.countAll(marker, FindOptions{});
        Find &find = *editor->view->find();
        find.searchField->setText(marker);
        find.replaceField->setText(QStringLiteral("Sparrow"));
        state.ResumeTiming();

        find.replaceAll();
        QElapsedTimer pass;
        do {
            pass.start();
            editor->document.queue->advance(1);
            QApplication::processEvents();
            longestPassMs = std::max(longestPassMs, double(pass.nsecsElapsed()) / 1e6);
        } while (controller.inExecution());

        state.PauseTiming();
        replaced = before - controller.countAll(marker, FindOptions{});
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["longest_pass_ms"] = longestPassMs;
}
BENCHMARK(BM_FindReplaceAll300Matches)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
