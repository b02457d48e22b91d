/*
 * Paints a layer tree by recursion, a parent before its sublayers. image() makes a picture and
 * calls render(), which sets the flip and scale that paintTree() starts from. Transform, opacity
 * and clip add up in the painter on the way down, so each level saves and restores it.
 */
#include "Kit/Layers/LayerRenderer.h"

#include "Kit/Layers/Layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LayerRenderer {

namespace {

void paintTree(QPainter &painter, const Layer &layer)
{
    if (layer.isHidden())
        return;
    painter.save();
    painter.setWorldTransform(layer.shownTransformToSuperlayer(), true);
    painter.setOpacity(painter.opacity() * layer.presentedOpacity());
    // Set after the transform, since boundsShape() is in the layer's own coordinates; intersecting
    // keeps the clips of the layers above.
    if (layer.masksToBounds())
        painter.setClipPath(layer.boundsShape(), Qt::IntersectClip);
    layer.paintSelf(painter);
    std::vector<const Layer *> order;
    order.reserve(layer.sublayers().size());
    for (const auto &sublayer : layer.sublayers())
        order.push_back(sublayer.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Layer *a, const Layer *b) { return a->zPosition() < b->zPosition(); });
    for (const Layer *sublayer : order)
        paintTree(painter, *sublayer);
    painter.restore();
}

} // namespace

void render(QPainter &painter, const Layer &root, const QRectF &area, const QRectF &target)
{
    if (area.isEmpty() || target.isEmpty())
        return;
    painter.save();
    // An area (0, 0, 100, 50) into a target (0, 0, 200, 100) scales y by -2: y 0 lands at 100, y
    // 50 at 0.
    painter.translate(target.left(), target.bottom());
    painter.scale(target.width() / area.width(), -target.height() / area.height());
    painter.translate(-area.left(), -area.top());
    paintTree(painter, root);
    painter.restore();
}

QImage image(const Layer &root, const QRectF &area, qreal scale, const QColor &background)
{
    if (area.isEmpty() || !(scale > 0) || !std::isfinite(scale))
        return {};
    // 10.2 units at scale 1 take 11 pixels, but the target below stays 10.2 wide, so rounding up
    // stretches nothing.
    const QSize size(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    render(painter, root, area, QRectF(0, 0, area.width() * scale, area.height() * scale));
    return picture;
}

} // namespace LayerRenderer
