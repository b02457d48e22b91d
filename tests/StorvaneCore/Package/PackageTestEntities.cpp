/*
 * Provides a small object model of scenes and pictures, and the helpers that let package tests run
 * on a real object store instead of the text store. An environment built here opens packages with
 * this model, writeStorePackage creates such a package on disk, and the describe functions turn
 * its content into one line of text for comparison. All of them go through the same shared model.
 */
#include "PackageTestEntities.h"

#include "PackageTestSupport.h"

#include "Foundation/KeyedArchive.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/StoreFiles.h"
#include "Package/PackageDatabase.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageLocations.h"
#include "Templates/Template.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

// Each side of the relation names the other: pictures names scene here, and scene names pictures
// in the picture's description. Renaming one means changing both.
static void describeTestScene(EntityBuilder &entity)
{
    entity.attribute("heading", AttributeType::String);
    entity.attribute("order", AttributeType::Integer64).required().defaultValue(0);
    entity.toMany("pictures", "TestPicture", "scene");
}
STORVANE_DEFINE_ENTITY(TestScene, "TestScene", describeTestScene)

static void describeTestPicture(EntityBuilder &entity)
{
    entity.attribute("path", AttributeType::String);
    entity.toOne("scene", "TestScene", "pictures");
}
STORVANE_DEFINE_ENTITY(TestPicture, "TestPicture", describeTestPicture)

namespace PackageTestModel {

std::shared_ptr<const ObjectModel> model()
{
    // Built on the first call and then shared, so every store opened through this function gets
    // the same model object.
    static const auto shared = std::make_shared<const ObjectModel>(
        QStringLiteral("PackageTest"), 1,
        std::vector<const EntityDeclaration *>{&TestScene::staticDeclaration(), &TestPicture::staticDeclaration()});
    return shared;
}

PackageEnvironment storeEnvironment(std::shared_ptr<FileOperations> files,
                                    std::shared_ptr<PackageTestSupport::ServiceLog> log, Templates templates)
{
    PackageEnvironment environment = PackageTestSupport::testEnvironment(std::move(files), std::move(log));
    // Clears the text store's opener, so that the object model set below is what packages are
    // opened with.
    environment.openDatabase = nullptr;
    environment.copyDatabaseFile = nullptr;
    environment.objectModel = model();
    // The text store's version casts the database to TextStore, which would fail for the object
    // store, so it has to be replaced as well.
    environment.assetNamesInUse = assetNamesInUse;
    if (templates == Templates::oneSmallScreenplay) {
        environment.loadTemplates = [] {
            auto screenplay = std::make_shared<Template>();
            screenplay->name = QStringLiteral("Screenplay");
            return QList<std::shared_ptr<Template>>{screenplay};
        };
    }
    return environment;
}

std::optional<QSet<QString>> assetNamesInUse(PackageDatabase &database)
{
    // No context means the names are unknown, which is kept apart from an empty set, meaning that
    // no asset is in use.
    if (!database.objectContext())
        return std::nullopt;
    QSet<QString> names;
    for (TestPicture *picture : database.objectContext()->fetch(TestPicture::fetchRequest()))
        if (!picture->path().isEmpty())
            names << picture->path();
    return names;
}

QString describe(const ObjectContext &context)
{
    auto scenes = context.fetch(TestScene::fetchRequest());
    // Sorting scenes by order and paths by name makes the text independent of fetch order. Two
    // scenes with equal order may still come out either way, so tests should give them different
    // ones. A result looks like "One[a,b] Two[]".
    std::sort(scenes.begin(), scenes.end(), [](TestScene *a, TestScene *b) { return a->order() < b->order(); });
    QStringList described;
    for (TestScene *scene : scenes) {
        QStringList paths;
        for (TestPicture *picture : scene->pictures())
            paths << picture->path();
        paths.sort();
        described << scene->heading() + u'[' + paths.join(u',') + u']';
    }
    return described.join(u' ');
}

std::optional<QString> describeStoreFile(const QString &database)
{
    // The copy keeps the original file untouched by the opening. The folder is declared before the
    // context, so the context is closed before the folder is deleted.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy"));
    if (!QFile::exists(database) || !StoreFiles::copy(database, copy).ok())
        return std::nullopt;
    // Fail keeps a missing file from being turned into a new, empty store that would be described
    // as valid.
    auto opened = ObjectContext::open(copy, model(), {StoreOpenOptions::IfMissing::Fail});
    if (!opened)
        return std::nullopt;
    return describe(*opened.value());
}

void writeStorePackage(const QString &path, const QStringList &headings, qint64 k,
                       const QList<std::pair<QString, QByteArray>> &assets)
{
    PackageTestSupport::writePackage(path, {}, KeyedArchive::encode({{QStringLiteral("k"), k}}), assets);
    // writePackage has just put a text store at this place; it must go so that the object store
    // can create its own file.
    QFile::remove(PackageLocations::databaseUrl(path));
    auto opened = ObjectContext::open(PackageLocations::databaseUrl(path), model());
    auto &context = *opened.value();
    qint64 order = 0;
    for (const QString &heading : headings) {
        auto *scene = context.insert<TestScene>();
        scene->setHeading(heading);
        // Orders start at 1 and follow the list, so describe() returns the headings in the order
        // given.
        scene->setOrder(++order);
    }
    (void)context.save();
}

QString describeStorePackage(const QString &path)
{
    return PackageTestSupport::describePackage(path, describeStoreFile);
}

} // namespace PackageTestModel
