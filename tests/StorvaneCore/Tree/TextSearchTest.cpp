/*
 * Checks forward and backward text search over a small document of three paragraphs, with whole
 * words, letter case and accents. The fixture builds the paragraphs in the order a, b, c for each
 * test, so a search that runs out of one goes on in its neighbour. Results pass through where(),
 * which turns an optional match into a short string such as "b:2-5" for comparison. Forward cases
 * are rows of a table, while backward cases share one test body.
 */
#include "Tree/TextSearch.h"

#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"

#include <gtest/gtest.h>

namespace {

// Three general paragraphs under the root: a, b, c.
class TextSearchTest : public ::testing::Test
{
public:
    TextSearchTest()
    {
        a = add(QStringLiteral("The cathedral and the cat"));
        b = add(QStringLiteral("A caté, cat!"));
        c = add(QStringLiteral("e\u0301 and e"));
    }
    BaseItem *add(const QString &text)
    {
        BaseItem *item = document.item(ItemType::general, text);
        TestDocument::append(document.root(), item);
        return item;
    }
    QString where(const std::optional<TextMatch> &match) const
    {
        if (!match)
            return QStringLiteral("none");
        // An item that is neither a nor b is reported as c.
        const QString name = match->startItem == a ? QStringLiteral("a") : match->startItem == b ? QStringLiteral("b") : QStringLiteral("c");
        return QStringLiteral("%1:%2-%3").arg(name).arg(match->startOffset).arg(match->endOffset);
    }

    TestDocument document;
    BaseItem *a, *b, *c;
};

struct NextCase
{
    const char *name;
    const char *needle;
    qsizetype offset;
    bool whole;
    bool caseSensitive;
    const char *expected;
};

// googletest finds this overload by the argument's type and prints the row's name instead of its
// bytes.
void PrintTo(const NextCase &row, std::ostream *out)
{
    *out << row.name;
}

class FindNext : public TextSearchTest, public ::testing::WithParamInterface<NextCase>
{
};

TEST_P(FindNext, FindsTheNextMatch)
{
    const NextCase &row = GetParam();
    EXPECT_EQ(where(TextSearch::findNext(*a, QString::fromUtf8(row.needle), row.offset, row.whole, row.caseSensitive)),
              QLatin1String(row.expected));
}

// Row names become test names, so they must be unique and hold only letters and digits. From
// offset 23 the "cat" at 22 in a has already begun, so the search moves to b.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNext,
    ::testing::Values(NextCase{"firstHitInsideAWord", "cat", 0, false, false, "a:4-7"},
                      NextCase{"wholeWordSkipsTheLongerWord", "cat", 0, true, false, "a:22-25"},
                      NextCase{"fromAnOffset", "cat", 23, false, false, "b:2-5"},
                      NextCase{"wholeWordInTheNextItem", "cat", 23, true, false, "b:8-11"},
                      NextCase{"caseSensitiveSkips", "the", 0, false, true, "a:6-9"},
                      NextCase{"caseInsensitive", "the", 0, false, false, "a:0-3"},
                      // "e" before a combining accent would cut the character: only the plain "e" matches.
                      NextCase{"doesNotCutACharacter", "e", 23, true, false, "c:6-7"},
                      NextCase{"accentedLetter", "é", 0, false, false, "b:5-6"},
                      NextCase{"none", "dog", 0, false, false, "none"}),
    [](const ::testing::TestParamInfo<NextCase> &info) { return std::string(info.param.name); });

TEST_F(TextSearchTest, FindPreviousSearchesBackwardsWithoutWholeWords)
{
    EXPECT_EQ(where(TextSearch::findPrevious(*c, QStringLiteral("cat"), 0, false)), QStringLiteral("b:8-11"));
    // The offset limits where a match may end: 2-5 fits before 8, but not before 4, so the next
    // search falls back to a.
    EXPECT_EQ(where(TextSearch::findPrevious(*b, QStringLiteral("cat"), 8, false)), QStringLiteral("b:2-5"));
    EXPECT_EQ(where(TextSearch::findPrevious(*b, QStringLiteral("cat"), 4, false)), QStringLiteral("a:22-25"));
    EXPECT_EQ(where(TextSearch::findPrevious(*a, QStringLiteral("cat"), 22, false)), QStringLiteral("a:4-7"));
    EXPECT_EQ(where(TextSearch::findPrevious(*a, QStringLiteral("CAT"), 22, true)), QStringLiteral("none"));
}

} // namespace
