#pragma once

#include "Services/AssetReader.h"

#include <QImage>
#include <QString>

#include <list>
#include <optional>
#include <unordered_map>

// The decoded pictures of image items, kept beside the height cache so that laying a document out again
// decodes no picture again. Every picture is read through the asset reader, as without the cache; it is
// read again when the file at the asset's path no longer has the size and modification time it had when
// it was read (a rewrite that keeps the size within the file system's timestamp granularity goes
// unseen). Kept are decoded pictures and data that is no picture; a name that is not bare, a file that is
// missing, no regular file or cannot be read is asked for again every time. Beyond its budget of bytes
// the cache drops the least recently used pictures; a picture larger than the budget is never kept.
// While a `Pass` lives (a layout pass), each file's size and time are looked up once: a change during the
// pass is seen from the next pass on. Main thread only.
class PictureCache
{
public:
    static constexpr qsizetype defaultBudget = qsizetype(64) * 1024 * 1024;

    // One layout pass: the files of the pictures asked for are stamped once until it ends.
    class Pass
    {
    public:
        explicit Pass(PictureCache &cache)
            : m_cache(cache)
        {
            ++m_cache.m_passes;
        }
        ~Pass()
        {
            if (--m_cache.m_passes == 0)
                m_cache.m_passStamps.clear();
        }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        PictureCache &m_cache;
    };

    explicit PictureCache(qsizetype budget = defaultBudget);
    ~PictureCache();

    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The asset of that name decoded as a picture, as AssetReader::readPicture answers it.
    AssetReader::AssetResult<QImage> picture(const QString &name, const AssetReader::AssetsUrl &assetsUrl);

    // How often a picture was read through the asset reader, and what the kept pictures take.
    qint64 reads() const { return m_reads; }
    qsizetype bytes() const { return m_bytes; }

private:
    // What identifies one state of a file: its size and modification time (nanoseconds since the epoch).
    struct FileStamp
    {
        qint64 size = 0;
        qint64 modified = 0;

        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    struct Entry
    {
        QString path;
        FileStamp stamp;
        AssetReader::AssetResult<QImage> picture;
        qsizetype bytes = 0;
    };

    void forget(std::list<Entry>::iterator entry);
    // The stamp of the regular file at the path; none for anything else.
    std::optional<FileStamp> stampOf(const QString &path);

    const qsizetype m_budget;
    std::list<Entry> m_recent; // most recently used first
    std::unordered_map<QString, std::list<Entry>::iterator> m_byPath;
    qsizetype m_bytes = 0;
    qint64 m_reads = 0;
    // The passes alive, and the stamps taken since the first of them began.
    int m_passes = 0;
    std::unordered_map<QString, std::optional<FileStamp>> m_passStamps;
};
