#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class Layer;
class QPainter;

// Paints a layer tree into any QPainter (an image, a PDF page, a printer, a widget) without a scene:
// the same drawing as on a canvas, flipped once from the tree's y-up coordinates to the painter's y-down
// ones. Sublayers are painted in zPosition order, equal ones in sublayer order; hidden layers are left
// out. Vector devices get vector fills, borders and text; shadows and contents stay pictures.
namespace LayerRenderer {

// Paints the part `area` of the root's superlayer coordinates (y-up) into `target` of the painter's
// (y-down), stretched to fill it. Leaves the painter's state as it was.
void render(QPainter &painter, const Layer &root, const QRectF &area, const QRectF &target);

// A picture of `area` at `scale` pixels per unit, on `background`.
QImage image(const Layer &root, const QRectF &area, qreal scale = 1, const QColor &background = Qt::transparent);

} // namespace LayerRenderer
