// Typing latency of the page editor while a completion list is open and filled anew on every keystroke:
// a generated 120-page screenplay with 300 characters and 400 scene headings, laid out before the clock
// runs, offscreen. The caret stands in an empty character cue (or a scene heading holding "INT. ") on
// page 60; the strokes alternate a letter and Backspace, so that every keystroke changes the paragraph and the list
// follows it. Each iteration is one keystroke from sending the key to the view until the dispatcher's
// pass has run and the views have painted; median and 99th percentile are counters (ms).
#include "BenchEditorDocument.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "EditorView/Popups/CharacterPopup.h"
#include "EditorView/Popups/EditorPopups.h"
#include "EditorView/Popups/ScenePopup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int headingsWanted = 400;

// The generated script with scenes added at its end until it holds 400 headings.
BenchEditorSetup setup()
{
    BenchEditorSetup made;
    made.script = ScriptOptions{7, 120, 300};
    made.addToScript = [](ObjectContext &context, Revision &revision, BaseItem &root) {
        int headings = 0;
        root.forSelfAndEachDescendant([&headings](BaseItem &item) { headings += item.type() == ItemType::intExt; });
        DocumentServices &services = requiredDocumentServices(context);
        for (int n = headings; n < headingsWanted; ++n) {
            BaseItem *scene = services.createItem(context, &revision, ItemType::scene, {});
            ItemCreation heading;
            heading.text = QStringLiteral("INT. PLACE %1 - DAY").arg(n);
            BaseItem *line = services.createItem(context, &revision, ItemType::intExt, heading);
            line->text()->replace(*heading.text, std::nullopt, std::nullopt, std::nullopt);
            scene->append(*line);
            root.append(*scene);
        }
    };
    return made;
}

struct EditorWithLists
{
    explicit EditorWithLists(BenchEditorDocument &document) : document(document)
    {
        // As the Write pane does: the model's changes reach the layout, which asks the pages to repaint.
        document.controller->delegates().add(*document.controller->coreDataObserver(), true);
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        view = EditorView::makeInScrollArea(window.get());
        view->scrollArea()->resize(1000, 800);
        valve.activeView = view;
        view->setup(*document.controller, valve);
        popups = installEditorPopups(*document.controller,
                                     dynamic_cast<ChunkUndoManager *>(&document.controller->chunkUndoManager()), valve);
        if (popups)
            popups->wire(*view);
        window->show();
        view->zoom(5);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        view->setFocus(Qt::OtherFocusReason);
        document.controller->find().goTo(60);
        settle();
    }
    ~EditorWithLists()
    {
        if (popups)
            popups->unwire(*view);
    }

    void settle()
    {
        // The dispatcher's passes and its busy pulse.
        document.queue->advance(Dispatcher::busyPulseMs + 1);
        QApplication::processEvents();
    }

    // The first item of the kind at or after the caret, holding only `text` and the caret at its end.
    bool caretInto(ItemType type, const QString &text)
    {
        EditorController &controller = *document.controller;
        BaseItem *item = controller.selecting().startItem();
        while (item && item->type() != type)
            item = item->preNext();
        if (!item || !item->text())
            return false;
        item->text()->replace(text, std::nullopt, std::nullopt, std::nullopt);
        settle();
        controller.selecting().select(*item, std::max<qsizetype>(0, item->availableCaretPlaces() - 1), false);
        settle();
        return true;
    }

    double stroke(Qt::Key key, const QString &text)
    {
        const auto start = std::chrono::steady_clock::now();
        // The character list takes the keyboard; the scene list leaves it with the view.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        settle();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

    BenchEditorDocument &document;
    EditorViewValve valve;
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
    std::unique_ptr<EditorPopups> popups;
};

void runWithList(benchmark::State &state, ItemType type, const QString &start, const QString &text)
{
    BenchQuietStdout quiet;
    BenchEditorDocument document(setup());
    EditorWithLists editor(document);
    if (!editor.view->hasFocus()) {
        state.SkipWithError("the editor has no keyboard focus");
        return;
    }
    if (!editor.popups || !editor.caretInto(type, start)) {
        state.SkipWithError("no empty paragraph of the kind to type into");
        return;
    }
    const CompletionPopup &list = type == ItemType::persona
                                      ? static_cast<const CompletionPopup &>(editor.popups->characterPopup())
                                      : editor.popups->scenePopup();
    std::vector<double> samples;
    samples.reserve(std::size_t(state.max_iterations));
    int strokes = 0;
    int open = 0;
    for (auto _ : state) {
        const bool typeLetter = strokes++ % 2 == 0;
        const double ms = typeLetter ? editor.stroke(Qt::Key(Qt::Key_A + (text.front().toUpper().unicode() - u'A')), text)
                                     : editor.stroke(Qt::Key_Backspace, QString());
        open += list.open() ? 1 : 0;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    // The list must have been open and refreshed for (nearly) every stroke.
    if (open < strokes - 2) {
        state.SkipWithError("the list was not open while typing");
        return;
    }
    state.counters["rows"] = list.entryCount();
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
}

void BM_TypingWithTheCharacterListOpen(benchmark::State &state)
{
    // The first letter of a character's name: the list narrows to the names beginning with it.
    BenchQuietStdout quiet;
    BenchEditorDocument probe(setup());
    const std::vector<Charakter *> characters = probe.controller->storyBible().allCharacters();
    const QString letter = characters.empty() ? QStringLiteral("a") : characters.front()->canonized().left(1).toLower();
    runWithList(state, ItemType::persona, QString(), letter);
}
BENCHMARK(BM_TypingWithTheCharacterListOpen)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypingWithTheSceneListOpen(benchmark::State &state)
{
    runWithList(state, ItemType::intExt, QStringLiteral("INT. "), QStringLiteral("p"));
}
BENCHMARK(BM_TypingWithTheSceneListOpen)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
