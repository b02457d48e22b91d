/*
 * Tests how the canvases of a laid-out page are painted, by drawing into an image and counting or
 * comparing pixels. A case builds items in an EngineFixture, lays them out, finds the canvas in
 * question, turns its rectangle into pixels and looks at that area. The same page is often drawn
 * twice, for the screen and for print, since placeholders, note markers, boxes and outlines belong
 * to the screen. The image is white beforehand, so a pixel of another colour was painted. Expected
 * colours and positions are worked out here, not read from stored pictures.
 */
#include "EngineFixture.h"

#include "Layout/Canvas.h"
#include "Layout/ProxyDrawing.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/AssetLocator.h"
#include "Model/ContextFactories.h"
#include "Model/Image.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Toc.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Services/ColorExtensions.h"

#include <QImage>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

namespace {

// A selection that holds whole items between its ends and covers no text of them.
class MiddleSelection : public RendererSelection
{
public:
    // Not owned: the items belong to the document, which must outlive the use of the selection.
    std::set<const BaseItem *> items;

    bool exists() const override { return true; }
    BaseItem *startItem() const override { return nullptr; }
    BaseItem *endItem() const override { return nullptr; }
    qsizetype startOffset() const override { return 0; }
    qsizetype endOffset() const override { return 0; }
    // With no text range and null ends, containsInTheMiddle() is what makes an item count as
    // selected.
    std::optional<TextRange> intersection(const Proxy &, TextRange) const override { return std::nullopt; }
    bool containsInTheMiddle(const BaseItem &item) const override { return items.contains(&item); }
};

// Draws a page as one image, zoom pixels to the point, on white. The painter is not scaled here:
// the zoom goes to drawPageCanvases() inside drawing, while the area passed stays in points.
// selection may be null, which draws the page as unselected.
QImage drawPage(EngineFixture &fixture, Page &page, const CanvasDrawing &drawing,
                const RendererSelection *selection = nullptr)
{
    QImage image(int(page.managedSizeWidth() * drawing.zoom), int(page.managedSizeHeight() * drawing.zoom),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextRenderer renderer;
    renderer.setSelection(selection);
    drawPageCanvases(painter, fixture.proxies, page, QRectF(0, 0, page.managedSizeWidth(), page.managedSizeHeight()),
                     renderer, drawing);
    return image;
}

// Counts pixels darker than mid-grey, which finds text but passes over pale fills. The area is cut
// to the image first, so one that lies wholly outside gives 0 instead of reading beyond the edge.
int inkIn(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return count;
}

// Counts pixels that are not exactly white, so it also sees what inkIn() misses: the placeholder's
// fill on white, (255, 253, 238), has a grey value of 251, far above 128.
int tintedIn(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return count;
}

// The canvas that shows an empty paragraph's kind; none when the paragraph has none.
CanvasPointer placeholderOf(EngineFixture &fixture, BaseItem &item)
{
    CanvasPointer placeholder;
    for (const CanvasPointer &canvas : fixture.canvases.canvasFor(item)) {
        if (canvas->has(CanvasAttribute::placeHolder))
            placeholder = canvas;
    }
    return placeholder;
}

QRect zoomedRect(const Canvas &canvas, double zoom)
{
    const QRectF rect = canvas.pageRect().canonical;
    return QRectF(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom).toAlignedRect();
}

} // namespace

TEST(ProxyDrawingTest, EveryTextCanvasOfThePageIsDrawnAtEveryZoom)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    fixture.add(scene, ItemType::intExt, QStringLiteral("house - day"));
    fixture.add(scene, ItemType::general, QStringLiteral("Someone walks in and sits down."));
    fixture.speech(scene, QStringLiteral("ANNA"), QStringLiteral("Hello there, how are you today?"),
                   QStringLiteral("(smiling)"));
    fixture.layout();
    Page *page = fixture.chain().front();
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        CanvasDrawing drawing;
        drawing.zoom = zoom;
        const QImage image = drawPage(fixture, *page, drawing);
        int texts = 0;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(*page)) {
            // A canvas without text leaves no ink and would fail the check.
            if (!canvas->isText() || canvas->textSlice().range.length == 0)
                continue;
            ++texts;
            EXPECT_GT(inkIn(image, zoomedRect(*canvas, zoom)), 0) << canvas->description().toStdString();
        }
        // Heading, action, cue, parenthetical and speech make five; without this floor the loop
        // could pass with nothing to check.
        EXPECT_GE(texts, 5);
    }
}

TEST(ProxyDrawingTest, PlaceholdersOnlyOnTheScreen)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, QStringLiteral("Before."));
    BaseItem *empty = fixture.add(nullptr, ItemType::general);
    fixture.layout();
    const CanvasPointer placeholder = placeholderOf(fixture, *empty);
    ASSERT_TRUE(placeholder) << "an empty paragraph shows its kind";
    Page *page = placeholder->page();
    const QRect area = zoomedRect(*placeholder, 1);

    const QImage screen = drawPage(fixture, *page, {});
    // More than half the area must be coloured, which takes the filled box and not just the name
    // of the kind.
    EXPECT_GT(tintedIn(screen, area), area.width() * area.height() / 2) << "the pale box";

    CanvasDrawing print;
    print.intent = Intent::print;
    const QImage printed = drawPage(fixture, *page, print);
    // The area is widened because the box reaches a little past the canvas; a remnant of its edge
    // in print would count too.
    EXPECT_EQ(tintedIn(printed, area.adjusted(-2, -1, 2, 2)), 0);
}

// The dark image must match the light one in size, so that either fits the same place, and differ
// in its pixels. An unknown name gives a null image.
TEST(ProxyDrawingTest, LayoutImagesExistLightAndDark)
{
    for (const QString &name : {QStringLiteral("WriteEllipsis"), QStringLiteral("TOC1"), QStringLiteral("TOC2")}) {
        SCOPED_TRACE(name.toStdString());
        const QImage light = layoutImage(name, false);
        const QImage dark = layoutImage(name, true);
        ASSERT_FALSE(light.isNull());
        ASSERT_FALSE(dark.isNull());
        EXPECT_EQ(light.size(), dark.size());
        EXPECT_NE(light, dark);
    }
    EXPECT_TRUE(layoutImage(QStringLiteral("NoSuchImage"), false).isNull());
}

TEST(ProxyDrawingTest, NoteMarkersOnTheScreenInTheirColourAndNotInPrint)
{
    struct Case
    {
        const char *name;
        NoteType type;
        qint64 colour;
        qint64 mood;
    };
    const Case cases[] = {
        {"script note in colour 3", NoteType::scriptNote, 3, 0},
        {"a colour beyond the palette is clamped", NoteType::generalNote, 99, 0},
        {"a mood without emoji draws a plain mark", NoteType::attribute, 0, 9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        BaseItem *item = fixture.add(nullptr, ItemType::general, QStringLiteral("With a note."));
        Note *note = newNote(fixture.document.context(), fixture.document.revision());
        note->setType(qint64(c.type));
        note->setColor(c.colour);
        note->setMood(c.mood);
        // The note hangs on the paragraph, whose canvases then include one marked as note after
        // the layout.
        note->setItem(item);
        fixture.layout();
        CanvasPointer marker;
        for (const CanvasPointer &canvas : fixture.canvases.canvasFor(*item)) {
            if (canvas->has(CanvasAttribute::note))
                marker = canvas;
        }
        ASSERT_TRUE(marker);
        Page &page = *marker->page();
        const QRect area = zoomedRect(*marker, 1).adjusted(-1, -1, 1, 1);
        const QImage screen = drawPage(fixture, page, {});
        ASSERT_GT(tintedIn(screen, area), 0);
        if (c.type != NoteType::attribute) {
            // Colour 3 stays 3 and 99 becomes 8, the highest index used. The attribute note is
            // left out of this search, as its mark is checked for presence alone.
            const QColor expected = color(int(std::min<qint64>(c.colour, 8)), CGColorSet::textColors);
            bool found = false;
            for (int y = area.top(); y <= area.bottom() && !found; ++y) {
                for (int x = area.left(); x <= area.right() && !found; ++x)
                    found = QColor(screen.pixel(x, y)) == expected;
            }
            EXPECT_TRUE(found) << "the sheet in the note's colour";
        }
        CanvasDrawing print;
        print.intent = Intent::print;
        EXPECT_EQ(tintedIn(drawPage(fixture, page, print), area), 0);
    }
}

TEST(ProxyDrawingTest, AHighlightedCharactersSpeechIsBoxedOnTheScreen)
{
    for (const bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted);
        EngineFixture fixture;
        BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANNA"), QStringLiteral("Hello there."));
        Charakter *anna = newCharakter(fixture.document.context(), fixture.document.revision());
        // The statement's first child is the one who speaks; linking it to the character is what
        // ties the highlight to this statement.
        static_cast<Persona *>(statement->firstChild())->setCharakter(anna);
        if (highlighted)
            fixture.document.revision()->addToHighlighted(anna);
        fixture.layout();
        CanvasPointer frame;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*statement))) {
            // The frame is the canvas that is neither text nor marked with an attribute.
            if (!canvas->isText() && canvas->attributes().empty())
                frame = canvas;
        }
        ASSERT_TRUE(frame);
        Page &page = *frame->page();
        // The box's left edge: 3 points inside the frame, on a whole point plus a half.
        const QRect edge = zoomedRect(*frame, 1).adjusted(3, 10, 0, -10);
        const QRect leftEdge(edge.left(), edge.top(), 2, edge.height());
        // One comparison serves both rounds: more than half the strip's height must be coloured
        // when the character is highlighted, and must not be otherwise.
        EXPECT_EQ(tintedIn(drawPage(fixture, page, {}), leftEdge) > edge.height() / 2, highlighted);
        CanvasDrawing print;
        print.intent = Intent::print;
        EXPECT_EQ(tintedIn(drawPage(fixture, page, print), leftEdge), 0);
    }
}

namespace {

// Pictures by bare name in a temporary folder.
class PictureFolder : public AssetLocator
{
public:
    std::optional<QString> assetsUrl(const QString &file) const override { return folder.filePath(file); }
    QTemporaryDir folder;
};

} // namespace

// Three outcomes of reading a file: it decodes and fills the canvas, it exists but does not decode
// and gets a red border, or it is missing and the page stays white. The layout gives the image a
// canvas in all three, so front() has something to return.
TEST(ProxyDrawingTest, PicturesTheUndecodableBoxAndNothingForAMissingFile)
{
    struct Case
    {
        const char *name;
        QString file;
        bool picture; // blue pixels inside the canvas
        bool redBorder;
    };
    const Case cases[] = {
        {"a picture", QStringLiteral("small.png"), true, false},
        {"data that is no picture", QStringLiteral("bad.png"), false, true},
        {"a missing file", QStringLiteral("missing.png"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PictureFolder assets;
        QImage small(100, 40, QImage::Format_RGB32);
        small.fill(Qt::blue);
        ASSERT_TRUE(small.save(assets.folder.filePath(QStringLiteral("small.png")), "PNG"));
        QFile bad(assets.folder.filePath(QStringLiteral("bad.png")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("no picture at all");
        bad.close();

        EngineFixture fixture;
        fixture.proxies.setAssets(&assets);
        BaseItem *figure = fixture.add(nullptr, ItemType::figure);
        BaseItem *image = fixture.add(figure, ItemType::image);
        static_cast<Image *>(image)->setUrl(c.file);
        fixture.layout();
        const CanvasPointer canvas = fixture.canvases.canvasFor(*image).front();
        const QRect area = zoomedRect(*canvas, 1);
        const QImage drawn = drawPage(fixture, *canvas->page(), {});
        int blue = 0;
        int red = 0;
        int marked = 0;
        // One pixel beyond the canvas on each side, so that a border drawn on its edge is counted.
        for (int y = area.top() - 1; y <= area.bottom() + 1; ++y) {
            for (int x = area.left() - 1; x <= area.right() + 1; ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                blue += pixel == qRgb(0, 0, 255) ? 1 : 0;
                // Red is judged by ranges because a smoothed line need not keep an exact colour;
                // the blue fill is compared exactly.
                red += qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120 ? 1 : 0;
                marked += pixel != qRgb(255, 255, 255) ? 1 : 0;
            }
        }
        EXPECT_EQ(blue > area.width() * area.height() / 2, c.picture);
        EXPECT_EQ(red > 100, c.redBorder);
        if (!c.picture && !c.redBorder) {
            EXPECT_EQ(marked, 0);
        }
    }
}

TEST(ProxyDrawingTest, TheTableOfContentsToggleShowsItsKindOnTheScreenOnly)
{
    // Indexed by kind; the images outlive the fixture of their round so that they can be compared
    // at the end.
    QImage toggles[2];
    for (const qint64 kind : {0, 1}) {
        SCOPED_TRACE(kind);
        EngineFixture fixture{QStringLiteral("Screenplay with Acts")};
        BaseItem *container = fixture.add(nullptr, ItemType::tocContainer);
        fixture.add(container, ItemType::general, QStringLiteral("Contents"));
        BaseItem *toc = fixture.add(container, ItemType::toc);
        static_cast<Toc *>(toc)->setKind(kind);
        TreeNotation::build(fixture.document, fixture.document.root(),
                            QStringLiteral("A(AI:ONE S(H:KITCHEN G:a))")); // a table needs acts
        fixture.document.root()->assignDefaultMarginsRec();
        fixture.layout();
        // The table is reported as updated and laid out once more, now that the acts below it have
        // been placed.
        fixture.proxies.itemWasUpdated(*toc);
        fixture.relayout();
        CanvasPointer toggle;
        for (const CanvasPointer &canvas : fixture.canvases.allElements()) {
            if (canvas->has(CanvasAttribute::tocc))
                toggle = canvas;
        }
        ASSERT_TRUE(toggle);
        const QRect area = zoomedRect(*toggle, 1);
        const QImage screen = drawPage(fixture, *toggle->page(), {});
        EXPECT_GT(tintedIn(screen, area), 5);
        toggles[kind] = screen.copy(area);
        CanvasDrawing print;
        print.intent = Intent::print;
        EXPECT_EQ(tintedIn(drawPage(fixture, *toggle->page(), print), area), 0);
    }
    EXPECT_NE(toggles[0], toggles[1]) << "TOC1 for a table of kind 1, TOC2 otherwise";
}

TEST(ProxyDrawingTest, ASelectedPictureIsOutlinedInTheAccentColourOnTheScreenOnly)
{
    // Declared before the fixture, which is given a pointer to it, and so destroyed after it.
    PictureFolder assets;
    QImage small(100, 40, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(assets.folder.filePath(QStringLiteral("small.png")), "PNG"));
    EngineFixture fixture;
    fixture.proxies.setAssets(&assets);
    BaseItem *figure = fixture.add(nullptr, ItemType::figure);
    BaseItem *image = fixture.add(figure, ItemType::image);
    static_cast<Image *>(image)->setUrl(QStringLiteral("small.png"));
    fixture.layout();
    const CanvasPointer canvas = fixture.canvases.canvasFor(*image).front();
    Page &page = *canvas->page();
    MiddleSelection selection;
    selection.items.insert(image);
    CanvasDrawing print;
    print.intent = Intent::print;
    // The hue of the system's accent (the palette's highlight) at saturation 0.32 and, in a light
    // appearance, brightness 0.76.
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // hsvHueF() gives -1 for a colour without hue, such as grey; the maximum turns that into 0, a
    // value fromHsvF() accepts.
    const QRgb accent = QColor::fromHsvF(std::max<float>(0, highlight.hsvHueF()), 0.32f, 0.76f).rgb();

    // The offsets below are in pixels and the same in both rounds, so the outline is as wide at
    // zoom 2 as at zoom 1.
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        CanvasDrawing screen;
        screen.zoom = zoom;
        const QRect area = zoomedRect(*canvas, zoom);
        const QImage selected = drawPage(fixture, page, screen, &selection);
        // A line 3 wide just outside the picture, on every side; the picture itself stays as it is.
        const int middleY = area.center().y();
        const int middleX = area.center().x();
        // The outline covers the pixels 1 to 3 outside the picture, and 2 is its middle, away from
        // smoothed edges. right() and bottom() name the last pixel inside, so + 2 there matches -
        // 2 on the other sides.
        EXPECT_EQ(selected.pixel(area.left() - 2, middleY), accent);
        EXPECT_EQ(selected.pixel(area.right() + 2, middleY), accent);
        EXPECT_EQ(selected.pixel(middleX, area.top() - 2), accent);
        EXPECT_EQ(selected.pixel(middleX, area.bottom() + 2), accent);
        // Five pixels out is paper again, and two pixels in is the untouched blue.
        EXPECT_EQ(selected.pixel(area.left() - 5, middleY), qRgb(255, 255, 255));
        EXPECT_EQ(selected.pixel(area.left() + 2, middleY), qRgb(0, 0, 255));

        EXPECT_EQ(tintedIn(drawPage(fixture, page, screen), QRect(area.left() - 4, area.top(), 4, area.height())), 0)
            << "not outlined without the selection";
    }
    const QRect area = zoomedRect(*canvas, 1);
    EXPECT_EQ(tintedIn(drawPage(fixture, page, print, &selection), QRect(area.left() - 4, area.top(), 4, area.height())),
              0)
        << "not outlined in print";
}

namespace {

// The columns of the placeholder's box that hold its grey text: from the first to the last.
std::pair<int, int> placeholderInk(const QImage &image, const QRect &box)
{
    int first = -1;
    int last = -1;
    for (int x = box.left() + 1; x < box.right(); ++x) {
        for (int y = box.top() + 1; y < box.bottom(); ++y) {
            // The threshold lies between the text and its surroundings: the fill has a grey value
            // of 251 and the frame about 234, both above 215, so neither is taken for text.
            if (qGray(image.pixel(x, y)) < 215) {
                // first stays at -1 when no column holds text, and the caller tests for that.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// An empty paragraph between two others, all laid out.
BaseItem *addEmptyBetweenParagraphs(EngineFixture &fixture)
{
    fixture.add(nullptr, ItemType::general, QStringLiteral("Before."));
    BaseItem *empty = fixture.add(nullptr, ItemType::general);
    fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
    fixture.layout();
    return empty;
}

// A colour laid at 40 % over another, as the placeholder's box and frame are.
QRgb fortyPercentOver(QRgb under, double r, double g, double b)
{
    // r, g and b run from 0 to 1. Over white, 0.83 for blue gives 0.6 * 255 + 0.4 * 255 * 0.83 =
    // 238, so 1, 0.98 and 0.83 together make (255, 253, 238).
    return qRgb(qRound(0.6 * qRed(under) + 0.4 * 255 * r), qRound(0.6 * qGreen(under) + 0.4 * 255 * g),
                qRound(0.6 * qBlue(under) + 0.4 * 255 * b));
}

bool nearColour(QRgb a, QRgb b)
{
    // Painting may round a blend differently from qRound(), so 2 steps per channel are allowed.
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

TEST(ProxyDrawingTest, APlaceholderSitsByAlignmentAndAutoIndent)
{
    enum class Anchor { left, centre, right };
    struct Case
    {
        const char *name;
        const char *templateName;
        bool afterBody;
        bool autoIndent;
        qint64 alignment;
        Anchor anchor;
        double shift; // from the anchor's edge of the canvas, in points
    };
    // A left-aligned name starts 3 points in. In a book, a body paragraph that follows another
    // starts 22 further, at 25, when auto-indent is on; justified text behaves like left-aligned,
    // while centred text is not shifted. The first paragraph of the book has none before it and
    // stays at 3.
    const Case cases[] = {
        {"screenplay action, left", "Screenplay", true, true, 0, Anchor::left, 3},
        {"centred", "Screenplay", true, true, 1, Anchor::centre, 0},
        {"right-aligned", "Screenplay", true, true, 2, Anchor::right, -3},
        {"book body after body", "Novel", true, true, 0, Anchor::left, 25},
        {"book justified body after body", "Novel", true, true, 3, Anchor::left, 25},
        {"book body after body, auto-indent off", "Novel", true, false, 0, Anchor::left, 3},
        {"book body first in the book", "Novel", false, true, 0, Anchor::left, 3},
        {"book body centred after body", "Novel", true, true, 1, Anchor::centre, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture{QString::fromLatin1(c.templateName)};
        // The setting is passed as a function that refers to c; the row of cases outlives the
        // fixture that holds this reference.
        fixture.proxies.setAutoIndentSource([&c] { return c.autoIndent; });
        if (c.afterBody)
            fixture.add(nullptr, ItemType::general, QStringLiteral("Before."));
        BaseItem *empty = fixture.add(nullptr, ItemType::general);
        empty->setAlignment(c.alignment);
        fixture.layout();
        const CanvasPointer placeholder = placeholderOf(fixture, *empty);
        ASSERT_TRUE(placeholder);
        CanvasDrawing drawing;
        drawing.book = QString::fromLatin1(c.templateName) == QStringLiteral("Novel");
        const QImage image = drawPage(fixture, *placeholder->page(), drawing);
        const QRectF rect = placeholder->pageRect().canonical;
        // The box is 2 points wider than the canvas on either side and reaches 2 below it. At zoom
        // 1 a point is a pixel, so positions in the image compare directly with the canvas.
        const QRect box = QRectF(rect.x() - 2, rect.y(), rect.width() + 4, rect.height() + 2).toAlignedRect();
        const auto [first, last] = placeholderInk(image, box);
        ASSERT_GE(first, 0) << "the kind's name is drawn";
        switch (c.anchor) {
        case Anchor::left:
            EXPECT_NEAR(first, rect.left() + c.shift, 2);
            break;
        case Anchor::centre:
            // last is a pixel, which ends at last + 1: ink in the columns 100 to 109 spans 100 to
            // 110, with its middle at 105.
            EXPECT_NEAR((first + last + 1) / 2.0, rect.center().x() + c.shift, 2);
            break;
        case Anchor::right:
            EXPECT_NEAR(last + 1, rect.right() + c.shift, 2);
            break;
        }
    }
}

TEST(ProxyDrawingTest, APlaceholderAcrossWhichTheSelectionRunsIsBluish)
{
    EngineFixture fixture;
    BaseItem *empty = addEmptyBetweenParagraphs(fixture);
    const CanvasPointer placeholder = placeholderOf(fixture, *empty);
    ASSERT_TRUE(placeholder);
    const QRect area = zoomedRect(*placeholder, 1);
    // Right in the box, beyond the kind's name: the fill over white paper.
    const QPoint inside(area.right() - 3, area.center().y());
    const QRgb white = qRgb(255, 255, 255);
    const QRgb pale = drawPage(fixture, *placeholder->page(), {}).pixel(inside);
    EXPECT_TRUE(nearColour(pale, fortyPercentOver(white, 1, 0.98, 0.83))) << std::hex << pale;

    MiddleSelection selection;
    selection.items.insert(empty);
    const QRgb bluish = drawPage(fixture, *placeholder->page(), {}, &selection).pixel(inside);
    // Red and green come to 153 + 71.4, rounded to 224, and blue to 255, so the selected box is
    // (224, 224, 255).
    EXPECT_TRUE(nearColour(bluish, fortyPercentOver(white, 0.7, 0.7, 1))) << std::hex << bluish;
}

TEST(ProxyDrawingTest, APlaceholdersPaleBoxHasAGreyFrameAllRound)
{
    EngineFixture fixture;
    const CanvasPointer placeholder = placeholderOf(fixture, *addEmptyBetweenParagraphs(fixture));
    ASSERT_TRUE(placeholder);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb pale = fortyPercentOver(white, 1, 0.98, 0.83);
    // The frame's grey, on the paper or on the fill.
    const auto isFrame = [&](QRgb pixel) {
        return nearColour(pixel, fortyPercentOver(pale, 0.82, 0.82, 0.82))
            || nearColour(pixel, fortyPercentOver(white, 0.82, 0.82, 0.82));
    };
    for (const double zoom : {1.0, 1.5}) {
        SCOPED_TRACE(zoom);
        CanvasDrawing drawing;
        drawing.zoom = zoom;
        const QImage image = drawPage(fixture, *placeholder->page(), drawing);
        const QRect area = zoomedRect(*placeholder, zoom);
        // From outside the box inwards along a line through it, right of the kind's name: white paper,
        // one pixel of frame, then the fill.
        const auto crossing = [&](QPoint from, QPoint step) {
            QPoint at = from;
            // At most 12 steps: if the box is missing, the pixel reached is still white and the
            // frame check fails instead of the loop running on.
            for (int i = 0; i < 12 && image.pixel(at) == white; ++i)
                at += step;
            return std::pair{image.pixel(at), image.pixel(at + step)};
        };
        const int x = area.right() - 3;
        const int y = area.center().y();
        // The starting points lie outside the box: it reaches 2 points past the canvas at the
        // sides, which is 3 pixels at zoom 1.5, against a start 8 pixels out.
        for (const auto &[from, step] : {std::pair{QPoint(x, area.top() - 6), QPoint(0, 1)},
                                         std::pair{QPoint(x, area.bottom() + 6), QPoint(0, -1)},
                                         std::pair{QPoint(area.left() - 8, y), QPoint(1, 0)},
                                         std::pair{QPoint(area.right() + 8, y), QPoint(-1, 0)}}) {
            SCOPED_TRACE(testing::Message() << "inwards from " << from.x() << "," << from.y());
            // The pixel after the first coloured one must be fill already, so the frame is one
            // pixel wide at both zooms.
            const auto [edge, inside] = crossing(from, step);
            EXPECT_TRUE(isFrame(edge)) << std::hex << edge;
            EXPECT_TRUE(nearColour(inside, pale)) << std::hex << inside;
        }
    }
}

// The box reaches no row outside the band that the layout refreshes when the paragraph changes (its
// canvas, 2 points above and below, in whole pixels): a row beyond it stayed on the screen, a thin line
// under the text typed into the paragraph.
TEST(ProxyDrawingTest, APlaceholdersBoxStaysInsideItsParagraphsRefreshBand)
{
    EngineFixture fixture;
    const CanvasPointer placeholder = placeholderOf(fixture, *addEmptyBetweenParagraphs(fixture));
    ASSERT_TRUE(placeholder);
    // Uneven zooms put the canvas edges between pixels, where rounding the box outwards could gain
    // a row.
    for (const double zoom : {0.75, 0.986555, 1.0, 1.5}) {
        SCOPED_TRACE(zoom);
        CanvasDrawing drawing;
        drawing.zoom = zoom;
        const QImage image = drawPage(fixture, *placeholder->page(), drawing);
        const QRectF rect = placeholder->pageRect().canonical.adjusted(-2, -2, 2, 2);
        const QRect band = QRectF(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom).toAlignedRect();
        const QRect box = zoomedRect(*placeholder, zoom);
        EXPECT_GT(tintedIn(image, box), 0) << "the box is drawn";
        // The strip is 3 rows high and ends directly above the band. For the one below, bottom()
        // is the last row inside the band, so it starts at bottom() + 1.
        EXPECT_EQ(tintedIn(image, QRect(box.left() - 4, band.top() - 3, box.width() + 8, 3)), 0) << "above the band";
        EXPECT_EQ(tintedIn(image, QRect(box.left() - 4, band.bottom() + 1, box.width() + 8, 3)), 0) << "below the band";
    }
}
