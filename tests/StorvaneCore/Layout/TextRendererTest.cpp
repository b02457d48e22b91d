/*
 * Draws text into images held in memory and judges the result by its pixels, counting those that
 * pass a colour test in some area or comparing two whole images. The tests with a document add
 * items to an EngineFixture, lay it out and then draw the canvases of an item; layout has to come
 * first, because it makes the canvases. After a draw the renderer still holds its lines and the
 * text it showed, and the tests use these to work out where to look. The simpler drawing path is
 * compared with a TextFrame painted into a second image.
 */
#include "EngineFixture.h"

#include "Layout/Canvas.h"
#include "Layout/Clickable.h"
#include "Layout/Proxy.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Constants.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A selection inside one item, from one UTF-16 offset to another (a caret when they are equal).
class OneItemSelection : public RendererSelection
{
public:
    // Not owned. Null means that nothing is selected, whatever the offsets say.
    BaseItem *item = nullptr;
    qsizetype start = 0;
    qsizetype end = 0;

    bool exists() const override { return item != nullptr; }
    BaseItem *startItem() const override { return item; }
    BaseItem *endItem() const override { return item; }
    qsizetype startOffset() const override { return start; }
    qsizetype endOffset() const override { return end; }
    // Cuts the selection down to the given range. A caret at 4 in the range {0, 15} gives {4, 0},
    // an empty but present result; for the range {0, 3} the end, 3, lies before the start, 4, and
    // there is none.
    std::optional<TextRange> intersection(const Proxy &proxy, TextRange range) const override
    {
        if (!item || proxy.item() != item)
            return std::nullopt;
        const qsizetype from = std::max(range.location, start);
        const qsizetype to = std::min(range.end(), end);
        // Equal ends must pass, otherwise a caret would never be reported.
        if (to < from)
            return std::nullopt;
        return TextRange{from, to - from};
    }
    // Inside one item, no item lies between the ends.
    bool containsInTheMiddle(const BaseItem &) const override { return false; }
};

// Gives the same ranges for whichever item it is asked about, so a test with typos should draw a
// single item.
class FixedTypos : public TypoSource
{
public:
    QSet<TextRange> ranges;
    QSet<TextRange> typos(const BaseItem &) const override { return ranges; }
};

// Asks for the exact colour, so pixels where the edge of a letter blends with the selection do not
// count.
bool isSelectionColour(QRgb pixel)
{
    return QColor(pixel) == QColor(0xb3, 0xd7, 0xff);
}
// Uses limits and not one exact value, so that softened edges of the underline are counted too.
bool isTypoRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}
bool isHighlightCyan(QRgb pixel)
{
    return qRed(pixel) < 100 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}
// Takes the dark half of the grey scale. The selection colour has a grey value of 208 and pure
// cyan 167, so neither counts as text.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Draws every canvas of the item's proxy into a white page image at zoom 1.
struct Drawn
{
    QImage image;
    std::vector<CanvasPointer> canvases;
    qsizetype lines = 0;
};

// Needs a laid-out item with at least one canvas. The image takes its size from the page of the
// first canvas, and each canvas is then drawn at its own place on the page. The line counts of the
// single draws are added up, while the renderer afterwards describes only the last of them.
Drawn drawItem(EngineFixture &fixture, TextRenderer &renderer, const BaseItem &item, const TextDrawing &drawing)
{
    Drawn drawn;
    drawn.canvases = fixture.canvases.canvasFor(item);
    const Page *page = drawn.canvases.front()->page();
    drawn.image = QImage(int(page->managedSizeWidth() * drawing.zoom), int(page->managedSizeHeight() * drawing.zoom),
                         QImage::Format_ARGB32);
    drawn.image.fill(Qt::white);
    QPainter painter(&drawn.image);
    for (const CanvasPointer &canvas : drawn.canvases) {
        drawn.lines += renderer.draw(painter, &canvas->proxy(), canvas->textSlice(), canvas->pageRect().canonical,
                                     canvas->page(), drawing);
    }
    return drawn;
}

// The rightmost x of the row with a pixel that passes the test; -1 when none does.
int rightmostIn(const QImage &image, int y, bool (*test)(QRgb))
{
    // Searches from the right edge inwards, so the first match is the answer.
    for (int x = image.width() - 1; x >= 0; --x) {
        if (test(image.pixel(x, y)))
            return x;
    }
    return -1;
}

int countIn(const QImage &image, const QRect &area, bool (*test)(QRgb))
{
    int count = 0;
    // Callers pass areas that may reach past the image, such as a rectangle grown by a pixel;
    // reading a pixel outside it would be invalid.
    const QRect clipped = area.intersected(image.rect());
    // The bottom and right of a QRect are its last row and column, not one past them, hence the
    // comparison with <=.
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(TextRendererTest, DrawsExactlyTheCuttersLinesInsideTheCanvas)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(4));
    fixture.layout();
    TextRenderer renderer;
    const Drawn drawn = drawItem(fixture, renderer, *action, {});
    ASSERT_EQ(drawn.canvases.size(), 1u);
    const Canvas &canvas = *drawn.canvases.front();
    EXPECT_EQ(drawn.lines, 4);
    // The last drawn line must end where the slice ends, so the renderer breaks the text just as
    // the layout did when it cut the canvas.
    EXPECT_EQ(renderer.lines().back().range.end(), canvas.textSlice().range.end());
    EXPECT_TRUE(renderer.last());

    // Rounded outwards to whole pixels. The check below allows one more pixel on each side for the
    // soft edges of letters.
    const QRect inside = canvas.pageRect().canonical.toAlignedRect();
    const int ink = countIn(drawn.image, drawn.image.rect(), isInk);
    EXPECT_GT(ink, 100);
    // Equal counts for the whole image and for the canvas area mean that every dark pixel lies
    // inside the canvas.
    EXPECT_EQ(countIn(drawn.image, inside.adjusted(-1, -1, 1, 1), isInk), ink) << "no ink outside the canvas";
}

TEST(TextRendererTest, SelectionStretchesEarlierLinesToTheRightEdgePlusTwo)
{
    EngineFixture fixture;
    // About two and a half wrapped lines.
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("words ").repeated(26));
    fixture.layout();
    OneItemSelection selection;
    TextRenderer renderer;
    renderer.setSelection(&selection);
    selection.item = action;
    selection.start = 10;
    selection.end = 0; // set below, inside the last line

    // This first draw only finds out where the lines break. With the end at 0, before the start at
    // 10, the selection meets no text; the real end is then set 12 characters into the third line.
    drawItem(fixture, renderer, *action, {});
    ASSERT_EQ(renderer.lines().size(), 3u);
    selection.end = renderer.lines()[2].range.location + 12;
    const Drawn drawn = drawItem(fixture, renderer, *action, {});
    const QRectF rect = drawn.canvases.front()->pageRect().canonical;

    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Line &line = renderer.lines()[i];
        // The selection starts at offset 10 in the first line, but at the line's own start in the
        // two that follow.
        const qsizetype from = i == 0 ? selection.start : line.range.location;
        const QRectF box = TextRenderer::boxOf(line, from, i == 2 ? selection.end : line.range.end());
        // One row through the middle of the line is enough to find the left and right edges of the
        // selection.
        const int row = int(box.center().y());
        // Lines that the selection runs past are filled to two points beyond the canvas. The last
        // line ends at the selected character.
        const double expectedRight = i < 2 ? rect.right() + 2 : box.right();
        EXPECT_NEAR(rightmostIn(drawn.image, row, isSelectionColour), expectedRight, 2);
        EXPECT_GT(countIn(drawn.image, QRect(int(box.left()) + 1, row, int(box.width()) - 2, 1), isSelectionColour), 0);
        EXPECT_EQ(countIn(drawn.image, QRect(0, row, int(box.left()) - 1, 1), isSelectionColour), 0)
            << "nothing left of the selection's start";
    }
}

TEST(TextRendererTest, NoOverlaysForPrintWithoutTyposOrWithoutProxy)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Helo wrld, the quick brown fox."));
    // Covers "the q". The selection from 2 to 20 and the typo "Helo" overlap other parts of the
    // text, so that all three overlays have something to show.
    action->setHighlightRanges({TextRange{11, 5}});
    fixture.layout();
    OneItemSelection selection;
    selection.item = action;
    selection.start = 2;
    selection.end = 20;
    FixedTypos typos;
    typos.ranges = {TextRange{0, 4}};
    TextRenderer renderer;
    renderer.setSelection(&selection);
    renderer.setTypoSource(&typos);

    struct Case
    {
        const char *name;
        Intent intent;
        bool showTypos;
        bool overlays;
    };
    // Selection, typo underline and highlight come and go together: print drops them even though
    // typos are asked for, and on the screen they all disappear when typos are switched off.
    for (const Case &c : {Case{"screen", Intent::screen, true, true}, Case{"print", Intent::print, true, false},
                          Case{"screen without typos", Intent::screen, false, false}}) {
        SCOPED_TRACE(c.name);
        TextDrawing drawing;
        drawing.intent = c.intent;
        drawing.showTypos = c.showTypos;
        const Drawn drawn = drawItem(fixture, renderer, *action, drawing);
        const QRect all = drawn.image.rect();
        EXPECT_EQ(countIn(drawn.image, all, isSelectionColour) > 0, c.overlays);
        EXPECT_EQ(countIn(drawn.image, all, isTypoRed) > 0, c.overlays);
        EXPECT_EQ(countIn(drawn.image, all, isHighlightCyan) > 0, c.overlays);
        EXPECT_GT(countIn(drawn.image, all, isInk), 50) << "the text is drawn";
    }

    // Without a proxy: the text alone.
    const CanvasPointer canvas = fixture.canvases.canvasFor(*action).front();
    QImage image(700, 800, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The selection and the typos are still set on the renderer. Without a proxy it has no item to
    // ask them for, so the text is drawn without overlays.
    renderer.draw(painter, nullptr, canvas->textSlice(), canvas->pageRect().canonical, canvas->page(), {});
    // The painter has to finish before the pixels are read.
    painter.end();
    EXPECT_EQ(countIn(image, image.rect(), isSelectionColour), 0);
    EXPECT_EQ(countIn(image, image.rect(), isTypoRed), 0);
    EXPECT_GT(countIn(image, image.rect(), isInk), 50);
}

TEST(TextRendererTest, TypoUnderlineFollowsTheCaretRule)
{
    // The typo "Helo" covers [0, 4) of "Helox wrld here".
    struct Case
    {
        const char *name;
        // Equal offsets stand for a caret. No value leaves the item null, so nothing is selected.
        std::optional<std::pair<qsizetype, qsizetype>> selection; // start and end offsets in the item
        bool underlined;
    };
    // The underline is held back only for a caret between the end of the typo and the end of the
    // word it stands in, here offsets 4 and 5 of "Helox". A caret inside the typo or behind the
    // blank does not hide it, and neither does a range that ends at 4.
    const Case cases[] = {
        {"no selection", std::nullopt, true},
        {"caret right behind the word", std::pair<qsizetype, qsizetype>{4, 4}, false},
        {"caret further on in the same word", std::pair<qsizetype, qsizetype>{5, 5}, false},
        {"caret after a blank", std::pair<qsizetype, qsizetype>{6, 6}, true},
        {"caret inside the word", std::pair<qsizetype, qsizetype>{2, 2}, true},
        {"a range ending behind the word", std::pair<qsizetype, qsizetype>{1, 4}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Helox wrld here"));
        fixture.layout();
        OneItemSelection selection;
        if (c.selection) {
            selection.item = action;
            selection.start = c.selection->first;
            selection.end = c.selection->second;
        }
        FixedTypos typos;
        typos.ranges = {TextRange{0, 4}};
        TextRenderer renderer;
        // A see-through selection paints nothing over the row of the underline, while its offsets
        // still take part in the rule.
        renderer.selectionColor = Qt::transparent;
        renderer.setSelection(&selection);
        renderer.setTypoSource(&typos);
        const Drawn drawn = drawItem(fixture, renderer, *action, {});
        const QRectF box = TextRenderer::boxOf(renderer.lines().front(), 0, 4);
        // A strip three pixels high, beginning one above the bottom of the four letters, where the
        // underline is expected.
        const QRect underline(int(box.left()), int(std::trunc(box.bottom())) - 1, int(box.width()), 3);
        EXPECT_EQ(countIn(drawn.image, underline, isTypoRed) > 0, c.underlined);
        // If the whole image has as many red pixels as the strip, widened by one pixel on each
        // side, there is no red anywhere else.
        EXPECT_EQ(countIn(drawn.image, drawn.image.rect(), isTypoRed),
                  countIn(drawn.image, underline.adjusted(-1, 0, 1, 0), isTypoRed))
            << "the underline stays under the word";
    }
}

TEST(TextRendererTest, UpperCaseDisplayKeepsRunsAndOffsets)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    BaseItem *heading = fixture.add(scene, ItemType::intExt, QStringLiteral("straße - day"));
    const AttributedString stored = heading->text()->attributedString().value();
    const QString storedString = stored.string();
    // Looked up and not taken as 0, so the test also holds if the heading's text has something in
    // front of the typed words.
    const qsizetype word = storedString.indexOf(QStringLiteral("straße"));
    ASSERT_GE(word, 0);
    MutableAttributedString bold(stored);
    // Makes the six letters of the word bold. If the capitals changed the length of the text, the
    // end of this run would no longer fall on the same letter.
    bold.modifyAttributes(TextRange{word, 6}, [](TextAttributes &attributes) {
        Font font = attributes.font.value_or(Font{});
        font.bold = true;
        attributes.font = font;
    });
    heading->text()->setAttributedString(AttributedString(bold));
    fixture.layout();

    TextRenderer renderer;
    drawItem(fixture, renderer, *heading, {});
    const AttributedString &shown = renderer.text();
    // toUpper turns "ß" into "SS" and makes the text one character longer. Putting the "ß" back
    // gives the text its stored length again, so each offset still names the same character.
    QString expected = storedString.toUpper();
    expected.replace(QStringLiteral("STRASSE"), QStringLiteral("STRAßE"));
    EXPECT_EQ(shown.string(), expected) << "ß has no capital of the same length and stays";
    EXPECT_EQ(heading->text()->attributedString()->string(), storedString) << "the stored text keeps its case";
    // The first and last letter of the word are bold and its neighbours are not, so the run has
    // neither moved nor grown.
    EXPECT_TRUE(shown.attributesAt(word).font->bold);
    EXPECT_TRUE(shown.attributesAt(word + 5).font->bold);
    EXPECT_FALSE(shown.attributesAt(word + 6).font.value_or(Font{}).bold);
    if (word > 0) {
        EXPECT_FALSE(shown.attributesAt(word - 1).font.value_or(Font{}).bold);
    }
}

TEST(TextRendererTest, RevisionMarksAddOneClickableEachAndStandInTheMargin)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(3));
    // As an offset this lies behind the last character, so the mark belongs to the line that ends
    // there.
    const qsizetype length = action->text()->attributedString()->length();
    action->addMark(length); // deleted at the very end of the text
    BaseItem *typed = fixture.add(nullptr, ItemType::general, linesOfText(3));
    typed->setAttribute(QStringLiteral("Revision"), QStringLiteral("r1"), TextRange{2, 3}); // on the first line
    fixture.layout();

    ClickableContainer clickables;
    TextRenderer renderer;
    renderer.setClickables(&clickables);
    TextDrawing drawing;
    drawing.mark = QStringLiteral("*");
    const Drawn drawn = drawItem(fixture, renderer, *action, drawing);
    ASSERT_EQ(clickables.clickables.size(), 1u) << "marked once, beside the line that ends the text";
    const Line &lastLine = renderer.lines().back();
    const QRectF lastBox = TextRenderer::boxOf(lastLine, lastLine.range.location, lastLine.range.end());
    const PagePoint position = *clickables.clickables.front()->position;
    const Page *page = fixture.canvases.canvasFor(*action).front()->page();
    // The mark stands 56.6 points from the right edge of the page, rounded down. Its height
    // follows from the box of its line: three up from the top, then down by the line's height plus
    // one, rounded up.
    EXPECT_EQ(position.x(), std::floor(page->managedSizeWidth() - 56.6));
    EXPECT_EQ(position.y(), std::ceil(lastBox.top() - 3 + lastLine.bounds.height() + 1));
    // The last 60 points of the page, which take in the mark at 56.6 from the edge.
    const QRect margin(int(page->managedSizeWidth() - 60), 0, 60, drawn.image.height());
    EXPECT_GT(countIn(drawn.image, margin, isInk), 0) << "the mark is drawn in the right margin";

    drawItem(fixture, renderer, *action, drawing);
    EXPECT_EQ(clickables.clickables.size(), 1u) << "a repaint replaces, it does not add";

    // Drawing another item adds its mark and keeps that of the first. The container is shared
    // between draws, and only marks of the item being drawn are replaced.
    drawItem(fixture, renderer, *typed, drawing);
    ASSERT_EQ(clickables.clickables.size(), 2u);
    const Line &firstLine = renderer.lines().front();
    const QRectF firstBox = TextRenderer::boxOf(firstLine, firstLine.range.location, firstLine.range.end());
    EXPECT_EQ(clickables.clickables.back()->position->y(),
              std::ceil(firstBox.top() - 3 + firstLine.bounds.height() + 1));

    // The mark text stays set, so only the change of intent can take the mark away.
    TextDrawing print = drawing;
    print.intent = Intent::print;
    const Drawn printed = drawItem(fixture, renderer, *action, print);
    EXPECT_EQ(countIn(printed.image, margin, isInk), 0) << "no revision marks in print";
}

TEST(TextRendererTest, ADetachedProxyDrawsNothing)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Gone."));
    fixture.layout();
    const CanvasPointer canvas = fixture.canvases.canvasFor(*action).front();
    // A proxy without an item. This is a different case from passing no proxy at all, which draws
    // the text.
    Proxy detached(nullptr, &fixture.canvases);
    TextRenderer renderer;
    QImage image(700, 800, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The return value is still 1 although nothing is painted, so it cannot be used to tell
    // whether any ink was laid down.
    EXPECT_EQ(renderer.draw(painter, &detached, canvas->textSlice(), canvas->pageRect().canonical, canvas->page(),
                            {}),
              1);
    painter.end();
    EXPECT_EQ(countIn(image, image.rect(), isInk), 0);
}

TEST(TextRendererTest, SimpleDrawUsesTheRunColoursAndTheDefaultColour)
{
    TextAttributes red;
    red.font = Font{QStringLiteral("Courier New"), 12};
    red.foregroundColor = QColor(Qt::red);
    TextAttributes plain;
    plain.font = red.font;
    MutableAttributedString text(QStringLiteral("RED "), red);
    text.append(AttributedString(QStringLiteral("PLAIN"), plain));

    struct Case
    {
        const char *name;
        std::optional<QColor> defaultColor;
        bool redRun;
        QColor plainColor;
    };
    const Case cases[] = {
        {"the run's colour, the pen for the rest", std::nullopt, true, Qt::black},
        {"a default colour for text without one", QColor(Qt::blue), true, Qt::blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TextRenderer renderer;
        renderer.simpleDraw(painter, text, QRectF(10, 10, 180, 20), 1, false, c.defaultColor);
        painter.end();
        ASSERT_EQ(renderer.lines().size(), 1u);
        // The second run begins at offset 4. Four characters of 7.2 from the left edge at 10 put
        // it at 38.8, so red is looked for in columns 10 to 37 and the other colour from 39 on.
        // Column 38, where the runs meet, belongs to neither area.
        const double plainStart = 10 + renderer.lines().front().frame.xForOffset(0, 4);
        const QRect redArea(10, 0, int(plainStart) - 10, 40);
        const QRect plainArea(int(plainStart) + 1, 0, 200 - int(plainStart) - 1, 40);
        auto isRed = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; };
        // Anti-aliased ink: darker than the paper and of the wanted hue (grey or blue).
        const bool wantBlue = c.plainColor == QColor(Qt::blue);
        auto isPlainInk = [wantBlue](QRgb pixel) {
            // Light pixels are paper or faint edges and have no clear hue.
            if (qRed(pixel) > 200 && qBlue(pixel) > 200)
                return false;
            // Blue ink has far more blue than red even where it is softened, while black ink
            // softens to grey with both nearly equal.
            const int blueOverRed = qBlue(pixel) - qRed(pixel);
            return wantBlue ? blueOverRed > 60 : std::abs(blueOverRed) < 30;
        };
        int red = 0;
        int plainInk = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QRgb pixel = image.pixel(x, y);
                red += redArea.contains(x, y) && isRed(pixel) ? 1 : 0;
                plainInk += plainArea.contains(x, y) && isPlainInk(pixel) ? 1 : 0;
            }
        }
        EXPECT_GT(red, 5);
        EXPECT_GT(plainInk, 5);
    }
}

// Runs in the colour of the pen are drawn without their colour (a layout without a format per run is
// much cheaper to make); the page must look exactly as the text drawn with every colour it has: other
// colours, uncoloured runs, a second font, an underline in the text's colour and wrapped lines included, in the light and dark appearance
// and with a default text colour.
TEST(TextRendererTest, RunsInThePensColourDrawAsWithTheirColour)
{
    TextAttributes black;
    black.font = Font{QStringLiteral("Courier New"), 12};
    black.foregroundColor = QColor(Qt::black);
    TextAttributes bold = black;
    bold.font->bold = true;
    TextAttributes red = black;
    red.foregroundColor = QColor(Qt::red);
    // Has no colour of its own, so it is drawn in whatever colour the pen has.
    TextAttributes uncoloured;
    uncoloured.font = black.font;
    TextAttributes underlined = black;
    underlined.underlineStyle = UnderlineStyle::Single;
    MutableAttributedString text(QStringLiteral("JOHN walks to the door "), black);
    text.append(AttributedString(QStringLiteral("SLOWLY "), bold));
    text.append(AttributedString(QStringLiteral("underlined"), underlined));
    text.append(AttributedString(QStringLiteral(" "), black));
    text.append(AttributedString(QStringLiteral("and red "), red));
    text.append(AttributedString(QStringLiteral("then plain words "), uncoloured));
    text.append(AttributedString(QStringLiteral("and black again to wrap the line."), black));

    struct Case
    {
        const char *name;
        bool dark;
        std::optional<QColor> defaultColor;
        QColor pen;
        // The text with all its colours already changed for the case. It is painted directly as
        // the expected image.
        AttributedString shown;
    };
    const Case cases[] = {
        {"light paper", false, std::nullopt, Qt::black, text},
        {"dark paper: black becomes the white pen", true, std::nullopt, Qt::white,
         AttributedStringUtilities::darkVersion(text)},
        {"a default colour takes black's place", false, QColor(Qt::blue), Qt::blue,
         AttributedStringUtilities::defaultColorVersion(text, Qt::blue)},
    };
    const QRectF rect(10, 10, 230, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn(260, 120, QImage::Format_ARGB32);
        // Both black and white letters show on grey, so one background serves the light and the
        // dark case.
        drawn.fill(Qt::gray);
        // Copied before anything is drawn, so both images start from the same pixels. Painting on
        // one detaches it from the other.
        QImage expected = drawn;
        TextRenderer renderer;
        {
            // The inner block ends the painter's life, so drawing is complete before the images
            // are compared.
            QPainter painter(&drawn);
            renderer.simpleDraw(painter, text, rect, 1, c.dark, c.defaultColor);
        }
        {
            QPainter painter(&expected);
            // The expected image needs the pen set by hand, for the runs without a colour. The
            // renderer is given only the dark flag and the default colour and has to arrive at the
            // same pen.
            painter.setPen(QPen(QBrush(c.pen), 0));
            TextFrame(c.shown, c.shown.wholeRange(), rect.size()).draw(painter, rect.topLeft());
        }
        // Checked first, because a text on one line would not show whether dropping the colours
        // moves the line breaks.
        ASSERT_GT(renderer.lines().size(), 1u) << "the text wraps";
        EXPECT_FALSE(renderer.text().attributesAt(0).foregroundColor) << "the pen's colour is taken off";
        EXPECT_TRUE(renderer.text().attributesAt(text.string().indexOf(u"red")).foregroundColor);
        EXPECT_TRUE(drawn == expected) << "the drawn text differs from the text with all its colours";
    }
}

// A revised run shows its mark as an underline, drawn as the text with the mark made visible first and its
// colour version taken after: in the pen's colour (black on light paper, white on dark, the default
// colour), and in its own colour where it has another.
TEST(TextRendererTest, RevisedRunsDrawUnderlinedInTheirColour)
{
    TextAttributes black;
    black.font = Font{QStringLiteral("Courier New"), 12};
    black.foregroundColor = QColor(Qt::black);
    TextAttributes revised = black;
    // Only the custom attribute is set. The underline is not part of the stored text and has to
    // come from the drawing.
    revised.custom.insert(revisionAttribute, QStringLiteral("1"));
    TextAttributes revisedRed = revised;
    revisedRed.foregroundColor = QColor(Qt::red);
    MutableAttributedString text(QStringLiteral("MARGARET (CONT'D) "), black);
    text.append(AttributedString(QStringLiteral("rewrote these words "), revised));
    text.append(AttributedString(QStringLiteral("and these in red "), revisedRed));
    text.append(AttributedString(QStringLiteral("and left the rest of the line alone."), black));
    const AttributedString visible = AttributedStringUtilities::withVisibleVirtualAttributes(text);

    struct Case
    {
        const char *name;
        bool dark;
        std::optional<QColor> defaultColor;
        QColor pen;
        AttributedString shown;
    };
    // On dark paper the expected text gets its underlines first and its colours after. With a
    // default colour it is the other way round: the colour is replaced first, and the underlines
    // are added to the result.
    const Case cases[] = {
        {"light paper", false, std::nullopt, Qt::black, visible},
        {"dark paper: the bars turn white with the text", true, std::nullopt, Qt::white,
         AttributedStringUtilities::darkVersion(visible)},
        {"a default colour", false, QColor(Qt::blue), Qt::blue,
         AttributedStringUtilities::withVisibleVirtualAttributes(
             AttributedStringUtilities::defaultColorVersion(text, Qt::blue))},
    };
    const QRectF rect(10, 10, 230, 120);
    const qsizetype revisedAt = text.string().indexOf(u"rewrote");
    // The search needs the longer phrase, since "these" alone would first be found in "rewrote
    // these words".
    const qsizetype redAt = text.string().indexOf(u"these in red");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn(260, 140, QImage::Format_ARGB32);
        drawn.fill(Qt::gray);
        QImage expected = drawn;
        TextRenderer renderer;
        {
            QPainter painter(&drawn);
            renderer.simpleDraw(painter, text, rect, 1, c.dark, c.defaultColor);
        }
        {
            QPainter painter(&expected);
            painter.setPen(QPen(QBrush(c.pen), 0));
            TextFrame(c.shown, c.shown.wholeRange(), rect.size()).draw(painter, rect.topLeft());
        }
        const TextAttributes shownRevised = renderer.text().attributesAt(revisedAt);
        EXPECT_EQ(shownRevised.underlineStyle, UnderlineStyle::Single);
        EXPECT_FALSE(shownRevised.foregroundColor) << "the pen's colour is taken off";
        const TextAttributes shownRed = renderer.text().attributesAt(redAt);
        EXPECT_EQ(shownRed.underlineStyle, UnderlineStyle::Single);
        // Red is not the pen's colour in any of the cases, so it stays on the run, in the shade
        // that the case's colour version gives it.
        EXPECT_EQ(shownRed.foregroundColor, c.shown.attributesAt(redAt).foregroundColor);
        EXPECT_FALSE(renderer.text().attributesAt(0).underlineStyle) << "an unrevised run has no bar";
        // Compares every pixel, so a bar of another thickness, place or colour fails even when the
        // attributes checked above are right.
        EXPECT_TRUE(drawn == expected) << "the drawn text differs from the text with its marks made visible";
    }
}

TEST(TextRendererTest, AMarkBesideTheLeftColumnOfADualDialogueStandsInTheLeftMargin)
{
    EngineFixture fixture;
    BaseItem *dual = fixture.add(nullptr, ItemType::dualStatement);
    BaseItem *left = fixture.speech(dual, QStringLiteral("ANNA"), QStringLiteral("Left words."));
    BaseItem *right = fixture.speech(dual, QStringLiteral("BEN"), QStringLiteral("Right words."));
    // The spoken words are the last child of each speech. The marks go on these and not on the
    // names above them.
    BaseItem *leftDialogue = left->lastChild();
    BaseItem *rightDialogue = right->lastChild();
    leftDialogue->addMark(2);
    rightDialogue->addMark(2);
    fixture.layout();

    ClickableContainer clickables;
    TextRenderer renderer;
    renderer.setClickables(&clickables);
    TextDrawing drawing;
    drawing.mark = QStringLiteral("*");
    drawItem(fixture, renderer, *leftDialogue, drawing);
    ASSERT_EQ(clickables.clickables.size(), 1u);
    // The left column has its mark at a fixed 52.6 from the left edge of the page, so it does not
    // fall between the two columns. The right column uses the same place as ordinary text,
    // measured from the right edge.
    EXPECT_DOUBLE_EQ(clickables.clickables.back()->position->x(), 52.6);
    drawItem(fixture, renderer, *rightDialogue, drawing);
    ASSERT_EQ(clickables.clickables.size(), 2u);
    const Page *page = fixture.canvases.canvasFor(*rightDialogue).front()->page();
    EXPECT_EQ(clickables.clickables.back()->position->x(), std::floor(page->managedSizeWidth() - 56.6));
}
