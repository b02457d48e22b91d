#include "Package/PackageManager.h"

#include "Foundation/Uuid.h"
#include "Model/DocumentServices.h"
#include "Package/FileOperations.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageLock.h"
#include "Package/PackageMetadata.h"
#include "Package/PackageRegistry.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Package/WorkingCopy.h"
#include "Services/Log.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <utility>

namespace {

// Metadata larger than this is not a metadata file of ours.
constexpr qint64 maximumMetadataBytes = 64 * 1024 * 1024;

// A write that failed for no reason it gave, on a file system with less room than this, failed for lack
// of room: the store reports a full disk no differently from other failures to write.
constexpr qint64 nearlyFullBytes = 1024 * 1024;

PackageError packageFailure(PackageManagerError error, const QString &message)
{
    return PackageError::packageManager(error, message);
}

} // namespace

// Registry and creation ---------------------------------------------------------------------------------

std::shared_ptr<PackageManager> PackageManager::instanceFor(const QString &url, UndoManager *uma,
                                                            std::shared_ptr<PackageDispatcher> dispatcher)
{
    const QString canonical = PackageLocations::canonicalPackagePath(url);
    auto &registry = PackageRegistry::shared();
    if (auto instance = registry.find(canonical)) {
        ++instance->m_count;
        return instance;
    }
    auto instance = std::make_shared<PackageManager>(Passkey{}, canonical, false, uma, std::move(dispatcher));
    registry.add(instance);
    return instance;
}

std::shared_ptr<PackageManager> PackageManager::instanceForNewPackage(UndoManager *uma,
                                                                      std::shared_ptr<PackageDispatcher> dispatcher)
{
    auto instance = std::make_shared<PackageManager>(Passkey{}, std::nullopt, true, uma, std::move(dispatcher));
    PackageRegistry::shared().add(instance);
    return instance;
}

qint64 PackageManager::countFor(const QString &url)
{
    const auto instance = PackageRegistry::shared().find(PackageLocations::canonicalPackagePath(url));
    return instance ? instance->m_count : -1;
}

PackageResult<QString> PackageManager::tmpUrl()
{
    return WorkingCopy::tmpUrl();
}

void PackageManager::removeEverythingInsideTmp()
{
    const auto folder = tmpUrl();
    if (!folder.ok())
        return;
    const auto environment = PackageEnvironment::current();
    WorkingCopyCleaner::removeStaleEntries(folder.value(), *environment.fileOperations,
                                           QDateTime::currentDateTimeUtc());
}

PackageStatus PackageManager::createEmptyPackageAt(FileOperations &files, const QString &url)
{
    return FileTree::makePath(files, url);
}

void PackageManager::doPrintInfoInit(const PrintInfo &sharedPrintInfo)
{
    PackageMetadata::doPrintInfoInit(sharedPrintInfo);
}

std::optional<QString> PackageManager::templateNameToUse(const std::optional<QString> &storedName,
                                                         const std::optional<QString> &chosenTemplate)
{
    if (!storedName)
        return chosenTemplate;
    // Names that older versions gave their templates.
    if (*storedName == u"Storvane")
        return QStringLiteral("Screenplay");
    if (*storedName == u"Storvane (Act Based)")
        return QStringLiteral("Screenplay with Acts");
    return storedName;
}

PackageManager::PackageManager(Passkey, std::optional<QString> url, bool isNew, UndoManager *uma,
                               std::shared_ptr<PackageDispatcher> dispatcher)
    : m_environment(PackageEnvironment::current())
    , m_files(m_environment.fileOperations)
    , m_dispatcher(std::move(dispatcher))
    , m_id(newUuidString())
    , m_templates(m_environment.loadTemplates())
    , m_url(std::move(url))
    , m_new(isNew)
{
    const auto folder = WorkingCopy::tmpUrl();
    if (!folder.ok())
        m_workingCopiesFolderStatus = folder.error();
    m_workingCopy = std::make_unique<WorkingCopy>(folder.ok() ? folder.value() : QString(), m_id, m_files);
    m_assets = std::make_unique<PackageAssets>(*m_workingCopy, *m_files, [this] { return m_url; });
    if (m_environment.editorServices.makeChunkUndoManager)
        m_chunkUndoManager = m_environment.editorServices.makeChunkUndoManager(uma);
}

PackageManager::~PackageManager() = default;

// Opening and closing -----------------------------------------------------------------------------------

PackageStatus PackageManager::open(const std::optional<QString> &chosenTemplate)
{
    const QString path = m_url.value_or(QString());
    return reported(PackageError::Operation::open, path, openSteps(chosenTemplate));
}

PackageStatus PackageManager::openSteps(const std::optional<QString> &chosenTemplate)
{
    if (auto begun = beginOpening(); !begun.ok())
        return begun;
    if (m_new) {
        m_url = m_workingCopy->temporaryPackageUrl();
        if (auto made = createEmptyPackageAt(*m_files, *m_url); !made.ok())
            return made;
        m_identity = PackageSaver(*m_files).identityOf(*m_url);
    } else if (auto opened = openExistingPackage(); !opened.ok()) {
        return opened;
    }
    return finishOpening(chosenTemplate);
}

PackageStatus PackageManager::openAsCopyOf(PackageManager &source)
{
    return reported(PackageError::Operation::open, QString(), openCopySteps(source));
}

PackageStatus PackageManager::openCopySteps(PackageManager &source)
{
    if (!m_new || !source.m_database || !source.m_metadata || !source.m_url)
        return packageFailure(PackageManagerError::corruptedDatabase,
                              QStringLiteral("The document to duplicate is not open."));
    if (auto begun = beginOpening(); !begun.ok())
        return begun;
    // The edits not saved yet go into the source's working store, never into its package.
    if (auto saved = source.saveWorkingDatabase(); !saved.ok())
        return saved;

    m_url = m_workingCopy->temporaryPackageUrl();
    PackageSaver::Content content;
    content.writeDatabase = [&source](const QString &path) { return source.m_database->copyTo(path); };
    content.metadata = source.m_metadata->archived();
    content.packageAssets = PackageLocations::packageAssetsUrl(*source.m_url);
    content.workingAssets = source.m_workingCopy->assetsUrl();
    PackageSaver saver(*m_files);
    if (auto committed = saver.commit(*m_url, content, PackageSaver::Destination::replaceOrCreate); !committed.ok())
        return committed;
    m_identity = saver.identityOf(*m_url);
    if (auto copied = source.m_database->copyTo(m_workingCopy->workingDatabaseUrl()); !copied.ok())
        return copied;
    // A source opened with a chosen template may not name it in its metadata.
    const auto sourceTemplate = source.documentTemplate();
    return finishOpening(sourceTemplate ? std::optional<QString>(sourceTemplate->name) : std::nullopt);
}

PackageStatus PackageManager::beginOpening()
{
    if (m_alreadyOpened)
        return packageFailure(PackageManagerError::openingDatabaseTwice,
                           QStringLiteral("The document is already open."));
    m_alreadyOpened = true;

    if (!m_workingCopiesFolderStatus.ok())
        return m_workingCopiesFolderStatus;
    if (auto acquired = m_workingCopy->acquire(); !acquired.ok())
        return acquired;
    return m_workingCopy->ensureAssetsExists();
}

PackageStatus PackageManager::finishOpening(const std::optional<QString> &chosenTemplate)
{
    // A store opened with the package's checks does not outlive a failure before its own step.
    if (auto read = readMetadata(); !read.ok()) {
        m_database.reset();
        return read;
    }
    const auto stored = m_metadata->metadata(PackageMetadata::templateKey);
    const auto templateName = templateNameToUse(stored ? stored->toString() : std::nullopt, chosenTemplate);
    if (!templateName) {
        m_database.reset();
        return PackageError::templateNotFound(QString());
    }
    if (auto opened = openDatabase(*templateName); !opened.ok())
        return opened;
    overwriteTemplatesWithLocalMetadata();

    ObjectContext *context = m_database->objectContext();
    if (context && m_environment.makeDocumentServices)
        setDocumentServices(*context, m_environment.makeDocumentServices(*this));
    if (m_dispatcher)
        m_dispatcher->mountCoreDataNotifier(context);
    if (m_chunkUndoManager) {
        m_chunkUndoManager->setObjectContext(context);
        m_database->setUndoManager(m_chunkUndoManager->internalUndoManager());
    }
    startBackgroundTaskManager();
    return {};
}

PackageStatus PackageManager::openExistingPackage()
{
    auto lock = PackageLock::acquire(*m_files, *m_url);
    if (!lock.ok()) {
        if (lock.error().code() == ENOENT) // the folder the lock goes in
            return missingPackage();
        return lock.error();
    }
    m_packageLock = std::move(lock.value());

    PackageSaver saver(*m_files);
    saver.recoverInterruptedSave(*m_url);
    if (auto checked = checkPackageEntries(); !checked.ok())
        return checked;
    m_identity = saver.identityOf(*m_url);
    // The package's store is never written: the working store is a copy of it, made at the first save
    // into the working store where the store can read the package's file until then (an open then
    // costs the same whatever the number of revisions), else here.
    // The store is opened here, before the metadata is read, so that a damaged store is reported as
    // such whatever the metadata says.
    if (m_environment.openDatabaseOver) {
        auto opened = m_environment.openDatabaseOver(m_workingCopy->workingDatabaseUrl(),
                                                     PackageLocations::databaseUrl(*m_url));
        if (!opened.ok())
            return opened.error().reportedAs(PackageManagerError::corruptedDatabase);
        m_database = std::move(opened.value());
        return {};
    }
    return m_environment.copyDatabaseFile(PackageLocations::databaseUrl(*m_url), m_workingCopy->workingDatabaseUrl());
}

PackageStatus PackageManager::checkPackageEntries()
{
    const QString name = QFileInfo(*m_url).fileName();
    const auto package = m_files->entryInfo(*m_url);
    if (!package.ok())
        return package.error();
    switch (package.value().kind) {
    case FileEntryInfo::Kind::directory:
        break;
    case FileEntryInfo::Kind::missing:
    case FileEntryInfo::Kind::symbolicLink: // one that leads nowhere: a link that leads somewhere is resolved
        return missingPackage();
    case FileEntryInfo::Kind::file:
    case FileEntryInfo::Kind::other:
        return PackageError::file(
            QStringLiteral("The document “%1” cannot be opened: it is a file, not a Storvane document folder.")
                .arg(name),
            ENOTDIR);
    }

    // The package's own file is checked: its copy in the working copy is no longer empty, and the copy
    // cannot tell a folder or a pipe from a missing file.
    const auto database = m_files->entryInfo(PackageLocations::databaseUrl(*m_url));
    if (!database.ok())
        return database.error();
    switch (database.value().kind) {
    case FileEntryInfo::Kind::file:
        if (database.value().size == 0)
            return damagedPackage(QStringLiteral("its database is an empty file")).reportedAs(
                PackageManagerError::corruptedDatabase);
        break;
    case FileEntryInfo::Kind::directory:
        return damagedPackage(QStringLiteral("its database is a folder, not a file"), EISDIR);
    case FileEntryInfo::Kind::other:
        return damagedPackage(QStringLiteral("its database is not an ordinary file"));
    case FileEntryInfo::Kind::missing:
    case FileEntryInfo::Kind::symbolicLink: // one that leads nowhere: a link that leads somewhere is resolved
        return damagedPackage(QStringLiteral("it has no database"), ENOENT);
    }
    return {};
}

PackageError PackageManager::damagedPackage(const QString &what, int errorNumber) const
{
    return PackageError::technical(QStringLiteral("The package “%1” cannot be opened: %2.").arg(*m_url, what),
                                   errorNumber, PackageError::Kind::damaged);
}

PackageError PackageManager::missingPackage() const
{
    return PackageError::file(QStringLiteral("The document “%1” does not exist.").arg(QFileInfo(*m_url).fileName()),
                              ENOENT);
}

PackageStatus PackageManager::readMetadata()
{
    const QString path = PackageLocations::metadataUrl(*m_url);
    const auto info = m_files->entryInfo(path);
    if (!info.ok())
        return info.error();
    ArchiveMap dictionary;
    if (info.value().exists() && info.value().kind != FileEntryInfo::Kind::file)
        return damagedPackage(QStringLiteral("its metadata is not an ordinary file"), EINVAL);
    if (info.value().exists()) {
        // A file that cannot be read fails the opening, so that a later save cannot replace settings that
        // were only out of reach; one that is not ours is read as empty.
        const auto bytes = m_files->readFile(path, maximumMetadataBytes);
        if (!bytes.ok())
            return bytes.error();
        dictionary = PackageMetadata::dictionaryFrom(bytes.value());
    }
    m_metadata = std::make_unique<PackageMetadata>(this, std::move(dictionary));
    return {};
}

PackageStatus PackageManager::openDatabase(const QString &templateName)
{
    if (!m_environment.openDatabase)
        return packageFailure(PackageManagerError::corruptedDatabase,
                           QStringLiteral("The document cannot be opened: the description of its objects is "
                                          "missing."));
    if (!m_database) {
        auto opened = m_environment.openDatabase(m_workingCopy->workingDatabaseUrl());
        if (!opened.ok())
            return opened.error().reportedAs(PackageManagerError::corruptedDatabase);
        m_database = std::move(opened.value());
    }
    // A new document's store is empty until the application makes its first revision.
    if (!m_new && m_environment.checkIntegrity) {
        if (const ModelResult<void> checked = m_environment.checkIntegrity(*m_database); !checked.ok()) {
            m_database.reset();
            return PackageError::technical(checked.error().message(), 0, PackageError::Kind::damaged)
                .reportedAs(PackageManagerError::corruptedDatabase);
        }
    }

    // The last template of that name, as the templates text lets a later definition replace an earlier.
    std::shared_ptr<Template> chosen;
    for (const auto &candidate : m_templates)
        if (candidate->name == templateName)
            chosen = candidate;
    if (!chosen)
        return PackageError::templateNotFound(templateName);
    m_database->setTemplate(chosen);
    return {};
}

std::shared_ptr<Template> PackageManager::documentTemplate() const
{
    return m_database ? m_database->documentTemplate() : nullptr;
}

void PackageManager::overwriteTemplatesWithLocalMetadata()
{
    const auto documentTemplate = this->documentTemplate();
    if (!documentTemplate || !m_metadata)
        return;
    for (auto &item : documentTemplate->items) {
        auto stored = m_metadata->templateItem(TemplateItem::key(item->name));
        if (!stored)
            continue;
        if (!(*stored == *item)) {
            logw(DebugRealm::important,
                 QStringLiteral("Ignored the stored template item %1: it styles another kind").arg(item->name));
            continue;
        }
        item = std::move(stored);
    }
}

void PackageManager::startBackgroundTaskManager()
{
    if (m_environment.editorServices.makeBackgroundTaskManager)
        m_backgroundTaskManager = m_environment.editorServices.makeBackgroundTaskManager(*this);
}

PackageStatus PackageManager::close()
{
    if (m_count <= 0)
        return {};
    if (m_count > 1) {
        --m_count;
        return {};
    }

    if (m_dispatcher)
        m_dispatcher->unmountCoreDataNotifier();
    m_count = 0;
    // The registry may hold the last reference: keep the instance alive until this call is over.
    const auto self = PackageRegistry::shared().remove(this);

    // Every step runs even when an earlier one fails, so that no working copy or lock outlives the
    // instance; the first failure is answered.
    std::optional<PackageError> firstFailure;
    const auto note = [&](PackageStatus status) {
        if (!status.ok() && !firstFailure)
            firstFailure = status.error();
    };
    if (m_workingCopy->isAcquired()) {
        if (FileTree::exists(*m_files, m_workingCopy->assetsUrl()))
            note(m_workingCopy->deallocateAssets());
        m_database.reset(); // closeDatabase
        note(m_workingCopy->removeWorkingDatabase());
        // An untitled document's temporary package goes too, also when the document was saved elsewhere
        // since: the saved package holds all that it held.
        (void)m_workingCopy->removeTemporaryPackage();
    }
    m_database.reset();
    releaseEverything();
    if (firstFailure)
        return *firstFailure;
    return {};
}

void PackageManager::releaseEverything()
{
    m_packageLock.reset();
    m_workingCopy->release();
}

// Saving --------------------------------------------------------------------------------------------------

PackageStatus PackageManager::saveWorkingDatabase()
{
    if (!m_database)
        return packageFailure(PackageManagerError::saveWorkingDatabaseFailed, QStringLiteral("The document is not open."));
    if (auto saved = m_database->save(); !saved.ok())
        return saved.error().reportedAs(PackageManagerError::saveWorkingDatabaseFailed);
    return {};
}

PackageStatus PackageManager::saveInto(const QString &destination, const QString &sourcePackage,
                                       PackageSaver::Destination destinationKind, bool checkIdentity)
{
    if (auto saved = saveWorkingDatabase(); !saved.ok())
        return saved;
    PackageSaver::Content content;
    content.writeDatabase = [this](const QString &path) { return m_database->copyTo(path); };
    content.metadata = m_metadata->archived();
    content.packageAssets = PackageLocations::packageAssetsUrl(sourcePackage);
    content.workingAssets = m_workingCopy->assetsUrl();

    PackageSaver saver(*m_files);
    PackageSaver::Report report;
    // A save in place leaves nothing that the next open of the package does not clean; a save elsewhere
    // is recorded for the launch-time clean-up.
    const bool elsewhere = destination != m_url;
    if (elsewhere)
        m_workingCopy->recordStaging(destination);
    const auto committed = saver.commit(destination, content, destinationKind,
                                        checkIdentity ? m_identity : std::nullopt, &report);
    if (elsewhere)
        m_workingCopy->clearStagingRecord();
    if (report.packageReplaced && destination == m_url)
        m_identity = saver.identityOf(destination);
    if (!committed.ok())
        return committed;
    if (report.unconfirmed) {
        logw(DebugRealm::important,
             QStringLiteral("Saved “%1”, but the disk did not confirm it: %2").arg(destination, report.unconfirmed->cause()));
        const QString name = m_new && !elsewhere ? QStringLiteral("Untitled") : QFileInfo(destination).fileName();
        m_saveWarning = QStringLiteral("The document “%1” was saved, but the disk did not confirm that it wrote "
                                       "the changes. If the disk has a problem, use Save As to save a copy "
                                       "somewhere else.")
                            .arg(name);
    }
    // The move of the working assets ends here: the package holds them now.
    for (const QString &path : report.committedWorkingAssets)
        if (auto removed = m_files->removeFile(path); !removed.ok())
            logw(DebugRealm::important, removed.error().message());
    return {};
}

PackageStatus PackageManager::save()
{
    return reported(PackageError::Operation::save, m_new ? QString() : m_url.value_or(QString()), saveInPlace());
}

PackageStatus PackageManager::saveInPlace()
{
    if (!m_url || !m_metadata)
        return packageFailure(PackageManagerError::saveWorkingDatabaseFailed, QStringLiteral("The document is not open."));
    return saveInto(*m_url, *m_url, PackageSaver::Destination::replaceExisting, true);
}

PackageStatus PackageManager::saveAs(const QString &destination, const QString &sourcePackage,
                                     PackageSaver::Destination destinationKind)
{
    if (!m_metadata)
        return packageFailure(PackageManagerError::saveWorkingDatabaseFailed, QStringLiteral("The document is not open."));
    const QString target = PackageLocations::canonicalPackagePath(destination);
    if (m_url && target == *m_url)
        return saveInPlace();
    auto lock = PackageLock::acquire(*m_files, target);
    if (!lock.ok())
        return lock.error();
    if (auto saved = saveInto(target, sourcePackage, destinationKind, false); !saved.ok())
        return saved;
    adoptLocation(target, std::move(lock.value()));
    return {};
}

void PackageManager::adoptLocation(const QString &url, std::unique_ptr<PackageLock> lock)
{
    m_url = url;
    m_packageLock = std::move(lock);
    m_identity = PackageSaver(*m_files).identityOf(url);
}

PackageStatus PackageManager::saveNewDocToNewPath(const QString &url)
{
    if (!m_url)
        return {};
    return reported(PackageError::Operation::save, url, [&]() -> PackageStatus {
        if (auto saved = saveInPlace(); !saved.ok())
            return saved;
        // The temporary package now holds the saved state; the destination gets the same, in one commit.
        if (auto saved = saveAs(url, *m_url, PackageSaver::Destination::replaceOrCreate); !saved.ok())
            return saved;
        m_new = false;
        return {};
    }());
}

PackageStatus PackageManager::saveNewDocToExistingPath(const QString &url)
{
    return saveNewDocToNewPath(url);
}

PackageStatus PackageManager::saveExistingDocToExistingPath(const QString &from, const QString &url)
{
    return reported(PackageError::Operation::save, url,
                    saveAs(url, PackageLocations::canonicalPackagePath(from), PackageSaver::Destination::replaceOrCreate));
}

PackageStatus PackageManager::saveExampleDocToNewPath(const QString &url)
{
    if (!m_url)
        return {};
    return reported(PackageError::Operation::save, url, saveAs(url, *m_url, PackageSaver::Destination::createNew));
}

PackageStatus PackageManager::saveExampleDocToExistingPath(const QString &url)
{
    if (!m_url)
        return {};
    return reported(PackageError::Operation::save, url, saveAs(url, *m_url, PackageSaver::Destination::replaceOrCreate));
}

PackageStatus PackageManager::saveMovedDocToMovedPath(const QString &newURL)
{
    constexpr auto reportedError = PackageManagerError::movingTemporaryPackageToPackage;
    const QString target = PackageLocations::canonicalPackagePath(newURL);
    return reported(PackageError::Operation::save, target, [&]() -> PackageStatus {
        // The document lives at the new place from now on, whether this save succeeds or not. A save that
        // could not lock it there tries again the next time.
        if (!m_url || target != *m_url || !m_packageLock || m_packageLock->packagePath() != target) {
            auto lock = PackageLock::acquire(*m_files, target);
            m_url = target;
            m_packageLock.reset();
            if (!lock.ok())
                return lock.error().reportedAs(reportedError);
            m_packageLock = std::move(lock.value());
        }
        if (!m_metadata)
            return packageFailure(reportedError, QStringLiteral("The document is not open."));
        auto saved = saveInto(target, target, PackageSaver::Destination::replaceExisting, false);
        if (!saved.ok())
            return saved.error().reportedAs(reportedError);
        return {};
    }());
}

std::optional<QString> PackageManager::takeSaveWarning()
{
    return std::exchange(m_saveWarning, std::nullopt);
}

PackageStatus PackageManager::saveExistingDocToOriginalPath()
{
    auto saved = save();
    if (!saved.ok())
        return saved.error().reportedAs(PackageManagerError::movingTemporaryPackageToPackage);
    return {};
}

// Wording -----------------------------------------------------------------------------------------------------

PackageStatus PackageManager::reported(PackageError::Operation operation, const QString &documentPath,
                                       PackageStatus status) const
{
    if (status.ok())
        return status;
    PackageError error = status.error();
    if (!error.isWorded() && error.kind() == PackageError::Kind::unknown && isNearlyFull(documentPath))
        error = error.withKind(PackageError::Kind::diskFull);
    const QString name = documentPath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(documentPath).fileName();
    error = error.worded(operation, name);
    const QString what = operation == PackageError::Operation::open ? QStringLiteral("Opening")
                                                                    : QStringLiteral("Saving");
    logw(DebugRealm::important, QStringLiteral("%1 “%2” failed: %3").arg(what, documentPath, error.description()));
    return error;
}

bool PackageManager::isNearlyFull(const QString &documentPath) const
{
    // The places an open or a save writes to: the working copies and the folder of the document.
    QStringList places{m_workingCopy->folder()};
    if (!documentPath.isEmpty())
        places << QFileInfo(documentPath).path();
    for (const QString &place : places) {
        if (place.isEmpty())
            continue;
        const auto available = m_files->availableBytes(place);
        if (available.ok() && available.value() < nearlyFullBytes)
            return true;
    }
    return false;
}

// Assets ---------------------------------------------------------------------------------------------------

void PackageManager::deleteUnusedImages()
{
    if (!m_url || !m_database || !m_environment.assetNamesInUse)
        return;
    // Most documents hold no pictures: then there is nothing to weigh, and reading the saved store (a copy
    // of the database, opened) would be most of a close.
    if (!m_assets->holdsDeletableImages())
        return;
    auto inContext = m_environment.assetNamesInUse(*m_database);
    if (!inContext)
        return;
    // The saved store counts too: a picture whose object was deleted but not saved stays, for the saved
    // document still names it. The saved store is read from a copy, never opened in the package.
    const QString savedCopy = m_workingCopy->savedCopyUrl();
    (void)FileTree::remove(*m_files, savedCopy);
    const auto databaseInPackage = PackageLocations::databaseUrl(*m_url);
    std::optional<QSet<QString>> inSavedStore;
    if (FileTree::exists(*m_files, databaseInPackage)) {
        if (!m_environment.copyDatabaseFile(databaseInPackage, savedCopy).ok())
            return;
        if (auto saved = m_environment.openDatabase(savedCopy); saved.ok())
            inSavedStore = m_environment.assetNamesInUse(*saved.value());
        m_workingCopy->removeSavedCopy();
        if (!inSavedStore)
            return;
    }
    QSet<QString> names = std::move(*inContext);
    if (inSavedStore)
        names.unite(*inSavedStore);
    m_assets->deleteUnusedImages(names);
}

// State and locations ----------------------------------------------------------------------------------------

bool PackageManager::urlDoesExist() const
{
    return !m_new && m_url && urlDoesExist(*m_url);
}

bool PackageManager::urlDoesExist(const QString &url)
{
    return QFileInfo::exists(url) || QFileInfo(url).isSymLink();
}

ObjectContext *PackageManager::objectContext() const
{
    return m_database ? m_database->objectContext() : nullptr;
}

QString PackageManager::workingDatabaseUrl() const
{
    return m_workingCopy->workingDatabaseUrl();
}

QString PackageManager::assetsUrl() const
{
    return m_workingCopy->assetsUrl();
}

QString PackageManager::temporaryPackageUrl() const
{
    return m_workingCopy->temporaryPackageUrl();
}

std::optional<QString> PackageManager::databaseUrl() const
{
    if (!m_url)
        return std::nullopt;
    return PackageLocations::databaseUrl(*m_url);
}

std::optional<QString> PackageManager::metadataUrl() const
{
    if (!m_url)
        return std::nullopt;
    return PackageLocations::metadataUrl(*m_url);
}

std::optional<QString> PackageManager::packageAssetsUrl() const
{
    if (!m_url)
        return std::nullopt;
    return PackageLocations::packageAssetsUrl(*m_url);
}
