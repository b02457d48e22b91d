/*
 * Places the pane's children by hand instead of through a Qt layout. The layout pass runs after
 * every resize and every layout request, and it skips a child whose pointer is still null, so it
 * may run before the inspector is handed over.
 */
#include "PaneView.h"

#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include <QEvent>
#include <QSplitter>

#include <algorithm>

// The pane view ------------------------------------------------------------------------------------------------

PaneView::PaneView(QWidget *parent)
    : QWidget(parent)
{
}

void PaneView::layoutPane()
{
    if (splitView)
        splitView->setGeometry(rect());
    if (!inspectorPaneView)
        return;
    const bool barShown = inspectorSimpleToolbar && !inspectorSimpleToolbar->isHidden();
    const int barHeight = barShown ? inspectorSimpleToolbar->height() : 0;
    // With a pane 600 high and a shown tab bar of 28, the inspector pane gets 572 and starts at y
    // 28; a pane lower than the bar gives 0, not a negative height.
    const int height = std::max(0, this->height() - bandHeight - barHeight);
    QWidget *column = inspectorPaneView->parentWidget();
    const int columnHeight = this->height();
    if (inspectorSimpleToolbar)
        inspectorSimpleToolbar->setGeometry(0, bandHeight, column ? column->width() : width(),
                                            inspectorSimpleToolbar->height());
    inspectorPaneView->setGeometry(0, columnHeight - height, column ? column->width() : width(), height);
}

void PaneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPane();
}

bool PaneView::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        layoutPane();
    return QWidget::event(event);
}
