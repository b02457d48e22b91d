#pragma once

#include "Package/PackageError.h"

#include <QString>

#include <memory>
#include <optional>

class FileOperations;
class LockedFile;

// A lock file that only a living holder keeps. What locks is the operating system's lock on the open
// file (FileOperations::lockFile), which the kernel drops when the holder's process ends, however it
// ends; a file that a program left behind when it died is taken over, whatever it holds. The file's
// text only names the holder for a refusal message: an empty, partial or foreign text never refuses.
class LockFile
{
public:
    // The holder that a lock file's text names. The text is "<process id>\n<program>\n<host>\n".
    struct Holder
    {
        qint64 processId = 0;
        QString program; // empty when the holder has no name
        QString host;

        bool isThisProcess() const;
    };

    // Takes the lock at `path` without waiting, creating the file when missing, and writes our text into
    // it. Null when a living holder has the lock; a failure (with the errno value as its code) when the
    // file cannot be opened, locked or written. `files` must outlive the lock.
    static PackageResult<std::unique_ptr<LockFile>> take(FileOperations &files, const QString &path);
    // The holder that the text of the lock file at `path` names; none when the file holds no whole text.
    static std::optional<Holder> holderOf(FileOperations &files, const QString &path);

    // Removes the file while the lock is still held, so that nobody can have taken it meanwhile, then
    // lets the lock go. A file that cannot be removed is logged: it keeps nobody out.
    ~LockFile();

    const QString &path() const;

    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

private:
    LockFile(FileOperations &files, std::unique_ptr<LockedFile> file);

    FileOperations &m_files;
    std::unique_ptr<LockedFile> m_file;
};
