#pragma once

#include "Package/PackageError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class FileOperations;
class LockFile;

// The working copy of one open package, in the application's private working-copies folder (it survives
// a reboot, so that a crash can be recovered from). Every entry is named after the package manager's id:
//   <id>            the working store: the object context's store while the package is open
//   <id>-journal    the store's rollback journal while a transaction runs
//   <id>.assets/    assets added since the last save
//   <id>.storvane/  the temporary package of an untitled document
//   <id>.lock       locked (LockFile) by the running program that uses the working copy; only a living
//                   program keeps it
//   <id>.saved      briefly, a copy of the package's saved store that the unused-asset sweep reads
//   <id>.staging    while a save writes another package than the open one: that package's path, so
//                   that the clean-up can finish or undo the save when the program dies during it
// Main thread only.
class WorkingCopy
{
public:
    // The working-copies folder, created (private) when missing.
    static PackageResult<QString> tmpUrl();

    // True for a name of the scheme above (the save's hidden siblings of a temporary package included).
    static bool isWorkingCopyName(const QString &name);
    // The id a working-copy name belongs to; empty for other names.
    static QString idOfWorkingCopyName(const QString &name);

    WorkingCopy(const QString &folder, const QString &id, std::shared_ptr<FileOperations> files);
    ~WorkingCopy(); // lets the lock go; deletes nothing else

    const QString &id() const { return m_id; }
    const QString &folder() const { return m_folder; }
    QString workingDatabaseUrl() const;
    QString assetsUrl() const;
    QString temporaryPackageUrl() const;
    QString lockUrl() const;
    QString stagingRecordUrl() const;
    QString savedCopyUrl() const;

    // Notes that a save is writing the package at that path, until clearStagingRecord(). A record that
    // cannot be written is logged, not fatal: it only helps the clean-up.
    void recordStaging(const QString &package);
    void clearStagingRecord();

    // Creates the folder when missing and takes the working copy's lock. Idempotent.
    PackageStatus acquire();
    bool isAcquired() const;
    // Removes the lock file and lets the lock go.
    void release();

    PackageStatus ensureAssetsExists();
    // The absolute paths of the entries directly inside the working assets folder, hidden ones included.
    PackageResult<QStringList> contentsOfAssets();
    // Deletes each working asset, then the folder.
    PackageStatus deallocateAssets();
    // Deletes the working store and its journal; a missing store is no failure.
    PackageStatus removeWorkingDatabase();
    // Deletes the copy of the saved store and its journal, best effort: one that cannot be deleted
    // does not keep the other.
    void removeSavedCopy();
    PackageStatus removeTemporaryPackage();

    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;

private:
    QString m_folder;
    QString m_id;
    std::shared_ptr<FileOperations> m_files;
    std::unique_ptr<LockFile> m_lock;
};

// The clean-up at launch: deletes, inside the working-copies folder, the entries of the naming scheme
// above that no running program holds (their lock can be taken, whatever the lock file holds) and that
// were last used more than `maximumAge` ago; a folder that is still in use keeps its recent entries. Never follows a symbolic
// link, never touches a name outside the scheme, never fails: problems are logged and skipped.
// Outside the folder it touches only the hidden siblings of a package whose save a dead program
// recorded (see recordStaging), through PackageSaver::recoverInterruptedSave.
namespace WorkingCopyCleaner {

inline constexpr qint64 defaultMaximumAgeSeconds = 172800;

void removeStaleEntries(const QString &folder, FileOperations &files, const QDateTime &now,
                        qint64 maximumAgeSeconds = defaultMaximumAgeSeconds);

} // namespace WorkingCopyCleaner
