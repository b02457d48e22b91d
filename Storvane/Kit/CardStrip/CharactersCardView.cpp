/*
 * Draws the strip's card layers within the area to repaint and passes a left double click to the
 * owner's closure.
 */
#include "Kit/CardStrip/CharactersCardView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

CharactersCardView::CharactersCardView(QWidget *parent)
    : CardStripHostView(parent)
{
}

CharactersCardView::~CharactersCardView() = default;

void CharactersCardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSublayers(painter, event->rect());
}

void CharactersCardView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF point = event->position();
        // In a view 200 high, a click at Qt's y of 30 is reported as 170.
        action(QPointF(point.x(), height() - point.y()));
    }
    QWidget::mouseDoubleClickEvent(event);
}
