#include "Model/Image.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Bundle.h"
#include "Services/ImageAdapter.h"

#include <QFile>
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
    const std::optional<QString> path = url().isEmpty() || !assetsUrl ? std::nullopt : assetsUrl(url());
    if (!path)
        return emptyImage();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return emptyImage();
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return emptyImage();
    return ImageAdapter::image(data);
}

std::vector<Image *> Image::allImages(const ObjectContext &moc)
{
    return moc.fetch(fetchRequest());
}

QImage Image::emptyImage()
{
    static const QImage empty = [] {
        const std::optional<QString> path = cachedBundle().pathForResource(QStringLiteral("Empty"), QStringLiteral("png"));
        QImage image = path ? QImage(*path) : QImage();
        if (image.isNull())
            fatalError(QStringLiteral("The library has no picture \"Empty\""));
        image.setDevicePixelRatio(1);
        return image;
    }();
    return empty;
}
