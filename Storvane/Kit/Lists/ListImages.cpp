/*
 * Draws the lists' small pictures with QPainter, each on its own transparent canvas. A request
 * goes through picture, which picks the drawing for the kind; trash and plus prefer a shipped
 * picture and use the drawing as fallback. Nothing is kept between calls, so each call draws
 * again.
 */
#include "Kit/Lists/ListImages.h"

#include "Services/ImageAdapter.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ListImages {

namespace {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be filled before anything is drawn on it.
    image.fill(Qt::transparent);
    return image;
}

QImage cross(int side, bool vertical)
{
    QImage image = canvas(side, side);
    QPainter painter(&image);
    // With a side of 11 the middle is 5.5, and the bar of thickness 2 runs from 4.5 to 6.5.
    const qreal middle = side / 2.0;
    painter.fillRect(QRectF(0, middle - 1, side, 2), Qt::black);
    if (vertical)
        painter.fillRect(QRectF(middle - 1, 0, 2, side), Qt::black);
    return image;
}

QImage gear()
{
    QImage image = canvas(14, 14);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QPointF centre(7, 7);
    // Eight small circles, 45 degrees apart, sit on the rim of the body. They reach 5 + 1.6 = 6.6
    // from the centre and so stay inside the canvas, whose half is 7.
    for (int tooth = 0; tooth < 8; ++tooth) {
        const qreal angle = tooth * M_PI / 4;
        const QPointF direction(qCos(angle), qSin(angle));
        path.addEllipse(centre + direction * 5, 1.6, 1.6);
    }
    path.addEllipse(centre, 5, 5);
    // Teeth and body overlap. The default odd-even rule would leave gaps there, so the winding
    // rule has to be set before simplified merges the outlines.
    path.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(centre, 2, 2);
    painter.fillPath(path.simplified().subtracted(hole), Qt::black);
    return image;
}

QImage trash()
{
    QImage image = canvas(20, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xd0, 0x30, 0x30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 16, 16));
    painter.fillRect(QRectF(6, 9, 8, 2), Qt::white);
    return image;
}

QImage plusInCircle()
{
    QImage image = canvas(14, 14);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2));
    // The inset of 0.6 is half the pen's width, which keeps the whole stroke inside the 14 pixels.
    painter.drawEllipse(QRectF(0.6, 0.6, 12.8, 12.8));
    painter.fillRect(QRectF(3.5, 6.4, 7, 1.2), Qt::black);
    painter.fillRect(QRectF(6.4, 3.5, 1.2, 7), Qt::black);
    return image;
}

QImage chevron(bool up)
{
    QImage image = canvas(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // y runs down, so `top` is the height of the tip: 5 when pointing up, 11 when pointing down.
    const qreal top = up ? 5 : 11;
    const qreal bottom = up ? 11 : 5;
    painter.drawPolyline(QPolygonF({QPointF(3, bottom), QPointF(8, top), QPointF(13, bottom)}));
    return image;
}

} // namespace

QImage picture(Picture which)
{
    switch (which) {
    case Picture::add:
        return cross(11, true);
    case Picture::remove:
        return cross(11, false);
    case Picture::action:
        return gear();
    case Picture::trash:
        // value_or gets its argument ready beforehand, so the fallback is drawn even when a
        // shipped picture is found.
        return ImageAdapter::shippedImage(QStringLiteral("FormDeleteField")).value_or(trash());
    case Picture::plus:
        return ImageAdapter::shippedImage(QStringLiteral("FormAddMedia")).value_or(plusInCircle());
    case Picture::goUp:
        return chevron(true);
    case Picture::goDown:
        return chevron(false);
    }
    return {};
}

} // namespace ListImages
