/*
 * Paints boxes and lines into small transparent images and checks single pixels, so that an alpha
 * of 0 means nothing was painted there. The box tests pass a style to draw(), which returns a
 * finished image, and read it through alphaAt() or as a whole colour. Coordinates are picked so
 * that edges fill whole pixels, which is what allows exact colour comparisons.
 */
#include "Services/Drawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Drawing;

namespace {

QImage draw(const QRectF &rect, const RoundedRectStyle &style)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawRoundedRect(painter, rect, style);
    painter.end();
    return image;
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(Drawing, CornerMaskZeroDrawsAPlainRectangle)
{
    RoundedRectStyle style;
    style.fillColor = QColor(Qt::red);
    style.corners = {};
    style.cornerRadius = 10;
    // The box spans 10 to 50 on both axes, so pixels 10 to 49 are inside and pixel 9 is the first
    // one outside.
    const QImage image = draw(QRectF(10, 10, 40, 40), style);
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0)) << "square corner";
    EXPECT_EQ(image.pixel(49, 49), qRgb(255, 0, 0));
    EXPECT_EQ(alphaAt(image, 9, 30), 0);
}

TEST(Drawing, OnlyTheMaskedCornersAreRounded)
{
    RoundedRectStyle style;
    style.fillColor = QColor(Qt::red);
    style.corners = RectCorner::MinXMinY | RectCorner::MaxXMaxY;
    style.cornerRadius = 10;
    const QImage image = draw(QRectF(10, 10, 40, 40), style);
    EXPECT_EQ(alphaAt(image, 10, 10), 0) << "minX/minY rounded";
    EXPECT_EQ(alphaAt(image, 49, 49), 0) << "maxX/maxY rounded";
    EXPECT_EQ(image.pixel(49, 10), qRgb(255, 0, 0)) << "maxX/minY square";
    EXPECT_EQ(image.pixel(10, 49), qRgb(255, 0, 0)) << "minX/maxY square";
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0));
}

TEST(Drawing, BorderWithoutFillDrawsOnlyTheOutline)
{
    RoundedRectStyle style;
    style.withBorder = true;
    style.borderColor = QColor(Qt::blue);
    // The half-pixel origin puts the outline at 10.5 and 50.5, so a line one unit wide covers
    // exactly pixel row 10 and pixel column 50.
    const QImage image = draw(QRectF(10.5, 10.5, 40, 40), style);
    EXPECT_EQ(image.pixel(30, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 30), qRgb(0, 0, 255));
    EXPECT_EQ(alphaAt(image, 30, 30), 0) << "no fill";

    style.withBorder = false;
    EXPECT_EQ(alphaAt(draw(QRectF(10.5, 10.5, 40, 40), style), 30, 10), 0) << "a border colour alone draws no border";
}

TEST(Drawing, ShadowOnlyWithOpacityAndBlurredAroundTheBox)
{
    RoundedRectStyle style;
    style.fillColor = QColor(Qt::white);
    style.shadowRadius = 6;
    EXPECT_EQ(alphaAt(draw(QRectF(15, 15, 30, 30), style), 13, 30), 0) << "opacity 0: no shadow";

    style.shadowOpacity = 0.5;
    const QImage shadowed = draw(QRectF(15, 15, 30, 30), style);
    // The box starts at x = 15, so x = 13 lies just outside it and x = 8 further out, where the
    // blur must be weaker.
    const int near = alphaAt(shadowed, 13, 30);
    const int far = alphaAt(shadowed, 8, 30);
    EXPECT_GT(near, 0);
    // 255 / 3 is 85, and the strict comparison with 86 still admits 85 itself.
    EXPECT_LT(near, 255 / 3 + 1) << "at most the default shadow colour's alpha";
    EXPECT_GT(near, far) << "the shadow fades away from the box";
    EXPECT_EQ(alphaAt(shadowed, 0, 0), 0);
    EXPECT_EQ(shadowed.pixel(30, 30), qRgb(255, 255, 255)) << "the box is drawn over its shadow";
}

TEST(Drawing, LineLeavesThePainterAsItWas)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPen before(Qt::green, 3);
    painter.setPen(before);
    // Centred on 10.5 with width 1, the line fills row 10 only.
    line(painter, 0, 10.5, 20, 10.5, Qt::red, 1);
    EXPECT_EQ(painter.pen(), before);
    painter.end();
    EXPECT_EQ(image.pixel(5, 10), qRgb(255, 0, 0));
    EXPECT_EQ(alphaAt(image, 5, 5), 0);
}
