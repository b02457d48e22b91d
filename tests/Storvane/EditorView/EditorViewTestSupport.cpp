/*
 * Builds the world the view tests run in: a document opened for editing, a window, and a view in a
 * scroll area brought to an exact clip size. Both constructors lead to open, which gets the
 * controller first, then shows and sizes the window, and only then connects view and controller,
 * zooms and settles. The destructor takes this down in reverse, the window with its view before
 * the session.
 */
#include "EditorViewTestSupport.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorObserver.h"
#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/EditingEnvironment.h"
#include "Package/PackageEditorServices.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Page.h"
#include "EditorView/PageView.h"

#include <QApplication>
#include <QTest>
#include <QScrollArea>

#include <algorithm>

EditorViewWorld::EditorViewWorld(int pages, QSize clip, int zoomIndex)
{
    EditorTestSupport::DocumentSpec spec;
    // With 0 pages no script is generated at all, which the tests use to get a document of a
    // single page.
    if (pages > 0)
        spec.script = ScriptOptions{1, pages, 6};
    else
        spec.script = std::nullopt;
    open(spec, clip, zoomIndex, false);
}

EditorViewWorld::EditorViewWorld(const EditorTestSupport::DocumentSpec &spec, QSize clip, int zoomIndex, bool spelling)
{
    open(spec, clip, zoomIndex, spelling);
}

void EditorViewWorld::open(const EditorTestSupport::DocumentSpec &spec, QSize clip, int zoomIndex, bool spelling)
{
    controller = &openForEditing(packages, packages.makePackage(QStringLiteral("Editor"), spec), session, spelling);
    window = std::make_unique<QWidget>();
    view = EditorView::makeInScrollArea(window.get());
    valve.activeView = view;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("The editor's window was not exposed");
    // The clip gets its size before setup and zoom, so the first layout already works with the
    // asked width.
    setClip(clip);
    view->setup(*controller, valve);
    controller->setup();
    controller->delegates().add(*controller->coreDataObserver(), true);
    // Any negative index stands for fit width.
    view->zoom(zoomIndex < 0 ? fitWidthIndex() : zoomIndex);
    settle();
}

EditorViewWorld::~EditorViewWorld()
{
    window.reset();
    (void)session->close();
}

void EditorViewWorld::setClip(QSize clip)
{
    QScrollArea *scroll = view->scrollArea();
    // Resizing can make scroll bars come or go, which changes the clip again, so the difference is
    // measured anew each time. If the clip is 985 wide and 1000 is asked, the area grows by 15.
    // After four tries the loop gives up without an error.
    for (int attempt = 0; attempt < 4 && view->clipView()->size() != clip; ++attempt) {
        const QSize difference = clip - view->clipView()->size();
        scroll->resize(scroll->size() + difference);
        QApplication::sendPostedEvents();
    }
    window->resize(window->size().expandedTo(scroll->size()));
}

void EditorViewWorld::settle()
{
    // The queue runs first, because its passes may post widget events that processEvents then
    // delivers.
    packages.queue.advance(20);
    QApplication::processEvents();
}

std::vector<PageView *> EditorViewWorld::orderedPageViews() const
{
    std::vector<PageView *> views = view->pageViews();
    // Sorts a copy by page number, so callers need not depend on the order in which the view keeps
    // its page views.
    std::stable_sort(views.begin(), views.end(),
                     [](PageView *a, PageView *b) { return a->page().managedNumber() < b->page().managedNumber(); });
    return views;
}

int EditorViewWorld::count(ItemType type) const
{
    int found = 0;
    controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) { found += item.type() == type ? 1 : 0; });
    return found;
}

EditorController &openForEditing(EditorTestSupport::EditorPackages &packages, const QString &url,
                                 std::unique_ptr<DocumentSession> &session, bool spelling)
{
    PackageEditorServices services;
    services.makeChunkUndoManager = makeChunkUndoManager;
    services.makeBackgroundTaskManager = [](PackageManager &) {
        return std::make_unique<EditorTestSupport::FakeBackgroundTasks>();
    };
    if (spelling)
        services.makeBackgroundTaskManager = makeBackgroundTaskManager;
    // The factories must be filled in before this line, which moves them away, and the environment
    // must be current before the package is opened under it.
    PackageEnvironment::setCurrent(editingEnvironment(std::move(services)));
    session = packages.open(url);
    auto made = session->makeController(true);
    // qFatal ends the process, so callers get a usable reference or do not return at all.
    if (!made.ok())
        qFatal("No editor controller: %s", qPrintable(made.error().message()));
    return *made.value();
}
