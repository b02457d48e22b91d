#pragma once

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

// The root view of the cards pane: the scroll view inside it always fills it; it offers the pane's
// touch bar ("writerCards").
class ViewForScroller : public QWidget, public TouchBarProvider
{
    Q_OBJECT

public:
    explicit ViewForScroller(QWidget *parent = nullptr);

    std::shared_ptr<TouchBarBuilder> touchbar;
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;

    // Gives every scroll area among the view and its descendants the view's own rectangle.
    void layoutScrollViews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
