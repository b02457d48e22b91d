#include "Services/AssetReader.h"

#include "Services/ImageAdapter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AssetReader {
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

QString errorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// The media type of the encoded formats that the image plugins name.
QString mediaTypeOf(const QByteArray &format)
{
    static const std::pair<const char *, const char *> types[] = {
        {"png", "image/png"},   {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"},     {"gif", "image/gif"},
        {"bmp", "image/bmp"},   {"webp", "image/webp"}, {"tiff", "image/tiff"},    {"tif", "image/tiff"},
        {"ico", "image/vnd.microsoft.icon"},            {"svg", "image/svg+xml"},  {"pbm", "image/x-portable-bitmap"},
        {"pgm", "image/x-portable-graymap"},            {"ppm", "image/x-portable-pixmap"},
        {"xbm", "image/x-xbitmap"},                     {"xpm", "image/x-xpixmap"},
    };
    for (const auto &[name, type] : types)
        if (format == name)
            return QString::fromLatin1(type);
    return QStringLiteral("application/octet-stream");
}

} // namespace

AssetError::AssetError(Kind kind, QString name, QString detail)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_detail(std::move(detail))
{
}

QString AssetError::message() const
{
    QString text;
    switch (m_kind) {
    case Kind::notBare:
        text = QStringLiteral("“%1” is not the name of an asset.");
        break;
    case Kind::notFound:
        text = QStringLiteral("The asset “%1” is missing.");
        break;
    case Kind::notRegularFile:
        text = QStringLiteral("The asset “%1” is not a regular file.");
        break;
    case Kind::tooLarge:
        text = QStringLiteral("The asset “%1” is too large.");
        break;
    case Kind::unreadable:
        text = QStringLiteral("The asset “%1” cannot be read.");
        break;
    case Kind::notAPicture:
        text = QStringLiteral("The asset “%1” is not a picture that can be shown.");
        break;
    }
    text = text.arg(m_name);
    return m_detail.isEmpty() ? text : text + u' ' + m_detail;
}

bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

AssetResult<QByteArray> readFile(const QString &path, const QString &name, qint64 maximumBytes)
{
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return AssetError(AssetError::Kind::notFound, name);
        if (error == ELOOP)
            return AssetError(AssetError::Kind::notRegularFile, name, QStringLiteral("It is a link."));
        return AssetError(AssetError::Kind::unreadable, name, errorText(error));
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        return AssetError(AssetError::Kind::unreadable, name, errorText(errno));
    if (!S_ISREG(status.st_mode))
        return AssetError(AssetError::Kind::notRegularFile, name);
    if (status.st_size > maximumBytes)
        return AssetError(AssetError::Kind::tooLarge, name);
    // Sized by what fstat saw, but never read past the limit, should the file grow meanwhile.
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return AssetError(AssetError::Kind::unreadable, name, errorText(errno));
        }
        if (count == 0)
            return bytes;
        if (bytes.size() + count > maximumBytes)
            return AssetError(AssetError::Kind::tooLarge, name);
        bytes.append(buffer, count);
    }
}

AssetResult<QByteArray> readAsset(const QString &name, const AssetsUrl &assetsUrl)
{
    if (!isBareName(name))
        return AssetError(AssetError::Kind::notBare, name);
    const std::optional<QString> path = assetsUrl ? assetsUrl(name) : std::nullopt;
    if (!path)
        return AssetError(AssetError::Kind::notFound, name);
    return readFile(*path, name);
}

AssetResult<AssetPicture> readPicture(const QString &name, const AssetsUrl &assetsUrl)
{
    AssetResult<QByteArray> bytes = readAsset(name, assetsUrl);
    if (!bytes)
        return bytes.error();
    return decodePicture(std::move(bytes).value(), name);
}

AssetResult<AssetPicture> decodePicture(QByteArray bytes, const QString &name)
{
    std::optional<QImage> image = ImageAdapter::image(bytes);
    if (!image)
        return AssetError(AssetError::Kind::notAPicture, name);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    buffer.close();
    return AssetPicture{std::move(bytes), std::move(*image), mediaTypeOf(format)};
}

} // namespace AssetReader
