#include "Package/ObjectStoreDatabase.h"

#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"

#include <cerrno>

namespace {

// A file that cannot be read or written is a file failure; anything else means the store itself is not
// one of ours or is damaged.
PackageError storeFailure(const StoreError &error)
{
    if (error.kind == StoreError::Kind::FileError || error.kind == StoreError::Kind::NoStore)
        return PackageError::file(error.message, EIO);
    return PackageError::packageManager(PackageManagerError::corruptedDatabase, error.message);
}

} // namespace

PackageDatabaseOpener ObjectStoreDatabase::opener(std::shared_ptr<const ObjectModel> model)
{
    return [model](const QString &path) -> PackageResult<std::unique_ptr<PackageDatabase>> {
        auto opened = ObjectContext::open(path, model);
        if (auto *error = std::get_if<StoreError>(&opened))
            return storeFailure(*error);
        return std::unique_ptr<PackageDatabase>(
            new ObjectStoreDatabase(std::get<std::unique_ptr<ObjectContext>>(std::move(opened))));
    };
}

PackageStatus ObjectStoreDatabase::copyStoreFile(const QString &from, const QString &to)
{
    if (const auto error = StoreFiles::copy(from, to))
        return storeFailure(*error);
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
    if (const auto error = m_context->save())
        return storeFailure(*error);
    return {};
}

PackageStatus ObjectStoreDatabase::copyTo(const QString &path)
{
    if (const auto error = m_context->copyStore(path))
        return storeFailure(*error);
    return {};
}
