/*
 * Supplies small popover pictures, each made on the first request and kept in a function-local
 * static for later calls. A picture shipped with the application is preferred; the one painted
 * here on a transparent square stands in for it.
 */
#include "PopupImages.h"

#include "Services/ImageAdapter.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace PopupImages {

namespace {

// A transparent square picture of `side` pixels, painted smoothly by `draw` with the pen and brush given.
QImage popupImageDrawn(int side, const QPen &pen, const QBrush &brush, const std::function<void(QPainter &)> &draw)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without the fill the area around the shape would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(brush);
    draw(painter);
    return image;
}

QImage drawnWriteEmptyKey()
{
    // The half-pixel inset lets the 1-wide outline cover whole pixels, from 0 to 1 at the left and
    // 15 to 16 at the right.
    return popupImageDrawn(16, QPen(QColor(150, 150, 150), 1), QColor(250, 250, 250, 200),
                 [](QPainter &painter) { painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3); });
}

QImage drawnIconSmallCharacter()
{
    return popupImageDrawn(24, Qt::NoPen, QColor(140, 140, 140), [](QPainter &painter) {
        // A head over shoulders.
        painter.drawEllipse(QRectF(8, 3, 8, 8));
        QPainterPath shoulders;
        shoulders.moveTo(3, 22);
        // The curve peaks at y 15.25, which leaves a gap below the head, whose lowest point is y
        // 11.
        shoulders.cubicTo(3, 13, 21, 13, 21, 22);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
    });
}

QImage drawnIconSmallLocation()
{
    return popupImageDrawn(24, Qt::NoPen, QColor(140, 140, 140), [](QPainter &painter) {
        // A map pin.
        QPainterPath pin;
        pin.moveTo(12, 22);
        pin.cubicTo(4, 13, 4, 10, 4, 9);
        // Runs clockwise over the top from (4, 9), where the curve before it ended, to (20, 9).
        pin.arcTo(QRectF(4, 1, 16, 16), 180, -180);
        pin.cubicTo(20, 10, 20, 13, 12, 22);
        pin.addEllipse(QRectF(9, 6, 6, 6));
        // With the odd-even rule the inner circle becomes a hole in the pin.
        pin.setFillRule(Qt::OddEvenFill);
        painter.drawPath(pin);
    });
}

} // namespace

QImage writeEmptyKey()
{
    static const QImage made =
        ImageAdapter::shippedImage(QStringLiteral("WriteEmptyKey")).value_or(drawnWriteEmptyKey());
    return made;
}

QImage iconSmallCharacter()
{
    static const QImage made =
        ImageAdapter::shippedImage(QStringLiteral("IconSmallCharacter")).value_or(drawnIconSmallCharacter());
    return made;
}

QImage iconSmallLocation()
{
    static const QImage made =
        ImageAdapter::shippedImage(QStringLiteral("IconSmallLocation")).value_or(drawnIconSmallLocation());
    return made;
}

} // namespace PopupImages
