#include "PackageFixture.h"
#include "PackageTestEntities.h"

#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageMetadata.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "support/ResultMessages.h"

#include <QImage>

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
        if (bytes.isEmpty() && opened.ok())
            continue; // an empty file is an empty store to SQLite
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
