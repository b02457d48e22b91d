#pragma once

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectModel.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class FileOperations;
struct PackageEnvironment;
namespace PackageTestSupport {
struct ServiceLog;
}

class ObjectContext;
class PackageDatabase;

// A small document model of our own for the package tests, until the real one exists: scenes with
// paragraphs, and pictures that name assets.
class TestPicture;

class TestScene : public ManagedObject
{
    STORVANE_ENTITY(TestScene, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, heading, setHeading)
    STORVANE_ATTRIBUTE(qint64, order, setOrder)
    STORVANE_TO_MANY(TestPicture, pictures, addToPictures, removeFromPictures)
};

class TestPicture : public ManagedObject
{
    STORVANE_ENTITY(TestPicture, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, path, setPath)
    STORVANE_TO_ONE(TestScene, scene, setScene)
};

namespace PackageTestModel {

std::shared_ptr<const ObjectModel> model();
enum class Templates { shipped, oneSmallScreenplay };
// The test environment with a real object store of this model in place of the text store. With
// `oneSmallScreenplay` the packages open with one tiny "Screenplay" template instead of the shipped ones,
// for tests that open hundreds of packages.
PackageEnvironment storeEnvironment(std::shared_ptr<FileOperations> files,
                                    std::shared_ptr<PackageTestSupport::ServiceLog> log, Templates templates);
// The asset names of every picture of the store.
std::optional<QSet<QString>> assetNamesInUse(PackageDatabase &database);
// Every scene with its pictures, ordered, as one line: "heading[path,path] heading[]".
QString describe(const ObjectContext &context);
// The store file's objects as describe() gives them, read from a copy; none when it does not open.
std::optional<QString> describeStoreFile(const QString &database);
// A package with a store of scenes (one per heading), the metadata entry k and the assets given.
void writeStorePackage(const QString &path, const QStringList &headings, qint64 k,
                       const QList<std::pair<QString, QByteArray>> &assets = {});
// The package's content as PackageTestSupport::describePackage gives it, for a store of this model.
QString describeStorePackage(const QString &path);

} // namespace PackageTestModel
