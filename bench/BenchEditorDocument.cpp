/*
 * Saves a generated screenplay as a package in a temporary folder and reopens it through a
 * document session, so the benchmarks work on a document read back from disk. The setup's services
 * become the current package environment before the package is written, and they stay current
 * until the session is gone. Standard output is silenced around the controller's first layout by
 * swapping the file descriptor.
 */
#include "BenchEditorDocument.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentChunkUndo.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Foundation/UndoManager.h"

#include <cstdio>
#include <unistd.h>

namespace {

class NoBackgroundTasks final : public PackageBackgroundTasks
{
};

// Hands back the undo manager it was given and ignores every other call. It does not own that
// manager, which has to outlive it.
class StandInChunkUndo final : public DocumentChunkUndo
{
public:
    explicit StandInChunkUndo(UndoManager *uma) : m_uma(uma) {}
    void setObjectContext(ObjectContext *) override {}
    UndoManager *internalUndoManager() const override { return m_uma; }
    void setPackage(PackageManager &, Dispatcher &) override {}
    void reset() override {}

private:
    UndoManager *m_uma;
};

QString savePackage(const QString &path, const BenchEditorSetup &setup)
{
    // Declared before the package manager that receives its address, so it is destroyed after it.
    UndoManager undoManager;
    auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    if (!manager->open(QStringLiteral("Screenplay")).ok())
        qFatal("the bench package did not open");
    ObjectContext &context = *manager->objectContext();
    context.setUndoManager(nullptr);
    DocumentServices &services = requiredDocumentServices(context);
    Revision *revision = services.newRevision(context, TestDocumentServices::letterPaper).value();
    revision->setVersion(1);
    BaseItem *root = services.createItem(context, revision, ItemType::root, {});
    generateScript(context, revision, root, setup.script);
    // Runs before the margins are assigned and the package is saved, so paragraphs it adds under
    // the root are included in both.
    if (setup.addToScript)
        setup.addToScript(context, *revision, *root);
    root->assignDefaultMarginsRec(); // the indents of each kind, as the template gives them
    manager->metadata()->set(ArchiveValue(QStringLiteral("Screenplay")), PackageMetadata::templateKey);
    if (!manager->saveNewDocToNewPath(path).ok())
        qFatal("the bench package was not saved");
    (void)manager->close();
    return path;
}

} // namespace

BenchQuietStdout::BenchQuietStdout()
{
    // Text buffered so far was printed before the silence, so it goes out while the descriptor
    // still leads to the real output.
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    if (FILE *null = std::fopen("/dev/null", "w")) {
        // After dup2 the descriptor refers to /dev/null by itself, so the stream opened for it can
        // be closed at once.
        dup2(fileno(null), STDOUT_FILENO);
        std::fclose(null);
    }
}

BenchQuietStdout::~BenchQuietStdout()
{
    // Flushed before the restore; otherwise text printed during the silence would still be in the
    // buffer and appear afterwards.
    std::fflush(stdout);
    if (m_saved >= 0) {
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
}

PackageEditorServices benchEditorServices()
{
    PackageEditorServices services;
    services.makeChunkUndoManager = makeChunkUndoManager;
    services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<NoBackgroundTasks>(); };
    return services;
}

PackageEditorServices benchStandInEditorServices()
{
    PackageEditorServices services = benchEditorServices();
    services.makeChunkUndoManager = [](UndoManager *uma) { return std::make_unique<StandInChunkUndo>(uma); };
    return services;
}

BenchEditorDocument::BenchEditorDocument(const BenchEditorSetup &setup)
{
    // Comes first, so that saving, opening and laying out already find the queue on virtual time.
    if (setup.virtualTime)
        queue.emplace();
    PackageEnvironment::setCurrent(editingEnvironment(setup.services));
    auto opened = DocumentSession::open(savePackage(folder.filePath(QStringLiteral("Bench.storvane")), setup));
    if (!opened.ok())
        qFatal("%s", qPrintable(opened.error().message()));
    session = std::move(opened).value();
    // The controller stays null for a document that is not laid out.
    if (!setup.laidOut)
        return;
    controller = session->makeController(true).value();
    controller->proxies().setMeasuringThreads(2);
    BenchQuietStdout quiet;
    controller->setup();
}

BenchEditorDocument::~BenchEditorDocument()
{
    // Reset by hand because members are destroyed only after this body, when the environment would
    // already be cleared. The folder and the queue still exist at this point.
    session.reset();
    PackageEnvironment::setCurrent({});
}

ObjectContext &BenchEditorDocument::context() const
{
    return *session->packageManager().objectContext();
}

Revision &BenchEditorDocument::lastRevision() const
{
    return *Revision::last(context());
}
