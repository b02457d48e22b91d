#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// One file or folder of an archive; a folder's name ends with "/" and it has no bytes.
struct ArchiveEntry
{
    QString name;
    QByteArray bytes;
};

// A ZIP archive built in memory, every entry stored (not compressed), in the order given, without extra
// fields and without ZIP64 records for the entries: the first entry of an EPUB container, "mimetype",
// must then begin at byte 30 of the file, as reading systems look for it. Each entry is limited to
// 4 GB less one byte. `modified` is the time written into every entry.
Result<QByteArray, Failure> storedZipArchive(const std::vector<ArchiveEntry> &entries, const QDateTime &modified);
