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
#include "Services/PngRows.h"

#include <QFileInfo>
#include <QPainter>
#include <QFile>

#include <cmath>
#include <cstdio>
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
        return IdeaCardStripLayers::arrowSourceDisc();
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


// The picture as PNG: straight 8-bit RGBA (every picture has its transparent margin). Rows that differ
// from the row above are filtered by the pixel to their left: the pictures are cards on a transparent
// ground, mostly runs of one colour, which that turns into runs of zeros. zlib's general matching at its
// fastest level takes no longer than its run-length strategy here, for files half the size (a text card
// of 648 by 805 pixels: 126 KB against 252 KB). None when the stream cannot be made.
std::optional<QByteArray> cardPicturePng(const QImage &image, CardImageMakerForReporter::Encoding encoding)
{
    const QImage picture = image.format() == QImage::Format_ARGB32_Premultiplied
                               ? image
                               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return PngRows::encode(picture,
                           {.pixels = PngRows::Pixels::premultiplied,
                            .filter = PngRows::Filter::sub,
                            .strategy = PngRows::Strategy::general},
                           encoding == CardImageMakerForReporter::Encoding::twoThreads ? 2 : 1);
}

} // namespace

std::optional<QImage> CardImageMakerForReporter::draw(Card &card, const AssetLocator *assets)
{
    const DarkModeMask light;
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

bool CardImageMakerForReporter::write(const QImage &picture, const QString &path, Encoding encoding)
{
    if (picture.isNull())
        return false;
    const std::optional<QByteArray> bytes = cardPicturePng(picture, encoding);
    if (!bytes)
        return false;
    // Written beside its place and renamed into it, so that a report never finds half a picture; not
    // flushed to the disk, as a saved document is: these pictures are remade whenever they are missing.
    const QString partial = path + QStringLiteral(".partial");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size()) {
        file.remove();
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}
