/*
 * Turns files, model objects and media into cache keys and loaders, and leaves storing and
 * variants to the virtual cache() of the package's own ImageCache. A request computes its key
 * first and hands over a loader that reads and decodes only on a miss; a loader that gives none
 * leaves nothing stored. prefetch() fills the same keys as the single media request, but decodes
 * on several threads and touches the cache only from the calling one.
 */
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ImageCacheStore.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "ObjectStore/ManagedObject.h"
#include "Package/PackageManager.h"
#include "Services/AssetReader.h"
#include "Services/ImageAdapter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Converts each pointer to its base class, since a vector of derived pointers is not itself a
// vector of Media pointers.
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

ImageCache &ImageCache::of(const PackageManager &packageManager)
{
    // A view state that is null or of another type fails the cast, and a new store then takes its
    // place.
    if (auto *cache = dynamic_cast<ImageCache *>(packageManager.viewState()))
        return *cache;
    auto made = std::make_shared<ImageCacheStore>();
    // Taken before the move below, which leaves the shared pointer empty while the store lives on
    // with the package manager.
    ImageCache &cache = *made;
    packageManager.setViewState(std::move(made));
    return cache;
}

void ImageCache::use(const PackageManager &packageManager, std::shared_ptr<ImageCache> cache)
{
    packageManager.setViewState(std::move(cache));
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

std::optional<QImage> ImageCache::cacheScaledDown(const QString &file, QSize bound)
{
    const QFileInfo stored(file);
    // A file of 5120 bytes bound to 200 by 100 gets a key of its path followed by @, its time in
    // milliseconds, @5120@200x100. A rewritten file gets a new key; the entry under the old one
    // stays until it is cleared.
    const QString key = stored.absoluteFilePath() + u'@' + QString::number(stored.lastModified().toMSecsSinceEpoch())
                        + u'@' + QString::number(stored.size()) + u'@' + QString::number(bound.width()) + u'x'
                        + QString::number(bound.height());
    return cache(Key(key), CacheVersion::normal, [&file, bound]() -> std::optional<QImage> {
        const auto bytes = AssetReader::readFile(file, QFileInfo(file).fileName());
        if (!bytes.ok())
            return std::nullopt;
        // With a bound of 400 by 400, a picture of 4000 by 3000 becomes 400 by 300, while one of
        // 300 by 200 keeps its size.
        return ImageAdapter::image(bytes.value(), {}, [bound](QSize size) {
            return size.width() > bound.width() || size.height() > bound.height()
                       ? size.scaled(bound, Qt::KeepAspectRatio)
                       : size;
        });
    });
}

std::optional<QImage> ImageCache::cache(const PackageManager &packageManager, const Charakter &charakter,
                                        CacheVersion version)
{
    return cache(keyOf(charakter), version, [&packageManager, &charakter] {
        // The media are gathered inside the loader, so a hit never asks the entity for them.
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

void ImageCache::prefetch(const PackageManager &packageManager, const std::vector<Media *> &media)
{
    struct Pending
    {
        QString file;
        std::optional<QImage> picture;
    };
    std::vector<Pending> pending;
    for (const Media *each : media) {
        const std::optional<QString> file = CacheLoaders::assetFile(packageManager, each->path());
        if (!file)
            continue;
        bool missing = false;
        // A loader that only notes the miss: nothing is stored for it.
        cache(*file, CacheVersion::normal, [&missing]() -> std::optional<QImage> {
            missing = true;
            return std::nullopt;
        });
        // Two media naming the same file would both miss here, so the file is queued only once.
        if (missing && std::none_of(pending.begin(), pending.end(), [&file](const Pending &p) { return p.file == *file; }))
            pending.push_back({*file, std::nullopt});
    }
    if (pending.empty())
        return;
    // This limit is global to Qt's image readers, so it is set once before the threads start.
    QImageReader::setAllocationLimit(ImageAdapter::ImageDecodeLimits().allocationLimitMegabytes);
    // Reading and decoding touch nothing shared; the cache itself is filled on this thread afterwards.
    std::atomic<std::size_t> next{0};
    // Each thread claims an index by raising the shared counter, so no two write the same entry.
    // The vector must not grow or shrink while they run.
    const auto work = [&pending, &next] {
        for (std::size_t index = next++; index < pending.size(); index = next++) {
            pending[index].picture = CacheLoaders::mediaPictureOfFile(pending[index].file);
        }
    };
    // The calling thread takes a share too, hence the minus one: 10 pictures on 8 cores give 7
    // helpers, and a single picture gives none.
    const int helpers = std::min(int(pending.size()), std::max(1, QThread::idealThreadCount())) - 1;
    std::vector<std::thread> threads;
    for (int index = 0; index < helpers; ++index)
        threads.emplace_back(work);
    work();
    // Only after every join are the pictures complete and may the locals used by the threads go
    // away.
    for (std::thread &thread : threads)
        thread.join();
    // Stores each result through a loader that merely hands it over. A picture that failed to
    // decode is skipped, so a later request tries it again.
    for (Pending &done : pending)
        if (done.picture)
            cache(done.file, CacheVersion::normal, [&done] { return done.picture; });
}
