#pragma once

#include "Package/PackageDatabase.h"
#include "Package/PackageEditorServices.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FileOperations;
class Template;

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
    // The paragraph templates, made anew for every package manager (each package changes its own).
    // Without it: the templates shipped with the core library.
    std::function<QList<std::shared_ptr<Template>>()> loadTemplates;
    // Null: the system's file operations.
    std::shared_ptr<FileOperations> fileOperations;

    // The current environment, with the system's file operations and the shipped templates filled in.
    static PackageEnvironment current();
    static void setCurrent(PackageEnvironment environment);
};
