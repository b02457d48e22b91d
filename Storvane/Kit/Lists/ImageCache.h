#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The variants in which the image cache keeps a picture.
enum class CacheVersion { normal, small, rounded, smallRounded, smallRoundedGrayBorder, mediumRoundedGrayBorder, mediumRounded };

// What the lists need of the application's image cache: pictures kept per key, variant and appearance,
// made on a miss by the caller's closure, and forgotten per key. The cache itself belongs to the canvas
// and media screens; until it exists the stand-in (StandInImageCache.h) serves as the shared one.
// Main thread only.
class ImageCache
{
public:
    // A picture's key: an image name or the object it shows.
    using Key = std::variant<QString, const void *>;
    using Process = std::function<std::optional<QImage>()>;

    virtual ~ImageCache() = default;

    // The picture under the key and variant for the current appearance; on a miss `process` makes the
    // normal variant, from which the requested one is derived. None when `process` gives none.
    virtual std::optional<QImage> cache(const Key &hashable, CacheVersion version, const Process &process) = 0;
    // Forgets every variant of the key in both appearances.
    virtual void clear(const Key &hashable) = 0;

    // The application's one cache; the stand-in until another is installed.
    static ImageCache &shared();
    // Installs a cache as the shared one (null goes back to the stand-in); the caller keeps it alive
    // while it is installed.
    static void setShared(ImageCache *cache);
};
