#pragma once

#include "IdeaCardsTestSupport.h"

#include "Components/IdeaCards/Snapping/SnapLineContainer.h"
#include "Kit/Layers/Layer.h"
#include "Kit/Layers/LayerRenderer.h"

#include <QPainter>
#include <QWidget>

namespace BoardPartsTesting {

// A board for the board parts: the fake host's conversions, a visible box, and a root layer of the
// board's size in pixels (y up, origin at the bottom left) that holds cards, arrows, guides and handles.
class FakeBoard final : public IdeaViewProtocol, public SnapLineHost
{
public:
    qreal zoom = 1;
    QPointF offsetPx;
    QSizeF sizePx{1000, 700};
    Layer root;

    FakeBoard()
    {
        Layer::t([&] {
            root.setAnchorPoint(QPointF(0, 0));
            root.setBounds(QRectF(QPointF(0, 0), sizePx));
            root.setPosition(QPointF(0, 0));
        });
    }

    qreal infiniteViewZoom() const override { return zoom; }
    void setInfiniteViewZoom(qreal value) override { zoom = value; }
    QPointF internalValToPx(qreal x, qreal y) const override { return offsetPx + QPointF(x, y) * zoom; }
    qreal pxToInternalXVal(qreal px) const override { return (px - offsetPx.x()) / zoom; }
    qreal pxToInternalYVal(qreal py) const override { return (py - offsetPx.y()) / zoom; }

    QPointF offset() const override { return offsetPx; }
    QRectF visibleBoundingBoxInInternalCandidates() const override
    {
        return {-offsetPx.x() / zoom, -offsetPx.y() / zoom, sizePx.width() / zoom, sizePx.height() / zoom};
    }
    Layer &guideLayer() override { return root; }

    // Puts a card layer into the board at its card's place.
    template <typename CardLayerType>
    CardLayerType *place(std::unique_ptr<CardLayerType> card)
    {
        card->zoom(zoom);
        card->centerCard(2);
        return static_cast<CardLayerType *>(root.addSublayer(std::move(card)));
    }
};

// The board drawn for people to look at, on the window colour.
class FakeBoardSheet final : public QWidget
{
public:
    explicit FakeBoardSheet(FakeBoard &board) : m_board(board) { resize(board.sizePx.toSize()); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().window());
        LayerRenderer::render(painter, m_board.root, QRectF(QPointF(0, 0), m_board.sizePx), QRectF(rect()));
    }

private:
    FakeBoard &m_board;
};

} // namespace BoardPartsTesting
