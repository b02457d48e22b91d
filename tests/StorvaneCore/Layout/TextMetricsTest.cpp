/*
 * Checks the measuring of text: heights, line counts, line ends, visible ranges and caret
 * rectangles. Expected values come from two sources: plain arithmetic with 12 point Courier New,
 * whose characters are 7.2 wide and whose lines are 12 high, and a TextFrame that lays out the
 * same text directly. The cache tests read the statistics of the metrics object, where a repeated
 * question must leave the measurement count as it was. One test measures from several threads
 * through a single object and compares the results with a serial run.
 */
#include "Layout/TextMetrics.h"
#include "LayoutTestSupport.h"
#include "Text/ParagraphStyle.h"
#include "Text/TextFrame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Names the same font as the attributes in courierSlice, so a slice gives one answer whether the
// font is taken from its characters or from its traits.
Traits courierTraits()
{
    Traits traits;
    traits.font = Font{QStringLiteral("Courier New"), 12};
    return traits;
}

// Without a range the slice stands for the whole string. A range is a location and a length in
// that string, so {2, 9} of "a paragraph" is "paragraph".
TextSlice courierSlice(const QString &string, std::optional<TextRange> range = std::nullopt)
{
    TextAttributes attributes;
    attributes.font = Font{QStringLiteral("Courier New"), 12};
    return TextSlice(AttributedString(string, attributes), range, courierTraits());
}

} // namespace

TEST(TextMetricsTest, AnEmptyParagraphMeasuresOneLine)
{
    TextMetrics metrics;
    const TextSlice empty = courierSlice(QString());
    EXPECT_EQ(metrics.heightFor(empty, 432).height(), 12);
    EXPECT_EQ(metrics.linesFor(empty, QSizeF(432, 100)), 1);
    EXPECT_EQ(metrics.visibleRange(empty, QSizeF(432, 100)), (TextRange{0, 0}));
    // A negative height holds no line, even though there is text to show; the empty paragraph
    // above still counts one line when there is room.
    EXPECT_EQ(metrics.linesFor(courierSlice(QStringLiteral("text")), QSizeF(432, -1)), 0);
}

TEST(TextMetricsTest, TheHeightCacheMeasuresEachTextRangeAndWidthOnce)
{
    TextMetrics metrics;
    const TextSlice slice = courierSlice(QStringLiteral("a paragraph of some words"));
    // A lookup answered from the cache leaves this count alone, so an unchanged number is the
    // proof of a hit.
    const auto measurements = [&metrics] { return metrics.cacheStatistics().measurements; };
    // 72 points hold ten characters of 7.2. "a paragraph" would need eleven, so the lines are "a",
    // "paragraph", "of some" and "words": four lines of 12 make 48.
    EXPECT_EQ(metrics.heightFor(slice, 72).height(), 48);
    metrics.heightFor(slice, 72);
    EXPECT_EQ(measurements(), 1);
    EXPECT_EQ(metrics.heightFor(slice, 432).height(), 12);
    EXPECT_EQ(measurements(), 2);
    metrics.heightFor(slice, 72);
    EXPECT_EQ(measurements(), 2) << "each width keeps its entry";
    metrics.heightFor(courierSlice(QStringLiteral("a paragraph of some words"), TextRange{2, 9}), 72);
    EXPECT_EQ(measurements(), 3) << "another range is measured";
    metrics.heightFor(slice, 72);
    EXPECT_EQ(measurements(), 3) << "a range keeps its own entry beside the whole text's";

    // The copy leaves the first slice as it was; only the font of the copied text changes, while
    // its characters, range and width stay the same.
    TextSlice bold = slice;
    MutableAttributedString boldText(bold.text);
    boldText.setFont(Font{QStringLiteral("Courier New"), 12, true}, boldText.wholeRange());
    bold.text = boldText;
    metrics.heightFor(bold, 72);
    EXPECT_EQ(measurements(), 4) << "the same characters with other attributes are another key";
    metrics.heightFor(bold, 72);
    EXPECT_EQ(measurements(), 4);
    // The four entries are the whole text at 72, the whole text at 432, the range at 72 and the
    // bold text at 72.
    EXPECT_EQ(metrics.cacheStatistics().entries, 4);
}

TEST(TextMetricsTest, TextsThatBeginAlikeKeepTheirOwnHeights)
{
    // Same length, the same first hundred and last thirty characters: only the middle tells them apart.
    const QString start(100, QLatin1Char('x'));
    const QString end = QStringLiteral(" ") + QString(29, QLatin1Char('x'));
    const TextSlice oneLine = courierSlice(start + QStringLiteral("xxxx xxxx") + end);
    const TextSlice twoLines = courierSlice(start + QStringLiteral("\nxxx xxxx") + end);
    // Equal lengths matter here: with different ones a key made of length, head and tail would
    // already tell the texts apart, and the test would show nothing.
    ASSERT_EQ(oneLine.text.length(), twoLines.text.length());
    TextMetrics metrics;
    // 139 characters of 7.2 take about 1001 points, so nothing wraps at this width and only the
    // line feed can make a second line.
    const double width = 2000;
    EXPECT_EQ(metrics.heightFor(oneLine, width).height(), 12);
    EXPECT_EQ(metrics.heightFor(twoLines, width).height(), 24);
    // The cached lookup returns an optional size. It has to be filled by now, with the same size
    // that heightFor gives.
    EXPECT_EQ(metrics.cachedHeightFor(oneLine, width), QSizeF(metrics.heightFor(oneLine, width)));
    EXPECT_EQ(metrics.heightFor(twoLines, width).height(), 24);
    EXPECT_EQ(metrics.cacheStatistics().measurements, 2);
    EXPECT_EQ(metrics.cacheStatistics().entries, 2);
    // The line count of a fit and the line ends must keep the two texts apart as well, not just
    // the heights.
    EXPECT_EQ(metrics.fit(oneLine, QSizeF(width, 100)).lines, 1);
    EXPECT_EQ(metrics.fit(twoLines, QSizeF(width, 100)).lines, 2);
    EXPECT_EQ(metrics.lines(oneLine, width)->ends.size(), 1u);
    EXPECT_EQ(metrics.lines(twoLines, width)->ends.size(), 2u);
}

TEST(TextMetricsTest, TheHeightCacheKeepsToItsBudget)
{
    // The budget is in bytes. Fifty texts of 2000 characters, at two bytes each, hold 200000 bytes
    // of characters alone, ten times what is allowed, so older entries have to go.
    TextMetrics metrics(20000);
    QString paragraph(2000, QLatin1Char('x'));
    for (int edit = 0; edit < 50; ++edit) {
        // Each round turns one more x into y, so no two rounds measure the same text. Writing to
        // the string detaches it from copies made in earlier rounds, which keep their characters.
        paragraph[edit] = QLatin1Char('y');
        metrics.heightFor(courierSlice(paragraph), 432);
        EXPECT_LE(metrics.cacheStatistics().bytes, 20000);
    }
    // At least two entries must remain, so a cache that empties itself for each new text would
    // fail; fewer than fifty shows that entries were really dropped.
    EXPECT_GE(metrics.cacheStatistics().entries, 2);
    EXPECT_LT(metrics.cacheStatistics().entries, 50);
    const qint64 before = metrics.cacheStatistics().measurements;
    metrics.heightFor(courierSlice(paragraph), 432);
    EXPECT_EQ(metrics.cacheStatistics().measurements, before) << "the newest text stays cached";
}

TEST(TextMetricsTest, ConcurrentHeightsEqualSerialOnes)
{
    std::vector<TextSlice> slices;
    // The texts run from 5 to 182 words. At 252 points a line holds 35 characters, or seven words
    // with their blanks, so the slices differ in their number of lines.
    for (int i = 0; i < 60; ++i)
        slices.push_back(courierSlice(QStringLiteral("word ").repeated(5 + i * 3)));
    // The serial run has its own metrics object. Sharing one would fill the cache beforehand and
    // leave the threads nothing to measure.
    TextMetrics serialMetrics;
    std::vector<QSizeF> serial;
    for (const TextSlice &slice : slices)
        serial.push_back(serialMetrics.heightFor(slice, 252));
    // Four threads measure every slice through one shared cache, each starting at another slice, so that
    // they meet on the same entries; each keeps its own results.
    TextMetrics shared;
    constexpr int threadCount = 4;
    // All rows get their full size before a thread starts. Each thread then writes only to its own
    // row and no vector grows, so the results need no lock.
    std::vector<std::vector<QSizeF>> parallel(threadCount, std::vector<QSizeF>(slices.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run. The rest is captured by reference and outlives them, as they are joined
        // below.
        threads.emplace_back([&, t] {
            // In the second round a thread asks again for what it has already measured, so lookups
            // of existing entries also run beside the other threads' work.
            for (int round = 0; round < 2; ++round) {
                for (std::size_t step = 0; step < slices.size(); ++step) {
                    // With 60 slices the threads start at 0, 15, 30 and 45, and the remainder
                    // wraps them round: thread 3 at step 20 takes slice 65 % 60 = 5.
                    const std::size_t i = (step + std::size_t(t) * slices.size() / threadCount) % slices.size();
                    parallel[std::size_t(t)][i] = shared.heightFor(slices[i], 252);
                }
            }
        });
    }
    // The results may be read only after every thread has been joined.
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(parallel[std::size_t(t)], serial) << "thread " << t;
}

TEST(TextMetricsTest, SizeOfATextCountsTrailingBlanks)
{
    TextAttributes courier;
    courier.font = Font{QStringLiteral("Courier New"), 12};
    const QSizeF plain = TextMetrics::sizeFor(AttributedString(QStringLiteral("word"), courier));
    const QSizeF blank = TextMetrics::sizeFor(AttributedString(QStringLiteral("word "), courier));
    EXPECT_GT(blank.width(), plain.width());
    // A text without characters has no width but still has the height of a line.
    const QSizeF empty = TextMetrics::sizeFor(AttributedString());
    EXPECT_NEAR(empty.width(), 0, 0.01);
    EXPECT_GT(empty.height(), 10);
    TextMetrics metrics;
    // 36 points hold five characters, so the text breaks into "two " and "words". The second line
    // fills the width exactly, which gives 36 by two lines of 12.
    EXPECT_EQ(metrics.sizeFor(AttributedString(QStringLiteral("two words"), courier), 36, courierTraits()),
              QSizeF(36, 24));
}

TEST(TextMetricsTest, CaretRectangles)
{
    TextMetrics metrics;
    // The first line starts at y 101, one point below the top of the rectangle, and the second at
    // 113. Offset 2 lies at 108 + 2 * 7.2 = 122.4, and offset 9, four characters into the second
    // line, at 136.8.
    const QRectF rect(108, 100, 36, 100); // five characters a line: "aaaa " "bbbb"
    const TextSlice slice = courierSlice(QStringLiteral("aaaa bbbb"));
    struct Case
    {
        const char *name;
        qsizetype offset;
        bool leftAffinity;
        // An empty value means that no caret is expected in this rectangle.
        std::optional<QPointF> topLeft;
    } cases[] = {
        {"start with left affinity", 0, true, QPointF(108, 101)},
        {"start without", 0, false, QPointF(108, 101)},
        {"inside a line with left affinity", 2, true, QPointF(122.4, 101)},
        {"inside a line without", 2, false, QPointF(122.4, 101)},
        {"wrap with left affinity: start of the line it starts", 5, true, QPointF(108, 113)},
        {"wrap without left affinity: end of the line it ends", 5, false, QPointF(144, 101)},
        {"end without left affinity", 9, false, QPointF(136.8, 113)},
        {"end with left affinity", 9, true, QPointF(136.8, 113)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> caret = metrics.caretRectInPointsRelativeToRect(slice, nullptr, rect, false,
                                                                                    c.offset, c.leftAffinity);
        // Must stop the test on a difference, because the expected point is dereferenced below as
        // soon as a caret exists.
        ASSERT_EQ(caret.has_value(), c.topLeft.has_value());
        if (!caret)
            continue;
        EXPECT_NEAR(caret->x(), c.topLeft->x(), 0.2);
        EXPECT_NEAR(caret->y(), c.topLeft->y(), 0.001);
        EXPECT_EQ(caret->size(), QSizeF(1, 12));
    }
    // The line found for an offset follows the same affinity as the caret. At the wrap, offset 5
    // gives "bbbb" with left affinity and "aaaa " without. At the two ends of the text there is
    // just one line to choose.
    EXPECT_EQ(metrics.lineRange(slice, rect, 5, true), (TextRange{5, 4}));
    EXPECT_EQ(metrics.lineRange(slice, rect, 5, false), (TextRange{0, 5}));
    EXPECT_EQ(metrics.lineRange(slice, rect, 0, true), (TextRange{0, 5}));
    EXPECT_EQ(metrics.lineRange(slice, rect, 9, false), (TextRange{5, 4}));
    const std::optional<QRectF> arrow = metrics.insertArrowInPointsRelativeToRect(slice, rect);
    ASSERT_TRUE(arrow);
    // The arrow stands four characters to the right of the rectangle's left edge, at 136.8.
    EXPECT_NEAR(arrow->x(), 108 + 4 * 7.2, 0.2);
}

// A paragraph cut into two pieces, "aaaa bbbb " in one rectangle and "cccc" in another: the cut follows
// the affinity like a wrap, so the caret there stands in one piece only, while the text's first and last
// offsets stand in their pieces under both affinities. A hard break is a break like any other: with left
// affinity the offset after it starts the next line, without it the offset ends the line before.
TEST(TextMetricsTest, CaretRectanglesAtTheCutsOfAParagraph)
{
    TextMetrics metrics;
    const QString text = QStringLiteral("aaaa bbbb cccc");
    // Offsets keep counting from the start of the whole text, also in the second piece: its first
    // character is offset 10 and its end is 14, not 0 and 4.
    const TextSlice first = courierSlice(text, TextRange{0, 10});
    const TextSlice second = courierSlice(text, TextRange{10, 4});
    const TextSlice broken = courierSlice(QStringLiteral("ab\ncd"));
    const QRectF top(108, 100, 36, 100);
    const QRectF bottom(108, 300, 36, 100);
    struct Case
    {
        const char *name;
        // A reference to one of the slices above, which live longer than the table.
        const TextSlice &slice;
        QRectF rect;
        qsizetype offset;
        bool leftAffinity;
        std::optional<QPointF> topLeft;
    } cases[] = {
        {"first piece, text start with left affinity", first, top, 0, true, QPointF(108, 101)},
        {"first piece, text start without", first, top, 0, false, QPointF(108, 101)},
        {"first piece, its wrap with left affinity", first, top, 5, true, QPointF(108, 113)},
        {"first piece, its wrap without", first, top, 5, false, QPointF(144, 101)},
        {"first piece, the cut with left affinity: not here", first, top, 10, true, std::nullopt},
        {"first piece, the cut without", first, top, 10, false, QPointF(144, 113)},
        {"second piece, the cut with left affinity", second, bottom, 10, true, QPointF(108, 301)},
        {"second piece, the cut without: not here", second, bottom, 10, false, std::nullopt},
        {"second piece, text end without", second, bottom, 14, false, QPointF(136.8, 301)},
        {"second piece, text end with left affinity", second, bottom, 14, true, QPointF(136.8, 301)},
        {"second piece, an offset of the first", second, bottom, 3, true, std::nullopt},
        {"hard break, before it", broken, top, 2, true, QPointF(122.4, 101)},
        {"hard break, after it with left affinity", broken, top, 3, true, QPointF(108, 113)},
        {"hard break, after it without: the end of the line before", broken, top, 3, false, QPointF(122.4, 101)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> caret = metrics.caretRectInPointsRelativeToRect(c.slice, nullptr, c.rect, false,
                                                                                    c.offset, c.leftAffinity);
        ASSERT_EQ(caret.has_value(), c.topLeft.has_value());
        if (!caret)
            continue;
        EXPECT_NEAR(caret->x(), c.topLeft->x(), 0.2);
        EXPECT_NEAR(caret->y(), c.topLeft->y(), 0.001);
    }
    // At the cut, the line lookup answers from the same piece as the caret: "bbbb " in the first
    // without left affinity, "cccc" in the second with it, and nothing in the other piece.
    EXPECT_EQ(metrics.lineRange(first, top, 10, false), (TextRange{5, 5}));
    EXPECT_FALSE(metrics.lineRange(first, top, 10, true));
    EXPECT_EQ(metrics.lineRange(second, bottom, 10, true), (TextRange{10, 4}));
    EXPECT_FALSE(metrics.lineRange(second, bottom, 10, false));
}

TEST(TextMetricsTest, CaretOffsetsCountCharacters)
{
    TextMetrics metrics;
    // One character but two UTF-16 units. Offset 1 therefore stands behind the emoji and offset 2
    // behind the "a"; counted in units, offset 1 would fall inside the emoji.
    const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80");
    const TextSlice slice = courierSlice(grinning + QStringLiteral("ab"));
    const std::optional<QRectF> afterA =
        metrics.caretRectInPointsRelativeToRect(slice, nullptr, QRectF(0, 0, 400, 100), false, 2, true);
    const std::optional<QRectF> afterEmoji =
        metrics.caretRectInPointsRelativeToRect(slice, nullptr, QRectF(0, 0, 400, 100), false, 1, true);
    ASSERT_TRUE(afterA && afterEmoji);
    // The difference of the two positions is the width of the "a" alone, so the width of the
    // emoji, which may come from another font, does not matter.
    EXPECT_NEAR(afterA->x() - afterEmoji->x(), 7.2, 0.05);
}

TEST(TextMetricsTest, TheCaretOfAnEmptyParagraphFollowsItsAlignment)
{
    LayoutFixture fixture;
    BaseItem *item = fixture.document.item(ItemType::general, QString());
    TextMetrics metrics;
    const QRectF rect(108, 100, 432, 100);
    const TextSlice empty = courierSlice(QString());
    // Sets the alignment on the item, since the empty text has no character to take one from. The
    // positions below show 0 as left, 1 as centred and 2 as right, and the automatic indent moves
    // the caret at 0 but not at 1.
    const auto caretX = [&](qint64 alignment, bool autoIndent) {
        item->setAlignment(alignment);
        return metrics.caretRectInPointsRelativeToRect(empty, item, rect, autoIndent, 0, false)->x();
    };
    EXPECT_NEAR(caretX(0, false), 108, 0.01);
    EXPECT_NEAR(caretX(0, true), 108 + iPix, 0.01);
    EXPECT_NEAR(caretX(1, true), 108 + 216, 0.01);
    EXPECT_NEAR(caretX(2, false), 108 + 432, 0.01);
}

TEST(TextMetricsTest, OneLineTextsMeasureAsTheirLayoutDoes)
{
    // Lines a monospaced font measures from its advance, and neighbours that it must lay out: each size
    // is the one the text layout finds.
    struct Case
    {
        const char *name;
        QString text;
        double width;
        Font font;
        ParagraphStyle style;
    };
    const Font courier{QStringLiteral("Courier New"), 12};
    ParagraphStyle indented;
    indented.firstLineHeadIndent = 24;
    indented.tailIndent = 10;
    ParagraphStyle oddIndent;
    // A third is 21.33 sixty-fourths, so this indent cannot be held exactly by a layout that
    // counts in 64ths of a unit.
    oddIndent.firstLineHeadIndent = 1.0 / 3;
    ParagraphStyle spaced;
    spaced.lineSpacing = 6;
    spaced.alignment = TextAlignment::Left;
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    ParagraphStyle justified;
    justified.alignment = TextAlignment::Justified;
    // The 94 characters from "!" to "~". The blank is left out here and has cases of its own.
    // Together they take 676.8 points, well within the width of 1000.
    QString ascii;
    for (char16_t c = 0x21; c <= 0x7E; ++c)
        ascii.append(QChar(c));
    // Ten characters take 72 points. They are measured once in exactly that width, where a
    // rounding error could cause a wrap, and once in 79.2, which leaves one cell free.
    const QString tenCells = QStringLiteral("ABCDEFGHIJ");
    const Case cases[] = {
        {"cue", QStringLiteral("ANNA"), 252, courier, {}},
        {"heading", QStringLiteral("INT. KITCHEN - NIGHT"), 432, courier, {}},
        {"every printable character", ascii, 1000, courier, {}},
        {"leading and inner blanks", QStringLiteral("  two  blanks"), 432, courier, {}},
        {"trailing blank", QStringLiteral("ends in a blank "), 432, courier, {}},
        {"bold", QStringLiteral("BOLD WORDS"), 432, Font{QStringLiteral("Courier New"), 12, true}, {}},
        {"italic 10.5 points", QStringLiteral("small words"), 432, Font{QStringLiteral("Courier New"), 10.5, false, true}, {}},
        {"indented", QStringLiteral("an indented line"), 300, courier, indented},
        {"indent between 64ths", QStringLiteral("odd indent"), 300, courier, oddIndent},
        {"line spacing", QStringLiteral("spaced"), 300, courier, spaced},
        {"centred", QStringLiteral("centred"), 300, courier, centred},
        {"justified", QStringLiteral("justified"), 300, courier, justified},
        {"unlimited width", QStringLiteral("(MORE)"), TextFrame::unlimited, courier, {}},
        {"exactly ten cells", tenCells, 10 * 7.2, courier, {}},
        {"one cell short of ten", tenCells, 11 * 7.2, courier, {}},
        {"two lines", QStringLiteral("words that wrap onto a second line"), 100, courier, {}},
        {"line feed", QStringLiteral("one\ntwo"), 432, courier, {}},
        {"tab", QStringLiteral("a\tb"), 432, courier, {}},
        {"outside ASCII", QStringLiteral("caf\u00e9 \u2014 na\u00efve"), 432, courier, {}},
        {"proportional font", QStringLiteral("Body text"), 432, Font{QStringLiteral("Charter"), 12}, {}},
    };
    TextMetrics metrics;
    for (const Case &c : cases) {
        TextAttributes attributes;
        attributes.font = c.font;
        attributes.paragraphStyle = c.style;
        const AttributedString text(c.text, attributes);
        // The reference is a direct layout without a limit on the height, which never touches the
        // metrics object.
        const QSizeF laidOut = TextFrame(text, text.wholeRange(), QSizeF(c.width, TextFrame::unlimited)).size();
        EXPECT_EQ(metrics.heightFor(TextSlice(text, std::nullopt, Traits::makeDefault()), c.width), laidOut) << c.name;
    }
}

TEST(TextMetricsTest, AnEditOfALineOfTheSameLengthAndEndsIsMeasuredAgain)
{
    // The same length, head and tail: only the middle tells the two lines apart.
    const QString head(48, QLatin1Char('x'));
    const QString tail(16, QLatin1Char('y'));
    const TextSlice oneLine = courierSlice(head + QStringLiteral("abcd") + tail);
    const TextSlice twoLines = courierSlice(head + QStringLiteral("a\ncd") + tail);
    TextMetrics metrics;
    EXPECT_EQ(metrics.heightFor(oneLine, 1000).height(), 12);
    // This lookup does not measure: it returns nothing for a text that has no entry. A size here
    // would mean that the entry of the other line had been taken for this one.
    EXPECT_EQ(metrics.cachedHeightFor(twoLines, 1000), std::nullopt);
    EXPECT_EQ(metrics.heightFor(twoLines, 1000).height(), 24);
    EXPECT_EQ(metrics.heightFor(oneLine, 1000).height(), 12);
}

TEST(TextMetricsTest, JustifiedParagraphsMeasureAsTheirLayoutDoes)
{
    ParagraphStyle justified;
    justified.alignment = TextAlignment::Justified;
    justified.firstLineHeadIndent = 24;
    justified.lineSpacing = 2;
    // Long enough to wrap many times at 300 points, so that there are lines stretched to the full
    // width as well as a last line that is not.
    const QString words = QStringLiteral("The morning came slowly over the hills, and with it the first carts to the "
                                         "market, loaded with apples, cabbages and the last of the summer's plums. ");
    // A second run from the 20th character on: none, a bold one, or a left-aligned one.
    enum class SecondRun { none, bold, leftAligned };
    const struct
    {
        const char *name;
        QString text;
        Font font;
        // The default lets the cases with uniform attributes leave this out.
        SecondRun second = SecondRun::none;
    } cases[] = {
        {"book paragraph", words.repeated(4), Font{QStringLiteral("Charter"), 12}},
        {"monospaced", words.repeated(3), Font{QStringLiteral("Courier New"), 12}},
        {"with a line break", words + QStringLiteral("\n") + words, Font{QStringLiteral("Charter"), 12}},
        {"right to left", QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ").repeated(30),
         Font{QStringLiteral("Charter"), 12}},
        {"a bold run", words.repeated(3), Font{QStringLiteral("Charter"), 12}, SecondRun::bold},
        {"a left-aligned run", words.repeated(3), Font{QStringLiteral("Charter"), 12}, SecondRun::leftAligned},
    };
    for (const auto &c : cases) {
        TextAttributes attributes;
        attributes.font = c.font;
        attributes.paragraphStyle = justified;
        MutableAttributedString made(c.text, attributes);
        // Runs from offset 20 to the end of the text, so the attributes change inside the first
        // line and not at a line start.
        const TextRange second{20, made.length() - 20};
        if (c.second == SecondRun::bold) {
            made.setFont(Font{c.font.family, c.font.pointSize, true}, second);
        } else if (c.second == SecondRun::leftAligned) {
            ParagraphStyle left = justified;
            left.alignment = TextAlignment::Left;
            made.setParagraphStyle(left, second);
        }
        const AttributedString text(made);
        const TextSlice slice(text, std::nullopt, Traits::makeDefault());
        // A slice that starts inside the paragraph, as the later piece of a cut paragraph does. It
        // must measure like a frame over the same range, not like the whole text or a text of its
        // own.
        const TextRange rest{40, text.length() - 40};
        TextMetrics metrics;
        EXPECT_EQ(metrics.heightFor(slice, 300), TextFrame(text, text.wholeRange(), QSizeF(300, TextFrame::unlimited)).size())
            << c.name;
        EXPECT_EQ(metrics.heightFor(TextSlice(text, rest, Traits::makeDefault()), 300),
                  TextFrame(text, rest, QSizeF(300, TextFrame::unlimited)).size())
            << c.name;
        // A limit of 80 points cuts the longer texts off, so the number of lines, the visible
        // range and the size must all stop at the same line as the frame.
        const TextFrame limited(text, text.wholeRange(), QSizeF(300, 80));
        const TextMetrics::Fit fit = metrics.fit(slice, QSizeF(300, 80));
        EXPECT_EQ(fit.lines, limited.lineCount()) << c.name;
        EXPECT_EQ(fit.visible, limited.visibleRange()) << c.name;
        EXPECT_EQ(fit.size, limited.size()) << c.name;
        const TextFrame all(text, text.wholeRange(), QSizeF(300, TextFrame::unlimited));
        const std::shared_ptr<const TextMetrics::Lines> lines = metrics.lines(slice, 300);
        // The loop reads both vectors by line number, so a different number of lines has to end
        // the test here.
        ASSERT_EQ(qsizetype(lines->ends.size()), all.lineCount()) << c.name;
        for (qsizetype line = 0; line < all.lineCount(); ++line) {
            EXPECT_EQ(lines->ends[std::size_t(line)], all.lineRange(line).end()) << c.name << " line " << line;
            // A line's bounds are relative to its origin, so the top of the line in the frame is
            // the sum of the two.
            EXPECT_EQ(lines->tops[std::size_t(line)], all.lineOrigin(line).y() + all.lineBounds(line).top())
                << c.name << " line " << line;
        }
        EXPECT_EQ(lines->width, all.size().width()) << c.name;
    }
}
