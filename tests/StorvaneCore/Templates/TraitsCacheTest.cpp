/*
 * Checks that Traits::traits keeps its result on the template item and answers from there until
 * the cache is reset, and how Traits compares with an optional and prints itself line by line.
 */
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"

#include <gtest/gtest.h>

TEST(TraitsCache, TraitsOfATemplateItemAreCachedUntilCleared)
{
    TemplateItem item(QStringLiteral("Action"), QStringLiteral("General"), false);
    item.font = QStringLiteral("Courier New");
    item.fontSize = 12;
    const Traits first = Traits::traits(item, false);
    ASSERT_TRUE(item.cachedTraits);
    EXPECT_EQ(*item.cachedTraits, first);

    // The item now says 18, but cachedTraits still holds the value derived at 12, so changing an
    // item shows only after a reset.
    item.fontSize = 18;
    EXPECT_EQ(Traits::traits(item, false).font.pointSize, 12) << "the cache wins";
    item.cachedTraits.reset();
    EXPECT_EQ(Traits::traits(item, false).font.pointSize, 18);
}

TEST(TraitsCache, EqAndDescription)
{
    Traits traits;
    EXPECT_FALSE(traits.eq(std::nullopt));
    EXPECT_TRUE(traits.eq(Traits()));
    Traits other;
    other.uppercased = true;
    EXPECT_FALSE(traits.eq(other));

    traits.bold = true;
    traits.spacing = 2;
    const QStringList lines = traits.description().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[1], QStringLiteral("S: 2"));
    EXPECT_EQ(lines[3], QStringLiteral("B: true "));
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("Right: ")));
}
