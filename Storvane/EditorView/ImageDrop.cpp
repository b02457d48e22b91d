/*
 * Decides whether dropped URLs name a picture that can become a figure. Both public functions run
 * the same chain of tests, from the cheapest to the dearest, and the first failed test gives the
 * reason for the refusal; only the final use of the file goes on to decode the picture.
 */
#include "ImageDrop.h"

#include "Services/ImageAdapter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

namespace ImageDrop {

namespace {

// The formats a figure takes, as the readers name them when they look at the contents.
bool figureFormat(const QByteArray &format)
{
    return format == "png" || format == "jpeg" || format == "jpg" || format == "tiff" || format == "tif";
}

Result<QString, Failure> check(const QList<QUrl> &urls, bool decode)
{
    if (urls.isEmpty())
        return Failure(QStringLiteral("Nothing was dropped."));
    const QUrl &url = urls.front();
    if (!url.isLocalFile())
        return Failure(QStringLiteral("Only a picture file of this computer can be dropped."));
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return Failure(QStringLiteral("The dropped file cannot be read."));

    QImageReader reader(path);
    // Without this the reader would also go by the file name's suffix, and a renamed file could
    // pass as another format.
    reader.setDecideFormatFromContent(true);
    const ImageAdapter::ImageDecodeLimits limits;
    reader.setAllocationLimit(limits.allocationLimitMegabytes);
    // For contents no reader recognises the format is empty, which is refused here too.
    if (!figureFormat(reader.format()))
        return Failure(QStringLiteral("Only PNG, JPEG and TIFF pictures become figures."));
    const QSize size = reader.size();
    // A header that gives no size is refused here as well. The product is taken in 64 bits because
    // 50000 by 50000 is already beyond a 32-bit int.
    if (!size.isValid() || size.width() > limits.maximumSide || size.height() > limits.maximumSide
        || qint64(size.width()) * qint64(size.height()) > limits.maximumPixels)
        return Failure(QStringLiteral("The dropped picture is too large."));
    if (decode && reader.read().isNull())
        return Failure(QStringLiteral("The dropped picture cannot be read."));
    return path;
}

} // namespace

Result<QString, Failure> usableFile(const QList<QUrl> &urls)
{
    return check(urls, true);
}

bool acceptable(const QMimeData &mime)
{
    // Offering the drop reads the picture's header only.
    return mime.hasUrls() && check(mime.urls(), false).ok();
}

} // namespace ImageDrop
