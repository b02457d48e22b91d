/*
 * Duplicates an open document through PackageManager::openAsCopyOf and checks what reaches the
 * copy, what reaches the disk and when the call is refused. Both tests take their source from
 * openAndEdit, which leaves the open document ahead of its package on disk, so a copy made from
 * the disk would show the older values. The open stores and metadata are compared directly, while
 * packages on disk are read back as one line of text by describePackage and compared with a
 * string.
 */
#include "PackageFixture.h"

#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageMetadata.h"

using namespace Qt::StringLiterals;
using PackageTestSupport::describePackage;

namespace {

class PackageCopyTest : public PackageFixture
{
protected:
    // A package with store [A], metadata k=1 and asset a.png, opened and edited without a save: store
    // [A,B], k=2 and a new working asset. `edited` describes the package as a save would leave it.
    std::shared_ptr<PackageManager> openAndEdit(QString &package, QString &edited)
    {
        package = makePackage(u"Source"_s, {u"A"_s}, 1, {{u"a.png"_s, "a"}});
        auto manager = openPackage(package);
        const QString picture = path(u"picture.txt"_s);
        writeBytes(picture, "x");
        const QString added = manager->assets().addFile(picture).value();
        PackageTestSupport::textStore(manager->database()).append(u"B"_s);
        manager->metadata()->set(qint64(2), u"k"_s);
        // The name of the added picture comes from addFile, so its place relative to a.png is not
        // known here. Sorting gives one fixed order for the text comparison.
        QStringList assets = {added + u"=x"_s, u"a.png=a"_s};
        assets.sort();
        edited = u"store[A,B] metadata[k=2] assets[%1]"_s.arg(assets.join(u','));
        return manager;
    }
};

TEST_F(PackageCopyTest, ACopyHoldsTheEditsNotSavedAndLeavesTheSourcePackageAlone)
{
    QString package;
    QString edited;
    auto source = openAndEdit(package, edited);

    auto copy = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    const PackageStatus opened = copy->openAsCopyOf(*source);
    ASSERT_TRUE(opened.ok()) << opened.error();

    EXPECT_EQ(describePackage(package), u"store[A] metadata[k=1] assets[a.png=a]"_s)
        << "nothing is written into the source's package";
    EXPECT_TRUE(copy->isNew());
    EXPECT_NE(copy->url(), source->url());
    EXPECT_EQ(store(copy).objects(), (QStringList{u"A"_s, u"B"_s}));
    // The package on disk still says k=1, so a 2 here can have come from the source's open
    // metadata alone.
    EXPECT_EQ(copy->metadata()->metadata(u"k"_s), ArchiveValue(qint64(2)));

    const QString destination = path(u"Copy.storvane"_s);
    ASSERT_TRUE(copy->saveNewDocToNewPath(destination).ok());
    EXPECT_EQ(describePackage(destination), edited) << "the copy saves the source's content with its pictures";
    EXPECT_EQ(describePackage(package), u"store[A] metadata[k=1] assets[a.png=a]"_s);

    store(copy).append(u"C"_s);
    EXPECT_EQ(store(source).objects(), (QStringList{u"A"_s, u"B"_s})) << "the two stores are apart";
}

TEST_F(PackageCopyTest, ACopyOfAClosedOrUnopenedPackageFails)
{
    auto unopened = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    auto copy = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    const PackageStatus opened = copy->openAsCopyOf(*unopened);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(), u"The document to duplicate is not open."_s);
    // A refused copy must leave the target without a context, just as it was before the call.
    EXPECT_EQ(copy->objectContext(), nullptr);

    QString package;
    QString edited;
    auto source = openAndEdit(package, edited);
    auto again = PackageManager::instanceForNewPackage(&undoManager, dispatcher);
    ASSERT_TRUE(again->openAsCopyOf(*source).ok());
    // The source is open and has just been copied successfully, so this second failure comes from
    // the target: a manager that holds an opened document cannot take in another one.
    EXPECT_EQ(again->openAsCopyOf(*source).error().packageManagerError(), PackageManagerError::openingDatabaseTwice);
}

} // namespace
