/*
 * Checks how colours are read from and written to text, how variants are derived from a colour,
 * and how the numbered palettes and the shared fixed colours behave. The parsers are driven by
 * tables that mix accepted and refused input, refusal being an empty optional. Derived colours are
 * mostly compared within a small tolerance, since QColor rounds its components when storing them.
 * The palette test also ties the palette names to the named colour catalogue, where each must have
 * an entry.
 */
#include "Services/ColorExtensions.h"
#include "Services/NamedColors.h"

#include <gtest/gtest.h>

namespace {

// Folds a refused text into "none", so one string column can hold both outcomes. Accepted colours
// are written back, so the table shows the normalised form: "1;1;1;1" returns as "1.0;1.0;1.0",
// without its full alpha.
std::string text(const std::optional<QColor> &color)
{
    return color ? stringFromColor(*color).toStdString() : std::string("none");
}

} // namespace

TEST(ColorText, ReadsThreeOrFourStrictParts)
{
    const struct
    {
        const char *text;
        const char *read; // as written back, "none" when refused
    } cases[] = {
        {"0.2;0.4;0.6", "0.2;0.4;0.6"},
        {"0.2;0.4;0.6;0.5", "0.2;0.4;0.6;0.5"},
        {"1;1;1;1", "1.0;1.0;1.0"},
        {"0;0;0;0.5", "0.0;0.0;0.0;0.5"},
        {"1.5;-0.2;0.5", "1.0;0.0;0.5"}, // clamped
        {"0.2;0.4", "none"},
        {"0.2;0.4;0.6;1;1", "none"},
        {"0.2; 0.4;0.6", "none"},
        {"0.2;0.4;0.6 ", "none"},
        {"0.2;;0.6", "none"},
        {"0.2;x;0.6", "none"},
        {"0.2;nan;0.6", "none"},
        {"0.2;inf;0.6", "none"},
        {"0.2;1e999;0.6", "none"},
        {"", "none"},
    };
    // The input is printed on failure because the rows have no other name.
    for (const auto &c : cases)
        EXPECT_EQ(text(colorFromString(QString::fromLatin1(c.text))), c.read) << c.text;
}

TEST(ColorText, RoundTripsAndWritesAlphaOnlyBelowOne)
{
    // Two opaque and two translucent samples, so both the three-part and the four-part form are
    // written.
    for (const QColor &color : {QColor(Qt::white), QColor::fromRgbF(0, 0, 0, 0.5f), QColor(12, 200, 77),
                                QColor::fromRgbF(0.123f, 0.456f, 0.789f, 0.3f)}) {
        const QString written = stringFromColor(color);
        // Compared without tolerance: the text must carry enough digits to restore the stored
        // components.
        EXPECT_EQ(colorFromString(written), color) << written.toStdString();
        // Three parts have two separators and four parts have three; alpha is written when it is
        // below 255.
        EXPECT_EQ(written.count(QLatin1Char(';')), color.alpha() == 255 ? 2 : 3) << written.toStdString();
    }
    EXPECT_EQ(stringFromColor(QColor(Qt::white)), QStringLiteral("1.0;1.0;1.0"));
}

TEST(ColorHex, ReadsSixOrEightDigits)
{
    // Surrounding white space and leading "#" signs are skipped, then exactly six or eight hex
    // digits must remain. In "FF800080" the last pair is alpha, 0x80 = 128. "0x8000" and "+F8000"
    // have six characters and would pass a lenient number parser, so each character has to be a
    // digit itself.
    const struct
    {
        std::optional<QString> text;
        std::optional<QColor> color;
    } cases[] = {
        {QStringLiteral(" #FF8000\n"), QColor(255, 128, 0)},
        {QStringLiteral("FF800080"), QColor(255, 128, 0, 128)},
        {QStringLiteral("##ff8000"), QColor(255, 128, 0)},
        {QStringLiteral("FFF"), std::nullopt},
        {QStringLiteral("FF80001"), std::nullopt},
        {QStringLiteral("GG8000"), std::nullopt},
        {QStringLiteral("0x8000"), std::nullopt},
        {QStringLiteral("+F8000"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QColor> read = colorFromHex(c.text);
        EXPECT_EQ(read.has_value(), c.color.has_value()) << c.text.value_or(QStringLiteral("(none)")).toStdString();
        // A mismatch in presence has already been reported above. Inside this branch the text
        // exists too, because the row without a text has no colour.
        if (read && c.color) {
            EXPECT_EQ(read->rgba(), c.color->rgba()) << c.text->toStdString();
        }
    }
}

TEST(ColorVariants, DarkerBrighterInvertedGreyAndAlpha)
{
    // The numbers below match scaling by 0.8 and 1.2: 0.5 becomes 0.4 or 0.6, and full blue
    // becomes 0.8, or 1.2 cut to 1.
    const QColor halfBlue = QColor::fromRgbF(0.5f, 0.5f, 1, 0.5f);
    const QColor dark = darker(halfBlue);
    EXPECT_EQ(dark.alphaF(), 1) << "alpha is dropped";
    EXPECT_NEAR(dark.redF(), 0.4, 1e-4);
    EXPECT_NEAR(dark.blueF(), 0.8, 1e-4);
    const QColor bright = brighter(halfBlue);
    EXPECT_NEAR(bright.redF(), 0.6, 1e-4);
    EXPECT_EQ(bright.blueF(), 1) << "clamped";

    EXPECT_EQ(inverted(QColor(Qt::white)), QColor(Qt::black));
    EXPECT_NEAR(inverted(QColor::fromRgbF(1, 0, 0, 0.3f)).alphaF(), 0.3, 1e-4);
    // An invalid colour turns into red instead of staying invalid; toWeakAccent below does the
    // same.
    EXPECT_EQ(inverted(QColor()), QColor(Qt::red));

    // With the flag off the colour comes back untouched, its alpha included. With it on, pure red
    // becomes its weight 0.299 in the components and alpha rises to 1.
    EXPECT_EQ(grayscale(halfBlue, false), halfBlue);
    const QColor grey = grayscale(QColor::fromRgbF(1, 0, 0, 0.5f), true);
    EXPECT_NEAR(grey.redF(), 0.299, 1e-4);
    EXPECT_EQ(grey.redF(), grey.blueF());
    EXPECT_EQ(grey.alphaF(), 1);

    // Besides setting alpha this dims the colour: white ends at 0.97 * 0.8 = 0.776.
    const QColor white = withAlpha(QColor(Qt::white), 0.25);
    EXPECT_NEAR(white.redF(), 0.97 * 0.8, 1e-4);
    EXPECT_NEAR(white.alphaF(), 0.25, 1e-4);

    // Accents keep the hue alone; the full saturation and brightness of the input are replaced by
    // fixed values.
    const QColor accent = toStrongAccent(QColor::fromHsvF(0.5f, 1, 1));
    EXPECT_NEAR(accent.hsvHueF(), 0.5, 1e-3);
    EXPECT_NEAR(accent.hsvSaturationF(), 0.32, 1e-3);
    EXPECT_NEAR(accent.valueF(), 0.76, 1e-3);
    EXPECT_NEAR(toWeakAccent(QColor::fromHsvF(0.5f, 1, 1)).valueF(), 0.92, 1e-3);
    EXPECT_EQ(toWeakAccent(QColor()), QColor(Qt::red));
}

TEST(ColorSets, FourPalettesOfNineCatalogueColours)
{
    // A number outside the four palettes gives no set, whereas a colour index outside a palette is
    // clamped further down.
    EXPECT_EQ(colorSet(4), std::nullopt);
    EXPECT_EQ(colorSet(-1), std::nullopt);
    EXPECT_EQ(colorSet(2), CGColorSet::canvasColors);
    const struct
    {
        CGColorSet set;
        const char *first;
        const char *last;
    } cases[] = {{CGColorSet::backgroundColors, "bg0", "bg8"},
                 {CGColorSet::textColors, "txt0", "txt8"},
                 {CGColorSet::canvasColors, "canvas0", "canvas8"},
                 {CGColorSet::pastelColors, "pastelbg0", "pastelbg8"}};
    for (const auto &c : cases) {
        const QList<QString> names = colorSetNames(c.set);
        ASSERT_EQ(names.size(), 9);
        EXPECT_EQ(names.first(), QLatin1String(c.first));
        EXPECT_EQ(names.last(), QLatin1String(c.last));
        for (const QString &name : names) {
            const std::optional<NamedColor> named = NamedColor::named(name);
            ASSERT_TRUE(named) << name.toStdString();
            // Differing light and dark values show that the entry really follows the appearance.
            EXPECT_NE(named->light(), named->dark()) << name.toStdString();
        }
        EXPECT_EQ(colors(c.set).size(), 9);
        // Valid indexes run from 0 to 8, so 12 lands on the last colour and -3 on the first.
        EXPECT_EQ(color(12, c.set), colors(c.set).last()) << "clamped";
        EXPECT_EQ(color(-3, c.set), colors(c.set).first()) << "clamped";
    }
}

TEST(FixedColors, MadeOnceAndReplaceable)
{
    EXPECT_EQ(FixedColors::red(), QColor::fromRgbF(0.8f, 0.2f, 0.2f, 1));
    EXPECT_EQ(FixedColors::lightGray(), QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1));
    // Has to be a copy. The accessor returns a reference to a shared value, which the next line
    // overwrites and the last line puts back for other tests.
    const QColor original = FixedColors::purple();
    FixedColors::purple() = QColor(Qt::green);
    EXPECT_EQ(FixedColors::purple(), QColor(Qt::green));
    FixedColors::purple() = original;
}
