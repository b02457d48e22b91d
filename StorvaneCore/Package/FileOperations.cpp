/*
 * Carries out package file work through Linux system calls and turns errno values into
 * PackageErrors that name the operation and the path. One stateless object, handed out by
 * FileOperations::system(), serves the whole process. Calls that write a new file refuse an
 * occupied destination and delete their own partial file when writing fails. Locking pairs an open
 * file description lock with a check that the path still names the locked inode; LockedFile then
 * keeps the descriptor, and with it the lock, until it is destroyed. The tree helpers use only the
 * virtual interface, so they work with any implementation.
 */
#include "Package/FileOperations.h"

#include "Foundation/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The result may be a temporary: its constData() lasts until the end of the calling expression.
// Code that needs the bytes in a later statement keeps the QByteArray.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

PackageError failure(const QString &what, const QString &path, int errorNumber)
{
    // The multi-argument arg() fills all places in one pass, so a path that itself contains “%1”
    // is left as it is.
    return PackageError::technical(QStringLiteral("%1 “%2” failed: %3").arg(what, path, systemErrorText(errorNumber)),
                                   errorNumber);
}

PackageError failure(const QString &what, const QString &from, const QString &to, int errorNumber)
{
    return PackageError::technical(
        QStringLiteral("%1 “%2” to “%3” failed: %4").arg(what, from, to, systemErrorText(errorNumber)),
        errorNumber);
}

QDateTime fromTimestamp(const statx_timestamp &time)
{
    // Drops what is below a millisecond: 5 s and 250,900,000 ns become 5250 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000, Qt::UTC);
}

// Closes on every path out of a function.
class FileDescriptor
{
public:
    // Takes ownership of fd, which may be the -1 of a failed open; check isValid() before using
    // it.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // Hands the descriptor over; it is no longer closed here.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now and answers errno when closing failed (for files just written, that is a lost write).
    int close()
    {
        const int result = ::close(m_fd);
        // Cleared even when closing failed, because Linux has freed the number by then: a second
        // close could hit a file that another thread has just opened.
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

private:
    // Negative when nothing is owned: after a failed open, release() or close().
    int m_fd;
};

// Answers 0 or the errno value. A write may take fewer bytes than asked: if 60 of 100 are taken,
// data moves on by 60 and the next round offers the remaining 40.
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

// Copies the whole of `in` to `out`, in the kernel where the file systems allow it.
int copyContents(int in, int out)
{
    // Stays true until the kernel refuses; from then on every round uses the buffer below.
    bool kernelCopy = true;
    for (;;) {
        if (kernelCopy) {
            // The null offsets make the call use and advance both descriptors' own positions, so a
            // later read() and write() go on where it stopped. A round copies at most 1 GiB: 2.5
            // GiB take at least three rounds, and one more that answers 0 for the end.
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (copied > 0)
                continue;
            if (copied == 0)
                return 0;
            if (errno == EINTR)
                continue;
            // These values mean that this pair of files cannot be copied in the kernel, so the
            // buffer takes over. Others, such as ENOSPC, would strike there too and end the copy.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return errno;
            kernelCopy = false; // nothing has been copied when the call is refused outright
        }
        char buffer[1 << 16];
        const ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return 0;
        if (const int error = writeAll(out, buffer, count))
            return error;
    }
}

// The whole file, for a lock of the whole file.
struct flock wholeFileLock()
{
    // Zeroed as a whole because the F_OFD_ commands require l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of 0 reaches to the end of the file however far it grows, so an empty lock file is
    // covered too.
    lock.l_len = 0;
    return lock;
}

// Whether a living holder keeps the lock of a file that we may only read (another user's lock file).
bool isLockedByAnother(const QByteArray &name)
{
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO.
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        return false;
    struct flock lock = wholeFileLock();
    // F_OFD_GETLK takes no lock: it overwrites `lock` with one that stands in the way, or sets
    // l_type to F_UNLCK when there is none. Closing this descriptor afterwards drops no lock held
    // through another open of the file.
    return ::fcntl(fd.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A few tries: each one that fails lost a race with a holder that removed its file.
constexpr int lockAttempts = 8;

class SystemFileOperations final : public FileOperations
{
public:
    PackageResult<FileEntryInfo> entryInfo(const QString &path) override
    {
        struct statx status;
        // AT_SYMLINK_NOFOLLOW describes a link itself, so a link whose target is gone still counts
        // as existing.
        if (::statx(AT_FDCWD, encoded(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &status)
            != 0) {
            // ENOTDIR means that something above the last component is not a folder, so nothing
            // can exist at this path: that is an answer, not a failure.
            if (errno == ENOENT || errno == ENOTDIR)
                return FileEntryInfo{};
            return failure(QStringLiteral("Reading"), path, errno);
        }
        FileEntryInfo info;
        if (S_ISREG(status.stx_mode))
            info.kind = FileEntryInfo::Kind::file;
        else if (S_ISDIR(status.stx_mode))
            info.kind = FileEntryInfo::Kind::directory;
        else if (S_ISLNK(status.stx_mode))
            info.kind = FileEntryInfo::Kind::symbolicLink;
        else
            info.kind = FileEntryInfo::Kind::other;
        info.permissions = status.stx_mode & 07777;
        // Packs the two halves into the form of st_dev, which lockFile() stores in LockedFile;
        // isAt() depends on both being comparable.
        info.device = makedev(status.stx_dev_major, status.stx_dev_minor);
        info.inode = status.stx_ino;
        // The file system may leave out the birth time even though it was asked for; only the
        // returned mask tells whether the field is filled.
        if (status.stx_mask & STATX_BTIME)
            info.birthNanoseconds = qint64(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
        info.size = qint64(status.stx_size);
        info.lastAccess = fromTimestamp(status.stx_atime);
        info.lastModification = fromTimestamp(status.stx_mtime);
        return info;
    }

    PackageResult<QStringList> listDirectory(const QString &path) override
    {
        // Opening first and listing through the descriptor lets O_NOFOLLOW refuse a link to a
        // folder, which opendir() would follow.
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return failure(QStringLiteral("Listing"), path, errno);
        // On success the stream owns fd and closedir() closes it; on failure fd is still ours to
        // close.
        DIR *directory = ::fdopendir(fd);
        if (!directory) {
            const int error = errno;
            ::close(fd);
            return failure(QStringLiteral("Listing"), path, error);
        }
        QStringList names;
        // readdir() answers null both at the end and on an error, and only errno tells them apart.
        // It is cleared before every call so that an older value is not taken for a failure.
        errno = 0;
        while (const dirent *entry = ::readdir(directory)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QFile::decodeName(entry->d_name);
            errno = 0;
        }
        // Saved before closedir() can change it.
        const int error = errno;
        ::closedir(directory);
        if (error != 0)
            return failure(QStringLiteral("Listing"), path, error);
        return names;
    }

    PackageResult<QByteArray> readFile(const QString &path, qint64 maximumBytes) override
    {
        Result<QByteArray, RegularFileError> bytes = readRegularFile(path, maximumBytes);
        if (bytes)
            return std::move(bytes).value();
        // This kind is a finding about the entry and not a failed system call, so EINVAL is
        // supplied as its code.
        if (bytes.error().kind() == RegularFileError::Kind::notRegularFile)
            return PackageError::technical(QStringLiteral("Reading “%1” failed: it is not a regular file.").arg(path),
                                           EINVAL);
        return failure(QStringLiteral("Reading"), path, bytes.error().errorNumber());
    }

    PackageResult<qint64> availableBytes(const QString &path) override
    {
        struct statvfs status;
        if (::statvfs(encoded(path).constData(), &status) != 0)
            return failure(QStringLiteral("Measuring the free space of"), path, errno);
        // f_bavail counts blocks of f_frsize bytes and leaves out those reserved for the
        // superuser: 1000 blocks of 4096 bytes give 4,096,000.
        return qint64(status.f_bavail) * qint64(status.f_frsize);
    }

    PackageStatus makeDirectory(const QString &path) override
    {
        // The process's umask takes bits away from 0777; a folder that needs an exact mode gets it
        // through setPermissions().
        if (::mkdir(encoded(path).constData(), 0777) != 0)
            return failure(QStringLiteral("Creating the folder"), path, errno);
        return {};
    }

    PackageStatus setPermissions(const QString &path, unsigned permissions) override
    {
        if (::fchmodat(AT_FDCWD, encoded(path).constData(), mode_t(permissions & 07777), 0) != 0)
            return failure(QStringLiteral("Setting the permissions of"), path, errno);
        return {};
    }

    PackageStatus writeFile(const QString &path, const QByteArray &bytes) override
    {
        const QByteArray name = encoded(path);
        // O_EXCL makes the open fail with EEXIST when anything is there, even a dangling link.
        // That return comes before the unlink() below, so an entry that was there before is never
        // deleted.
        FileDescriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.isValid())
            return failure(QStringLiteral("Writing"), path, errno);
        int error = writeAll(fd.get(), bytes.constData(), bytes.size());
        // Closed by hand because the destructor would drop the error. An earlier write error takes
        // precedence, being the first cause.
        const int closeError = fd.close();
        if (error == 0)
            error = closeError;
        if (error != 0) {
            ::unlink(name.constData());
            return failure(QStringLiteral("Writing"), path, error);
        }
        return {};
    }

    PackageStatus copyFile(const QString &from, const QString &to) override
    {
        FileDescriptor in(::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC));
        if (!in.isValid())
            return failure(QStringLiteral("Copying"), from, to, errno);
        const QByteArray target = encoded(to);
        // Only the content is copied: the new file's mode is 0666 less the umask, whatever the
        // mode of the source.
        FileDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!out.isValid())
            return failure(QStringLiteral("Copying"), from, to, errno);
        int error = copyContents(in.get(), out.get());
        const int closeError = out.close();
        if (error == 0)
            error = closeError;
        if (error != 0) {
            ::unlink(target.constData());
            return failure(QStringLiteral("Copying"), from, to, error);
        }
        return {};
    }

    PackageStatus linkFile(const QString &from, const QString &to) override
    {
        // Both names then share one inode, so bytes changed in place through one show through the
        // other. An existing destination gives EEXIST.
        if (::link(encoded(from).constData(), encoded(to).constData()) != 0)
            return failure(QStringLiteral("Linking"), from, to, errno);
        return {};
    }

    PackageStatus syncFile(const QString &path) override
    {
        return sync(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, false);
    }

    PackageStatus syncDirectory(const QString &path) override
    {
        return sync(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, true);
    }

    PackageStatus rename(const QString &from, const QString &to) override
    {
        if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
            return failure(QStringLiteral("Renaming"), from, to, errno);
        return {};
    }

    PackageStatus renameNoReplace(const QString &from, const QString &to) override
    {
        const QByteArray source = encoded(from);
        const QByteArray target = encoded(to);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return {};
        // These values can mean that the flag is not supported. Others are final, among them
        // EEXIST for an occupied destination.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return failure(QStringLiteral("Renaming"), from, to, errno);
        // A file system without the flag: the callers hold the package lock, so nobody else creates the
        // destination between the test and the rename.
        struct stat status;
        // lstat() sees a dangling link as an occupied destination too, as the flag would.
        if (::lstat(target.constData(), &status) == 0)
            return failure(QStringLiteral("Renaming"), from, to, EEXIST);
        if (::rename(source.constData(), target.constData()) != 0)
            return failure(QStringLiteral("Renaming"), from, to, errno);
        return {};
    }

    PackageStatus exchange(const QString &first, const QString &second) override
    {
        // Both entries must exist. There is no fallback here, since a series of plain renames
        // would leave moments with one name missing.
        if (::renameat2(AT_FDCWD, encoded(first).constData(), AT_FDCWD, encoded(second).constData(),
                        RENAME_EXCHANGE)
            != 0)
            return failure(QStringLiteral("Exchanging"), first, second, errno);
        return {};
    }

    PackageStatus removeFile(const QString &path) override
    {
        if (::unlink(encoded(path).constData()) != 0)
            return failure(QStringLiteral("Deleting"), path, errno);
        return {};
    }

    PackageStatus removeDirectory(const QString &path) override
    {
        if (::rmdir(encoded(path).constData()) != 0)
            return failure(QStringLiteral("Deleting the folder"), path, errno);
        return {};
    }

    PackageResult<std::unique_ptr<LockedFile>> lockFile(const QString &path) override
    {
        const QByteArray name = encoded(path);
        const QString what = QStringLiteral("Locking");
        // A holder that lets go removes its file, and the next one makes a new file: a lock counts only
        // when, after it was taken, the path still names the locked file.
        for (int attempt = 0; attempt < lockAttempts; ++attempt) {
            // There is no O_TRUNC, because the file may belong to a living holder whose text must
            // survive until the lock is ours. Write access is needed for an F_WRLCK lock.
            FileDescriptor fd(::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!fd.isValid()) {
                const int error = errno;
                // Another user's lock file may be readable only. A lock seen on it gives the null
                // answer of a busy lock; otherwise the open error stands.
                if ((error == EACCES || error == EPERM || error == EROFS) && isLockedByAnother(name))
                    return std::unique_ptr<LockedFile>();
                return failure(what, path, error);
            }
            struct stat opened;
            if (::fstat(fd.get(), &opened) != 0)
                return failure(what, path, errno);
            if (!S_ISREG(opened.st_mode))
                return failure(what, path, EINVAL);
            struct flock lock = wholeFileLock();
            // F_OFD_SETLK does not wait: a conflicting lock fails at once with EAGAIN or EACCES.
            if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) {
                if (errno == EAGAIN || errno == EACCES)
                    return std::unique_ptr<LockedFile>();
                return failure(what, path, errno);
            }
            struct stat named;
            // Say we opened inode 10 while its holder was removing it. Our lock on 10 then
            // succeeds, but the path is missing or names inode 11, which someone else may lock. In
            // both cases the round ends, fd closes and drops the useless lock, and the next round
            // opens the path anew.
            if (::lstat(name.constData(), &named) == 0) {
                if (named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                    return std::make_unique<LockedFile>(path, fd.release(), quint64(opened.st_dev),
                                                        quint64(opened.st_ino));
            } else if (errno != ENOENT) {
                return failure(what, path, errno);
            }
        }
        // A failure and not null: every try lost its race, so no present holder is known.
        return failure(what, path, EAGAIN);
    }

    PackageStatus writeLockedFile(LockedFile &file, const QByteArray &bytes) override
    {
        // The file is emptied and refilled in place, since a replacement by rename would have
        // another inode without the lock. A reader may therefore meet an empty or partial text,
        // and a failure leaves one behind.
        if (::ftruncate(file.descriptor(), 0) != 0)
            return failure(QStringLiteral("Writing"), file.path(), errno);
        qint64 offset = 0;
        while (offset < bytes.size()) {
            // The explicit offset makes the write independent of the descriptor's position, which
            // ftruncate() does not reset.
            const ssize_t written =
                ::pwrite(file.descriptor(), bytes.constData() + offset, size_t(bytes.size() - offset), off_t(offset));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return failure(QStringLiteral("Writing"), file.path(), errno);
            }
            offset += written;
        }
        return {};
    }

private:
    // `directory` says which failures to forgive: EINVAL from fsync() and any error from closing.
    // For a file both are reported. A descriptor opened for reading is enough for fsync().
    static PackageStatus sync(const QString &path, int flags, bool directory)
    {
        FileDescriptor fd(::open(encoded(path).constData(), flags));
        if (!fd.isValid())
            return failure(QStringLiteral("Saving to disk"), path, errno);
        if (::fsync(fd.get()) != 0) {
            // Some file systems cannot sync a folder's entries and say so with EINVAL; their renames are
            // as durable as they can be made.
            if (!(directory && errno == EINVAL))
                return failure(QStringLiteral("Saving to disk"), path, errno);
        }
        if (const int error = fd.close(); error != 0 && !directory)
            return failure(QStringLiteral("Saving to disk"), path, error);
        return {};
    }
};

} // namespace

// Takes over the descriptor, which must be open; device and inode must be those of the file behind
// it.
LockedFile::LockedFile(const QString &path, int descriptor, quint64 device, quint64 inode)
    : m_path(path)
    , m_descriptor(descriptor)
    , m_device(device)
    , m_inode(inode)
{
}

LockedFile::~LockedFile()
{
    ::close(m_descriptor);
}

bool LockedFile::isAt(const FileEntryInfo &info) const
{
    // Both numbers are needed, as inode numbers are unique only within one file system.
    return info.kind == FileEntryInfo::Kind::file && info.device == m_device && info.inode == m_inode;
}

FileOperations::~FileOperations() = default;

std::shared_ptr<FileOperations> FileOperations::system()
{
    // Built on the first call, which C++ guarantees to happen once even when threads race for it.
    static const std::shared_ptr<FileOperations> operations = std::make_shared<SystemFileOperations>();
    return operations;
}

bool FileOperations::isUnsupported(const PackageError &error)
{
    if (error.domain() != PackageError::Domain::file)
        return false;
    const int code = error.code();
    // EINVAL counts because renameat2() reports an unsupported flag that way. It has other causes
    // too, such as readFile() on something that is no regular file, so ask this only after an
    // operation where it carries that meaning.
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

namespace FileTree {

bool exists(FileOperations &files, const QString &path)
{
    const auto info = files.entryInfo(path);
    return !info.ok() || info.value().exists(); // an entry that cannot be examined is there
}

// Works depth first, because a folder must be empty before it can go. The first failure ends the
// work, and what was removed by then stays removed.
PackageStatus remove(FileOperations &files, const QString &path)
{
    const auto info = files.entryInfo(path);
    if (!info.ok())
        return info.error();
    switch (info.value().kind) {
    case FileEntryInfo::Kind::missing:
        return {};
    case FileEntryInfo::Kind::directory: {
        const auto names = files.listDirectory(path);
        if (!names.ok())
            return names.error();
        for (const QString &name : names.value())
            if (auto removed = remove(files, path + u'/' + name); !removed.ok())
                return removed;
        return files.removeDirectory(path);
    }
    // A link to a folder has the kind symbolicLink and lands here, so the folder it points to
    // keeps its contents.
    default:
        return files.removeFile(path);
    }
}

// Goes up until it meets an existing folder, then creates on the way back: with only /a present,
// /a/b/c makes /a/b first and /a/b/c second. Folders made before a failure remain.
PackageStatus makePath(FileOperations &files, const QString &path)
{
    const auto info = files.entryInfo(path);
    if (!info.ok())
        return info.error();
    if (info.value().isDirectory())
        return {};
    if (info.value().exists())
        return PackageError::technical(QStringLiteral("“%1” is not a folder.").arg(path), ENOTDIR);
    const QString parent = QFileInfo(path).path();
    // The root is its own parent, which ends the recursion.
    if (parent != path)
        if (auto made = makePath(files, parent); !made.ok())
            return made;
    auto made = files.makeDirectory(path);
    // Someone else may have created the folder since it was examined. That serves as well,
    // provided that it is a folder; otherwise the EEXIST failure is returned.
    if (!made.ok() && made.error().code() == EEXIST) {
        const auto again = files.entryInfo(path);
        if (again.ok() && again.value().isDirectory())
            return {};
    }
    return made;
}

} // namespace FileTree
