/*
 * Checks how a Traits value is derived from a template item: the font with its fallbacks and size
 * cap, the margins turned into points, and the alignment name turned into an index. The
 * constructor reads the item's cachedTraits when they are set and otherwise derives from its
 * fields, without writing anything back. The last test covers the separate step that brings the
 * font's face in line with the bold and italic flags.
 */
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"

#include <gtest/gtest.h>

namespace {

TemplateItem styled(std::optional<QString> font, std::optional<float> size, QStringList styles = {})
{
    TemplateItem templateItem(QStringLiteral("Dialogue"), QStringLiteral("Dialogue"), false);
    templateItem.font = std::move(font);
    templateItem.fontSize = size;
    templateItem.styles = std::move(styles);
    return templateItem;
}

TEST(Traits, DefaultsAreTheSystemFontOfTwelvePointsInBlack)
{
    const Traits traits = Traits::makeDefault();
    EXPECT_EQ(traits.font, (Font{QString(), 12, false, false}));
    EXPECT_EQ(traits.color, QColor(0, 0, 0));
    EXPECT_EQ(traits.spaceBefore + traits.spaceAfter + traits.left + traits.right, 0);
    EXPECT_EQ(traits.alignment, 0);
    EXPECT_EQ(traits.spacing, 0);
    EXPECT_FALSE(traits.bold || traits.italic || traits.underlined || traits.uppercased);
}

TEST(Traits, FontOfATemplateItem)
{
    const QString courier = QStringLiteral("Courier New");
    const QString charter = QStringLiteral("Charter");
    const QStringList boldItalic{QStringLiteral("bold"), QStringLiteral("italic")};
    // A size counts only together with a named font: 30 is cut to 24 and 14 stays, while 16
    // without a font is ignored and gives 11. The book flag picks the fallback family, Charter for
    // a book and Courier New otherwise.
    const struct
    {
        const char *name;
        TemplateItem templateItem;
        bool isBook;
        Font font;
    } cases[] = {
        {"NamedWithoutSize", styled(courier, std::nullopt, boldItalic), false, {courier, 11, true, true}},
        {"SizeCapped", styled(courier, 30), false, {courier, 24, false, false}},
        {"SizeKept", styled(charter, 14), false, {charter, 14, false, false}},
        {"NoFontInBook", styled(std::nullopt, 16), true, {charter, 11, false, false}},
        {"NoFontInScript", styled(std::nullopt, 16), false, {courier, 11, false, false}},
    };
    for (const auto &testCase : cases) {
        const Traits traits(testCase.templateItem, testCase.isBook);
        EXPECT_EQ(traits.font, testCase.font) << testCase.name << ": " << traits.font.family.toStdString() << " "
                                              << traits.font.pointSize;
    }
    // Underlining is a flag of the traits alone; Font has no field for it, unlike bold and italic.
    const Traits underlined(styled(courier, 12, {QStringLiteral("underlined")}), false);
    EXPECT_TRUE(underlined.underlined);
    EXPECT_FALSE(underlined.bold);
}

TEST(Traits, ParagraphValuesOfATemplateItem)
{
    TemplateItem templateItem(QStringLiteral("Character"), QStringLiteral("Persona"), false);
    templateItem.left = 3.5f;
    templateItem.spaceBefore = 12;
    templateItem.spaceAfter = 3;
    templateItem.uppercased = true;
    templateItem.spacing = 2;
    templateItem.color = QColor::fromRgbF(1, 0, 0);
    const Traits traits(templateItem, false);
    // 3.5 inches at 72 points each make 252. The spacings before and after are taken as they are,
    // so 12 stays 12.
    EXPECT_EQ(traits.left, 252) << "inches become points";
    EXPECT_EQ(traits.right, 0);
    EXPECT_EQ(traits.spaceBefore, 12);
    EXPECT_EQ(traits.spaceAfter, 3);
    EXPECT_TRUE(traits.uppercased);
    EXPECT_EQ(traits.spacing, 2);
    EXPECT_EQ(traits.color, QColor::fromRgbF(1, 0, 0));

    // No alignment and an unknown name such as "middle" both fall back to 0, the index of left.
    const std::pair<std::optional<QString>, int> alignments[] = {
        {std::nullopt, 0}, {QStringLiteral("left"), 0}, {QStringLiteral("center"), 1},
        {QStringLiteral("right"), 2}, {QStringLiteral("justified"), 3}, {QStringLiteral("middle"), 0},
    };
    for (const auto &[name, index] : alignments) {
        templateItem.alignment = name;
        EXPECT_EQ(Traits(templateItem, false).alignment, index) << name.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(Traits, CachedTraitsWinAndDerivingStoresNothing)
{
    TemplateItem templateItem = styled(QStringLiteral("Courier New"), 12);
    (void)Traits(templateItem, false);
    EXPECT_FALSE(templateItem.cachedTraits.has_value());

    // The cached value differs from the item in family and space before, and the book flag is
    // switched to true, so equality shows that neither the fields nor the flag are looked at once
    // a cache is set.
    Traits cached = Traits::makeDefault();
    cached.spaceBefore = 99;
    cached.font.family = QStringLiteral("Cached");
    templateItem.cachedTraits = cached;
    EXPECT_EQ(Traits(templateItem, true), cached);
}

TEST(Traits, FontFaceFollowsBoldAndItalic)
{
    Traits traits(styled(QStringLiteral("Charter"), 12), true);
    // Setting the flag leaves the font as it was; only the copy returned by the update has the
    // bold face, with family and size kept.
    traits.bold = true;
    const Traits updated = traits.traitsWithUpdatedFontFromBoldAndItalics();
    EXPECT_EQ(updated.font, (Font{QStringLiteral("Charter"), 12, true, false}));

    Traits system = Traits::makeDefault();
    system.italic = true;
    EXPECT_EQ(system.traitsWithUpdatedFontFromBoldAndItalics().font, Font())
        << "the system font has no family to take a face from";
}

} // namespace
