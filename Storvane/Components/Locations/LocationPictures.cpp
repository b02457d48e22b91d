#include "LocationPictures.h"

#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Services/ImageAdapter.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// A map pin whose point touches the bottom of `box`.
QPainterPath locationPinPath(const QRectF &box)
{
    const qreal radius = box.width() / 2;
    const QPointF centre(box.center().x(), box.top() + radius);
    QPainterPath head;
    head.addEllipse(centre, radius, radius);
    QPainterPath point;
    point.moveTo(centre.x() - radius * 0.82, centre.y() + radius * 0.57);
    point.lineTo(centre.x(), box.bottom());
    point.lineTo(centre.x() + radius * 0.82, centre.y() + radius * 0.57);
    point.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.4, radius * 0.4);
    return head.united(point).subtracted(hole);
}

// The sign of a kind in `colour` on a transparent square: a pin (a place), a large pin with a small one
// beside it (a place inside a place), a clock face (a state of a place, such as the time of day).
QImage drawnLocationSign(int kind, int side, const QColor &colour)
{
    return ViewExtensions::drawnPicture(side, [kind, side, colour](QPainter &painter) {
        const qreal s = side;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        switch (kind) {
        case 1:
            painter.drawPath(locationPinPath(QRectF(0.08 * s, 0.08 * s, 0.56 * s, 0.84 * s)));
            painter.drawPath(locationPinPath(QRectF(0.62 * s, 0.44 * s, 0.32 * s, 0.48 * s)));
            break;
        case 2: {
            const qreal stroke = std::max<qreal>(1.2, 0.09 * s);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
            const QRectF face(0.12 * s, 0.12 * s, 0.76 * s, 0.76 * s);
            painter.drawEllipse(face);
            painter.drawLine(face.center(), face.center() + QPointF(0, -0.26 * s));
            painter.drawLine(face.center(), face.center() + QPointF(0.2 * s, 0.08 * s));
            break;
        }
        default:
            painter.drawPath(locationPinPath(QRectF(0.2 * s, 0.06 * s, 0.6 * s, 0.88 * s)));
            break;
        }
    });
}

// A sign as large as the page's picture: a grey square with the sign in its middle.
QImage drawnBigLocation(int kind)
{
    constexpr int side = 140;
    return ViewExtensions::drawnPicture(
        side,
        [kind](QPainter &painter) {
            painter.drawImage(QRect(30, 30, side - 60, side - 60),
                              drawnLocationSign(kind, side - 60, QColor(110, 110, 116)));
        },
        QColor(200, 200, 204));
}

// A list-sized sign, with a round border unless `bordered` is false (the pop-up's "NoBorder" ones).
QImage drawnSmallLocation(int kind, bool bordered)
{
    constexpr int side = 32;
    return ViewExtensions::drawnPicture(side, [kind, bordered](QPainter &painter) {
        if (bordered) {
            painter.setPen(QPen(QColor(120, 120, 126), 1.5));
            painter.setBrush(QColor(235, 235, 238));
            painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
            painter.drawImage(QRect(7, 7, side - 14, side - 14),
                              drawnLocationSign(kind, side - 14, QColor(90, 90, 96)));
        } else {
            painter.drawImage(QRect(2, 2, side - 4, side - 4), drawnLocationSign(kind, side - 4, QColor(100, 100, 106)));
        }
    });
}

} // namespace

namespace {

QImage locationPictureNamed(const QString &name)
{
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(name))
        return *shipped;
    if (name == QStringLiteral("NoLocations"))
        return drawnLocationSign(0, 128, QColor(140, 140, 140, 160));
    struct Drawn
    {
        const char *stem;
        int kind;
    };
    static constexpr Drawn kinds[] = {{"LocationSublocation", 1}, {"LocationStatus", 2}, {"Location", 0}};
    for (const Drawn &each : kinds) {
        const QString stem = QLatin1String(each.stem);
        if (name == QStringLiteral("IconBig") + stem)
            return drawnBigLocation(each.kind);
        if (name == QStringLiteral("IconSmall") + stem)
            return drawnSmallLocation(each.kind, true);
        if (name == QStringLiteral("IconSmall") + stem + QStringLiteral("NoBorder"))
            return drawnSmallLocation(each.kind, false);
    }
    return {};
}


} // namespace

QImage LocationPictures::named(const QString &name)
{
    // Each picture is drawn once: the page shows one for every location it is given, and a selection
    // from another pane should not wait for a drawing. The pictures do not follow the appearance.
    static QHash<QString, QImage> made;
    auto found = made.constFind(name);
    if (found != made.constEnd())
        return *found;
    const QImage image = locationPictureNamed(name);
    made.insert(name, image);
    return image;
}

QImage LocationPictures::sign(qint64 kind, int side, const QColor &colour)
{
    static QHash<quint64, QImage> made;
    const int shown = kind == 1 || kind == 2 ? int(kind) : 0;
    const quint64 key = (quint64(shown) << 56) | (quint64(quint16(side)) << 32) | quint64(colour.rgba());
    auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    const QImage image = drawnLocationSign(shown, side, colour);
    made.insert(key, image);
    return image;
}
