#include "Panes/Analyze/Reporters/CardImageMakerForReporter.h"

#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Kit/Layers/LayerRenderer.h"

#include "Model/AssetLocator.h"
#include "Model/Card.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <memory>

namespace {

// The contents scale of the layers: the picture's three pixels a unit. Layers keep their contents as
// pictures at this scale; more would only be scaled down again, at a cost that grows with its square.
constexpr qreal cardPictureContentsScale = 3;

// The arrow-source disc that card layers place on every card; the board's own when the reports have
// none of their own.
QImage cardPictureArrowSource()
{
    static const QImage disc = [] {
        if (auto shipped = ImageAdapter::shippedImage(QStringLiteral("SociogramNodeRelation")))
            return *shipped;
        return IdeaCardStripLayers::shared().targetImage().value_or(QImage());
    }();
    return disc;
}

std::unique_ptr<IdeaComponent> cardPictureLayer(IdeaViewProtocol &host, Card &card, const AssetLocator *assets)
{
    const QImage disc = cardPictureArrowSource();
    switch (cardKindFromRawValue(card.kind()).value_or(CardKind::vanilla)) {
    case CardKind::vanilla:
        return std::make_unique<CardLayer>(&host, &card, cardPictureContentsScale, 1, disc,
                                           CardImageMakerForReporter::forcedWidth);
    case CardKind::title:
        return std::make_unique<TitleCardLayer>(&host, &card, cardPictureContentsScale, 1, disc,
                                                CardImageMakerForReporter::forcedWidth);
    default:
        return std::make_unique<ImageCardLayer>(&host, &card, cardPictureContentsScale, 1, assets, disc);
    }
}

// Keeps the light appearance while it lives, and gives back what was there before.
class CardPictureLightAppearance
{
public:
    CardPictureLightAppearance() : m_wasMasked(DarkMode::shared().masked()) { DarkMode::shared().mask(); }
    ~CardPictureLightAppearance()
    {
        if (!m_wasMasked)
            DarkMode::shared().unmask();
    }
    CardPictureLightAppearance(const CardPictureLightAppearance &) = delete;
    CardPictureLightAppearance &operator=(const CardPictureLightAppearance &) = delete;

private:
    bool m_wasMasked;
};

} // namespace

std::optional<QImage> CardImageMakerForReporter::draw(Card &card, const AssetLocator *assets)
{
    const CardPictureLightAppearance light;
    IdeaViewForCardImageMakerForReporter host;
    std::unique_ptr<IdeaComponent> layer = cardPictureLayer(host, card, assets);
    layer->zoom(1);
    const QRectF frame = layer->frame();
    const int width = int(std::floor(3 * frame.width()));
    const int height = int(std::floor(3 * frame.height()));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(2.9, 2.9);
    painter.translate(2, 2);
    LayerRenderer::render(painter, *layer, frame, QRectF(QPointF(0, 0), frame.size()));
    painter.end();
    return picture;
}

std::optional<QString> CardImageMakerForReporter::cachedPicture(Card &card, const AssetLocator &pictures,
                                                                const AssetLocator *assets)
{
    if (card.uniqueId().isEmpty())
        return std::nullopt;
    const std::optional<QString> path = card.urlInTemp(pictures);
    if (!path)
        return std::nullopt;
    if (QFileInfo(*path).isFile())
        return path;
    const std::optional<QImage> picture = draw(card, assets);
    if (!picture || !write(*picture, *path))
        return std::nullopt;
    return path;
}

bool CardImageMakerForReporter::write(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Light compression: the file is a cache, written while the user waits for the report.
    QImageWriter writer(&file, "png");
    writer.setQuality(80);
    if (!writer.write(picture))
        return false;
    return file.commit();
}
