// A caret move out of an item in the Write pane, on a generated 120-page screenplay laid out on two
// threads and shown: the controller moves the caret, every delegate hears of it (the Write pane's reaction
// for the item left, a cue whose character stands or a heading whose location stands, then the page
// buttons, the editor toolbar and the ruler; the outline; the inspector), the dispatcher runs until it is
// idle and the window is painted. Each iteration leaves the next of many cues or headings spread over the
// script; putting the caret into it is not timed. A step whose caret did not move in the editor, or that
// painted nothing in the window, fails the run.
#include "BenchSilentToolbar.h"
#include "BenchEditorDocument.h"

#include "EditorView/EditorView.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/WindowToolbar.h"
#include "Panes/Write/Writer.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Counts the paint events of the widgets of one window, as the application's event filter.
class WriterReactionsWindowPaints final : public QObject
{
public:
    explicit WriterReactionsWindowPaints(QWidget &window) : m_window(&window) { qApp->installEventFilter(this); }
    ~WriterReactionsWindowPaints() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == m_window)
                ++paints;
        }
        return false;
    }

private:
    QWidget *m_window;
};

// A 1,280 × 860 document window showing the Write pane over a new controller of the document.
class ShownWriter
{
public:
    explicit ShownWriter(BenchEditorDocument &document)
        : m_document(document)
        , m_controller(*document.session->makeController(true).value())
    {
        m_controller.proxies().setMeasuringThreads(2);
        m_window.resize(1280, 860);
        Writer::registerPane();
        m_container = new PaneContainer(&m_window);
        m_container->setGeometry(0, 0, 1280, 860);
        PackageManager &package = document.session->packageManager();
        m_description = std::make_unique<WriterDescription>(package, m_controller, package.objectContext(),
                                                            &m_window, nullptr, true);
        m_window.show();
        QApplication::processEvents();
        DocumentSession &session = *document.session;
        auto &chunkUndo = dynamic_cast<ChunkUndoManager &>(session.chunkUndoManager());
        m_shown = m_container->show(*m_description, chunkUndo, session.dispatcher(), m_toolbar, 0);
        for (int pass = 0; pass < 50 && m_shown; ++pass)
            settle();
    }

    ~ShownWriter()
    {
        delete m_container; // the pane leaves the controller before the controller goes
        m_document.session->closeController(m_controller);
    }

    bool shown() const { return m_shown && writer() && !writer()->editorViews().empty(); }
    QWidget &window() { return m_window; }
    EditorView &editor() const { return *writer()->editorViews().front(); }
    Writer *writer() const { return dynamic_cast<Writer *>(m_container->pane()); }
    EditorController &controller() { return m_controller; }

    // The dispatcher's passes until it is idle, the posted widget events and the painting.
    void settle()
    {
        do {
            m_document.queue->advance(1);
            QApplication::processEvents();
        } while (m_controller.inExecution());
    }

private:
    BenchEditorDocument &m_document;
    EditorController &m_controller;
    BenchSilentToolbar m_toolbar;
    QWidget m_window;
    PaneContainer *m_container = nullptr;
    std::unique_ptr<WriterDescription> m_description;
    bool m_shown = false;
};

std::vector<BaseItem *> itemsOf(EditorController &controller, ItemType type)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == type)
            found.push_back(&item);
    });
    return found;
}

// The paragraph that follows the item, where the caret goes.
BaseItem *nextEditable(EditorController &controller, const BaseItem &item)
{
    BaseItem *found = nullptr;
    bool passed = false;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &each) {
        if (&each == &item)
            passed = true;
        else if (passed && !found && each.isEditable())
            found = &each;
    });
    return found;
}

void leaving(benchmark::State &state, ItemType type)
{
    BenchQuietStdout quiet;
    BenchEditorSetup setup;
    setup.laidOut = false;
    BenchEditorDocument document(setup);
    ShownWriter window(document);
    if (!window.shown()) {
        state.SkipWithError("the Write pane was not shown");
        return;
    }
    Writer &writer = *window.writer();
    EditorController &controller = window.controller();
    const std::vector<BaseItem *> items = itemsOf(controller, type);
    std::vector<BaseItem *> following;
    // Untimed: every cue has its character and every scene its locations, as after typing them.
    for (BaseItem *item : items) {
        writer.itemChangedCallback(item);
        following.push_back(nextEditable(controller, *item));
    }
    for (int pass = 0; pass < 5; ++pass)
        window.settle();
    if (items.empty() || std::find(following.begin(), following.end(), nullptr) != following.end()) {
        state.SkipWithError("no items to leave");
        return;
    }
    WriterReactionsWindowPaints painted(window.window());
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.selecting().select(*items[i], 0, false);
        window.settle();
        const std::optional<QRect> caretBefore = window.editor().caretRectInView();
        const int paintsBefore = painted.paints;
        state.ResumeTiming();
        controller.selecting().select(*following[i], 0, false);
        window.settle();
        state.PauseTiming();
        const std::optional<QRect> caretAfter = window.editor().caretRectInView();
        if (!caretAfter || caretAfter == caretBefore || painted.paints == paintsBefore) {
            state.SkipWithError("the caret's move was not painted");
            break;
        }
        state.ResumeTiming();
        i = (i + 1) % items.size();
    }
    state.counters["items"] = double(items.size());
    state.counters["pages"] = double(controller.statistics().numberOfPages());
}

void BM_WriterLeavesACue(benchmark::State &state)
{
    leaving(state, ItemType::persona);
}
BENCHMARK(BM_WriterLeavesACue)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WriterLeavesAHeadingWhoseLocationStands(benchmark::State &state)
{
    leaving(state, ItemType::intExt);
}
BENCHMARK(BM_WriterLeavesAHeadingWhoseLocationStands)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
