#include "WriterCardsView.h"

#include "WriterCardsController.h"

#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/NamedColors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

WriterCardsView::WriterCardsView(QWidget *parent)
    : CardStripHostView(parent)
{
}

WriterCardsView::~WriterCardsView() = default;

void WriterCardsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect(), namedColorInspector().current());
    paintSublayers(painter, event->rect());
}

void WriterCardsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (delegate)
        delegate->doubleClicked(YUp::fromQt(QRectF(event->position(), QSizeF(0, 0)), height()).topLeft());
}

ViewForScroller::ViewForScroller(QWidget *parent)
    : QWidget(parent)
{
}

std::shared_ptr<TouchBarBuilder> ViewForScroller::makeTouchBar()
{
    touchbar = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    return touchbar;
}

void ViewForScroller::layoutScrollViews()
{
    const QRect bounds = rect();
    for (QScrollArea *area : findChildren<QScrollArea *>())
        area->setGeometry(bounds);
}

void ViewForScroller::resizeEvent(QResizeEvent *event)
{
    layoutScrollViews();
    QWidget::resizeEvent(event);
}

void ViewForScroller::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect(), namedColorInspector().current());
}
