#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/StandInImageCache.h"

#include "Services/DarkMode.h"

namespace {

ImageCache *installed = nullptr;

} // namespace

ImageCache &ImageCache::shared()
{
    static StandInImageCache standIn;
    return installed != nullptr ? *installed : standIn;
}

void ImageCache::setShared(ImageCache *cache)
{
    installed = cache;
}

std::optional<QImage> StandInImageCache::cache(const Key &hashable, CacheVersion, const Process &process)
{
    const auto key = std::make_tuple(hashable, DarkMode::shared().dark());
    if (auto found = m_images.find(key); found != m_images.end())
        return found->second;
    std::optional<QImage> made = process ? process() : std::nullopt;
    if (!made)
        return std::nullopt;
    m_images.emplace(key, *made);
    return made;
}

void StandInImageCache::clear(const Key &hashable)
{
    m_images.erase(std::make_tuple(hashable, false));
    m_images.erase(std::make_tuple(hashable, true));
}
