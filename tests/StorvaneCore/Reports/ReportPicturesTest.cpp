/*
 * Exercises the two ways Reporter shows media: a single MediaPicture becomes a block that points
 * straight at the asset file, while a list becomes a block that points at a framed copy of its
 * first entry in the cache folder. The fixture gives each test its own temporary asset and cache
 * folders and redirects the cache path for the test's duration. The caching tests then compare
 * files on disk between calls, using an artificially old modification time to tell a reused copy
 * from a new one.
 */
#include "Foundation/Paths.h"
#include "Services/Constants.h"
#include "Model/AssetLocator.h"
#include "Reports/MediaPicture.h"
#include "Reports/Reporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FolderAssets : public AssetLocator
{
public:
    explicit FolderAssets(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> assetsUrl(const QString &file) const override
    {
        // Refuses names that could lead out of the folder or name the folder itself; "../red.png"
        // fails because of its slash.
        if (file.isEmpty() || file.contains(u'/') || file == QStringLiteral(".") || file == QStringLiteral(".."))
            return std::nullopt;
        return m_folder + u'/' + file;
    }

private:
    QString m_folder;
};

class ReportPicturesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(assetsFolder.isValid());
        ASSERT_TRUE(cacheFolder.isValid());
        Paths::setOverride(Paths::Location::Caches, cacheFolder.path());
        writeAsset(QStringLiteral("red.png"), Qt::red);
    }
    void TearDown() override { Paths::setOverride(Paths::Location::Caches, QString()); }

    // The default picture is twice as wide as high, so a horizontal offset has something to move
    // along.
    void writeAsset(const QString &name, const QColor &color, QSize size = QSize(200, 100))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(assetsFolder.filePath(name), "png"));
    }

    // Each call gives a new Reporter, so between two calls in a test no state of the object itself
    // carries over, only the files in the cache folder.
    Reporter reporter(bool pictures = true)
    {
        return Reporter(nullptr, FilterObject({{FilterNames::showCharacterPictures, pictures}}), &assets, nullptr,
                        false);
    }

    QString copyPath(const QString &uniqueId) const { return cacheFolder.path() + QStringLiteral("/media-") + uniqueId; }

    // Marks the copy as written long ago, so that a rewrite shows in its modification time.
    void age(const QString &file)
    {
        // ReadWrite leaves the content intact, so only the time changes and the copy still counts
        // as a good picture.
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    bool rewritten(const QString &file) const { return QFileInfo(file).lastModified().date().year() != 2001; }

    QTemporaryDir assetsFolder;
    QTemporaryDir cacheFolder;
    // Members are initialised in declaration order, and this one reads assetsFolder, so it has to
    // stay below it.
    FolderAssets assets{assetsFolder.path()};
};

QString box(const QString &path)
{
    // The path goes in as it is; a caller whose path needs URL encoding must pass it encoded.
    return QStringLiteral("<div class=box style=\"background-image:url('file://") + path + QStringLiteral("');\"></div>");
}

} // namespace

TEST_F(ReportPicturesTest, MediaBlocksShowTheAssetFile)
{
    const MediaPicture media{QStringLiteral("red.png"), QStringLiteral("U1"), 0, 0};
    const QString url = QStringLiteral("file://") + assetsFolder.filePath(QStringLiteral("red.png"));
    EXPECT_EQ(reporter().mediaImage(media),
              QStringLiteral("<div class=media style=\"background-image:url('") + url + QStringLiteral("');\"></div>"));
    EXPECT_EQ(reporter().mediaImage2(media),
              QStringLiteral("<div class=media2 style=\"background-image:url('") + url + QStringLiteral("');\"></div>"));

    EXPECT_EQ(reporter().mediaImage2(MediaPicture{std::nullopt, QStringLiteral("U1"), 0, 0}), QString());
    // The locator returns no path for this name, and that gives an empty string just as a missing
    // file name does.
    EXPECT_EQ(reporter().mediaImage2(MediaPicture{QStringLiteral("../red.png"), QStringLiteral("U1"), 0, 0}), QString());
    // Without a locator there is no way to find the asset, so nothing is shown.
    Reporter withoutPackage(nullptr, std::nullopt, nullptr, nullptr, false);
    EXPECT_EQ(withoutPackage.mediaImage(media), QString());
}

TEST_F(ReportPicturesTest, AnAssetNameCannotLeaveItsAttribute)
{
    // The apostrophe would end the url() string and the double quote the style attribute. Most
    // special characters are percent-encoded, such as the single backslash to %5C, while the
    // ampersand stays in the URL and is escaped for HTML as &amp;.
    const MediaPicture media{QStringLiteral("it's (a) \"pic\" & <b>\\.png"), QStringLiteral("U1"), 0, 0};
    const QString block = reporter().mediaImage2(media);
    const QString url = QStringLiteral("file://") + assetsFolder.path()
                        + QStringLiteral("/it%27s%20%28a%29%20%22pic%22%20&amp;%20%3Cb%3E%5C.png");
    EXPECT_EQ(block.toStdString(), (QStringLiteral("<div class=media2 style=\"background-image:url('") + url
                                    + QStringLiteral("');\"></div>"))
                                       .toStdString());
}

TEST_F(ReportPicturesTest, ACharacterPictureIsAFramedCopyInTheCacheFolder)
{
    const QList<MediaPicture> media = {{QStringLiteral("red.png"), QStringLiteral("U1"), 0, 0},
                                       {QStringLiteral("red.png"), QStringLiteral("U2"), 0, 0}};
    EXPECT_EQ(reporter().mediaImage(media), box(copyPath(QStringLiteral("U1"))));
    const QImage copy(copyPath(QStringLiteral("U1")), "png");
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.size(), QSize(int(mediumImageSize), int(mediumImageSize)));
    // The sampled point must lie inside the copy, since pixelColor gives an invalid colour for
    // coordinates outside the image.
    EXPECT_EQ(copy.pixelColor(70, 70), QColor(Qt::red));
    EXPECT_FALSE(QFileInfo::exists(copyPath(QStringLiteral("U2")))) << "only the first media shows";
}

TEST_F(ReportPicturesTest, NoCharacterPictureWithoutTheOptionAMediaOrAUniqueId)
{
    const QList<MediaPicture> media = {{QStringLiteral("red.png"), QStringLiteral("U1"), 0, 0}};
    EXPECT_EQ(reporter(false).mediaImage(media), QString());
    // Having no filter object at all counts the same as having the option switched off.
    Reporter withoutFilters(nullptr, std::nullopt, &assets, nullptr, false);
    EXPECT_EQ(withoutFilters.mediaImage(media), QString());
    EXPECT_EQ(reporter().mediaImage(QList<MediaPicture>()), QString());
    EXPECT_EQ(reporter().mediaImage(QList<MediaPicture>{{QStringLiteral("red.png"), std::nullopt, 0, 0}}), QString());
    // None of the calls above may leave a file behind, so refusing a picture also means not
    // writing a copy.
    EXPECT_TRUE(QDir(cacheFolder.path()).isEmpty());
}

TEST_F(ReportPicturesTest, TheCopyIsMadeAgainOnlyWhenItsSourceChanged)
{
    const QString copy = copyPath(QStringLiteral("U1"));
    MediaPicture media{QStringLiteral("red.png"), QStringLiteral("U1"), 0, 0};
    reporter().mediaImage(QList<MediaPicture>{media});
    age(copy);

    reporter().mediaImage(QList<MediaPicture>{media});
    EXPECT_FALSE(rewritten(copy)) << "same asset, same framing";

    // The asset is plain red, so a shifted framing yields the same colour and only the
    // modification time can reveal the rewrite.
    media.x = -30; // another part of the wide picture
    reporter().mediaImage(QList<MediaPicture>{media});
    EXPECT_TRUE(rewritten(copy)) << "new framing";

    age(copy);
    // Same name but new content: the colour changes and the width goes from 200 to 210.
    writeAsset(QStringLiteral("red.png"), Qt::blue, QSize(210, 100));
    reporter().mediaImage(QList<MediaPicture>{media});
    EXPECT_TRUE(rewritten(copy)) << "the asset file changed";
    // A new modification time alone would not show that the new content was read; the pixel does.
    EXPECT_EQ(QImage(copy, "png").pixelColor(70, 70), QColor(Qt::blue));

    // Ageing the copy again makes the next check depend on this step alone.
    age(copy);
    writeAsset(QStringLiteral("green.png"), Qt::green);
    media.path = QStringLiteral("green.png");
    reporter().mediaImage(QList<MediaPicture>{media});
    EXPECT_TRUE(rewritten(copy)) << "another asset";
    EXPECT_EQ(QImage(copy, "png").pixelColor(70, 70), QColor(Qt::green));

    // Writing the garbage already refreshes the modification time, so rewritten() would prove
    // nothing here and the pixel colour decides.
    QFile damaged(copy);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    reporter().mediaImage(QList<MediaPicture>{media});
    EXPECT_EQ(QImage(copy, "png").pixelColor(70, 70), QColor(Qt::green)) << "a damaged copy is made again";
}

TEST_F(ReportPicturesTest, AnOutdatedCopyGoesWhenItsAssetIsGone)
{
    const QString copy = copyPath(QStringLiteral("U1"));
    const QList<MediaPicture> media = {{QStringLiteral("red.png"), QStringLiteral("U1"), 0, 0}};
    reporter().mediaImage(media);
    ASSERT_TRUE(QFileInfo::exists(copy));
    ASSERT_TRUE(QFile::remove(assetsFolder.filePath(QStringLiteral("red.png"))));
    // The block still names the copy's path although the file is removed, so the outdated picture
    // no longer appears.
    EXPECT_EQ(reporter().mediaImage(media), box(copy));
    EXPECT_FALSE(QFileInfo::exists(copy));

    // The copy is already gone at this point, so this part shows that an unreadable asset does not
    // bring one back.
    QFile garbage(assetsFolder.filePath(QStringLiteral("red.png")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    EXPECT_EQ(reporter().mediaImage(media), box(copy));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(ReportPicturesTest, AnyUniqueIdNamesOneFileInsideTheCacheFolder)
{
    // The slashes would create or climb folders if used as they are. Each becomes %2F in the file
    // name, so the id gives "media-..%2Fx%2Fy", and the percent sign becomes %25 in the URL,
    // giving "%252F".
    const QList<MediaPicture> media = {{QStringLiteral("red.png"), QStringLiteral("../x/y"), 0, 0}};
    // The file name holds "%", which its URL encodes in turn.
    EXPECT_EQ(reporter().mediaImage(media), box(copyPath(QStringLiteral("..%252Fx%252Fy"))));
    EXPECT_TRUE(QFileInfo(copyPath(QStringLiteral("..%2Fx%2Fy"))).isFile());
    // Listing the folder proves that this is the only entry and that no subfolder was made on the
    // way.
    EXPECT_EQ(QDir(cacheFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("media-..%2Fx%2Fy")});
}
