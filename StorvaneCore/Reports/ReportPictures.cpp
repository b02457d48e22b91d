#include "Reports/ReportPictures.h"

#include "Services/AnalyzerCache.h"
#include "Services/AssetReader.h"
#include "Services/ImageAdapter.h"
#include "Model/AssetLocator.h"
#include "Reports/MediaPicture.h"
#include "Services/StringUtilities.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QUrl>

namespace ReportPictures {
namespace {

// The PNG text entry of a framed copy that names what it was made from.
const QString sourceKey = QStringLiteral("StorvaneSource");

// What a framed copy depends on: the asset file (which file, which version of it) and the framing,
// as a digest (PNG text read back through QImageReader has its white space simplified).
QString sourceStamp(const QString &assetPath, const MediaPicture &media)
{
    const QFileInfo asset(assetPath);
    if (!asset.isFile())
        return {};
    const QString source = QStringLiteral("%1\n%2\n%3\n%4\n%5")
                               .arg(assetPath)
                               .arg(asset.lastModified().toMSecsSinceEpoch())
                               .arg(asset.size())
                               .arg(double(media.x), 0, 'g', 9)
                               .arg(double(media.y), 0, 'g', 9);
    return QString::fromLatin1(QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString stampOf(const QString &copyPath)
{
    if (!QFileInfo(copyPath).isFile())
        return {};
    QImageReader reader(copyPath, "png");
    return reader.text(sourceKey);
}

bool writeCopy(const QString &assetPath, const MediaPicture &media, const QString &stamp, const QString &copyPath)
{
    const auto bytes = AssetReader::readFile(assetPath, media.path.value_or(QString()));
    if (!bytes)
        return false;
    const auto picture = AssetReader::decodePicture(bytes.value(), media.path.value_or(QString()));
    if (!picture)
        return false;
    QImage square = ImageAdapter::corrected(picture.value().image, media.x, media.y).square;
    if (square.isNull())
        return false;
    square.setText(sourceKey, stamp);
    const auto png = ImageAdapter::pngData(square);
    if (!png)
        return false;
    QSaveFile out(copyPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*png) != png->size())
        return false;
    return out.commit();
}

} // namespace

QString attributeUrl(const QString &localPath)
{
    QString url = QString::fromLatin1(QUrl::fromLocalFile(localPath).toEncoded(QUrl::FullyEncoded));
    // Characters that QUrl leaves alone but that would end the CSS string or the url() around it.
    url.replace(u'\'', QStringLiteral("%27"));
    url.replace(u'(', QStringLiteral("%28"));
    url.replace(u')', QStringLiteral("%29"));
    url.replace(u'\\', QStringLiteral("%5C"));
    return StringUtilities::xmlSafe(url);
}

QString framedCopy(const MediaPicture &media, const AssetLocator *assets)
{
    if (!media.uniqueId)
        return {};
    const QString copyPath = analyzerCopyPath(*media.uniqueId);
    if (copyPath.isEmpty())
        return {};
    std::optional<QString> assetPath;
    if (media.path && assets)
        assetPath = assets->assetsUrl(*media.path);
    const QString stamp = assetPath ? sourceStamp(*assetPath, media) : QString();
    if (!stamp.isEmpty() && stampOf(copyPath) == stamp)
        return copyPath;
    // A failure to write leaves no copy rather than an outdated one; the page then refers to a missing
    // file and shows no picture.
    if (stamp.isEmpty() || !writeCopy(*assetPath, media, stamp, copyPath))
        QFile::remove(copyPath);
    return copyPath;
}

} // namespace ReportPictures
