#include "Tree/TextSlice.h"

#include "support/FatalErrors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, 2 units

} // namespace

TEST(TextSliceTest, SlicesTailsAndAppends)
{
    FatalErrorsThrow fatalErrors;
    const AttributedString text(QStringLiteral("Hello, wide world"));
    Traits traits;
    traits.bold = true;
    const TextSlice whole(text, std::nullopt, traits);
    EXPECT_EQ(whole.range, (TextRange{0, 17}));
    EXPECT_EQ(whole.description(), QStringLiteral("Hello, wide "));

    const TextSlice tail = whole.tail(5, 2);
    EXPECT_EQ(tail.range, (TextRange{7, 10}));
    EXPECT_TRUE(tail.traits.bold);
    EXPECT_EQ(whole.tail(17, 0).range, (TextRange{17, 0}));
    EXPECT_THROW(whole.tail(17, 1), FatalErrorThrown);

    const TextSlice part(text, TextRange{7, 4}, traits);
    const TextSlice longer = part.appending(AttributedString(grinning));
    EXPECT_EQ(longer.text.string(), QStringLiteral("Hello, wide world") + grinning);
    EXPECT_EQ(longer.range, (TextRange{7, 6}));
    EXPECT_EQ(part.text.string(), QStringLiteral("Hello, wide world"));

    const TextSlice emoji(AttributedString(QString(13, QLatin1Char('a')).replace(0, 1, grinning)), std::nullopt, traits);
    EXPECT_EQ(emoji.description(), grinning + QString(11, QLatin1Char('a')));
}
