/*
 * Draws lines and rounded boxes, the latter with an optional soft shadow. A box is turned into one
 * path that serves shadow, fill and border in that order, so each is painted over the one before.
 * The shadow is made offscreen: the path's coverage is rendered at the painter's scale, blurred as
 * numbers, tinted and drawn back into its area. Nothing is kept between calls, and the painter's
 * state is saved and restored around the drawing.
 */
#include "Services/Drawing.h"

#include "Services/Geometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Drawing {
namespace {

// One path around the rectangle, starting at the middle of the minY edge and turning through the
// maxX/minY, maxX/maxY, minX/maxY and minX/minY corners.
QPainterPath roundedRectPath(const QRectF &rect, RectCorners corners, qreal cornerRadius)
{
    const qreal minX = GeometryUtilities::minX(rect);
    const qreal maxX = GeometryUtilities::maxX(rect);
    const qreal minY = GeometryUtilities::minY(rect);
    const qreal maxY = GeometryUtilities::maxY(rect);
    // Half the shorter side is the largest radius at which neighbouring arcs do not overlap: a 10
    // by 4 box with radius 5 gets 2. The clamp needs this limit to be at least 0.
    const qreal limit = std::min(maxX - minX, maxY - minY) / 2;
    const qreal r = std::clamp<qreal>(cornerRadius, 0, limit);
    auto radius = [&](RectCorner corner) { return corners.testFlag(corner) ? r : 0; };

    QPainterPath path;
    // No arc reaches past the middle of an edge, so this point lies on the outline for every
    // radius.
    path.moveTo((minX + maxX) / 2, minY);
    // Qt's angles run counter-clockwise from +x with 90 toward -y, so each corner sweeps -90 degrees.
    auto corner = [&](qreal cornerX, qreal cornerY, qreal startAngle, qreal rr, qreal boxX, qreal boxY) {
        // arcTo() first draws a line from the current point to the start of the arc, which yields
        // the straight edges.
        if (rr <= 0)
            path.lineTo(cornerX, cornerY);
        else
            path.arcTo(QRectF(boxX, boxY, 2 * rr, 2 * rr), startAngle, -90);
    };
    const qreal a = radius(RectCorner::MaxXMinY);
    // For a box from 0,0 to 100,40 with radius 10, the arc's square starts at 80,0 with side 20: a
    // line runs to 90,0 and the arc ends at 100,10.
    corner(maxX, minY, 90, a, maxX - 2 * a, minY);
    const qreal b = radius(RectCorner::MaxXMaxY);
    corner(maxX, maxY, 0, b, maxX - 2 * b, maxY - 2 * b);
    const qreal c = radius(RectCorner::MinXMaxY);
    corner(minX, maxY, 270, c, minX, maxY - 2 * c);
    const qreal d = radius(RectCorner::MinXMinY);
    corner(minX, minY, 180, d, minX, minY);
    path.closeSubpath();
    return path;
}

// Three passes of a box blur over one channel approximate a Gaussian blur of the given deviation.
void blurAlpha(std::vector<float> &alpha, int width, int height, qreal deviation)
{
    // A box of width w has variance (w * w - 1) / 12, so three passes match the deviation when w
    // is sqrt(4 * deviation * deviation + 1), and r is (w - 1) / 2. Deviation 2 gives w 4.12 and r
    // 2.
    const int r = int(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2));
    // A deviation below about 0.87 pixels rounds to r 0 and leaves the mask sharp.
    if (r <= 0)
        return;
    std::vector<float> scratch(alpha.size());
    // Keeps a running sum, so the cost does not grow with r. The index function decides whether a
    // line is a row or a column.
    auto pass = [&](int length, int lines, auto index) {
        for (int line = 0; line < lines; ++line) {
            // Outside the picture counts as transparent.
            float sum = 0;
            // The window around element 0 spans -r to r; only the part inside the line adds to the
            // sum.
            for (int i = 0; i <= std::min(r, length - 1); ++i)
                sum += alpha[index(line, i)];
            for (int i = 0; i < length; ++i) {
                scratch[index(line, i)] = sum / float(2 * r + 1);
                // Moves the window on to i + 1: with r 2 and i 4, element 2 leaves and element 7
                // enters.
                const int leaving = i - r;
                const int entering = i + r + 1;
                if (leaving >= 0)
                    sum -= alpha[index(line, leaving)];
                if (entering < length)
                    sum += alpha[index(line, entering)];
            }
        }
        // The result must be back in alpha, since the next pass reads from there; scratch is fully
        // overwritten each time.
        alpha.swap(scratch);
    };
    for (int round = 0; round < 3; ++round) {
        pass(width, height, [width](int line, int i) { return std::size_t(line) * width + i; });
        pass(height, width, [width](int line, int i) { return std::size_t(i) * width + line; });
    }
}

// Paints the shadow that filling and/or stroking the path casts, under what is drawn next.
void drawShadow(QPainter &painter, const QPainterPath &path, bool fill, std::optional<QPen> stroke, qreal blur)
{
    // The deviation is half the blur radius, and three deviations hold nearly all of the fade. The
    // 2 extra units leave room for the border's outer half and smoothed edges. Blur 8 gives
    // deviation 4 and margin 14.
    const qreal deviation = std::max<qreal>(0, blur) / 2;
    const qreal margin = 3 * deviation + 2;
    const QRectF area = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    // Render at the painter's scale so that a zoomed or printed shadow is as smooth as the box.
    const QTransform transform = painter.deviceTransform();
    // The root of the determinant is the mean scale of both axes: a zoom of 2 has determinant 4
    // and gives 2.
    qreal scale = std::clamp<qreal>(std::sqrt(std::abs(transform.determinant())), 0.25, 8);
    constexpr qreal maximumSide = 4096;
    // Limits the picture's memory by capping each side near 4096 pixels. An area 2000 wide at
    // scale 4 drops to 2.048, and a huge one may fall below 0.25.
    scale = std::min({scale, maximumSide / std::max<qreal>(1, area.width()), maximumSide / std::max<qreal>(1, area.height())});
    const QSize size(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))));

    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner block ends this painter before the mask's pixels are read.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.scale(scale, scale);
        // Applied to points before the scaling, so the area's top left corner lands on pixel 0,0.
        maskPainter.translate(-area.topLeft());
        if (fill)
            maskPainter.fillPath(path, Qt::black);
        if (stroke) {
            QPen pen = *stroke;
            // Opaque black makes the mask record coverage alone, so a translucent border or fill
            // casts a full shadow.
            pen.setColor(Qt::black);
            maskPainter.strokePath(path, pen);
        }
    }
    std::vector<float> alpha(std::size_t(size.width()) * size.height());
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            alpha[std::size_t(y) * size.width() + x] = float(qAlpha(row[x])) / 255.0f;
    }
    // The deviation is in the painter's units; the scale turns it into mask pixels.
    blurAlpha(alpha, size.width(), size.height(), deviation * scale);

    const QColor color = defaultShadowColor();
    // Starts uninitialised; the loops below write every pixel.
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The clamp catches rounding drift of the running sums, which may end slightly outside
            // 0 to 1.
            const qreal a = std::clamp<qreal>(alpha[std::size_t(y) * size.width() + x] * color.alphaF(), 0, 1);
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(std::lround(a * 255))));
        }
    }
    painter.drawImage(area, shadow);
}

} // namespace

// A fully covered shadow pixel gets alpha 85 of 255.
QColor defaultShadowColor()
{
    return QColor::fromRgbF(0, 0, 0, 1.0 / 3);
}

// Width 0 gives Qt's cosmetic pen, one pixel wide at any zoom.
void line(QPainter &painter, qreal x1, qreal y1, qreal x2, qreal y2, const QColor &color, qreal width)
{
    painter.save();
    painter.setPen(QPen(color, width));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    painter.restore();
}

void drawRoundedRect(QPainter &painter, const QRectF &rect, const RoundedRectStyle &style)
{
    const QPainterPath path = roundedRectPath(rect, style.corners, style.cornerRadius);
    const bool fill = style.fillColor.has_value();
    std::optional<QPen> border;
    // The pen is centred on the path, so half a unit of the border lies outside the rectangle.
    if (style.withBorder && style.borderColor)
        border = QPen(*style.borderColor, 1);

    painter.save();
    // Without fill and border nothing would cast a shadow. It is not cut out under the box, so a
    // translucent fill lets it show through.
    if (style.shadowOpacity > 0 && (fill || border))
        drawShadow(painter, path, fill, border, style.shadowRadius);
    if (fill)
        painter.fillPath(path, *style.fillColor);
    if (border)
        painter.strokePath(path, *border);
    painter.restore();
}

} // namespace Drawing
