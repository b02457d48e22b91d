#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>

// The blurred pictures of layer shadows. A picture depends on the shape, the colour and the blur only
// (the offset and the opacity are applied when it is drawn), so the many cards of one size share one,
// kept in QPixmapCache. Main thread only (QPixmap).
namespace LayerShadow {

struct Picture
{
    QPixmap pixmap;
    // Where the pixmap's top left corner lies relative to the shape's coordinates, in those units.
    QPointF origin;
    // Units of the shape per pixel of the pixmap.
    qreal unitsPerPixel = 1;
    // What the picture is kept under in QPixmapCache.
    QString key;
};

// How far the blur reaches beyond the shape.
qreal reach(qreal radius);
// The picture of `shape` filled in `color` and blurred by `radius`, made at `pixelsPerUnit`.
Picture picture(const QPainterPath &shape, const QColor &color, qreal radius, qreal pixelsPerUnit);
// `picture`, whose shape is straight from `edge` pixels in from each side, widened or narrowed to
// `size` (at least 2 × edge + 1 each way) by repeating its first straight row and column, then
// mirrored as asked: the shadow of a larger shape with the same corners, in whole pixels. Kept in
// QPixmapCache, so each card size is put together once.
QPixmap stretched(const Picture &picture, int edge, QSize size, bool mirrorX, bool mirrorY);
// Blurs an image of format Alpha8 in place: three box passes each way, close to a Gaussian blur of
// standard deviation radius / 2.
void blurAlpha(QImage &alpha, qreal radius);

} // namespace LayerShadow
