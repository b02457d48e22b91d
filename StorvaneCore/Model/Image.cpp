/*
 * Describes the image item to the document model and loads its picture through the asset reader.
 * Data that is no picture yields none, while the other read errors yield the placeholder from
 * emptyImage.
 */
#include "Model/Image.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AssetReader.h"
#include "Services/Bundle.h"

#include <QImage>

static void describeImage(EntityBuilder &entity)
{
    entity.attribute("url", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Image, "Image", describeImage)
STORVANE_REGISTER_ENTITY(documentModelName, Image)

void Image::destroy(const ItemSelection &selection)
{
    Q_UNUSED(selection)
    BaseItem::destroy();
}

std::optional<QImage> Image::nsImage(const AssetsUrl &assetsUrl) const
{
    AssetReader::AssetResult<AssetReader::AssetPicture> picture = AssetReader::readPicture(url(), assetsUrl);
    if (picture)
        return std::move(picture).value().image;
    if (picture.error().kind() == AssetReader::AssetError::Kind::notAPicture)
        return std::nullopt;
    return emptyImage();
}

std::vector<Image *> Image::allImages(const ObjectContext &moc)
{
    return moc.fetch(fetchRequest());
}

QImage Image::emptyImage()
{
    // Loaded on the first call and kept for the rest of the run. A missing resource therefore
    // stops the program when the placeholder is first needed, not at start.
    static const QImage empty = [] {
        const std::optional<QString> path = cachedBundle().pathForResource(QStringLiteral("Empty"), QStringLiteral("png"));
        QImage image = path ? QImage(*path) : QImage();
        if (image.isNull())
            fatalError(QStringLiteral("The library has no picture \"Empty\""));
        // Keeps one point per pixel, as for pictures read from the package.
        image.setDevicePixelRatio(1);
        return image;
    }();
    return empty;
}
