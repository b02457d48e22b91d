#include "Package/PackageSaver.h"

#include "Package/FileOperations.h"
#include "Package/PackageLocations.h"
#include "Services/Log.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>

namespace {

QString parentOf(const QString &package)
{
    return QFileInfo(package).path();
}

// A failed step of the save of `package`, under the package manager's error of that step. The package
// manager words it for the writer: `package` may be the temporary package of an untitled document, whose
// name no writer should read.
PackageError saveFailure(PackageManagerError error, const QString &package, const QString &cause, int errorNumber,
                         PackageError::Kind kind)
{
    return PackageError::technical(QStringLiteral("Saving “%1”: %2").arg(package, cause), errorNumber, kind)
        .reportedAs(error);
}

PackageError saveFailure(PackageManagerError error, const QString &package, const PackageError &cause)
{
    const QString text = cause.cause().isEmpty() ? cause.message() : cause.cause();
    return saveFailure(error, package, text, cause.code(), cause.kind());
}

PackageSaver::Identity identityFrom(const FileEntryInfo &info)
{
    return {info.device, info.inode, info.birthNanoseconds};
}

} // namespace

PackageSaver::PackageSaver(FileOperations &files)
    : m_files(files)
{
}

QString PackageSaver::stagingUrl(const QString &package)
{
    return PackageLocations::hiddenSibling(package, QStringLiteral(".saving"));
}

QString PackageSaver::oldStateUrl(const QString &package)
{
    return PackageLocations::hiddenSibling(package, QStringLiteral(".old"));
}

std::optional<PackageSaver::Identity> PackageSaver::identityOf(const QString &package)
{
    const auto info = m_files.entryInfo(package);
    if (!info.ok() || !info.value().exists())
        return std::nullopt;
    return identityFrom(info.value());
}

PackageStatus PackageSaver::commit(const QString &package, const Content &content, Destination destination,
                                   const std::optional<Identity> &expected, Report *report)
{
    Report ignored;
    if (!report)
        report = &ignored;
    *report = Report();
    constexpr auto placing = PackageManagerError::copyWorkingDatabaseToPackageFailed;

    recoverInterruptedSave(package);

    const auto info = m_files.entryInfo(package);
    if (!info.ok())
        return saveFailure(placing, package, info.error());
    const bool exists = info.value().exists();
    switch (destination) {
    case Destination::replaceExisting:
        if (!info.value().isDirectory()
            || (expected && identityFrom(info.value()) != *expected))
            return saveFailure(placing, package, QStringLiteral("it is not the folder that was opened"), 0,
                               PackageError::Kind::moved);
        break;
    case Destination::createNew:
        if (exists)
            return saveFailure(placing, package, QStringLiteral("something of that name exists"), EEXIST,
                               PackageError::Kind::exists);
        break;
    case Destination::replaceOrCreate:
        break;
    }
    std::optional<unsigned> permissions;
    if (info.value().isDirectory()) {
        // A package without any write permission was made read-only on purpose; a save must not undo that
        // by putting a new folder in its place (which the folder's own permissions would not prevent).
        if ((info.value().permissions & 0222) == 0)
            return saveFailure(placing, package, QStringLiteral("the package has no write permission"), EACCES,
                               PackageError::Kind::notPermitted);
        permissions = info.value().permissions;
    }

    const QString staging = stagingUrl(package);
    QStringList workingAssetFiles;
    if (auto built = build(staging, content, permissions, workingAssetFiles); !built.ok()) {
        discard(staging);
        return saveFailure(built.error().packageManagerError().value_or(placing), package, built.error());
    }
    if (auto placed = putInPlace(staging, package, exists, *report); !placed.ok())
        return saveFailure(placing, package, placed.error());
    report->committedWorkingAssets = workingAssetFiles;
    return {};
}

PackageStatus PackageSaver::build(const QString &staging, const Content &content, std::optional<unsigned> permissions,
                                  QStringList &workingAssetFiles)
{
    const auto failed = [&](PackageManagerError error, const PackageError &cause) -> PackageStatus {
        return cause.reportedAs(error);
    };
    constexpr auto storeError = PackageManagerError::copyWorkingDatabaseToPackageFailed;
    constexpr auto assetsError = PackageManagerError::moveAssetsToPackageFailed;
    constexpr auto metadataError = PackageManagerError::writeMetadataToPackageFailed;

    if (auto made = m_files.makeDirectory(staging); !made.ok())
        return failed(storeError, made.error());

    const QString database = PackageLocations::databaseUrl(staging);
    if (auto written = content.writeDatabase(database); !written.ok())
        return failed(storeError, written.error());
    if (auto synced = m_files.syncFile(database); !synced.ok())
        return failed(storeError, synced.error());

    const QString assets = PackageLocations::packageAssetsUrl(staging);
    if (auto made = m_files.makeDirectory(assets); !made.ok())
        return failed(assetsError, made.error());
    QStringList workingNames;
    if (content.workingAssets && FileTree::exists(m_files, *content.workingAssets)) {
        auto names = m_files.listDirectory(*content.workingAssets);
        if (!names.ok())
            return failed(assetsError, names.error());
        workingNames = names.value();
    }
    if (content.packageAssets) {
        const auto folder = m_files.entryInfo(*content.packageAssets);
        if (!folder.ok())
            return failed(assetsError, folder.error());
        if (folder.value().isDirectory()) {
            auto names = m_files.listDirectory(*content.packageAssets);
            if (!names.ok())
                return failed(assetsError, names.error());
            const QSet<QString> replaced(workingNames.cbegin(), workingNames.cend());
            for (const QString &name : names.value())
                if (!replaced.contains(name))
                    if (auto carried = carryOver(*content.packageAssets + u'/' + name, assets + u'/' + name);
                        !carried.ok())
                        return failed(assetsError, carried.error());
        }
    }
    for (const QString &name : workingNames) {
        const QString from = *content.workingAssets + u'/' + name;
        const QString to = assets + u'/' + name;
        if (auto carried = carryOver(from, to); !carried.ok())
            return failed(assetsError, carried.error());
        // A working asset was written without a sync; a link shares its data, which must be on disk
        // before the package names it.
        if (auto synced = m_files.syncFile(to); !synced.ok())
            return failed(assetsError, synced.error());
        workingAssetFiles << from;
    }
    if (auto synced = m_files.syncDirectory(assets); !synced.ok())
        return failed(assetsError, synced.error());

    const QString metadata = PackageLocations::metadataUrl(staging);
    if (auto written = m_files.writeFile(metadata, content.metadata); !written.ok())
        return failed(metadataError, written.error());
    if (auto synced = m_files.syncFile(metadata); !synced.ok())
        return failed(metadataError, synced.error());

    if (permissions)
        if (auto set = m_files.setPermissions(staging, *permissions); !set.ok())
            return failed(storeError, set.error());
    if (auto synced = m_files.syncDirectory(staging); !synced.ok())
        return failed(storeError, synced.error());
    return {};
}

PackageStatus PackageSaver::carryOver(const QString &from, const QString &to)
{
    const auto info = m_files.entryInfo(from);
    if (!info.ok())
        return info.error();
    if (info.value().isDirectory()) {
        if (auto made = m_files.makeDirectory(to); !made.ok())
            return made;
        const auto names = m_files.listDirectory(from);
        if (!names.ok())
            return names.error();
        for (const QString &name : names.value())
            if (auto carried = carryOver(from + u'/' + name, to + u'/' + name); !carried.ok())
                return carried;
        return m_files.syncDirectory(to);
    }
    if (m_files.linkFile(from, to).ok())
        return {};
    // No hard links here (another file system, or one without them): a copy, synced.
    if (auto copied = m_files.copyFile(from, to); !copied.ok())
        return copied;
    return m_files.syncFile(to);
}

PackageStatus PackageSaver::putInPlace(const QString &staging, const QString &package, bool packageExists,
                                       Report &report)
{
    // Each way ends with a sync of the parent folder, which makes the commit durable. When that sync
    // fails the commit is taken back, so that a save reported as failed has changed nothing. When it
    // cannot be taken back, the package holds the new state: the save is done, and says that the disk
    // did not confirm it.
    const QString parent = parentOf(package);
    report.packageReplaced = false;
    const auto unconfirmed = [&report](const PackageError &syncFailure) -> PackageStatus {
        report.packageReplaced = true;
        report.unconfirmed = syncFailure;
        return {};
    };
    if (!packageExists) {
        if (auto renamed = m_files.renameNoReplace(staging, package); !renamed.ok()) {
            discard(staging);
            return renamed;
        }
        auto synced = m_files.syncDirectory(parent);
        if (synced.ok()) {
            report.packageReplaced = true;
            return synced;
        }
        if (!m_files.rename(package, staging).ok())
            return unconfirmed(synced.error());
        discard(staging);
        (void)m_files.syncDirectory(parent);
        return synced;
    }

    auto exchanged = m_files.exchange(staging, package);
    if (exchanged.ok()) {
        auto synced = m_files.syncDirectory(parent);
        if (synced.ok()) {
            report.packageReplaced = true;
            discard(staging); // the old state
            return synced;
        }
        if (!m_files.exchange(staging, package).ok()) {
            discard(staging); // the old state; the next save or open clears what stays
            return unconfirmed(synced.error());
        }
        (void)m_files.syncDirectory(parent);
        discard(staging); // the new state, taken back
        return synced;
    }
    if (!FileOperations::isUnsupported(exchanged.error())) {
        discard(staging);
        return exchanged;
    }

    // No exchange on this file system: two renames, with recoverInterruptedSave() for a cut between them.
    const QString old = oldStateUrl(package);
    if (auto renamed = m_files.rename(package, old); !renamed.ok()) {
        discard(staging);
        return renamed;
    }
    if (auto renamed = m_files.rename(staging, package); !renamed.ok()) {
        if (m_files.rename(old, package).ok())
            discard(staging);
        // Otherwise the complete new state stays beside the old one, for recoverInterruptedSave().
        return renamed;
    }
    auto synced = m_files.syncDirectory(parent);
    if (synced.ok()) {
        report.packageReplaced = true;
        discard(old);
        return synced;
    }
    if (!m_files.rename(package, staging).ok()) {
        discard(old);
        return unconfirmed(synced.error());
    }
    if (m_files.rename(old, package).ok()) {
        (void)m_files.syncDirectory(parent);
        discard(staging);
        return synced;
    }
    // Neither state is in place now: the new one goes back, as recoverInterruptedSave() would put it.
    if (m_files.rename(staging, package).ok()) {
        discard(old);
        return unconfirmed(synced.error());
    }
    report.packageReplaced = true; // recoverInterruptedSave() puts the new state in place
    return synced;
}

void PackageSaver::recoverInterruptedSave(const QString &package)
{
    const QString staging = stagingUrl(package);
    const QString old = oldStateUrl(package);
    const bool hasPackage = FileTree::exists(m_files, package);
    const bool hasOld = FileTree::exists(m_files, old);
    if (!hasPackage && hasOld) {
        // The old state is renamed away only once the new one is complete and on disk: a staging folder
        // beside it is the new state.
        const bool hasStaging = FileTree::exists(m_files, staging);
        if (m_files.rename(hasStaging ? staging : old, package).ok())
            (void)m_files.syncDirectory(parentOf(package));
    }
    if (!FileTree::exists(m_files, package) && FileTree::exists(m_files, old))
        return; // could not be put back; keep it for the next attempt
    discard(staging);
    discard(old);
}

void PackageSaver::discard(const QString &path)
{
    if (auto removed = FileTree::remove(m_files, path); !removed.ok())
        logw(DebugRealm::important, QStringLiteral("Left for a later clean-up: ") + removed.error().message());
}
