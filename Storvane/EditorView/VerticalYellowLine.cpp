/*
 * Fills its whole rectangle with one colour and stays out of mouse and focus handling.
 */
#include "VerticalYellowLine.h"

#include <QPainter>

VerticalYellowLine::VerticalYellowLine(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VerticalYellowLine::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), color());
}
