#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ImageCacheStore.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "ObjectStore/ManagedObject.h"
#include "Services/AssetReader.h"
#include "Services/ImageAdapter.h"

namespace {

ImageCache *installedImageCache = nullptr;

template<typename MediaKind>
std::vector<Media *> asMedia(const std::vector<MediaKind *> &media)
{
    return {media.begin(), media.end()};
}

} // namespace

ImageCache::Key ImageCache::keyOf(const ManagedObject &object)
{
    return ObjectKey{object.context(), object.objectId()};
}

ImageCache &ImageCache::shared()
{
    static ImageCacheStore own;
    return installedImageCache != nullptr ? *installedImageCache : own;
}

void ImageCache::setShared(ImageCache *cache)
{
    installedImageCache = cache;
}

std::optional<QImage> ImageCache::cache(const QString &file, CacheVersion version)
{
    return cache(file, version, [file]() -> std::optional<QImage> {
        const auto bytes = AssetReader::readFile(file, file);
        if (!bytes.ok())
            return std::nullopt;
        return ImageAdapter::image(bytes.value());
    });
}

std::optional<QImage> ImageCache::cache(const PackageManager &packageManager, const Charakter &charakter,
                                        CacheVersion version)
{
    return cache(keyOf(charakter), version, [&packageManager, &charakter] {
        return CacheLoaders::entityPicture(packageManager, asMedia(charakter.mediaAsArray()));
    });
}

std::optional<QImage> ImageCache::cache(const PackageManager &packageManager, const Location &location,
                                        CacheVersion version)
{
    return cache(keyOf(location), version, [&packageManager, &location] {
        return CacheLoaders::entityPicture(packageManager, asMedia(location.mediaAsArray()));
    });
}

std::optional<QImage> ImageCache::cache(const PackageManager &packageManager, const Props &props, CacheVersion version)
{
    return cache(keyOf(props), version, [&packageManager, &props] {
        return CacheLoaders::entityPicture(packageManager, asMedia(props.mediaAsArray()));
    });
}

std::optional<QImage> ImageCache::cache(const PackageManager &packageManager, const Media &media)
{
    // Keyed by where the file lies rather than by its bare name, so that two documents never share an entry.
    const std::optional<QString> file = CacheLoaders::assetFile(packageManager, media.path());
    if (!file)
        return std::nullopt;
    const QString path = media.path();
    return cache(*file, CacheVersion::normal,
                 [&packageManager, path] { return CacheLoaders::mediaPicture(packageManager, path); });
}
