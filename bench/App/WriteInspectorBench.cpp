// The Write inspector on a generated 120-page screenplay with 200 notes (120 script notes, 40 general
// notes, 40 attributes) laid out on two threads, in a shown 280 × 860 column: switching to a tab (a new
// pane made, its list fetched, the column laid out and painted, the old pane gone), and one typed
// character while the cards tab shows the 20 cards of the caret's scene (the switcher hands the change
// on to the pane, which rebuilds its column; the column painted).
#include "BenchChangeRecorder.h"
#include "BenchEditorDocument.h"

#include "ViewControllers/SharedClasses/Lists/ListView.h"
#include "ViewControllers/Write/Inspector/InspectorController.h"
#include "ViewControllers/Write/Inspector/WriteAttributesController.h"
#include "ViewControllers/Write/Inspector/WriteNotesController.h"
#include "ViewControllers/Write/Inspector/WriterCardsController.h"
#include "ViewControllers/Write/Inspector/WriterCardsView.h"

#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int scriptNotes = 120;
constexpr int generalNotes = 40;
constexpr int attributes = 40;
constexpr int cardsInScene = 20;
// The scene that holds the cards: one in the middle of the script.
constexpr std::size_t cardScene = 40;

std::vector<BaseItem *> paragraphsBelow(BaseItem &root)
{
    std::vector<BaseItem *> found;
    root.forSelfAndEachDescendant([&found](BaseItem &item) {
        if (item.type() == ItemType::dialog || item.type() == ItemType::general || item.type() == ItemType::intExt)
            found.push_back(&item);
    });
    return found;
}

std::vector<Scene *> scenesBelow(BaseItem &root)
{
    std::vector<Scene *> found;
    root.forSelfAndEachDescendant([&found](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item))
            found.push_back(scene);
    });
    return found;
}

// The notes spread over the script's paragraphs, and the cards of one scene: 16 text cards of varied
// height and 4 image cards.
void addNotesAndCards(ObjectContext &context, Revision &revision, BaseItem &root)
{
    const std::vector<BaseItem *> paragraphs = paragraphsBelow(root);
    const std::size_t step = paragraphs.size() / (scriptNotes + attributes) + 1;
    std::size_t at = 0;
    auto noteOn = [&](NoteType type, int index) {
        BaseItem *item = type == NoteType::generalNote ? nullptr : paragraphs[(at++ * step) % paragraphs.size()];
        Note *note = Note::create(context, item, &revision, type);
        note->setContent(QStringLiteral("Remark %1 on what happens here and why it matters.").arg(index));
    };
    for (int i = 0; i < scriptNotes; ++i)
        noteOn(NoteType::scriptNote, i);
    for (int i = 0; i < generalNotes; ++i)
        noteOn(NoteType::generalNote, i);
    for (int i = 0; i < attributes; ++i)
        noteOn(NoteType::attribute, i);

    const std::vector<Scene *> scenes = scenesBelow(root);
    Scene *scene = scenes.at(cardScene);
    for (int i = 0; i < cardsInScene; ++i) {
        NewCard values;
        values.title = QStringLiteral("Card %1").arg(i);
        if (i % 5 == 4) {
            values.kind = CardKind::image;
            values.width = 420;
            values.height = 280;
        } else {
            values.width = 8;
            values.height = 60 + 20 * (i % 4);
            values.cardContent = newCardContent(context, &revision, QStringLiteral("What happens in card %1.").arg(i));
        }
        newCard(context, &revision, values)->setScene(scene);
    }
}

// The inspector as the Write pane wires it, in a shown column of its own, over the document's laid-out
// main controller.
struct InspectorBench
{
    InspectorBench()
        : document([] {
              BenchEditorSetup setup;
              setup.addToScript = addNotesAndCards;
              return setup;
          }())
    {
        EditorController &controller = *document.controller;
        PackageManager &package = document.session->packageManager();
        selection.activate();
        controller.setSelectionObjects(&selection);
        controller.add(inspector.editorDelegate(), false);
        window.resize(280, 860);
        auto *column = new QWidget(&window);
        column->setGeometry(0, 0, 280, 860);
        WriteInspectorWiring wiring;
        wiring.selectionObjects = &selection;
        wiring.paneView = column;
        wiring.packageManager = &package;
        wiring.objectContext = package.objectContext();
        wiring.controller = &controller;
        inspector.setup(wiring);
        window.show();
        controller.docShown = true;
        settle();
    }

    ~InspectorBench() { document.controller->remove(inspector.editorDelegate()); }

    // The dispatcher's pass, the retired pane's destruction, the posted widget events, the painting.
    void settle()
    {
        document.queue->advance(Dispatcher::flushDelayMs);
        QApplication::processEvents();
        window.repaint();
    }

    // As the inspector's tab bar selects a tab.
    void switchTo(qint64 tab)
    {
        selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                         SelectedObject(tab), false, SelectionMode::set, true);
        settle();
    }

    BenchQuietStdout quiet;
    BenchEditorDocument document;
    SelectionObjects selection;
    InspectorController inspector;
    QWidget window;
};

// The rows the shown pane lists; -1 for a pane without a list.
int listedRows(InspectorController &inspector)
{
    InspectorPaneController *pane = inspector.activeController();
    if (auto *notes = dynamic_cast<WriteNotesController *>(pane))
        return notes->listView() ? notes->listView()->numberOfElements() : 0;
    if (auto *attributes = dynamic_cast<WriteAttributesController *>(pane))
        return attributes->listView() ? attributes->listView()->numberOfElements() : 0;
    return -1;
}

// Switching to the tab given (3 script notes, 4 general notes, 5 attributes, 7 cards) from another one;
// the switch away is not timed.
void BM_WriteInspectorSwitchToTab(benchmark::State &state)
{
    InspectorBench bench;
    const qint64 tab = state.range(0);
    const qint64 from = tab == 3 ? 4 : 3;
    for (auto _ : state) {
        state.PauseTiming();
        bench.switchTo(from);
        state.ResumeTiming();
        bench.switchTo(tab);
    }
    const int expected = tab == 3 ? scriptNotes : tab == 4 ? generalNotes : tab == 5 ? attributes : -1;
    InspectorPaneController *shown = bench.inspector.activeController();
    if (bench.inspector.lastTab() != tab || !shown || !shown->view()->isVisible()
        || listedRows(bench.inspector) != expected) {
        state.SkipWithError("the tab does not show its pane with every note of its list");
        return;
    }
    if (tab == 7 && !dynamic_cast<WriterCardsController *>(bench.inspector.activeController())) {
        state.SkipWithError("the cards tab does not show the cards pane");
        return;
    }
    state.counters["rows"] = expected < 0 ? 0 : expected;
}
BENCHMARK(BM_WriteInspectorSwitchToTab)->Arg(3)->Arg(4)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

// The cards pane shown with the 20 cards of the caret's scene; null (the state skipped) when it is not.
WriterCardsController *showCardsOfTheScene(benchmark::State &state, InspectorBench &bench)
{
    EditorController &controller = *bench.document.controller;
    Scene *scene = controller.allScenes().at(cardScene);
    const std::vector<BaseItem *> paragraphs = paragraphsBelow(*scene);
    if (paragraphs.empty()) {
        state.SkipWithError("the scene has no paragraph to type in");
        return nullptr;
    }
    controller.select(*paragraphs.front(), 1, false);
    bench.switchTo(7);
    auto *cards = dynamic_cast<WriterCardsController *>(bench.inspector.activeController());
    if (!cards || !cards->view()->isVisible() || cards->cardsView()->sublayers().size() != std::size_t(cardsInScene)) {
        state.SkipWithError("the cards tab does not show the scene's 20 cards");
        return nullptr;
    }
    return cards;
}

// The column's rebuilds per iteration since the count before the loop.
void countRebuilds(benchmark::State &state, const WriterCardsController &cards, int before)
{
    state.counters["rebuilds"] =
        benchmark::Counter(double(cards.refreshCount() - before), benchmark::Counter::kAvgIterations);
}

// The cards tab shows the 20 cards of the caret's scene. One character typed there reaches the inspector
// as the change the dispatcher hands over; the pane rebuilds its column, which is then painted: the
// inspector's share of the keystroke.
void BM_WriteInspectorCardsKeystroke(benchmark::State &state)
{
    InspectorBench bench;
    EditorController &controller = *bench.document.controller;
    WriterCardsController *cards = showCardsOfTheScene(state, bench);
    if (!cards)
        return;
    BenchChangeRecorder recorder;
    controller.add(recorder, false);
    controller.insert(QStringLiteral("x"));
    bench.document.context().processPendingChanges();
    bench.settle();
    controller.remove(recorder);
    if (!recorder.last) {
        state.SkipWithError("no change was handed over");
        return;
    }
    const CoreDataNotificationObject change = *recorder.last;
    const int refreshedBefore = cards->refreshCount();
    for (auto _ : state) {
        bench.inspector.coreDataNotification(change);
        cards->scrollView()->viewport()->repaint();
    }
    countRebuilds(state, *cards, refreshedBefore);
    state.counters["cards"] = double(cards->cardsView()->sublayers().size());
}
BENCHMARK(BM_WriteInspectorCardsKeystroke)->Unit(benchmark::kMillisecond);

// The whole keystroke with the cards tab shown: the character typed into the controller (the editor's
// layout of the paragraph on two threads included), the dispatcher's pass that hands the change to the
// inspector, the column rebuilt and the inspector painted. A character typed, then taken back.
void BM_WriteInspectorCardsTypedCharacter(benchmark::State &state)
{
    InspectorBench bench;
    EditorController &controller = *bench.document.controller;
    WriterCardsController *cards = showCardsOfTheScene(state, bench);
    if (!cards)
        return;
    const int refreshedBefore = cards->refreshCount();
    int round = 0;
    for (auto _ : state) {
        if (++round % 2)
            controller.insert(QStringLiteral("x"));
        else
            controller.deleteBackward();
        bench.document.context().processPendingChanges();
        bench.settle();
    }
    countRebuilds(state, *cards, refreshedBefore);
    if (cards->cardsView()->sublayers().size() != std::size_t(cardsInScene))
        state.SkipWithError("the column lost the scene's cards");
}
BENCHMARK(BM_WriteInspectorCardsTypedCharacter)->Unit(benchmark::kMillisecond);

} // namespace
