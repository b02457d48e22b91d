#pragma once

#include "Kit/CardStrip/CardStripLayers.h"

#include <memory>

class AssetLocator;
class IdeaComponent;
class ScalingIdeaView;

// One card layer of the idea board in a strip or column: the strip's scale is its host's zoom.
class IdeaCardStripLayer final : public CardStripLayer
{
public:
    IdeaCardStripLayer(Card *card, std::unique_ptr<ScalingIdeaView> host, std::unique_ptr<AssetLocator> assets,
                       bool isTextCard);
    ~IdeaCardStripLayer() override;

    // Made after the layer, with host() as its host and assets() as its pictures' source.
    void setRoot(std::unique_ptr<IdeaComponent> root);
    IdeaComponent &root() const { return *m_root; }
    ScalingIdeaView &host() const { return *m_host; }
    const AssetLocator *assets() const { return m_assets.get(); }

    bool isTextCard() const override { return m_isTextCard; }
    // The card's size in its internal units.
    QSizeF naturalSize() const override;
    void zoom(qreal scale) override;
    void paint(QPainter &painter, const QRectF &target) const override;

private:
    std::unique_ptr<ScalingIdeaView> m_host;
    std::unique_ptr<AssetLocator> m_assets;
    std::unique_ptr<IdeaComponent> m_root;
    bool m_isTextCard;
};

// The idea board's text and image card layers for the card strips and the Write pane's cards column.
class IdeaCardStripLayers final : public CardStripLayers
{
public:
    // The disc drawn where a card's arrows start: the shipped picture, or a drawn one when it is missing.
    static QImage arrowSourceDisc();

    std::optional<QImage> targetImage() const override;
    std::unique_ptr<CardStripLayer> textCardLayer(Card &card, qreal parentContentsScale, qint64 sizeClass,
                                                  const QImage &targetImage, qreal forcedWidth) override;
    std::unique_ptr<CardStripLayer> imageCardLayer(Card &card, qreal parentContentsScale, qint64 sizeClass,
                                                   PackageManager *packageManager,
                                                   const QImage &targetImage) override;
};
