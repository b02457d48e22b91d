/*
 * Fills only the exposed rectangle on each repaint, using the one colour given at construction.
 */
#include "QWView.h"

#include <QPaintEvent>
#include <QPainter>

QWView::QWView(const QRect &frame, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setGeometry(frame);
}

void QWView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_color);
}
