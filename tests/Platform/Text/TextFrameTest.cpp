/*
 * Checks how TextFrame breaks text into lines, measures them and draws them. Short tests pin line
 * pitch, wrapping, height limits and the mapping between offsets and x with numbers worked out by
 * hand. The longer ones compare two routes to one result: a frame cut by a height against the
 * complete lines, text measured in stretches against a whole frame, unshaped lines against Qt's
 * shaped ones, and placed glyphs against the carets. Helpers in the unnamed namespaces make the
 * texts, and several depend on exact unit offsets.
 */
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextFrame.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <set>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Most numbers in these tests rest on this font: at 12 points each character advances 7.2 points
// and each line takes 12, so a width of 36 holds five characters.
const Font courier{QStringLiteral("Courier New"), 12};
const Font charter{QStringLiteral("Charter"), 12};

AttributedString inFont(const QString &text, const Font &font)
{
    TextAttributes attributes;
    attributes.font = font;
    return AttributedString(text, attributes);
}

// Lays out the whole text; without a height every line is kept.
TextFrame frameOf(const AttributedString &text, double width, double height = TextFrame::unlimited)
{
    return TextFrame(text, text.wholeRange(), QSizeF(width, height));
}

} // namespace

TEST(TextFrameTest, LinesSitAtTheFontsPitch)
{
    struct Case
    {
        const char *name;
        Font font;
        // The pitch is the point size for Courier New and 1.2 times it for Charter: 12 × 1.2 =
        // 14.4.
        double pitch;
    } cases[] = {
        {"monospaced script font", courier, 12},
        {"proportional book font", charter, 14.4},
        {"large monospaced", Font{QStringLiteral("Courier New"), 24}, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(TextFrame::linePitch(c.font), c.pitch);
        // Sixty points hold eight characters of the 12-point Courier, so the text wraps often
        // enough to compare neighbouring lines.
        const TextFrame frame = frameOf(inFont(QStringLiteral("one two three four five six seven"), c.font), 60);
        ASSERT_GT(frame.lineCount(), 2);
        // The height is an exact multiple of the pitch, with nothing added above the first line or
        // below the last.
        EXPECT_DOUBLE_EQ(frame.size().height(), frame.lineCount() * c.pitch);
        EXPECT_DOUBLE_EQ(frame.lineOrigin(1).y() - frame.lineOrigin(0).y(), c.pitch);
        EXPECT_DOUBLE_EQ(frame.lineBounds(0).height(), c.pitch);
    }
}

TEST(TextFrameTest, LineSpacingAddsToThePitch)
{
    MutableAttributedString text = inFont(QStringLiteral("one two three four five six seven"), courier);
    ParagraphStyle style;
    style.lineSpacing = 5;
    text.setParagraphStyle(style, text.wholeRange());
    const TextFrame frame = frameOf(text, 60);
    ASSERT_GT(frame.lineCount(), 1);
    // 12 points of pitch plus 5 of spacing. The height check below shows that the last line
    // carries its spacing too.
    EXPECT_DOUBLE_EQ(frame.lineOrigin(1).y() - frame.lineOrigin(0).y(), 17);
    EXPECT_DOUBLE_EQ(frame.size().height(), frame.lineCount() * 17.0);
}

TEST(TextFrameTest, TheStandardPageHoldsFiftyFiveLinesOfSixtyCharacters)
{
    // The screenplay page: 660 points of content height, action 432 points wide, dialogue 252.
    const AttributedString page = inFont(QString(80 * 55, QLatin1Char('x')), courier);
    // The 4400 characters would fill 74 lines at 60 a line, so it is the height that stops them:
    // 660 / 12 = 55. A tenth of a point less loses the whole last line, as a line that fits in
    // part is left out.
    EXPECT_EQ(frameOf(page, 432, 660).lineCount(), 55);
    EXPECT_EQ(frameOf(page, 432, 659.9).lineCount(), 54);

    struct Case
    {
        const char *name;
        double width;
        int characters;
    } cases[] = {{"action", 432, 60}, {"dialogue", 252, 35}};
    // 432 / 7.2 = 60 and 252 / 7.2 = 35, so each width is filled to the last point. One character
    // more has to wrap, and with no blank in the text the break falls inside the word.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame fits = frameOf(inFont(QString(c.characters, QLatin1Char('m')), courier), c.width);
        EXPECT_EQ(fits.lineCount(), 1);
        const TextFrame wraps = frameOf(inFont(QString(c.characters + 1, QLatin1Char('m')), courier), c.width);
        EXPECT_EQ(wraps.lineCount(), 2);
        EXPECT_EQ(wraps.lineRange(0), (TextRange{0, c.characters}));
    }
}

// The visible range covers just the lines that fit: at a height of 30, two lines of 12 fit and the
// remaining 6 points hold none, giving 10 units. A height below one line, even a negative one,
// gives no lines and an empty range.
TEST(TextFrameTest, FitsLinesIntoTheHeightAndReportsTheVisibleRange)
{
    const AttributedString text = inFont(QStringLiteral("aaaa bbbb cccc dddd"), courier);
    // Five characters a line at 36 points: "aaaa ", "bbbb ", ...
    struct Case
    {
        const char *name;
        double height;
        qsizetype lines;
        TextRange visible;
    } cases[] = {
        {"negative height", -1, 0, {0, 0}},
        {"below one line", 11, 0, {0, 0}},
        {"one line", 12, 1, {0, 5}},
        {"two lines and a bit", 30, 2, {0, 10}},
        {"unlimited", TextFrame::unlimited, 4, {0, 19}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame frame = frameOf(text, 36, c.height);
        EXPECT_EQ(frame.lineCount(), c.lines);
        EXPECT_EQ(frame.visibleRange(), c.visible);
    }
    // Ranges are offsets into the whole text, not into the laid-out part: the frame starts at
    // "bbbb", and its first line is reported from 5.
    const TextFrame middle(text, TextRange{5, 9}, QSizeF(36, 12));
    EXPECT_EQ(middle.visibleRange(), (TextRange{5, 5}));
    EXPECT_EQ(middle.lineRange(0), (TextRange{5, 5}));
}

// Lines laid out once without a height limit must answer for any height what a frame of that
// height would say. Values are compared exactly, so both routes have to arrive at the same
// doubles.
TEST(TextFrameTest, CompleteLinesAnswerForEveryHeightAsAFrameOfThatHeight)
{
    MutableAttributedString indented = inFont(QStringLiteral("A first line indented, then wrapped lines of a book "
                                                             "paragraph that runs on over several lines."),
                                              charter);
    ParagraphStyle style;
    style.firstLineHeadIndent = 24;
    style.lineSpacing = 3;
    indented.setParagraphStyle(style, indented.wholeRange());
    MutableAttributedString mixed = inFont(QStringLiteral("small words and then LARGER WORDS at the end of it"), courier);
    // Unit 20 is the blank before LARGER, and the 12 units end before the S of WORDS, so the font
    // changes inside a word and lines of different pitch stand next to each other.
    mixed.setFont(Font{QStringLiteral("Courier New"), 20}, TextRange{20, 12});
    const struct Case
    {
        const char *name;
        AttributedString text;
        TextRange range;
    } cases[] = {
        {"indent and line spacing", AttributedString(indented), indented.wholeRange()},
        {"a middle range", AttributedString(indented), TextRange{12, 40}},
        {"two fonts", AttributedString(mixed), mixed.wholeRange()},
        {"line breaks", inFont(QStringLiteral("one\ntwo\n\nfour"), courier), TextRange{0, 13}},
        {"empty range", inFont(QStringLiteral("text"), courier), TextRange{4, 0}},
    };
    // The values lie on both sides of where a line begins to fit, such as 11.9 and 12 for Courier,
    // and run from no lines at all to all of them.
    const double heights[] = {-1, 0, 11.9, 12, 14.4, 20, 30, 44, 60, 1000};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame all(c.text, c.range, QSizeF(120, TextFrame::unlimited));
        // Null when the height cut lines off, so the pointer is checked before use; this frame has
        // no limit and must have them.
        const std::shared_ptr<const TextFrameLines> lines = all.completeLines();
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->lineCount(), all.lineCount());
        EXPECT_EQ(lines->size(), all.size());
        for (qsizetype line = 0; line < all.lineCount(); ++line) {
            EXPECT_EQ(lines->lineEnd(line), all.lineRange(line).end());
            // Line bounds are relative to the origin, which lies on the baseline, so the top comes
            // from adding the two.
            EXPECT_EQ(lines->lineTop(line), all.lineOrigin(line).y() + all.lineBounds(line).top());
        }
        for (const double height : heights) {
            SCOPED_TRACE(height);
            const TextFrame limited(c.text, c.range, QSizeF(120, height));
            const TextFrameLines::Fitted fitted = lines->fittedInto(height);
            EXPECT_EQ(fitted.lines, limited.lineCount());
            EXPECT_EQ(fitted.visible, limited.visibleRange());
            EXPECT_EQ(fitted.size, limited.size());
        }
    }
    EXPECT_FALSE(TextFrame(indented, indented.wholeRange(), QSizeF(120, 30)).completeLines())
        << "a frame whose height left lines out does not know them";
}

TEST(TextFrameTest, EmptyStretchesAndLineBreaks)
{
    // An empty text still has one line, with an empty range, unlike a frame too low for a line,
    // which has none.
    const TextFrame empty = frameOf(inFont(QString(), courier), 100);
    EXPECT_EQ(empty.lineCount(), 1);
    EXPECT_EQ(empty.visibleRange(), (TextRange{0, 0}));

    const AttributedString text = inFont(QStringLiteral("one\ntwo\r\nthree"), courier);
    const TextFrame lines = frameOf(text, 400);
    ASSERT_EQ(lines.lineCount(), 3);
    // The first break is unit 3, so "two" starts at 4. CR and LF are units 7 and 8 and form a
    // single break, so "three" starts at 9 and there is no empty line between.
    EXPECT_EQ(lines.lineRange(1).location, 4);
    EXPECT_EQ(lines.lineRange(2).location, 9);
    EXPECT_EQ(lines.visibleRange(), text.wholeRange());
}

TEST(TextFrameTest, UnlimitedWidthKeepsTrailingBlanks)
{
    const double plain = frameOf(inFont(QStringLiteral("ab"), courier), TextFrame::unlimited).size().width();
    const double blank = frameOf(inFont(QStringLiteral("ab "), courier), TextFrame::unlimited).size().width();
    EXPECT_NEAR(plain, 14.4, 0.05); // advances are rounded to 1/64 point
    EXPECT_NEAR(blank - plain, 7.2, 0.05);
}

TEST(TextFrameTest, OffsetsAndXMeetAtCharacterBoundaries)
{
    const AttributedString text = inFont(QStringLiteral("abcdef ghijkl"), courier);
    // Fifty points hold six characters, so the range from unit 2 breaks after "cdef " and the
    // second line starts at 7.
    const TextFrame frame(text, TextRange{2, 11}, QSizeF(50, TextFrame::unlimited));
    ASSERT_EQ(frame.lineCount(), 2);
    EXPECT_EQ(frame.lineRange(0), (TextRange{2, 5}));
    EXPECT_NEAR(frame.xForOffset(0, 2), 0, 0.01);
    EXPECT_NEAR(frame.xForOffset(0, 4), 14.4, 0.05);
    // Both 14.0 and 15.0 lie nearest to the boundary at 14.4, two characters past the line's start
    // at 2, so both give 4.
    EXPECT_EQ(frame.offsetForX(0, 14.0), 4);
    EXPECT_EQ(frame.offsetForX(0, 15.0), 4);
    EXPECT_EQ(frame.offsetForX(1, 7.0), 8);
    // An x far beyond the line is clamped to its end, here the end of the text.
    EXPECT_EQ(frame.offsetForX(1, 1000), 13);
}

TEST(TextFrameTest, ThreadsLayOutAlike)
{
    std::vector<AttributedString> texts;
    // Lengths run from 20 to 293 units, and the blank at unit 5 leaves a word too long for most
    // widths to hold whole. The fonts alternate, so threads lay out both at the same time.
    for (int i = 0; i < 40; ++i)
        texts.push_back(inFont(QString(20 + i * 7, QLatin1Char('w')).replace(5, 1, QLatin1Char(' ')), i % 2 ? courier : charter));
    std::vector<double> serial;
    for (const AttributedString &text : texts)
        serial.push_back(frameOf(text, 150).size().height());
    // Sized before the threads start. Thread t writes elements t, t + 4, t + 8 and so on, so no
    // two threads share an element and no lock is needed.
    std::vector<double> parallel(texts.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = std::size_t(t); i < texts.size(); i += 4)
                parallel[i] = frameOf(texts[i], 150).size().height();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(parallel, serial);
}

namespace {

// Words of one to eleven letters, `units` long; every `breakEvery` words a break of `lineBreak`.
QString wordsOf(qsizetype units, const QString &lineBreak = QString(), int breakEvery = 0)
{
    QString text;
    for (int word = 0; text.size() < units; ++word) {
        // 7 and 11 have no common factor, so the lengths run through all eleven values before
        // repeating: 1, 8, 4, 11, 7, 3, 10, 6, 2, 9, 5. The varied lengths put line breaks at
        // irregular places.
        text += QString(1 + (word * 7) % 11, QChar(u'a' + word % 26));
        // Testing breakEvery first keeps the default of 0 away from the modulo. With 3, the break
        // follows words 2, 5, 8 and so on.
        text += breakEvery && word % breakEvery == breakEvery - 1 ? lineBreak : QStringLiteral(" ");
    }
    // Cuts to the exact length, even inside a word or a two-unit break.
    text.truncate(units);
    return text;
}

// Alternates the font every `runLength` units between the two.
AttributedString inFonts(const QString &text, const Font &one, const Font &other, qsizetype runLength)
{
    MutableAttributedString made = inFont(text, one);
    // Starts at the second stretch and skips every other one: with 97, units 97 to 193 get the
    // other font, then 291 to 387. The last run is clipped to the end of the text.
    for (qsizetype at = runLength; at < text.size(); at += 2 * runLength) {
        TextAttributes attributes;
        attributes.font = other;
        made.setAttributes(attributes, TextRange{at, std::min(runLength, text.size() - at)});
    }
    return AttributedString(made);
}

} // namespace

// A long range fitted into a height is laid out a stretch at a time; its lines must be those of the whole
// range, wherever a stretch ends: inside a CR LF pair, a surrogate pair or a run of another font.
TEST(TextFrameTest, ALongRangeCutOffByAHeightBreaksAsTheWholeRange)
{
    // One character of four UTF-8 bytes, which is a surrogate pair in UTF-16, so a stretch can end
    // between its two units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC");
    struct Case
    {
        const char *name;
        AttributedString text;
        qsizetype from;
        double height;
    } cases[] = {
        {"a few lines of a long paragraph", inFont(wordsOf(60000), courier), 0, 36},
        {"a page from the middle", inFont(wordsOf(60000), courier), 20011, 660},
        {"more lines than the first stretch holds", inFont(wordsOf(60000), courier), 5, 12 * 400},
        {"CR LF pairs everywhere", inFont(wordsOf(60000, QStringLiteral("\r\n"), 3), courier), 1, 12 * 300},
        {"surrogate pairs everywhere", inFont(wordsOf(30000, emoji, 1), courier), 0, 12 * 500},
        {"fonts of other pitches", inFonts(wordsOf(60000), courier, Font{QStringLiteral("Courier New"), 20}, 97), 3,
         2000},
        {"proportional lines", inFont(wordsOf(60000), charter), 100, 14.4 * 200},
        {"a height that holds the whole rest", inFont(wordsOf(9000), courier), 1000, 1e6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextRange range{c.from, c.text.length() - c.from};
        // The same range twice, once limited and once whole. The complete lines of the whole
        // frame, fitted into the height, give what the limited one must show.
        const TextFrame cut(c.text, range, QSizeF(300, c.height));
        const TextFrame whole(c.text, range, QSizeF(300, TextFrame::unlimited));
        const TextFrameLines::Fitted expected = whole.completeLines()->fittedInto(c.height);
        ASSERT_EQ(cut.lineCount(), expected.lines);
        EXPECT_EQ(cut.visibleRange(), expected.visible);
        EXPECT_EQ(cut.size(), expected.size);
        for (qsizetype line = 0; line < cut.lineCount(); ++line) {
            // ASSERT stops at the first wrong line; after one wrong break the following lines
            // would fail as well and bury the cause.
            ASSERT_EQ(cut.lineRange(line), whole.lineRange(line)) << "line " << line;
            ASSERT_EQ(cut.lineOrigin(line), whole.lineOrigin(line)) << "line " << line;
        }
        // The limited frame may claim complete lines exactly when no line was left out, as in the
        // last case, whose height holds all the remaining 8000 units.
        EXPECT_EQ(cut.completeLines() != nullptr, expected.lines == whole.lineCount());
    }
}

TEST(TextFrameTest, AFewLinesOfALongRangeLayOutAboutThemOnly)
{
    const AttributedString text = inFont(wordsOf(200000), courier);
    // 433 points hold 60 characters, so 55 lines show about 3300 units. The bound allows three
    // times as many, still a small part of the 200000.
    const TextFrame page(text, text.wholeRange(), QSizeF(433, 660));
    ASSERT_EQ(page.lineCount(), 55);
    EXPECT_LE(page.unitsLaidOut(), 3 * page.visibleRange().length) << "a page's stretch, grown once at most";
    // Without a height limit there is nothing to leave out, so every unit is laid out once.
    EXPECT_EQ(TextFrame(text, text.wholeRange(), QSizeF(433, TextFrame::unlimited)).unitsLaidOut(), text.length());
}

// A long range measured without height limit is laid out a stretch at a time; its lines, their places
// and the size must be those of one frame of the whole range.
TEST(TextFrameTest, ALongRangeMeasuredAStretchAtATimeHasTheLinesOfTheWholeRange)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC");
    MutableAttributedString indented = inFont(wordsOf(80000), courier);
    ParagraphStyle style;
    style.firstLineHeadIndent = 24;
    style.headIndent = 6;
    style.lineSpacing = 2;
    indented.setParagraphStyle(style, indented.wholeRange());
    // Blank lines under lines of a larger font: an empty line takes the pitch of every font before it.
    MutableAttributedString blankLines = inFont(wordsOf(80000, QStringLiteral("\n\n\n"), 40), courier);
    // Sets the larger font on 50 units at the start and at unit 70001, so that blank lines both
    // near it and far after it are measured, also across the end of a stretch.
    for (qsizetype at = 0; at < blankLines.length(); at += 70001) {
        TextAttributes large;
        large.font = Font{QStringLiteral("Courier New"), 30};
        blankLines.setAttributes(large, TextRange{at, std::min<qsizetype>(50, blankLines.length() - at)});
    }
    struct Case
    {
        const char *name;
        AttributedString text;
        qsizetype from;
        double width;
    } cases[] = {
        {"plain words", inFont(wordsOf(100000), courier), 0, 300},
        {"from the middle", inFont(wordsOf(100000), courier), 12345, 433},
        {"indents and line spacing", AttributedString(indented), 0, 300},
        {"CR LF pairs", inFont(wordsOf(80000, QStringLiteral("\r\n"), 3), courier), 0, 300},
        {"surrogate pairs, laid out whole", inFont(wordsOf(80000, emoji, 1), courier), 0, 300},
        {"fonts of other pitches", inFonts(wordsOf(80000), courier, Font{QStringLiteral("Courier New"), 20}, 97), 0,
         300},
        {"blank lines under a larger font", AttributedString(blankLines), 0, 300},
        {"proportional", inFont(wordsOf(80000), charter), 0, 300},
        {"one word longer than a stretch", inFont(QString(80000, u'x'), courier), 0, 300},
        {"unlimited width", inFont(wordsOf(80000, QStringLiteral("\n"), 9), courier), 0, TextFrame::unlimited},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextRange range{c.from, c.text.length() - c.from};
        // The reference: a single frame of the whole range, which keeps its complete lines because
        // nothing limits its height.
        const std::shared_ptr<const TextFrameLines> whole =
            TextFrame(c.text, range, QSizeF(c.width, TextFrame::unlimited)).completeLines();
        qsizetype laidOut = 0;
        const std::shared_ptr<const TextFrameLines> measured = TextFrame::measureLines(c.text, range, c.width, &laidOut);
        ASSERT_TRUE(whole && measured);
        ASSERT_EQ(measured->lineCount(), whole->lineCount());
        EXPECT_EQ(measured->size(), whole->size());
        for (qsizetype line = 0; line < whole->lineCount(); ++line) {
            ASSERT_EQ(measured->lineEnd(line), whole->lineEnd(line)) << "line " << line;
            // Line ends must match exactly, while tops may differ in the last bits of the double.
            ASSERT_DOUBLE_EQ(measured->lineTop(line), whole->lineTop(line)) << "line " << line;
        }
        // From no height to more than all the lines need, so the measured lines also answer
        // correctly when the range is cut.
        for (const double height : {0.0, 100.0, 12345.0, 1e9}) {
            const TextFrameLines::Fitted a = measured->fittedInto(height);
            const TextFrameLines::Fitted b = whole->fittedInto(height);
            EXPECT_EQ(a.lines, b.lines) << height;
            EXPECT_EQ(a.visible, b.visible) << height;
            EXPECT_EQ(a.size, b.size) << height;
        }
        // Guards the cost as well as the result: what is laid out again at the seams between
        // stretches may not exceed the range's own length in total.
        EXPECT_LE(laidOut, 2 * range.length) << "each line laid out about once";
    }
}

// Measuring leaves colours out and sets no formats for runs in the paragraph's own font: the lines it
// measures must still be those of the frame that is drawn, whatever the runs after the first carry.
TEST(TextFrameTest, MeasuredLinesOfColouredAndMixedRunsAreTheDrawnOnes)
{
    const QString words = wordsOf(600);
    // Gives the first 40 units a red run, then sets the tested run on 60 units from the given
    // offset. At offset 0 the tested run replaces the red one, so the paragraph starts in the
    // run's own font.
    const auto withRun = [&words](const Font &base, TextAttributes run, qsizetype at) {
        MutableAttributedString text = inFont(words, base);
        TextAttributes coloured;
        coloured.font = base;
        coloured.foregroundColor = QColor(Qt::red);
        text.setAttributes(coloured, TextRange{0, 40});
        // Setting attributes replaces those already there, so a run without a font would lose the
        // base font rather than keep it.
        if (!run.font)
            run.font = base;
        text.setAttributes(run, TextRange{at, 60});
        return AttributedString(text);
    };
    TextAttributes larger;
    larger.font = Font{QStringLiteral("Courier New"), 20};
    TextAttributes kerned;
    kerned.kerning = 3;
    TextAttributes otherFace;
    otherFace.font = charter;
    TextAttributes blue;
    blue.foregroundColor = QColor(Qt::blue);
    struct Case
    {
        const char *name;
        AttributedString text;
    } cases[] = {
        {"coloured runs of one font", withRun(courier, blue, 200)},
        {"a larger font after plain runs", withRun(courier, larger, 200)},
        {"kerning after plain runs", withRun(courier, kerned, 200)},
        {"another face after plain runs", withRun(courier, otherFace, 200)},
        {"proportional, a larger font first", withRun(charter, larger, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<const TextFrameLines> drawn =
            TextFrame(c.text, c.text.wholeRange(), QSizeF(300, TextFrame::unlimited)).completeLines();
        // The count of units laid out is optional and left out here.
        const std::shared_ptr<const TextFrameLines> measured = TextFrame::measureLines(c.text, c.text.wholeRange(), 300);
        ASSERT_TRUE(drawn && measured);
        // With a line or two, a wrong break after the first run could go unnoticed.
        ASSERT_GT(drawn->lineCount(), 2);
        ASSERT_EQ(measured->lineCount(), drawn->lineCount());
        EXPECT_EQ(measured->size(), drawn->size());
        for (qsizetype line = 0; line < drawn->lineCount(); ++line) {
            EXPECT_EQ(measured->lineEnd(line), drawn->lineEnd(line)) << "line " << line;
            EXPECT_DOUBLE_EQ(measured->lineTop(line), drawn->lineTop(line)) << "line " << line;
        }
        // What fits above a page's end, as the page cutter asks it.
        for (const double height : {0.0, 45.0, 100.0, 1e9}) {
            const QSizeF size(300, height);
            // Measures without the aim of drawing, yet the line count, visible range and size have
            // to agree with the frame made for drawing. At 45 points three plain lines of 12 fit,
            // and a fourth would need 48.
            const TextFrame cut = TextFrame::measured(c.text, c.text.wholeRange(), size);
            const TextFrame drawnCut(c.text, c.text.wholeRange(), size);
            EXPECT_EQ(cut.lineCount(), drawnCut.lineCount()) << height;
            EXPECT_EQ(cut.visibleRange(), drawnCut.visibleRange()) << height;
            EXPECT_EQ(cut.size(), drawnCut.size()) << height;
        }
    }
}

// Underlined words of a speech that wraps, drawn at the zooms of the page editor: every bar sits under
// its own words, between the baseline and the bottom of its line, as one thin bar; none doubles below
// it across the top of the next line. The bars are what a frame with the underlines draws beyond the
// same frame without them.
TEST(TextFrameTest, UnderlinesStayUnderTheirOwnWords)
{
    const QString text = u"He said that the ship is never coming back to this harbour again, and then he left."_s;
    const QStringList underlined = {u"ship"_s, u"never"_s, u"harbour"_s, u"left"_s};
    const AttributedString plain = inFont(text, courier);
    MutableAttributedString marked(plain);
    // indexOf finds the first occurrence, here and in the checks below, so each underlined word
    // may occur only once in the text.
    for (const QString &word : underlined) {
        TextAttributes attributes;
        attributes.font = courier;
        attributes.underlineStyle = UnderlineStyle::Single;
        // As the editor's underline command sets it.
        attributes.underlineColor = QColor(Qt::black);
        // The attributes replace the existing ones, which is why the font is given again; without
        // it the marked words would not match the plain text's glyphs.
        marked.setAttributes(attributes, TextRange{text.indexOf(word), word.size()});
    }
    const double width = 180;
    const double top = 10;
    const TextFrame frame = frameOf(marked, width);
    ASSERT_GE(frame.lineCount(), 3);
    // The underlined words that lie wholly on a line. A word broken across two lines would be
    // listed on neither, so text and width have to keep each word in one piece.
    const auto wordsOn = [&](qsizetype line) {
        const TextRange range = frame.lineRange(line);
        QStringList words;
        for (const QString &word : underlined) {
            const qsizetype start = text.indexOf(word);
            if (start >= range.location && start + word.size() <= range.end())
                words << word;
        }
        return words;
    };

    for (const double scale : {1.0, 1.5, 2.2, 4.0}) {
        SCOPED_TRACE(scale);
        // Lays the string out again and draws it on white at the given zoom, 10 points below the
        // image's top. The 20 points added to the height leave room for a bar drawn too low to be
        // seen.
        const auto render = [&](const AttributedString &string) {
            QImage image(int(width * scale) + 1, int((top + frame.size().height() + 20) * scale), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(scale, scale);
            painter.setPen(Qt::black);
            frameOf(string, width).draw(painter, QPointF(0, top));
            return image;
        };
        const QImage withBars = render(marked);
        // Same glyphs at the same places, so whatever differs between the two images belongs to a
        // bar.
        const QImage without = render(plain);
        // The pixel rows each line's bars take.
        std::vector<std::set<int>> barRows(std::size_t(frame.lineCount()));
        for (int y = 0; y < withBars.height(); ++y) {
            for (int x = 0; x < withBars.width(); ++x) {
                if (withBars.pixel(x, y) == without.pixel(x, y))
                    continue;
                // Takes the pixel's centre back to points in the frame: at zoom 2, pixel 0 is at
                // 0.25. The top offset is removed again for y.
                const double px = (x + 0.5) / scale;
                const double py = (y + 0.5) / scale - top;
                bool placed = false;
                for (qsizetype line = 0; line < frame.lineCount() && !placed; ++line) {
                    const double baseline = frame.lineOrigin(line).y();
                    const double bottom = baseline + frame.lineBounds(line).bottom();
                    // One point of slack on each side allows for smoothed edges and rounding to
                    // whole pixels.
                    if (py < baseline - 1 || py > bottom + 1)
                        continue;
                    for (const QString &word : wordsOn(line)) {
                        const qsizetype start = text.indexOf(word);
                        const double left = frame.lineOrigin(line).x() + frame.xForOffset(line, start);
                        const double right = frame.lineOrigin(line).x() + frame.xForOffset(line, start + word.size());
                        if (px >= left - 1 && px <= right + 1) {
                            placed = true;
                            barRows[std::size_t(line)].insert(y);
                        }
                    }
                }
                // A changed pixel that belongs to no word on its line ends the test with its
                // position in points.
                ASSERT_TRUE(placed) << "a stray bar pixel at " << px << ", " << py;
            }
        }
        for (qsizetype line = 0; line < frame.lineCount(); ++line) {
            const std::set<int> &rows = barRows[std::size_t(line)];
            // Every line that holds an underlined word shows its bar, and only those.
            ASSERT_EQ(!rows.empty(), !wordsOn(line).isEmpty()) << "line " << line;
            if (rows.empty())
                continue;
            // One bar: its rows are contiguous and span no more than a point and a half.
            const int span = *rows.rbegin() - *rows.begin() + 1;
            EXPECT_EQ(qsizetype(rows.size()), span) << "line " << line << " has more than one bar";
            // The limit grows with the zoom, plus a row for a bar that straddles pixels: three
            // rows at 1.0, five at 2.2.
            EXPECT_LE(span, int(std::ceil(1.5 * scale)) + 1) << "line " << line;
        }
    }
}

namespace {

// The shaped layout of one laid-out line of `frame`: the line's text alone, in the text's fonts, at the
// text layout's defaults for shaping, without wrapping; its baseline on the frame line's.
struct ShapedLine
{
    // The line refers to data held by the layout, so the two are kept together and the layout
    // lives as long as the line.
    QTextLayout layout;
    QTextLine line;

    ShapedLine(const AttributedString &text, const TextFrame &frame, qsizetype index)
    {
        const TextRange range = frame.lineRange(index);
        layout.setText(text.string().mid(range.location, range.length));
        layout.setFont(text.attributesAt(range.location).font.value_or(Font{}).toQFont());
        QList<QTextLayout::FormatRange> formats;
        // Walks the attribute runs that touch the line. A run may begin before the line or end
        // after it, so its end is clipped and its offsets are shifted: for a line starting at 20,
        // a run from 25 becomes 5.
        for (qsizetype at = range.location; at < range.end();) {
            const AttributedString::Run run = text.runAt(at);
            const qsizetype end = std::min(run.range.end(), range.end());
            QTextCharFormat format;
            format.setFont(run.attributes.font.value_or(Font{}).toQFont(), QTextCharFormat::FontPropertiesAll);
            if (run.attributes.kerning) {
                format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                format.setFontLetterSpacing(*run.attributes.kerning);
            }
            formats.append({int(at - range.location), int(end - at), format});
            at = end;
        }
        layout.setFormats(formats);
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        // Wide enough that no line reaches it; the frame has already decided where the text
        // breaks.
        line.setLineWidth(1e7);
        layout.endLayout();
        const QPointF origin = frame.lineOrigin(index);
        // setPosition takes the line's top left corner, while the frame gives the baseline, so the
        // ascent is taken off. Without this the drawn pixels could not coincide.
        line.setPosition(QPointF(origin.x(), origin.y() - line.ascent()));
    }
};

// Opaque white and of a fixed size, so two pages can be compared as a whole.
QImage blankPage()
{
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

// Text in a monospaced font whose shaping moves no glyph is laid out without it: each of its lines must
// place the carets and draw the pixels of the same line shaped, for every kind of character the shortcut
// takes, and for those it must leave to shaping (marks that combine, a hyphen that may vanish, a letter
// that shaping joins, characters from a fallback font, a proportional font's kerning and ligatures).
TEST(TextFrameTest, LinesLaidOutWithoutShapingAreTheShapedLines)
{
    Font bold = courier;
    bold.bold = true;
    Font italic = courier;
    italic.italic = true;
    // In the text about MARGARET, units 8 to 16 are the blank and \"whispers\", and 30 to 33 start
    // at the last letter of \"into\", so the face changes both between words and inside one.
    const auto withRuns = [](const QString &string, const Font &base, const Font &other) {
        MutableAttributedString text = inFont(string, base);
        TextAttributes attributes;
        attributes.font = other;
        text.setAttributes(attributes, TextRange{8, 9});
        text.setAttributes(attributes, TextRange{30, 4});
        return AttributedString(text);
    };
    MutableAttributedString spaced = inFont(u"Letters spaced apart across the line"_s, courier);
    TextAttributes kerned;
    kerned.font = courier;
    kerned.kerning = 1.5;
    // Units 8 to 13 are the word \"spaced\", so the spacing starts and ends inside the first line.
    spaced.setAttributes(kerned, TextRange{8, 6});
    struct Case
    {
        const char *name;
        AttributedString text;
    } cases[] = {
        {"dialogue in ASCII", inFont(u"Well, I don't know (beat) what you're -- talking about! 12:30? #1 & 50% [sic] {x} ~^|\\ @;"_s, courier)},
        {"Latin letters and a script's punctuation",
         inFont(u"Café — naïve “quotes” ‘single’ … façade Ærøskøbing ÿ ß œ ł ž ğ ş ŉ ǆ ə ʼ ‹a› † ‡ • ‰ ′ ″ ‐ – ―"_s, courier)},
        {"bold and italic runs", withRuns(u"MARGARET whispers (CONT'D) into the phone, then hangs up."_s, courier, bold)},
        {"an italic run", withRuns(u"She reads: the last letter he never sent her."_s, courier, italic)},
        {"tabs", inFont(u"INT.\tHOUSE\t- DAY\tand more words after the tabs"_s, courier)},
        {"paragraph breaks", inFont(u"FADE IN:\nA line\u2029after a break\nand words that wrap past the width"_s, courier)},
        {"letter spacing", AttributedString(spaced)},
        {"a soft hyphen", inFont(u"extra\u00ADordinary ok. A long line of words."_s, courier)},
        {"combining marks", inFont(u"cafe\u0301 and e\u0300 and n\u0303o with marks that combine"_s, courier)},
        {"a letter shaping joins", inFont(u"j\u0237\u0301 dotless \u0237 letters in a line long enough to wrap"_s, courier)},
        {"characters from a fallback font", inFont(u"漢字 and Ω≈∑ beside ok ascii words here"_s, courier)},
        {"a proportional font", inFont(u"AVATAR office fluffy To Wa Ty effect final AV"_s, charter)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame frame = frameOf(c.text, 150);
        // More than one line, so that later lines are compared as well as the first.
        ASSERT_GT(frame.lineCount(), 1);
        QImage laidOut = blankPage();
        QImage shaped = blankPage();
        {
            // The inner scope ends the painter before the image is painted on or read elsewhere.
            QPainter painter(&laidOut);
            painter.setPen(Qt::black);
            frame.draw(painter, QPointF(0, 0));
        }
        for (qsizetype index = 0; index < frame.lineCount(); ++index) {
            SCOPED_TRACE(index);
            // Built from the line range the frame found, so a wrong break is not noticed here;
            // this test is about carets and pixels within a line.
            const ShapedLine reference(c.text, frame, index);
            const TextRange range = frame.lineRange(index);
            // The blanks a line ends with may reach past its width, where its carets stop.
            qsizetype end = range.end();
            while (end > range.location && c.text.string().at(end - 1).isSpace())
                --end;
            // Carets are compared up to and including the one after the last visible character.
            // Offsets count from the start of the text in the frame and from 0 in the shaped line,
            // so the line's location is subtracted.
            for (qsizetype offset = range.location; offset <= end; ++offset)
                EXPECT_DOUBLE_EQ(frame.xForOffset(index, offset) + frame.lineOrigin(index).x(),
                                 reference.line.cursorToX(int(offset - range.location)) + reference.line.x())
                    << "caret before " << offset;
            QPainter painter(&shaped);
            painter.setPen(Qt::black);
            reference.line.draw(&painter, QPointF(0, 0));
        }
        EXPECT_TRUE(laidOut == shaped) << "the lines draw other pixels than shaped ones";
    }
}

// A frame of plain glyphs gives each where the layout placed its character: at the caret before it, on
// the line's baseline, from a top left corner between whole points, in every alignment and with indents,
// the blanks a line ends with left out. Any other frame gives none and leaves the glyphs gathered before
// as they were, even when its first lines were plain; so does a frame in another face than theirs.
TEST(TextFrameTest, PlacedGlyphsStandWhereTheLayoutPutItsCharacters)
{
    // The double blanks within the line must give glyphs of their own, unlike the blanks at a
    // line's end.
    const QString words = u"INT. KITCHEN - NIGHT  Two  blanks, (parentheses) “quotes” naïve — Straße; "
                          u"and words enough to wrap the line more than once here."_s;
    // Fractions in both coordinates would expose any rounding of the corner to whole points.
    const QPointF topLeft(100.37, 200.113);
    for (const TextAlignment alignment :
         {TextAlignment::Left, TextAlignment::Natural, TextAlignment::Right, TextAlignment::Center}) {
        SCOPED_TRACE(int(alignment));
        TextAttributes attributes;
        attributes.font = courier;
        ParagraphStyle style;
        style.alignment = alignment;
        // Different indents for the first and the later lines, so that using one for the other
        // shifts the glyphs.
        style.firstLineHeadIndent = 12;
        style.headIndent = 7.5;
        attributes.paragraphStyle = style;
        const AttributedString text(words, attributes);
        const TextFrame frame = frameOf(text, 190);
        ASSERT_GT(frame.lineCount(), 2);

        PlacedGlyphs placed;
        ASSERT_TRUE(frame.placeGlyphs(topLeft, placed));
        ASSERT_TRUE(placed.font.isValid());
        // Runs on across the lines, as the glyphs of all lines stand in one list in text order.
        qsizetype glyph = 0;
        for (qsizetype line = 0; line < frame.lineCount(); ++line) {
            const TextRange range = frame.lineRange(line);
            qsizetype end = range.end();
            // Leaves out the blanks at the line's end, for which no glyph is given; counting them
            // would put every later glyph out of step.
            while (end > range.location && words.at(end - 1) == u' ')
                --end;
            const QPointF origin = frame.lineOrigin(line);
            for (qsizetype offset = range.location; offset < end; ++offset, ++glyph) {
                SCOPED_TRACE(offset);
                ASSERT_LT(glyph, placed.glyphs.size());
                // Each character is looked up alone, so one character has to give one glyph, with
                // no ligature joining two.
                EXPECT_EQ(placed.glyphs[glyph], placed.font.glyphIndexesForString(words.mid(offset, 1)).value(0));
                EXPECT_NEAR(placed.positions[glyph].x(), topLeft.x() + origin.x() + frame.xForOffset(line, offset),
                            1e-9);
                // The baseline may be off by 1/64 point, the step of Qt's fixed-point layout
                // numbers, while x is held to 1e-9.
                EXPECT_NEAR(placed.positions[glyph].y(), topLeft.y() + origin.y(), 1.0 / 64);
            }
        }
        // The loop has checked each expected glyph; equal counts rule out extra ones after the
        // last.
        EXPECT_EQ(placed.glyphs.size(), glyph);
        EXPECT_EQ(placed.positions.size(), glyph);
    }

    const auto withRun = [](const QString &string, const std::function<void(TextAttributes &)> &change) {
        MutableAttributedString text = inFont(string, courier);
        // Changes units 5 to 10, the blank and \"words\" in the plain text, and keeps the rest of
        // their attributes. The bold case relies on this, as it changes the font already set.
        text.modifyAttributes(TextRange{5, 6}, change);
        return AttributedString(text);
    };
    TextAttributes justified;
    justified.font = courier;
    ParagraphStyle justifying;
    // Justifying widens the blanks to fill the line, so the glyphs no longer stand at the font's
    // own advances.
    justifying.alignment = TextAlignment::Justified;
    justified.paragraphStyle = justifying;
    Font smaller = courier;
    // Same family, other size: enough to count as another face than the one already gathered.
    smaller.pointSize = 11;
    const QString plain = u"Plain words that wrap onto a second line of the frame"_s;
    struct Case
    {
        const char *name;
        AttributedString text;
    } others[] = {
        {"a tab", inFont(u"INT.\tHOUSE - DAY"_s, courier)},
        {"a tab on the last line only", inFont(plain + u" and\ta tab"_s, courier)},
        {"a soft hyphen", inFont(u"extra\u00ADordinary"_s, courier)},
        {"a line break", inFont(u"FADE IN:\nA line"_s, courier)},
        {"a character outside the plain ones", inFont(u"It costs 5 € only"_s, courier)},
        {"an underlined run", withRun(plain, [](TextAttributes &a) { a.underlineStyle = UnderlineStyle::Single; })},
        {"a run in a colour", withRun(plain, [](TextAttributes &a) { a.foregroundColor = QColor(Qt::red); })},
        {"a bold run", withRun(plain, [](TextAttributes &a) { a.font->bold = true; })},
        {"letter spacing", withRun(plain, [](TextAttributes &a) { a.kerning = 1.5; })},
        {"a proportional font", inFont(plain, charter)},
        {"justified lines", AttributedString(plain, justified)},
        {"another face than the gathered glyphs'", inFont(plain, smaller)},
    };
    PlacedGlyphs gathered;
    ASSERT_TRUE(frameOf(inFont(u"FADE IN:"_s, courier), 300).placeGlyphs(QPointF(), gathered));
    // Seven visible characters and the blank between the words, which has a glyph because it is
    // not at the line's end.
    ASSERT_EQ(gathered.glyphs.size(), 8);
    // Copies to compare with after each refusal. The same gathered glyphs go through all the
    // cases, so a single stray glyph would show.
    const QList<quint32> glyphs = gathered.glyphs;
    const QList<QPointF> positions = gathered.positions;
    for (const Case &c : others) {
        SCOPED_TRACE(c.name);
        // A refusal must be decided before anything is added. The case with a tab on the last line
        // would otherwise leave the glyphs of its plain first lines behind.
        EXPECT_FALSE(frameOf(c.text, 190).placeGlyphs(topLeft, gathered));
        EXPECT_EQ(gathered.glyphs, glyphs);
        EXPECT_EQ(gathered.positions, positions);
    }

    // An empty text draws nothing and has nothing to give; another face starts its own glyphs.
    EXPECT_TRUE(frameOf(inFont(QString(), courier), 190).placeGlyphs(topLeft, gathered));
    // An empty text succeeds and adds nothing, so a caller can go on gathering after it.
    EXPECT_EQ(gathered.glyphs, glyphs);
    PlacedGlyphs fresh;
    // The text refused above for its size is accepted when the collection is empty, so the refusal
    // came from mixing faces, not from the text.
    EXPECT_TRUE(frameOf(inFont(plain, smaller), 190).placeGlyphs(topLeft, fresh));
    EXPECT_FALSE(fresh.glyphs.isEmpty());
    EXPECT_FALSE(fresh.font == gathered.font);
}
