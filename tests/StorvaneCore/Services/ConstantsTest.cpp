/*
 * Checks the shared constants: the footer text, the system fonts, the accent colours and the zoom
 * and colour name lists. The accent tests install a palette with a chosen highlight for the length
 * of a scope and then read the accents, which depend on that highlight, on the appearance and on
 * the shared masking state. The list tests first use fixed texts to pin the splitting and the
 * positions, then repeat the check with the localized ones.
 */
#include "support/AppearanceFixture.h"

#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Compares 8-bit components after converting to RGB, so a colour held in another model can be
// tested and tiny rounding differences do not matter.
bool isGrey(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() == rgb.green() && rgb.green() == rgb.blue();
}

} // namespace

TEST(Constants, DefaultFooterKeepsItsLeadingBlanks)
{
    // 34 blanks and the six characters of "{Page}" make 40, so nothing follows the placeholder.
    EXPECT_EQ(defaultFooter.size(), 40);
    EXPECT_EQ(defaultFooter.indexOf(QStringLiteral("{Page}")), 34);
    EXPECT_EQ(defaultFooter.left(34), QString(34, QLatin1Char(' ')));
}

TEST(Constants, SystemFontsBySizeAndWeight)
{
    const struct
    {
        const char *name;
        const QFont &font;
        qreal size;
        QFont::Weight weight;
    } cases[] = {
        {"defaultFont", defaultFont(), 12, QFont::Normal},
        {"inspectorFont", inspectorFont(), 12, QFont::Normal},
        {"inspectorFontSemibold", inspectorFontSemibold(), 12, QFont::DemiBold},
        {"outlineFont", outlineFont(), 12, QFont::Normal},
        {"outlineFontBold", outlineFontBold(), 12, QFont::DemiBold},
        {"writeOutlineFont", writeOutlineFont(), 13, QFont::Normal},
        {"writeOutlineFontSemibold", writeOutlineFontSemibold(), 13, QFont::DemiBold},
        {"writeOutlineFontHeavy", writeOutlineFontHeavy(), 13, QFont::ExtraBold},
        {"displayNameFont", displayNameFont(), 13, QFont::Medium},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.font.pointSizeF(), c.size) << c.name;
        EXPECT_EQ(c.font.weight(), c.weight) << c.name;
        // QFontInfo reports the family actually used, not the one requested. The check therefore
        // depends on the test environment resolving the system font to this family.
        EXPECT_EQ(QFontInfo(c.font).family(), QStringLiteral("DejaVu Sans")) << c.name;
    }
}

TEST(Constants, DefaultCourier)
{
    EXPECT_EQ(defaultCourier(true), QStringLiteral("Charter"));
    EXPECT_EQ(defaultCourier(false), QStringLiteral("Courier New"));
}

TEST(Constants, AccentsTakeTheHueOfTheHighlight)
{
    // Full saturation and brightness, so the lower values expected below cannot have come from the
    // highlight.
    const QColor highlight = QColor::fromHsvF(0.6, 1, 1);
    ApplicationAppearance appearance(Appearance::Light, highlight);
    const struct
    {
        const char *name;
        // Default arguments are lost through a function pointer, so the loop has to pass
        // std::nullopt to stand for an absent flag.
        QColor (*accent)(std::optional<bool>);
        qreal saturation;
        qreal lightBrightness;
        qreal darkBrightness;
    } cases[] = {
        {"strong", strongAccent, 0.32, 0.76, 0.56},
        {"weak", weakAccent, 0.16, 0.92, 0.76},
    };
    for (const auto &c : cases) {
        const QColor color = c.accent(std::nullopt);
        EXPECT_NEAR(color.hsvHueF(), 0.6, 0.01) << c.name;
        EXPECT_NEAR(color.hsvSaturationF(), c.saturation, 0.01) << c.name;
        EXPECT_NEAR(color.valueF(), c.lightBrightness, 0.01) << c.name;
        EXPECT_EQ(c.accent(true), color) << c.name << ": an absent flag means active";
        EXPECT_TRUE(isGrey(c.accent(false))) << c.name;
        {
            // Lies over the light appearance until the block ends, so the next row starts out
            // light again.
            ApplicationAppearance dark(Appearance::Dark, highlight);
            EXPECT_NEAR(c.accent(true).valueF(), c.darkBrightness, 0.01) << c.name;
            DarkMode::shared().mask();
            EXPECT_NEAR(c.accent(true).valueF(), c.lightBrightness, 0.01) << c.name << ": masked";
            // The masking state is shared; without this call the dark check of the next row, and
            // later tests, would still see light colours.
            DarkMode::shared().unmask();
        }
    }
}

TEST(Constants, InactiveAccentIsTheWeightedGrey)
{
    ApplicationAppearance appearance(Appearance::Light, QColor::fromHsvF(0.0, 1, 1));
    const QColor active = strongAccent(true).toRgb();
    // With hue 0, saturation 0.32 and brightness 0.76 the active accent is about (0.76, 0.517,
    // 0.517), which gives a grey near 0.59. The tolerance is one 8-bit step.
    const qreal expected = 0.299 * active.redF() + 0.587 * active.greenF() + 0.114 * active.blueF();
    EXPECT_NEAR(strongAccent(false).redF(), expected, 1.0 / 255);
    EXPECT_EQ(strongAccent(false).alphaF(), 1);
}

TEST(Constants, GreyHighlightGivesHueZero)
{
    // QColor reports hue -1 for a grey, which is no usable hue. The accent takes 0 instead and
    // still gets its fixed saturation.
    ApplicationAppearance appearance(Appearance::Light, QColor(128, 128, 128));
    EXPECT_EQ(strongAccent().hsvHueF(), 0);
    EXPECT_NEAR(strongAccent().hsvSaturationF(), 0.32, 0.01);
}

TEST(Constants, ColorNamesSplitAtEveryBlank)
{
    EXPECT_EQ(colorNamesFrom(QStringLiteral("red green blue")), (QStringList{"red", "green", "blue"}));
    // Two blanks in a row enclose an empty name, which is kept, so later names do not move up.
    EXPECT_EQ(colorNamesFrom(QStringLiteral("red  blue")), (QStringList{"red", "", "blue"}));
    // A text without blanks yields one entry, as this placeholder in the style of a missing
    // translation does.
    EXPECT_EQ(colorNamesFrom(QStringLiteral("¿NOTES_COLOR_NAMES?")), QStringList{"¿NOTES_COLOR_NAMES?"});
}

TEST(Constants, ZoomValuesWithTheirFitEntries)
{
    const QStringList values = possibleZoomValuesWith(QStringLiteral("Fit Width"), QStringLiteral("Fit Page"));
    // Nine entries come first, from index 0 to 8, then the separator at 9 and the two fit entries.
    ASSERT_EQ(values.size(), 12);
    EXPECT_EQ(values.first(), QStringLiteral("400 %"));
    EXPECT_EQ(values.at(5), QStringLiteral("100 %"));
    EXPECT_EQ(values.at(9), QStringLiteral("---"));
    EXPECT_EQ(values.indexOf(QStringLiteral("Fit Width")), 10);
    EXPECT_EQ(values.indexOf(QStringLiteral("Fit Page")), 11);

    const QStringList same = possibleZoomValuesWith(QStringLiteral("Fit"), QStringLiteral("Fit"));
    EXPECT_EQ(same.indexOf(QStringLiteral("Fit")), 10) << "equal translations find the first entry for both";
}

TEST(Constants, LocalizedZoomEntriesAndColourNames)
{
    const QStringList &values = possibleZoomValues();
    ASSERT_EQ(values.size(), 12);
    // The index functions must agree with the localized list: the entry at each index is the
    // matching translation.
    EXPECT_EQ(values.at(fitWidthIndex()), loc(LocalizedString::GLOBALS_PAGE_FIT_WIDTH));
    EXPECT_EQ(values.at(fitPageIndex()), loc(LocalizedString::GLOBALS_PAGE_FIT_PAGE));
    EXPECT_EQ(fitWidthIndex(), 10);
    EXPECT_EQ(fitPageIndex(), 11);
    EXPECT_EQ(colorNames(), colorNamesFrom(loc(LocalizedString::NOTES_COLOR_NAMES)));
    // More than one name shows that a real translation was found, since a placeholder like the one
    // tested above would give a single entry.
    EXPECT_GT(colorNames().size(), 1);
}
