/*
 * Measures a picture from its header or first PDF page, without decoding pixels, and gives nothing
 * for unreadable, empty or oversized ones.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaPictureSize.h"

#include "Services/ImageAdapter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>

std::optional<QSizeF> ideaPictureSize(const QString &path)
{
    const ImageAdapter::ImageDecodeLimits limits;
    QSizeF size;
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfDocument document(nullptr);
        if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
            return std::nullopt;
        // In points, so the limits below count points here and pixels for images.
        size = document.pagePointSize(0);
    } else {
        QImageReader reader(path);
        if (!reader.canRead())
            return std::nullopt;
        size = reader.size();
    }
    // A format that can't tell its size yields -1 by -1, which isEmpty() catches; the product is
    // floating-point, beyond integer overflow.
    if (size.isEmpty() || size.width() > limits.maximumSide || size.height() > limits.maximumSide
        || size.width() * size.height() > double(limits.maximumPixels))
        return std::nullopt;
    return size;
}
