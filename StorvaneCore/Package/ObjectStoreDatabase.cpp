#include "Package/ObjectStoreDatabase.h"

#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"

#include <cerrno>

namespace {

// A file that cannot be read or written is a file failure; anything else means the store itself is not
// one of ours or is damaged. The store's text is technical (it may quote SQLite and name working copies):
// it stays the cause, and the package operation words the failure for the writer.
PackageError storeFailure(const StoreError &error)
{
    switch (error.kind()) {
    case StoreError::Kind::FileError:
    case StoreError::Kind::NoStore:
        // A full or read-only disk keeps its errno: the writer is told to free space or save elsewhere
        // instead of to try again.
        return PackageError::technical(error.message(), error.systemError() != 0 ? error.systemError() : EIO);
    case StoreError::Kind::NewerVersion:
        return PackageError::technical(error.message(), 0, PackageError::Kind::newerVersion)
            .reportedAs(PackageManagerError::corruptedDatabase);
    case StoreError::Kind::NotAStore:
    case StoreError::Kind::OtherModel:
    case StoreError::Kind::Damaged:
        break;
    }
    return PackageError::technical(error.message(), 0, PackageError::Kind::damaged)
        .reportedAs(PackageManagerError::corruptedDatabase);
}

} // namespace

PackageDatabaseOpener ObjectStoreDatabase::opener(std::shared_ptr<const ObjectModel> model)
{
    return [model](const QString &path) -> PackageResult<std::unique_ptr<PackageDatabase>> {
        // A window shows one revision: the others are read when something reaches them.
        StoreOpenOptions options;
        options.loading = StoreOpenOptions::Loading::OnDemand;
        auto opened = ObjectContext::open(path, model, options);
        if (!opened)
            return storeFailure(opened.error());
        return std::unique_ptr<PackageDatabase>(new ObjectStoreDatabase(std::move(opened).value()));
    };
}

PackageDatabaseCopyingOpener ObjectStoreDatabase::openerOver(std::shared_ptr<const ObjectModel> model)
{
    return [model](const QString &path, const QString &original) -> PackageResult<std::unique_ptr<PackageDatabase>> {
        // Open costs no copy of the package's store, which grows with every revision; a session that
        // changes nothing never copies it.
        StoreOpenOptions options;
        options.loading = StoreOpenOptions::Loading::OnDemand;
        options.readUntilFirstSave = original;
        auto opened = ObjectContext::open(path, model, options);
        if (!opened)
            return storeFailure(opened.error());
        return std::unique_ptr<PackageDatabase>(new ObjectStoreDatabase(std::move(opened).value()));
    };
}

PackageStatus ObjectStoreDatabase::copyStoreFile(const QString &from, const QString &to)
{
    if (const auto copied = StoreFiles::copy(from, to); !copied)
        return storeFailure(copied.error());
    return {};
}

ObjectStoreDatabase::ObjectStoreDatabase(std::unique_ptr<ObjectContext> context)
    : m_context(std::move(context))
{
}

ObjectStoreDatabase::~ObjectStoreDatabase() = default;

void ObjectStoreDatabase::setTemplate(std::shared_ptr<Template> documentTemplate)
{
    const QString name = documentTemplate->name;
    (void)addTemplates(*m_context, {std::move(documentTemplate)}, name); // cannot miss: the one template bears the name
}

std::shared_ptr<Template> ObjectStoreDatabase::documentTemplate() const
{
    return sharedDocumentTemplate(*m_context);
}

void ObjectStoreDatabase::setUndoManager(UndoManager *undoManager)
{
    m_context->setUndoManager(undoManager);
}

PackageStatus ObjectStoreDatabase::save()
{
    if (const auto saved = m_context->save(); !saved)
        return storeFailure(saved.error());
    return {};
}

PackageStatus ObjectStoreDatabase::copyTo(const QString &path)
{
    if (const auto copied = m_context->copyStore(path); !copied)
        return storeFailure(copied.error());
    return {};
}
