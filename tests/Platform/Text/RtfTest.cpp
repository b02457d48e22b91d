/*
 * Checks the RTF writer and reader against each other, and the reader alone against hand-written
 * documents. Texts that are written and read back must return as the same value, apart from
 * attributes that RTF does not carry. Hand-written input covers other writers' habits, code pages
 * and broken documents, for which the reader must give either a text or an error. Random damage
 * and documents with thousands of runs follow. Tests that expect a readable document go through
 * readBack, while those on broken input call Rtf::read and look at the result themselves.
 */
#include "Text/Rtf.h"

#include "Gui/FontSubstitution.h"

#include "support/QtPrinters.h"
#include "support/TextFixtures.h"
#include "support/TextPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TextAttributes withFont(const QString &family, double size, bool bold = false, bool italic = false)
{
    TextAttributes attributes;
    attributes.font = Font{family, size, bold, italic};
    return attributes;
}

using TextFixtures::make;

// A failed read is recorded together with the document and an empty string is returned, so the
// calling test goes on and its comparisons still run.
AttributedString readBack(const QByteArray &rtf)
{
    auto result = Rtf::read(rtf);
    if (!result) {
        ADD_FAILURE() << "read failed: " << result.error().message().toStdString() << "\n" << rtf.toStdString();
        return {};
    }
    // The result is not used again, so its text can be moved out.
    return std::move(result).value();
}

// A text that uses every attribute that RTF carries.
AttributedString everyAttribute()
{
    TextAttributes courier = withFont(QStringLiteral("Courier New"), 12);
    courier.foregroundColor = QColor(0x11, 0x22, 0x33);
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    centred.firstLineHeadIndent = 36;
    centred.headIndent = 18;
    // RTF counts lengths in twentieths of a point and font sizes in half points. The fractions
    // used here fit: 9.5 points are 190 units, 12.25 are 245, and a font of 14.5 points is 29
    // halves. A finer fraction would be rounded and not compare equal.
    centred.tailIndent = 9.5;
    centred.lineSpacing = 2;
    centred.spacingBefore = 6;
    centred.spacingAfter = 12.25;
    courier.paragraphStyle = centred;

    TextAttributes charter = withFont(QStringLiteral("Charter"), 14.5, true, true);
    charter.underlineStyle = UnderlineStyle::Double;
    charter.underlineColor = QColor(Qt::red);
    charter.backgroundColor = QColor(Qt::yellow);
    charter.kerning = 1.5;
    charter.paragraphStyle = centred;

    TextAttributes thick = withFont(QStringLiteral("DejaVu Sans"), 9, true);
    thick.underlineStyle = UnderlineStyle::Thick;
    thick.kerning = -0.5;
    // A style that is set but holds only defaults; single leaves its style unset, so the text has
    // both forms.
    ParagraphStyle natural;
    thick.paragraphStyle = natural;

    // Has no font but an explicit black underline, whereas thick leaves its underline colour
    // unset.
    TextAttributes single;
    single.underlineStyle = UnderlineStyle::Single;
    single.underlineColor = QColor(Qt::black);

    // The text itself is chosen to be awkward: characters outside ASCII, one of them needing two
    // UTF-16 units, a combining mark, braces and backslash that are RTF syntax, a tab, a line
    // separator and a carriage return. The second and third pieces share a line but have different
    // paragraph styles.
    return make({{QStringLiteral("INT. HOUSE \u2013 DAY\n"), courier},
                 {QStringLiteral("caf\u00e9 \U0001F600 e\u0301 \u4e2d\u6587"), charter},
                 {QStringLiteral(" {braces} \\ back\tslash\n"), thick},
                 {QStringLiteral("line\u2028break; semi"), single},
                 {QStringLiteral("\r\nplain"), TextAttributes{}}});
}

} // namespace

TEST(Rtf, OwnOutputReadsBackExactly)
{
    // In a font table a semicolon ends the name and braces delimit groups, so the writer must
    // escape them and the reader must not stop at them.
    TextAttributes oddFamily = withFont(QStringLiteral("We;ird {Fam}ily \u00e9"), 11);
    // The "?" after the accented letter is real text. A Unicode escape is followed by a fallback
    // character that readers skip, so a writer that left the fallback out would lose this one.
    const QList<std::pair<const char *, AttributedString>> cases{
        {"every attribute", everyAttribute()},
        {"empty", AttributedString()},
        {"plain text", AttributedString(QStringLiteral("just text"))},
        {"only line feeds", AttributedString(QStringLiteral("\n\n"), withFont(QStringLiteral("Charter"), 12))},
        {"a family with RTF's special characters", AttributedString(QStringLiteral("x"), oddFamily)},
        {"a fallback character after an escape", AttributedString(QStringLiteral("\u00e9?1"))},
        {"several fonts", make({{QStringLiteral("one "), withFont(QStringLiteral("Courier New"), 12)},
                                {QStringLiteral("two "), withFont(QStringLiteral("Charter"), 12, true)},
                                {QStringLiteral("three"), withFont(QStringLiteral("Courier New"), 12, false, true)}})},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const QByteArray rtf = Rtf::write(text);
        // The cast matters where char is signed: a byte such as 0xE9 would be negative there and
        // pass as less than 0x80.
        for (const char byte : rtf)
            ASSERT_TRUE(uchar(byte) < 0x80) << "the writer writes ASCII only";
        EXPECT_EQ(readBack(rtf), text) << rtf.toStdString();
    }
}

TEST(Rtf, CustomAttributesAndLineBreakModeAreNotPartOfRtf)
{
    MutableAttributedString text(QStringLiteral("typed in revision mode"), withFont(QStringLiteral("Courier New"), 12));
    // Covers the word "revision", so the text has three runs before it is written; without the
    // attribute they are equal and must come back as one.
    text.setCustomAttribute(QStringLiteral("Revision"), QStringLiteral("0C1D2E3F-REV"), {9, 8});
    ParagraphStyle truncating;
    // The line break mode is the only departure from the defaults, so what comes back is a default
    // style that is still set.
    truncating.lineBreakMode = LineBreakMode::TruncatingTail;
    text.setParagraphStyle(truncating, text.wholeRange());

    MutableAttributedString expected(text.string(), withFont(QStringLiteral("Courier New"), 12));
    expected.setParagraphStyle(ParagraphStyle{}, expected.wholeRange());
    EXPECT_EQ(readBack(Rtf::write(text)), expected);
}

TEST(Rtf, ForeignRtfKeepsTextAndKnownAttributes)
{
    // Imitates the habits of other writers: an alternative font name, groups marked as ignorable,
    // document information, a field with instruction and result, and a picture. Line ends in the
    // source are not text; only \par makes a line feed.
    const QByteArray word = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                            "{\\f1\\fswiss\\fprq2 Arial{\\*\\falt Helvetica};}}\r\n"
                            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                            "{\\*\\generator Riched20 10.0;}{\\info{\\title Secret}{\\author Someone}}\\viewkind4\\uc1\r\n"
                            "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs24 Hello \\b bold\\b0  \\cf1 red\\cf0\\par\r\n"
                            "\\pard\\f1\\fs20 caf\\'e9 \\u8364? \\ldblquote q\\rdblquote\\tab{\\field{\\*\\fldinst HYPERLINK x}"
                            "{\\fldrslt link}}{\\pict\\pngblip 89504e47}\\par\r\n}";
    const AttributedString text = readBack(word);
    // Of the field only the result is kept, and neither the title, the generator nor the picture
    // data may show up in the text.
    EXPECT_EQ(text.string(), QStringLiteral("Hello bold red\ncaf\u00e9 \u20ac \u201cq\u201d\tlink\n"));

    const TextAttributes hello = text.attributesAt(0);
    ASSERT_TRUE(hello.font);
    // \fs counts half points, so 24 is 12 points; \sa counts twentieths, so 200 is 10 points.
    EXPECT_EQ(*hello.font, (Font{QStringLiteral("Times New Roman"), 12, false, false}));
    ASSERT_TRUE(hello.paragraphStyle);
    EXPECT_EQ(hello.paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_EQ(hello.paragraphStyle->spacingAfter, 10);
    // "Hello " takes 0 to 5, "bold" 6 to 9 and the space 10, so "red" starts at 11 and 14 is the
    // line feed. The space right after a control word ends it and is not text, which is why two
    // stand after \b0.
    EXPECT_TRUE(text.attributesAt(6).font->bold);
    EXPECT_EQ(text.attributesAt(11).foregroundColor, QColor(Qt::red));
    EXPECT_FALSE(text.attributesAt(11).font->bold);
    EXPECT_FALSE(text.attributesAt(14).foregroundColor) << "\\cf0 is the automatic colour";
    const TextAttributes second = text.attributesAt(16);
    // Index 16 is the "a" of the second line. The nested alternative name must not become part of
    // the family.
    EXPECT_EQ(*second.font, (Font{QStringLiteral("Arial"), 10, false, false}));
    EXPECT_EQ(second.paragraphStyle, std::nullopt) << "after \\pard no paragraph property was given";
}

TEST(Rtf, CodePagesAndFontCharsets)
{
    // The bytes mean Cyrillic letters only in the code page that the document declares.
    const QByteArray cyrillic = "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}";
    EXPECT_EQ(readBack(cyrillic).string(), QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"));
    // The charset of the font decides here, not the document's. Two bytes make one character, so
    // neighbouring escapes must be gathered before they are decoded.
    const QByteArray shiftJis = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b}";
    EXPECT_EQ(readBack(shiftJis).string(), QStringLiteral("\u65e5\u672c"));
    const QByteArray unicodeSkip = "{\\rtf1\\uc2 a\\u8364\\'80\\'80b\\uc0\\u8364 c}";
    EXPECT_EQ(readBack(unicodeSkip).string(), QStringLiteral("a\u20acb\u20acc"));
    // The numbers are signed 16-bit values: -10179 + 65536 is 0xD83D and -8704 + 65536 is 0xDE00,
    // which together form one character.
    const QByteArray surrogates = "{\\rtf1 \\u-10179?\\u-8704?}";
    EXPECT_EQ(readBack(surrogates).string(), QStringLiteral("\U0001F600"));
}

TEST(Rtf, MalformedInputGivesAnErrorOrText)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        std::optional<QString> text; // none: an error
    };
    // Only three cases are errors: no input, input that is not RTF, and groups nested too deeply.
    // Anything cut short yields the text up to there, as if its groups were closed. In the \bin4
    // case the four bytes "}}{{" are data and must not count as braces.
    const QList<Case> cases{
        {"empty", "", std::nullopt},
        {"not RTF", "hello {\\b world}", std::nullopt},
        {"truncated inside a group", "{\\rtf1 abc{\\b def", QStringLiteral("abcdef")},
        {"truncated inside a control word", "{\\rtf1 abc\\par", QStringLiteral("abc\n")},
        {"truncated escape", "{\\rtf1 abc\\'", QStringLiteral("abc")},
        {"truncated unicode escape", "{\\rtf1 abc\\u", QStringLiteral("abc")},
        {"bad hex escape", "{\\rtf1 a\\'zzb}", QStringLiteral("ab")},
        {"trailing backslash", "{\\rtf1 a\\", QStringLiteral("a")},
        {"extra closing braces end the document", "{\\rtf1 a}}}b", QStringLiteral("a")},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999999 a\\f-99999999999999999 b\\cf4294967296 c\\li999999999999 d}",
         QStringLiteral("abcd")},
        {"unicode escape out of range", "{\\rtf1 a\\u99999999999?b\\u-99999?c}", QStringLiteral("abc")},
        {"negative unicode skip", "{\\rtf1\\uc-5 a\\u233 b}", QStringLiteral("a\u00e9b")},
        {"binary data with braces", "{\\rtf1 a\\bin4 }}{{b}", QStringLiteral("ab")},
        {"binary length past the end", "{\\rtf1 a\\bin999999999 }}", QStringLiteral("a")},
        {"lone surrogate", "{\\rtf1 a\\u55357?b}", QStringLiteral("a\ufffdb")},
        {"colour index past the table", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf7 a}", QStringLiteral("a")},
        {"long control word", "{\\rtf1 \\" + QByteArray(100000, 'x') + " a}", QStringLiteral("a")},
        {"nested too deeply", "{\\rtf1 " + QByteArray(100000, '{') + "a", std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const auto result = Rtf::read(test.rtf);
        if (!test.text) {
            EXPECT_FALSE(result.ok());
            // There is no text to compare after an expected error.
            continue;
        }
        // Ends the test on a failure, so that no value is taken from a failed result.
        ASSERT_TRUE(result.ok()) << result.error().message().toStdString();
        EXPECT_EQ(result.value().string(), *test.text);
    }
}

TEST(Rtf, RandomlyDamagedDocumentsNeverCrash)
{
    // One seed comes from the writer; the other adds what a damaged length or group hits hardest,
    // such as binary data, fields and ignorable groups.
    const QList<QByteArray> seeds{Rtf::write(everyAttribute()),
                                  "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}}{\\colortbl;\\red9\\green8\\blue7;}\\pard\\qc\\f0\\fs20 "
                                  "a\\'e9\\u8364?{\\*\\x y}{\\field{\\*\\fldinst z}{\\fldrslt w}}\\bin2 {}\\par}"};
    // Fragments that open or close groups, start an escape without finishing it, or turn a nearby
    // number into a huge one.
    const QByteArray pieces[] = {"{", "}", "\\", "\\u", "\\'", "\\bin", "\\*", "-", "9999999999", "\\uc9", "\\fs", ";", "\\par"};
    // A fixed seed, so every run makes the same 3000 documents.
    std::mt19937 random(20240601);
    int readable = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray rtf = seeds[round % seeds.size()];
        const int mutations = 1 + int(random() % 8);
        // Stops once everything is removed, since the position below is taken modulo the size.
        for (int m = 0; m < mutations && !rtf.isEmpty(); ++m) {
            const qsizetype at = qsizetype(random() % quint32(rtf.size()));
            switch (random() % 5) {
            case 0: rtf[at] = char(random() % 256); break;
            case 1: rtf.insert(at, pieces[random() % std::size(pieces)]); break;
            case 2: rtf.remove(at, 1 + qsizetype(random() % 16)); break;
            case 3: rtf.truncate(at); break;
            // Repeats up to 63 bytes in place, which can double group openings or whole control
            // words.
            case 4: rtf.insert(at, rtf.mid(at, qsizetype(random() % 64))); break;
            }
        }
        const auto result = Rtf::read(rtf);
        if (result.ok()) {
            const AttributedString &text = result.value();
            ++readable;
            // Whatever came out is a sound string: runs cover the text.
            qsizetype covered = 0;
            // Checked for each document that is still readable: its runs must add up to exactly
            // the length of its text.
            for (const AttributedString::Run &run : text.runs())
                covered += run.range.length;
            ASSERT_EQ(covered, text.length()) << rtf.toStdString();
        }
    }
    // Guards the test itself: if nearly every document ended in an error, the check on the runs
    // would hardly be used.
    EXPECT_GT(readable, 1000) << "most damage leaves a readable document";
}

// Regression: each formatting run used to be appended by walking every run before it, so that 65 KB of
// alternating bold and plain text took a third of a second and 522 KB half a minute.
TEST(Rtf, ThousandsOfFormattingRunsAreReadWhole)
{
    const QByteArray rtf = "{\\rtf1 " + QByteArray("\\b x\\b0 x").repeated(7200) + "}";
    // Each repetition has 9 bytes, so 7200 of them make 64,800, and the opening and closing add 8.
    ASSERT_EQ(rtf.size(), 64'808);
    const AttributedString text = readBack(rtf);
    EXPECT_EQ(text.string(), QString(14'400, u'x'));
    ASSERT_EQ(text.runCount(), 14'400);
    // The document names no font and no size, so the reader's defaults are expected: the system
    // family at 12 points.
    const TextAttributes bold = withFont(FontSubstitution::systemFontFamily(), 12, true);
    const TextAttributes plain = withFont(FontSubstitution::systemFontFamily(), 12);
    // Each repetition gives one bold and one plain character, so even positions are bold. The
    // first, the last and one from the middle are looked at.
    for (qsizetype i : {0, 1, 7'198, 14'399})
        EXPECT_EQ(text.attributesAt(i), i % 2 ? plain : bold) << "character " << i;
    EXPECT_EQ(readBack(Rtf::write(text)), text) << "the document written again reads back the same";
}

// The lone halves of surrogate pairs become replacement characters in place, one at a time, amid the
// runs: that too keeps every run.
TEST(Rtf, LoneSurrogatesAmidManyRunsAreReplaced)
{
    // 55357 is the first half of a surrogate pair and 56832 a second half, but a letter always
    // stands between them, so they never form a pair. The "?" after each is its fallback and is
    // skipped.
    const QByteArray rtf = "{\\rtf1 " + QByteArray("\\b \\u55357?a\\b0 \\u56832?b").repeated(5000) + "}";
    const AttributedString text = readBack(rtf);
    EXPECT_EQ(text.string(), QStringLiteral("\ufffda\ufffdb").repeated(5000));
    // Each repetition gives a bold run and a plain run of two characters, so the replacement must
    // neither split nor join them.
    ASSERT_EQ(text.runCount(), 10'000);
    EXPECT_EQ(text.runAt(2).range, (TextRange{2, 2}));
    // Repetitions are four characters long: 9,996 is 4 times 2,499 and so starts a bold run, and
    // 19,999 is the last plain character.
    EXPECT_TRUE(text.attributesAt(9'996).font->bold);
    EXPECT_FALSE(text.attributesAt(19'999).font->bold);
}
