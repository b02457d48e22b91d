/*
 * Shows a picture from the document's assets with a title bar and takes the card's height from the
 * picture's shape. The card's path is turned into a decoded image, or the placeholder when that
 * fails, and one image sublayer holds the result. The constructor loads the picture and then calls
 * refresh(), which handles layout there and on later updates. Each refresh compares the card's
 * path with the remembered one, decodes again only when they differ, and then places picture,
 * border and title.
 */
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"

#include "Components/IdeaCards/Misc/ImageLayer.h"

#include "Model/AssetLocator.h"
#include "Model/Card.h"
#include "Model/Image.h"
#include "Services/AssetReader.h"

namespace {

std::optional<QString> pathOf(const Card *card)
{
    // An empty path counts as none, so a missing card and a card without a picture compare equal
    // in refresh().
    if (!card || card->imagePath().isEmpty())
        return std::nullopt;
    return card->imagePath();
}

} // namespace

std::optional<QImage> ImageCardLayer::assetPicture(const AssetLocator *assets, const QString &name)
{
    if (!assets)
        return std::nullopt;
    auto picture = AssetReader::readPicture(name, [assets](const QString &file) { return assets->assetsUrl(file); });
    if (!picture)
        return std::nullopt;
    QImage image = std::move(picture).value().image;
    // An image without pixels counts as a failure, so pictureFor() falls back to the placeholder
    // instead of handing on a zero size.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    return image;
}

QImage ImageCardLayer::pictureFor(const std::optional<QString> &path) const
{
    if (path) {
        if (std::optional<QImage> picture = assetPicture(m_assets, *path))
            return *picture;
    }
    return Image::emptyImage();
}

ImageCardLayer::ImageCardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                               const AssetLocator *assets, const QImage &targetImage)
    : TitledCardLayer(ideaView, card, parentViewContentsScale, size, targetImage, {false, true})
    , m_assets(assets)
{
    // Remembered before refresh() runs, which then sees no change and does not decode the same
    // picture twice.
    m_currentImage = pathOf(card);
    auto picture = std::make_unique<ImageLayer>(pictureFor(m_currentImage), false);
    picture->setContentsScale(2 * parentViewContentsScale);
    m_imageLayer = static_cast<ImageLayer *>(addSublayer(std::move(picture)));
    setContent(*m_imageLayer, ZOffset::picture);
    t([&] {
        setMasksToBounds(false);
        setMaskedCorners(Layer::Corner::MinXMaxY | Layer::Corner::MaxXMaxY);
    });
    refresh(parentViewContentsScale);
    t([&] { setBackgroundColor(std::nullopt); });
    m_imageLayer->setNeedsDisplay();
    setZPositionForSelfAndChildren(card ? card->zPosition() : 0);
    ideaSubtleShadow();
    t([&] { setCornerRadius(cardCornerRadius); });
}

ImageCardLayer::~ImageCardLayer() = default;

void ImageCardLayer::refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize, const AttributedString *)
{
    const bool showTitle = card() && card()->showTitle();
    const qreal tH = titleBehaviour().titleHeight();
    t([&] { setMaskedCorners(showTitle ? Layer::Corners(Layer::Corner::MinXMaxY | Layer::Corner::MaxXMaxY) : Layer::Corners()); });

    const std::optional<QString> path = pathOf(card());
    const bool changed = path != m_currentImage;
    m_currentImage = path;
    // A path that could not be read is remembered too, so later refreshes keep the placeholder
    // without trying the file again.
    if (changed)
        m_imageLayer->setImage(pictureFor(path));

    const QImage &picture = m_imageLayer->image();
    const qreal w = forceSize ? forceSize->width() : card() ? qreal(card()->width()) : bounds().width();
    // The picture is never empty (the placeholder stands in), but a zero width must not divide.
    const qreal pictureHeight = picture.width() > 0 ? picture.height() * w / picture.width() : w;
    // A 400 × 300 picture on a card 200 wide with a 20 high title is 300 * 200 / 400 = 150 high,
    // and the card 170.
    const qreal h = pictureHeight + tH;
    refreshCardBorder(w, h);
    t([&] {
        if (changed)
            m_imageLayer->setNeedsDisplay();
        m_imageLayer->setFrame(QRectF(0, 0, w, h - tH));
        setBounds(QRectF(0, 0, w, h));
        m_imageLayer->setBorderWidth(0);
    });
    refreshTitleAndDisc(titleBehaviour(), arrowSourceBehaviour(), w, h, parentViewContentsScale);
    setZPositionForSelfAndChildren(zPosition());
}

QSizeF ImageCardLayer::minimalSize() const
{
    const qreal zoom = hostZoom();
    const QImage &picture = m_imageLayer->image();
    const qreal tH = titleBehaviour().titleHeight();
    const qreal pw = picture.width();
    const qreal ph = picture.height();
    // The check keeps a picture and title without any height from dividing by zero.
    const qreal width = ph + tH > 0 ? minimalSide * zoom * pw / (ph + tH) : minimalSide * zoom;
    return {width, minimalSide * zoom + tH};
}
