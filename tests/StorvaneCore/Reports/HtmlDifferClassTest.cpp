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

const HtmlDifferPair htmlDifferClassTable[] = {
        HtmlDifferPair{"removedThenAdded", "<p>a b</p>", "<p>a c</p>", {"<p>a <del", ">b</del>", ">c</ins>", "</p>"}, {}},
        HtmlDifferPair{"identical", "plain <b>bold</b>", "plain <b>bold</b>", {"plain <b>bold</b>"}, {"<ins", "<del"}},
        HtmlDifferPair{"added", "<p>one two</p>", "<p>one two three</p><p>four</p>", {"<p>one two", "three</ins>"}, {"<del", "<ins><p"}},
        HtmlDifferPair{"escapedTextStaysEscaped", "x &lt; y", "x &lt; z", {"x &lt; ", ">y</del>", ">z</ins>"}, {"<y", "< y"}},
        HtmlDifferPair{"wholeParagraphRemoved", "Gone.", "", {">Gone.</del>"}, {"<ins"}},
};

INSTANTIATE_TEST_SUITE_P(
    Table, HtmlDifferClassPairs, testing::ValuesIn(htmlDifferClassTable),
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

// The whole table in one batch answers, pair by pair and in order, what one call per pair answers.
TEST(HtmlDifferClass, ABatchAnswersAsSingleCallsDo)
{
    HtmlDiffer differ;
    ASSERT_TRUE(differ.isReady());
    QList<std::pair<QString, QString>> pairs;
    for (const HtmlDifferPair &pair : htmlDifferClassTable)
        pairs.append({pair.before, pair.after});
    // Reversed as well, so that no answer can come from the wrong position.
    for (const HtmlDifferPair &pair : htmlDifferClassTable)
        pairs.append({pair.after, pair.before});
    const QList<std::optional<QString>> batch = differ.diffAll(pairs);
    ASSERT_EQ(batch.size(), pairs.size());
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        const std::optional<QString> single = differ.diff(pairs[index].first, pairs[index].second);
        ASSERT_TRUE(single.has_value());
        EXPECT_EQ(batch[index], single) << "pair " << index;
    }
    EXPECT_TRUE(differ.diffAll({}).isEmpty());
}

// One pair that throws or answers no string costs that pair its marks, not the others theirs.
TEST(HtmlDifferClass, ABatchLosesOnlyThePairsThatFail)
{
    HtmlDiffer picky(QStringLiteral("function htmldiff(a, b) {"
                                    "  if (a === 'throw') throw new Error('no');"
                                    "  if (a === 'number') return 7;"
                                    "  if (a === 'nothing') return undefined;"
                                    "  return a + '|' + b; }"));
    ASSERT_TRUE(picky.isReady());
    const QList<std::optional<QString>> results = picky.diffAll({{"a", "b"}, {"throw", "x"}, {"c", "d"}, {"number", "y"},
                                                                  {"nothing", "z"}, {"e", "<f & g>"}});
    const QList<std::optional<QString>> expected{QStringLiteral("a|b"), std::nullopt, QStringLiteral("c|d"),
                                                 std::nullopt, std::nullopt, QStringLiteral("e|<f & g>")};
    EXPECT_EQ(results, expected);

    HtmlDiffer broken(QStringLiteral("throw new Error('broken');"));
    EXPECT_EQ(broken.diffAll({{"a", "b"}, {"c", "d"}}), (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
}

} // namespace
