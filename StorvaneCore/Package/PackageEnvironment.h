#pragma once

#include "Model/ModelError.h"
#include "Package/PackageDatabase.h"
#include "Package/PackageEditorServices.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DocumentServices;
class FileOperations;
class ObjectModel;
class PackageManager;
class Template;

// What the package managers of this process are made with: set once by the application at start-up
// (tests set their own). A package manager keeps the environment that was current when it was created.
struct PackageEnvironment
{
    // The document's object model. With it, stores are opened through the object store
    // (ObjectStoreDatabase) unless openDatabase says otherwise.
    std::shared_ptr<const ObjectModel> objectModel;
    // Opens the working store. Without it, and without an object model, no store can be opened
    // (corruptedDatabase).
    PackageDatabaseOpener openDatabase;
    // Opens an existing package's working store over the package's store, copying it when the store
    // first writes. Without it the package's store is copied with copyDatabaseFile at open. Set with the
    // object model unless openDatabase is given.
    PackageDatabaseCopyingOpener openDatabaseOver;
    // Checks that an existing package's opened store holds a document the model can work on; a message
    // when it does not, which fails the opening with corruptedDatabase. Without it nothing is checked.
    std::function<ModelResult<void>(PackageDatabase &database)> checkIntegrity;
    // Copies a package's store file to a new file (into the working copy). Without it: a plain copy.
    std::function<PackageStatus(const QString &from, const QString &to)> copyDatabaseFile;
    PackageEditorServices editorServices;
    // The services of the layers above (template styles, item and revision creation) that an open
    // document's context needs; installed on the context when the package opens.
    std::function<std::shared_ptr<DocumentServices>(PackageManager &packageManager)> makeDocumentServices;
    // Every asset name that the objects of the store name (all revisions, every attribute that holds an
    // asset name); none when they cannot be gathered. Without it the unused-asset sweep deletes nothing.
    std::function<std::optional<QSet<QString>>(PackageDatabase &database)> assetNamesInUse;
    // The paragraph templates, made anew for every package manager (each package changes its own).
    // Without it: the templates shipped with the core library.
    std::function<QList<std::shared_ptr<Template>>()> loadTemplates;
    // Null: the system's file operations.
    std::shared_ptr<FileOperations> fileOperations;

    // The current environment, with the system's file operations, the shipped templates and the object
    // store's opener and copy filled in where they are missing.
    static PackageEnvironment current();
    // The environment of documents: the document model and the asset names its objects hold. The
    // application adds the services of the layers above.
    static PackageEnvironment forDocuments();
    static void setCurrent(PackageEnvironment environment);
};
