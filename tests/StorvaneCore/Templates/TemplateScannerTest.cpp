/*
 * Tests how the template scanner cuts raw bytes into tokens. The helper scan() turns a text into
 * one line of tokens and unknown bytes, and the table compares that line with the expected one.
 * Further tests follow the line count, a long text of quotes that never close, and random texts
 * whose tokens are compared with those of a plain walk written here. The long text also goes
 * through TemplateParser, to show that unknown bytes alone don't make a parse fail.
 */
#include "Templates/TemplateScanner.h"

#include "Templates/TemplateParser.h"

#include <QByteArray>
#include <QByteArrayList>

#include <gtest/gtest.h>

#include <random>

namespace {

// The switch has no default, so compilers that check enum switches can warn when a kind is added
// without a name here.
const char *kindName(TemplateTokenKind kind)
{
    switch (kind) {
    case TemplateTokenKind::Literal: return "LITERAL";
    case TemplateTokenKind::Keyword: return "KEYWORD";
    case TemplateTokenKind::ItemType: return "ITEMTYPE";
    case TemplateTokenKind::Word: return "WORD";
    case TemplateTokenKind::Float: return "FLOAT";
    case TemplateTokenKind::Number: return "NUMBER";
    case TemplateTokenKind::OpenBrace: return "OPEN";
    case TemplateTokenKind::CloseBrace: return "CLOSE";
    case TemplateTokenKind::Colon: return "COLON";
    case TemplateTokenKind::Stray: return "STRAY";
    case TemplateTokenKind::End: return "END";
    }
    return "";
}

// Every token as KIND(text), and every unknown byte as ?(byte), in the order the scanner met them
// (raw bytes, so that the expectations can hold any byte).
std::string scan(const QByteArray &text)
{
    QByteArrayList trace;
    // The callback and the loop below append to the same list, which is what keeps unknown bytes
    // in their place between the tokens.
    TemplateScanner scanner(text, [&trace](const QByteArray &line) {
        // The prefix is 18 bytes long; with the unknown byte and the line feed that makes 20. The
        // byte is therefore at index 18.
        EXPECT_TRUE(line.startsWith("Unknown character ") && line.endsWith('\n') && line.size() == 20)
            << line.toStdString();
        trace << "?(" + line.mid(18, 1) + ')';
    });
    for (;;) {
        const TemplateToken token = scanner.next();
        if (token.kind == TemplateTokenKind::End)
            break;
        // The inner parentheses are needed: without them the character would be added to the
        // pointer from kindName() as an offset instead of being joined as text.
        trace << kindName(token.kind) + ('(' + token.text + ')');
    }
    return trace.join(' ').toStdString();
}

struct ScanCase
{
    const char *name;
    QByteArray text;
    // The entries of scan(), separated by single blanks; the end token is not among them.
    const char *tokens;
};

void PrintTo(const ScanCase &scanCase, std::ostream *out)
{
    *out << scanCase.name;
}

class TemplateScannerTokens : public testing::TestWithParam<ScanCase>
{
};

// The longest match wins, so "ActInfo" is one item type and not Act with a word after it, and
// "book2" is a word. At equal length the more specific kind wins: "book" could also be a word but
// is a keyword.
TEST_P(TemplateScannerTokens, LongestMatchThenListedOrder)
{
    EXPECT_EQ(scan(GetParam().text), GetParam().tokens);
}

// A fraction needs a digit after the dot, so "12. 7" gives two numbers with an unknown dot between
// them. A number sign opens a comment only at the start of a line that ends in a line feed, and a
// carriage return doesn't start a line. When a literal is never closed, only its quote is unknown
// and scanning goes on with the next byte.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateScannerTokens,
    testing::Values(
        ScanCase{"FloatThenStrayDotThenNumber", "1.5.2", "FLOAT(1.5) ?(.) NUMBER(2)"},
        ScanCase{"FloatThenWord", "0.5x", "FLOAT(0.5) WORD(x)"},
        ScanCase{"NoSign", "-3", "?(-) NUMBER(3)"},
        ScanCase{"NumberWithoutFraction", "12. 7", "NUMBER(12) ?(.) NUMBER(7)"},
        ScanCase{"NumberThenWord", "12abc", "NUMBER(12) WORD(abc)"},
        ScanCase{"KeywordCase", "template Template spaceBefore spacebefore",
                 "KEYWORD(template) WORD(Template) KEYWORD(spaceBefore) WORD(spacebefore)"},
        ScanCase{"KeywordWithSuffixIsWord", "book book2 Scene Scenes", "KEYWORD(book) WORD(book2) ITEMTYPE(Scene) WORD(Scenes)"},
        ScanCase{"LongestItemType", "Act ActInfo ActTitle ActX", "ITEMTYPE(Act) ITEMTYPE(ActInfo) ITEMTYPE(ActTitle) WORD(ActX)"},
        ScanCase{"WordCharacters", "Stage-Play_2 x-", "WORD(Stage-Play_2) WORD(x-)"},
        ScanCase{"CarriageReturnIsUnknown", "a\r\nb", "WORD(a) ?(\r) WORD(b)"},
        ScanCase{"OtherControlsAreUnknown", "a\vb\fc\td", "WORD(a) ?(\v) WORD(b) ?(\f) WORD(c) WORD(d)"},
        ScanCase{"CommentAtLineStart", "# a comment\nword", "WORD(word)"},
        ScanCase{"CommentAfterCommentAndBlankLine", "#one\n\n#two\nx", "WORD(x)"},
        ScanCase{"NumberSignAfterBlank", " # c\n", "?(#) WORD(c)"},
        ScanCase{"NumberSignAfterToken", "x # c\n", "WORD(x) ?(#) WORD(c)"},
        ScanCase{"CommentWithoutLineFeed", "#last", "?(#) WORD(last)"},
        ScanCase{"CommentAfterCarriageReturn", "x\r# c\n", "WORD(x) ?(\r) ?(#) WORD(c)"},
        ScanCase{"LiteralWithEscapedQuote", "\"a\\\"b\" c", "LITERAL(\"a\\\"b\") WORD(c)"},
        ScanCase{"LiteralWithLineFeed", "\"a\nb\"", "LITERAL(\"a\nb\")"},
        ScanCase{"LiteralWithAnyBytes", "\"\xc3\xa9\r#\"", "LITERAL(\"\xc3\xa9\r#\")"},
        ScanCase{"UnterminatedLiteral", "\"abc", "?(\") WORD(abc)"},
        ScanCase{"BackslashAtEnd", "\"abc\\", "?(\") WORD(abc) ?(\\)"},
        ScanCase{"EscapedBackslashEndsLiteral", "\"a\\\\\"b", "LITERAL(\"a\\\\\") WORD(b)"},
        ScanCase{"HighBytesOutsideLiteral", "\xc3\xa9x", "?(\xc3) ?(\xa9) WORD(x)"},
        ScanCase{"Punctuation", "{}:*+()", "OPEN({) CLOSE(}) COLON(:) STRAY(*) STRAY(+) STRAY(() STRAY())"}),
    [](const testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.name); });

TEST(TemplateScanner, CountsLineFeedsOfBlanksLiteralsAndComments)
{
    TemplateScanner scanner("a\n\"x\ny\"\n# c\nb \n\n", {});
    const std::pair<const char *, qsizetype> expected[] = {{"a", 1}, {"\"x\ny\"", 3}, {"b", 5}, {"", 7}};
    for (const auto &[text, line] : expected) {
        const TemplateToken token = scanner.next();
        EXPECT_EQ(token.text, QByteArray(text));
        EXPECT_EQ(scanner.line(), line) << "after " << text;
    }
}

// Regression: each quote that opens no literal was followed to the end of the text, so that 64 KB of
// escaped quotes took more than a second and a half.
TEST(TemplateScanner, QuotesThatNeverCloseAreUnknownCharacters)
{
    // One quote and 32,767 pairs of backslash and quote: 1 + 2 * 32,767 = 65,535 bytes. Seen from
    // any quote in it, all later quotes are escaped, so none of them opens a literal.
    const QByteArray text = '"' + QByteArray("\\\"").repeated(32'767);
    ASSERT_EQ(text.size(), 65'535);
    std::string expected = "?(\")";
    for (int i = 0; i < 32'767; ++i)
        expected += " ?(\\) ?(\")";
    EXPECT_EQ(scan(text), expected);
    EXPECT_EQ(scan(text + '"'), "LITERAL(" + text.toStdString() + "\")") << "a last quote closes the first";

    TemplateParser parser;
    qsizetype unknown = 0;
    // The comparison adds 1 for each matching line, so other diagnostics would not be counted.
    parser.setDiagnostics([&unknown](const QByteArray &line) { unknown += line.startsWith("Unknown character "); });
    const Result<void, Failure> parsed = parser.parse(QString::fromUtf8(text));
    EXPECT_TRUE(parsed.ok()) << parsed.error().message().toStdString();
    EXPECT_TRUE(parser.templates().isEmpty());
    EXPECT_EQ(unknown, 65'535);
}

// The scanner finds each literal's end without walking the text again for every quote; it must end
// each literal where a walk from its opening quote, stepping over each backslash and the byte after it,
// meets the first quote.
TEST(TemplateScanner, LiteralsEndWhereAWalkFromTheirQuoteEnds)
{
    // The walk for texts of quotes, backslashes, letters and blanks.
    const auto walked = [](const QByteArray &text) {
        QByteArrayList trace;
        qsizetype position = 0;
        while (position < text.size()) {
            const char c = text.at(position);
            if (c == '"') {
                qsizetype end = position + 1;
                while (end < text.size() && text.at(end) != '"')
                    end += text.at(end) == '\\' ? 2 : 1;
                // A backslash as the last byte moves the end one past the size, so this tests for
                // less than and not for unequal. An unclosed quote falls through and is noted as a
                // single unknown byte.
                if (end < text.size()) {
                    trace << "LITERAL(" + text.mid(position, end + 1 - position) + ')';
                    position = end + 1;
                    continue;
                }
            }
            if (c == 'a') {
                qsizetype end = position;
                while (end < text.size() && text.at(end) == 'a')
                    ++end;
                trace << "WORD(" + text.mid(position, end - position) + ')';
                position = end;
                continue;
            }
            if (c != ' ')
                trace << "?(" + QByteArray(1, c) + ')';
            ++position;
        }
        return trace.join(' ').toStdString();
    };
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(61);
    // Quotes and backslashes are listed twice, which makes each a third of the bytes and gives
    // many escaped and unclosed quotes.
    const char alphabet[] = {'"', '"', '\\', '\\', 'a', ' '};
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        // Lengths run from 0 to 39, so the empty text is covered too.
        for (quint32 length = random() % 40; length > 0; --length)
            text += alphabet[random() % std::size(alphabet)];
        ASSERT_EQ(scan(text), walked(text)) << text.toStdString();
    }
}

} // namespace
