/*
 * Sets up document sessions for the observer tests and records what their windows' delegates are
 * told. The constructor installs the editing environment, so it runs before a package is opened.
 * open() then makes a session and hands over to openWindow(), which lays the window out, registers
 * its observer, recording delegate and pane forwarder, and empties the shared log. Tests therefore
 * see just the calls made after a window is ready.
 */
#include "ObserverTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/EditingEnvironment.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"

#include <stdexcept>

namespace ObserverTestSupport {

ObserverFixture::ObserverFixture()
{
    PackageEditorServices services = EditorTestSupport::fakeEditorServices(packages.serviceLog);
    services.makeChunkUndoManager = makeChunkUndoManager;
    PackageEnvironment::setCurrent(editingEnvironment(services));
}

ObserverFixture::~ObserverFixture()
{
    // Members are destroyed in reverse order of declaration, which would free the panes before the
    // session. Unregistering them and closing the session here, while they still exist, keeps the
    // undo manager from holding a dangling pane.
    if (session)
        for (const auto &pane : panes)
            chunks().removeDelegate(*pane);
    session.reset();
}

EditorController &ObserverFixture::open(const EditorTestSupport::DocumentSpec &spec)
{
    session = packages.open(packages.makePackage(QStringLiteral("Doc%1.storvane").arg(++made), spec));
    if (!session)
        throw std::runtime_error("the package did not open");
    return openWindow(true);
}

EditorController &ObserverFixture::openWindow(bool main)
{
    auto controller = session->makeController(main);
    if (!controller.ok())
        throw std::runtime_error(controller.error().message().toStdString());
    EditorController &made = *controller.value();
    testing::internal::CaptureStdout(); // the first layout's timing line
    made.setup();
    (void)testing::internal::GetCapturedStdout();
    made.delegates().add(*made.coreDataObserver(), true);
    delegates.push_back(std::make_unique<WindowDelegate>(
        QStringLiteral("w%1").arg(session->controllers().size()), log));
    made.delegates().add(*delegates.back(), true);
    panes.push_back(std::make_unique<PaneForwarder>(made));
    chunks().addDelegate(*panes.back());
    settle(); // the session's "undoreset" and the selection's first callbacks
    log->clear();
    return made;
}

ObjectContext &ObserverFixture::context() const
{
    return *session->packageManager().objectContext();
}

ChunkUndoManager &ObserverFixture::chunks() const
{
    // A reference cast throws std::bad_cast if the session's manager is of another type.
    return dynamic_cast<ChunkUndoManager &>(session->chunkUndoManager());
}

CoreDataObserver &ObserverFixture::observer(EditorController &controller) const
{
    return dynamic_cast<CoreDataObserver &>(*controller.coreDataObserver());
}

BaseItem *ObserverFixture::findItem(EditorController &controller, const std::function<bool(BaseItem &)> &accept) const
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // The walk is not stopped at a match, so !found keeps the first one and spares accept the
        // later items.
        if (!found && accept(item))
            found = &item;
    });
    return found;
}

QStringList ObserverFixture::pageCalls() const
{
    QStringList calls;
    for (const QString &line : *log)
        if (!line.endsWith(QStringLiteral(" rect")) && !line.contains(QStringLiteral(":change ")))
            calls << line;
    return calls;
}

} // namespace ObserverTestSupport
