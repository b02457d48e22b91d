/*
 * Owns the card layers and draws them in the order they were added, converting each frame from
 * y-up to Qt coordinates.
 */
#include "Kit/CardStrip/CardStripHostView.h"

#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include <QPainter>

CardStripHostView::CardStripHostView(QWidget *parent)
    : QWidget(parent)
{
}

CardStripHostView::~CardStripHostView() = default;

CardStripLayer &CardStripHostView::addSublayer(std::unique_ptr<CardStripLayer> layer)
{
    m_sublayers.push_back(std::move(layer));
    update();
    // The vector holds pointers, so this reference survives later additions and ends with
    // removeAllSublayers().
    return *m_sublayers.back();
}

void CardStripHostView::removeAllSublayers()
{
    m_sublayers.clear();
    update();
}

QRectF CardStripHostView::toView(const QRectF &yUpFrame) const
{
    // Depends on the current height, so the result must not be kept across a resize.
    return YUp::toQt(yUpFrame, height());
}

void CardStripHostView::paintSublayers(QPainter &painter, const QRectF &dirty) const
{
    for (const auto &layer : m_sublayers) {
        const QRectF target = toView(layer->frame());
        if (target.intersects(dirty))
            layer->paint(painter, target);
    }
}
