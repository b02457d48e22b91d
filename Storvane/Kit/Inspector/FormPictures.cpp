#include "Kit/Inspector/FormPictures.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include <QPainter>

#include <functional>

namespace FormPictures {

namespace {

// Drawn at twice the size of the 15-point button picture, so that it stays sharp on dense screens.
constexpr int side = 30;

QImage applicationPictureOr(const QString &name, const std::function<void(QPainter &)> &draw)
{
    return ViewExtensions::shippedOrDrawn(name, side, draw);
}

} // namespace

QImage addLine()
{
    // A ring with a plus inside.
    return applicationPictureOr(QStringLiteral("FormAddMedia"), [](QPainter &painter) {
        painter.setPen(QPen(Qt::black, 2.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2.2, 2.2, side - 4.4, side - 4.4));
        painter.fillRect(QRectF(8, side / 2.0 - 1.4, side - 16, 2.8), Qt::black);
        painter.fillRect(QRectF(side / 2.0 - 1.4, 8, 2.8, side - 16), Qt::black);
    });
}

QImage deleteLine()
{
    // A disc with a bar cut out of it.
    return applicationPictureOr(QStringLiteral("FormDeleteField"), [](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRectF(8, side / 2.0 - 1.6, side - 16, 3.2), Qt::transparent);
    });
}

QImage chooseScene()
{
    // A clapperboard: its slate, and the striped stick above it.
    return applicationPictureOr(QStringLiteral("FormChooseSceneButton"), [](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(3, 12, side - 6, side - 15), 2.5, 2.5);
        painter.save();
        painter.translate(3, 11);
        painter.rotate(-14);
        painter.drawRoundedRect(QRectF(0, -6, side - 6, 5.5), 1.5, 1.5);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (int stripe = 0; stripe < 3; ++stripe) {
            const qreal x = 4 + stripe * 7.5;
            painter.drawPolygon(QPolygonF({QPointF(x, -6), QPointF(x + 3.5, -6), QPointF(x + 1, -0.5), QPointF(x - 2.5, -0.5)}));
        }
        painter.restore();
    });
}

} // namespace FormPictures
