// A manual's ZIP archive as the help manager receives it from the server, unpacked into a fresh folder.
// Whatever the bytes, nothing may be written outside that folder, no link or special file may appear in
// it, and it may never hold more than the limits allow. An archive that is refused is reported with a
// reason.

#include "FuzzSupport.h"

#include "ManualArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int manualFuzzEntries = 64;
constexpr qint64 manualFuzzBytes = 4 * 1024 * 1024;

void checkUnpackedFolder(const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    qint64 total = 0;
    int count = 0;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo item(walk.next());
        FUZZ_CHECK(!item.isSymLink(), QStringLiteral("a link was unpacked: ") + item.filePath());
        FUZZ_CHECK(item.isDir() || item.isFile(), QStringLiteral("a special file was unpacked: ") + item.filePath());
        FUZZ_CHECK(item.canonicalFilePath().startsWith(root), QStringLiteral("unpacked outside: ") + item.filePath());
        if (item.isFile())
            total += item.size();
        ++count;
    }
    FUZZ_CHECK(total <= manualFuzzBytes, QStringLiteral("%1 bytes unpacked").arg(total));
    // Every entry makes at most its own file and the folders on its path; names are short here.
    FUZZ_CHECK(count <= manualFuzzEntries * 64, QStringLiteral("%1 items unpacked").arg(count));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDir scratch(Fuzz::scratchFolder());
    const QString archive = scratch.filePath(QStringLiteral("archive.zip"));
    const QString box = scratch.filePath(QStringLiteral("box"));
    const QString folder = box + QStringLiteral("/unpacked");
    QDir(box).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder), QStringLiteral("cannot make the scratch folder"));
    QFile file(archive);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Fuzz::bytes(data, size)) == qint64(size),
               QStringLiteral("cannot write the archive"));
    file.close();

    ManualArchive::Limits limits;
    limits.maximumEntries = manualFuzzEntries;
    limits.maximumUnpackedBytes = manualFuzzBytes;
    const QString problem = ManualArchive::unpack(archive, folder, limits);
    checkUnpackedFolder(folder);
    // Beside the folder nothing may appear: an escape by ".." from "unpacked" lands in "box".
    const QStringList beside = QDir(box).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FUZZ_CHECK(beside == QStringList{QStringLiteral("unpacked")}, QStringLiteral("written beside: ") + beside.join(u' '));
    if (!problem.isEmpty())
        FUZZ_CHECK(!problem.trimmed().isEmpty(), QStringLiteral("a refusal without a reason"));
    QDir(box).removeRecursively();
    return 0;
}
