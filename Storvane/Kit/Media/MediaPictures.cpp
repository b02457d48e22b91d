/*
 * Supplies two small pictures, each looked up by name through ImageAdapter first and painted with
 * QPainter when that finds none. Each public function gives shippedOrDrawn() the name, the side
 * and a painting lambda whose coordinates are laid out on a square of that side. No result is kept
 * here, so each call looks up or paints again.
 */
#include "Kit/Media/MediaPictures.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Services/ImageAdapter.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace MediaPictures {

namespace {

QImage shippedOrDrawn(const QString &name, int side, const std::function<void(QPainter &)> &draw)
{
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(name))
        return *shipped;
    QImage image = ViewExtensions::drawnPicture(side, draw);
    // At ratio 2 Qt lays out a 560-pixel image as 280 points. A shipped picture has already
    // returned with its own ratio.
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace

QImage emptyCollection()
{
    // A dashed frame around a landscape: where a dropped picture will go.
    constexpr int side = 280;
    return shippedOrDrawn(QStringLiteral("FormEmptyCollection"), side, [](QPainter &painter) {
        const QColor ink(150, 150, 150);
        QPen frame(ink, 5, Qt::DashLine, Qt::RoundCap);
        // Dash lengths count in pen widths: at width 5, dashes of 15 and gaps of 12, which the
        // round caps narrow to about 7.
        frame.setDashPattern({3, 2.4});
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(14, 14, side - 28, side - 28), 22, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(180, 98), 18, 18);
        QPainterPath hills;
        hills.moveTo(70, 190);
        hills.lineTo(118, 122);
        hills.lineTo(150, 166);
        hills.lineTo(172, 142);
        hills.lineTo(212, 190);
        hills.closeSubpath();
        painter.drawPath(hills);
    });
}

QImage menuButton()
{
    // Three dots in a dark disc, readable over any picture.
    constexpr int side = 44;
    return shippedOrDrawn(QStringLiteral("MediaMenuButton"), side, [](QPainter &painter) {
        painter.setPen(QPen(QColor(255, 255, 255, 220), 2));
        painter.setBrush(QColor(40, 40, 40, 200));
        // The 2-wide outline reaches from 1 to 43, inside the 44 square.
        painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (const qreal x : {12.0, 22.0, 32.0})
            painter.drawEllipse(QPointF(x, side / 2.0), 3.2, 3.2);
    });
}

} // namespace MediaPictures
