/*
 * Paints one colour swatch and reports a click on it to the sheet. The swatch changes no colour
 * itself: the release handler passes its kind and colour to setColor() of its master.
 */
#include "SetColorsButton.h"

#include "SetColors.h"

#include "Foundation/FatalError.h"
#include "Services/ColorExtensions.h"

#include <QMouseEvent>
#include <QPainter>

SetColorsButton::SetColorsButton(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize SetColorsButton::sizeHint() const
{
    const int side = fontMetrics().height() + 8;
    return {side, side};
}

void SetColorsButton::paintEvent(QPaintEvent *)
{
    if (!color)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), darker(darker(*color)));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), *color);
}

void SetColorsButton::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here.
    event->accept();
}

void SetColorsButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the swatch counts, so dragging off it before letting go cancels
    // the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (!color || !back || !master)
        fatalError(QStringLiteral("A colour swatch was clicked before its sheet set it up"));
    master->setColor(*back, *color);
}
