#include "Reports/HtmlDiffer.h"

#include <gtest/gtest.h>

namespace {

struct HtmlDifferPair
{
    const char *name;
    QString before;
    QString after;
    // Texts the merge must hold, in this order.
    QStringList inOrder;
    // Texts it must not hold.
    QStringList absent;
};

void PrintTo(const HtmlDifferPair &pair, std::ostream *os)
{
    *os << pair.name;
}

class HtmlDifferClassPairs : public testing::TestWithParam<HtmlDifferPair>
{
};

TEST_P(HtmlDifferClassPairs, MergesThroughTheClass)
{
    const HtmlDifferPair &pair = GetParam();
    HtmlDiffer differ;
    ASSERT_TRUE(differ.isReady());
    const std::optional<QString> merged = differ.diff(pair.before, pair.after);
    ASSERT_TRUE(merged.has_value());
    qsizetype from = 0;
    for (const QString &part : pair.inOrder) {
        const qsizetype at = merged->indexOf(part, from);
        EXPECT_NE(at, -1) << part.toStdString() << " in " << merged->toStdString();
        if (at >= 0)
            from = at + part.size();
    }
    for (const QString &part : pair.absent)
        EXPECT_FALSE(merged->contains(part)) << part.toStdString() << " in " << merged->toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HtmlDifferClassPairs,
    testing::Values(
        HtmlDifferPair{"removedThenAdded", "<p>a b</p>", "<p>a c</p>", {"<p>a <del", ">b</del>", ">c</ins>", "</p>"}, {}},
        HtmlDifferPair{"identical", "plain <b>bold</b>", "plain <b>bold</b>", {"plain <b>bold</b>"}, {"<ins", "<del"}},
        HtmlDifferPair{"added", "<p>one two</p>", "<p>one two three</p><p>four</p>", {"<p>one two", "three</ins>"}, {"<del", "<ins><p"}},
        HtmlDifferPair{"escapedTextStaysEscaped", "x &lt; y", "x &lt; z", {"x &lt; ", ">y</del>", ">z</ins>"}, {"<y", "< y"}},
        HtmlDifferPair{"wholeParagraphRemoved", "Gone.", "", {">Gone.</del>"}, {"<ins"}}),
    [](const testing::TestParamInfo<HtmlDifferPair> &info) { return std::string(info.param.name); });

TEST(HtmlDifferClass, AScriptThatThrowsLeavesNoFunction)
{
    HtmlDiffer differ(QStringLiteral("throw new Error('broken');"));
    EXPECT_FALSE(differ.isReady());
    EXPECT_FALSE(differ.diff(QStringLiteral("a"), QStringLiteral("b")).has_value());
}

TEST(HtmlDifferClass, AFunctionThatThrowsOrAnswersNoStringGivesNoValue)
{
    HtmlDiffer throwing(QStringLiteral("function htmldiff(a, b) { throw new Error('no'); }"));
    ASSERT_TRUE(throwing.isReady());
    EXPECT_FALSE(throwing.diff(QStringLiteral("a"), QStringLiteral("b")).has_value());

    HtmlDiffer number(QStringLiteral("function htmldiff(a, b) { return 42; }"));
    ASSERT_TRUE(number.isReady());
    EXPECT_FALSE(number.diff(QStringLiteral("a"), QStringLiteral("b")).has_value());

    HtmlDiffer echo(QStringLiteral("function htmldiff(a, b) { return a + '|' + b; }"));
    EXPECT_EQ(echo.diff(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a|b"));
}

} // namespace
