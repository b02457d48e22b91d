#include "CharactersPictures.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A head over shoulders, the sign the lists use for a character, in `colour` inside the square `box`.
void drawnCharacterBust(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal s = box.width();
    painter.save();
    painter.translate(box.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(0.5 * s, 0.36 * s), 0.17 * s, 0.19 * s);
    QPainterPath shoulders;
    shoulders.moveTo(0.16 * s, 0.92 * s);
    shoulders.cubicTo(0.16 * s, 0.66 * s, 0.30 * s, 0.58 * s, 0.5 * s, 0.58 * s);
    shoulders.cubicTo(0.70 * s, 0.58 * s, 0.84 * s, 0.66 * s, 0.84 * s, 0.92 * s);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    painter.restore();
}

} // namespace

QImage CharactersPictures::bigCharacter()
{
    // A grey square under the bust, as large as the page's portrait; the oval frame cuts it.
    constexpr int side = 140;
    return ViewExtensions::shippedOrDrawn(
        QStringLiteral("IconBigCharacter"), side,
        [](QPainter &painter) {
            drawnCharacterBust(painter, QRectF(20, 24, side - 40, side - 40), QColor(120, 120, 126));
        },
        QColor(200, 200, 204));
}

QImage CharactersPictures::noCharacters()
{
    // Two busts, one behind the other: a cast that is still empty.
    return ViewExtensions::shippedOrDrawn(QStringLiteral("NoCharacters"), 128, [](QPainter &painter) {
        drawnCharacterBust(painter, QRectF(34, 4, 90, 90), QColor(140, 140, 140, 100));
        drawnCharacterBust(painter, QRectF(4, 30, 96, 96), QColor(140, 140, 140, 170));
    });
}
