/*
 * Paints the closed pop-up itself and gives each item a drawn picture. The constructor fills the
 * list and draws the pictures once; painting then reuses the icon of the current item and adds the
 * hover wash and the arrow. The ink colour is fixed in the pixmaps when they are drawn, so a
 * change of palette or enabled state has to draw them again.
 */
#include "WhatToShowPopUp.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionComboBox>

namespace {

// The picture of the item at `index` (0 names, 1 names and pictures, 2 pictures): text lines, a picture
// with lines beside it, four pictures.
QPixmap picture(int index, const QColor &ink, qreal pixelRatio)
{
    const int side = WhatToShowPopUp::pictureSide;
    // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2 it holds
    // 32 by 32 pixels, while the coordinates below still run from 0 to 16.
    QPixmap pixmap(QSize(side, side) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const auto line = [&painter](qreal x, qreal y, qreal width) { painter.drawRoundedRect(QRectF(x, y, width, 2), 1, 1); };
    const auto square = [&painter](qreal x, qreal y, qreal side) { painter.drawRoundedRect(QRectF(x, y, side, side), 1.5, 1.5); };
    switch (index) {
    case 0:
        line(1, 3, 14);
        line(1, 7, 10);
        line(1, 11, 12);
        break;
    case 1:
        square(1, 3, 6);
        square(1, 9, 6);
        line(9, 5, 6);
        line(9, 11, 6);
        break;
    // Takes every index from 2 up, so a further title would also get the four squares.
    default:
        square(1, 1, 6);
        square(9, 1, 6);
        square(1, 9, 6);
        square(9, 9, 6);
        break;
    }
    return pixmap;
}

} // namespace

WhatToShowPopUp::WhatToShowPopUp(const QStringList &titles, QWidget *parent)
    : QComboBox(parent)
{
    addItems(titles);
    setIconSize(QSize(pictureSide, pictureSide));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes Qt repaint when the pointer enters or leaves, which the wash in paintEvent() needs to
    // come and go.
    setAttribute(Qt::WA_Hover);
    drawPictures();
}

void WhatToShowPopUp::drawPictures()
{
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    for (int index = 0; index < count(); ++index)
        setItemIcon(index, QIcon(picture(index, ink, devicePixelRatioF())));
}

QSize WhatToShowPopUp::sizeHint() const
{
    // With the present constants this is 2 + 16 + 2 + 6 + 2 = 28 wide and 16 + 4 = 20 high.
    return QSize(inset + pictureSide + inset + arrowWidth + inset, pictureSide + 2 * inset);
}

QSize WhatToShowPopUp::minimumSizeHint() const
{
    return sizeHint();
}

void WhatToShowPopUp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor ink = palette().color(group, QPalette::Text);
    if (underMouse() || view()->isVisible()) {
        QColor wash = ink;
        wash.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    const int top = (height() - pictureSide) / 2;
    // With no current item the index is -1 and the icon is null, so the arrow is drawn alone.
    const QIcon icon = itemIcon(currentIndex());
    if (!icon.isNull())
        icon.paint(&painter, QRect(inset, top, pictureSide, pictureSide));
    // The arrow: a small triangle pointing down, centred on the picture's middle.
    const qreal left = inset + pictureSide + inset;
    const qreal middle = height() / 2.0;
    QPainterPath arrow;
    arrow.moveTo(left, middle - 2);
    arrow.lineTo(left + arrowWidth, middle - 2);
    arrow.lineTo(left + arrowWidth / 2.0, middle + 2);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(arrow);
}

void WhatToShowPopUp::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        drawPictures();
}
