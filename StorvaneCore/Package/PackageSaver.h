#pragma once

#include "Package/PackageError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FileOperations;

// Writes a package with one commit point. The new state of the whole package (store, metadata, assets)
// is built in a hidden sibling folder, ".<name>.saving", every file and folder of it is synced to disk,
// and then it takes the package's place in one step: it is exchanged with the old package folder
// (renameat2 RENAME_EXCHANGE) and the old state, now under the sibling's name, is deleted. A failure or a
// crash at any moment leaves the package with all of its old content or all of its new content.
//
// On file systems that cannot exchange two entries, the old folder is first renamed to ".<name>.old" and
// the new one then renamed into place; recoverInterruptedSave() finishes such a save that was cut off
// between the two renames. Both hidden siblings are cleaned up by the next save or open.
//
// Asset files that the new state takes over from the old one are hard links where the file system
// allows, so a save costs no copy of the media. Main thread only; callers hold the package lock.
class PackageSaver
{
public:
    // What the new package state is made of.
    struct Content
    {
        // Writes the store as a new file at the path given (the saver syncs it).
        std::function<PackageStatus(const QString &path)> writeDatabase;
        QByteArray metadata;
        // The assets folder of the package whose assets are carried over; none, or a missing folder,
        // carries nothing.
        std::optional<QString> packageAssets;
        // The working assets folder; its files are added, replacing carried-over ones of the same name.
        std::optional<QString> workingAssets;
    };

    enum class Destination {
        replaceExisting, // a save in place: the package folder must be there
        createNew,       // the destination must not exist
        replaceOrCreate, // whatever is at the destination is replaced
    };

    // The package folder's identity, to notice that it was moved or replaced. The birth time tells a
    // new folder from an old one that had the same inode number.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 birthNanoseconds = 0;
        bool operator==(const Identity &) const = default;
    };

    struct Report
    {
        // The working asset files that went into the package (on success).
        QStringList committedWorkingAssets;
        // Whether the package now holds the new state. A failure leaves it false, except when neither
        // state could be put back in place after a failed sync (the next open puts the new one there).
        bool packageReplaced = false;
        // A commit whose final sync of the parent folder failed, and that could not be taken back either
        // (the file system turned read-only, say): the package holds the new state, which the save reports
        // as done, but the disk did not confirm that it will survive a crash. The sync's failure.
        std::optional<PackageError> unconfirmed;
    };

    explicit PackageSaver(FileOperations &files);

    // Builds and commits the new state at `package`. With `expected`, a save in place also fails when
    // the folder there is not the one the document was opened from. Failures carry the package manager's
    // error of the step that failed: copyWorkingDatabaseToPackageFailed (the folder, the store, or the
    // commit), moveAssetsToPackageFailed, writeMetadataToPackageFailed. After a failure the package is
    // unchanged (or, when the fallback was refused between its two renames, put in place by the next open,
    // as after a crash there), and what the attempt left beside it (on a file system that no longer lets it be removed)
    // is cleared by the next save or open. A commit whose final sync fails is taken back; when that is not
    // possible either, the save succeeds with Report::unconfirmed set.
    PackageStatus commit(const QString &package, const Content &content, Destination destination,
                         const std::optional<Identity> &expected = std::nullopt, Report *report = nullptr);

    // Puts a package back in place whose save was cut off between the two renames of the fallback, and
    // deletes the hidden siblings that a save left. Never fails: what cannot be cleaned stays for later.
    void recoverInterruptedSave(const QString &package);

    std::optional<Identity> identityOf(const QString &package);

    static QString stagingUrl(const QString &package);  // ".<name>.saving" beside the package
    static QString oldStateUrl(const QString &package); // ".<name>.old" beside the package

private:
    PackageStatus build(const QString &staging, const Content &content, std::optional<unsigned> permissions,
                        QStringList &workingAssetFiles);
    PackageStatus carryOver(const QString &from, const QString &to);
    PackageStatus putInPlace(const QString &staging, const QString &package, bool packageExists, Report &report);
    void discard(const QString &path);

    FileOperations &m_files;
};
