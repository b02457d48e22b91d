#pragma once

#include "Kit/CardStrip/CardStripLayers.h"

// The card layers of the cards column until the idea board's own layers come: each card is a sized
// item (a text card its forced width by its board height, an image card its board size) drawn as a
// rounded card with its title.
class SizedCardLayers final : public CardStripLayers
{
public:
    std::optional<QImage> targetImage() const override;
    std::unique_ptr<CardStripLayer> textCardLayer(Card &card, qreal parentContentsScale, qint64 sizeClass,
                                                  const QImage &targetImage, qreal forcedWidth) override;
    std::unique_ptr<CardStripLayer> imageCardLayer(Card &card, qreal parentContentsScale, qint64 sizeClass,
                                                   PackageManager *packageManager, const QImage &targetImage) override;
};
