#pragma once

#include "Package/PackageError.h"

#include <QString>

#include <memory>

class QLockFile;

// Keeps a second running program from opening a package that this one has open. The lock file lies
// beside the package (".<name>.lock" in the same folder), not inside it, because a save replaces the
// package folder as a whole. A lock left by a program that no longer runs is taken over.
class PackageLock
{
public:
    // The lock of the package at `packagePath`. Refused with packageLocked, naming the holder, when
    // another running program (or another package of this one) holds it. When the package's folder does
    // not let us create the lock file (a read-only place) the package is opened without a lock: nothing
    // can be saved there either.
    static PackageResult<std::unique_ptr<PackageLock>> acquire(const QString &packagePath);

    static QString lockUrl(const QString &packagePath);
    // An unlocked lock file at `path` that counts as stale only when its holder no longer runs, never
    // by age.
    static std::unique_ptr<QLockFile> makeLockFile(const QString &path);

    ~PackageLock(); // removes the lock file

    bool isHeld() const;
    const QString &packagePath() const { return m_packagePath; }

    PackageLock(const PackageLock &) = delete;
    PackageLock &operator=(const PackageLock &) = delete;

private:
    PackageLock(const QString &packagePath, std::unique_ptr<QLockFile> lock);

    QString m_packagePath;
    std::unique_ptr<QLockFile> m_lock; // null when the place is read-only
};
