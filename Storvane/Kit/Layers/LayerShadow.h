#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>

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
};

// How far the blur reaches beyond the shape.
qreal reach(qreal radius);
// The picture of `shape` filled in `color` and blurred by `radius`, made at `pixelsPerUnit`.
Picture picture(const QPainterPath &shape, const QColor &color, qreal radius, qreal pixelsPerUnit);
// Blurs an image of format Alpha8 in place: three box passes each way, close to a Gaussian blur of
// standard deviation radius / 2.
void blurAlpha(QImage &alpha, qreal radius);

} // namespace LayerShadow
