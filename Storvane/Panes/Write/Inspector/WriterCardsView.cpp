/*
 * Paints the column's background and layers and passes double clicks on to the controller in y-up
 * coordinates. The pane's root view adds a touch bar.
 */
#include "WriterCardsView.h"

#include "WriterCardsController.h"

#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/NamedColors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

WriterCardsView::WriterCardsView(QWidget *parent)
    : CardStripHostView(parent)
{
}

WriterCardsView::~WriterCardsView() = default;

void WriterCardsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The background must come first, since the layers are painted over it.
    painter.fillRect(rect(), namedColorInspector().current());
    paintSublayers(painter, event->rect());
}

void WriterCardsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // In a view 300 high, a click 40 below the top is passed on as y 260. The rectangle has no
    // size, so each of its corners is the same point.
    if (delegate)
        delegate->doubleClicked(YUp::fromQt(QRectF(event->position(), QSizeF(0, 0)), height()).topLeft());
}

ViewForScroller::ViewForScroller(QWidget *parent)
    : InspectorPaneView(parent)
{
}

std::shared_ptr<TouchBarBuilder> ViewForScroller::makeTouchBar()
{
    // Each call replaces the builder kept in the member, which shares ownership with the caller.
    touchbar = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    return touchbar;
}
