/*
 * Fetches the picture of a character, prop or location from the image cache belonging to the given
 * package; the three overloads differ only in the entity's type and pass the cache's answer on
 * unchanged.
 */
#include "EntityPictures.h"

namespace EntityPictures {

std::optional<QImage> picture(const Charakter &charakter, const PackageManager &packageManager, CacheVersion version)
{
    return ImageCache::of(packageManager).cache(packageManager, charakter, version);
}

std::optional<QImage> picture(const Props &props, const PackageManager &packageManager, CacheVersion version)
{
    return ImageCache::of(packageManager).cache(packageManager, props, version);
}

std::optional<QImage> picture(const Location &location, const PackageManager &packageManager, CacheVersion version)
{
    return ImageCache::of(packageManager).cache(packageManager, location, version);
}

} // namespace EntityPictures
