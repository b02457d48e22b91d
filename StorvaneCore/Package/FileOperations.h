#pragma once

#include "Package/PackageError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Every file operation of a package goes through one FileOperations object, so that tests can make any
// single step fail (or the process end) and check what a failure at that moment leaves behind.
//
// No operation follows a symbolic link in the last component of a path: a link is reported, listed,
// renamed and removed as the link itself. Paths are absolute. A failure carries its technical text (the
// path and the system's error) as its cause, and the kind its errno value means (PackageError::technical).
struct FileEntryInfo
{
    enum class Kind { missing, file, directory, symbolicLink, other };

    Kind kind = Kind::missing;
    unsigned permissions = 0; // the mode's permission bits
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birthNanoseconds = 0; // since 1970; 0 where the file system does not keep it
    qint64 size = 0;
    QDateTime lastAccess;
    QDateTime lastModification;

    bool exists() const { return kind != Kind::missing; }
    bool isDirectory() const { return kind == Kind::directory; }
};

// An open regular file on which this process holds an exclusive operating-system lock: an open file
// description lock, which conflicts with every other open of the file, in this process too. Destroying
// the object closes the file and so lets the lock go; the kernel lets it go as well when the process
// ends, however it ends. Made by FileOperations::lockFile.
class LockedFile
{
public:
    LockedFile(const QString &path, int descriptor, quint64 device, quint64 inode);
    ~LockedFile();

    const QString &path() const { return m_path; }
    int descriptor() const { return m_descriptor; }
    // The identity of the locked file, to tell whether `path` still names it.
    quint64 device() const { return m_device; }
    quint64 inode() const { return m_inode; }
    bool isAt(const FileEntryInfo &info) const;

    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

private:
    QString m_path;
    int m_descriptor;
    quint64 m_device;
    quint64 m_inode;
};

class FileOperations
{
public:
    virtual ~FileOperations();

    // The operations of the running system. Shared by every package of the process.
    static std::shared_ptr<FileOperations> system();

    // Reading.
    virtual PackageResult<FileEntryInfo> entryInfo(const QString &path) = 0; // kind missing when absent
    // Every name in the folder, hidden ones included, in the order the file system gives them.
    virtual PackageResult<QStringList> listDirectory(const QString &path) = 0;
    // Reads only a regular file, opened without waiting: a link, a FIFO or a device fails at once. Fails
    // for a file larger than maximumBytes.
    virtual PackageResult<QByteArray> readFile(const QString &path, qint64 maximumBytes) = 0;
    // The bytes this user may still write on the file system that holds `path` (an existing entry).
    virtual PackageResult<qint64> availableBytes(const QString &path) = 0;

    // Changing. Each creating operation fails when something exists at the destination, except
    // rename, which replaces a file there.
    virtual PackageStatus makeDirectory(const QString &path) = 0;
    virtual PackageStatus setPermissions(const QString &path, unsigned permissions) = 0;
    // A new file with exactly these bytes; on failure nothing remains at the path.
    virtual PackageStatus writeFile(const QString &path, const QByteArray &bytes) = 0;
    // A new file with the content of `from` (which may be reached through links); on failure nothing
    // remains at `to`.
    virtual PackageStatus copyFile(const QString &from, const QString &to) = 0;
    virtual PackageStatus linkFile(const QString &from, const QString &to) = 0;
    // Forces the file's content, or the folder's entries, onto the disk.
    virtual PackageStatus syncFile(const QString &path) = 0;
    virtual PackageStatus syncDirectory(const QString &path) = 0;
    virtual PackageStatus rename(const QString &from, const QString &to) = 0;
    virtual PackageStatus renameNoReplace(const QString &from, const QString &to) = 0;
    // Swaps the two entries in one step. Fails with isUnsupported() on file systems that cannot.
    virtual PackageStatus exchange(const QString &first, const QString &second) = 0;
    virtual PackageStatus removeFile(const QString &path) = 0;      // a file or a link, never a folder
    virtual PackageStatus removeDirectory(const QString &path) = 0; // an empty folder

    // Locking. Opens the regular file at `path` for writing, creating it empty when nothing is there,
    // and takes its lock without waiting. Answers the locked file, which `path` still names at that
    // moment, or null when another open of the file holds the lock (a living process, or another lock
    // of this one). A file that cannot be opened for writing is a failure, unless a living holder can
    // be seen on it: then the answer is null too.
    virtual PackageResult<std::unique_ptr<LockedFile>> lockFile(const QString &path) = 0;
    // Replaces the whole content of the locked file by `bytes`.
    virtual PackageStatus writeLockedFile(LockedFile &file, const QByteArray &bytes) = 0;

    // True for the failure of an operation that this file system does not offer.
    static bool isUnsupported(const PackageError &error);
};

// Composite operations built on the primitives above, so that a fault can strike at any of their steps.
namespace FileTree {

bool exists(FileOperations &files, const QString &path);
// Removes the entry and, for a folder, everything inside it; links are removed, never followed.
// Nothing at the path is success.
PackageStatus remove(FileOperations &files, const QString &path);
// Creates the folder and the missing folders above it.
PackageStatus makePath(FileOperations &files, const QString &path);

} // namespace FileTree

// The text of a system error number, for the technical cause of a failure.
QString systemErrorText(int errorNumber);
