#include "Package/PackageLock.h"

#include "Package/PackageLocations.h"
#include "Services/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

QString PackageLock::lockUrl(const QString &packagePath)
{
    return PackageLocations::hiddenSibling(packagePath, QStringLiteral(".lock"));
}

std::unique_ptr<QLockFile> PackageLock::makeLockFile(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

PackageResult<std::unique_ptr<PackageLock>> PackageLock::acquire(const QString &packagePath)
{
    const QString name = QFileInfo(packagePath).fileName();
    auto lock = makeLockFile(lockUrl(packagePath));
    if (lock->tryLock(0))
        return std::unique_ptr<PackageLock>(new PackageLock(packagePath, std::move(lock)));

    switch (lock->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString hostname;
        QString application;
        if (!lock->getLockInfo(&pid, &hostname, &application))
            return PackageError::packageLocked(
                QStringLiteral("The document “%1” is in use by another program.").arg(name));
        if (pid == QCoreApplication::applicationPid() && hostname == QSysInfo::machineHostName())
            return PackageError::packageLocked(
                QStringLiteral("The document “%1” is already open in Storvane.").arg(name));
        return PackageError::packageLocked(
            QStringLiteral("The document “%1” is open in %2 (process %3 on “%4”). Close it there first.")
                .arg(name, application.isEmpty() ? QStringLiteral("another program") : application)
                .arg(pid)
                .arg(hostname));
    }
    case QLockFile::PermissionError:
        logw(DebugRealm::lock, QStringLiteral("No lock for the read-only place of ") + packagePath);
        return std::unique_ptr<PackageLock>(new PackageLock(packagePath, nullptr));
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return PackageError::file(QStringLiteral("The document “%1” could not be locked.").arg(name));
}

PackageLock::PackageLock(const QString &packagePath, std::unique_ptr<QLockFile> lock)
    : m_packagePath(packagePath)
    , m_lock(std::move(lock))
{
}

PackageLock::~PackageLock()
{
    if (m_lock)
        m_lock->unlock();
}

bool PackageLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}
