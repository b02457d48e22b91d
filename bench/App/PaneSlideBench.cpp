#include "ViewControllers/SharedClasses/Panes/Pane.h"
#include "ViewControllers/SharedClasses/Panes/PaneContainer.h"
#include "ViewControllers/SharedClasses/Panes/PaneDescriptions.h"
#include "ViewControllers/SharedClasses/Panes/WindowToolbar.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

class SilentToolbar final : public WindowToolbar
{
public:
    void updateTabGroups(const QStringList &, const QStringList &) override { }
};

// Counts the paint events of the views it watches, to be sure the timing includes painting.
class PaintCounter final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class IdleDispatch final : public ChunkUndoDispatch
{
public:
    bool inExecution() const override { return false; }
    void addPostAction(const QString &, std::function<void()>) override { }
};

// One placing tick of the pane container's slide between the Write and Organize stand-in panes in a
// shown 1,000 × 700 window: the two root views and the separator moved, then the window painted again
// offscreen (both panes in view). Showing the next pane and the slide's finishing tick are not timed.
void BM_PaneSlideTick(benchmark::State &state)
{
    MainQueueTestDriver queue;
    UndoManager undoManager;
    auto context = std::make_unique<ObjectContext>(documentModel());
    Revision *revision = context->insert<Revision>();
    auto package = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    EditorController controller(*revision, true);
    Dispatcher dispatcher;
    IdleDispatch idle;
    ChunkUndoManager chunkUndo(&undoManager);
    chunkUndo.setDispatcher(&idle);
    SilentToolbar toolbar;

    QWidget window;
    window.resize(1000, 700);
    auto *container = new PaneContainer(&window);
    container->setGeometry(0, 0, 1000, 700);
    window.show();
    QCoreApplication::processEvents(); // the window is exposed: repaint() paints
    WriterDescription write(*package, controller, context.get(), &window, nullptr, true);
    OrganizerDescription organize(*package, controller, context.get(), &window, nullptr, true);
    PaneDescription *descriptions[] = {&write, &organize};
    int next = 0;
    bool shown = container->show(write, chunkUndo, dispatcher, toolbar, 0);
    PaintCounter counter;
    for (const auto &[name, pane] : container->reusablePane())
        pane->rootView().installEventFilter(&counter);
    window.repaint();

    int placingTicksLeft = 0;
    for (auto _ : state) {
        if (placingTicksLeft == 0) {
            state.PauseTiming();
            queue.advance(PaneContainer::slideTickMs); // the finishing tick of the last slide
            next = 1 - next;
            shown = shown && container->show(*descriptions[next], chunkUndo, dispatcher, toolbar, next);
            container->pane()->rootView().installEventFilter(&counter); // once per view: Qt keeps one
            window.repaint();
            placingTicksLeft = PaneContainer::slideSteps;
            state.ResumeTiming();
        }
        queue.advance(PaneContainer::slideTickMs);
        window.repaint();
        --placingTicksLeft;
    }
    queue.advance((placingTicksLeft + 1) * PaneContainer::slideTickMs);
    if (!shown)
        state.SkipWithError("the container refused to show a pane");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the panes were not painted on every tick");
}
BENCHMARK(BM_PaneSlideTick)->Unit(benchmark::kMillisecond);

} // namespace
