/*
 * Encodes generated pictures as PNG and has Qt's own reader decode them, so the output is judged
 * by an independent decoder and pixel by pixel. A table of cases varies size, pixel format,
 * filter, strategy, repeated rows and the number of runs the rows are split into. Separate tests
 * cover the size of a flat picture, input that is refused, and the stored resolution.
 */
#include "Services/PngRows.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace {

// What a picture's rows look like: each row's pattern, so that runs of rows equal to the row above of
// every length fall inside runs and across their borders.
enum class PngRowsTestRows {
    allDifferent, // every row differs from the one above
    shortRepeats, // each row repeated three times: too short to skip zlib
    longRepeats,  // each row repeated 45 times: more than a prepared block, less than two
    oneColour,    // the whole picture one colour
};

struct PngRowsCase
{
    const char *name;
    QSize size;
    PngRows::Settings settings;
    PngRowsTestRows rows;
    // Passed to the encoder as it stands; it may exceed the number of rows.
    int runCount;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PngRowsCase. Failures then show the case's name instead of its bytes.
void PrintTo(const PngRowsCase &c, std::ostream *out)
{
    *out << c.name;
}

// Colour changes within rows and between them; for premultiplied pictures clear, half-transparent and
// opaque pixels.
QRgb pngRowsTestPixel(int x, int y, bool alpha)
{
    // Blocks of 5 by 3 pixels, of which every fourth along a row is clear or white: in rows 0 to 2
    // these are columns 0 to 4, then 20 to 24.
    if ((x / 5 + y / 3) % 4 == 0)
        return alpha ? 0 : qRgb(255, 255, 255);
    const QRgb colour = qRgb((x * 37 + y * 11) & 0xff, (x * 5 + y * 97) & 0xff, (x ^ y) & 0xff);
    if (!alpha)
        return colour;
    // Every third column is opaque; the others get an alpha from 64 to 253, as the remainder is at
    // most 189.
    return qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), x % 3 == 0 ? 255 : 64 + (x * y) % 190));
}

QImage pngRowsTestPicture(const PngRowsCase &c)
{
    const bool alpha = c.settings.pixels == PngRows::Pixels::premultiplied;
    // The format has to agree with the settings, because the encoder refuses a picture whose
    // pixels are of another kind.
    QImage picture(c.size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < c.size.height(); ++y) {
        // Rows with the same pattern number come out identical. With longRepeats rows 0 to 44
        // share number 0 and rows 45 to 89 number 1; with shortRepeats rows 0 to 2 share number 0.
        const int pattern = c.rows == PngRowsTestRows::shortRepeats  ? y / 3
                            : c.rows == PngRowsTestRows::longRepeats ? y / 45
                            : c.rows == PngRowsTestRows::oneColour   ? 0
                                                                     : y;
        for (int x = 0; x < c.size.width(); ++x)
            picture.setPixel(x, y, c.rows == PngRowsTestRows::oneColour ? (alpha ? qPremultiply(qRgba(10, 200, 30, 128)) : qRgb(10, 200, 30))
                                                                          : pngRowsTestPixel(x, pattern, alpha));
    }
    return picture;
}

class PngRowsTest : public ::testing::TestWithParam<PngRowsCase>
{
};

TEST_P(PngRowsTest, decodesToEveryPixelOfThePicture)
{
    const PngRowsCase &c = GetParam();
    const QImage picture = pngRowsTestPicture(c);
    const std::optional<QByteArray> png = PngRows::encode(picture, c.settings, c.runCount);
    ASSERT_TRUE(png);

    // QBuffer wants a non-const array, but opened for reading only it leaves the bytes alone. It
    // keeps just the pointer, so `png` must outlive it.
    QBuffer buffer(const_cast<QByteArray *>(&*png));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "png");
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(decoded.size(), c.size);
    const bool alpha = c.settings.pixels == PngRows::Pixels::premultiplied;
    // The file's colour type must follow the settings: an opaque picture carries no alpha channel.
    EXPECT_EQ(decoded.hasAlphaChannel(), alpha);
    // Straight colour as qUnpremultiply gives it; a clear pixel is all zeros.
    const QImage straight = decoded.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x) {
            const QRgb wanted = alpha ? qUnpremultiply(picture.pixel(x, y)) : picture.pixel(x, y);
            // The count goes up only for a pixel that differs, and only the first three are
            // printed, so a wholly wrong picture doesn't flood the output.
            if (straight.pixel(x, y) != wanted && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << straight.pixel(x, y) << " for "
                              << wanted;
        }
    EXPECT_EQ(wrong, 0);
}

// The sub filter is paired with the general strategy and the up filter with run lengths, each for
// both kinds of pixels.
constexpr PngRows::Settings pngRowsCard{PngRows::Pixels::premultiplied, PngRows::Filter::sub, PngRows::Strategy::general};
constexpr PngRows::Settings pngRowsCardUp{PngRows::Pixels::premultiplied, PngRows::Filter::up, PngRows::Strategy::runLength};
constexpr PngRows::Settings pngRowsOpaqueUp{PngRows::Pixels::opaque, PngRows::Filter::up, PngRows::Strategy::runLength};
constexpr PngRows::Settings pngRowsOpaqueSub{PngRows::Pixels::opaque, PngRows::Filter::sub, PngRows::Strategy::general};

// The sizes aim at the edges: a single row for two runs, two rows for five, a width of one pixel,
// odd widths. For the long repeats an even split of 200 rows would fall at row 100, inside the
// group of equal rows from 90 to 134, so a run would begin with a row equal to the one above it.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PngRowsTest,
    ::testing::Values(
        PngRowsCase{"one pixel, transparent", QSize(1, 1), pngRowsCard, PngRowsTestRows::allDifferent, 2},
        PngRowsCase{"one pixel, opaque", QSize(1, 1), pngRowsOpaqueUp, PngRowsTestRows::allDifferent, 1},
        PngRowsCase{"one column in three runs", QSize(1, 50), pngRowsOpaqueSub, PngRowsTestRows::allDifferent, 3},
        PngRowsCase{"more runs than rows", QSize(7, 2), pngRowsCard, PngRowsTestRows::allDifferent, 5},
        PngRowsCase{"transparent, sub, one run", QSize(37, 40), pngRowsCard, PngRowsTestRows::allDifferent, 1},
        PngRowsCase{"transparent, sub, two runs", QSize(333, 201), pngRowsCard, PngRowsTestRows::allDifferent, 2},
        PngRowsCase{"transparent, up, two runs", QSize(333, 201), pngRowsCardUp, PngRowsTestRows::allDifferent, 2},
        PngRowsCase{"opaque, up, odd width", QSize(101, 77), pngRowsOpaqueUp, PngRowsTestRows::allDifferent, 2},
        PngRowsCase{"opaque, sub, odd width", QSize(101, 77), pngRowsOpaqueSub, PngRowsTestRows::allDifferent, 2},
        PngRowsCase{"short repeats", QSize(90, 121), pngRowsCard, PngRowsTestRows::shortRepeats, 2},
        PngRowsCase{"long repeats across the runs' border", QSize(90, 200), pngRowsCard, PngRowsTestRows::longRepeats, 2},
        PngRowsCase{"long repeats, opaque, three runs", QSize(64, 300), pngRowsOpaqueUp, PngRowsTestRows::longRepeats, 3},
        PngRowsCase{"one colour, transparent", QSize(200, 150), pngRowsCard, PngRowsTestRows::oneColour, 2},
        PngRowsCase{"one colour, opaque", QSize(200, 150), pngRowsOpaqueSub, PngRowsTestRows::oneColour, 1}),
    [](const ::testing::TestParamInfo<PngRowsCase> &info) {
        // Test names may not contain blanks or punctuation, so only letters and digits are kept:
        // "one pixel, opaque" becomes "onepixelopaque". Case names must still differ after that.
        std::string name;
        for (const char *c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

TEST(PngRowsFlatRowsTest, aLargePictureOfOneColourComesOutSmall)
{
    // 2000 × 2000 of one colour: its rows after the first skip zlib, a few kilobytes in all.
    QImage picture(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qPremultiply(qRgba(200, 40, 40, 200)));
    const std::optional<QByteArray> png = PngRows::encode(picture, pngRowsCard, 2);
    ASSERT_TRUE(png);
    // The raw pixels take 2000 × 2000 × 4 = 16,000,000 bytes; the bound is 65,536.
    EXPECT_LT(png->size(), 64 * 1024);
    const QImage decoded = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), picture.size());
    // The last pixel shows that the data reaches the end of the picture. Row 1000 is where the
    // second of two equal runs would begin.
    EXPECT_EQ(decoded.pixel(1999, 1999), qUnpremultiply(picture.pixel(1999, 1999)));
    EXPECT_EQ(decoded.pixel(0, 1000), qUnpremultiply(picture.pixel(0, 1000)));
}

TEST(PngRowsEncodeTest, refusesWhatItCannotWrite)
{
    EXPECT_FALSE(PngRows::encode(QImage(), pngRowsCard, 2));
    // Pixels of another format than the settings name.
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(Qt::red);
    // The same picture is refused with premultiplied settings and accepted with opaque ones, so
    // the format alone decides.
    EXPECT_FALSE(PngRows::encode(opaque, pngRowsCard, 2));
    EXPECT_TRUE(PngRows::encode(opaque, pngRowsOpaqueUp, 2));
}

TEST(PngRowsEncodeTest, writesTheResolutionWhenGiven)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The last argument is in dots per metre and holds for both directions; 4724 is about 120 dots
    // per inch.
    const std::optional<QByteArray> png = PngRows::encode(picture, pngRowsOpaqueUp, 1, 4724);
    ASSERT_TRUE(png);
    const QImage decoded = QImage::fromData(*png, "PNG");
    EXPECT_EQ(decoded.dotsPerMeterX(), 4724);
    EXPECT_EQ(decoded.dotsPerMeterY(), 4724);
}

} // namespace
