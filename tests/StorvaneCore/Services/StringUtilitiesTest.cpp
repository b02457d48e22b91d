/*
 * Checks text helpers that count in characters as a reader sees them, while QString counts UTF-16
 * units, so many cases use emoji, combining marks and CRLF to drive the two counts apart. The
 * tests go from positions and small operations to escaping, word search and punctuation checks,
 * then to placeholders filled in through a lookup function, and end with styled text. Most are
 * tables of input and expected result. Which unit an offset uses depends on the function: the
 * punctuation checks count characters, the placeholder range counts units.
 */
#include "Services/StringUtilities.h"

#include "support/QtPrinters.h"
#include "support/TextPrinters.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace StringUtilities;

namespace {

struct Texts
{
    QString input;
    QString expected;
};

} // namespace

TEST(StringUtilities, RangesAndCountsInCharactersAndUnits)
{
    const QString text = QStringLiteral("a\U0001F600b e\u0301\r\n\U0001F469\u200D\U0001F467");
    // a, 😀, b, blank, é, CRLF, family: 7 characters in 14 units.
    EXPECT_EQ(text.size(), 14);
    EXPECT_EQ(length(text), 7);
    EXPECT_EQ(whole(text), (TextRange{0, 7}));
    EXPECT_EQ(whole16(text), (TextRange{0, 14}));
    EXPECT_EQ(wholeAsIndexRange(text), (IndexRange{0, 14}));
    EXPECT_EQ(toArray(text), (QStringList{QStringLiteral("a"), QStringLiteral("\U0001F600"), QStringLiteral("b"),
                                          QStringLiteral(" "), QStringLiteral("e\u0301"), QStringLiteral("\r\n"),
                                          QStringLiteral("\U0001F469\u200D\U0001F467")}));
    EXPECT_TRUE(toArray(QString()).isEmpty());

    // One table serves both directions. The b is character 2 but starts at unit 3, because the
    // emoji takes two units, and the family fills units 9 to 13 with two pairs and a joiner.
    // Position 99 lies past the end and is held at 14, which leads back to character 7, hence the
    // min below.
    const QList<std::pair<qsizetype, qsizetype>> characterToUnit{{0, 0}, {1, 1}, {2, 3}, {4, 5}, {5, 7}, {6, 9}, {7, 14}, {99, 14}};
    for (const auto &[character, unit] : characterToUnit) {
        EXPECT_EQ(utf16Location(text, character), (TextRange{unit, 0})) << "character " << character;
        EXPECT_EQ(toInt(text, unit), std::min<qsizetype>(character, 7)) << "unit " << unit;
    }
    EXPECT_EQ(toInt(text, 2), 1) << "inside the emoji, only the a lies before";
}

TEST(StringUtilities, SmallTextOperations)
{
    EXPECT_EQ(firstLine(QStringLiteral("one\ntwo\nthree")), QStringLiteral("one"));
    EXPECT_EQ(firstLine(QStringLiteral("no break")), QStringLiteral("no break"));
    EXPECT_EQ(firstLine(QStringLiteral("\nsecond")), QString());
    EXPECT_EQ(firstLine(QStringLiteral("crlf\r\nsecond")), QStringLiteral("crlf")) << "CRLF is one character";
    EXPECT_EQ(firstWord(QStringLiteral("a \u0301b c")), QStringLiteral("a \u0301b")) << "a blank with a mark is no blank";
    EXPECT_EQ(firstWord(QStringLiteral("INT. HOUSE")), QStringLiteral("INT."));
    // Of the white space tested here, a tab does not end the first word but a blank does, unlike a
    // split on any white space.
    EXPECT_EQ(firstWord(QStringLiteral("tab\tis no blank")), QStringLiteral("tab\tis"));
    EXPECT_EQ(firstWord(QStringLiteral("single")), QStringLiteral("single"));
    EXPECT_EQ(times(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(times(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(times(QStringLiteral("ab"), -2), QString());
    EXPECT_EQ(canonized(QStringLiteral("  note \t")), QStringLiteral("NOTE"));
    // Upper-casing can lengthen the text, as the sharp s becomes SS. The leading line break also
    // shields whatever follows it from trimming at the front.
    EXPECT_EQ(canonized(QStringLiteral("\nstra\u00dfe ")), QStringLiteral("\nSTRASSE")) << "only blanks and tabs are trimmed";
    EXPECT_EQ(pointer(nullptr), QStringLiteral("nil"));
    int object = 0;
    const QString address = pointer(&object);
    EXPECT_TRUE(address.startsWith(QStringLiteral("0x")));
    // The address is read back as a hexadecimal number, so the check leaves padding and letter
    // case open.
    EXPECT_EQ(address.mid(2).toULongLong(nullptr, 16), quintptr(&object));
}

TEST(StringUtilities, CleaningAndEscaping)
{
    // The control codes below 0x20 vanish without a blank in their place, so words on either side
    // of a tab or line break run together. DEL, 0x7f, stays.
    const QList<Texts> cleanCases{
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("abc")},
        {QStringLiteral("caf\u00e9 \U0001F600"), QStringLiteral("caf\u00e9 \U0001F600")},
        {QString(QChar(0)) + QStringLiteral("x\x1f\x7f"), QStringLiteral("x\x7f")},
    };
    for (const Texts &c : cleanCases)
        EXPECT_EQ(clean(c.input), c.expected) << c.input.toStdString();

    // The last case shows that text already escaped is escaped again, so xmlSafe() must be applied
    // exactly once.
    const QList<Texts> xmlCases{
        {QStringLiteral("say \"hi\""), QStringLiteral("say &quot;hi&quot;")},
        {QStringLiteral("<&>"), QStringLiteral("&lt;&amp;&gt;")},
        {QStringLiteral("it's \u00e9"), QStringLiteral("it&#39;s \u00e9")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
    };
    for (const Texts &c : xmlCases)
        EXPECT_EQ(xmlSafe(c.input), c.expected) << c.input.toStdString();

    // html() changes less than xmlSafe(): the ampersand and the less-than sign are replaced, while
    // the greater-than sign and both kinds of quotes stay as they are.
    EXPECT_EQ(html(QStringLiteral("a > b & c < d")), QStringLiteral("a > b &amp; c &lt; d"));
    EXPECT_EQ(html(QStringLiteral("\"'")), QStringLiteral("\"'"));
}

TEST(StringUtilities, ContainsWordsDefinedIn)
{
    struct Case
    {
        QString string;
        QString words;
        bool expected;
    };
    // The second text is split at blanks and tabs, and each part must occur somewhere in the
    // first, in any order, in any letter case and also inside a word. Thus "d h" matches through
    // the d of Old and the H of Harbour, while "oldharbour" fails because the blank in the text is
    // not skipped. With no parts to look for the answer is true.
    const QList<Case> cases{
        {QStringLiteral("Old Harbour"), QStringLiteral("harb old"), true},
        {QStringLiteral("Old Harbour"), QStringLiteral("harbour x"), false},
        {QStringLiteral("Old Harbour"), QString(), true},
        {QStringLiteral("Old Harbour"), QStringLiteral(" \t "), true},
        {QStringLiteral("Old Harbour"), QStringLiteral("d h"), true},
        {QStringLiteral("Old Harbour"), QStringLiteral("old harbour"), true},
        {QStringLiteral("Old Harbour"), QStringLiteral("oldharbour"), false},
        {QStringLiteral("Stra\u00dfe"), QStringLiteral("STRASSE"), true},
        {QString(), QStringLiteral("a"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contains(c.string, c.words), c.expected) << c.string.toStdString() << " / " << c.words.toStdString();
}

TEST(StringUtilities, FullStopsAndCommasWithoutTheirBlank)
{
    struct Case
    {
        QString text;
        // The offset points just past the character that follows the mark, which is the mark's own
        // index plus 2. In "Hello.World" the full stop has index 5, the W index 6, and the answer
        // is 7.
        std::optional<qsizetype> dot;
        std::optional<qsizetype> comma;
    };
    // A mark too close to the end gives nothing: "a,b" has no result, but "a,b c" gives 3. A full
    // stop next to a digit, a currency sign, a closing quote or another full stop is left alone,
    // while a comma between digits is reported. A line break after a comma does not count as the
    // blank.
    const QList<Case> cases{
        {QStringLiteral("Hello.World"), 7, std::nullopt},
        {QStringLiteral("3.5 kg"), std::nullopt, std::nullopt},
        {QStringLiteral("e.g. this"), std::nullopt, std::nullopt},
        {QStringLiteral("Dr. X"), std::nullopt, std::nullopt},
        {QStringLiteral("He said.\" Then"), std::nullopt, std::nullopt},
        {QStringLiteral("He said.\u201d Then"), std::nullopt, std::nullopt},
        {QStringLiteral("Costs.$5 now"), std::nullopt, std::nullopt},
        {QStringLiteral("Wait...what"), std::nullopt, std::nullopt},
        {QStringLiteral("Version 2.a"), std::nullopt, std::nullopt},
        {QStringLiteral("end.X"), std::nullopt, std::nullopt},
        {QStringLiteral("a,b c"), std::nullopt, 3},
        {QStringLiteral("a, b"), std::nullopt, std::nullopt},
        {QStringLiteral("a,b"), std::nullopt, std::nullopt},
        {QStringLiteral("1,000 men"), std::nullopt, 3},
        {QStringLiteral("no,\nline"), std::nullopt, 4},
        // Offsets count characters: the emoji and the accented letter are one each.
        {QStringLiteral("\U0001F600 e\u0301.Next"), 5, std::nullopt},
        {QStringLiteral("\U0001F600,x y"), std::nullopt, 3},
        // "Hi.Yo." looks like an abbreviation; the next word is judged on its own.
        {QStringLiteral("Hi.Yo. Ok.Go"), 11, std::nullopt},
        {QStringLiteral("a.b.c d"), std::nullopt, std::nullopt},
        {QStringLiteral("x ab.cd.ef"), std::nullopt, std::nullopt},
    };
    // Both functions see every text, so each row also shows that one check does not answer for the
    // other's mark.
    for (const Case &c : cases) {
        EXPECT_EQ(wrongDot(c.text), c.dot) << c.text.toStdString();
        EXPECT_EQ(wrongComma(c.text), c.comma) << c.text.toStdString();
    }
}

TEST(StringUtilities, Placeholders)
{
    // A key is the fixed prefix plus the placeholder's name in upper case. The entry with the bare
    // prefix answers the empty name, and the nested entry holds a placeholder itself.
    const QMap<QString, QString> table{{QStringLiteral("EXAMPLE_DOCUMENT_SCENE1"), QStringLiteral("The Harbour")},
                                       {QStringLiteral("EXAMPLE_DOCUMENT_NAME"), QStringLiteral("Ann")},
                                       {QStringLiteral("EXAMPLE_DOCUMENT_NESTED"), QStringLiteral("by #{Name}")},
                                       {QStringLiteral("EXAMPLE_DOCUMENT_"), QStringLiteral("empty")}};
    QStringList asked;
    // The lookup records every key it is asked for, and an unknown key comes back between question
    // marks, so it stays visible in the result.
    const LocalizedText localized = [&](const QString &key) {
        asked << key;
        return table.value(key, QStringLiteral("\u00bf") + key + QLatin1Char('?'));
    };

    // Inserted text is searched again: the nested placeholder first becomes "by #{Name}" and then
    // "by Ann". A placeholder without its closing brace and one after a doubled hash sign stay as
    // written.
    const QList<Texts> cases{
        {QStringLiteral("#{Scene1}: #{Name} at #{Scene1}."), QStringLiteral("The Harbour: Ann at The Harbour.")},
        {QStringLiteral("open #{Name"), QStringLiteral("open #{Name")},
        {QStringLiteral("##{Name}"), QStringLiteral("##{Name}")},
        {QStringLiteral("#{Nested}"), QStringLiteral("by Ann")},
        {QStringLiteral("#{}x"), QStringLiteral("emptyx")},
        {QStringLiteral("#{Missing}"), QStringLiteral("\u00bfEXAMPLE_DOCUMENT_MISSING?")},
        {QStringLiteral("\U0001F600#{Name}"), QStringLiteral("\U0001F600Ann")},
    };
    for (const Texts &c : cases)
        EXPECT_EQ(replacePlaceHolders2(c.input, localized), c.expected) << c.input.toStdString();

    // This function reports one placeholder, the first, and leaves the replacing to the caller.
    // The emoji takes two units and the blank one, so the range starts at 3, where a count in
    // characters would give 2; its length of 7 covers the braces and the hash sign.
    const auto found = replacePlaceHolders(QStringLiteral("\U0001F600 #{Name} and #{Scene1}"), localized);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text, QStringLiteral("Ann"));
    EXPECT_EQ(found->range, (TextRange{3, 7})) << "UTF-16 units, for replacing in attributed text";
    // The empty name ends the search here even though a usable placeholder follows, whereas
    // replacePlaceHolders2() looks the empty name up.
    EXPECT_FALSE(replacePlaceHolders(QStringLiteral("#{} #{Name}"), localized)) << "an empty name gives nothing";
    EXPECT_FALSE(replacePlaceHolders(QStringLiteral("#{Name"), localized));
    // Clearing the list leaves just the keys of the next call, which must be a single one, in
    // upper case although the name was written in lower case.
    asked.clear();
    replacePlaceHolders(QStringLiteral("#{scene1}"), localized);
    EXPECT_EQ(asked, QStringList{QStringLiteral("EXAMPLE_DOCUMENT_SCENE1")});
}

TEST(StringUtilities, AttributedStringsInTheDocumentFonts)
{
    const QColor grey(80, 80, 80);
    // Dereferences the font at position 0, so the string must have a first character that carries
    // one.
    const auto fontOf = [](const AttributedString &string) { return *string.attributesAt(0).font; };

    // The flag chooses the family: false gives Courier New, true gives Charter, each in the size
    // asked for.
    EXPECT_EQ(fontOf(courier(QStringLiteral("x"), false, 12, grey)), (Font{QStringLiteral("Courier New"), 12, false, false}));
    EXPECT_EQ(fontOf(courier(QStringLiteral("x"), true, 11, grey)), (Font{QStringLiteral("Charter"), 11, false, false}));
    // A family that is not installed falls back to the system font in the same size.
    EXPECT_EQ(fontOf(attributedString(QStringLiteral("x"), QStringLiteral("No Such Family"), 9, grey)), Font::systemFont(9));
    EXPECT_EQ(attributed(QStringLiteral("plain")), AttributedString(QStringLiteral("plain")));

    // A weight of 600 already selects the bold system font, and 400 the regular one.
    const MutableAttributedString semibold = attributedStringWithSystemFont(QStringLiteral("x"), 13, 600, grey);
    EXPECT_EQ(fontOf(semibold), Font::boldSystemFont(13));
    EXPECT_EQ(fontOf(attributedStringWithSystemFont(QStringLiteral("x"), 13, 400, grey)), Font::systemFont(13));
    const MutableAttributedString kerned = attributedStringWithSystemBold(QStringLiteral("x"), 10, grey, 1.5);
    EXPECT_EQ(kerned.attributesAt(0).kerning, 1.5);
    EXPECT_EQ(kerned.attributesAt(0).foregroundColor, grey);

    // The font says true and false where the traits say false and true, so the two disagree on
    // both points and the result shows which one counts. The last flag asks for the underline.
    CharacterTraits traits{Font{QStringLiteral("Courier New"), 12, true, false}, grey, false, true, true};
    const MutableAttributedString styled = with(QStringLiteral("line"), traits);
    const TextAttributes attributes = styled.attributesAt(0);
    EXPECT_EQ(*attributes.font, (Font{QStringLiteral("Courier New"), 12, false, true})) << "the flags win over the font";
    EXPECT_EQ(attributes.underlineStyle, UnderlineStyle::Single);
    // The underline is black although the text itself is grey.
    EXPECT_EQ(attributes.underlineColor, QColor(Qt::black));
    EXPECT_EQ(styled.runCount(), 1);

    // The changes go to a copy, so styled stays as it was for the comparison at the end. Switching
    // the underline off removes style and colour altogether, and switching it on again has to
    // restore both for the two strings to be equal.
    MutableAttributedString underlined = styled;
    applyUnderline(false, underlined);
    EXPECT_FALSE(underlined.attributesAt(0).underlineStyle);
    EXPECT_FALSE(underlined.attributesAt(0).underlineColor);
    applyUnderline(true, underlined);
    EXPECT_EQ(underlined, styled);
}
