/*
 * Exercises the helpers that restyle, recolour, convert, measure and draw attributed strings.
 * Inputs are put together from runs of text and attributes, passed through a helper, and compared
 * as whole strings or at single indices; ranges and indices count UTF-16 units. Several
 * expectations depend on which fonts are installed, and those tests guard or state the assumption.
 * Height and drawing are checked against measured font metrics and against the pixels of an image.
 */
#include "Services/AttributedStringUtilities.h"
#include "Services/Constants.h"

#include "support/QtPrinters.h"
#include "support/TextFixtures.h"
#include "support/TextPrinters.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace AttributedStringUtilities;

namespace {

// Sets the font and nothing else; the other attributes stay empty, which matters where whole
// attribute sets are compared for equality.
TextAttributes fontAttributes(const QString &family, double size, bool bold = false, bool italic = false)
{
    TextAttributes attributes;
    attributes.font = Font{family, size, bold, italic};
    return attributes;
}

TextAttributes colored(const QColor &color)
{
    TextAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

using TextFixtures::make;

const QString courierNew = QStringLiteral("Courier New");

// Measures the text on one line, with design metrics and the points device, to give the height
// test a width that fits exactly nine letters.
double naturalWidth(const QString &text, const Font &font)
{
    QTextLayout layout(text, font.toQFont(), pointsPaintDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than the text, so the line cannot wrap and its natural width is that of the whole
    // text.
    line.setLineWidth(1000);
    layout.endLayout();
    return line.naturalTextWidth();
}

} // namespace

TEST(AttributedStringUtilities, StylingOverRangesAndWholeStrings)
{
    // Characters outside the BMP: the whole range is in UTF-16 units.
    const AttributedString original = make({{QStringLiteral("\U0001F600ab"), fontAttributes(courierNew, 12)},
                                            {QStringLiteral("cd\U0001F600"), TextAttributes{}}});
    const AttributedString saved = original;
    const Font charter{QStringLiteral("Charter"), 14, false, false};

    const AttributedString whole = with(original, charter);
    // The font goes over both runs, and as that was their only difference the result equals a
    // string with a single run.
    EXPECT_EQ(whole, AttributedString(original.string(), fontAttributes(QStringLiteral("Charter"), 14)));

    // Units 2 to 4 are "a", "b" and "c", as the emoji takes units 0 and 1. The red range crosses
    // the old border at 4, which gives four runs: 0-1, 2-3, 4 and 5-7.
    const AttributedString part = with(original, QColor(Qt::red), TextRange{2, 3});
    EXPECT_EQ(part.runCount(), 4);
    EXPECT_EQ(part.attributesAt(2).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(part.attributesAt(5).foregroundColor, std::nullopt);
    EXPECT_EQ(with(original, Qt::red), with(original, QColor(Qt::red))) << "a global colour is a colour, not a size";

    const AttributedString sized = with(original, 20.0);
    EXPECT_EQ(*sized.attributesAt(0).font, (Font{courierNew, 20, false, false}));
    EXPECT_EQ(*sized.attributesAt(5).font, Font::systemFont(20)) << "text without a font gets the system font";
    EXPECT_EQ(with(original, 0.0), original) << "no font of size 0 can be made";

    // The range covers units 1 and 2, so unit 3 is the first without a line. Black is the colour
    // used when none is given.
    const AttributedString underlined = withUnderline(original, TextRange{1, 2});
    EXPECT_EQ(underlined.attributesAt(1).underlineStyle, UnderlineStyle::Single);
    EXPECT_EQ(underlined.attributesAt(1).underlineColor, QColor(Qt::black));
    EXPECT_EQ(underlined.attributesAt(3).underlineStyle, std::nullopt);
    // Removes both style and colour, and the pieces cut by the underline compare equal to the
    // original runs again.
    EXPECT_EQ(withUnunderline(underlined), original);

    const AttributedString right = styled(original, TextAlignment::Right);
    ASSERT_TRUE(paragraphStyle(right));
    EXPECT_EQ(paragraphStyle(right)->alignment, TextAlignment::Right);
    // Without a line break mode in the call, word wrapping is used; the next check passes one
    // explicitly.
    EXPECT_EQ(paragraphStyle(right)->lineBreakMode, LineBreakMode::WordWrapping);
    EXPECT_EQ(paragraphStyle(styled(original, TextAlignment::Left, LineBreakMode::TruncatingTail))->lineBreakMode,
              LineBreakMode::TruncatingTail);
    EXPECT_EQ(paragraphStyle(original), std::nullopt);
    EXPECT_EQ(paragraphStyle(AttributedString()), std::nullopt);

    // Two emoji of two units each and four letters make eight.
    EXPECT_EQ(wholeRange(original), (TextRange{0, 8}));
    EXPECT_EQ(original, saved) << "the receiver never changes";
}

TEST(AttributedStringUtilities, UpperCaseKeepsRunsAligned)
{
    const AttributedString text = make({{QStringLiteral("Stra\u00dfe"), fontAttributes(courierNew, 12)},
                                        {QStringLiteral(" nord"), fontAttributes(courierNew, 12, true)}});
    const AttributedString upper = up(text);
    EXPECT_EQ(upper.string(), QStringLiteral("STRASSE NORD"));
    // The sharp s becomes two letters, so the first run grows from 6 to 7 units and the second has
    // to start at 7 instead of 6. Unit 7 is the bold blank, unit 6 the last plain letter.
    EXPECT_EQ(upper.runs()[1].range, (TextRange{7, 5}));
    EXPECT_TRUE(upper.attributesAt(7).font->bold);
    EXPECT_FALSE(upper.attributesAt(6).font->bold);
}

TEST(AttributedStringUtilities, ReplacingAFontFamilyKeepsFaceAndSize)
{
    const AttributedString text = make({{QStringLiteral("a"), fontAttributes(courierNew, 12)},
                                        {QStringLiteral("b"), fontAttributes(courierNew, 13, true, true)},
                                        {QStringLiteral("c"), fontAttributes(QStringLiteral("Not Installed"), 12)},
                                        {QStringLiteral("d"), TextAttributes{}}});
    // The sizes 30 here and 99 in the call below are decoys: matching goes by family, and each run
    // keeps its own size and its bold and italic flags.
    const Font charter{QStringLiteral("Charter"), 30, false, false};
    const AttributedString replaced = replace(text, Font{courierNew, 99, false, false}, charter);
    EXPECT_EQ(*replaced.attributesAt(0).font, (Font{QStringLiteral("Charter"), 12, false, false}));
    EXPECT_EQ(*replaced.attributesAt(1).font, (Font{QStringLiteral("Charter"), 13, true, true}));
    EXPECT_EQ(replaced.attributesAt(2), text.attributesAt(2));
    EXPECT_EQ(replaced.attributesAt(3), text.attributesAt(3));

    EXPECT_EQ(replace(text, Font{courierNew, 12, false, false}, Font{QString(), 12, false, false}), text)
        << "no family to replace with";
    // DejaVu Sans comes without an italic face here: the bold italic run loses its font.
    const Font dejaVu{QStringLiteral("DejaVu Sans"), 12, false, false};
    // Whether this face exists depends on the installed fonts, so the check runs just where the
    // assumption holds.
    if (!Font{dejaVu.family, 12, true, true}.hasFace()) {
        const AttributedString noFace = replace(text, Font{courierNew, 12, false, false}, dejaVu);
        EXPECT_EQ(noFace.attributesAt(1).font, std::nullopt);
        EXPECT_EQ(noFace.attributesAt(0).font->family, dejaVu.family);
    }
    const AttributedString other = replace(text, Font{QStringLiteral("Not Installed"), 12, false, false}, charter);
    EXPECT_EQ(other, text) << "a family that is not installed has no face to keep";
}

TEST(AttributedStringUtilities, Questions)
{
    // The match is in the second run, so looking at the start of the string is not enough.
    // "Courier New" does not count as Courier.
    EXPECT_TRUE(hasCourier(make({{QStringLiteral("a"), TextAttributes{}}, {QStringLiteral("b"), fontAttributes(QStringLiteral("Courier"), 12)}})));
    EXPECT_FALSE(hasCourier(AttributedString(QStringLiteral("a"), fontAttributes(courierNew, 12))));
    EXPECT_FALSE(hasColor(AttributedString(QStringLiteral("a"), fontAttributes(courierNew, 12))));
    EXPECT_TRUE(hasColor(make({{QStringLiteral("a"), TextAttributes{}}, {QStringLiteral("b"), colored(Qt::white)}})));
    EXPECT_FALSE(hasColorOtherThanWhite(make({{QStringLiteral("a"), TextAttributes{}}, {QStringLiteral("b"), colored(Qt::white)}})));
    // One step off white in a single channel is already another colour.
    EXPECT_TRUE(hasColorOtherThanWhite(make({{QStringLiteral("a"), colored(Qt::white)}, {QStringLiteral("b"), colored(QColor(254, 255, 255))}})));

    const AttributedString text(QStringLiteral("a\U0001F600e\u0301z"));
    // The units are a=0, emoji=1-2, e=3, accent=4, z=5. Unit 3 therefore starts character 2, unit
    // 4 still belongs to it, and the end position 6 gives 4, the number of characters.
    EXPECT_EQ(characterIndex(text, 3), 2);
    EXPECT_EQ(characterIndex(text, 4), 2) << "inside the accented e";
    EXPECT_EQ(characterIndex(text, 6), 4);
    // A TextRange is start and length, an IndexRange start and end: {1, 2} becomes {1, 3}. A range
    // that runs past the text is cut at its end, so {5, 10} becomes {5, 6}.
    EXPECT_EQ(toStringRange(text, TextRange{1, 2}), (IndexRange{1, 3}));
    EXPECT_EQ(toStringRange(text, TextRange{5, 10}), (IndexRange{5, 6}));
}

TEST(AttributedStringUtilities, ColourVersions)
{
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    const QColor darkGrey = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
    TextAttributes underlinedBlack;
    underlinedBlack.underlineStyle = UnderlineStyle::Single;
    underlinedBlack.underlineColor = QColor(Qt::black);
    TextAttributes redUnderlinedRed = colored(Qt::red);
    redUnderlinedRed.underlineStyle = UnderlineStyle::Single;
    redUnderlinedRed.underlineColor = QColor(Qt::red);
    const AttributedString text = make({{QStringLiteral("black "), colored(Qt::black)},
                                        {QStringLiteral("grey "), colored(grey)},
                                        {QStringLiteral("dark "), colored(darkGrey)},
                                        {QStringLiteral("red "), redUnderlinedRed},
                                        {QStringLiteral("white "), colored(Qt::white)},
                                        {QStringLiteral("none "), TextAttributes{}},
                                        {QStringLiteral("line"), underlinedBlack}});
    const auto colorAt = [](const AttributedString &string, qsizetype index) {
        return string.attributesAt(index).foregroundColor;
    };
    // Start of each run, added up from the lengths of the words with their blanks: 6, 5, 5, 4, 6
    // and 5. Changing a word above means changing these.
    const qsizetype black = 0, midGrey = 6, dark = 11, red = 16, white = 20, none = 26, line = 31;

    const AttributedString darkened = darkVersion(text);
    // Greys are mirrored, so black becomes white and 0.2 becomes 0.8, while red is left as it is.
    // The tolerances allow for the rounding of stored colour components.
    EXPECT_EQ(colorAt(darkened, black), QColor(Qt::white));
    EXPECT_NEAR(colorAt(darkened, midGrey)->redF(), 0.5, 0.0001);
    EXPECT_EQ(colorAt(darkVersion(darkened), midGrey), grey) << "mirroring twice gives the colour back";
    EXPECT_NEAR(colorAt(darkened, dark)->redF(), 0.8, 0.001);
    EXPECT_EQ(colorAt(darkened, red), QColor(Qt::red));
    EXPECT_EQ(darkened.attributesAt(red).underlineColor, QColor(Qt::red));
    EXPECT_EQ(colorAt(darkened, white), QColor(Qt::black));
    EXPECT_EQ(colorAt(darkened, none), std::nullopt);
    // The underline has a colour of its own and is mirrored too, although the text above it has
    // none.
    EXPECT_EQ(darkened.attributesAt(line).underlineColor, QColor(Qt::white));

    const QColor blue(Qt::blue);
    const AttributedString defaulted = defaultColorVersion(text, blue);
    // Black text takes the default colour, and grey text does not. Underlines are treated
    // differently: even the red one becomes blue.
    EXPECT_EQ(colorAt(defaulted, black), blue);
    EXPECT_EQ(colorAt(defaulted, midGrey), grey);
    EXPECT_EQ(colorAt(defaulted, none), std::nullopt) << "text without a colour keeps none";
    EXPECT_EQ(defaulted.attributesAt(red).underlineColor, blue) << "every underline colour";
    EXPECT_EQ(defaulted.attributesAt(line).underlineColor, blue);
    EXPECT_EQ(defaultColorVersion(AttributedString(QStringLiteral("plain")), blue), AttributedString(QStringLiteral("plain")));

    const AttributedString withoutWhite = removeWhite(text);
    EXPECT_EQ(colorAt(withoutWhite, white), std::nullopt);
    EXPECT_EQ(colorAt(withoutWhite, black), QColor(Qt::black));
    EXPECT_FALSE(hasColor(withoutColor(text)));
    // Only the text colour is dropped; the underline keeps its style and its black.
    EXPECT_EQ(withoutColor(text).attributesAt(line), underlinedBlack);

    EXPECT_EQ(easyDarkVersion(text), text) << "text with any colour stays";
    const AttributedString plain = make({{QStringLiteral("a"), fontAttributes(courierNew, 12)}, {QStringLiteral("b"), TextAttributes{}}});
    // As no run has a colour, the whole string becomes white, including the run without
    // attributes, and fonts stay.
    const AttributedString easy = easyDarkVersion(plain);
    EXPECT_EQ(colorAt(easy, 0), QColor(Qt::white));
    EXPECT_EQ(colorAt(easy, 1), QColor(Qt::white));
    EXPECT_EQ(easy.attributesAt(0).font, plain.attributesAt(0).font);
}

TEST(AttributedStringUtilities, RevisionMarksBecomeVisible)
{
    MutableAttributedString text(QStringLiteral("old new old"), fontAttributes(courierNew, 12));
    // Units 4 to 6 are "new", and the second mark covers the last word from 8 to 10. The underline
    // is added beside the mark, which is still there afterwards.
    text.setCustomAttribute(revisionAttribute, QStringLiteral("REV-2"), {4, 3});
    text.setCustomAttribute(revisionAttribute, QString(), {8, 3});
    const AttributedString visible = withVisibleVirtualAttributes(text);
    EXPECT_EQ(visible.attributesAt(0).underlineStyle, std::nullopt);
    EXPECT_EQ(visible.attributesAt(4).underlineStyle, UnderlineStyle::Single);
    EXPECT_EQ(visible.attributesAt(4).underlineColor, QColor(Qt::black));
    EXPECT_EQ(visible.attributesAt(4).custom.value(revisionAttribute), QStringLiteral("REV-2"));
    EXPECT_EQ(visible.attributesAt(9).underlineStyle, UnderlineStyle::Single) << "any value counts";
}

TEST(AttributedStringUtilities, Html)
{
    struct Case
    {
        const char *name;
        AttributedString text;
        QString expected;
    };
    TextAttributes underlinedBoldItalic = fontAttributes(courierNew, 12, true, true);
    underlinedBoldItalic.underlineStyle = UnderlineStyle::Thick;
    // Tags nest as underline, bold, italic from the outside in, and a thick underline gives the
    // same tag as a single one. Font family and size leave no trace. Line feeds and tabs are
    // dropped, and markup characters and both kinds of quotes are escaped.
    const QList<Case> cases{
        {"bold then plain",
         make({{QStringLiteral("Bold"), fontAttributes(courierNew, 12, true)}, {QStringLiteral(" plain"), fontAttributes(courierNew, 12)}}),
         QStringLiteral("<b>Bold</b> plain")},
        {"empty", AttributedString(), QString()},
        {"nesting", AttributedString(QStringLiteral("x"), underlinedBoldItalic), QStringLiteral("<u><b><i>x</i></b></u>")},
        {"escaped and cleaned",
         make({{QStringLiteral("<script>\"&'\n"), fontAttributes(courierNew, 12, false, true)}, {QStringLiteral("\t>"), TextAttributes{}}}),
         QStringLiteral("<i>&lt;script&gt;&quot;&amp;&#39;</i>&gt;")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toHTML(c.text), c.expected) << c.name;
}

TEST(AttributedStringUtilities, SerialisationKeepsFontsColoursAndParagraphStyles)
{
    // The runs mix accented letters, a character outside the BMP and a line feed, so the round
    // trip has to carry more than plain ASCII.
    MutableAttributedString text = make({{QStringLiteral("Scene "), fontAttributes(courierNew, 12)},
                                         {QStringLiteral("\u00e9t\u00e9 \U0001F600\n"), fontAttributes(QStringLiteral("Charter"), 14, true)},
                                         {QStringLiteral("end"), colored(QColor(10, 20, 30))}});
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    centred.spacingAfter = 6;
    text.setParagraphStyle(centred, text.wholeRange());
    text.setCustomAttribute(revisionAttribute, QStringLiteral("REV-1"), {0, 5});

    const QString serialized = toSerializedString(text);
    const std::optional<AttributedString> back = toAttributedString(serialized);
    ASSERT_TRUE(back);
    // The expected string is the source without its revision marks, so everything else, including
    // the paragraph style over the whole text, has to come back equal.
    MutableAttributedString expected = text;
    expected.removeAttribute(revisionAttribute, expected.wholeRange());
    EXPECT_EQ(*back, expected) << "the revision marks are not part of the RTF form";

    // Empty text survives the round trip as an empty string, whereas input that is not RTF gives
    // no string at all.
    EXPECT_EQ(toAttributedString(toSerializedString(AttributedString())), AttributedString());
    EXPECT_EQ(toAttributedString(QStringLiteral("not rtf")), std::nullopt);
    EXPECT_EQ(toAttributedString(QString()), std::nullopt);
}

TEST(AttributedStringUtilities, HeightUsesTheFullWidth)
{
    const Font font{courierNew, 12, false, false};
    const QFontMetricsF metrics(font.toQFont());
    const double lineHeight = metrics.height() + metrics.leading();
    // The numbers below assume a certain substitute for Courier New; with another font the test
    // stops here instead of failing in a confusing way later.
    ASSERT_GT(lineHeight, 13) << "Liberation Mono at 12 points, measured in points";
    ASSERT_LT(lineHeight, 14.5) << "Liberation Mono at 12 points, measured in points";
    // Nine letters as the layout measures them: unhinted advances of 1/64 point.
    const double nineLetters = naturalWidth(QStringLiteral("aaaaaaaaa"), font);
    // Each letter is 0.6 of the font size wide, 7.2 points at size 12, so nine take about 64.8.
    ASSERT_NEAR(nineLetters, 9 * 7.2, 0.15);

    // Three words of nine letters: each fits a line exactly, the blank after it hangs at the end.
    const AttributedString text(QStringLiteral("aaaaaaaaa bbbbbbbbb ccccccccc"), fontAttributes(courierNew, 12));
    const double width = nineLetters;
    EXPECT_NEAR(heightForString(text, width), 3 * lineHeight, 0.01);
    // The text has 29 characters and this width holds 36, so it fits on one line.
    EXPECT_NEAR(heightForString(text, width * 4), lineHeight, 0.01);
    // Half a point less and nine letters no longer fit, so the words themselves have to break.
    EXPECT_GT(heightForString(text, width - 0.5), 3 * lineHeight) << "a line less than ten characters wide wraps more";

    const AttributedString paragraphs(QStringLiteral("one\r\ntwo\nthree\n"), fontAttributes(courierNew, 12));
    // The carriage return and line feed count as one break: three lines and the empty one after
    // the final feed make four.
    EXPECT_NEAR(heightForString(paragraphs, 500), 4 * lineHeight, 0.01) << "a final line feed adds an empty line";
    EXPECT_EQ(heightForString(AttributedString(), 100), 0);

    MutableAttributedString spaced(QStringLiteral("one\ntwo"), fontAttributes(courierNew, 12));
    ParagraphStyle style;
    style.spacingBefore = 5;
    style.spacingAfter = 7;
    style.lineSpacing = 2;
    spaced.setParagraphStyle(style, spaced.wholeRange());
    // Each of the two lines gets 2 points of line spacing. Between the paragraphs the 7 after the
    // first and the 5 before the second add up, while the space before the first and after the
    // last is not counted.
    EXPECT_NEAR(heightForString(spaced, 500), 2 * (lineHeight + 2) + 7 + 5, 0.01);
}

TEST(AttributedStringUtilities, CenterDrawsInTheMiddleOfTheBounds)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextAttributes black = fontAttributes(courierNew, 20, true);
    black.foregroundColor = QColor(Qt::black);
    // The rectangle starts at 500, 500, far outside the image, but has the image's size. Text
    // shows up only if the size alone is used for centring.
    center(AttributedString(QStringLiteral("MMMM"), black), painter, QRectF(500, 500, 200, 100));
    // Drawing has to be finished before the pixels are read.
    painter.end();

    // The bounds start inverted, so the first dark pixel sets all four. If none is found, right
    // stays at -1, which the ASSERT below catches.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts pixels darker than middle grey, so faint antialiased edges do not widen the
            // box.
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "nothing was drawn; the origin of the rectangle must not be added";
    EXPECT_NEAR((left + right) / 2.0, 100, 4);
    // The vertical tolerance is wider because the line box also has room for descenders, which
    // capitals do not fill.
    EXPECT_NEAR((top + bottom) / 2.0, 50, 8);
}
