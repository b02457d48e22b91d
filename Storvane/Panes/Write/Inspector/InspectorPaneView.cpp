/*
 * Stretches one child widget over the whole host on each resize and paints the inspector colour
 * behind it.
 */
#include "InspectorPaneView.h"

#include "Services/NamedColors.h"

#include <QPainter>

InspectorPaneView::InspectorPaneView(QWidget *parent)
    : QWidget(parent)
{
}

void InspectorPaneView::layoutPane()
{
    // Stops at the first child that is not a window, so a further child widget would keep its old
    // geometry.
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow()) {
            widget->setGeometry(rect());
            return;
        }
    }
}

void InspectorPaneView::resizeEvent(QResizeEvent *event)
{
    layoutPane();
    QWidget::resizeEvent(event);
}

void InspectorPaneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect(), namedColorInspector().current());
}
