#include "Kit/CardStrip/CharactersCardView.h"

#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include <QMouseEvent>
#include <QPainter>

CharactersCardView::CharactersCardView(QWidget *parent)
    : QWidget(parent)
{
}

CharactersCardView::~CharactersCardView() = default;

CardStripLayer &CharactersCardView::addSublayer(std::unique_ptr<CardStripLayer> layer)
{
    m_sublayers.push_back(std::move(layer));
    update();
    return *m_sublayers.back();
}

void CharactersCardView::removeAllSublayers()
{
    m_sublayers.clear();
    update();
}

QRectF CharactersCardView::toView(const QRectF &yUpFrame) const
{
    return YUp::toQt(yUpFrame, height());
}

void CharactersCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &layer : m_sublayers)
        layer->paint(painter, toView(layer->frame()));
}

void CharactersCardView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF point = event->position();
        action(QPointF(point.x(), height() - point.y()));
    }
    QWidget::mouseDoubleClickEvent(event);
}
