#pragma once

#include "Kit/CardStrip/CardStripLayers.h"

#include <memory>

class Layer;

// A card of the card strip drawn by a layer tree: the idea board's card layers join the strip's host
// views through it. Its natural size is the root's frame; the strip's scale stretches the painting.
class LayerTreeCardStripLayer final : public CardStripLayer
{
public:
    LayerTreeCardStripLayer(Card *card, std::unique_ptr<Layer> root, bool isTextCard);
    ~LayerTreeCardStripLayer() override;

    Layer &root() const { return *m_root; }

    bool isTextCard() const override { return m_isTextCard; }
    QSizeF naturalSize() const override;
    void zoom(qreal scale) override;
    void paint(QPainter &painter, const QRectF &target) const override;

private:
    std::unique_ptr<Layer> m_root;
    bool m_isTextCard;
};
