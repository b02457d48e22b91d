/*
 * Turns a ZIP archive into a manual's folder in two passes over its central directory. The first
 * pass judges names, modes, flags and sizes and notes each entry; the second walks the same order
 * and writes, pairing entries by position. One byte budget bounds both: declared sizes are summed
 * against it first, then the bytes really inflated are taken from it. Steps answer an empty string
 * for success or a sentence for the failure, which goes up to the caller unchanged. Installing
 * adds temporary folders beside the target and swaps by renaming.
 */
#include "ManualArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unzip.h>

#include <memory>
#include <vector>

namespace ManualArchive {
namespace {

// The upper half of an entry's external attributes holds the Unix mode when the entry was made on Unix.
constexpr unsigned long unixHost = 3;
constexpr unsigned long encryptedFlag = 1;
constexpr qint64 archiveReadChunk = 256 * 1024;

// Lets the handle close the archive on every early return; a null handle never reaches it.
struct ArchiveCloser
{
    void operator()(void *archive) const { unzClose(archive); }
};
using ArchiveHandle = std::unique_ptr<void, ArchiveCloser>;

struct ArchiveEntry
{
    QString name;
    bool isFolder = false;
    // The size from the central directory; writeEntry() demands exactly this many inflated bytes.
    qint64 declaredSize = 0;
};

// Both slashes count as separators on every platform. Only a whole part ".." is refused: "a/../b"
// fails although it would stay inside, while "a..b" passes. A colon in second place catches drive
// names such as "C:x".
QString entryNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("an entry without a name");
    if (name.contains(QChar(0)))
        return QStringLiteral("an entry name with a null character");
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("the absolute entry \"%1\"").arg(name);
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = name.split(separators);
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return QStringLiteral("the entry \"%1\" leaves its folder").arg(name);
    return {};
}

QString modeProblem(const unz_file_info64 &info, const QString &name)
{
    // The high byte names the system the entry was made on; for other systems the upper attribute
    // bits are no Unix mode and are not judged.
    if ((info.version >> 8) != unixHost)
        return {};
    // Only the file type bits matter. Attributes 0xA1FF0000 give mode 0xA1FF and type 0xA000, a
    // symbolic link; a type of 0 means that none was recorded and passes.
    const unsigned long mode = (info.external_fa >> 16) & S_IFMT;
    if (mode == 0 || mode == S_IFREG || mode == S_IFDIR)
        return {};
    if (mode == S_IFLNK)
        return QStringLiteral("the entry \"%1\" is a symbolic link").arg(name);
    return QStringLiteral("the entry \"%1\" is not a plain file or folder").arg(name);
}

// Adds the folders that unpacking the entry makes (as writeEntry() makes them, from the cleaned path) to
// `folders`; refuses an entry too deep and an archive with too many folders.
QString countFolders(const QString &name, bool isFolder, const Limits &limits, QSet<QString> &folders)
{
    const QStringList parts = QDir::cleanPath(name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The last part of a file's path is the file itself. "a/b/c.txt" has depth 2 and adds "a/" and
    // "a/b/"; the folder entry "a/b/" adds the same two, and the set counts them once.
    const qsizetype depth = isFolder ? parts.size() : parts.size() - 1;
    if (depth > limits.maximumDepth)
        return QStringLiteral("an entry lies more than %1 folders deep").arg(limits.maximumDepth);
    QString folder;
    for (qsizetype part = 0; part < depth; ++part) {
        folder += parts.at(part) + QLatin1Char('/');
        folders.insert(folder);
    }
    if (folders.size() > limits.maximumFolders)
        return QStringLiteral("the archive makes more than %1 folders").arg(limits.maximumFolders);
    return {};
}

// Reads the central directory and refuses the archive on the first entry that may not be unpacked.
QString readDirectory(void *archive, const Limits &limits, qint64 budget, std::vector<ArchiveEntry> &entries)
{
    int status = unzGoToFirstFile(archive);
    if (status == UNZ_END_OF_LIST_OF_FILE)
        return QStringLiteral("the archive is empty");
    qint64 declaredTotal = 0;
    QSet<QString> folders;
    while (status == UNZ_OK) {
        // Tested before the entry is added, so an archive with exactly the maximum still passes.
        if (qsizetype(entries.size()) >= limits.maximumEntries)
            return QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries);
        unz_file_info64 info{};
        char rawName[1024];
        if (unzGetCurrentFileInfo64(archive, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK)
            return QStringLiteral("the archive's directory is damaged");
        // A name that fills the buffer may be cut, so 1023 bytes is the longest accepted and the
        // checks below see whole names.
        if (info.size_filename >= sizeof rawName)
            return QStringLiteral("an entry name is too long");
        // The explicit length keeps null characters inside the name, where entryNameProblem() can
        // find them; reading up to the terminator would hide the rest.
        const QString name = QString::fromUtf8(rawName, qsizetype(info.size_filename));
        if (QString problem = entryNameProblem(name); !problem.isEmpty())
            return problem;
        if (QString problem = modeProblem(info, name); !problem.isEmpty())
            return problem;
        if (info.flag & encryptedFlag)
            return QStringLiteral("the entry \"%1\" is encrypted").arg(name);
        // Compared as unsigned before the cast below: a huge declared size would otherwise turn
        // negative and lower the total. With each size and the running total both bounded, the sum
        // cannot overflow under the default limits.
        if (info.uncompressed_size > quint64(limits.maximumUnpackedBytes))
            return QStringLiteral("the entry \"%1\" is too large").arg(name);
        declaredTotal += qint64(info.uncompressed_size);
        if (declaredTotal > budget)
            return QStringLiteral("the archive unpacks to too much");
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        if (QString problem = countFolders(name, isFolder, limits, folders); !problem.isEmpty())
            return problem;
        entries.push_back({name, isFolder, qint64(info.uncompressed_size)});
        status = unzGoToNextFile(archive);
    }
    // The loop ends on the end of the list or on an error; only the first means that every entry
    // was seen.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return QStringLiteral("the archive's directory is damaged");
    return {};
}

// Writes the archive's current entry below `root`. `budget` is shared by all entries and shrinks
// with each chunk; `buffer` is reused to spare an allocation per entry.
QString writeEntry(void *archive, const ArchiveEntry &entry, const QDir &root, qint64 &budget,
                   std::vector<char> &buffer)
{
    const QString relative = QDir::cleanPath(entry.name);
    if (entry.isFolder)
        return root.mkpath(relative) ? QString() : QStringLiteral("cannot make the folder \"%1\"").arg(relative);
    const QString target = root.filePath(relative);
    if (!root.mkpath(QFileInfo(relative).path()))
        return QStringLiteral("cannot make the folder of \"%1\"").arg(relative);
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return QStringLiteral("cannot read the entry \"%1\"").arg(entry.name);
    QFile file(target);
    // Once the entry is open, failures are kept here instead of returned, so that it is closed on
    // every path.
    QString problem;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        problem = QStringLiteral("cannot write \"%1\"").arg(relative);
    qint64 written = 0;
    while (problem.isEmpty()) {
        const int read = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()));
        if (read < 0) {
            problem = QStringLiteral("the entry \"%1\" is damaged").arg(entry.name);
            break;
        }
        if (read == 0)
            break;
        written += read;
        // Checked before the chunk is written, so bytes beyond the declared size or the remaining
        // budget never reach the file.
        if (written > entry.declaredSize || read > budget) {
            problem = QStringLiteral("the entry \"%1\" unpacks to more than it declares").arg(entry.name);
            break;
        }
        budget -= read;
        if (file.write(buffer.data(), read) != read)
            problem = QStringLiteral("cannot write \"%1\"").arg(relative);
    }
    // Closing checks the CRC of an entry read to its end: a cut or altered entry fails here.
    const int closed = unzCloseCurrentFile(archive);
    if (problem.isEmpty() && closed != UNZ_OK)
        problem = QStringLiteral("the entry \"%1\" is damaged").arg(entry.name);
    if (problem.isEmpty() && written != entry.declaredSize)
        problem = QStringLiteral("the entry \"%1\" is shorter than it declares").arg(entry.name);
    return problem;
}

// Keeps the target a direct child of the cache folder, since the name is joined to its path as it
// stands.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

QString unpack(const QString &archivePath, const QString &folder, const Limits &limits)
{
    const qint64 archiveSize = QFileInfo(archivePath).size();
    ArchiveHandle archive(unzOpen64(QFile::encodeName(archivePath).constData()));
    if (!archive)
        return QStringLiteral("the file is not a readable ZIP archive");
    // The tighter limit wins. With the defaults a 1 MiB archive may unpack to 100 MiB, while a 3
    // MiB one would reach 300 MiB and is held to 200 MiB.
    qint64 budget = std::min(limits.maximumUnpackedBytes, archiveSize * limits.maximumRatio);
    std::vector<ArchiveEntry> entries;
    entries.reserve(64);
    if (QString problem = readDirectory(archive.get(), limits, budget, entries); !problem.isEmpty())
        return problem;

    const QDir root(folder);
    if (!root.exists())
        return QStringLiteral("the folder to unpack into does not exist");
    std::vector<char> buffer(archiveReadChunk);
    int index = 0;
    for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK; status = unzGoToNextFile(archive.get())) {
        // The directory was read once already; an archive that answers differently the second time is
        // damaged.
        if (index >= int(entries.size()))
            return QStringLiteral("the archive's directory is damaged");
        if (QString problem = writeEntry(archive.get(), entries[size_t(index)], root, budget, buffer);
            !problem.isEmpty())
            return problem;
        ++index;
    }
    if (index != int(entries.size()))
        return QStringLiteral("the archive's directory is damaged");
    return {};
}

QString install(const QString &archivePath, const QString &cacheBase, const QString &folderName,
                const FolderCheck &check, const Limits &limits)
{
    if (!isPlainName(folderName))
        return QStringLiteral("\"%1\" cannot name a manual's folder").arg(folderName);
    if (!QDir().mkpath(cacheBase))
        return QStringLiteral("cannot make the folder \"%1\"").arg(cacheBase);
    // Made inside the cache folder so that the final step is a rename next door and not a copy
    // from another place. Until auto-removal is switched off, its destructor deletes it on each
    // early return.
    QTemporaryDir fresh(QDir(cacheBase).filePath(QStringLiteral(".unpacking-XXXXXX")));
    if (!fresh.isValid())
        return QStringLiteral("cannot make a temporary folder in \"%1\"").arg(cacheBase);
    if (QString problem = unpack(archivePath, fresh.path(), limits); !problem.isEmpty())
        return problem;
    // An empty check is allowed and accepts any archive that unpacks. It runs before the existing
    // manual is touched.
    if (check) {
        if (QString problem = check(fresh.path()); !problem.isEmpty())
            return problem;
    }

    const QDir base(cacheBase);
    const QString target = base.filePath(folderName);
    QString retired;
    if (QFileInfo::exists(target)) {
        // The old folder moves aside first, so that a failed rename below can put it back.
        QTemporaryDir aside(base.filePath(QStringLiteral(".replaced-XXXXXX")));
        if (!aside.isValid())
            return QStringLiteral("cannot make a temporary folder in \"%1\"").arg(cacheBase);
        // `aside` goes out of scope before the new folder is renamed into place, and its
        // destructor would take the old manual with it.
        aside.setAutoRemove(false);
        // The old manual moves to a name that does not exist yet inside the new temporary folder.
        retired = aside.path() + QStringLiteral("/old");
        if (!QDir().rename(target, retired)) {
            QDir(aside.path()).removeRecursively();
            return QStringLiteral("cannot replace \"%1\"").arg(target);
        }
    }
    if (!QDir().rename(fresh.path(), target)) {
        if (!retired.isEmpty()) {
            QDir().rename(retired, target);
            QDir(QFileInfo(retired).path()).removeRecursively();
        }
        return QStringLiteral("cannot move the manual into \"%1\"").arg(target);
    }
    // The folder now lives under its final name, so the destructor must not go looking for it at
    // the temporary path.
    fresh.setAutoRemove(false);
    // The new manual is already in place; a failure to delete the old one does not change the
    // answer.
    if (!retired.isEmpty())
        QDir(QFileInfo(retired).path()).removeRecursively();
    return {};
}

} // namespace ManualArchive
