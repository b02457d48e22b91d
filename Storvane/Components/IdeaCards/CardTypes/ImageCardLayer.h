#pragma once

#include "Components/IdeaCards/CardTypes/TitledCardLayer.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class AssetLocator;
class ImageLayer;

// An image card: a picture from the document's assets under the card's title bar. Its width is the
// card's (or a forced one); its height follows the picture's aspect ratio plus the title bar. A picture
// that cannot be had (no file, unreadable, beyond the decoding limits, empty) shows as "Empty".
class ImageCardLayer : public TitledCardLayer
{
public:
    // `assets` outlives the layer; none shows every picture as "Empty".
    ImageCardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                   const AssetLocator *assets, const QImage &targetImage);
    ~ImageCardLayer() override;

    ImageLayer &imageLayer() const { return *m_imageLayer; }
    // The path of the picture shown, to notice a change.
    const std::optional<QString> &currentImage() const { return m_currentImage; }

    // Reloads the picture when the card's path changed; only the width of `forceSize` counts.
    void refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize = std::nullopt,
                 const AttributedString *parentString = nullptr) override;
    QSizeF minimalSize() const override;

    // The picture of an asset, within the decoding limits; none when it cannot be had.
    static std::optional<QImage> assetPicture(const AssetLocator *assets, const QString &name);

private:
    QImage pictureFor(const std::optional<QString> &path) const;

    std::optional<QString> m_currentImage;
    ImageLayer *m_imageLayer = nullptr;
    const AssetLocator *m_assets;
};
