#pragma once

#include <QString>

#include <functional>

// A manual's ZIP archive, which comes from the network and is therefore outside input. Unpacking looks at
// the whole central directory before it writes a byte, and refuses the whole archive when any entry is
// absolute, climbs with "..", is a symbolic link, a device or another special file, is encrypted, lies too
// many folders deep, or when the archive holds too many entries, makes too many folders (named by its
// folder entries or implied by the paths of its files) or unpacks to too much, in total or against its
// own size. While
// writing it counts the bytes it actually inflates, so sizes the directory understates stop it as well.
// Safe to call from any thread; it touches only the files it is given.
namespace ManualArchive {

struct Limits
{
    int maximumEntries = 2000;
    // Distinct folders the archive makes, and folders above any one entry: empty entries cost no bytes,
    // but each folder of a deep path costs a directory on disk.
    int maximumFolders = 1000;
    int maximumDepth = 16;
    qint64 maximumUnpackedBytes = 200LL * 1024 * 1024;
    // Unpacked bytes per byte of archive.
    qint64 maximumRatio = 100;
};

// Unpacks the archive into `folder`, which must exist. Answers an empty string on success, otherwise what
// went wrong; the folder may then hold part of the archive, so callers unpack into a folder of their own.
QString unpack(const QString &archivePath, const QString &folder, const Limits &limits = {});

// Answers an empty string when the folder holds a usable manual, otherwise why not.
using FolderCheck = std::function<QString(const QString &folder)>;

// Replaces `cacheBase`/`folderName` by the archive's content, whole or not at all: the archive is
// unpacked into a fresh hidden folder inside `cacheBase`, checked, and only then renamed into place; the
// folder it replaces is removed afterwards. On any failure the temporary folder is removed and an existing
// folder of that name stays as it was. `folderName` must be a plain name (no separators, not "." or "..").
QString install(const QString &archivePath, const QString &cacheBase, const QString &folderName,
                const FolderCheck &check, const Limits &limits = {});

} // namespace ManualArchive
