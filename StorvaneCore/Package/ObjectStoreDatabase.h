#pragma once

#include "Package/PackageDatabase.h"

#include <memory>

class ObjectModel;

// The package's view of the object store: the working store opened as an object context of the
// document's model, saved in one transaction, copied with SQLite's backup API, and the document's
// template kept in the context's user info.
class ObjectStoreDatabase final : public PackageDatabase
{
public:
    // Opens working stores of that model. A file that is not a store of ours, of a newer version, of
    // another model or damaged fails with corruptedDatabase and the store's own message; a file that
    // cannot be read with a file failure. The same holds for copyStoreFile.
    static PackageDatabaseOpener opener(std::shared_ptr<const ObjectModel> model);
    // The same for a working store read from a package's store until its first save, which copies it
    // (StoreOpenOptions::readUntilFirstSave).
    static PackageDatabaseCopyingOpener openerOver(std::shared_ptr<const ObjectModel> model);
    // Copies a store file that no context has open (a package's store), consistently even when it holds
    // an interrupted transaction.
    static PackageStatus copyStoreFile(const QString &from, const QString &to);

    explicit ObjectStoreDatabase(std::unique_ptr<ObjectContext> context);
    ~ObjectStoreDatabase() override;

    ObjectContext *objectContext() override { return m_context.get(); }
    void setTemplate(std::shared_ptr<Template> documentTemplate) override;
    std::shared_ptr<Template> documentTemplate() const override;
    void setUndoManager(UndoManager *undoManager) override;
    PackageStatus save() override;
    PackageStatus copyTo(const QString &path) override;

private:
    std::unique_ptr<ObjectContext> m_context;
};
