#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

// ZIP archives made by the test with minizip, including the hostile kinds a server could send.
namespace HelpZipBuilder {

struct Entry
{
    QString name;
    QByteArray content;
    // Unix file mode stored in the entry's attributes; 0 stores none.
    unsigned mode = 0;
    // When set, the entry's directory claims this unpacked size instead of the true one.
    qint64 claimedSize = -1;
    int level = Z_DEFAULT_COMPRESSION;
};

// Writes the entries to `path`; false when minizip refuses.
inline bool write(const QString &path, const QList<Entry> &entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool written = true;
    for (const Entry &entry : entries) {
        zip_fileinfo info{};
        info.external_fa = uLong(entry.mode) << 16;
        const QByteArray name = entry.name.toUtf8();
        const uLong madeByUnix = entry.mode ? (3u << 8) | 20u : 0;
        const bool lies = entry.claimedSize >= 0;
        const int level = entry.level;
        // A lying entry is written raw: the test deflates it and states size and CRC itself.
        QByteArray data = entry.content;
        uLong crc = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        if (lies) {
            z_stream stream{};
            deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            QByteArray packed(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
            stream.next_in = reinterpret_cast<Bytef *>(data.data());
            stream.avail_in = uInt(data.size());
            stream.next_out = reinterpret_cast<Bytef *>(packed.data());
            stream.avail_out = uInt(packed.size());
            deflate(&stream, Z_FINISH);
            packed.resize(qsizetype(stream.total_out));
            deflateEnd(&stream);
            data = packed;
        }
        written = written
            && zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, level, lies ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                                       0, madeByUnix, 0, 0)
                == ZIP_OK;
        written = written && zipWriteInFileInZip(archive, data.constData(), unsigned(data.size())) == ZIP_OK;
        written = written
            && (lies ? zipCloseFileInZipRaw64(archive, ZPOS64_T(entry.claimedSize), crc)
                     : zipCloseFileInZip(archive))
                == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The archive's bytes.
inline QByteArray bytes(const QString &scratchFile, const QList<Entry> &entries)
{
    QFile::remove(scratchFile);
    return write(scratchFile, entries) ? read(scratchFile) : QByteArray();
}

inline Entry symlink(const QString &name, const QByteArray &target)
{
    return {name, target, S_IFLNK | 0777};
}

} // namespace HelpZipBuilder
