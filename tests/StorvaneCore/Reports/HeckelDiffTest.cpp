/*
 * Checks the list of deletions, insertions and moves that HeckelDiff finds between two sequences.
 * A table of string lists covers the main shapes of change, and two further tests cover plain
 * texts and the reuse of one differ. A caller runs diff() and then reads result(), so the expected
 * lists fix the order of the operations as well as their content.
 */
#include "Reports/HeckelDiff.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using Operation = HeckelDiff::Operation;

struct DiffCase
{
    const char *name;
    QStringList old;
    QStringList now;
    QList<Operation> expected;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the members.
void PrintTo(const DiffCase &diffCase, std::ostream *os)
{
    *os << diffCase.name;
}

class HeckelDiffTable : public testing::TestWithParam<DiffCase>
{
};

} // namespace

TEST_P(HeckelDiffTable, ListsTheOperations)
{
    HeckelDiff differ;
    differ.diff(GetParam().old, GetParam().now);
    EXPECT_EQ(differ.result(), GetParam().expected);
}

// Deletions carry old positions, insertions new ones, and moves go from old to new. In "deletions
// come first", b and c leave from 1 and 2; then the new list is walked: d moves 3 to 0, x is
// inserted at 1, a moves 0 to 2. An item merely shifted by an insertion or deletion is not a move,
// as in "insertion in front".
INSTANTIATE_TEST_SUITE_P(
    Sequences, HeckelDiffTable,
    testing::Values(
        DiffCase{"equal", {"a", "b", "c"}, {"a", "b", "c"}, {}},
        DiffCase{"both empty", {}, {}, {}},
        DiffCase{"from nothing", {}, {"x", "y"}, {Operation::inserted(0), Operation::inserted(1)}},
        DiffCase{"to nothing", {"x", "y"}, {}, {Operation::deleted(0), Operation::deleted(1)}},
        DiffCase{"insertion in front", {"a", "b"}, {"c", "a", "b"}, {Operation::inserted(0)}},
        DiffCase{"swap", {"a", "b"}, {"b", "a"}, {Operation::moved(1, 0), Operation::moved(0, 1)}},
        DiffCase{"deletion in the middle", {"a", "b", "c"}, {"a", "c"}, {Operation::deleted(1)}},
        DiffCase{"repeat deleted", {"a", "a"}, {"a"}, {Operation::deleted(1)}},
        DiffCase{"repeat inserted", {"a"}, {"a", "a"}, {Operation::inserted(1)}},
        DiffCase{"replacement", {"a", "b", "c"}, {"a", "x", "c"}, {Operation::deleted(1), Operation::inserted(1)}},
        DiffCase{"deletions come first",
                 {"a", "b", "c", "d"},
                 {"d", "x", "a"},
                 {Operation::deleted(1), Operation::deleted(2), Operation::moved(3, 0), Operation::inserted(1),
                  Operation::moved(0, 2)}},
        DiffCase{"only the case differs", {"Scene"}, {"scene"}, {Operation::deleted(0), Operation::inserted(0)}}),
    [](const testing::TestParamInfo<DiffCase> &info) {
        // GoogleTest accepts only letters, digits and underscores here, so "both empty" becomes
        // "both_empty". Names must stay distinct after the replacement.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(HeckelDiff, ComparesTheCharactersOfTwoTexts)
{
    HeckelDiff differ;
    differ.diff(QStringLiteral("abc"), QStringLiteral("abd"));
    EXPECT_EQ(differ.result(), (QList<Operation>{Operation::deleted(2), Operation::inserted(2)}));

    // A letter with its combining mark is one character: changing the mark replaces the character.
    differ.diff(QStringLiteral("e\u0301x"), QStringLiteral("e\u0300x"));
    // Both texts count as two characters, so x stays at position 1 and needs no operation.
    EXPECT_EQ(differ.result(), (QList<Operation>{Operation::deleted(0), Operation::inserted(0)}));
}

TEST(HeckelDiff, EachComparisonReplacesTheResult)
{
    HeckelDiff differ;
    // A differ that has compared nothing yet has an empty result.
    EXPECT_TRUE(differ.result().isEmpty());
    differ.diff(QStringList{"a"}, QStringList{"b"});
    EXPECT_EQ(differ.result().size(), 2);
    differ.diff(QStringList{"a"}, QStringList{"a"});
    EXPECT_TRUE(differ.result().isEmpty());
}
