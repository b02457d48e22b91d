/*
 * Drives PackageManager against packages in temporary folders whose content is an object store of
 * scenes and pictures. Edits go into the manager's ObjectContext, a context save puts them into a
 * private working store, and a manager save carries them into the package, so the tests compare
 * descriptions or bytes of the package before and after these steps. Faults are injected through
 * the fixture's shared files object or by putting folders and pipes in the way, and they have to
 * be undone before the next save or close that should succeed. A package is closed before another
 * manager opens it.
 */
#include "PackageFixture.h"
#include "PackageTestEntities.h"

#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageLock.h"
#include "Package/PackageMetadata.h"
#include "Services/Log.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "support/ResultMessages.h"

#include <QImage>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The package over the object store, with a small model of our own.
namespace {

class PackageStoreTest : public PackageFixture
{
protected:
    // The base set-up runs first, and the environment set here then replaces the current one. It
    // is handed the fixture's files object, which is how a fault that a test injects reaches the
    // managers it creates.
    void SetUp() override
    {
        PackageFixture::SetUp();
        PackageEnvironment::setCurrent(
            PackageTestModel::storeEnvironment(files, serviceLog, PackageTestModel::Templates::shipped));
    }

    // The scene exists only as an unsaved change until the context saves. Tests use the order to
    // tell scenes apart, for instance to pick the one with order 2 for deletion.
    static TestScene *addScene(ObjectContext &context, const QString &heading, qint64 order)
    {
        auto *scene = context.insert<TestScene>();
        scene->setHeading(heading);
        scene->setOrder(order);
        return scene;
    }

    // Records the path as text and creates no file. A test that needs the file itself writes it
    // under assets or gets the path from addImage.
    static TestPicture *addPicture(ObjectContext &context, TestScene *scene, const QString &path)
    {
        auto *picture = context.insert<TestPicture>();
        picture->setPath(path);
        picture->setScene(scene);
        return picture;
    }

    // The height is fixed at 10, so the width serves as the mark by which a test recognises an
    // image after a round trip.
    static QImage picture(int width)
    {
        QImage image(width, 10, QImage::Format_RGB32);
        // QImage leaves the pixels of a newly sized image uninitialised, so the fill gives the
        // image defined content.
        image.fill(Qt::blue);
        return image;
    }

    // A package written by the object store, as a save would leave it.
    QString makeStorePackage(const QString &name, const std::function<void(ObjectContext &)> &fill)
    {
        const QString package = path(name + u".storvane"_s);
        // Creates the package folder along with assets, since the store opened next needs an
        // existing folder for its database file.
        QDir().mkpath(package + u"/assets"_s);
        auto opened = ObjectContext::open(PackageLocations::databaseUrl(package), PackageTestModel::model());
        // The reference is valid only while opened lives. It goes out of scope on return, so a
        // test gets the package after this context is finished with it.
        auto &context = *opened.value();
        fill(context);
        // An EXPECT is used because the function returns a value, and the fatal ASSERT macros of
        // GoogleTest compile only in functions that return void.
        EXPECT_TRUE(context.save().ok());
        writeBytes(PackageLocations::metadataUrl(package), metadataWith({{u"template"_s, u"Screenplay"_s}}));
        return package;
    }
};

TEST_F(PackageStoreTest, ANewDocumentRoundTripsWithItsObjectsMetadataAndAssets)
{
    // Walks one document through three managers: the first creates and saves it, the second
    // reopens, edits and saves it in place, and the third confirms that edit. Each manager is
    // closed before the next opens the package, so what the later ones see has come from disk.
    auto manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(manager->open(u"Novel"_s).ok());
    ObjectContext *context = manager->objectContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->undoManager(), &undoManager) << "the document's undo manager records the edits";
    EXPECT_EQ(documentTemplate(*context).name, u"Novel"_s);
    EXPECT_TRUE(bookBased(*context));

    // addImage answers the path under which the asset is kept. The pictures store that path, and
    // the reopened manager later resolves the same string to a file.
    const QString wide = manager->assets().addImage(picture(30)).value();
    const QString narrow = manager->assets().addImage(picture(5)).value();
    TestScene *first = addScene(*context, u"INT. KITCHEN"_s, 1);
    addPicture(*context, first, wide);
    addPicture(*context, addScene(*context, u"EXT. GARDEN"_s, 2), narrow);
    manager->metadata()->set(u"Novel"_s, PackageMetadata::templateKey);
    manager->metadata()->setAutoNumbering(23);
    // Taken before the save, so it describes the objects in memory. The reopened store must yield
    // the same text.
    const QString before = PackageTestModel::describe(*context);

    const QString package = path(u"Round Trip.storvane"_s);
    ASSERT_TRUE(manager->saveNewDocToNewPath(package).ok());
    ASSERT_TRUE(manager->close().ok());

    auto reopened = PackageManager::instanceFor(package, &undoManager, dispatcher);
    // Asks for a template other than the stored one on purpose: the package says Novel, so passing
    // Screenplay shows that the argument does not override it.
    ASSERT_TRUE(reopened->open(u"Screenplay"_s).ok());
    ObjectContext *again = reopened->objectContext();
    EXPECT_EQ(PackageTestModel::describe(*again), before);
    EXPECT_EQ(documentTemplate(*again).name, u"Novel"_s) << "the stored template wins";
    // The single number 23 set before the save is read back as a pair, 3 first and 2 second.
    EXPECT_EQ(reopened->metadata()->autoNumbering(), std::make_pair(qint64(3), qint64(2)));
    EXPECT_EQ(QImage(*reopened->assets().assetsUrl(wide)).width(), 30);
    EXPECT_EQ(QImage(*reopened->assets().assetsUrl(narrow)).width(), 5);
    EXPECT_EQ(failureMessage(again->validate()), QString());

    // Edited again and saved in place.
    for (TestScene *scene : again->fetch(TestScene::fetchRequest()))
        if (scene->order() == 2)
            again->deleteObject(scene);
    // The scene with order 2 was just deleted, so together with this insertion the save in place
    // has to carry both a removal and an addition.
    addScene(*again, u"INT. ATTIC"_s, 3);
    ASSERT_TRUE(reopened->save().ok());
    const QString edited = PackageTestModel::describe(*again);
    ASSERT_TRUE(reopened->close().ok());
    auto third = PackageManager::instanceFor(package, &undoManager, dispatcher);
    // No template is passed, because an existing package brings its own.
    ASSERT_TRUE(third->open(std::nullopt).ok());
    EXPECT_EQ(PackageTestModel::describe(*third->objectContext()), edited);
}

TEST_F(PackageStoreTest, OpenCopiesNoStoreAndTheFirstChangeGoesIntoAWorkingCopyOnly)
{
    const QString package = makeStorePackage(u"Lazy"_s, [](ObjectContext &context) { addScene(context, u"A"_s, 1); });
    // Reads the file anew on each call, so later calls show the package's store as it is at that
    // moment.
    const auto storedBytes = [&] {
        QFile file(PackageLocations::databaseUrl(package));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray stored = storedBytes();
    // A failed read also gives an empty array, and two failed reads would compare equal. This
    // check makes the later byte comparison mean something.
    ASSERT_FALSE(stored.isEmpty());
    const QString before = PackageTestModel::describeStorePackage(package);
    auto manager = openPackage(package);
    ObjectContext &context = *manager->objectContext();
    EXPECT_FALSE(QFileInfo::exists(manager->workingDatabaseUrl())) << "open copies no store";
    // Fetching works although there is no working copy yet, so the reads are served without one.
    ASSERT_EQ(context.fetch(TestScene::fetchRequest()).size(), 1u);

    addScene(context, u"B"_s, 2);
    ASSERT_EQ(failureMessage(context.save()), QString()); // the working store, as an autosave of the store does
    EXPECT_TRUE(QFileInfo::exists(manager->workingDatabaseUrl())) << "the first change made the working copy";
    // Compares bytes, not only descriptions, so even a rewrite that kept the same objects would be
    // noticed.
    EXPECT_EQ(storedBytes(), stored) << "the saved document is not touched before the writer saves";
    EXPECT_EQ(PackageTestModel::describeStorePackage(package), before);

    ASSERT_TRUE(manager->save().ok());
    const QString saved = PackageTestModel::describeStorePackage(package);
    EXPECT_NE(saved, before);
    // The first manager save must not end the use of the working copy: a change made afterwards,
    // in the same context, has to reach the package through a second save.
    addScene(context, u"C"_s, 3);
    ASSERT_TRUE(manager->save().ok()) << "saves after the first read and write the working copy";
    EXPECT_NE(PackageTestModel::describeStorePackage(package), saved);
    ASSERT_TRUE(manager->close().ok());
    EXPECT_FALSE(QFileInfo::exists(manager->workingDatabaseUrl()));
}

TEST_F(PackageStoreTest, AssetsThatNothingNamesGoWhenTheDocumentCloses)
{
    const QString package = makeStorePackage(u"Sweep"_s, [](ObjectContext &context) {
        TestScene *scene = addScene(context, u"S"_s, 1);
        addPicture(context, scene, u"kept.png"_s);
        addPicture(context, scene, u"deleted.png"_s);
    });
    // Four files cover four situations: named and kept, named until its picture is deleted, named
    // by no picture, and a PDF that no picture names either. The sweep is expected to leave the
    // PDF alone, so being unnamed is not enough for removal.
    for (const QString &name : {u"kept.png"_s, u"deleted.png"_s, u"stray.png"_s, u"portrait.pdf"_s})
        writeBytes(package + u"/assets/"_s + name, "x");
    auto manager = openPackage(package);
    ObjectContext &context = *manager->objectContext();
    for (TestPicture *picture : context.fetch(TestPicture::fetchRequest()))
        if (picture->path() == u"deleted.png")
            context.deleteObject(picture);

    // A file goes only if neither the edited context nor the saved document names it. At this
    // point stray.png goes, while deleted.png stays because closing without a save would bring its
    // picture back.
    manager->deleteUnusedImages(); // not saved: the saved document still names it
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList({u"deleted.png"_s, u"kept.png"_s, u"portrait.pdf"_s}));
    EXPECT_TRUE(entriesOf(manager->assetsUrl()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(manager->workingDatabaseUrl() + u".saved"_s));

    ASSERT_TRUE(manager->save().ok());
    // The saved document has now dropped the picture too, so the same call removes deleted.png.
    manager->deleteUnusedImages();
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList({u"kept.png"_s, u"portrait.pdf"_s}));
}

TEST_F(PackageStoreTest, StoresThatAreNotOursOrDamagedAreReportedAsCorrupted)
{
    // The 200 scenes give the store some bulk, so that cutting it in half loses real content.
    const QString good = makeStorePackage(u"Good"_s, [](ObjectContext &context) {
        for (int i = 0; i < 200; ++i)
            addScene(context, u"Scene %1"_s.arg(i), i);
    });
    const QByteArray store = contentOf(PackageLocations::databaseUrl(good));
    // The variants are made from copies of one good store. The garbled one keeps bytes 0 to 99, so
    // it still begins like a database, and overwrites bytes 100 to 499 with 0xff.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"text", "This is not a database."},
        {"empty", QByteArray()},
        {"truncated", store.left(store.size() / 2)},
        {"garbled schema", QByteArray(store).replace(100, 400, QByteArray(400, '\xff'))},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Builds a complete package and then replaces just its database, so the store is the only
        // thing that can make the open fail.
        const QString package = makeStorePackage(QString::fromLatin1(name), [](ObjectContext &) {});
        writeBytes(PackageLocations::databaseUrl(package), bytes);
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(u"Screenplay"_s);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().packageManagerError(), PackageManagerError::corruptedDatabase) << opened.error();
        EXPECT_EQ(manager->objectContext(), nullptr);
        EXPECT_EQ(contentOf(PackageLocations::databaseUrl(package)), bytes) << "the package's store is untouched";
        // A manager whose open failed must still close without an error.
        ASSERT_TRUE(manager->close().ok());
    }

    // A store of another model.
    const QString other = path(u"Other.storvane"_s);
    QDir().mkpath(other);
    {
        // Uses the entity declarations of the tests' own objects under another model name, so the
        // file is a sound store that does not belong to this document type. The enclosing block
        // ends the life of its context before the manager opens the same file.
        auto otherModel = std::make_shared<const ObjectModel>(
            u"SomethingElse"_s, 1, std::vector<const EntityDeclaration *>{&TestScene::staticDeclaration(),
                                                                         &TestPicture::staticDeclaration()});
        auto opened = ObjectContext::open(PackageLocations::databaseUrl(other), otherModel);
        ASSERT_TRUE(opened.value()->save().ok());
    }
    auto manager = PackageManager::instanceFor(other, &undoManager, dispatcher);
    const auto opened = manager->open(u"Screenplay"_s);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().packageManagerError(), PackageManagerError::corruptedDatabase) << opened.error();
}

// The lines that the log gained since the watch began.
class LogWatch
{
public:
    // Remembers how long the log is now, counted in characters of the decoded text. With 120
    // characters here and 150 later, newText answers the last 30. An unreadable log counts as
    // empty, so the start is then 0.
    LogWatch() : m_start(currentText().size()) {}
    QString newText() const { return currentText().mid(m_start); }

private:
    // Asks the logger for its path and reads the whole file each time, so the text includes what
    // was written since the last call.
    static QString currentText()
    {
        QFile file(Logx::logger().currentPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    qsizetype m_start;
};

// What a writer reads: it names the document, and neither the store's own words nor a private
// working copy's path reach it; the technical cause reaches the log instead.
void expectWordedForTheWriter(const PackageError &error, const QString &documentName, const QString &causePart,
                              const LogWatch &log)
{
    const QString message = error.message();
    EXPECT_TRUE(error.isWorded()) << error;
    EXPECT_TRUE(message.contains(u"“"_s + documentName + u"”"_s)) << error;
    // The comparison is case-sensitive, which is why both spellings of SQLite are listed.
    for (const QString &technical : {u"SQLite"_s, u"sqlite"_s, u"database disk image"_s, u"malformed"_s,
                                     u"syntax error"_s, u"database or disk"_s, u"failed:"_s, u"Injected"_s})
        EXPECT_FALSE(message.contains(technical)) << "speaks of " << technical.toStdString() << ": " << error;
    EXPECT_FALSE(message.contains(PackageManager::tmpUrl().value())) << "names a working copy: " << error;
    EXPECT_FALSE(message.contains(u'/')) << "names a path: " << error;
    // An empty causePart is contained in any string, so rows that expect no cause pass here. The
    // log is then checked only if the error does carry a cause.
    EXPECT_TRUE(error.cause().contains(causePart)) << error;
    if (!error.cause().isEmpty()) {
        EXPECT_TRUE(log.newText().contains(error.cause())) << "the cause is not in the log: " << error;
    }
}

// The rows put the name of the document in front, so this text has to read on as the rest of that
// sentence.
const QString damagedAdvice = u"is damaged and cannot be opened. If you have a backup copy of it, open that instead."_s;

// What the user reads when a document does not open: each message names the document and what to do.
TEST_F(PackageStoreTest, AnOpenThatFailsSaysWhatIsWrong)
{
    const auto storePackage = [this](const QString &name) {
        return makeStorePackage(name, [](ObjectContext &context) { addScene(context, u"A"_s, 1); });
    };
    const auto databaseOf = [](const QString &package) { return PackageLocations::databaseUrl(package); };
    const QString readOnlyLock = PackageLock::lockUrl(path(u"ReadOnly.storvane"_s));
    using Kind = PackageError::Kind;
    // This constant is the domain, not Kind::damaged. The code is read together with it: a
    // PackageManagerError value in this domain, an errno value or 0 in the file domain.
    constexpr auto damaged = PackageError::Domain::packageManager;
    constexpr int corrupted = int(PackageManagerError::corruptedDatabase);
    const struct
    {
        const char *name;
        // Runs inside the loop, right before the open, and not while the table is built. A fault
        // injected here therefore touches its own row only.
        std::function<QString()> make; // answers the package to open
        PackageError::Domain domain;
        int code;
        Kind kind;
        QString message; // empty: the package opens
        QString causePart; // what the log learns
    } cases[] = {
        {"an empty database",
         [&] {
             const QString package = storePackage(u"Empty"_s);
             // SQLite takes a file of zero length for a new, empty database, so the open has to
             // refuse it instead of showing the writer an empty document.
             writeBytes(databaseOf(package), QByteArray());
             return package;
         },
         damaged, corrupted, Kind::damaged, u"The document “Empty.storvane” "_s + damagedAdvice,
         u"its database is an empty file"_s},
        {"a database that is a folder",
         [&] {
             const QString package = storePackage(u"Folder"_s);
             // The file must go first, because mkpath cannot create a folder where a file of that
             // name exists.
             QFile::remove(databaseOf(package));
             QDir().mkpath(databaseOf(package));
             return package;
         },
         PackageError::Domain::file, EISDIR, Kind::damaged, u"The document “Folder.storvane” "_s + damagedAdvice,
         u"its database is a folder, not a file"_s},
        {"a database that is a pipe",
         [&] {
             const QString package = storePackage(u"Pipe"_s);
             QFile::remove(databaseOf(package));
             // Opening a pipe to read it normally waits until something writes to it, so an open
             // that did not look at the file type first could hang here.
             EXPECT_EQ(::mkfifo(QFile::encodeName(databaseOf(package)).constData(), 0600), 0);
             return package;
         },
         PackageError::Domain::file, 0, Kind::damaged, u"The document “Pipe.storvane” "_s + damagedAdvice,
         u"its database is not an ordinary file"_s},
        {"no database",
         [&] {
             const QString package = storePackage(u"Hollow"_s);
             // The package folder is still there, so the missing database counts as damage. A
             // package that is absent altogether gives ENOENT as well, but with Kind::missing.
             QFile::remove(databaseOf(package));
             return package;
         },
         PackageError::Domain::file, ENOENT, Kind::damaged, u"The document “Hollow.storvane” "_s + damagedAdvice,
         u"it has no database"_s},
        {"a malformed database",
         [&] {
             const QString package = storePackage(u"Garbled"_s);
             QByteArray bytes = contentOf(databaseOf(package));
             bytes.replace(100, 400, QByteArray(400, '\xff'));
             writeBytes(databaseOf(package), bytes);
             return package;
         },
         damaged, corrupted, Kind::damaged, u"The document “Garbled.storvane” "_s + damagedAdvice,
         u"The document is damaged"_s},
        {"metadata that is a folder",
         [&] {
             const QString package = storePackage(u"Settings"_s);
             // The store stays intact in this row, which shows that unusable metadata alone is
             // enough to refuse the document.
             QFile::remove(PackageLocations::metadataUrl(package));
             QDir().mkpath(PackageLocations::metadataUrl(package));
             return package;
         },
         PackageError::Domain::file, EINVAL, Kind::damaged, u"The document “Settings.storvane” "_s + damagedAdvice,
         u"its metadata is not an ordinary file"_s},
        {"a package that is a file",
         [&] {
             writeBytes(path(u"Single.storvane"_s), "not a folder");
             return path(u"Single.storvane"_s);
         },
         PackageError::Domain::file, ENOTDIR, Kind::missing,
         u"The document “Single.storvane” cannot be opened: it is a file, not a Storvane document folder."_s,
         QString()},
        {"no package", [&] { return path(u"Missing.storvane"_s); }, PackageError::Domain::file, ENOENT, Kind::missing,
         u"The document “Missing.storvane” does not exist."_s, QString()},
        {"no folder for the package", [&] { return path(u"Gone/Missing.storvane"_s); }, PackageError::Domain::file,
         ENOENT, Kind::missing, u"The document “Missing.storvane” does not exist."_s, QString()},
        {"no room for the package's lock",
         [&] {
             const QString package = storePackage(u"Full"_s);
             // The pattern joins the name of a file step and the path it works on. It is set after
             // the package is built, and it stays in force until the loop clears it following the
             // open.
             files->failMatching(u"lock-text "_s + PackageLock::lockUrl(package), ENOSPC);
             return package;
         },
         PackageError::Domain::file, ENOSPC, Kind::diskFull,
         u"The document “Full.storvane” could not be opened because the disk is full. Free some space on the "
         u"disk, then open it again."_s,
         systemErrorText(ENOSPC)},
        {"no room for the working copy's lock",
         [&] {
             // This fault hits the private folder of the working copy, yet the message expected
             // below still speaks of the writer's document and not of that folder.
             files->failMatching(u"lock-text "_s + PackageManager::tmpUrl().value(), ENOSPC);
             return storePackage(u"FullHome"_s);
         },
         PackageError::Domain::file, ENOSPC, Kind::diskFull,
         u"The document “FullHome.storvane” could not be opened because the disk is full. Free some space on "
         u"the disk, then open it again."_s,
         systemErrorText(ENOSPC)},
        {"a folder where the lock file goes",
         [&] {
             const QString package = storePackage(u"LockFolder"_s);
             QDir().mkpath(PackageLock::lockUrl(package));
             return package;
         },
         PackageError::Domain::file, EISDIR, Kind::lockFileInTheWay,
         u"Storvane could not lock the document “LockFolder.storvane”: a folder lies where its lock file goes. "
         u"Remove the hidden folder “.LockFolder.storvane.lock” beside the document, then try again."_s,
         QString()},
        {"a pipe where the lock file goes",
         [&] {
             const QString package = storePackage(u"LockPipe"_s);
             EXPECT_EQ(::mkfifo(QFile::encodeName(PackageLock::lockUrl(package)).constData(), 0600), 0);
             return package;
         },
         PackageError::Domain::file, EINVAL, Kind::lockFileInTheWay,
         u"Storvane could not lock the document “LockPipe.storvane”: something that is not a lock file lies "
         u"where its lock file goes. Remove the hidden item “.LockPipe.storvane.lock” beside the document, then "
         u"try again."_s,
         QString()},
        {"a read-only place opens without a lock",
         [&] {
             const QString package = storePackage(u"ReadOnly"_s);
             // The step named here is lock, not the lock-text of the disk-full rows. A read-only
             // file system at this step is tolerated, so the document opens; the remaining columns
             // of the row are not compared.
             files->failMatching(u"lock "_s + readOnlyLock, EROFS);
             return package;
         },
         PackageError::Domain::file, 0, Kind::unknown, QString(), QString()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString package = row.make();
        // Starts after the row has prepared its package, so log lines from the preparation cannot
        // pass for the cause of the failed open.
        const LogWatch log;
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(u"Screenplay"_s);
        // Lifts the fault before any check, so that neither the close below nor the next row runs
        // into it.
        files->failMatching(QString(), 0);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(opened.ok()) << opened.error();
        } else {
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error().domain(), row.domain) << opened.error();
            EXPECT_EQ(opened.error().code(), row.code) << opened.error();
            EXPECT_EQ(opened.error().kind(), row.kind) << opened.error();
            EXPECT_EQ(opened.error().message(), row.message) << opened.error();
            expectWordedForTheWriter(opened.error(), QFileInfo(package).fileName(), row.causePart, log);
            EXPECT_EQ(manager->objectContext(), nullptr);
        }
        ASSERT_TRUE(manager->close().ok());
        const QFileInfo lock(PackageLock::lockUrl(package));
        // Closing removes a lock file of our own but must leave a foreign folder or pipe at that
        // path, which the message tells the writer to remove. The other rows, including the ones
        // whose open failed, leave nothing there.
        if (row.kind == Kind::lockFileInTheWay) {
            EXPECT_TRUE(lock.exists() && !lock.isFile()) << "what is in the way is the writer's to remove";
        } else {
            EXPECT_FALSE(lock.exists()) << "no lock file stays behind";
        }
    }
}

// What the user reads when a save fails: the document, what happened and what to do.
TEST_F(PackageStoreTest, ASaveThatFailsSaysWhatToDo)
{
    using Kind = PackageError::Kind;
    const struct
    {
        const char *name;
        // Prepares the fault on the open package and saves; answers the save's result.
        std::function<PackageStatus(PackageManager &)> save;
        QString documentName;
        Kind kind;
        QString message;
        QString causePart;
    } cases[] = {
        {"no room for a picture",
         [&](PackageManager &manager) {
             // Matches a part of a path and no particular step, so it catches work on the
             // package's assets wherever they are being written.
             files->failMatching(u"/assets/"_s, ENOSPC);
             return manager.save();
         },
         u"Doc.storvane"_s, Kind::diskFull,
         u"The document “Doc.storvane” could not be saved because the disk is full. Your changes are still open: "
         u"free some space on the disk, then save again."_s,
         systemErrorText(ENOSPC)},
        {"a store that cannot be written on a full disk",
         [&](PackageManager &manager) {
             // A folder where the store's rollback journal goes: the store's own save fails.
             QDir().mkpath(manager.workingDatabaseUrl() + u"-journal"_s);
             // This row and the next block the journal in the same way and differ only in free
             // space: 4096 bytes here, 1073741824 there. The store's failure is reported as a full
             // disk or as unknown according to that figure.
             files->setAvailableBytes(4096);
             return manager.save();
         },
         u"Doc.storvane"_s, Kind::diskFull,
         u"The document “Doc.storvane” could not be saved because the disk is full. Your changes are still open: "
         u"free some space on the disk, then save again."_s,
         u"The document could not be saved"_s},
        {"a store that cannot be written with room to spare",
         [&](PackageManager &manager) {
             QDir().mkpath(manager.workingDatabaseUrl() + u"-journal"_s);
             files->setAvailableBytes(qint64(1) << 30);
             return manager.save();
         },
         u"Doc.storvane"_s, Kind::unknown,
         u"The document “Doc.storvane” could not be saved. Your changes are still open: try again, or use Save "
         u"As to save them somewhere else."_s,
         u"The document could not be saved"_s},
        {"a read-only file system",
         [&](PackageManager &manager) {
             // Refuses the creation of the staging folder, so the save fails before the package
             // has been replaced.
             files->failMatching(u"mkdir "_s + PackageSaver::stagingUrl(*manager.url()), EROFS);
             return manager.save();
         },
         u"Doc.storvane"_s, Kind::notPermitted,
         u"The document “Doc.storvane” could not be saved because it or its folder is read-only. Use Save As to "
         u"save it somewhere else."_s,
         systemErrorText(EROFS)},
        {"a folder where the new place's lock file goes",
         [&](PackageManager &manager) {
             QDir().mkpath(PackageLock::lockUrl(path(u"Copy.storvane"_s)));
             // The message has to name Copy, the place being saved to, although the open document
             // is Doc.
             return manager.saveExistingDocToExistingPath(*manager.url(), path(u"Copy.storvane"_s));
         },
         u"Copy.storvane"_s, Kind::lockFileInTheWay,
         u"Storvane could not lock the document “Copy.storvane”: a folder lies where its lock file goes. Remove "
         u"the hidden folder “.Copy.storvane.lock” beside the document, then try again."_s,
         QString()},
        {"a new place whose folder is gone",
         [&](PackageManager &manager) {
             return manager.saveExistingDocToExistingPath(*manager.url(), path(u"Gone/Copy.storvane"_s));
         },
         u"Copy.storvane"_s, Kind::missing,
         u"The document “Copy.storvane” could not be saved because the folder it goes into no longer exists. Use "
         u"Save As to choose another place."_s,
         systemErrorText(ENOENT)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString package = makeStorePackage(u"Doc"_s, [](ObjectContext &context) { addScene(context, u"A"_s, 1); });
        // Gives the package a file under assets, where the fault of the first row is aimed.
        writeBytes(package + u"/assets/a.png"_s, "a");
        auto manager = openPackage(package);
        // Recorded before the second scene is added, so it stands for the content that a failed
        // save must leave in place.
        const QString before = PackageTestModel::describeStorePackage(package);
        addScene(*manager->objectContext(), u"B"_s, 2);
        const LogWatch log;
        const auto saved = row.save(*manager);
        // Undoes every kind of fault a row may have set, whichever it was. The rmdir simply fails
        // if there is no journal folder. This must come before the second save, which is expected
        // to succeed.
        files->failMatching(QString(), 0);
        files->setAvailableBytes(std::nullopt);
        QDir().rmdir(manager->workingDatabaseUrl() + u"-journal"_s);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind(), row.kind) << saved.error();
        EXPECT_EQ(saved.error().message(), row.message) << saved.error();
        expectWordedForTheWriter(saved.error(), row.documentName, row.causePart, log);
        EXPECT_EQ(PackageTestModel::describeStorePackage(package), before) << "the package keeps its content";
        // The retry goes to Doc even after a failed save to another place, so such a failure must
        // not move the manager to the new path.
        ASSERT_TRUE(manager->save().ok()) << "once the fault is gone the save succeeds";
        EXPECT_NE(PackageTestModel::describeStorePackage(package), before) << "the changes were kept for it";
        ASSERT_TRUE(manager->close().ok());
        // The rows reuse the name Doc, so the folder has to go or the next row would start with
        // this one's scenes.
        QDir(package).removeRecursively();
        QDir().rmdir(PackageLock::lockUrl(path(u"Copy.storvane"_s)));
    }
}

TEST_F(PackageStoreTest, AFailedContextSaveKeepsThePackageAndTheChanges)
{
    const QString package = makeStorePackage(u"Unsaved"_s, [](ObjectContext &context) { addScene(context, u"A"_s, 1); });
    auto manager = openPackage(package);
    addScene(*manager->objectContext(), u"B"_s, 2);
    // A folder where the store's rollback journal goes: no transaction can start.
    const QString journal = manager->workingDatabaseUrl() + u"-journal"_s;
    ASSERT_TRUE(QDir().mkpath(journal));
    // Opening and preparing are done, so the step count checked below covers the save alone.
    files->reset();
    const auto saved = manager->save();
    // Removed before the first assertion, so the folder does not stay behind if that assertion
    // ends the test.
    QDir().rmdir(journal);
    ASSERT_FALSE(saved.ok());
    // The working store has to be saved before the package is touched. If that order changed,
    // steps would be counted here although the store's save failed.
    EXPECT_EQ(files->steps(), 0) << "nothing was written to the package";
    EXPECT_EQ(saved.error().packageManagerError(), PackageManagerError::saveWorkingDatabaseFailed);
    // The added scene must still count as unsaved, otherwise the second save could succeed without
    // writing it.
    EXPECT_TRUE(manager->objectContext()->hasChanges());
    ASSERT_TRUE(manager->save().ok());
}

} // namespace
