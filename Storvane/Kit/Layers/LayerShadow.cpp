/*
 * Makes blurred shadow pictures of paths and stretches them to other sizes. picture() fills the
 * shape into an alpha mask with a margin from reach(), blurs it with blurAlpha(), then tints it.
 * stretched() builds a larger or smaller picture from that one by keeping its edges and repeating
 * its middle. Both look in QPixmapCache first, and the stretched key extends the picture's own
 * key, so whatever changes the look has to be part of keyOf().
 */
#include "Kit/Layers/LayerShadow.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LayerShadow {

namespace {

// Half the width of each of the three boxes whose repeated averaging gives a Gaussian of deviation
// sigma (the three variances add up: 3 × (w² − 1) / 12 = sigma²).
int boxHalfWidth(qreal radius)
{
    // Radius 3 gives sigma 1.5, an ideal width of 3.16 and a half width of 1, so boxes of 3.
    // Radius 1 rounds to 0, which means no blur.
    const qreal sigma = radius / 2;
    const qreal width = std::sqrt(4 * sigma * sigma + 1);
    return std::max(0, int(std::lround((width - 1) / 2)));
}

// One running-sum box pass over `count` values `stride` apart.
void boxPass(uchar *line, int count, int stride, int half, std::vector<int> &scratch)
{
    // The line is overwritten in place while the running sum still has to subtract old values,
    // hence the copy.
    scratch.assign(count, 0);
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * stride];
    // Values beyond the ends count as 0 but the divisor stays the full width, so the ends fade
    // out: 0 0 255 0 0 with half 1 becomes 0 85 85 85 0.
    const int width = 2 * half + 1;
    int sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += (i >= 0 && i < count) ? scratch[i] : 0;
    for (int i = 0; i < count; ++i) {
        line[i * stride] = uchar(sum / width);
        const int leaving = i - half;
        const int entering = i + half + 1;
        if (leaving >= 0)
            sum -= scratch[leaving];
        if (entering < count)
            sum += scratch[entering];
    }
}

QString keyOf(const QPainterPath &shape, const QColor &color, qreal radius, qreal pixelsPerUnit)
{
    size_t seed = qHash(color.rgba());
    seed = qHashMulti(seed, radius, pixelsPerUnit, int(shape.fillRule()));
    // Elements are hashed with their absolute coordinates, so the same outline at another place
    // gets a key of its own.
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element element = shape.elementAt(i);
        seed = qHashMulti(seed, int(element.type), element.x, element.y);
    }
    const QRectF box = shape.boundingRect();
    return QStringLiteral("layer-shadow:%1:%2:%3").arg(seed).arg(box.width()).arg(box.height());
}

} // namespace

qreal reach(qreal radius)
{
    // Each of the three passes spreads the shape by one half width; one more pixel is spare. The
    // result is in the unit of the radius passed in, which picture() gives in pixels.
    return radius > 0 ? 3 * boxHalfWidth(radius) + 1 : 0;
}

void blurAlpha(QImage &alpha, qreal radius)
{
    // Expects one byte per pixel, as in Format_Alpha8. Rows are walked with stride 1 and columns
    // with the bytes per line, since scan lines may be padded.
    const int half = boxHalfWidth(radius);
    if (half == 0 || alpha.isNull())
        return;
    std::vector<int> scratch;
    const int width = alpha.width();
    const int height = alpha.height();
    const int stride = int(alpha.bytesPerLine());
    uchar *bits = alpha.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(bits + y * stride, width, 1, half, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(bits + x, height, stride, half, scratch);
    }
}

Picture picture(const QPainterPath &shape, const QColor &color, qreal radius, qreal pixelsPerUnit)
{
    const qreal scale = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1;
    // The blur is measured in pixels and turned back into units: radius 3 at scale 2 is 6 pixels,
    // half width 3, reach 10, so 5 units plus 1.
    const qreal margin = reach(radius * scale) / scale + 1;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    Picture made;
    // The cache holds only the pixmap, so origin and scale are filled in before the lookup and are
    // right on a hit too.
    made.origin = area.topLeft();
    made.unitsPerPixel = 1 / scale;
    made.key = keyOf(shape, color, radius, scale);
    if (QPixmapCache::find(made.key, &made.pixmap))
        return made;

    const QSize size(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))));
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The block ends the painter before the blur writes to the image's bits.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(-area.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    blurAlpha(alpha, radius * scale);

    QImage colored(size, QImage::Format_ARGB32_Premultiplied);
    // All four channels of the premultiplied colour are scaled by the mask, which keeps the pixel
    // premultiplied: an alpha of 128 under a mask of 85 gives 42.
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < size.height(); ++y) {
        const uchar *from = alpha.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(colored.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const uint a = from[x];
            to[x] = qRgba(qRed(premultiplied) * a / 255, qGreen(premultiplied) * a / 255,
                          qBlue(premultiplied) * a / 255, qAlpha(premultiplied) * a / 255);
        }
    }
    made.pixmap = QPixmap::fromImage(std::move(colored));
    QPixmapCache::insert(made.key, made.pixmap);
    return made;
}

QPixmap stretched(const Picture &picture, int edge, QSize size, bool mirrorX, bool mirrorY)
{
    const QString key = QStringLiteral("%1:stretched:%2:%3x%4:%5%6")
                            .arg(picture.key)
                            .arg(edge)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(int(mirrorX))
                            .arg(int(mirrorY));
    QPixmap made;
    if (QPixmapCache::find(key, &made))
        return made;
    const QImage from = picture.pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int fromWidth = from.width();
    const int fromHeight = from.height();
    const int width = size.width();
    const int height = size.height();
    // Both pictures need two edges and at least one middle pixel each way; otherwise the answer is
    // a null pixmap, which is not cached.
    if (edge < 0 || fromWidth < 2 * edge + 1 || fromHeight < 2 * edge + 1 || width < 2 * edge + 1 || height < 2 * edge + 1)
        return made;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        // With edge 10, from 21 to 50 rows: rows 0 to 9 are copied, 10 to 39 repeat source row 10,
        // and 40 to 49 take 11 to 20. Columns go the same way below.
        const int fromY = y < edge ? y : y >= height - edge ? y - (height - fromHeight) : edge;
        const auto *line = reinterpret_cast<const QRgb *>(from.constScanLine(fromY));
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::copy(line, line + edge, to);
        std::fill(to + edge, to + width - edge, line[edge]);
        std::copy(line + fromWidth - edge, line + fromWidth, to + width - edge);
    }
    if (mirrorX || mirrorY)
        image = std::move(image).mirrored(mirrorX, mirrorY);
    made = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, made);
    return made;
}

} // namespace LayerShadow
