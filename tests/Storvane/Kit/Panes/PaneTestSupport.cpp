/*
 * Builds a document fixture on disk and takes it down again. The constructor saves an empty
 * package, opens it through a session, takes two controllers from that session and drains the
 * queue, so a test starts with no work pending. A failed step ends the process through qFatal,
 * because the accessors dereference the results without a check.
 */
#include "PaneTestSupport.h"

#include "SavedScreenplay.h"

#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"

#include "ObjectStore/ObjectContext.h"

PaneWorld::PaneWorld()
{
    // Installed before the open, since documents take their undo and background tasks from the
    // environment current at that time.
    SavedScreenplay::installIdleEditingEnvironment();
    const QString url = m_folder.filePath(QStringLiteral("Panes.storvane"));
    const QString failure = SavedScreenplay::save(url); // an empty screenplay
    if (!failure.isEmpty())
        qFatal("The test package was not made: %s", qPrintable(failure));
    auto opened = DocumentSession::open(url);
    if (!opened.ok())
        qFatal("The test package did not open: %s", qPrintable(opened.error().message()));
    m_session = std::move(opened).value();
    auto mainController = m_session->makeController(true);
    auto secondController = m_session->makeController(false);
    if (!mainController.ok() || !secondController.ok())
        qFatal("The editor controllers were not made");
    m_mainController = mainController.value();
    m_secondController = secondController.value();
    queue.runPending();
}

PaneWorld::~PaneWorld()
{
    (void)m_session->close();
    // The session goes while its environment is still current; only then is the environment reset
    // for the next test.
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

ChunkUndoManager &PaneWorld::chunkUndo() const
{
    // A cast to a reference: a session with another kind of undo manager throws std::bad_cast here
    // instead of giving null.
    return dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager());
}

void PaneWorld::undo()
{
    chunkUndo().undo();
    // Virtual time moves only when driven, so the passes that follow the undo run here, before the
    // caller checks anything.
    queue.advance(100);
}
