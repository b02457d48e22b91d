/*
 * Loads an asset in stages, where each stage either passes its result on or ends with an
 * AssetError naming the asset. readPicture() calls readAsset(), which checks the name, asks the
 * lookup for a path and lets readFile() fetch the bytes; decodePicture() then turns them into an
 * image. Callers that already hold a path or the bytes can enter at readFile() or decodePicture().
 */
#include "Services/AssetReader.h"

#include "Services/ImageAdapter.h"

#include "Foundation/RegularFile.h"

#include <QBuffer>
#include <QImageReader>


namespace AssetReader {
namespace {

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
    // Names are compared exactly, in lower case. An empty format, as Qt reports for data it does
    // not recognize, matches no entry and gets the generic type.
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
    // The name is filled in before the detail is appended, so a "%1" within the detail is never
    // taken for a placeholder.
    text = text.arg(m_name);
    return m_detail.isEmpty() ? text : text + u' ' + m_detail;
}

bool isBareName(const QString &name)
{
    // Only the whole names "." and ".." are refused, so "..a" or "a..b" still pass. Without a
    // slash the name cannot step into another folder.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

AssetResult<QByteArray> readFile(const QString &path, const QString &name, qint64 maximumBytes)
{
    Result<QByteArray, RegularFileError> bytes = readRegularFile(path, maximumBytes);
    if (bytes)
        return std::move(bytes).value();
    const RegularFileError &error = bytes.error();
    switch (error.kind()) {
    case RegularFileError::Kind::missing:
        return AssetError(AssetError::Kind::notFound, name);
    case RegularFileError::Kind::link:
        return AssetError(AssetError::Kind::notRegularFile, name, QStringLiteral("It is a link."));
    case RegularFileError::Kind::notRegularFile:
        return AssetError(AssetError::Kind::notRegularFile, name);
    case RegularFileError::Kind::tooLarge:
        return AssetError(AssetError::Kind::tooLarge, name);
    // System failures leave the switch and become "unreadable", the one kind here that carries the
    // underlying error's own message.
    case RegularFileError::Kind::system:
        break;
    }
    return AssetError(AssetError::Kind::unreadable, name, error.message());
}

AssetResult<QByteArray> readAsset(const QString &name, const AssetsUrl &assetsUrl)
{
    if (!isBareName(name))
        return AssetError(AssetError::Kind::notBare, name);
    // An empty std::function would throw when called, so a missing lookup is treated like an asset
    // that has no place.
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
    // Decoding comes first: bytes that give no image are refused before their format is looked at.
    std::optional<QImage> image = ImageAdapter::image(bytes);
    if (!image)
        return AssetError(AssetError::Kind::notAPicture, name);
    // The buffer reads from the byte array itself and does not own it, so it is closed before the
    // bytes are moved into the result. The format comes from the content, which means a JPEG
    // stored as "x.png" is reported as "image/jpeg".
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    buffer.close();
    return AssetPicture{std::move(bytes), std::move(*image), mediaTypeOf(format)};
}

} // namespace AssetReader
