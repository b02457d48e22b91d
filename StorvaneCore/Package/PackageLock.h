#pragma once

#include "Package/PackageError.h"

#include <QString>

#include <memory>

class FileOperations;
class LockFile;

// Keeps a second running program from opening a package that this one has open. The lock file lies
// beside the package (".<name>.lock" in the same folder), not inside it, because a save replaces the
// package folder as a whole. Only a living holder keeps the lock (see LockFile): a lock file left by a
// program that died, whatever it holds, is taken over.
class PackageLock
{
public:
    // The lock of the package at `packagePath`. Refused with packageLocked, naming the holder as far as
    // its lock file says, when another running program (or another package of this one) holds it. When
    // the package's folder does not let us open the lock file for writing (a read-only place) the
    // package is opened without a lock: nothing can be saved there either. Something other than a file
    // where the lock file goes (a folder, a pipe, a link) is a lockFileInTheWay failure that tells the
    // writer to remove it; any other failure of the lock file is the file failure of its cause, for the
    // package operation to word. `files` must outlive the lock.
    static PackageResult<std::unique_ptr<PackageLock>> acquire(FileOperations &files, const QString &packagePath);

    static QString lockUrl(const QString &packagePath);

    ~PackageLock(); // removes the lock file and lets the lock go

    bool isHeld() const;
    const QString &packagePath() const { return m_packagePath; }

    PackageLock(const PackageLock &) = delete;
    PackageLock &operator=(const PackageLock &) = delete;

private:
    PackageLock(const QString &packagePath, std::unique_ptr<LockFile> lock);

    QString m_packagePath;
    std::unique_ptr<LockFile> m_lock; // null when the place is read-only
};
