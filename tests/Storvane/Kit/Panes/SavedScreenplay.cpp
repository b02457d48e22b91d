/*
 * Writes a screenplay package for tests to open, and sets up the environment they open it in.
 * Saving runs from a new package through its first revision and root item to the caller's
 * additions, then to the file, and stops at the first error with its message.
 */
#include "SavedScreenplay.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditingEnvironment.h"
#include "Model/DocumentServices.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

namespace SavedScreenplay {

namespace {

// Adds nothing to its base, so a document gets a task manager that starts no work of its own.
class IdleBackgroundTasks final : public PackageBackgroundTasks
{
};

} // namespace

QString save(const QString &url, const Fill &fill)
{
    UndoManager undoManager;
    auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
    const QString templateName = QStringLiteral("Screenplay");
    if (const PackageStatus opened = manager->open(templateName); !opened.ok())
        return opened.error().message();
    ObjectContext &context = *manager->objectContext();
    // Detached before the first object is created, so that building the document is not recorded
    // as undoable steps.
    context.setUndoManager(nullptr);
    const DocumentServices &services = requiredDocumentServices(context);
    auto revision = services.newRevision(context, QSizeF(612, 792));
    if (!revision.ok())
        return revision.error().message();
    revision.value()->setVersion(1);
    BaseItem *root = services.createItem(context, revision.value(), ItemType::root, {});
    // An empty std::function throws when called, so the default argument has to be tested for.
    if (fill)
        fill(context, *revision.value(), *root);
    // Set before the save, so that the template's name is written with the package.
    manager->metadata()->set(ArchiveValue(templateName), PackageMetadata::templateKey);
    const PackageStatus saved = manager->saveNewDocToNewPath(url);
    (void)manager->close();
    return saved.ok() ? QString() : saved.error().message();
}

void installIdleEditingEnvironment()
{
    PackageEditorServices services;
    services.makeChunkUndoManager = makeChunkUndoManager;
    services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<IdleBackgroundTasks>(); };
    PackageEnvironment::setCurrent(editingEnvironment(std::move(services)));
}

} // namespace SavedScreenplay
