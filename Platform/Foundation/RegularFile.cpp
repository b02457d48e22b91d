/*
 * Opens a path, checks on the open descriptor that it is a regular file within the limit, and
 * reads it in blocks until the end. Checking the descriptor and not the path means that the file
 * examined is the file read, even if the name is given to another in between.
 */
#include "Foundation/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

private:
    int m_fd;
};

RegularFileError systemError(int errorNumber)
{
    return RegularFileError(RegularFileError::Kind::system, errorNumber);
}

} // namespace

QString RegularFileError::message() const
{
    return QString::fromLocal8Bit(std::strerror(m_errorNumber));
}

Result<QByteArray, RegularFileError> readRegularFile(const QString &path, qint64 maximumBytes)
{
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // Copied at once, as later calls may change errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return RegularFileError(RegularFileError::Kind::missing, error);
        // With O_NOFOLLOW, a link as the last component makes open fail with ELOOP.
        if (error == ELOOP)
            return RegularFileError(RegularFileError::Kind::link, error);
        return systemError(error);
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        return systemError(errno);
    // No system call failed here; EINVAL only gives message() something to say.
    if (!S_ISREG(status.st_mode))
        return RegularFileError(RegularFileError::Kind::notRegularFile, EINVAL);
    if (status.st_size > maximumBytes)
        return RegularFileError(RegularFileError::Kind::tooLarge, EFBIG);
    // Sized by what fstat saw, but never read past the limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        // A read may return less than was asked for, so only 0 means the end.
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        if (count == 0)
            return bytes;
        // Checked before appending: with a limit of 100000, one full block of 65536 fits and a
        // second is refused.
        if (bytes.size() + count > maximumBytes)
            return RegularFileError(RegularFileError::Kind::tooLarge, EFBIG);
        bytes.append(buffer, count);
    }
}
