/*
 * Lays out small documents, paints them into images through the selection adapter and the text
 * renderer, and checks single pixels as well as the adapter's answers. The adapter is built on the
 * fixture's selection and follows later changes of it, so a test may create it first and select
 * afterwards. Layout has to run before canvases are asked for, and painting has to end before
 * pixels are read.
 */
#include "StorvaneCore/Selection/SelectionFixture.h"
#include "StorvaneTestPaths.h"

#include "Editor/PageDrawing.h"
#include "Editor/SelectionForDrawing.h"
#include "Layout/Canvas.h"
#include "Layout/TextRenderer.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Page.h"
#include "Selection/Selection.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using SelectionForDrawingTest = SelectionFixture;

TEST_F(SelectionForDrawingTest, TheRendererPaintsTheEditorsSelection)
{
    EngineFixture &fixture = *this;
    BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("words ").repeated(20));
    BaseItem *second = fixture.add(nullptr, ItemType::general, QStringLiteral("more words here"));
    fixture.layout();
    // Created while nothing is selected. It is not created anew after the selection is set below,
    // so it has to read the selection afresh.
    SelectionForDrawing drawn(selection);
    EXPECT_FALSE(drawn.exists());

    // The offsets belong to different items, 6 in the first and 4 in the second, so the end may be
    // the smaller number.
    selection.set(*first, 6, *second, 4);
    ASSERT_TRUE(drawn.exists());
    EXPECT_EQ(drawn.startItem(), first);
    EXPECT_EQ(drawn.endItem(), second);
    EXPECT_EQ(drawn.startOffset(), 6);
    EXPECT_EQ(drawn.endOffset(), 4);

    TextRenderer renderer;
    renderer.setSelection(&drawn);
    const CanvasPointer canvas = fixture.canvases.canvasFor(*first).front();
    const Page &page = *canvas->page();
    // One pixel for each unit of the page, so page coordinates can be used directly as pixel
    // positions below.
    QImage image(int(page.managedSizeWidth()), int(page.managedSizeHeight()), QImage::Format_ARGB32);
    // A white ground keeps unpainted pixels apart from the selection colour.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.draw(painter, &canvas->proxy(), canvas->textSlice(), canvas->pageRect().canonical, canvas->page(), {});
    // Painting has to be finished before the image is read.
    painter.end();
    // The selection goes on into the next item: the first item's last line reaches the right edge + 2.
    const Line &last = renderer.lines().back();
    // Only the height of the last line is needed from this box, to choose a pixel row that runs
    // through it.
    const QRectF box = TextRenderer::boxOf(last, last.range.location, last.range.end());
    const int row = int(box.center().y());
    // One unit past the text's right edge, inside the extension of 2. With a right edge at 500 the
    // pixel 501 is coloured and 504, three further on, is not.
    const int edge = int(canvas->pageRect().canonical.right() + 1);
    EXPECT_EQ(QColor(image.pixel(edge, row)), renderer.selectionColor);
    EXPECT_NE(QColor(image.pixel(edge + 3, row)), renderer.selectionColor);
}

// An item as a whole comes after the positions inside it: the start item counts, the end item does not.
TEST_F(SelectionForDrawingTest, ItemsBetweenTheEndsAreInTheMiddle)
{
    EngineFixture &fixture = *this;
    BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("first"));
    BaseItem *second = fixture.add(nullptr, ItemType::general, QStringLiteral("second"));
    BaseItem *third = fixture.add(nullptr, ItemType::general, QStringLiteral("third"));
    fixture.layout();
    SelectionForDrawing drawn(selection);
    EXPECT_FALSE(drawn.containsInTheMiddle(*second)) << "no selection";
    // The selection begins and ends inside a text, so only the second item is covered completely.
    selection.set(*first, 2, *third, 2);
    EXPECT_TRUE(drawn.containsInTheMiddle(*first));
    EXPECT_TRUE(drawn.containsInTheMiddle(*second));
    EXPECT_FALSE(drawn.containsInTheMiddle(*third));
}

namespace {

// Pictures by bare name in a temporary folder.
class PictureFolder : public AssetLocator
{
public:
    // Only joins the folder and the name; it does not look whether the file exists.
    std::optional<QString> assetsUrl(const QString &file) const override { return folder.filePath(file); }
    // Qt removes the directory together with this object, so the locator has to live as long as
    // its pictures are needed.
    QTemporaryDir folder;
};

} // namespace

// The selection runs from the paragraph before an empty paragraph and a picture to the one after them:
// the picture is outlined in the accent colour and the empty paragraph's box turns bluish. Also written
// as a screen for people to look at.
TEST_F(SelectionForDrawingTest, APictureAndAnEmptyParagraphInsideTheSelection)
{
    EngineFixture &fixture = *this;
    PictureFolder assets;
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The file is written before the layout runs, since the image item refers to it only by name.
    ASSERT_TRUE(picture.save(assets.folder.filePath(QStringLiteral("green.png")), "PNG"));
    fixture.proxies.setAssets(&assets);
    BaseItem *before = fixture.add(nullptr, ItemType::general, QStringLiteral("The paragraph before."));
    // Added without text, which is what gives it the placeholder canvas looked for below.
    BaseItem *empty = fixture.add(nullptr, ItemType::general);
    BaseItem *figure = fixture.add(nullptr, ItemType::figure);
    BaseItem *image = fixture.add(figure, ItemType::image);
    static_cast<Image *>(image)->setUrl(QStringLiteral("green.png"));
    BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("The paragraph after."));
    fixture.layout();
    // Both ends lie in the paragraphs around them, so the empty paragraph and the picture are
    // inside the selection as whole items.
    selection.set(*before, 4, *after, 3);

    SelectionForDrawing drawn(selection);
    TextRenderer renderer;
    renderer.setSelection(&drawn);
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), {});
    const CanvasPointer pictureCanvas = fixture.canvases.canvasFor(*image).front();
    CanvasPointer placeholder;
    // Goes through the canvases of the empty paragraph, because the one wanted is known by its
    // attribute and not by its place in the list.
    for (const CanvasPointer &canvas : fixture.canvases.canvasFor(*empty)) {
        if (canvas->has(CanvasAttribute::placeHolder))
            placeholder = canvas;
    }
    ASSERT_TRUE(placeholder);
    Page &page = *pictureCanvas->page();
    QImage screen(int(page.managedSizeWidth()), int(page.managedSizeHeight()), QImage::Format_ARGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    drawing.drawPageFragment(painter, page, screen.rect(), 1, renderer.selectionColor, false);
    painter.end();

    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Takes only the hue from the system's highlight colour. Qt answers a hue of -1 for a grey,
    // which the maximum turns into 0 so that fromHsvF() gets a valid value.
    const QRgb accent = QColor::fromHsvF(std::max<float>(0, highlight.hsvHueF()), 0.32f, 0.76f).rgb();
    const QRect pictureArea = pictureCanvas->pageRect().canonical.toAlignedRect();
    // Two pixels to the left of the picture, so this reads the outline and not the green picture
    // itself.
    EXPECT_EQ(screen.pixel(pictureArea.left() - 2, pictureArea.center().y()), accent);
    const QRect box = placeholder->pageRect().canonical.toAlignedRect();
    // Three pixels in from the right edge at half height, to read the fill and not the border.
    const QRgb fill = screen.pixel(box.right() - 3, box.center().y());
    // Blue has to exceed red by more than 20: red 200 passes with blue 221 but not with 220. A
    // margin is used because the exact shade is not fixed here.
    EXPECT_LT(qRed(fill), qBlue(fill) - 20) << "bluish, not the pale yellow of an unselected placeholder";

    const QDir screens(STORVANE_SCREENS_DIR);
    // Creates the output directory itself, with any missing parents, and also succeeds when it is
    // already there.
    ASSERT_TRUE(screens.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(screen.save(screens.filePath(QStringLiteral("PageDrawing-selection.png"))));
}
