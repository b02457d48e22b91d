#pragma once

#include "Package/PackageError.h"

#include <QString>

#include <functional>
#include <memory>

class ObjectContext;
class Template;
class UndoManager;

// The object store of an open package, as the package sees it: a context over the working store that
// can be saved into its file, and a consistent copy of that file for the package. The object store
// adapter implements it; tests use small stores of their own.
class PackageDatabase
{
public:
    virtual ~PackageDatabase();

    // The main-queue context over the working store; null for test stores without one.
    virtual ObjectContext *objectContext() = 0;
    // Keeps the document's template with the context, where every object reaches it.
    virtual void setTemplate(std::shared_ptr<Template> documentTemplate) = 0;
    virtual std::shared_ptr<Template> documentTemplate() const = 0;
    // Records the context's changes with the document's undo manager from now on.
    virtual void setUndoManager(UndoManager *undoManager) = 0;
    // Writes the context's changes into the working store.
    virtual PackageStatus save() = 0;
    // Writes a consistent copy of the saved working store as a new file at `path` (which the caller then
    // syncs to disk).
    virtual PackageStatus copyTo(const QString &path) = 0;
};

// Opens the store file at a path; a missing file becomes a new, empty store. A file that is not a store
// of ours, or is damaged, fails.
using PackageDatabaseOpener = std::function<PackageResult<std::unique_ptr<PackageDatabase>>(const QString &path)>;

// Opens the working store at `path` (no file there yet) over the package's store at `original`, which is
// only ever read: the working store is a copy of it made no later than the first save into it.
using PackageDatabaseCopyingOpener =
    std::function<PackageResult<std::unique_ptr<PackageDatabase>>(const QString &path, const QString &original)>;
