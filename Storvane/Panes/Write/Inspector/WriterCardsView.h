#pragma once

#include "InspectorPaneView.h"

#include "Kit/CardStrip/CardStripHostView.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CardStripLayer;
class QScrollArea;
class WriterCardsController;

// The document view of the cards column: it holds and paints the card layers, whose frames count y
// upwards from its bottom edge. The card layers read its zoom of 30 (a point of the board is 30 of the
// view's).
class WriterCardsView : public CardStripHostView
{
    Q_OBJECT

public:
    explicit WriterCardsView(QWidget *parent = nullptr);
    ~WriterCardsView() override;

    qreal infiniteViewZoom = 30;
    QPointer<QScrollArea> scrollView;
    QPointer<WriterCardsController> delegate;

    QPointF internalValToPx(qreal x, qreal y) const { return {x * infiniteViewZoom, y * infiniteViewZoom}; }
    qreal pxToInternalXVal(qreal value) const { return value / infiniteViewZoom; }
    qreal pxToInternalYVal(qreal value) const { return value / infiniteViewZoom; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The root view of the cards pane: the scroll view, its only child, always fills it over the
// inspector's colour, as in every inspector pane's host; it offers the pane's touch bar ("writerCards").
class ViewForScroller : public InspectorPaneView, public TouchBarProvider
{
    Q_OBJECT

public:
    explicit ViewForScroller(QWidget *parent = nullptr);

    std::shared_ptr<TouchBarBuilder> touchbar;
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;
};
