/*
 * Checks scaling, cropping, tinting, encoding, decoding and looking up pictures, with images built
 * in memory as input. quadrants() supplies pictures whose colours reveal orientation,
 * encodedImage() turns them into file bytes, and crc32(), chunk() and pngClaiming() together
 * assemble PNG files that lie about their size. Decoding and writing are expected to report
 * failure through an empty optional or false, while a missing named picture is a fatal error. The
 * last test changes Qt's search paths for the whole process and puts them back at its end.
 */
#include "Services/ImageAdapter.h"
#include "support/FatalErrors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace ImageAdapter;

namespace {

// A picture with four coloured quadrants (red top-left, green top-right, blue bottom-left, white
// bottom-right), so that scaling and cropping show which part ended where.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixel(x, y, !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)) : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255)));
        }
    return image;
}

QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the encoded file once the
    // writer is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // An EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Computes the CRC-32 that PNG requires, bit by bit and without a table, starting from all ones
// and inverting the result at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: length, type, data and checksum. The length counts the data alone, whereas
// the checksum covers the type as well; both are big-endian. The type must have four characters.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

// A PNG whose header claims a picture of width × height with a tiny body: a decompression bomb as far
// as the size is concerned.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The header data is 13 bytes: width, height, then five single-byte fields. The last three
    // stay 0, which stands for the standard compression and filter methods and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray::fromHex("789c030000000001"))
           + chunk("IEND", {});
}

} // namespace

TEST(ImageAdapter, SizedStretchesToExactlyTheSize)
{
    // The aspect ratio is not kept: the width shrinks to a quarter while the height grows by half.
    // The pixels checked lie near opposite corners, away from the borders where colours may blend.
    const QImage result = sized(quadrants(40, 20), QSizeF(10, 30));
    EXPECT_EQ(result.size(), QSize(10, 30));
    EXPECT_EQ(result.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(result.pixel(8, 28), qRgb(255, 255, 255));
}

TEST(ImageAdapter, ScalingRules)
{
    const QImage small = quadrants(50, 80);
    const QImage same = sizedNoBiggerThan(small, 100, 100);
    // Equal cache keys mean that both images share the same data, so nothing was copied or
    // rescaled.
    EXPECT_EQ(same.cacheKey(), small.cacheKey()) << "a picture that fits is returned itself";
    // The longer side decides: 400 has to shrink to 100, and the same factor of 0.25 takes 200 to
    // 50.
    EXPECT_EQ(sizedNoBiggerThan(quadrants(400, 200), 100, 100).size(), QSize(100, 50));
    // Here the shorter side decides: 280 becomes 140, and 700 follows to 350, beyond the other
    // limit.
    EXPECT_EQ(makeSmallerEdgeEqualTo(quadrants(280, 700), 140, 140).size(), QSize(140, 350));
    EXPECT_EQ(scaled(quadrants(10, 20), 1.5).size(), QSize(15, 30));
    EXPECT_EQ(scaled(quadrants(44, 11), 0.5).size(), QSize(22, 6)) << "5.5 pixels round to 6";
    EXPECT_EQ(scaled(quadrants(100, 1), 0.1).size(), QSize(10, 1)) << "a side keeps at least one pixel";

    // QImage makes a null image of a zero width; there is nothing to scale, so it has to come back
    // unchanged.
    const QImage empty(0, 10, QImage::Format_ARGB32);
    EXPECT_EQ(scaled(empty, 2).cacheKey(), empty.cacheKey());
    EXPECT_TRUE(makeSmallerEdgeEqualTo(QImage(), 140, 140).isNull());
}

TEST(ImageAdapter, CorrectedLimitsTheOffsetsToTheExcess)
{
    // The smaller edge is first brought to 140, and an offset may then range from 140 minus the
    // scaled side up to 0. A side of 350 leaves an excess of 210, so -500 is cut to -210 and 20 to
    // 0. A side of exactly 140 leaves no room, which forces its offset to 0.
    const struct
    {
        QSize source;
        qreal x, y;
        qreal usedX, usedY;
    } cases[] = {
        {{140, 350}, 0, -500, 0, -210},
        {{140, 350}, 0, 20, 0, 0},
        {{140, 350}, 30, -100, 0, -100},
        {{280, 140}, -500, 7, -140, 0},
        {{280, 700}, 0, -30, 0, -30},
        {{100, 100}, -20, -20, 0, 0},
    };
    for (const auto &c : cases) {
        const CorrectedImage result = corrected(quadrants(c.source.width(), c.source.height()), c.x, c.y);
        EXPECT_EQ(result.x, c.usedX) << c.source.width() << "x" << c.source.height() << " at " << c.x << "," << c.y;
        EXPECT_EQ(result.y, c.usedY) << c.source.width() << "x" << c.source.height() << " at " << c.x << "," << c.y;
        EXPECT_EQ(result.square.size(), QSize(140, 140));
        // Holds for the 100 x 100 source too, which is enlarged and not just cropped.
        EXPECT_EQ(std::min(result.scaled.width(), result.scaled.height()), 140);
    }
}

TEST(ImageAdapter, CorrectedOffsetsAreMeasuredUpward)
{
    // y = 0 shows the bottom of a tall picture (blue and white); the lowest offset its top (red, green).
    const CorrectedImage bottom = corrected(quadrants(140, 350), 0, 0);
    // The quadrants meet at row 175, and the lowest 140 rows begin at row 210, so the square shows
    // only the lower two colours.
    EXPECT_EQ(bottom.square.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(bottom.square.pixel(130, 130), qRgb(255, 255, 255));
    const CorrectedImage top = corrected(quadrants(140, 350), 0, -210);
    EXPECT_EQ(top.square.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(top.square.pixel(130, 130), qRgb(0, 255, 0));
}

TEST(ImageAdapter, TintingKeepsTransparency)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 128));
    image.setPixel(3, 0, qRgba(10, 200, 10, 255));
    // A known pixel format keeps the exact comparisons below independent of the format that
    // tinted() returns.
    const QImage result = tinted(image, QColor(255, 0, 0)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    EXPECT_EQ(result.pixel(1, 0), qRgba(255, 0, 0, 255));
    // The colour is replaced and the alpha kept, so half-transparent black becomes
    // half-transparent red.
    EXPECT_EQ(qAlpha(result.pixel(2, 0)), 128);
    EXPECT_EQ(qRed(result.pixel(2, 0)), 255);
    EXPECT_EQ(qGreen(result.pixel(2, 0)), 0);
    EXPECT_EQ(result.pixel(3, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(3, 0), qRgba(10, 200, 10, 255)) << "the original stays as it was";
}

TEST(ImageAdapter, PngDataRecords120DotsPerInch)
{
    const auto png = pngData(quadrants(8, 6));
    ASSERT_TRUE(png.has_value());
    QBuffer buffer;
    buffer.setData(*png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(8, 6));
    // PNG stores whole dots per metre: 120 dpi is about 4724.4, and 4724 reads back as 119.99,
    // hence the tolerance.
    EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 120, 0.05);
    EXPECT_NEAR(back.dotsPerMeterY() * 0.0254, 120, 0.05);
    EXPECT_FALSE(pngData(QImage()).has_value()) << "no picture, no PNG";
}

TEST(ImageAdapter, DecodesPicturesAtTheirPixelSize)
{
    QImage source = quadrants(12, 10);
    source.setDotsPerMeterX(11811); // 300 dpi in the file plays no part
    source.setDotsPerMeterY(11811);
    // JPEG loses detail, so only the dimensions are compared and not the pixels.
    for (const char *format : {"png", "bmp", "jpeg"}) {
        const auto decoded = image(encodedImage(source, format));
        ASSERT_TRUE(decoded.has_value()) << format;
        EXPECT_EQ(decoded->size(), QSize(12, 10)) << format;
        EXPECT_EQ(decoded->devicePixelRatio(), 1) << format;
    }
}

TEST(ImageAdapter, RefusesBrokenFilesAndBombsWithoutEnding)
{
    // A valid file serves as the source of the damaged ones and later shows that the limits still
    // let a small picture through.
    const QByteArray png = encodedImage(quadrants(12, 10), "png");
    // Cutting after 33 bytes keeps the 8-byte signature and the complete header chunk of 4 + 4 +
    // 13 + 4 = 25 bytes, but no pixel data. The 20001 x 1 picture has few pixels and one very long
    // side.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"text", QByteArray("this is no picture")},
        {"truncated PNG", png.left(png.size() / 2)},
        {"PNG header only", png.left(33)},
        {"bomb 100000 x 100000", pngClaiming(100'000, 100'000)},
        {"bomb 20001 x 1", pngClaiming(20'001, 1)},
        {"zero width", pngClaiming(0, 10)},
        {"claims 10 x 10 with no pixels", pngClaiming(10, 10)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(image(c.bytes).has_value()) << c.name;

    {
        // The bomb is refused on its declared size, before any decoding.
        QByteArray bomb = pngClaiming(100'000, 100'000);
        QBuffer buffer(&bomb);
        buffer.open(QIODevice::ReadOnly);
        // Qt can read the claimed size from the hand-made header, so the file does present itself
        // as a huge picture.
        EXPECT_EQ(QImageReader(&buffer).size(), QSize(100'000, 100'000));
    }
    ImageDecodeLimits allocation;
    // The pixel limit is set far above the 1,000,000 pixels of the large picture, so that only the
    // allocation limit can refuse it: 1000 * 1000 * 4 bytes are about 4 MB.
    allocation.maximumPixels = 100'000'000;
    allocation.allocationLimitMegabytes = 1;
    QImage large(1000, 1000, QImage::Format_ARGB32);
    large.fill(Qt::gray);
    const QByteArray largePng = encodedImage(large, "png");
    EXPECT_FALSE(image(largePng, allocation).has_value()) << "4 MB of pixels are beyond an allocation limit of 1 MB";
    EXPECT_TRUE(image(png, allocation).has_value());
    EXPECT_TRUE(image(largePng).has_value()) << "within the ordinary limits";

    ImageDecodeLimits tight;
    tight.maximumPixels = 100;
    EXPECT_FALSE(image(png, tight).has_value()) << "120 pixels are beyond a limit of 100";
    // The limit is inclusive: 12 * 10 = 120 pixels pass at exactly 120.
    tight.maximumPixels = 120;
    EXPECT_TRUE(image(png, tight).has_value());
}

TEST(ImageAdapter, WritesFilesAtomicallyAndReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(writeToFile(quadrants(20, 20), file, ImageFileType::Jpeg));
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.read().size(), QSize(20, 20));

    // Missing parent folders make the write fail.
    EXPECT_FALSE(writeToFile(quadrants(20, 20), dir.filePath(QStringLiteral("missing/folder/p.png")), ImageFileType::Png));
    // The lambda's QFile closes when it returns, so the file is no longer open when the next write
    // is tried.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The null image cannot be encoded, and the target already exists; the failure must not empty
    // or replace it.
    EXPECT_FALSE(writeToFile(QImage(), file, ImageFileType::Png));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "a failed write leaves the file alone";
}

TEST(ImageAdapter, NamedPicturesComeFromTheImagesSearchPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage empty(3, 2, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    QImage marker(5, 5, QImage::Format_ARGB32);
    marker.fill(Qt::black);
    ASSERT_TRUE(empty.save(dir.filePath(QStringLiteral("Empty.png"))));
    ASSERT_TRUE(marker.save(dir.filePath(QStringLiteral("Marker.png"))));
    // Search paths belong to the whole process, so the old ones are kept for restoring them after
    // the checks.
    const QStringList saved = QDir::searchPaths(QStringLiteral("images"));
    QDir::setSearchPaths(QStringLiteral("images"), {dir.path()});

    // blank() is recognised by its size: 3 x 2 is that of Empty.png, while Marker.png is 5 x 5.
    EXPECT_EQ(blank().size(), QSize(3, 2));
    EXPECT_EQ(tinted(QStringLiteral("Marker"), Qt::green).convertToFormat(QImage::Format_ARGB32).pixel(2, 2), qRgb(0, 255, 0));
    // A picture the program may draw itself is taken from the application only when it ships one.
    EXPECT_TRUE(hasNamedImage(QStringLiteral("Marker")));
    EXPECT_FALSE(hasNamedImage(QStringLiteral("NoSuchPicture")));
    ASSERT_TRUE(shippedImage(QStringLiteral("Marker")).has_value());
    EXPECT_EQ(shippedImage(QStringLiteral("Marker"))->size(), QSize(5, 5));
    EXPECT_FALSE(shippedImage(QStringLiteral("NoSuchPicture")).has_value());

    {
        // While this object lives, a fatal error arrives as an exception, so the test can look at
        // the message instead of ending the process.
        FatalErrorsThrow fatalErrors;
        try {
            namedImage(QStringLiteral("NoSuchPicture"));
            // Reached only if namedImage() returns normally.
            ADD_FAILURE() << "a missing picture went unnoticed";
        } catch (const FatalErrorThrown &stop) {
            EXPECT_TRUE(stop.message.contains(QStringLiteral("NoSuchPicture")));
        }
    }
    QDir::setSearchPaths(QStringLiteral("images"), saved);
}
