#pragma once

#include "Kit/Lists/ImageCache.h"

#include <map>
#include <tuple>

// An image cache in memory that keeps only the normal variant: every variant asked for answers the
// normal picture, so rows show the picture unchanged. Keyed by key and appearance.
class StandInImageCache final : public ImageCache
{
public:
    std::optional<QImage> cache(const Key &hashable, CacheVersion version, const Process &process) override;
    void clear(const Key &hashable) override;

    int size() const { return int(m_images.size()); }

private:
    std::map<std::tuple<Key, bool>, QImage> m_images;
};
