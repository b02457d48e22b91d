#include "StorvaneCore/Selection/SelectionFixture.h"

#include "Editor/SelectionForDrawing.h"
#include "Layout/Canvas.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Selection/Selection.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using SelectionForDrawingTest = SelectionFixture;

TEST_F(SelectionForDrawingTest, TheRendererPaintsTheEditorsSelection)
{
    EngineFixture &fixture = *this;
    BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("words ").repeated(20));
    BaseItem *second = fixture.add(nullptr, ItemType::general, QStringLiteral("more words here"));
    fixture.layout();
    SelectionForDrawing drawn(selection);
    EXPECT_FALSE(drawn.exists());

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
    QImage image(int(page.managedSizeWidth()), int(page.managedSizeHeight()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.draw(painter, &canvas->proxy(), canvas->textSlice(), canvas->pageRect().canonical, canvas->page(), {});
    painter.end();
    // The selection goes on into the next item: the first item's last line reaches the right edge + 2.
    const Line &last = renderer.lines().back();
    const QRectF box = TextRenderer::boxOf(last, last.range.location, last.range.end());
    const int row = int(box.center().y());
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
    selection.set(*first, 2, *third, 2);
    EXPECT_TRUE(drawn.containsInTheMiddle(*first));
    EXPECT_TRUE(drawn.containsInTheMiddle(*second));
    EXPECT_FALSE(drawn.containsInTheMiddle(*third));
}
