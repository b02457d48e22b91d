#pragma once

#include <QGraphicsItem>

class Layer;

namespace LayerInternal {

// The Graphics View item of one layer: it paints the layer alone and answers its painted rectangle and
// shape; the layer sets its place, z value, opacity, visibility and clipping.
class LayerItem final : public QGraphicsItem
{
public:
    enum { Type = UserType + 0x4c61 };

    explicit LayerItem(Layer &layer) : m_layer(layer) { }

    Layer &layer() const { return m_layer; }
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    using QGraphicsItem::prepareGeometryChange;

private:
    Layer &m_layer;
};

} // namespace LayerInternal
