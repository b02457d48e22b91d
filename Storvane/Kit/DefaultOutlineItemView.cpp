/*
 * Arranges a row's label, icons and badge text with y-up arithmetic and paints the badge's dot. A
 * resize runs layout(), which reads the row height and the icon count; paintEvent() draws the dot
 * from the same height.
 */
#include "Kit/DefaultOutlineItemView.h"

#include "Foundation/FatalError.h"
#include "Kit/DarkModeAccentedRelatedTextField.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>

namespace {

// The row's layout is given y-up (from the row's bottom edge); a widget's y runs down.
QRect placed(qreal viewHeight, qreal x, qreal yUp, qreal width, qreal height)
{
    // Flips the axis: in a view 28 high, a part 18 high at yUp 5 gets its top at 28 - 5 - 18 = 5.
    return QRectF(x, viewHeight - yUp - height, width, height).toRect();
}

QSize imageSize(const QLabel *view)
{
    const QPixmap pixmap = view->pixmap();
    return pixmap.isNull() ? QSize() : pixmap.deviceIndependentSize().toSize();
}

} // namespace

DefaultOutlineItemView::DefaultOutlineItemView(QWidget *parent) : QWidget(parent)
{
    setGeometry(0, 0, 510, 10);
}

qreal DefaultOutlineItemView::rowHeight() const
{
    return outline ? height() : 10;
}

void DefaultOutlineItemView::layout()
{
    const qreal h = rowHeight();
    const qreal W = width();
    const qreal H = height();

    if (label) {
        qreal left = 5;
        qreal right = 245;
        if (iconsCount == 1) {
            left = 24;
        } else if (iconsCount == 2) {
            left = 24;
            right = 190;
        }
        // The negative yUp shifts the label 6 down. Its width is 210 without icons, 191 with one
        // and 136 with two.
        label->setGeometry(placed(H, left, -6, right - left - 30, h));
    }
    if (iv) {
        const QSize size = imageSize(iv);
        iv->setGeometry(placed(H, 0, h / 2 - size.height() / 2.0, size.width(), size.height()));
    }
    if (iv2)
        iv2->setGeometry(placed(H, 199, h / 2 - 11, 22, 22));
    if (secLabel) {
        const qreal fitting = secLabel->fittingWidth();
        secLabel->setGeometry(placed(H, W - h + 4 - delta - fitting / 2, delta - 2.5, h, h - 2 * delta));
    }
    // This resize brings layout() back through resizeEvent(); that pass finds the width at 250 and
    // stops.
    if (width() != 250)
        resize(250, height());
}

QRectF DefaultOutlineItemView::dotRect() const
{
    const qreal h = rowHeight();
    const qreal side = h - 2 * delta;
    // In a row 28 high and 250 wide this is an 18 by 18 square at x 212, which the radius of 9 in
    // paintEvent() turns into a circle.
    return QRectF(placed(height(), width() - h - 2 * delta, delta, side, side));
}

QColor DefaultOutlineItemView::dotColor()
{
    // The platform's red darkened twice by 0.8.
    return QColor::fromRgbF(0.64, 0, 0, 1);
}

void DefaultOutlineItemView::resizeEvent(QResizeEvent *)
{
    layout();
}

void DefaultOutlineItemView::paintEvent(QPaintEvent *)
{
    if (!withDot)
        return;
    if (!outline)
        fatalError(QStringLiteral("a row with a badge is drawn outside an outline"));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawRoundedRect(dotRect(), 9, 9);
}
