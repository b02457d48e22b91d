/*
 * Checks what an Image answers for the asset name it holds: the decoded picture, the empty
 * fallback when no readable file is found, or nothing when the file's bytes cannot be decoded. The
 * first test resolves names with its own lookup in a temporary folder, the second with that of an
 * open package, and the last collects the images of a whole store. Small helpers make the picture
 * files and turn each answer into a short text for comparison.
 */
#include "StorvaneCore/Package/PackageFixture.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Model/Image.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QByteArray encoded(const QImage &image, const char *format = "png")
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array is complete once the writer has
    // finished.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

QImage filled(int width, int height, double dotsPerInch)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // An inch is 0.0254 metres, and QImage keeps whole dots per metre: 144 dots per inch become
    // 5669.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    return image;
}

// How a read turned out: the picture's size in points, "Empty", or "none".
std::string outcome(const std::optional<QImage> &image)
{
    if (!image)
        return "none";
    // Comes before the size, or the fallback would be reported as an ordinary picture.
    if (*image == Image::emptyImage())
        return "Empty";
    // Divides the pixels by the device pixel ratio, not by the resolution, so 600 by 400 pixels at
    // ratio 1 give "600x400" even at 144 dots per inch.
    const QSizeF points = image->deviceIndependentSize();
    return std::to_string(int(points.width())) + "x" + std::to_string(int(points.height()));
}

TEST(Image, readsThePictureOfItsAssetOrAnswersTheFallback)
{
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    const auto write = [&assets](const QString &name, const QByteArray &bytes) {
        QFile file(assets.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("photo.png"), encoded(filled(600, 400, 144)));
    write(QStringLiteral("photo.jpg"), encoded(filled(30, 20, 300), "jpg"));
    write(QStringLiteral("notes.png"), "These are notes, not a picture.");
    // 40 bytes hold the PNG signature and the header chunk, 33 bytes together, but no pixel data:
    // the size can be read, the picture cannot.
    write(QStringLiteral("cut.png"), encoded(filled(600, 400, 72)).left(40));
    // Beyond the decoding limit, refused before it is decoded.
    write(QStringLiteral("wide.png"), encoded(filled(20'001, 1, 72)));
    ASSERT_TRUE(QDir(assets.path()).mkdir(QStringLiteral("folder.png")));
    // Answers a path whether or not the file exists, so "gone.png" fails only at reading, while a
    // name with a slash gets no path at all.
    const Image::AssetsUrl lookup = [&assets](const QString &file) -> std::optional<QString> {
        if (file.contains(QLatin1Char('/')))
            return std::nullopt;
        return assets.filePath(file);
    };

    TestDocument document;
    auto *image = static_cast<Image *>(document.item(ItemType::image));
    struct Case
    {
        QString url;
        std::string expected;
        const char *what;
    };
    const Case cases[] = {
        {QStringLiteral("photo.png"), "600x400", "one point per pixel, whatever the file's resolution"},
        {QStringLiteral("photo.jpg"), "30x20", "another format"},
        {QStringLiteral("gone.png"), "Empty", "the file was deleted from the assets"},
        {QStringLiteral("folder.png"), "Empty", "not a file that can be read"},
        {QStringLiteral("../photo.png"), "Empty", "a name the package does not resolve"},
        {QString(), "Empty", "no file named"},
        {QStringLiteral("notes.png"), "none", "text instead of a picture"},
        {QStringLiteral("cut.png"), "none", "a damaged picture"},
        {QStringLiteral("wide.png"), "none", "a picture beyond the decoding limit"},
    };
    // All cases share one Image, so a picture remembered from the name before would show as a
    // wrong result.
    for (const Case &c : cases) {
        image->setUrl(c.url);
        EXPECT_EQ(outcome(image->nsImage(lookup)), c.expected) << c.what;
    }
    // The url is still "wide.png", which gave "none" with a lookup; the change to "Empty" comes
    // from the missing lookup alone.
    EXPECT_EQ(outcome(image->nsImage({})), "Empty") << "no lookup";
}

class ImageInPackage : public PackageFixture
{
};

TEST_F(ImageInPackage, readsThroughTheAssetsLookupOfTheOpenPackage)
{
    // The stored picture and the one added below differ in size, so the result tells which file
    // was read.
    const QString package = makePackage(QStringLiteral("Pictures"), {QStringLiteral("A")}, 1,
                                        {{QStringLiteral("kept.png"), encoded(filled(12, 8, 72))}});
    std::shared_ptr<PackageManager> manager = openPackage(package);
    const auto added = manager->assets().addImage(filled(30, 20, 72));
    ASSERT_TRUE(added.ok());
    // Holds the manager by reference and must not be called after it is gone.
    const Image::AssetsUrl lookup = [&manager](const QString &file) { return manager->assets().assetsUrl(file); };

    TestDocument document;
    auto *image = static_cast<Image *>(document.item(ItemType::image));
    image->setUrl(added.value());
    EXPECT_EQ(outcome(image->nsImage(lookup)), "30x20") << "a working asset";
    image->setUrl(QStringLiteral("kept.png"));
    EXPECT_EQ(outcome(image->nsImage(lookup)), "12x8") << "an asset of the package";
    image->setUrl(QStringLiteral("../Pictures.storvane/assets/kept.png"));
    EXPECT_EQ(outcome(image->nsImage(lookup)), "Empty") << "a path is no asset name";
}

TEST(Image, allImagesOfTheStore)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE F(Img) F(Img))"));
    BaseItem *loose = document.item(ItemType::image);
    auto *earlier = document.context().insert<Revision>();
    // An image belonging to another revision, which a search limited to the current one would
    // miss.
    BaseItem *ofEarlier = document.item(ItemType::image, std::nullopt, earlier);
    const std::vector<Image *> all = Image::allImages(document.context());
    // Two images from the tree, the loose one and the one of the other revision.
    EXPECT_EQ(all.size(), 4u);
    for (BaseItem *expected : {loose, ofEarlier})
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected->description().toStdString();
}

} // namespace
