/*
 * Builds a ZIP archive in a byte array by giving minizip callbacks that stand in for a file.
 * storedZipArchive points them at a MemoryFile on its own stack, then opens, writes and closes
 * each entry in turn. The archive is complete only once zipClose has written the central
 * directory, so the bytes are moved out after that and a failure on the way returns none of them.
 */
#include "Import/EpubArchive.h"

#include <QDate>
#include <QTime>

#include <zip.h>

#include <cstring>
#include <limits>

namespace {

// The archive's bytes and minizip's position in them: minizip writes through these callbacks, seeking
// back to fill in each entry's sizes and checksum, so nothing touches the file system.
struct MemoryFile
{
    QByteArray bytes;
    qint64 position = 0;
    bool failed = false;
};

voidpf ZCALLBACK openMemory(voidpf opaque, const void *, int)
{
    // The opaque pointer itself becomes the stream, which is how the other callbacks get the
    // MemoryFile back.
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *file = static_cast<MemoryFile *>(stream);
    const qint64 available = std::max<qint64>(0, file->bytes.size() - file->position);
    const qint64 count = std::min<qint64>(available, qint64(size));
    std::memcpy(buffer, file->bytes.constData() + file->position, size_t(count));
    file->position += count;
    return uLong(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf stream, const void *buffer, uLong size)
{
    auto *file = static_cast<MemoryFile *>(stream);
    const qint64 end = file->position + qint64(size);
    // The array grows only when a write passes its end. Filling in an earlier header overwrites in
    // place: with 500 bytes held, 4 bytes written at position 14 end at 18 and the size stays 500.
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, size);
    file->position = end;
    return size;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryFile *>(stream)->position);
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<MemoryFile *>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = file->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = file->bytes.size();
        break;
    default:
        return -1;
    }
    const qint64 target = base + qint64(offset);
    // A position beyond the end is refused, so no gap of unset bytes can arise and the position
    // stays within 0 and the size, which the copy in readMemory relies on.
    if (target < 0 || target > file->bytes.size())
        return -1;
    file->position = target;
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf)
{
    // There is nothing to release: the MemoryFile belongs to storedZipArchive, which still needs
    // its bytes after the close.
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile *>(stream)->failed ? 1 : 0;
}

zip_fileinfo fileInfo(const QDateTime &modified)
{
    // The DOS time of ZIP entries starts in 1980.
    const QDateTime local = modified.toLocalTime();
    // Date and time fall back together, so any earlier moment becomes midnight on 1 January 1980.
    const QDate date = local.date().year() >= 1980 ? local.date() : QDate(1980, 1, 1);
    const QTime time = local.date().year() >= 1980 ? local.time() : QTime(0, 0);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(time.second());
    info.tmz_date.tm_min = uInt(time.minute());
    info.tmz_date.tm_hour = uInt(time.hour());
    info.tmz_date.tm_mday = uInt(date.day());
    // Months count from 0 here and from 1 in QDate, so December is 11.
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_year = uInt(date.year());
    return info;
}

Failure failure(const QString &name, int code)
{
    return Failure(QStringLiteral("The entry “%1” could not be added to the archive (error %2).").arg(name).arg(code));
}

} // namespace

Result<QByteArray, Failure> storedZipArchive(const std::vector<ArchiveEntry> &entries, const QDateTime &modified)
{
    qsizetype total = 0;
    // An estimate to avoid repeated growth: each name is stored twice, in the local header and in
    // the central directory, and 128 leaves room for the fixed parts of both. If it falls short,
    // writeMemory still enlarges the array.
    for (const ArchiveEntry &entry : entries)
        total += entry.bytes.size() + 2 * entry.name.size() + 128;
    MemoryFile file;
    file.bytes.reserve(total + 64);

    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &file;

    zipFile archive = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive)
        return Failure(QStringLiteral("The archive could not be created."));
    const zip_fileinfo info = fileInfo(modified);
    for (const ArchiveEntry &entry : entries) {
        // Without ZIP64 the entry's sizes have to fit 32 bits, and the length is also narrowed to
        // unsigned for the write below.
        if (entry.bytes.size() >= qsizetype(std::numeric_limits<quint32>::max())) {
            zipClose(archive, nullptr);
            return Failure(QStringLiteral("The entry “%1” is too large for the archive.").arg(entry.name));
        }
        const QByteArray name = entry.name.toUtf8();
        // Method 0 stores the bytes; zip64 0 keeps the local header free of an extra field.
        int status = zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                             -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0);
        if (status == ZIP_OK && !entry.bytes.isEmpty())
            status = zipWriteInFileInZip(archive, entry.bytes.constData(), unsigned(entry.bytes.size()));
        // The entry is closed even after a failed write, but the earlier error is the one
        // reported.
        const int closed = zipCloseFileInZip(archive);
        if (status == ZIP_OK)
            status = closed;
        if (status != ZIP_OK) {
            // Closing also frees minizip's own state, so each early return has to do it.
            zipClose(archive, nullptr);
            return failure(entry.name, status);
        }
    }
    if (const int status = zipClose(archive, nullptr); status != ZIP_OK)
        return Failure(QStringLiteral("The archive could not be completed (error %1).").arg(status));
    return std::move(file.bytes);
}
