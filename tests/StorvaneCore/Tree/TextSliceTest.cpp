/*
 * Checks how a slice, a range over an attributed text plus its traits, is cut, extended and
 * described, and how its traits are shared. One test follows ranges and descriptions through
 * tail() and appending(); the other compares the traits pointers of copies and derived slices.
 * Both hold a FatalErrorsThrow while they expect bad arguments to throw.
 */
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
    // Without a range the slice covers the whole text, here 17 units.
    const TextSlice whole(text, std::nullopt, traits);
    EXPECT_EQ(whole.range, (TextRange{0, 17}));
    EXPECT_EQ(whole.description(), QStringLiteral("Hello, wide "));

    // The start moves by 5 + 2 = 7, which leaves 17 - 7 = 10 units.
    const TextSlice tail = whole.tail(5, 2);
    EXPECT_EQ(tail.range, (TextRange{7, 10}));
    EXPECT_TRUE(tail.traits().bold);
    EXPECT_EQ(whole.tail(17, 0).range, (TextRange{17, 0}));
    EXPECT_THROW(whole.tail(17, 1), FatalErrorThrown);

    const TextSlice part(text, TextRange{7, 4}, traits);
    const TextSlice longer = part.appending(AttributedString(grinning));
    EXPECT_EQ(longer.text.string(), QStringLiteral("Hello, wide world") + grinning);
    EXPECT_EQ(longer.range, (TextRange{7, 6}));
    EXPECT_EQ(part.text.string(), QStringLiteral("Hello, wide world"));

    // The description keeps 12 characters, not 12 units: the emoji and 11 letters make 13 units,
    // and the emoji stays whole.
    const TextSlice emoji(AttributedString(QString(13, QLatin1Char('a')).replace(0, 1, grinning)), std::nullopt, traits);
    EXPECT_EQ(emoji.description(), grinning + QString(11, QLatin1Char('a')));
}

TEST(TextSliceTest, CopiesAndPiecesShareOneBlockOfTraits)
{
    FatalErrorsThrow fatalErrors;
    const AttributedString text(QStringLiteral("Hello, wide world"));
    Traits traits;
    traits.italic = true;
    traits.spaceBefore = 12;
    const TextSlice whole(text, std::nullopt, traits);
    EXPECT_EQ(whole.traits(), traits);

    const TextSlice copy = whole;
    const TextSlice pieces[] = {copy, whole.tail(5, 2), whole.appending(AttributedString(grinning)),
                                TextSlice(text, TextRange{0, 5}, whole.sharedTraits())};
    // Equality here means the same block, since pointers are compared and not the traits they
    // point to.
    for (const TextSlice &piece : pieces)
        EXPECT_EQ(piece.sharedTraits(), whole.sharedTraits()) << piece.description().toStdString();

    // Traits by value make a block of their own: equal, never the same one.
    const TextSlice again(text, std::nullopt, traits);
    EXPECT_NE(again.sharedTraits(), whole.sharedTraits());
    EXPECT_EQ(again.traits(), whole.traits());

    EXPECT_THROW(TextSlice(text, std::nullopt, std::shared_ptr<const Traits>()), FatalErrorThrown);
}
