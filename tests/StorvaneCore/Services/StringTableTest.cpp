/*
 * Checks the parser of a line-based table in the form KEY = text. Parsing returns the table and a
 * list of errors together, so a bad line is reported and left out while the lines around it still
 * count.
 */
#include "Services/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, ReadsKeysTextsEscapesAndComments)
{
    // The u prefix of the first literal applies to the whole joined literal. BREAK reaches the
    // parser as a backslash and an n, and the parser makes the line break.
    const auto parsed = StringTable::parse(
        u"# a comment\n"
        "\n"
        "   # an indented comment\n"
        "PLAIN = A plain text\r\n"
        "  SPACED   =    blanks around are dropped   \n"
        "EQUALS = a = b\n"
        "BREAK = one\\ntwo\n"
        "BACKSLASH = C:\\\\folder\n"
        "MARKER = Int.#trailingspace#\n"
        "EMPTY =\n"
        "HASH = # not a comment\n"
        "UNICODE = \u00BFQu\u00E9? \u2014 \u00FCber\n");
    EXPECT_TRUE(parsed.errors.isEmpty());
    const StringTable &table = parsed.table;
    // EMPTY must really be in the table: a missing key gives an empty optional, which does not
    // equal an empty text.
    const std::pair<const char *, QString> expected[] = {
        {"PLAIN", QStringLiteral("A plain text")},
        {"SPACED", QStringLiteral("blanks around are dropped")},
        {"EQUALS", QStringLiteral("a = b")},
        {"BREAK", QStringLiteral("one\ntwo")},
        {"BACKSLASH", QStringLiteral("C:\\folder")},
        {"MARKER", QStringLiteral("Int.#trailingspace#")},
        {"EMPTY", QString()},
        {"HASH", QStringLiteral("# not a comment")},
        {"UNICODE", QStringLiteral("\u00BFQu\u00E9? \u2014 \u00FCber")},
    };
    for (const auto &[key, text] : expected)
        EXPECT_EQ(table.text(QString::fromLatin1(key)), text) << key;
    EXPECT_EQ(table.size(), qsizetype(std::size(expected)));
    EXPECT_FALSE(table.text(QStringLiteral("plain")).has_value()) << "keys are case-sensitive";
}

TEST(StringTable, ReportsBadLinesByNumberAndKeepsTheRest)
{
    const auto parsed = StringTable::parse(u"GOOD = fine\n"
                                           "no equals sign\n"
                                           " = no key\n"
                                           "TWO WORDS = text\n"
                                           "ESCAPE = a \\t tab\n"
                                           "TRAILING = ends in \\\n"
                                           "GOOD = again\n"
                                           "LAST = kept\n");
    // The loop below indexes six errors, so any other count has to end the test here.
    ASSERT_EQ(parsed.errors.size(), 6);
    // Lines count from 1. In order they have no equals sign, no key, a blank in the key, an
    // unknown escape, a lone backslash at the end, and a key already used.
    const int lines[] = {2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(parsed.errors[i].line, lines[i]) << parsed.errors[i].message.toStdString();
    EXPECT_EQ(parsed.table.text(QStringLiteral("GOOD")), QStringLiteral("fine")) << "the first text of a repeated key stays";
    EXPECT_EQ(parsed.table.text(QStringLiteral("LAST")), QStringLiteral("kept"));
    EXPECT_EQ(parsed.table.keys(), QStringList({QStringLiteral("GOOD"), QStringLiteral("LAST")}));
}
