/*
 * Writes an empty screenplay package to a folder, opens it again as a session and gives it two
 * editor controllers. The editing environment is set for the life of a PaneWorld and replaced by
 * an empty one at its end. Work put on the queue runs only when the world moves it on, as the
 * constructor and undo() do. A failure in the set-up ends the process.
 */
#include "PaneTestSupport.h"

#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Model/DocumentServices.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"


namespace {

// Adds nothing to the base class, so the session has a background task manager without work of its
// own.
class IdleBackgroundTasks final : public PackageBackgroundTasks
{
};

// An empty screenplay: one revision (version 1) with its root.
QString makePackage(const QString &url)
{
    // Declared before the package manager, which is given its address, so it is destroyed after
    // it. The function answers an error message, or an empty string on success.
    UndoManager undoManager;
    auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    const QString templateName = QStringLiteral("Screenplay");
    if (const PackageStatus opened = manager->open(templateName); !opened.ok())
        return opened.error().message();
    ObjectContext &context = *manager->objectContext();
    // Without an undo manager the context does not record the building of the document as undoable
    // steps.
    context.setUndoManager(nullptr);
    const DocumentServices &services = requiredDocumentServices(context);
    auto revision = services.newRevision(context, QSizeF(612, 792));
    if (!revision.ok())
        return revision.error().message();
    revision.value()->setVersion(1);
    services.createItem(context, revision.value(), ItemType::root, {});
    manager->metadata()->set(ArchiveValue(templateName), PackageMetadata::templateKey);
    // The result is kept until the package is closed, so the close happens whether or not the save
    // succeeded.
    const PackageStatus saved = manager->saveNewDocToNewPath(url);
    (void)manager->close();
    return saved.ok() ? QString() : saved.error().message();
}

} // namespace

PaneWorld::PaneWorld()
{
    PackageEditorServices services;
    services.makeChunkUndoManager = makeChunkUndoManager;
    services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<IdleBackgroundTasks>(); };
    // Set before the package is made and opened, so both happen under the same environment.
    PackageEnvironment::setCurrent(editingEnvironment(std::move(services)));
    const QString url = m_folder.filePath(QStringLiteral("Panes.storvane"));
    const QString failure = makePackage(url);
    if (!failure.isEmpty())
        qFatal("The test package was not made: %s", qPrintable(failure));
    auto opened = DocumentSession::open(url);
    if (!opened.ok())
        qFatal("The test package did not open: %s", qPrintable(opened.error().message()));
    m_session = std::move(opened).value();
    // The argument tells the main controller (true) from the second one (false); both share the
    // one session.
    auto mainController = m_session->makeController(true);
    auto secondController = m_session->makeController(false);
    if (!mainController.ok() || !secondController.ok())
        qFatal("The editor controllers were not made");
    m_mainController = mainController.value();
    m_secondController = secondController.value();
    // Runs what the set-up has queued, so a test does not start with that work still waiting.
    queue.runPending();
}

// The session is closed and destroyed while its environment is still current; the environment goes
// last.
PaneWorld::~PaneWorld()
{
    (void)m_session->close();
    m_session.reset();
    PackageEnvironment::setCurrent({});
}

PackageManager &PaneWorld::package() const
{
    return m_session->packageManager();
}

ObjectContext *PaneWorld::context() const
{
    return m_session->packageManager().objectContext();
}

Dispatcher &PaneWorld::dispatcher() const
{
    return m_session->dispatcher();
}

// The cast to a reference throws std::bad_cast if the session holds another kind of undo manager.
ChunkUndoManager &PaneWorld::chunkUndo() const
{
    return dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager());
}

// Advances the queue after the undo, so that work due within that span has run when the call
// returns.
void PaneWorld::undo()
{
    chunkUndo().undo();
    queue.advance(100);
}
