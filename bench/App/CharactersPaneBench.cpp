#include "BenchEditorDocument.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"
#include "Panes/Write/Inspector/WriteCharaktersPaneController.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

// The characters pane of the Write inspector over a generated screenplay with 300 characters and about
// 150 scenes: the caret moves into another scene, and the pane reloads its list, working out the sort
// key of every character (two walks of the caret's scene each) and sorting them, then refreshes the
// details and paints the rows in sight.

namespace {

struct CharactersPaneBench
{
    CharactersPaneBench()
        : document([] {
              BenchEditorSetup setup;
              setup.script = ScriptOptions{7, 300, 300};
              return setup;
          }())
    {
        selection.activate();
        InspectorPaneReferences references;
        references.selectionObjects = &selection;
        references.controller = document.controller;
        references.packageManager = &document.session->packageManager();
        references.objectContext = &document.context();
        pane.setReferences(references);
        window.resize(250, 700);
        pane.view()->setParent(&window);
        pane.view()->resize(window.size());
        window.show();
        document.queue->advance(10);
        scenes = document.controller->storyBible().allScenes();
    }

    // The first paragraph of the scene that takes the caret.
    static BaseItem *placeIn(Scene &scene)
    {
        BaseItem *found = nullptr;
        scene.forSelfAndEachDescendant([&found, &scene](BaseItem &item) {
            if (!found && &item != &scene && item.text())
                found = &item;
        });
        return found;
    }

    BenchQuietStdout quiet;
    BenchEditorDocument document;
    SelectionObjects selection;
    QWidget window;
    WriteCharaktersPaneController pane;
    std::vector<Scene *> scenes;
};

void BM_CharactersPaneCaretIntoAnotherScene(benchmark::State &state)
{
    CharactersPaneBench bench;
    if (bench.scenes.size() < 2) {
        state.SkipWithError("the script has fewer than two scenes");
        return;
    }
    EditorController &controller = *bench.document.controller;
    BaseItem *previous = nullptr;
    std::size_t next = 0;
    for (auto _ : state) {
        Scene *scene = bench.scenes[next];
        next = (next + bench.scenes.size() / 2 + 1) % bench.scenes.size();
        BaseItem *place = CharactersPaneBench::placeIn(*scene);
        if (!place)
            continue;
        controller.selecting().select(*place, 0, true);
        bench.pane.selectionChanged(place, previous);
        bench.pane.listView()->tableView->viewport()->repaint();
        previous = place;
    }
    state.counters["characters"] = double(bench.pane.listView()->numberOfElements());
    state.counters["scenes"] = double(bench.scenes.size());
}
BENCHMARK(BM_CharactersPaneCaretIntoAnotherScene)->Unit(benchmark::kMillisecond);

} // namespace
