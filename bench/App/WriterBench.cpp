// The Write pane on a generated 120-page screenplay, measured on two layout threads: showing the pane in a
// window until its caret is shown (the controller's first layout included), and splitting the editor
// then joining it again.
#include "BenchSilentToolbar.h"
#include "BenchEditorDocument.h"

#include "EditorView/EditorCaret.h"
#include "EditorView/EditorView.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/WindowToolbar.h"
#include "Panes/Write/Writer.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorStatistics.h"
#include "Layout/ProxyContainer.h"
#include "Package/PackageManager.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int measuringThreads = 2;
// Dispatcher passes before the caret must be up: "Locate Cursor" runs in the first one after the pane
// appeared; the rest is slack for the passes the first layout queues.
constexpr int maximumPasses = 50;

// A document window as the application makes one for the Write pane: a pane container filling a
// 1,280 × 860 window, the pane's description over a new controller of the document.
class WriteWindow
{
public:
    WriteWindow(BenchEditorDocument &document, EditorController &controller)
        : m_document(document)
        , m_controller(controller)
    {
        m_window.resize(1280, 860);
        Writer::registerPane();
        m_container = new PaneContainer(&m_window);
        m_container->setGeometry(0, 0, 1280, 860);
        PackageManager &package = document.session->packageManager();
        m_description = std::make_unique<WriterDescription>(package, controller, package.objectContext(), &m_window,
                                                            nullptr, true);
        m_window.show();
        m_window.activateWindow();
        QApplication::processEvents();
    }

    ~WriteWindow()
    {
        delete m_container; // the pane leaves the controller before the controller goes
        m_document.session->closeController(m_controller);
    }

    // Shows the Write pane (its first appearance) and runs the dispatcher's passes until the caret of the
    // active editor is shown; false when it never is.
    bool showUntilCaret()
    {
        DocumentSession &session = *m_document.session;
        auto &chunkUndo = dynamic_cast<ChunkUndoManager &>(session.chunkUndoManager());
        if (!m_container->show(*m_description, chunkUndo, session.dispatcher(), m_toolbar, 0))
            return false;
        for (int pass = 0; pass < maximumPasses; ++pass) {
            m_document.queue->advance(1);
            QApplication::processEvents();
            if (caretShown())
                return true;
        }
        return false;
    }

    Writer *writer() const { return dynamic_cast<Writer *>(m_container->pane()); }

    bool caretShown() const
    {
        Writer *pane = writer();
        EditorView *view = pane ? pane->editorViewValve().activeView.data() : nullptr;
        return view && view->isVisible() && view->caretRectInView() && view->caret().shown();
    }

    // One pass of the main queue and of the widgets' events (layout, the split's queued scroll).
    void settle()
    {
        m_document.queue->advance(1);
        QApplication::processEvents();
    }

    QWidget &window() { return m_window; }

private:
    BenchEditorDocument &m_document;
    EditorController &m_controller;
    BenchSilentToolbar m_toolbar;
    QWidget m_window;
    PaneContainer *m_container = nullptr;
    std::unique_ptr<WriterDescription> m_description;
};

EditorController &newController(BenchEditorDocument &document)
{
    EditorController &controller = *document.session->makeController(true).value();
    controller.proxies().setMeasuringThreads(measuringThreads);
    return controller;
}

// From the container showing the pane (first appearance: build, registrations, the controller's first
// layout of every page, then the restoring appearance) to the caret of the editor shown after "Locate
// Cursor". Each run has a new controller and window; making and closing them is not timed.
void BM_WriterAppearanceToCaretShown(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorSetup setup;
    setup.laidOut = false;
    BenchEditorDocument document(setup);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<WriteWindow>(document, newController(document));
        state.ResumeTiming();
        const bool shown = window->showUntilCaret();
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the caret was not shown");
            break;
        }
        state.counters["pages"] = double(window->writer()->editorController()->statistics().numberOfPages());
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriterAppearanceToCaretShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// A side-by-side split of the shown pane and the join back to one editor, each followed by the pass that
// lays out the pane and paints the window.
void BM_WriterSplitThenUnsplit(benchmark::State &state)
{
    BenchQuietStdout quiet;
    BenchEditorSetup setup;
    setup.laidOut = false;
    BenchEditorDocument document(setup);
    WriteWindow window(document, newController(document));
    if (!window.showUntilCaret()) {
        state.SkipWithError("the caret was not shown");
        return;
    }
    Writer &writer = *window.writer();
    for (auto _ : state) {
        writer.verticalSplitView();
        window.settle();
        window.window().repaint();
        if (writer.editorViews().size() != 2) {
            state.SkipWithError("the editor was not split");
            break;
        }
        writer.verticalSplitView();
        window.settle();
        window.window().repaint();
        if (writer.editorViews().size() != 1) {
            state.SkipWithError("the editor was not joined again");
            break;
        }
    }
    state.counters["pages"] = double(writer.editorController()->statistics().numberOfPages());
}
BENCHMARK(BM_WriterSplitThenUnsplit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
