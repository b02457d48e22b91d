#include "Kit/Layers/LayerTreeCardStripLayer.h"

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/LayerRenderer.h"

LayerTreeCardStripLayer::LayerTreeCardStripLayer(Card *card, std::unique_ptr<Layer> root, bool isTextCard)
    : CardStripLayer(card)
    , m_root(std::move(root))
    , m_isTextCard(isTextCard)
{
}

LayerTreeCardStripLayer::~LayerTreeCardStripLayer() = default;

QSizeF LayerTreeCardStripLayer::naturalSize() const
{
    return m_root->frame().size();
}

void LayerTreeCardStripLayer::zoom(qreal)
{
    // Nothing to adapt: the painting stretches the tree to the scaled frame, line widths with it.
}

void LayerTreeCardStripLayer::paint(QPainter &painter, const QRectF &target) const
{
    LayerRenderer::render(painter, *m_root, m_root->frame(), target);
}
