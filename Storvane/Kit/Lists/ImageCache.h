#pragma once

#include "Package/PackageViewState.h"

#include <QImage>
#include <QString>

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class Charakter;
class Location;
class ManagedObject;
class Media;
class ObjectContext;
class PackageManager;
class Props;

// The variants in which the image cache keeps a picture.
enum class CacheVersion { normal, small, rounded, smallRounded, smallRoundedGrayBorder, mediumRoundedGrayBorder, mediumRounded };

// A document's store of the pictures derived from its model objects, icons and files: each picture per
// key, variant and appearance, made on a miss by the caller's loader and kept until cleared. Whoever
// changes an object clears its key; nothing is written to disk. Each document has its own (of()), kept
// with its package manager; the store itself is ImageCacheStore, and a test puts a fake in a package's
// place with use(). Main thread only.
class ImageCache : public PackageViewState
{
public:
    // A model object by its identity in its store, never by its address: an object made after another
    // was freed may reuse the address, and must not show the other's picture.
    struct ObjectKey
    {
        const ObjectContext *context = nullptr;
        qint64 objectId = 0;
        friend auto operator<=>(const ObjectKey &, const ObjectKey &) = default;
    };
    // A picture's key: an image name or file path, or the object it shows.
    using Key = std::variant<QString, ObjectKey>;
    using Process = std::function<std::optional<QImage>()>;

    static Key keyOf(const ManagedObject &object);

    ~ImageCache() override = default;

    // The picture under the key and variant for the current appearance; on a miss `process` makes the
    // picture from which the requested variant is derived. None when `process` gives none or an empty
    // picture; nothing is stored then, so the next request loads again.
    virtual std::optional<QImage> cache(const Key &hashable, CacheVersion version, const Process &process) = 0;
    // Forgets every variant of the key in both appearances.
    virtual void clear(const Key &hashable) = 0;
    // Forgets everything.
    virtual void clearAll() = 0;
    // Forgets the pictures of every object of the context; its document is closing.
    virtual void forget(const ObjectContext *context) = 0;

    // The picture of a local file, keyed by its path.
    std::optional<QImage> cache(const QString &file, CacheVersion version);
    // A large local picture shown small: decoded once, no larger than `bound` (its proportions kept; a
    // smaller picture as it is), and kept under the file with its time of writing and size, so that a
    // picture made again under the same name is read again.
    std::optional<QImage> cacheScaledDown(const QString &file, QSize bound);
    // The first picture (lowest order) of a character, location or prop, cut to its square thumbnail at the
    // media's offsets; keyed by the entity.
    std::optional<QImage> cache(const PackageManager &packageManager, const Charakter &charakter, CacheVersion version);
    std::optional<QImage> cache(const PackageManager &packageManager, const Location &location, CacheVersion version);
    std::optional<QImage> cache(const PackageManager &packageManager, const Props &props, CacheVersion version);
    // A media picture, no larger than 200 × 200, keyed by its file: two media naming the same file share it.
    std::optional<QImage> cache(const PackageManager &packageManager, const Media &media);
    // Decodes the media pictures not cached yet on the machine's cores at once and stores them, so that
    // a gallery's first show waits for the slowest share rather than for every picture in turn.
    void prefetch(const PackageManager &packageManager, const std::vector<Media *> &media);

    // The cache of the package's document: the one its view state holds, else a new store that becomes
    // its view state.
    static ImageCache &of(const PackageManager &packageManager);
    // Puts the cache in place of the package's own (tests).
    static void use(const PackageManager &packageManager, std::shared_ptr<ImageCache> cache);
};
