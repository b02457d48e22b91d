/*
 * Paints the two pictures for an idea board page that has nothing to show. Each public function
 * starts from the same transparent canvas, paints from back to front with a local painter and
 * returns the finished image by value. Colours come from the ink and stripe helpers, which choose
 * by appearance, so a picture suits only the appearance it was made for and has to be made again
 * when that changes. Nothing is kept between calls.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionImages.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The drawing coordinates below are absolute numbers laid out for this canvas, so another size
// would crop or shift the pictures, not scale them.
constexpr int ideaImagesWidth = 240;
constexpr int ideaImagesHeight = 160;

QImage ideaImagesCanvas()
{
    QImage image(ideaImagesWidth, ideaImagesHeight, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // A new QImage holds uninitialised pixels; without this fill they would show wherever nothing
    // is painted.
    image.fill(Qt::transparent);
    return image;
}

// Lines dark on light paper and light on dark paper, never full contrast: the picture stays behind the text.
QColor ideaImagesInk(Appearance appearance, qreal alpha)
{
    return appearance == Appearance::Dark ? QColor::fromRgbF(0.78f, 0.78f, 0.8f, float(alpha))
                                          : QColor::fromRgbF(0.38f, 0.38f, 0.42f, float(alpha));
}

// The cards' title stripes, in the warm accent the cards use, muted.
QColor ideaImagesStripe(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(214, 160, 92, 150) : QColor(222, 150, 70, 140);
}

void ideaImagesCard(QPainter &painter, const QRectF &card, Appearance appearance, qreal alpha)
{
    painter.setPen(QPen(ideaImagesInk(appearance, alpha), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(appearance == Appearance::Dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 200));
    painter.drawRoundedRect(card, 4, 4);
    QColor stripe = ideaImagesStripe(appearance);
    // The stripe's own alpha is scaled, not replaced: in the light appearance 140 of 255, about
    // 0.55, becomes about 0.27 for a card drawn at 0.5.
    stripe.setAlphaF(stripe.alphaF() * alpha);
    painter.fillRect(QRectF(card.left() + 1, card.top() + 1, card.width() - 2, 8), stripe);
    painter.setPen(QPen(ideaImagesInk(appearance, alpha * 0.6), 2, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 2; ++line) {
        const qreal y = card.top() + 18 + line * 8;
        // The second line ends 10 short of the first: on a card from 22 to 92 they run from 29 to
        // 85 and from 29 to 75.
        painter.drawLine(QPointF(card.left() + 7, y), QPointF(card.right() - 7 - line * 10, y));
    }
}

} // namespace

namespace IdeaCollectionImages {

QImage noCollections(Appearance appearance)
{
    QImage image = ideaImagesCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Three boards fanned out, the front one dashed: there is none yet.
    for (int board = 2; board >= 0; --board) {
        // Board 2 lies at (68, 54) and is painted first, board 0 at (40, 30) and last, so the
        // front one covers the others. The back boards' ink grows from 0.35 to 0.45 towards the
        // front.
        const QRectF frame(40 + board * 14, 30 + board * 12, 140, 90);
        const bool front = board == 0;
        painter.setPen(QPen(ideaImagesInk(appearance, front ? 0.9 : 0.35 + 0.1 * (2 - board)), 2.5,
                            front ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(front ? QBrush(Qt::NoBrush)
                               : QBrush(appearance == Appearance::Dark ? QColor(255, 255, 255, 14)
                                                                       : QColor(0, 0, 0, 10)));
        painter.drawRoundedRect(frame, 8, 8);
    }
    // The plus is centred on the front frame: 40 + 140 / 2 = 110 and 30 + 90 / 2 = 75.
    painter.setPen(QPen(ideaImagesInk(appearance, 0.9), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(98, 75), QPointF(122, 75));
    painter.drawLine(QPointF(110, 63), QPointF(110, 87));
    return image;
}

QImage noCollectionCards(Appearance appearance)
{
    QImage image = ideaImagesCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two faint cards joined by an arrow, and the dashed place of the first real one.
    ideaImagesCard(painter, QRectF(22, 28, 70, 46), appearance, 0.5);
    ideaImagesCard(painter, QRectF(148, 22, 70, 46), appearance, 0.5);
    painter.setPen(QPen(ideaImagesInk(appearance, 0.5), 2, Qt::SolidLine, Qt::RoundCap));
    ViewExtensions::drawArrow(painter, QPointF(94, 52), QPointF(144, 46), 8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ideaImagesInk(appearance, 0.9), 2.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRoundedRect(QRectF(80, 92, 80, 54), 5, 5);
    painter.setPen(QPen(ideaImagesInk(appearance, 0.9), 3, Qt::SolidLine, Qt::RoundCap));
    // The middle of the dashed place: 80 + 80 / 2 = 120 and 92 + 54 / 2 = 119.
    painter.drawLine(QPointF(110, 119), QPointF(130, 119));
    painter.drawLine(QPointF(120, 109), QPointF(120, 129));
    return image;
}

} // namespace IdeaCollectionImages
