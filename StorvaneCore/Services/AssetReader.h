#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The one way to read an asset file that a document names: the picture of an image item, a report's
// media picture, an exported figure. The name comes from the document, so it is outside input: only a
// bare file name is looked up, and only a regular file is read, opened without following a link in its
// last component and without waiting (a FIFO or a device is refused, never read), of at most
// maximumAssetBytes. Pictures are decoded under the image adapter's decoding limits.
namespace AssetReader {

inline constexpr qint64 maximumAssetBytes = 64LL * 1024 * 1024;

// Where the open package keeps the asset of a bare name (the package's assets lookup); none when it
// has no place for it.
using AssetsUrl = std::function<std::optional<QString>(const QString &file)>;

// Why an asset could not be had, in words the user can be shown.
class AssetError
{
public:
    enum class Kind {
        notBare,        // the name is not a bare file name ("../x.png", "/etc/x", "")
        notFound,       // the package has no place for it, or no file is there
        notRegularFile, // a link, a folder, a FIFO, a device
        tooLarge,       // past maximumAssetBytes
        unreadable,     // opening or reading failed
        notAPicture,    // bytes that do not decode, or a picture beyond the decoding limits
    };

    AssetError(Kind kind, QString name, QString detail = QString());

    Kind kind() const { return m_kind; }
    QString message() const;

private:
    Kind m_kind;
    QString m_name;
    QString m_detail;
};

template <class T>
using AssetResult = Result<T, AssetError>;

// Not empty, not "." or "..", without "/" and without NUL.
bool isBareName(const QString &name);

// The bytes of the regular file at a local path; `name` is what messages call it.
AssetResult<QByteArray> readFile(const QString &path, const QString &name, qint64 maximumBytes = maximumAssetBytes);

// The bytes of the asset of that name.
AssetResult<QByteArray> readAsset(const QString &name, const AssetsUrl &assetsUrl);

struct AssetPicture
{
    QByteArray bytes;  // the file as stored
    QImage image;      // decoded, one point per pixel
    QString mediaType; // of the encoded bytes, such as "image/png"
};

// The asset of that name, decoded as a picture.
AssetResult<AssetPicture> readPicture(const QString &name, const AssetsUrl &assetsUrl);
// The picture of bytes already read; `name` is what messages call it.
AssetResult<AssetPicture> decodePicture(QByteArray bytes, const QString &name);

} // namespace AssetReader
