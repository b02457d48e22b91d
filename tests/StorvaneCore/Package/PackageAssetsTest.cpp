/*
 * Exercises the assets of an open package on real files: adding, replacing, finding and sweeping
 * them. New assets go to a working folder and move into the package's own assets folder on save; a
 * lookup tries the two in that order. The sweep deletes from the package's folder what neither the
 * open context nor the saved store names. Some tests inject failing writes or exchange functions
 * of the environment, which they do before the package is opened.
 */
#include "PackageFixture.h"

#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"

#include <QImage>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

class PackageAssetsTest : public PackageFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the overriding SetUp, so the base class has to be set up from
        // here, before its helpers are used.
        PackageFixture::SetUp();
        package = makePackage(u"Assets"_s, {u"A"_s}, 1, {{u"old.png"_s, "old"}});
        manager = openPackage(package);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open database.
        ASSERT_NE(manager->database(), nullptr);
    }

    // Writes the file beside the package, so that adding it has to copy from elsewhere.
    QString source(const QString &name, const QByteArray &bytes)
    {
        const QString file = path(name);
        writeBytes(file, bytes);
        return file;
    }

    // Sets no resolution, so the 120 dots per inch checked below must come from the asset code.
    static QImage picture()
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }

    QString package;
    std::shared_ptr<PackageManager> manager;
};

// Accepts upper case only. Four hyphens and 32 digits make 36 characters, which is why the tests
// split names at 36.
bool isUuidString(const QString &text)
{
    static const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    return uuid.match(text).hasMatch();
}

TEST_F(PackageAssetsTest, AddFileKeepsTheExtensionExactly)
{
    const struct
    {
        QString file;
        QString extension;
    } cases[] = {{u"Clip.MOV"_s, u"MOV"_s}, {u"notes"_s, QString()}, {u"archive.tar.gz"_s, u"gz"_s}};
    for (const auto &[file, extension] : cases) {
        const auto added = manager->assets().addFile(source(file, file.toUtf8()));
        ASSERT_TRUE(added.ok()) << added.error();
        const QString name = added.value();
        EXPECT_TRUE(isUuidString(name.left(36))) << name.toStdString();
        // The dot is there even without an extension: "notes" becomes the identifier followed by a
        // lone dot. "archive.tar.gz" keeps only "gz", and "MOV" stays in upper case.
        EXPECT_EQ(name.mid(36), u'.' + extension);
        EXPECT_EQ(contentOf(manager->assetsUrl() + u'/' + name), file.toUtf8());
        EXPECT_TRUE(manager->assets().assetExist(name));
    }
    EXPECT_EQ(entriesOf(PackageLocations::packageAssetsUrl(package)), QStringList{u"old.png"_s})
        << "the package is not written while the document is edited";
}

TEST_F(PackageAssetsTest, AddingFailsWithoutLeavingAFile)
{
    const auto missing = manager->assets().addFile(path(u"missing.png"_s));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message(), u"The picture could not be added because its file no longer exists."_s);
    EXPECT_TRUE(missing.error().cause().contains(path(u"missing.png"_s))) << "the log learns which file";
    EXPECT_FALSE(manager->assets().addImage(QImage()).ok()) << "a picture without pixels writes nothing";
    EXPECT_FALSE(manager->assets().saveImage(QImage(), u"x.png"_s).ok());
    EXPECT_FALSE(manager->assets().setPortrait(QImage()).ok());
    // Armed only now, so the refusals above must come from the arguments and not from a failing
    // write.
    files->failMatching(u"write "_s, ENOSPC);
    const auto full = manager->assets().addImage(picture());
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().message(), u"The picture could not be added because the disk is full. Free some space "
                                      u"on the disk, then add it again."_s);
    EXPECT_FALSE(full.error().message().contains(manager->assetsUrl())) << "no working copy's path";
    EXPECT_FALSE(manager->assets().saveImage(picture(), u"old.png"_s).ok());
    // One look at the end covers all the failed calls above, temporary files included.
    EXPECT_TRUE(entriesOf(manager->assetsUrl()).isEmpty()) << entriesOf(manager->assetsUrl()).join(u' ').toStdString();
}

TEST_F(PackageAssetsTest, PicturesArePngAt120DotsPerInch)
{
    const auto added = manager->assets().addImage(picture());
    ASSERT_TRUE(added.ok());
    EXPECT_TRUE(isUuidString(added.value().left(36)));
    EXPECT_TRUE(added.value().endsWith(u".png"_s));
    QImageReader reader(manager->assetsUrl() + u'/' + added.value());
    EXPECT_EQ(reader.format(), "png");
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), QSize(30, 20));
    // PNG stores whole dots per metre. 120 dots per inch are 4724.4 of them, so the value read
    // back is slightly off and needs a tolerance.
    EXPECT_NEAR(read.dotsPerMeterX() * 0.0254, 120, 0.5);
    EXPECT_NEAR(read.dotsPerMeterY() * 0.0254, 120, 0.5);
}

TEST_F(PackageAssetsTest, EncodedPicturesAreWrittenAsTheyAre)
{
    // Only the signature belongs to a PNG; the rest is text. Code that decoded and encoded the
    // picture again could not return these bytes.
    const QByteArray first = QByteArrayLiteral("\x89PNG\r\n\x1a\n first bytes");
    const QByteArray second = QByteArrayLiteral("\x89PNG\r\n\x1a\n second");
    const auto added = manager->assets().addPng(first);
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_TRUE(isUuidString(added.value().left(36)));
    EXPECT_EQ(added.value().mid(36), u".png"_s);
    EXPECT_EQ(contentOf(manager->assetsUrl() + u'/' + added.value()), first);
    ASSERT_TRUE(manager->assets().savePng(second, added.value()).ok());
    EXPECT_EQ(contentOf(manager->assetsUrl() + u'/' + added.value()), second);

    EXPECT_FALSE(manager->assets().addPng(QByteArray()).ok()) << "no bytes, no file";
    EXPECT_FALSE(manager->assets().savePng(QByteArray(), u"empty.png"_s).ok());
    EXPECT_FALSE(manager->assets().savePng(second, u"../outside.png"_s).ok()) << "only bare names";
    files->failMatching(u"write "_s, ENOSPC);
    EXPECT_FALSE(manager->assets().addPng(first).ok());
    EXPECT_FALSE(manager->assets().savePng(first, u"new.png"_s).ok());
    // The five refused calls leave neither a new file nor a change to the existing one.
    EXPECT_EQ(entriesOf(manager->assetsUrl()), QStringList{added.value()});
    EXPECT_EQ(contentOf(manager->assetsUrl() + u'/' + added.value()), second);
}

TEST_F(PackageAssetsTest, SaveImageAndThePortraitReplaceEarlierFiles)
{
    ASSERT_TRUE(manager->assets().saveImage(picture(), u"card.png"_s).ok());
    // Another size than picture(), so the size alone tells which of the two was written last.
    QImage smaller(5, 5, QImage::Format_RGB32);
    smaller.fill(Qt::red);
    ASSERT_TRUE(manager->assets().saveImage(smaller, u"card.png"_s).ok());
    EXPECT_EQ(QImage(manager->assetsUrl() + u"/card.png"_s).size(), QSize(5, 5));

    ASSERT_TRUE(manager->assets().setPortrait(picture()).ok());
    ASSERT_TRUE(manager->assets().setPortrait(smaller).ok());
    const QByteArray pdf = contentOf(manager->assetsUrl() + u"/portrait.pdf"_s);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QString mediaBox = QString::fromLatin1(pdf.mid(pdf.indexOf("/MediaBox"), 40));
    // A MediaBox gives two opposite corners of the page in points, so [0 0 5 5] is a page of 5 by
    // 5. The pattern also takes forms such as 5.000.
    EXPECT_TRUE(QRegularExpression(u"^/MediaBox \\[0 0 5(\\.0*)? 5(\\.0*)?\\]"_s).match(mediaBox).hasMatch())
        << "one page of the picture's size in points: " << mediaBox.toStdString();
    // Two saves under each name leave one file each and no temporary ones.
    EXPECT_EQ(entriesOf(manager->assetsUrl()), QStringList({u"card.png"_s, u"portrait.pdf"_s}));

    for (const QString &bad : {u"../card.png"_s, u"a/b.png"_s, u".."_s, QString()})
        EXPECT_FALSE(manager->assets().saveImage(picture(), bad).ok()) << bad.toStdString();
}

TEST_F(PackageAssetsTest, LookupTriesTheWorkingCopyThenThePackage)
{
    const QString added = manager->assets().addFile(source(u"new.txt"_s, "new")).value();
    PackageAssets &assets = manager->assets();
    EXPECT_EQ(assets.assetsUrl(added), manager->assetsUrl() + u'/' + added);
    // Not in the working folder, so the lookup falls through to the package.
    EXPECT_EQ(assets.assetsUrl(u"old.png"_s), package + u"/assets/old.png"_s);
    EXPECT_FALSE(assets.assetExist(u"old.png"_s)) << "only the working folder counts";
    // The package is the last resort and is answered without a check that the file exists, so a
    // path from assetsUrl proves nothing about the file.
    EXPECT_EQ(assets.assetsUrl(u"nowhere.png"_s), package + u"/assets/nowhere.png"_s);
    // toURL stays with the working folder, where a file of that name would be written.
    EXPECT_EQ(assets.toURL(u"nowhere.png"_s), manager->assetsUrl() + u"/nowhere.png"_s);

    ASSERT_TRUE(manager->save().ok());
    // The save has moved the file out of the working folder; the same name now leads into the
    // package, so names held by the document stay valid.
    EXPECT_EQ(assets.assetsUrl(added), package + u"/assets/"_s + added);
    EXPECT_FALSE(assets.assetExist(added));
    EXPECT_EQ(contentOf(*assets.assetsUrl(added)), "new");

    // The literal knows its length, so "a\0b" arrives with its zero as three characters. A system
    // call would see only "a", a different name from the one checked.
    for (const QString &bad : {u"../Assets.storvane/database"_s, u"/etc/passwd"_s, u"assets/old.png"_s, u"."_s,
                               u".."_s, QString(), u"a\0b"_s}) {
        EXPECT_FALSE(assets.assetsUrl(bad).has_value()) << bad.toStdString();
        EXPECT_FALSE(assets.toURL(bad).has_value()) << bad.toStdString();
        EXPECT_FALSE(assets.assetExist(bad)) << bad.toStdString();
    }
}

TEST_F(PackageAssetsTest, SavingReplacesAPackageAssetOfTheSameName)
{
    ASSERT_TRUE(manager->assets().saveImage(picture(), u"old.png"_s).ok());
    ASSERT_TRUE(manager->save().ok());
    // The package's file held the three bytes "old", which are no picture, so a size of 30 by 20
    // proves the replacement.
    EXPECT_EQ(QImage(package + u"/assets/old.png"_s).size(), QSize(30, 20));
    EXPECT_TRUE(entriesOf(manager->assetsUrl()).isEmpty());
}

class AssetSweepTest : public PackageFixture
{
protected:
    // One picture for each reason to stay or go, with the portrait and a hidden file that no
    // object names.
    QList<std::pair<QString, QByteArray>> assets = {{u"kept.png"_s, "k"},   {u"unused.png"_s, "u"},
                                                    {u"portrait.pdf"_s, "p"}, {u".DS_Store"_s, "d"},
                                                    {u"older.png"_s, "o"}};
};

TEST_F(AssetSweepTest, DeletesWhatNeitherTheContextNorTheSavedStoreNames)
{
    // "older.png" is named by the saved store only: its object was deleted and not saved.
    const QString package = makePackage(u"Sweep"_s, {u"asset:kept.png"_s, u"asset:older.png"_s}, 1, assets);
    auto manager = openPackage(package);
    store(manager).removeObject(u"asset:older.png"_s);
    // A folder among the assets, to show that the sweep passes over it.
    QDir().mkpath(package + u"/assets/folder"_s);
    // Copies unused.png into the working folder under a new name while the original still exists;
    // the sweep below removes the original.
    const QString added = manager->assets().addFile(path(u"Sweep.storvane/assets/unused.png"_s)).value();

    manager->deleteUnusedImages();
    // The hidden file goes together with unused.png, while the portrait stays although nothing
    // names it.
    EXPECT_EQ(entriesOf(package + u"/assets"_s),
              QStringList({u"folder"_s, u"kept.png"_s, u"older.png"_s, u"portrait.pdf"_s}));
    EXPECT_TRUE(manager->assets().assetExist(added)) << "working assets are never swept";

    ASSERT_TRUE(manager->save().ok()); // now "older.png" is named by nobody
    // The save has also moved the added file into the package, where the sweep no longer spares
    // it.
    manager->deleteUnusedImages();
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList({u"folder"_s, u"kept.png"_s, u"portrait.pdf"_s}))
        << "the added file was named by nothing either";
}

TEST_F(AssetSweepTest, WithoutNamesNothingIsDeleted)
{
    const QString package = makePackage(u"NoNames"_s, {u"asset:kept.png"_s}, 1, assets);
    auto environment = PackageEnvironment::current();
    // An empty optional means that the names are not known. An empty set would mean that nothing
    // is in use, and the pictures would be deleted.
    environment.assetNamesInUse = [](PackageDatabase &) { return std::optional<QSet<QString>>(); };
    PackageEnvironment::setCurrent(environment);
    auto manager = openPackage(package);
    manager->deleteUnusedImages();
    // All five entries are still there, the hidden file included.
    EXPECT_EQ(entriesOf(package + u"/assets"_s).size(), assets.size());
}

TEST_F(AssetSweepTest, TheSavedStoreIsReadOnlyWhenThereIsAPictureToWeigh)
{
    int copies = 0;
    auto environment = PackageEnvironment::current();
    // Takes the former function along and calls it after counting, so the copy still happens and
    // the sweep works as usual.
    environment.copyDatabaseFile = [&copies, copy = environment.copyDatabaseFile](const QString &from,
                                                                                 const QString &to) {
        ++copies;
        return copy(from, to);
    };
    PackageEnvironment::setCurrent(environment);
    const QString package = makePackage(u"OnlyPortrait"_s, {}, 1, {{u"portrait.pdf"_s, "p"}});
    auto manager = openPackage(package);

    // Starts the count afresh, so a copy made while the package was created or opened does not
    // matter.
    copies = 0;
    manager->deleteUnusedImages();
    EXPECT_EQ(copies, 0) << "nothing but the portrait: the saved store is not copied";
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList{u"portrait.pdf"_s});

    // Put straight into the package's folder after opening, so the sweep has to read the folder
    // anew to find it.
    writeBytes(package + u"/assets/unused.png"_s, "u");
    manager->deleteUnusedImages();
    // The store is copied once, for this second sweep alone.
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(entriesOf(package + u"/assets"_s), QStringList{u"portrait.pdf"_s}) << "the unnamed picture goes";
}

TEST_F(AssetSweepTest, StaysInsideTheAssetsFolder)
{
    QTemporaryDir outside;
    // No object names this picture, so a sweep that reached it would delete it.
    writeBytes(outside.filePath(u"photo.jpg"_s), "mine");
    const QString linked = makePackage(u"Linked"_s, {}, 1);
    // The real folder has to go first, because a link cannot be made under a name that is taken.
    QDir(linked + u"/assets"_s).removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path(), linked + u"/assets"_s));
    auto first = openPackage(linked);
    first->deleteUnusedImages();
    EXPECT_EQ(contentOf(outside.filePath(u"photo.jpg"_s)), "mine") << "a linked assets folder is not walked";

    const QString withLink = makePackage(u"WithLink"_s, {}, 1);
    ASSERT_TRUE(QFile::link(outside.filePath(u"photo.jpg"_s), withLink + u"/assets/link.jpg"_s));
    auto second = openPackage(withLink);
    second->deleteUnusedImages();
    // isSymLink looks at the entry itself, so it tells whether the link is gone apart from what
    // became of its target.
    EXPECT_FALSE(QFileInfo(withLink + u"/assets/link.jpg"_s).isSymLink()) << "the unused link goes";
    EXPECT_EQ(contentOf(outside.filePath(u"photo.jpg"_s)), "mine") << "its target stays";

    const QString noAssets = makePackage(u"NoAssets"_s, {}, 1);
    QDir(noAssets + u"/assets"_s).removeRecursively();
    auto third = openPackage(noAssets);
    third->deleteUnusedImages();
    // A package without an assets folder has nothing to sweep, and the sweep must not create the
    // folder either.
    EXPECT_FALSE(QFileInfo::exists(noAssets + u"/assets"_s));
}

} // namespace
