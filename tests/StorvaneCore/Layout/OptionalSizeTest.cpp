#include "Layout/Proxy.h"

#include <gtest/gtest.h>

#include <limits>

// A proxy's natural size reads as the optional it stands for: none until set, then the size set, whatever
// its values (the empty, negative and zero sizes that measuring answers are sizes); only a NaN width,
// which stands for none, reads as none.
TEST(OptionalSizeTest, ReadsAsTheOptionalItStandsFor)
{
    const OptionalSize none;
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(bool(none));
    EXPECT_EQ(std::optional<QSizeF>(none), std::nullopt);
    EXPECT_EQ(none.value_or(QSizeF(3, 4)), QSizeF(3, 4));
    EXPECT_TRUE(none == std::nullopt);
    EXPECT_FALSE(OptionalSize(std::nullopt).has_value());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<QSizeF, bool> cases[] = {
        {QSizeF(432, 14), true}, {QSizeF(), true},       {QSizeF(0, 0), true},
        {QSizeF(-1, 12), true},  {QSizeF(10, nan), true}, {QSizeF(nan, 12), false},
    };
    for (const auto &[size, held] : cases) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        OptionalSize set;
        set = size;
        EXPECT_EQ(set.has_value(), held);
        EXPECT_EQ(bool(set), held);
        if (!held)
            continue;
        EXPECT_EQ(set->width(), size.width());
        EXPECT_EQ((*set).width(), size.width());
        EXPECT_TRUE(set == std::optional<QSizeF>(size) || std::isnan(size.height()));
        EXPECT_EQ(set.value_or(QSizeF(3, 4)).width(), size.width());
        EXPECT_EQ(std::optional<QSizeF>(set)->width(), size.width());
    }
}
