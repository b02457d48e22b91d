#pragma once

#include "Package/PackageDatabase.h"
#include "Package/PackageEditorServices.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FileOperations;

// What the package managers of this process are made with: set once by the application at start-up
// (tests set their own). A package manager keeps the environment that was current when it was created.
struct PackageEnvironment
{
    // Opens the working store. Without it no store can be opened (corruptedDatabase).
    PackageDatabaseOpener openDatabase;
    PackageEditorServices editorServices;
    // Every asset name that the objects of the store name (all revisions, every attribute that holds an
    // asset name); none when they cannot be gathered. Without it the unused-asset sweep deletes nothing.
    std::function<std::optional<QSet<QString>>(PackageDatabase &database)> assetNamesInUse;
    // Null: the system's file operations.
    std::shared_ptr<FileOperations> fileOperations;

    static PackageEnvironment current();
    static void setCurrent(PackageEnvironment environment);
};
