#include "Layout/PictureCache.h"

#include <QFile>

#include <sys/stat.h>

#include <iterator>
#include <optional>

namespace {

// What a kept entry costs besides its pixels: the path, the stamp and the bookkeeping.
constexpr qsizetype entryOverhead = 160;

} // namespace

PictureCache::PictureCache(qsizetype budget)
    : m_budget(budget)
{
}

PictureCache::~PictureCache() = default;

AssetReader::AssetResult<QImage> PictureCache::picture(const QString &name, const AssetReader::AssetsUrl &assetsUrl)
{
    // The stamp of the regular file the asset reader would open: a link, a missing file or anything but a
    // regular file has none, and is read (and refused) by the reader every time.
    const std::optional<QString> path = AssetReader::isBareName(name) && assetsUrl ? assetsUrl(name) : std::nullopt;
    std::optional<FileStamp> stamp;
    if (path && m_passes > 0) {
        const auto taken = m_passStamps.find(*path);
        stamp = taken != m_passStamps.end() ? taken->second : m_passStamps.emplace(*path, stampOf(*path)).first->second;
    } else if (path) {
        stamp = stampOf(*path);
    }
    if (stamp) {
        const auto found = m_byPath.find(*path);
        if (found != m_byPath.end()) {
            if (found->second->stamp == *stamp) {
                m_recent.splice(m_recent.begin(), m_recent, found->second);
                return found->second->picture;
            }
            forget(found->second);
        }
    }

    // Stamped before the read: a change during the read gives another stamp next time, and a new read.
    ++m_reads;
    AssetReader::AssetResult<AssetReader::AssetPicture> read = AssetReader::readPicture(name, assetsUrl);
    AssetReader::AssetResult<QImage> picture = read ? AssetReader::AssetResult<QImage>(std::move(read).value().image)
                                                    : AssetReader::AssetResult<QImage>(read.error());
    const bool keep = stamp && (picture.ok() || picture.error().kind() == AssetReader::AssetError::Kind::notAPicture);
    const qsizetype bytes = entryOverhead + (picture.ok() ? qsizetype(picture.value().sizeInBytes()) : 0);
    if (!keep || bytes > m_budget)
        return picture;
    m_recent.push_front(Entry{*path, *stamp, picture, bytes});
    m_byPath.emplace(*path, m_recent.begin());
    m_bytes += bytes;
    while (m_bytes > m_budget)
        forget(std::prev(m_recent.end()));
    return picture;
}

std::optional<PictureCache::FileStamp> PictureCache::stampOf(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1'000'000'000 + qint64(status.st_mtim.tv_nsec)};
}

void PictureCache::forget(std::list<Entry>::iterator entry)
{
    m_bytes -= entry->bytes;
    m_byPath.erase(entry->path);
    m_recent.erase(entry);
}
