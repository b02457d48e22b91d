#include "PackageFixture.h"
#include "PackageTestEntities.h"

#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageLock.h"
#include "Package/PackageMetadata.h"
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
    void SetUp() override
    {
        PackageFixture::SetUp();
        PackageEnvironment::setCurrent(
            PackageTestModel::storeEnvironment(files, serviceLog, PackageTestModel::Templates::shipped));
    }

    static TestScene *addScene(ObjectContext &context, const QString &heading, qint64 order)
    {
        auto *scene = context.insert<TestScene>();
        scene->setHeading(heading);
        scene->setOrder(order);
        return scene;
    }

    static TestPicture *addPicture(ObjectContext &context, TestScene *scene, const QString &path)
    {
        auto *picture = context.insert<TestPicture>();
        picture->setPath(path);
        picture->setScene(scene);
        return picture;
    }

    static QImage picture(int width)
    {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }

    // A package written by the object store, as a save would leave it.
    QString makeStorePackage(const QString &name, const std::function<void(ObjectContext &)> &fill)
    {
        const QString package = path(name + u".storvane"_s);
        QDir().mkpath(package + u"/assets"_s);
        auto opened = ObjectContext::open(PackageLocations::databaseUrl(package), PackageTestModel::model());
        auto &context = *opened.value();
        fill(context);
        EXPECT_TRUE(context.save().ok());
        writeBytes(PackageLocations::metadataUrl(package), metadataWith({{u"template"_s, u"Screenplay"_s}}));
        return package;
    }
};

TEST_F(PackageStoreTest, ANewDocumentRoundTripsWithItsObjectsMetadataAndAssets)
{
    auto manager = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(manager->open(u"Novel"_s).ok());
    ObjectContext *context = manager->objectContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->undoManager(), &undoManager) << "the document's undo manager records the edits";
    EXPECT_EQ(documentTemplate(*context).name, u"Novel"_s);
    EXPECT_TRUE(bookBased(*context));

    const QString wide = manager->assets().addImage(picture(30)).value();
    const QString narrow = manager->assets().addImage(picture(5)).value();
    TestScene *first = addScene(*context, u"INT. KITCHEN"_s, 1);
    addPicture(*context, first, wide);
    addPicture(*context, addScene(*context, u"EXT. GARDEN"_s, 2), narrow);
    manager->metadata()->set(u"Novel"_s, PackageMetadata::templateKey);
    manager->metadata()->setAutoNumbering(23);
    const QString before = PackageTestModel::describe(*context);

    const QString package = path(u"Round Trip.storvane"_s);
    ASSERT_TRUE(manager->saveNewDocToNewPath(package).ok());
    ASSERT_TRUE(manager->close().ok());

    auto reopened = PackageManager::instanceFor(package, &undoManager, dispatcher);
    ASSERT_TRUE(reopened->open(u"Screenplay"_s).ok());
    ObjectContext *again = reopened->objectContext();
    EXPECT_EQ(PackageTestModel::describe(*again), before);
    EXPECT_EQ(documentTemplate(*again).name, u"Novel"_s) << "the stored template wins";
    EXPECT_EQ(reopened->metadata()->autoNumbering(), std::make_pair(qint64(3), qint64(2)));
    EXPECT_EQ(QImage(*reopened->assets().assetsUrl(wide)).width(), 30);
    EXPECT_EQ(QImage(*reopened->assets().assetsUrl(narrow)).width(), 5);
    EXPECT_EQ(failureMessage(again->validate()), QString());

    // Edited again and saved in place.
    for (TestScene *scene : again->fetch(TestScene::fetchRequest()))
        if (scene->order() == 2)
            again->deleteObject(scene);
    addScene(*again, u"INT. ATTIC"_s, 3);
    ASSERT_TRUE(reopened->save().ok());
    const QString edited = PackageTestModel::describe(*again);
    ASSERT_TRUE(reopened->close().ok());
    auto third = PackageManager::instanceFor(package, &undoManager, dispatcher);
    ASSERT_TRUE(third->open(std::nullopt).ok());
    EXPECT_EQ(PackageTestModel::describe(*third->objectContext()), edited);
}

TEST_F(PackageStoreTest, AssetsThatNothingNamesGoWhenTheDocumentCloses)
{
    const QString package = makeStorePackage(u"Sweep"_s, [](ObjectContext &context) {
        TestScene *scene = addScene(context, u"S"_s, 1);
        addPicture(context, scene, u"kept.png"_s);
        addPicture(context, scene, u"deleted.png"_s);
    });
    for (const QString &name : {u"kept.png"_s, u"deleted.png"_s, u"stray.png"_s, u"portrait.pdf"_s})
        writeBytes(package + u"/assets/"_s + name, "x");
    auto manager = openPackage(package);
    ObjectContext &context = *manager->objectContext();
    for (TestPicture *picture : context.fetch(TestPicture::fetchRequest()))
        if (picture->path() == u"deleted.png")
            context.deleteObject(picture);

    manager->deleteUnusedImages(); // not saved: the saved document still names it
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList({u"deleted.png"_s, u"kept.png"_s, u"portrait.pdf"_s}));
    EXPECT_TRUE(entriesOf(manager->assetsUrl()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(manager->workingDatabaseUrl() + u".saved"_s));

    ASSERT_TRUE(manager->save().ok());
    manager->deleteUnusedImages();
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList({u"kept.png"_s, u"portrait.pdf"_s}));
}

TEST_F(PackageStoreTest, StoresThatAreNotOursOrDamagedAreReportedAsCorrupted)
{
    const QString good = makeStorePackage(u"Good"_s, [](ObjectContext &context) {
        for (int i = 0; i < 200; ++i)
            addScene(context, u"Scene %1"_s.arg(i), i);
    });
    const QByteArray store = contentOf(PackageLocations::databaseUrl(good));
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
        const QString package = makeStorePackage(QString::fromLatin1(name), [](ObjectContext &) {});
        writeBytes(PackageLocations::databaseUrl(package), bytes);
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(u"Screenplay"_s);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().packageManagerError(), PackageManagerError::corruptedDatabase) << opened.error();
        EXPECT_EQ(manager->objectContext(), nullptr);
        EXPECT_EQ(contentOf(PackageLocations::databaseUrl(package)), bytes) << "the package's store is untouched";
        ASSERT_TRUE(manager->close().ok());
    }

    // A store of another model.
    const QString other = path(u"Other.storvane"_s);
    QDir().mkpath(other);
    {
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

// What the user reads when a document does not open: each message names what is wrong.
TEST_F(PackageStoreTest, AnOpenThatFailsSaysWhatIsWrong)
{
    const auto storePackage = [this](const QString &name) {
        return makeStorePackage(name, [](ObjectContext &context) { addScene(context, u"A"_s, 1); });
    };
    const auto databaseOf = [](const QString &package) { return PackageLocations::databaseUrl(package); };
    const struct
    {
        const char *name;
        std::function<QString()> make; // answers the package to open
        PackageError::Domain domain;
        int code;
        QString message; // empty: the package opens
    } cases[] = {
        {"an empty database",
         [&] {
             const QString package = storePackage(u"Empty"_s);
             writeBytes(databaseOf(package), QByteArray());
             return package;
         },
         PackageError::Domain::packageManager, int(PackageManagerError::corruptedDatabase),
         u"The document “Empty.storvane” cannot be opened: its database is an empty file."_s},
        {"a database that is a folder",
         [&] {
             const QString package = storePackage(u"Folder"_s);
             QFile::remove(databaseOf(package));
             QDir().mkpath(databaseOf(package));
             return package;
         },
         PackageError::Domain::file, EISDIR,
         u"The document “Folder.storvane” cannot be opened: its database is a folder, not a file."_s},
        {"a database that is a pipe",
         [&] {
             const QString package = storePackage(u"Pipe"_s);
             QFile::remove(databaseOf(package));
             EXPECT_EQ(::mkfifo(QFile::encodeName(databaseOf(package)).constData(), 0600), 0);
             return package;
         },
         PackageError::Domain::file, 0,
         u"The document “Pipe.storvane” cannot be opened: its database is not an ordinary file."_s},
        {"a package that is a file",
         [&] {
             writeBytes(path(u"Single.storvane"_s), "not a folder");
             return path(u"Single.storvane"_s);
         },
         PackageError::Domain::file, ENOTDIR,
         u"The document “Single.storvane” cannot be opened: it is a file, not a Storvane document folder."_s},
        {"no package", [&] { return path(u"Missing.storvane"_s); }, PackageError::Domain::file, ENOENT,
         u"The document “Missing.storvane” does not exist."_s},
        {"no folder for the package", [&] { return path(u"Gone/Missing.storvane"_s); }, PackageError::Domain::file,
         ENOENT, u"The document “Missing.storvane” does not exist."_s},
        {"no room for the package's lock",
         [&] {
             const QString package = storePackage(u"Full"_s);
             files->failMatching(u"lock-text "_s + PackageLock::lockUrl(package), ENOSPC);
             return package;
         },
         PackageError::Domain::file, ENOSPC,
         u"The document “Full.storvane” could not be locked: %1."_s.arg(systemErrorText(ENOSPC))},
        {"no room for the working copy's lock",
         [&] {
             files->failMatching(u"lock-text "_s + PackageManager::tmpUrl().value(), ENOSPC);
             return storePackage(u"FullHome"_s);
         },
         PackageError::Domain::file, ENOSPC, u"could not be locked: %1."_s.arg(systemErrorText(ENOSPC))},
        {"a read-only place opens without a lock",
         [&] {
             const QString package = storePackage(u"ReadOnly"_s);
             files->failMatching(u"lock "_s + PackageLock::lockUrl(package), EROFS);
             return package;
         },
         PackageError::Domain::file, 0, QString()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString package = row.make();
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(u"Screenplay"_s);
        files->failMatching(QString(), 0);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(opened.ok()) << opened.error();
        } else {
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error().domain(), row.domain) << opened.error();
            EXPECT_EQ(opened.error().code(), row.code) << opened.error();
            EXPECT_TRUE(opened.error().message().endsWith(row.message)) << opened.error();
            EXPECT_EQ(manager->objectContext(), nullptr);
        }
        ASSERT_TRUE(manager->close().ok());
        EXPECT_FALSE(QFileInfo::exists(PackageLock::lockUrl(package))) << "no lock file stays behind";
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
    files->reset();
    const auto saved = manager->save();
    QDir().rmdir(journal);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(files->steps(), 0) << "nothing was written to the package";
    EXPECT_EQ(saved.error().packageManagerError(), PackageManagerError::saveWorkingDatabaseFailed);
    EXPECT_TRUE(manager->objectContext()->hasChanges());
    ASSERT_TRUE(manager->save().ok());
}

} // namespace
