/*
 * Checks the markup a Reporter writes for pictures of characters and locations whose image files
 * are assets of an open package. The fixture makes and opens a package holding one saved picture,
 * while the media objects themselves live in a separate TestDocument and refer to assets by file
 * name alone. A PackageAssetLocator built on the package manager connects the two: it turns such a
 * name into a path in the working copy or in the package. Framed copies go to a caches folder that
 * is redirected to a temporary one for the length of a test.
 */
#include "StorvaneCore/Package/PackageFixture.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Foundation/Paths.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Package/PackageAssets.h"
#include "Package/PackageLocations.h"
#include "Package/PackageAssetLocator.h"
#include "Services/ImageAdapter.h"
#include "Reports/MediaPictures.h"
#include "Reports/ReportPictures.h"
#include "Reports/Reporter.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>

namespace {

// Gives the expected markup. The opening comes without its closing bracket, since the style
// attribute is added here: "<div class=box" becomes a div of class box whose background image is
// the file.
QString block(const char *opening, const QString &file)
{
    return QLatin1String(opening) + QStringLiteral(" style=\"background-image:url('") + ReportPictures::attributeUrl(file)
           + QStringLiteral("');\"></div>");
}

// Twice as wide as high on purpose, so that a framed copy that comes out square must have been
// reshaped. One plain colour makes any pixel away from the border enough to tell which picture it
// was.
QImage filled(const QColor &color)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Media objects of a document whose pictures are assets of an open package: one added while the
// document is edited (in the working copy), one saved with the package before.
class PackageMediaPicture : public PackageFixture
{
protected:
    void SetUp() override
    {
        PackageFixture::SetUp();
        ASSERT_TRUE(cacheFolder.isValid());
        // The override is static and would outlive the fixture, so TearDown() has to take it back
        // before cacheFolder deletes its directory.
        Paths::setOverride(Paths::Location::Caches, cacheFolder.path());
        package = makePackage(QStringLiteral("Pictures"), {QStringLiteral("A")}, 1,
                              {{QStringLiteral("saved.png"), ImageAdapter::pngData(filled(Qt::green)).value()}});
        manager = openPackage(package);
        ASSERT_NE(manager->database(), nullptr);
    }
    void TearDown() override
    {
        Paths::setOverride(Paths::Location::Caches, QString());
        PackageFixture::TearDown();
    }

    // A failed add is reported but does not stop the test, and an empty name is returned instead
    // of reading a value that is not there.
    QString added(const QColor &color)
    {
        const auto name = manager->assets().addImage(filled(color));
        EXPECT_TRUE(name.ok());
        return name.ok() ? name.value() : QString();
    }

    // The reporter is given the address of the locator, which must therefore outlive it; the tests
    // keep the locator in a local variable and use each reporter as a temporary.
    Reporter reporter(const AssetLocator &assets) const
    {
        return Reporter(nullptr, FilterObject({{FilterNames::showCharacterPictures, true}}), &assets, nullptr, false);
    }

    // Members are destroyed in reverse order, so the document and the manager go before the folder
    // they may have files in.
    QTemporaryDir cacheFolder;
    QString package;
    std::shared_ptr<PackageManager> manager;
    TestDocument document;
};

TEST_F(PackageMediaPicture, ACharactersMainPictureIsFramedFromItsPackageAsset)
{
    const QString blue = added(Qt::blue);
    const QString red = added(Qt::red);
    Charakter *anna = newCharakter(document.context(), document.revision());
    // Blue is added first but with order 1, red second with order 0, so order of creation and
    // order of display disagree.
    newCharakterMedia(document.context(), document.revision(), anna, blue, QString(), 1);
    CharakterMedia *main = newCharakterMedia(document.context(), document.revision(), anna, red, QString(), 0);
    const PackageAssetLocator assets(*manager);

    const QList<MediaPicture> pictures = MediaPictures::pictures(*anna);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].uniqueId, main->uniqueId()) << "the lowest order comes first";

    const auto copy = main->urlForAnalyzer();
    ASSERT_TRUE(copy);
    EXPECT_EQ(reporter(assets).mediaImage(pictures).toStdString(), block("<div class=box", *copy).toStdString());
    // Looked at after mediaImage() has run, as the framed picture is read from this path next.
    EXPECT_TRUE(main->existsInAnalyzer());
    const QImage framed(*copy, "png");
    ASSERT_FALSE(framed.isNull());
    // The source is 200 by 100, so equal sides show the framing; the centre pixel then shows that
    // red, not blue, was framed.
    EXPECT_EQ(framed.width(), framed.height());
    EXPECT_EQ(framed.pixelColor(framed.width() / 2, framed.height() / 2), QColor(Qt::red));

    // Here the address is the asset itself in the manager's assets folder, not the framed copy
    // used by the box above.
    EXPECT_EQ(reporter(assets).mediaImage2(pictures[0]).toStdString(),
              block("<div class=media2", manager->assetsUrl() + u'/' + red).toStdString())
        << "an asset added since the last save is read from the working copy";
}

TEST_F(PackageMediaPicture, AnAssetSavedWithThePackageIsReadFromThePackage)
{
    Location *attic = newLocation(document.context(), document.revision(), QStringLiteral("Attic"), true, nullptr);
    LocationMedia *media = newLocationMedia(document.context(), document.revision(), attic,
                                            QStringLiteral("saved.png"), QString(), 0);
    const PackageAssetLocator assets(*manager);
    // Built from the package's own path rather than from manager->assetsUrl(), which tells the
    // saved asset from one in the working copy.
    const QString file = PackageLocations::packageAssetsUrl(package) + QStringLiteral("/saved.png");
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(reporter(assets).mediaImage(MediaPictures::picture(*media)).toStdString(),
              block("<div class=media", file).toStdString());

    media->setPath(QString());
    EXPECT_EQ(reporter(assets).mediaImage(MediaPictures::picture(*media)), QString()) << "a media without a file";
}

} // namespace
