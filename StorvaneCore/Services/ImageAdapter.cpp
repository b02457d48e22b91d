/*
 * Scales, crops, tints, loads, decodes and encodes pictures. Scaling goes through one redraw onto
 * a fresh transparent picture, and the square media crop builds on the scaling that covers a given
 * area. Loading by name ends the program when the picture cannot be loaded, whereas decoding from
 * bytes reports failure as none and checks the size in the header before decoding pixels. Decoding
 * also sets Qt's allocation limit, which the whole process shares.
 */
#include "Services/ImageAdapter.h"

#include "Foundation/FatalError.h"
#include "Services/Constants.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace ImageAdapter {
namespace {

// The negated test also sends NaN to 0. A positive length keeps at least one pixel: 0.3 rounds to
// 0 and is lifted to 1, while 2.6 gives 3.
int pixels(qreal points)
{
    if (!(points > 0))
        return 0;
    return std::max(1, qRound(points));
}

QImage transparentImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

// Draws the whole picture into a new transparent one of the given size, stretched to fill it.
QImage redrawn(const QImage &image, const QSizeF &size)
{
    QImage result = transparentImage(QSize(pixels(size.width()), pixels(size.height())));
    // A side of 0 or a failed allocation gives a null picture, which a QPainter cannot paint on.
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), result.size()), image);
    return result;
}

} // namespace

QImage sized(const QImage &image, const QSizeF &size)
{
    return redrawn(image, size);
}

QImage scaled(const QImage &image, qreal percentage)
{
    if (image.width() == 0 || image.height() == 0)
        return image;
    return redrawn(image, QSizeF(image.size()) * percentage);
}

QImage sizedNoBiggerThan(const QImage &image, qreal w, qreal h)
{
    if (image.width() <= w && image.height() <= h)
        return image;
    // The smaller ratio wins so that both sides fit: 300 × 200 into 150 × 150 takes min(0.5, 0.75)
    // and gives 150 × 100.
    return scaled(image, std::min(w / image.width(), h / image.height()));
}

QImage makeSmallerEdgeEqualTo(const QImage &image, qreal w0, qreal h0)
{
    if (image.width() == 0 || image.height() == 0)
        return image;
    // The larger ratio wins so that neither side falls short: 300 × 200 for 100 × 100 takes
    // max(0.33, 0.5) and gives 150 × 100. A picture that is too small is enlarged the same way.
    return scaled(image, std::max(w0 / image.width(), h0 / image.height()));
}

CorrectedImage corrected(const QImage &image, qreal x, qreal y)
{
    const qreal c = mediumImageSize;
    CorrectedImage result;
    result.scaled = makeSmallerEdgeEqualTo(image, c, c);
    const qreal w = result.scaled.width();
    const qreal h = result.scaled.height();
    // The offset is held between c - w and 0, so no gap opens at either side: with 50 pixels of
    // excess, -80 becomes -50 and 20 becomes 0.
    result.x = w > c ? std::min<qreal>(0, std::max(x, c - w)) : 0;
    result.y = h > c ? std::min<qreal>(0, std::max(y, c - h)) : 0;

    result.square = transparentImage(QSize(int(c), int(c)));
    QPainter painter(&result.square);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The offsets are y-up: the picture's bottom edge lies y above the square's bottom edge.
    painter.drawImage(QPointF(result.x, c - h - result.y), result.scaled);
    return result;
}

QImage tinted(const QImage &image, const QColor &color)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull())
        return copy;
    QPainter painter(&copy);
    // SourceAtop keeps the alpha of the pixel below and blends by the colour's own alpha, so a
    // half-transparent colour lets the picture show through.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    return copy;
}

QImage tinted(const QString &name, const QColor &color)
{
    return tinted(namedImage(name), color);
}

QImage namedImage(const QString &name)
{
    QImage image(QStringLiteral("images:%1.png").arg(name));
    if (image.isNull())
        fatalError(QStringLiteral("the application has no picture \"%1\"").arg(name));
    return image;
}

bool hasNamedImage(const QString &name)
{
    return QFile::exists(QStringLiteral("images:%1.png").arg(name));
}

std::optional<QImage> shippedImage(const QString &name)
{
    // Checking first keeps a missing picture away from namedImage's fatal error; a file that
    // exists but cannot be decoded still ends the program.
    if (!hasNamedImage(name))
        return std::nullopt;
    return namedImage(name);
}

QImage blank()
{
    return namedImage(QStringLiteral("Empty"));
}

std::optional<QImage> image(const QByteArray &data, const ImageDecodeLimits &limits)
{
    return image(data, limits, {});
}

std::optional<QImage> image(const QByteArray &data, const ImageDecodeLimits &limits,
                            const std::function<QSize(QSize)> &decodedSize)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    // The product is taken in 64 bits, as two int sides could overflow an int. By default 10,000 ×
    // 6,000 is refused for its 60 million pixels although both sides pass.
    if (!size.isValid() || size.isEmpty() || size.width() > limits.maximumSide || size.height() > limits.maximumSide
        || qint64(size.width()) * size.height() > limits.maximumPixels)
        return std::nullopt;
    // Process-wide: a file that lies about its size in its header still cannot make the decoder
    // allocate more than this. Written only when it differs, as decoding may run on several threads.
    if (QImageReader::allocationLimit() != limits.allocationLimitMegabytes)
        QImageReader::setAllocationLimit(limits.allocationLimitMegabytes);
    if (decodedSize) {
        const QSize wanted = decodedSize(size);
        if (wanted != size)
            reader.setScaledSize(wanted);
    }
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    decoded.setDevicePixelRatio(1);
    return decoded;
}

std::optional<QByteArray> pngData(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    constexpr qreal dotsPerInch = 120;
    constexpr qreal metresPerInch = 0.0254;
    QImage copy = image;
    // PNG stores dots per metre: 120 / 0.0254 is about 4724.4, recorded as 4724. Setting it on the
    // copy leaves the caller's picture unchanged.
    copy.setDotsPerMeterX(qRound(dotsPerInch / metresPerInch));
    copy.setDotsPerMeterY(qRound(dotsPerInch / metresPerInch));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(copy))
        return std::nullopt;
    return bytes;
}

bool writeToFile(const QImage &image, const QString &file, ImageFileType type)
{
    if (image.isNull())
        return false;
    const char *format = "png";
    switch (type) {
    case ImageFileType::Png:
        format = "png";
        break;
    case ImageFileType::Jpeg:
        format = "jpeg";
        break;
    case ImageFileType::Bmp:
        format = "bmp";
        break;
    }
    // QSaveFile writes to a temporary file that replaces the target in commit(), so a failed
    // encoding must cancel and return before reaching it.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&out, format);
    if (type == ImageFileType::Jpeg)
        writer.setQuality(100);
    if (!writer.write(image)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace ImageAdapter
