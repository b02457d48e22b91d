#include "Package/WorkingCopy.h"

#include "Foundation/Paths.h"
#include "Package/FileOperations.h"
#include "Package/LockFile.h"
#include "Package/PackageLock.h"
#include "Package/PackageSaver.h"
#include "Services/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>

namespace {

const QString assetsSuffix = QStringLiteral(".assets");
const QString temporaryPackageSuffix = QStringLiteral(".storvane");
const QString lockSuffix = QStringLiteral(".lock");
const QString journalSuffix = QStringLiteral("-journal");
const QString stagingRecordSuffix = QStringLiteral(".staging");
const QString savedCopySuffix = QStringLiteral(".saved");

// <id>, <id>-journal, <id>.assets, <id>.storvane, <id>.lock, <id>.saved (a copy of the saved store that
// the asset sweep reads), <id>.staging, and the save's siblings of a temporary package:
// .<id>.storvane.saving and .old
const QRegularExpression &workingCopyNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:\\.(?<hiddenId>[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\\.storvane\\.(?:saving|old)"
        "|(?<id>[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})(?:-journal|\\.assets|\\.storvane|\\.lock|\\.saved|\\.saved-journal|\\.staging)?)$"));
    return pattern;
}

} // namespace

PackageResult<QString> WorkingCopy::tmpUrl()
{
    const QString folder = Paths::path(Paths::Location::WorkingCopies);
    if (folder.isEmpty())
        return PackageError::technical(QStringLiteral("The folder for working copies could not be created."), EACCES,
                                       PackageError::Kind::unknown);
    return folder;
}

bool WorkingCopy::isWorkingCopyName(const QString &name)
{
    return workingCopyNamePattern().match(name).hasMatch();
}

QString WorkingCopy::idOfWorkingCopyName(const QString &name)
{
    const auto match = workingCopyNamePattern().match(name);
    if (!match.hasMatch())
        return {};
    const QString id = match.captured(u"id");
    return id.isEmpty() ? match.captured(u"hiddenId") : id;
}

WorkingCopy::WorkingCopy(const QString &folder, const QString &id, std::shared_ptr<FileOperations> files)
    : m_folder(folder)
    , m_id(id)
    , m_files(std::move(files))
{
}

WorkingCopy::~WorkingCopy() = default;

QString WorkingCopy::workingDatabaseUrl() const
{
    return m_folder + u'/' + m_id;
}

QString WorkingCopy::assetsUrl() const
{
    return m_folder + u'/' + m_id + assetsSuffix;
}

QString WorkingCopy::temporaryPackageUrl() const
{
    return m_folder + u'/' + m_id + temporaryPackageSuffix;
}

QString WorkingCopy::lockUrl() const
{
    return m_folder + u'/' + m_id + lockSuffix;
}

QString WorkingCopy::stagingRecordUrl() const
{
    return m_folder + u'/' + m_id + stagingRecordSuffix;
}

QString WorkingCopy::savedCopyUrl() const
{
    return m_folder + u'/' + m_id + savedCopySuffix;
}

void WorkingCopy::recordStaging(const QString &package)
{
    const QString record = stagingRecordUrl();
    (void)FileTree::remove(*m_files, record);
    if (auto written = m_files->writeFile(record, package.toUtf8()); !written.ok())
        logw(DebugRealm::important, written.error().message());
}

void WorkingCopy::clearStagingRecord()
{
    (void)FileTree::remove(*m_files, stagingRecordUrl());
}

PackageStatus WorkingCopy::acquire()
{
    if (auto made = FileTree::makePath(*m_files, m_folder); !made.ok())
        return made;
    if (isAcquired())
        return {};
    auto taken = LockFile::take(*m_files, lockUrl());
    if (!taken.ok()) {
        // Our own private folder: a permission problem there is none of the document's.
        if (taken.error().kind() == PackageError::Kind::notPermitted)
            return taken.error().withKind(PackageError::Kind::unknown);
        return taken.error();
    }
    // Ids are new for every package manager: only a clean-up that is looking at it now holds it.
    if (!taken.value())
        return PackageError::technical(QStringLiteral("The working copy “%1” is in use by another program.").arg(lockUrl()),
                                       EBUSY);
    m_lock = std::move(taken.value());
    return {};
}

bool WorkingCopy::isAcquired() const
{
    return m_lock != nullptr;
}

void WorkingCopy::release()
{
    m_lock.reset();
}

PackageStatus WorkingCopy::ensureAssetsExists()
{
    const auto info = m_files->entryInfo(assetsUrl());
    if (!info.ok())
        return info.error();
    if (info.value().exists())
        return {};
    return FileTree::makePath(*m_files, assetsUrl());
}

PackageResult<QStringList> WorkingCopy::contentsOfAssets()
{
    const QString folder = assetsUrl();
    auto names = m_files->listDirectory(folder);
    if (!names.ok())
        return names.error();
    QStringList paths;
    paths.reserve(names.value().size());
    for (const QString &name : names.value())
        paths << folder + u'/' + name;
    return paths;
}

PackageStatus WorkingCopy::deallocateAssets()
{
    const auto paths = contentsOfAssets();
    if (!paths.ok())
        return paths.error();
    for (const QString &path : paths.value())
        if (auto removed = FileTree::remove(*m_files, path); !removed.ok())
            return removed;
    return m_files->removeDirectory(assetsUrl());
}

PackageStatus WorkingCopy::removeWorkingDatabase()
{
    for (const QString &path : {workingDatabaseUrl() + journalSuffix, workingDatabaseUrl()})
        if (auto removed = FileTree::remove(*m_files, path); !removed.ok())
            return removed;
    return {};
}

void WorkingCopy::removeSavedCopy()
{
    (void)FileTree::remove(*m_files, savedCopyUrl());
    (void)FileTree::remove(*m_files, savedCopyUrl() + journalSuffix);
}

PackageStatus WorkingCopy::removeTemporaryPackage()
{
    return FileTree::remove(*m_files, temporaryPackageUrl());
}

namespace WorkingCopyCleaner {
namespace {

struct Sweep
{
    FileOperations &files;
    QDateTime oldestKept;

    bool isStale(const FileEntryInfo &info) const
    {
        // The later of the two dates: a file system mounted without access times still counts a write
        // as a use.
        const QDateTime lastUse = std::max(info.lastAccess, info.lastModification);
        return lastUse.isValid() && lastUse < oldestKept;
    }

    // A stale entry goes with everything in it; a folder in use keeps its recent entries and loses its
    // stale ones.
    void visit(const QString &path)
    {
        const auto info = files.entryInfo(path);
        if (!info.ok()) {
            logw(DebugRealm::important, info.error().message());
            return;
        }
        if (isStale(info.value())) {
            if (auto removed = FileTree::remove(files, path); !removed.ok())
                logw(DebugRealm::important, removed.error().message());
            return;
        }
        if (!info.value().isDirectory())
            return;
        const auto names = files.listDirectory(path);
        if (!names.ok()) {
            logw(DebugRealm::important, names.error().message());
            return;
        }
        for (const QString &name : names.value())
            visit(path + u'/' + name);
    }
};

// A program that died while saving under another name may have left the new state, complete or not,
// beside a package that nobody opens again: the save it recorded is finished or undone now, whatever
// the age of the working copy.
void finishInterruptedSave(FileOperations &files, const QString &record)
{
    const auto bytes = files.readFile(record, 64 * 1024);
    const QString package = bytes.ok() ? QString::fromUtf8(bytes.value()) : QString();
    if (!package.isEmpty() && QFileInfo(package).isAbsolute() && QDir::cleanPath(package) == package) {
        // Whoever saves there now holds the package's lock; then the leftovers are theirs.
        auto lock = PackageLock::acquire(files, package);
        if (lock.ok() && lock.value()->isHeld())
            PackageSaver(files).recoverInterruptedSave(package);
    }
    if (auto removed = FileTree::remove(files, record); !removed.ok())
        logw(DebugRealm::important, removed.error().message());
}

} // namespace

void removeStaleEntries(const QString &folder, FileOperations &files, const QDateTime &now, qint64 maximumAgeSeconds)
{
    const auto names = files.listDirectory(folder);
    if (!names.ok())
        return;
    QHash<QString, QStringList> entriesById;
    for (const QString &name : names.value()) {
        const QString id = WorkingCopy::idOfWorkingCopyName(name);
        if (!id.isEmpty())
            entriesById[id] << name;
    }
    Sweep sweep{files, now.addSecs(-maximumAgeSeconds)};
    for (auto it = entriesById.cbegin(); it != entriesById.cend(); ++it) {
        const QString lockName = it.key() + lockSuffix;
        // Taking the lock proves that no running program uses the working copy, and keeps one that starts
        // now from adopting it while it is swept. A lock whose holder died is taken over, whatever its
        // file holds; the lock file goes when the sweep lets it go.
        auto lock = LockFile::take(files, folder + u'/' + lockName);
        if (!lock.ok()) {
            logw(DebugRealm::important, lock.error().message());
            continue;
        }
        if (!lock.value())
            continue;
        const QString recordName = it.key() + stagingRecordSuffix;
        if (it.value().contains(recordName))
            finishInterruptedSave(files, folder + u'/' + recordName);
        for (const QString &name : it.value())
            if (name != lockName && name != recordName)
                sweep.visit(folder + u'/' + name);
    }
}

} // namespace WorkingCopyCleaner
