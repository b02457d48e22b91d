#pragma once

#include "Kit/Lists/ImageCache.h"

#include <QByteArray>
#include <QSize>

#include <array>
#include <map>
#include <vector>

class Media;

// The image cache in memory: for each appearance (light, dark) a map from key to the variants made so
// far. A miss runs the loader once and derives the variant from its picture; a hit only reads the map,
// whatever has become of the file behind it since. No size limit and no eviction: the loaders keep the
// pictures small (media at most 200 × 200, entities a 140-point square). Main thread only.
class ImageCacheStore final : public ImageCache
{
public:
    using ImageCache::cache;

    std::optional<QImage> cache(const Key &hashable, CacheVersion version, const Process &process) override;
    void clear(const Key &hashable) override;
    void clearAll() override;
    void forget(const ObjectContext *context) override;

    // How many keys hold at least one variant, in the light and the dark appearance together.
    int keyCount() const;

    // The variant of the version made from a loaded picture (the stored form).
    static QImage variant(const QImage &loaded, CacheVersion version);

private:
    std::array<std::map<Key, std::map<CacheVersion, QImage>>, 2> m_images; // [dark]
};

// What the cache's loaders read. Each answers none for a missing, unreadable or undecodable file or a
// name that is not a bare file name; decoding stays within the image adapter's limits and, where the
// format allows (JPEG), decodes at the reduced size instead of decoding the whole picture and scaling.
namespace CacheLoaders {

// The picture of the bytes, no larger than `box` (kept when it fits, else scaled proportionally).
std::optional<QImage> decodedNoBiggerThan(const QByteArray &bytes, QSize box);
// The picture of the bytes with its shorter side at least `side` when it was larger, for pictures that are
// cut to a square of that side afterwards.
std::optional<QImage> decodedCovering(const QByteArray &bytes, int side);

// The owner's first media (lowest order) as its square thumbnail at the media's offsets.
std::optional<QImage> entityPicture(const PackageManager &packageManager, const std::vector<Media *> &mediaInOrder);
// A media picture scaled to fit 200 × 200.
std::optional<QImage> mediaPicture(const PackageManager &packageManager, const QString &path);
// The media picture of a local file (a media's asset file), scaled to fit 200 × 200; safe on any thread.
std::optional<QImage> mediaPictureOfFile(const QString &file);
// Where the document keeps an asset of that bare name: its working assets first, then its package.
std::optional<QString> assetFile(const PackageManager &packageManager, const QString &name);

} // namespace CacheLoaders
