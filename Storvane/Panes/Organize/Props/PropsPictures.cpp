/*
 * Supplies the pictures of the props page, each as an image made on request. Two pass a name, a
 * size and a painting function to ViewExtensions::shippedOrDrawn(); the third asks ImageAdapter
 * itself and paints only when nothing comes back. The box sign has one helper that measures in
 * fractions of its side, so the same shape serves both pictures that use it.
 */
#include "PropsPictures.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Services/ImageAdapter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A box with a lid, the sign the lists use for props, in `colour` on a transparent square.
QImage drawnPropsBox(int side, const QColor &colour, qreal stroke)
{
    return ViewExtensions::drawnPicture(side, [side, colour, stroke](QPainter &painter) {
        painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal s = side;
        QPainterPath box;
        box.moveTo(0.18 * s, 0.40 * s);
        box.lineTo(0.18 * s, 0.82 * s);
        box.lineTo(0.82 * s, 0.82 * s);
        box.lineTo(0.82 * s, 0.40 * s);
        painter.drawPath(box);
        painter.drawRoundedRect(QRectF(0.12 * s, 0.26 * s, 0.76 * s, 0.14 * s), 0.02 * s, 0.02 * s);
        painter.drawLine(QPointF(0.40 * s, 0.52 * s), QPointF(0.60 * s, 0.52 * s));
    });
}

} // namespace

QImage PropsPictures::openLink()
{
    return ViewExtensions::shippedOrDrawn(QStringLiteral("OpenLink"), 36, [](QPainter &painter) {
        painter.setPen(QPen(Qt::black, 2.6));
        painter.drawEllipse(QRectF(4, 4, 28, 28));
        painter.drawEllipse(QRectF(11, 4, 14, 28));
        painter.drawLine(QPointF(4, 18), QPointF(32, 18));
    });
}

QImage PropsPictures::bigProps()
{
    // A grey disc under the box, as large as the page's picture.
    constexpr int side = 140;
    return ViewExtensions::shippedOrDrawn(
        QStringLiteral("IconBigProps"), side,
        [](QPainter &painter) {
            // The box is an image of its own, 140 - 50 = 90 pixels a side, set 25 pixels in from
            // the left and top, which centres it in the 140 pixel square.
            painter.drawImage(QRect(25, 25, side - 50, side - 50), drawnPropsBox(side - 50, QColor(110, 110, 116), 7));
        },
        QColor(200, 200, 204));
}

QImage PropsPictures::noProps()
{
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(QStringLiteral("NoProps")))
        return *shipped;
    return drawnPropsBox(128, QColor(140, 140, 140, 160), 5);
}
