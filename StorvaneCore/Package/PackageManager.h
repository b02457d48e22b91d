#pragma once

#include "Package/PackageEnvironment.h"
#include "Package/PackageError.h"
#include "Package/PackageSaver.h"
#include "Package/PackageViewState.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class FileOperations;
class Template;
struct PrintInfo;
class ObjectContext;
class PackageAssets;
class PackageLock;
class PackageMetadata;
class UndoManager;
class WorkingCopy;

// The open document package of one location. The package is never edited in place: opening copies its
// store into a working copy, the object context works on that copy, new assets go to working assets,
// and only a save writes the package, in one commit (see PackageSaver). A package is locked against
// other running programs while it is open.
//
// One instance is shared by all users of a package in this process (see PackageRegistry); each user
// calls open once (only the first succeeds) and close once. Every operation that can fail answers a
// PackageResult with a message the application can show. Main thread only.
class PackageManager
{
public:
    // The shared instance for the package at `url`, with one user more; a new one when none is open.
    // `uma` (the document's undo manager) and `dispatcher` are kept by a new instance only.
    static std::shared_ptr<PackageManager> instanceFor(const QString &url, UndoManager *uma,
                                                       std::shared_ptr<PackageDispatcher> dispatcher);
    // A new instance for an untitled document; its package is made in the working copies by open.
    static std::shared_ptr<PackageManager> instanceForNewPackage(UndoManager *uma,
                                                                 std::shared_ptr<PackageDispatcher> dispatcher);
    // The user count of the instance that instanceFor would answer, or -1.
    static qint64 countFor(const QString &url);

    // The working-copies folder, created when missing.
    static PackageResult<QString> tmpUrl();
    // The launch-time clean-up of the working copies (see WorkingCopyCleaner).
    static void removeEverythingInsideTmp();
    static PackageStatus createEmptyPackageAt(FileOperations &files, const QString &url);
    // Keeps the application's print settings as the default of packages that store none. Called once at
    // start-up.
    static void doPrintInfoInit(const PrintInfo &sharedPrintInfo);
    // The template a package opens with: the metadata's "template" (an older document's name mapped to
    // today's), else the chosen one.
    static std::optional<QString> templateNameToUse(const std::optional<QString> &storedName,
                                                    const std::optional<QString> &chosenTemplate);

    ~PackageManager();

    // The views' state of this package (PackageViewState); none until a view layer sets it. Setting it
    // changes nothing of the package, so it is allowed on a const instance.
    PackageViewState *viewState() const { return m_viewState.get(); }
    void setViewState(std::shared_ptr<PackageViewState> state) const { m_viewState = std::move(state); }

    // Every opening and saving below that fails answers a failure worded for the writer (naming the
    // document by its file name, "Untitled" before it has one) and logs its technical cause.

    // Opens the package: locks it, copies its store into the working copy, reads the metadata, opens the
    // store with the document's template (the metadata's "template", else `chosenTemplate`), applies the
    // package's own template items and wires the editor services. Only the first call does anything; a
    // later one fails with openingDatabaseTwice. A store that cannot be opened fails with
    // corruptedDatabase, a template name that no template bears with templateNotFound.
    PackageStatus open(const std::optional<QString> &chosenTemplate);
    // Opens an instance made by instanceForNewPackage with the content of `source` as it stands, edits
    // not saved included: its store, metadata and assets become this untitled document's. The source's
    // context is saved into its working store for that (its dispatcher hears of a save), but nothing is
    // written into the source's package. Fails as open does, and when the source is not open.
    PackageStatus openAsCopyOf(PackageManager &source);
    // One user stops using the instance. The last one unregisters it, deletes its working copies (edits
    // not saved are dropped) and lets the package lock go. More calls than users do nothing.
    PackageStatus close();

    // Saving. Each answers the failure of the step that went wrong; after a failure the package (and a
    // destination) keeps its old content and the working copy keeps the edits. A save under another
    // location locks the destination first, replaces whatever is there in one commit, and moves `url`
    // (and the lock) there only when it succeeded.

    // In place. Fails when the package was moved, renamed, deleted or replaced since it was opened.
    PackageStatus save();
    // The first save of an untitled document: its temporary package is saved, then the destination gets
    // the same content; `new` becomes false. Nothing when the document has no package yet.
    PackageStatus saveNewDocToNewPath(const QString &url);
    PackageStatus saveNewDocToExistingPath(const QString &url);
    // Under another location, with the assets of the package at `from`; that package keeps its content.
    PackageStatus saveExistingDocToExistingPath(const QString &from, const QString &url);
    // An example document saved as the user's own: to a place where nothing is yet (fails otherwise),
    // or replacing what is there.
    PackageStatus saveExampleDocToNewPath(const QString &url);
    PackageStatus saveExampleDocToExistingPath(const QString &url);
    // After the package folder was moved: the document lives at `newURL` from now on, even when this
    // save fails. Every failure is reported as movingTemporaryPackageToPackage, as is every failure of
    // saveExistingDocToOriginalPath (a save in place).
    PackageStatus saveMovedDocToMovedPath(const QString &newURL);
    PackageStatus saveExistingDocToOriginalPath();
    // What a save that succeeded wants the writer to know, worded (the disk did not confirm the write);
    // cleared by taking it. Callers take it after every save.
    std::optional<QString> takeSaveWarning();

    // Deletes the package's asset files that neither the context nor the saved store names (see
    // PackageEnvironment::assetNamesInUse). Called when a document closes, before close.
    void deleteUnusedImages();

    const QString &id() const { return m_id; }
    // The package folder (canonical); for an untitled document none until open, then its temporary
    // package.
    const std::optional<QString> &url() const { return m_url; }
    qint64 count() const { return m_count; }
    bool isNew() const { return m_new; }
    bool alreadyOpened() const { return m_alreadyOpened; }
    bool isExample() const { return m_isExample; }
    void setIsExample(bool isExample) { m_isExample = isExample; }
    bool realPackage() const { return !m_new; }
    bool urlDoesExist() const;
    static bool urlDoesExist(const QString &url);

    // Set while the package is open; null before open and after the last close.
    ObjectContext *objectContext() const;
    PackageDatabase *database() const { return m_database.get(); }
    // Null before open.
    PackageMetadata *metadata() const { return m_metadata.get(); }
    PackageAssets &assets() { return *m_assets; }

    // The paragraph templates of this package manager, parsed for it alone.
    const QList<std::shared_ptr<Template>> &templates() const { return m_templates; }
    // The document's template, one of templates(); null until the store is open.
    std::shared_ptr<Template> documentTemplate() const;
    // Puts the template items stored in the package in place of the template's own.
    void overwriteTemplatesWithLocalMetadata();

    PackageDispatcher *dispatcher() const { return m_dispatcher.get(); }
    PackageChunkUndo *chunkUndoManager() const { return m_chunkUndoManager.get(); }
    PackageBackgroundTasks *backgroundTaskManager() const { return m_backgroundTaskManager.get(); }
    void startBackgroundTaskManager();

    // Locations.
    QString workingDatabaseUrl() const;
    QString assetsUrl() const; // the working assets folder
    QString temporaryPackageUrl() const;
    std::optional<QString> databaseUrl() const;
    std::optional<QString> metadataUrl() const;
    std::optional<QString> packageAssetsUrl() const;

    PackageManager(const PackageManager &) = delete;
    PackageManager &operator=(const PackageManager &) = delete;

private:
    struct Passkey
    {
    };

public:
    PackageManager(Passkey, std::optional<QString> url, bool isNew, UndoManager *uma,
                   std::shared_ptr<PackageDispatcher> dispatcher);

private:
    // The first steps of every opening: the working copy taken and its assets folder made.
    PackageStatus openSteps(const std::optional<QString> &chosenTemplate);
    PackageStatus openCopySteps(PackageManager &source);
    PackageStatus beginOpening();
    PackageStatus openExistingPackage();
    // The last steps of every opening, once the package folder and the working store are in place.
    PackageStatus finishOpening(const std::optional<QString> &chosenTemplate);
    // The package is a folder and its database an ordinary, non-empty file (or missing, which the copy
    // reports); each other case fails with a message that names it.
    PackageStatus checkPackageEntries();
    PackageError missingPackage() const;
    // The package is not a document that can be opened (`what` says why, for the log): a file failure
    // with that errno value.
    PackageError damagedPackage(const QString &what, int errorNumber = 0) const;
    PackageStatus readMetadata();
    PackageStatus openDatabase(const QString &templateName);
    PackageStatus saveWorkingDatabase();
    PackageStatus saveInPlace();
    // Saves the context, then commits the whole package at `destination`, carrying over the assets of
    // `sourcePackage`. On success the working assets that went in are removed and the package identity
    // is updated; `url` is left to the caller.
    PackageStatus saveInto(const QString &destination, const QString &sourcePackage,
                           PackageSaver::Destination destinationKind, bool checkIdentity);
    // A save under another location: locks the destination, commits there, then moves `url` and the lock.
    PackageStatus saveAs(const QString &destination, const QString &sourcePackage,
                         PackageSaver::Destination destinationKind);
    // The failure of an opening or saving of the document at `documentPath` (empty for an untitled one),
    // worded for the writer; its cause goes to the log. A failure that gave no reason is a full disk when
    // a place it writes to has almost no room left.
    PackageStatus reported(PackageError::Operation operation, const QString &documentPath, PackageStatus status) const;
    bool isNearlyFull(const QString &documentPath) const;
    void adoptLocation(const QString &url, std::unique_ptr<PackageLock> lock);
    void releaseEverything();

    PackageEnvironment m_environment;
    std::shared_ptr<FileOperations> m_files;
    std::shared_ptr<PackageDispatcher> m_dispatcher;
    std::unique_ptr<PackageChunkUndo> m_chunkUndoManager;
    std::unique_ptr<PackageBackgroundTasks> m_backgroundTaskManager;
    bool m_isExample = false;
    QString m_id;
    QList<std::shared_ptr<Template>> m_templates;
    std::unique_ptr<WorkingCopy> m_workingCopy;
    std::unique_ptr<PackageAssets> m_assets;
    std::unique_ptr<PackageDatabase> m_database;
    std::unique_ptr<PackageMetadata> m_metadata;
    std::unique_ptr<PackageLock> m_packageLock;
    std::optional<QString> m_url;
    qint64 m_count = 1;
    bool m_new = false;
    bool m_alreadyOpened = false;
    PackageStatus m_workingCopiesFolderStatus; // whether the working-copies folder could be made
    std::optional<PackageSaver::Identity> m_identity; // of the package folder, to notice a move
    std::optional<QString> m_saveWarning;
    mutable std::shared_ptr<PackageViewState> m_viewState;
};
