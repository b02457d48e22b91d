/*
 * Wraps cards of the idea board so that strips and columns can measure, zoom and paint them
 * without a board. Each wrapper owns a host view, an optional picture source and the card
 * component built on them. The factory methods make the wrapper first, since the component takes
 * pointers to its host and assets, and then hand the component over with setRoot(). Measuring,
 * zooming and painting all go to that component and need it set.
 */
#include "Components/IdeaCards/IdeaCardStripLayers.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Kit/Layers/LayerRenderer.h"

#include "Model/Card.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageManager.h"
#include "Services/ImageAdapter.h"

#include <QPainter>

namespace {

// The arrow-source disc: a ring around a dot, drawn at four pixels a unit of its 18-unit square.
QImage drawnDisc()
{
    // The pen of 6 straddles a circle of radius 30, so the ring covers radii 27 to 33 and leaves 3
    // pixels clear at each edge; the dot has radius 12.
    QImage disc(72, 72, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(6, 6, 60, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QRectF(24, 24, 24, 24));
    return disc;
}

} // namespace

IdeaCardStripLayer::IdeaCardStripLayer(Card *card, std::unique_ptr<ScalingIdeaView> host,
                                       std::unique_ptr<AssetLocator> assets, bool isTextCard)
    : CardStripLayer(card)
    , m_host(std::move(host))
    , m_assets(std::move(assets))
    , m_isTextCard(isTextCard)
{
}

// m_root is declared last and so destroyed first, while the host and the assets it points to still
// exist.
IdeaCardStripLayer::~IdeaCardStripLayer() = default;

void IdeaCardStripLayer::setRoot(std::unique_ptr<IdeaComponent> root)
{
    m_root = std::move(root);
}

QSizeF IdeaCardStripLayer::naturalSize() const
{
    return m_root->bounds().size();
}

void IdeaCardStripLayer::zoom(qreal scale)
{
    // The host's zoom goes first because the component's zoom() reads it to scale resize handles
    // back.
    m_host->setInfiniteViewZoom(scale);
    m_root->zoom(scale);
}

void IdeaCardStripLayer::paint(QPainter &painter, const QRectF &target) const
{
    LayerRenderer::render(painter, *m_root, m_root->frame(), target);
}

QImage IdeaCardStripLayers::arrowSourceDisc()
{
    // Made once, on the first call, and shared afterwards. The argument of value_or() is evaluated
    // either way, so the fallback is drawn even when the shipped picture loads.
    static const QImage disc = ImageAdapter::shippedImage(QStringLiteral("ArrowSource")).value_or(drawnDisc());
    return disc;
}

std::optional<QImage> IdeaCardStripLayers::targetImage() const
{
    return arrowSourceDisc();
}

std::unique_ptr<CardStripLayer> IdeaCardStripLayers::textCardLayer(Card &card, qreal parentContentsScale,
                                                                   qint64 sizeClass, const QImage &targetImage,
                                                                   qreal forcedWidth)
{
    auto layer = std::make_unique<IdeaCardStripLayer>(&card, std::make_unique<ScalingIdeaView>(), nullptr, true);
    layer->setRoot(std::make_unique<CardLayer>(&layer->host(), &card, parentContentsScale, sizeClass, targetImage,
                                               forcedWidth));
    return layer;
}

std::unique_ptr<CardStripLayer> IdeaCardStripLayers::imageCardLayer(Card &card, qreal parentContentsScale,
                                                                    qint64 sizeClass, PackageManager *packageManager,
                                                                    const QImage &targetImage)
{
    std::unique_ptr<AssetLocator> assets;
    // Without a package manager the assets stay null, and the image card is given a null picture
    // source.
    if (packageManager)
        assets = std::make_unique<PackageAssetLocator>(*packageManager);
    auto layer =
        std::make_unique<IdeaCardStripLayer>(&card, std::make_unique<ScalingIdeaView>(), std::move(assets), false);
    layer->setRoot(std::make_unique<ImageCardLayer>(&layer->host(), &card, parentContentsScale, sizeClass,
                                                    layer->assets(), targetImage));
    return layer;
}
