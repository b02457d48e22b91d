/*
 * Checks the conversions between UTF-16 offsets and user-visible characters (grapheme clusters)
 * against one table of strings. Each row states its boundaries, and the test derives the other
 * expectations from them: the count, the offset of each character and the index at each offset. A
 * new row therefore goes through all the checks without further code.
 */
#include "Text/TextUnits.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    QString text;
    QList<qsizetype> boundaries; // where characters start, then the end
};

const QList<Case> &cases()
{
    // Offsets count UTF-16 code units: the ZWJ family ends at 8 because it is three surrogate
    // pairs plus two joiners.
    static const QList<Case> list{
        {"empty", QString(), {0}},
        {"ascii", QStringLiteral("abc"), {0, 1, 2, 3}},
        {"emoji outside the BMP", QStringLiteral("a\U0001F600b"), {0, 1, 3, 4}},
        {"combining acute", QStringLiteral("e\u0301x"), {0, 2, 3}},
        {"two combining marks", QStringLiteral("a\u0308\u0301"), {0, 3}},
        {"ZWJ family", QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467!"), {0, 8, 9}},
        {"flag", QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), {0, 4, 8}},
        {"CRLF is one character", QStringLiteral("a\r\nb"), {0, 1, 3, 4}},
        {"LF CR are two", QStringLiteral("\n\r"), {0, 1, 2}},
        {"lone CR", QStringLiteral("x\r"), {0, 1, 2}},
        {"emoji with skin tone", QStringLiteral("\U0001F44D\U0001F3FD."), {0, 4, 5}},
        {"Hangul jamo", QStringLiteral("\u1100\u1161\u11A8"), {0, 3}},
    };
    return list;
}

} // namespace

TEST(TextUnits, CountsConvertsAndSplitsByGraphemeClusters)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // The last entry is the end, not a start: {0, 1, 3, 4} means three characters, and {0}
        // gives 0 for empty text.
        const qsizetype count = c.boundaries.size() - 1;
        EXPECT_EQ(TextUnits::characterCount(c.text), count);
        EXPECT_EQ(TextUnits::characterBoundaries(c.text), c.boundaries);
        // Splitting may not drop or compose any code unit.
        EXPECT_EQ(TextUnits::characters(c.text).join(QString()), c.text);
        EXPECT_EQ(TextUnits::characters(c.text).size(), count);

        for (qsizetype index = 0; index <= count; ++index)
            EXPECT_EQ(TextUnits::utf16Offset(c.text, index), c.boundaries[index]) << "character " << index;
        EXPECT_EQ(TextUnits::utf16Offset(c.text, count + 5), c.text.size()) << "past the end gives the end";
        EXPECT_EQ(TextUnits::utf16Offset(c.text, -1), 0);

        // Holds the expected index: for the emoji row, offsets 0 to 4 give 0, 1, 1, 2, 3.
        qsizetype before = 0;
        for (qsizetype offset = 0; offset <= c.text.size(); ++offset) {
            const bool boundary = c.boundaries.contains(offset);
            if (boundary && offset > 0)
                ++before;
            EXPECT_EQ(TextUnits::isCharacterBoundary(c.text, offset), boundary) << "offset " << offset;
            // Inside a character, that character is not yet reached.
            EXPECT_EQ(TextUnits::characterIndex(c.text, offset), before) << "offset " << offset;
        }
        // Past the end is no boundary, though the index still clamps to the count.
        EXPECT_FALSE(TextUnits::isCharacterBoundary(c.text, c.text.size() + 1));
        EXPECT_EQ(TextUnits::characterIndex(c.text, c.text.size() + 3), count);
    }
}
