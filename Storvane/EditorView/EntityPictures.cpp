#include "EntityPictures.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "Package/PackageManager.h"
#include "Services/AssetReader.h"

#include <QDir>

namespace EntityPictures {

namespace {

template<typename MediaSet>
std::optional<QImage> firstPicture(const void *owner, const MediaSet &media, const PackageManager &packageManager,
                                   CacheVersion version)
{
    const Media *first = nullptr;
    for (const Media *candidate : media) {
        if (!first || candidate->order() < first->order())
            first = candidate;
    }
    if (!first || first->path().isEmpty())
        return std::nullopt;
    const QString folder = packageManager.assetsUrl();
    const QString path = first->path();
    return ImageCache::shared().cache(owner, version, [folder, path]() -> std::optional<QImage> {
        const auto read = AssetReader::readPicture(path, [folder](const QString &file) -> std::optional<QString> {
            return QDir(folder).filePath(file);
        });
        if (!read.ok())
            return std::nullopt;
        return read.value().image;
    });
}

} // namespace

std::optional<QImage> picture(const Charakter &charakter, const PackageManager &packageManager, CacheVersion version)
{
    return firstPicture(&charakter, charakter.media(), packageManager, version);
}

std::optional<QImage> picture(const Props &props, const PackageManager &packageManager, CacheVersion version)
{
    return firstPicture(&props, props.media(), packageManager, version);
}

std::optional<QImage> picture(const Location &location, const PackageManager &packageManager, CacheVersion version)
{
    return firstPicture(&location, location.media(), packageManager, version);
}

} // namespace EntityPictures
