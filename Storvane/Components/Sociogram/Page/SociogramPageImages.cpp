#include "Components/Sociogram/Page/SociogramPageImages.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int pageImageWidth = 240;
constexpr int pageImageHeight = 160;
// The placeholder places its picture by the picture's pixels.
constexpr qreal pageImageRatio = 1;

QImage pageImageCanvas()
{
    QImage image(int(pageImageWidth * pageImageRatio), int(pageImageHeight * pageImageRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pageImageRatio);
    image.fill(Qt::transparent);
    return image;
}

// A grey in the middle of the range, half transparent, so that either paper shows through.
QColor pageImageInk(qreal alpha = 0.55)
{
    return QColor::fromRgbF(0.56f, 0.56f, 0.58f, float(alpha));
}

} // namespace

namespace SociogramPageImages {

QImage noSociograms()
{
    QImage image = pageImageCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(pageImageInk(0.85), 2.5, Qt::DashLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF discs[] = {{60, 50}, {180, 45}, {120, 120}};
    for (const QPointF &centre : discs)
        painter.drawEllipse(centre, 24, 24);
    return image;
}

QImage noSociogramCharacters()
{
    QImage image = pageImageCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(pageImageInk(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgbF(0.5f, 0.5f, 0.52f, 0.12f));
    // Two people and the arrow between them, faint; the third place is the one to fill.
    painter.drawEllipse(QPointF(55, 55), 22, 22);
    painter.drawEllipse(QPointF(185, 55), 22, 22);
    ViewExtensions::drawArrow(painter, QPointF(80, 55), QPointF(158, 55), 9);
    QPen dashed(pageImageInk(0.8), 2.5, Qt::DashLine, Qt::RoundCap);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(120, 118), 24, 24);
    painter.setPen(QPen(pageImageInk(0.8), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(110, 118), QPointF(130, 118));
    painter.drawLine(QPointF(120, 108), QPointF(120, 128));
    return image;
}

} // namespace SociogramPageImages
