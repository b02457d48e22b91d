/*
 * Follows a PackageManager through its life: getting an instance, opening, sharing and closing.
 * The registry hands out one counted instance per package path, open() may be used once on it, and
 * the close that brings the count to zero takes down the services, the working copy and the lock.
 * The tests observe this through the count, the service log and the entries in the working-copies
 * folder that carry the manager's id. The later tests damage or remove parts of a package and
 * separate what makes opening fail from what it tolerates.
 */
#include "PackageFixture.h"

#include "Package/PackageLocations.h"
#include "Package/PackageLock.h"
#include "Package/PackageMetadata.h"
#include "Package/WorkingCopy.h"

#include <QFile>
#include <QFileInfo>

using namespace PackageTestSupport;

namespace {

using PackageManagerTest = PackageFixture;

QString workingCopiesFolder()
{
    return PackageManager::tmpUrl().value();
}

// The working-copy entries of one package manager, sorted.
QStringList workingEntriesOf(const PackageManager &manager)
{
    // The folder is shared by all managers, so the entries are picked by the id in their name. An
    // empty result therefore means that this manager left nothing behind, whatever others still
    // keep there.
    QStringList names;
    for (const QString &name : QDir(workingCopiesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (name.contains(manager.id()))
            names << name;
    return names;
}

TEST_F(PackageManagerTest, RegistrySharesOneInstancePerPackageWhateverItsSpelling)
{
    const QString package = makePackage(QStringLiteral("Shared"), {QStringLiteral("A")}, 1);
    // The link gives the same package a second path that cannot be matched by tidying up the text;
    // it has to be resolved on disk.
    ASSERT_TRUE(QFile::link(package, path(QStringLiteral("Link.storvane"))));

    auto first = PackageManager::instanceFor(package, &undoManager, dispatcher);
    EXPECT_EQ(first->count(), 1);
    // Each of the four spellings raises the count by one, from 1 to 5. countFor is asked first and
    // must not raise it.
    for (const QString &spelling : {package, package + u'/', path(QStringLiteral("x/../Shared.storvane")),
                                    path(QStringLiteral("Link.storvane"))}) {
        SCOPED_TRACE(spelling.toStdString());
        const qint64 before = first->count();
        EXPECT_EQ(PackageManager::countFor(spelling), before);
        // The null arguments show that an existing instance is returned as it is, with the undo
        // manager and dispatcher of its creator.
        EXPECT_EQ(PackageManager::instanceFor(spelling, nullptr, nullptr), first);
        EXPECT_EQ(first->count(), before + 1);
    }
    // A path without an instance gives -1, which keeps it apart from a count.
    EXPECT_EQ(PackageManager::countFor(path(QStringLiteral("Other.storvane"))), -1);
    EXPECT_EQ(first->dispatcher(), dispatcher.get()) << "the creator's dispatcher stays";

    const QString firstId = first->id();
    // Each instanceFor needs a close of its own, so this takes five closes before the registry
    // forgets the package.
    while (first->count() > 0)
        ASSERT_TRUE(first->close().ok());
    EXPECT_EQ(PackageManager::countFor(package), -1);
    auto fresh = PackageManager::instanceFor(package, &undoManager, dispatcher);
    // `first` still holds the old object, so its address cannot be used again and the comparison
    // is meaningful.
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh->id(), firstId);
    EXPECT_EQ(fresh->count(), 1);
}

TEST_F(PackageManagerTest, NewPackagesAreNeverShared)
{
    auto first = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    auto second = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isNew());
    EXPECT_FALSE(first->realPackage());
    // Without a path there is nothing to share by, and the document gets its url only when it is
    // opened.
    EXPECT_FALSE(first->url().has_value());
    EXPECT_EQ(first->id().size(), 36);
    EXPECT_EQ(first->id(), first->id().toUpper());
    // New packages are registered too, although they are not shared; that is how TearDown finds
    // and closes them.
    EXPECT_EQ(PackageRegistry::shared().instances().size(), 2u);
}

TEST_F(PackageManagerTest, OpenCopiesTheStoreAndWiresTheEditorServicesInOrder)
{
    const QString package = makePackage(QStringLiteral("Open"), {QStringLiteral("A"), QStringLiteral("B")}, 7);
    auto manager = openPackage(package);
    ASSERT_NE(manager->database(), nullptr);
    EXPECT_EQ(store(manager).objects(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(store(manager).undoManager(), &undoManager);
    EXPECT_EQ(manager->metadata()->metadata(QStringLiteral("k")), ArchiveValue(qint64(7)));
    // The whole list is compared, so a missing, extra or reordered call fails. The chunk undo
    // manager exists before the dispatcher is mounted, and it gets the object context before the
    // background tasks are made.
    EXPECT_EQ(serviceLog->calls,
              QStringList({QStringLiteral("makeChunkUndoManager"), QStringLiteral("dispatcher.mount"),
                           QStringLiteral("chunkUndo.setObjectContext"), QStringLiteral("makeBackgroundTaskManager")}));
    EXPECT_TRUE(dispatcher->mounted);
    EXPECT_NE(manager->backgroundTaskManager(), nullptr);

    // Its own entries in the working copies: the store named by the id alone, the assets and the lock.
    EXPECT_EQ(workingEntriesOf(*manager),
              QStringList({manager->id(), manager->id() + QStringLiteral(".assets"), manager->id() + QStringLiteral(".lock")}));
    EXPECT_EQ(manager->workingDatabaseUrl(), workingCopiesFolder() + u'/' + manager->id());
    // Work happens on the copy, so opening must not leave a journal beside the package's own
    // store.
    EXPECT_FALSE(QFile::exists(PackageLocations::databaseUrl(package) + QStringLiteral("-journal")));
}

TEST_F(PackageManagerTest, OpeningTwiceFailsAndLeavesTheFirstOpening)
{
    const QString package = makePackage(QStringLiteral("Twice"), {QStringLiteral("A")}, 1);
    auto manager = openPackage(package);
    // This is the same instance as `manager`, so its refused open must not harm the store that is
    // already in use.
    auto secondUser = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const auto again = secondUser->open(QStringLiteral("Screenplay"));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().packageManagerError(), PackageManagerError::openingDatabaseTwice);
    EXPECT_NE(manager->database(), nullptr);
    // The failed open does not give back the second user's count; that user still has to close.
    EXPECT_EQ(manager->count(), 2);
}

TEST_F(PackageManagerTest, AFailedOpenStaysOpenedAndCleansUpWhenClosed)
{
    const QString package = path(QStringLiteral("NoStore.storvane"));
    // The package is a bare folder, so the failure comes from the missing store file and is
    // reported in the file domain.
    QDir().mkpath(package);
    auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const auto opened = manager->open(QStringLiteral("Screenplay"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().domain(), PackageError::Domain::file) << opened.error();
    // A failed attempt uses up the instance's one opening. The next try reports
    // openingDatabaseTwice and not the file error again.
    EXPECT_TRUE(manager->alreadyOpened());
    EXPECT_EQ(manager->objectContext(), nullptr);
    EXPECT_EQ(manager->open(QStringLiteral("Screenplay")).error().packageManagerError(),
              PackageManagerError::openingDatabaseTwice);

    ASSERT_TRUE(manager->close().ok());
    // Closing clears the working entries and the lock even though no store was ever opened.
    EXPECT_TRUE(workingEntriesOf(*manager).isEmpty()) << workingEntriesOf(*manager).join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(PackageLock::lockUrl(package)));
}

TEST_F(PackageManagerTest, WithoutAStoreOpenerNothingOpens)
{
    const QString package = makePackage(QStringLiteral("NoModel"), {QStringLiteral("A")}, 1);
    // The current environment is copied and put back with one hook removed, so everything else
    // stays as in the other tests. TearDown resets it.
    auto environment = PackageEnvironment::current();
    environment.openDatabase = nullptr;
    PackageEnvironment::setCurrent(environment);
    auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
    const auto opened = manager->open(QStringLiteral("Screenplay"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().packageManagerError(), PackageManagerError::corruptedDatabase);
    EXPECT_EQ(manager->objectContext(), nullptr);
    // The editor services are wired only after a store has opened, so the dispatcher must still be
    // untouched.
    EXPECT_FALSE(dispatcher->mounted);
}

TEST_F(PackageManagerTest, ClosingASharedInstanceKeepsItForTheOthers)
{
    const QString package = makePackage(QStringLiteral("Close"), {QStringLiteral("A")}, 1);
    auto manager = openPackage(package);
    (void)PackageManager::instanceFor(package, nullptr, nullptr);
    // Taken while two users hold the instance. The first close lowers the count from 2 to 1 and
    // must leave these entries as they are.
    const QStringList entries = workingEntriesOf(*manager);

    ASSERT_TRUE(manager->close().ok());
    EXPECT_EQ(manager->count(), 1);
    EXPECT_EQ(PackageManager::countFor(package), 1);
    EXPECT_EQ(workingEntriesOf(*manager), entries);
    EXPECT_NE(manager->database(), nullptr);
    EXPECT_TRUE(dispatcher->mounted);

    // The last user's close does the real work: the registry entry, working copy, store, mount and
    // lock all go.
    ASSERT_TRUE(manager->close().ok());
    EXPECT_EQ(manager->count(), 0);
    EXPECT_EQ(PackageManager::countFor(package), -1);
    EXPECT_TRUE(workingEntriesOf(*manager).isEmpty());
    EXPECT_EQ(manager->database(), nullptr);
    EXPECT_FALSE(dispatcher->mounted);
    EXPECT_FALSE(QFile::exists(PackageLock::lockUrl(package)));
    EXPECT_NE(manager->metadata(), nullptr) << "the metadata stays in memory";

    ASSERT_TRUE(manager->close().ok()) << "a close too many does nothing";
    // The count stops at 0 and does not fall below it, so an extra close cannot upset a later
    // comparison with zero.
    EXPECT_EQ(manager->count(), 0);
}

TEST_F(PackageManagerTest, ClosingANewDocumentDeletesItsTemporaryPackageSavedOrNot)
{
    auto unsaved = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(unsaved->open(QStringLiteral("Screenplay")).ok());
    // Until its first save the document lives in a temporary package among the working copies, and
    // that is its url.
    EXPECT_EQ(unsaved->url(), unsaved->temporaryPackageUrl());
    // The member function answers for a place chosen by the user, the static one on the next line
    // for any path. For the same url they give false and true.
    EXPECT_FALSE(unsaved->urlDoesExist()) << "an untitled document has no place of its own yet";
    EXPECT_TRUE(PackageManager::urlDoesExist(*unsaved->url()));
    EXPECT_TRUE(workingEntriesOf(*unsaved).contains(unsaved->id() + QStringLiteral(".storvane")));
    ASSERT_TRUE(unsaved->close().ok());
    EXPECT_TRUE(workingEntriesOf(*unsaved).isEmpty());

    auto saved = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(saved->open(QStringLiteral("Screenplay")).ok());
    // Noted before the save, because the old path is still needed once the document has a new one.
    const QString temporary = *saved->url();
    ASSERT_TRUE(saved->saveNewDocToNewPath(path(QStringLiteral("Saved.storvane"))).ok());
    EXPECT_TRUE(QFileInfo(temporary).isDir()) << "saved as well, it stays while the document is open";
    ASSERT_TRUE(saved->close().ok());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(workingEntriesOf(*saved).isEmpty()) << workingEntriesOf(*saved).join(u' ').toStdString();
    // The cleanup takes the temporary package only; the saved one must outlive the close.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Saved.storvane"))).isDir());
}

TEST_F(PackageManagerTest, DamagedPackagesFailWithAClearError)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &package)> damage;
        // The error depends on how far opening gets. A store that is missing or is a folder cannot
        // be read as a file and gives a file error, while a file with unusable content gives
        // corruptedDatabase.
        std::optional<PackageManagerError> error; // none: a file error
    };
    const Case cases[] = {
        {"no store", [](const QString &package) { QFile::remove(PackageLocations::databaseUrl(package)); }, std::nullopt},
        {"a store that is no store",
         [](const QString &package) { writeBytes(PackageLocations::databaseUrl(package), "SQLite format 3"); },
         PackageManagerError::corruptedDatabase},
        {"a truncated store",
         [](const QString &package) {
             QFile store(PackageLocations::databaseUrl(package));
             // Cuts the last four bytes, so the start of the store is still intact. A failed
             // ASSERT here leaves just the lambda; the case would then go on with a sound package
             // and fail at the check that opening is refused.
             ASSERT_TRUE(store.resize(store.size() - 4));
         },
         PackageManagerError::corruptedDatabase},
        {"the store is a folder", [](const QString &package) {
             // The file has to go first, since no folder can be made under a name that a file
             // still holds.
             QFile::remove(PackageLocations::databaseUrl(package));
             QDir().mkpath(PackageLocations::databaseUrl(package));
         }, std::nullopt},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The case name becomes the file name, for example "no store" gives no_store.storvane, so
        // the cases do not meet in one package or one registry entry.
        const QString package = makePackage(QString::fromLatin1(testCase.name).replace(u' ', u'_'),
                                            {QStringLiteral("A"), QStringLiteral("B")}, 1);
        testCase.damage(package);
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(QStringLiteral("Screenplay"));
        ASSERT_FALSE(opened.ok());
        EXPECT_FALSE(opened.error().message().isEmpty());
        if (testCase.error)
            EXPECT_EQ(opened.error().packageManagerError(), testCase.error) << opened.error();
        else
            EXPECT_EQ(opened.error().domain(), PackageError::Domain::file) << opened.error();
        EXPECT_EQ(manager->objectContext(), nullptr);
        EXPECT_EQ(manager->database(), nullptr);
        // A refused document still counts as in use and is closed before the next case.
        ASSERT_TRUE(manager->close().ok());
    }
}

TEST_F(PackageManagerTest, MetadataThatIsNotOursOpensWithDefaultSettings)
{
    const QString package = makePackage(QStringLiteral("Foreign"), {QStringLiteral("A")}, 1);
    // Unlike a damaged store, metadata in a foreign format does not stop the opening. It is
    // treated as empty, and the objects still load.
    writeBytes(PackageLocations::metadataUrl(package), "<?xml version=\"1.0\"?><plist><dict/></plist>");
    auto manager = openPackage(package);
    ASSERT_NE(manager->metadata(), nullptr);
    EXPECT_TRUE(manager->metadata()->dictionary().isEmpty());
    EXPECT_EQ(store(manager).objects(), QStringList{QStringLiteral("A")});
}

TEST_F(PackageManagerTest, MissingMetadataGivesAnEmptyDictionary)
{
    const QString package = makePackage(QStringLiteral("NoMetadata"), {QStringLiteral("A")}, 1);
    QFile::remove(PackageLocations::metadataUrl(package));
    auto manager = openPackage(package);
    // A missing file gives the same result as an unreadable one: metadata() can be used, but the
    // k=1 written by makePackage is gone.
    EXPECT_TRUE(manager->metadata()->dictionary().isEmpty());
}

} // namespace
