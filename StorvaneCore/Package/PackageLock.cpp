/*
 * Turns one try at the lock file into a PackageLock that owns it, a PackageLock that owns nothing
 * because the place is read-only, or a PackageError. The lock lasts as long as the returned
 * object, so the caller keeps that object while the package is open.
 */
#include "Package/PackageLock.h"

#include "Package/FileOperations.h"
#include "Package/LockFile.h"
#include "Package/PackageLocations.h"
#include "Services/Log.h"

#include <QFileInfo>

#include <cerrno>

namespace {

PackageError refusal(const QString &name, const std::optional<LockFile::Holder> &holder)
{
    if (!holder)
        return PackageError::packageLocked(QStringLiteral("The document “%1” is in use by another program.").arg(name));
    if (holder->isThisProcess())
        return PackageError::packageLocked(QStringLiteral("The document “%1” is already open in Storvane.").arg(name));
    return PackageError::packageLocked(
        QStringLiteral("The document “%1” is open in %2 (process %3 on “%4”). Close it there first.")
            .arg(name, holder->program.isEmpty() ? QStringLiteral("another program") : holder->program)
            .arg(holder->processId)
            .arg(holder->host));
}

// Both names go in through one arg() call, so a document named “a%2” keeps its name instead of
// having the lock file's name put into it.
QString lockFileInTheWay(const QString &name, const QString &lockName, bool isFolder)
{
    if (isFolder)
        return QStringLiteral("Storvane could not lock the document “%1”: a folder lies where its lock file goes. "
                              "Remove the hidden folder “%2” beside the document, then try again.")
            .arg(name, lockName);
    return QStringLiteral("Storvane could not lock the document “%1”: something that is not a lock file lies "
                          "where its lock file goes. Remove the hidden item “%2” beside the document, then try "
                          "again.")
        .arg(name, lockName);
}

bool isReadOnlyPlace(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

} // namespace

QString PackageLock::lockUrl(const QString &packagePath)
{
    return PackageLocations::hiddenSibling(packagePath, QStringLiteral(".lock"));
}

PackageResult<std::unique_ptr<PackageLock>> PackageLock::acquire(FileOperations &files, const QString &packagePath)
{
    const QString name = QFileInfo(packagePath).fileName();
    const QString lockPath = lockUrl(packagePath);
    auto taken = LockFile::take(files, lockPath);
    if (!taken.ok()) {
        const int errorNumber = taken.error().code();
        if (isReadOnlyPlace(errorNumber)) {
            logw(DebugRealm::lock, QStringLiteral("No lock for the read-only place of ") + packagePath);
            // An empty lock counts as success: the opening goes on and only isHeld() tells the
            // difference. std::make_unique could not reach the private constructor.
            return std::unique_ptr<PackageLock>(new PackageLock(packagePath, nullptr));
        }
        // A folder, a pipe or a link where the lock file goes keeps every program out until someone
        // removes it; it lies in the writer's own folder, so the writer can. The alert names it by its
        // name beside the document; its path and the system's error go to the log.
        const auto inTheWay = files.entryInfo(lockPath);
        // When the entry cannot be examined, or is missing or an ordinary file, the error of
        // take() below is the answer.
        if (inTheWay.ok() && inTheWay.value().exists() && inTheWay.value().kind != FileEntryInfo::Kind::file) {
            logw(DebugRealm::lock, taken.error().message());
            return PackageError::file(lockFileInTheWay(name, QFileInfo(lockPath).fileName(),
                                                       inTheWay.value().kind == FileEntryInfo::Kind::directory),
                                      errorNumber, PackageError::Kind::lockFileInTheWay);
        }
        // The code stays untouched because PackageManager::openExistingPackage() takes ENOENT to
        // mean that the document is missing.
        return taken.error();
    }
    // A success without a lock means that someone else holds it. The holder is read in a separate
    // step, so refusal() also has a text for when none is found.
    if (!taken.value())
        return refusal(name, LockFile::holderOf(files, lockPath));
    return std::unique_ptr<PackageLock>(new PackageLock(packagePath, std::move(taken.value())));
}

PackageLock::PackageLock(const QString &packagePath, std::unique_ptr<LockFile> lock)
    : m_packagePath(packagePath)
    , m_lock(std::move(lock))
{
}

// Defined here because destroying m_lock needs the complete LockFile, which the header only
// declares.
PackageLock::~PackageLock() = default;

bool PackageLock::isHeld() const
{
    return m_lock != nullptr;
}
