/*
 * Draws the placeholder pictures as line art. picture() prepares a transparent square image and a
 * grey pen, then lets one helper per kind stroke its shape with them. The helpers use fixed
 * coordinates on a 96-unit canvas that match pointSide one to one, so a different pointSide would
 * need a scale on the painter.
 */
#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace AnalyzeEmptyPictures {

namespace {

// Drawn on a canvas of 96 units.
void drawCharacter(QPainter &painter)
{
    painter.drawEllipse(QPointF(48, 32), 15, 15);
    QPainterPath shoulders;
    shoulders.moveTo(18, 84);
    shoulders.cubicTo(18, 60, 32, 52, 48, 52);
    shoulders.cubicTo(64, 52, 78, 60, 78, 84);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
}

void drawProps(QPainter &painter)
{
    painter.drawRoundedRect(QRectF(16, 34, 64, 44), 6, 6);
    painter.drawRoundedRect(QRectF(36, 22, 24, 12), 4, 4);
    painter.drawLine(QPointF(16, 52), QPointF(80, 52));
    painter.drawLine(QPointF(30, 34), QPointF(30, 78));
    painter.drawLine(QPointF(66, 34), QPointF(66, 78));
}

void drawLocations(QPainter &painter)
{
    QPainterPath pin;
    pin.moveTo(48, 86);
    pin.cubicTo(40, 70, 24, 56, 24, 38);
    // Angles run anticlockwise from the right, so this starts at the left point (24, 38) and
    // sweeps clockwise over the top to (72, 38), where the next curve begins.
    pin.arcTo(QRectF(24, 14, 48, 48), 180, -180);
    pin.cubicTo(72, 56, 56, 70, 48, 86);
    pin.closeSubpath();
    painter.drawPath(pin);
    painter.drawEllipse(QPointF(48, 38), 9, 9);
}

} // namespace

QImage picture(Kind kind, bool dark)
{
    QImage image(pointSide, pointSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey = dark ? QColor(0x8e, 0x8e, 0x93) : QColor(0xae, 0xae, 0xb2);
    painter.setPen(QPen(grey, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::characters:
        drawCharacter(painter);
        break;
    case Kind::props:
        drawProps(painter);
        break;
    case Kind::locations:
        drawLocations(painter);
        break;
    }
    return image;
}

} // namespace AnalyzeEmptyPictures
