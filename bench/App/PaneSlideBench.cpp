#include "BenchPaintCounter.h"
#include "BenchSilentToolbar.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Panes/Write/WriterDescription.h"
#include "Panes/Write/Writer.h"
#include "Kit/Panes/WindowToolbar.h"

#include "SavedScreenplay.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Package/PackageManager.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// One placing tick of the pane container's slide between the Write and Organize stand-in panes in a
// shown 1,000 × 700 window: the two root views and the separator moved, then the window painted again
// offscreen (both panes in view). Showing the next pane and the slide's finishing tick are not timed.
void BM_PaneSlideTick(benchmark::State &state)
{
    MainQueueTestDriver queue;
    SavedScreenplay::installIdleEditingEnvironment();
    const auto resetEnvironment = qScopeGuard([] { PackageEnvironment::setCurrent({}); });
    QTemporaryDir folder;
    const QString url = folder.filePath(QStringLiteral("Slide.storvane"));
    if (const QString failure = SavedScreenplay::save(url); !failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    auto session = DocumentSession::open(url);
    if (!session.ok()) {
        state.SkipWithError(qPrintable(session.error().message()));
        return;
    }
    DocumentSession &document = *session.value();
    auto madeController = document.makeController(true);
    if (!madeController.ok()) {
        state.SkipWithError(qPrintable(madeController.error().message()));
        return;
    }
    EditorController &controller = *madeController.value();
    auto &chunkUndo = dynamic_cast<ChunkUndoManager &>(document.chunkUndoManager());
    Dispatcher &dispatcher = document.dispatcher();
    ObjectContext *context = document.packageManager().objectContext();
    PackageManager &package = document.packageManager();
    BenchSilentToolbar toolbar;

    QWidget window;
    window.resize(1000, 700);
    auto *container = new PaneContainer(&window);
    container->setGeometry(0, 0, 1000, 700);
    window.show();
    QCoreApplication::processEvents(); // the window is exposed: repaint() paints
    Writer::registerPane(); // the Write pane slides in as itself, not as a stand-in
    WriterDescription write(package, controller, context, &window, nullptr, true);
    OrganizerDescription organize(package, controller, context, &window, nullptr, true);
    PaneDescription *descriptions[] = {&write, &organize};
    int next = 0;
    bool shown = container->show(write, chunkUndo, dispatcher, toolbar, 0);
    BenchPaintCounter counter;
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
    delete container;
    (void)document.close();
}
BENCHMARK(BM_PaneSlideTick)->Unit(benchmark::kMillisecond);

} // namespace
