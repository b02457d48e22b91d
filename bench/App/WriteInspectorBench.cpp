// The Write inspector in a document window on a generated 120-page screenplay with 200 notes (120 script
// notes, 40 general notes, 40 attributes), laid out on two threads: switching to a tab (a new pane made,
// its list fetched, the window laid out and painted, the old pane gone), and one typed character while
// the cards tab shows the 20 cards of the caret's scene (the switcher hands the change on to the pane,
// which rebuilds its column; the column painted). A typed character is timed until the dispatcher is
// idle and the window has painted; a character whose page paint did not come fails the run.
#include "BenchChangeRecorder.h"
#include "BenchEditorDocument.h"
#include "BenchPaintProbe.h"
#include "SavedScreenplay.h"

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Lists/ListView.h"
#include "Panes/Write/Inspector/InspectorController.h"
#include "Panes/Write/Inspector/WriteAttributesController.h"
#include "Panes/Write/Inspector/WriteNotesController.h"
#include "Panes/Write/Inspector/WriterCardsController.h"
#include "Panes/Write/Inspector/WriterCardsView.h"
#include "Panes/Write/Writer.h"
#include "Panes/Write/WriterDescription.h"
#include "EditorView/EditorView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageEnvironment.h"
#include "Selection/SelectionObjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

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

// A document window as the application shows one: the generated screenplay read from its package, the
// window (1,280 × 860) with the real toolbar band and the Write pane, on virtual time, the main
// controller laying out on two threads. Edits are dropped when it closes.
struct InspectorBench
{
    InspectorBench()
    {
        SavedScreenplay::installIdleEditingEnvironment();
        Document::setEnvironment({});
        const QString url = folder.filePath(QStringLiteral("Inspector.storvane"));
        const QString failure = SavedScreenplay::save(url, [](ObjectContext &context, Revision &revision, BaseItem &root) {
            generateScript(context, &revision, &root, ScriptOptions{7, 120, 12});
            addNotesAndCards(context, revision, root);
            root.assignDefaultMarginsRec();
        });
        if (!failure.isEmpty())
            qFatal("The bench package was not saved: %s", qPrintable(failure));
        auto read = Document::read(url);
        if (!read.ok())
            qFatal("The bench package was not read: %s", qPrintable(read.error().message()));
        document = read.value();
        if (EditorController *main = document->mainEditorController())
            main->proxies().setMeasuringThreads(2);
        document->showWindow();
        document->mainWindow()->resize(1280, 860);
        for (int pass = 0; pass < 10; ++pass)
            settle();
        writer = dynamic_cast<Writer *>(document->shownPane());
        inspector = writer ? dynamic_cast<InspectorController *>(writer->inspectorColumn()) : nullptr;
        if (!inspector)
            qFatal("The document window does not show the Write pane's inspector");
    }

    ~InspectorBench()
    {
        document->close();
        if (QMessageBox *question = document->closeQuestion())
            question->button(QMessageBox::Discard)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.advance(1000);
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }

    EditorController &controller() const { return *document->mainEditorController(); }
    SelectionObjects &selection() const { return writer->paneDescription()->selectionObjects(); }

    // The whole chain: the dispatcher's passes until it is idle (the delivery, the post-actions, the redraw
    // areas), the retired pane's destruction, the posted widget events and the painting.
    void settle()
    {
        do {
            queue.advance(1);
            QApplication::processEvents();
        } while (document->mainEditorController() && document->mainEditorController()->inExecution());
    }

    // As the inspector's tab bar selects a tab.
    void switchTo(qint64 tab)
    {
        selection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                           SelectedObject(tab), false, SelectionMode::set, true);
        settle();
    }

    BenchQuietStdout quiet;
    MainQueueTestDriver queue;
    QTemporaryDir folder;
    Document *document = nullptr;
    Writer *writer = nullptr;
    InspectorController *inspector = nullptr;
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

// Switching to the tab given (0 characters, 1 locations, 2 props, 3 script notes, 4 general notes,
// 5 attributes, 7 cards) from another one; the switch away is not timed. The notes lists are checked
// to hold every note of their type.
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
    InspectorPaneController *shown = bench.inspector->activeController();
    if (bench.inspector->lastId() != InspectorController::tab(int(tab))->id || !shown || !shown->view()->isVisible()
        || listedRows(*bench.inspector) != expected) {
        state.SkipWithError("the tab does not show its pane with every note of its list");
        return;
    }
    if (tab == 7 && !dynamic_cast<WriterCardsController *>(bench.inspector->activeController())) {
        state.SkipWithError("the cards tab does not show the cards pane");
        return;
    }
    state.counters["rows"] = expected < 0 ? 0 : expected;
}
BENCHMARK(BM_WriteInspectorSwitchToTab)->DenseRange(0, 5)->Arg(7)->Unit(benchmark::kMillisecond);

// Puts the caret into the first action or dialogue paragraph of the scene that holds the cards (not its
// heading, where typing opens the heading completion); false when the scene has none.
bool caretIntoTheCardsScene(InspectorBench &bench)
{
    EditorController &controller = bench.controller();
    BaseItem *paragraph = nullptr;
    for (BaseItem *candidate : paragraphsBelow(*controller.storyBible().allScenes().at(cardScene))) {
        if (candidate->type() != ItemType::intExt) {
            paragraph = candidate;
            break;
        }
    }
    if (!paragraph)
        return false;
    controller.selecting().select(*paragraph, 1, false);
    bench.settle();
    return true;
}

// The cards pane shown with the 20 cards of the caret's scene; null (the state skipped) when it is not.
WriterCardsController *showCardsOfTheScene(benchmark::State &state, InspectorBench &bench)
{
    if (!caretIntoTheCardsScene(bench)) {
        state.SkipWithError("the scene has no paragraph to type in");
        return nullptr;
    }
    bench.switchTo(7);
    auto *cards = dynamic_cast<WriterCardsController *>(bench.inspector->activeController());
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
    EditorController &controller = bench.controller();
    WriterCardsController *cards = showCardsOfTheScene(state, bench);
    if (!cards)
        return;
    BenchChangeRecorder recorder;
    controller.delegates().add(recorder, false);
    controller.typing().insert(QStringLiteral("x"));
    controller.objectContext()->processPendingChanges();
    bench.settle();
    controller.delegates().remove(recorder);
    if (!recorder.last) {
        state.SkipWithError("no change was handed over");
        return;
    }
    const CoreDataNotificationObject change = *recorder.last;
    const int refreshedBefore = cards->refreshCount();
    for (auto _ : state) {
        bench.inspector->coreDataNotification(change);
        cards->scrollView()->viewport()->repaint();
    }
    countRebuilds(state, *cards, refreshedBefore);
    state.counters["cards"] = double(cards->cardsView()->sublayers().size());
}
BENCHMARK(BM_WriteInspectorCardsKeystroke)->Unit(benchmark::kMillisecond);

// A whole keystroke in the window, the caret in the scene of the 20 cards: the character typed into the
// controller (its layout on two threads), the dispatcher's passes that hand the change to the editor
// views, the outline and the inspector, and the window painted, the page paint that shows the change
// among it (checked). A character typed, then taken back.
// With the cards tab (7) the column is rebuilt on every keystroke; with the general-notes tab (4), which
// has nothing to do while the user types, it shows what the keystroke costs the rest of the window.
void BM_WriteInspectorTypedCharacter(benchmark::State &state)
{
    InspectorBench bench;
    EditorController &controller = bench.controller();
    const qint64 tab = state.range(0);
    WriterCardsController *cards = nullptr;
    if (tab == 7) {
        cards = showCardsOfTheScene(state, bench);
        if (!cards)
            return;
    } else if (!caretIntoTheCardsScene(bench)) {
        state.SkipWithError("the scene has no paragraph to type in");
        return;
    } else {
        bench.switchTo(tab);
    }
    if (bench.writer->editorViews().empty()) {
        state.SkipWithError("the window shows no editor");
        return;
    }
    EditorView &view = *bench.writer->editorViews().front();
    view.centerCaretIfNotVisible();
    bench.settle();
    if (!view.caretRectInView()) {
        state.SkipWithError("the caret is not on the screen");
        return;
    }
    BenchPaintProbe probe(view);
    const int refreshedBefore = cards ? cards->refreshCount() : 0;
    int round = 0;
    for (auto _ : state) {
        const bool typing = ++round % 2;
        const std::optional<QRect> before = view.caretRectInView();
        if (!before) {
            state.SkipWithError("the caret left the screen");
            return;
        }
        const Stroke stroke = typing ? Stroke::letter : Stroke::backspace;
        probe.watch([&view, stroke, before] { return changedArea(stroke, *before, view.caretRectInView()); });
        if (typing)
            controller.typing().insert(QStringLiteral("x"));
        else
            controller.deleting().deleteBackward();
        controller.objectContext()->processPendingChanges();
        bench.settle();
        // The last pass marks the pages; their paint comes with the window's next events.
        QElapsedTimer waited;
        waited.start();
        while (!probe.paintedAt() && waited.elapsed() < 1000) {
            QApplication::processEvents();
            bench.queue.advance(1);
        }
        const bool painted = probe.paintedAt().has_value();
        probe.stopWatching();
        if (!painted) {
            state.SkipWithError("a typed character's page paint did not come");
            return;
        }
    }
    if (!cards)
        return;
    countRebuilds(state, *cards, refreshedBefore);
    if (cards->cardsView()->sublayers().size() != std::size_t(cardsInScene))
        state.SkipWithError("the column lost the scene's cards");
}
BENCHMARK(BM_WriteInspectorTypedCharacter)->Arg(7)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
