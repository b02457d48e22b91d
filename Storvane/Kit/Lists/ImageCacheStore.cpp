/*
 * Keeps finished pictures in memory, one map per appearance, and supplies the loaders that read
 * and decode what goes into them. A lookup that misses runs the caller's loader, derives the
 * requested variant and stores that variant alone, so another version of the same key runs the
 * loader again. The loaders turn a name into bytes through the asset reader and then decode at a
 * size worked out from the picture's own size. A failure at any step comes back as no value and
 * leaves the maps as they were.
 */
#include "Kit/Lists/ImageCacheStore.h"

#include "Kit/ViewExtensions/ViewExtensions.h"
#include "Model/Media.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/AssetReader.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"
#include "Services/NamedColors.h"


#include <algorithm>
#include <cmath>

namespace {

constexpr qreal smallRoundedSide = 26;
constexpr qreal smallCircleSide = 22;
constexpr qreal mediumCircleSide = 200;
constexpr QSize mediaPictureBox(200, 200);

// Index into m_images, read anew at each call because the appearance can change between two
// lookups.
int appearanceSlot()
{
    return DarkMode::shared().dark() ? 1 : 0;
}

// Keeps each side at 1 or more, so that a very thin picture does not lose a side: 4000 × 5 at a
// factor of 0.05 rounds to 200 × 0 and becomes 200 × 1.
QSize scaledSide(QSize size, qreal factor)
{
    return {std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor))};
}

// Decodes within the adapter's limits at the size `target` picks; JPEG decodes at a fraction of its
// size directly, which is what keeps a gallery of camera pictures quick to show.
std::optional<QImage> decodedAt(const QByteArray &bytes, const std::function<QSize(QSize)> &target)
{
    return ImageAdapter::image(bytes, ImageAdapter::ImageDecodeLimits(), target);
}

std::optional<QByteArray> assetBytes(const PackageManager &packageManager, const QString &name)
{
    const auto bytes = AssetReader::readAsset(
        name, [&packageManager](const QString &file) { return CacheLoaders::assetFile(packageManager, file); });
    if (!bytes.ok())
        return std::nullopt;
    return bytes.value();
}

} // namespace

std::optional<QImage> ImageCacheStore::cache(const Key &hashable, CacheVersion version, const Process &process)
{
    {
        // find is used instead of operator[], which would leave an empty entry behind on a miss
        // and make keyCount count it. The block ends before the loader runs, so the reference to
        // this slot is not reused afterwards.
        const auto &images = m_images[appearanceSlot()];
        if (const auto key = images.find(hashable); key != images.end())
            if (const auto stored = key->second.find(version); stored != key->second.end())
                return stored->second;
    }
    std::optional<QImage> loaded = process ? process() : std::nullopt;
    // A failed load is not remembered: the next request for the key runs the loader again.
    if (!loaded || loaded->isNull())
        return std::nullopt;
    QImage made = variant(*loaded, version);
    // The loader may have changed the appearance (it rarely does); the picture goes where it was made for.
    m_images[appearanceSlot()][hashable][version] = made;
    return made;
}

void ImageCacheStore::clear(const Key &hashable)
{
    for (auto &images : m_images)
        images.erase(hashable);
}

void ImageCacheStore::clearAll()
{
    for (auto &images : m_images)
        images.clear();
}

void ImageCacheStore::forget(const ObjectContext *context)
{
    for (auto &images : m_images)
        std::erase_if(images, [context](const auto &entry) {
            // Keys of another kind carry no context, so their pictures stay.
            const auto *object = std::get_if<ObjectKey>(&entry.first);
            return object && object->context == context;
        });
}

int ImageCacheStore::keyCount() const
{
    // A key stored in both appearances counts twice.
    return int(m_images[0].size() + m_images[1].size());
}

QImage ImageCacheStore::variant(const QImage &loaded, CacheVersion version)
{
    const Appearance appearance = DarkMode::shared().dark() ? Appearance::Dark : Appearance::Light;
    const QColor gray(Qt::gray);
    switch (version) {
    case CacheVersion::normal:
    case CacheVersion::small:
    case CacheVersion::rounded:
        return loaded;
    case CacheVersion::smallRounded:
        // The border goes on before the picture is limited to 26 × 26, so shrinking takes the
        // border with it.
        return ImageAdapter::sizedNoBiggerThan(
            ViewExtensions::rounded(loaded, namedColorIconBorder().resolved(appearance), std::nullopt, 1),
            smallRoundedSide, smallRoundedSide);
    case CacheVersion::smallRoundedGrayBorder:
        return ViewExtensions::rounded(loaded, gray, smallCircleSide, 1);
    case CacheVersion::mediumRoundedGrayBorder:
        return ViewExtensions::rounded(loaded, gray, mediumCircleSide, 1);
    case CacheVersion::mediumRounded:
        return ViewExtensions::roundedNoBorder(loaded, mediumCircleSide);
    }
    return loaded;
}

namespace CacheLoaders {

std::optional<QImage> decodedNoBiggerThan(const QByteArray &bytes, QSize box)
{
    return decodedAt(bytes, [box](QSize size) {
        if (size.width() <= box.width() && size.height() <= box.height())
            return size;
        // The smaller ratio makes both sides fit: 800 × 400 in a box of 200 × 200 takes min(0.25,
        // 0.5) and gives 200 × 100.
        return scaledSide(size, std::min(qreal(box.width()) / size.width(), qreal(box.height()) / size.height()));
    });
}

std::optional<QImage> decodedCovering(const QByteArray &bytes, int side)
{
    return decodedAt(bytes, [side](QSize size) {
        const int shorter = std::min(size.width(), size.height());
        if (shorter <= side)
            return size;
        // Here the shorter side decides and the longer one may exceed `side`: 1200 × 800 with a
        // side of 280 is scaled by 0.35 to 420 × 280.
        return scaledSide(size, qreal(side) / shorter);
    });
}

std::optional<QImage> entityPicture(const PackageManager &packageManager, const std::vector<Media *> &mediaInOrder)
{
    if (mediaInOrder.empty())
        return std::nullopt;
    // The front element is taken as it comes, so the caller must have sorted the media and must
    // not pass a null pointer in front.
    const Media &first = *mediaInOrder.front();
    const std::optional<QByteArray> bytes = assetBytes(packageManager, first.path());
    if (!bytes)
        return std::nullopt;
    // Twice the square's side keeps the crop sharp on a display of two pixels per point.
    const std::optional<QImage> picture = decodedCovering(*bytes, int(2 * mediumImageSize));
    if (!picture)
        return std::nullopt;
    return ImageAdapter::corrected(*picture, first.x(), first.y()).square;
}

std::optional<QImage> mediaPicture(const PackageManager &packageManager, const QString &path)
{
    const std::optional<QByteArray> bytes = assetBytes(packageManager, path);
    if (!bytes)
        return std::nullopt;
    return decodedNoBiggerThan(*bytes, mediaPictureBox);
}

std::optional<QImage> mediaPictureOfFile(const QString &file)
{
    const auto bytes = AssetReader::readFile(file, file);
    if (!bytes.ok())
        return std::nullopt;
    return decodedNoBiggerThan(bytes.value(), mediaPictureBox);
}

std::optional<QString> assetFile(const PackageManager &packageManager, const QString &name)
{
    // A name that is not bare is turned away before the package's lookup sees it.
    if (!AssetReader::isBareName(name))
        return std::nullopt;
    // The package manager hands out its assets only as a changeable object; a lookup changes nothing.
    return const_cast<PackageManager &>(packageManager).assets().assetsUrl(name);
}

} // namespace CacheLoaders
