#include "Kit/Layers/InfiniteView.h"

#include "Kit/Layers/Layer.h"
#include "Kit/ViewExtensions/WholeNumbers.h"

#include "Foundation/FatalError.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QPixmapCache>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int pixmapCacheKilobytes = 64 * 1024;

bool isFiniteRect(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// The positions of one direction's grid lines in internal units: from one spacing before the first
// line at or after `fromPx` to one spacing after the last at or before `toPx`, every division
// truncating toward zero. Empty when the lines would be too many.
std::vector<qreal> gridPositions(qreal offset, qreal extent, qreal zoom, qreal spacing, int budget)
{
    const qreal first = std::trunc(WholeNumbers::truncated(-offset / zoom) / spacing) * spacing - spacing;
    const qreal last = std::trunc(WholeNumbers::truncated((extent - offset) / zoom) / spacing) * spacing + spacing;
    const qreal count = std::floor((last - first) / spacing) + 1;
    if (!(count >= 0) || count > budget)
        return {};
    std::vector<qreal> positions;
    positions.reserve(size_t(count));
    for (qreal i = 0; i < count; ++i)
        positions.push_back(first + i * spacing);
    return positions;
}

} // namespace

InfiniteView::InfiniteView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_root(std::make_unique<Layer>())
{
    m_root->name = QStringLiteral("canvas");
    m_root->setAnchorPoint(QPointF(0, 0));
    // No BSP index: a zoom gives every element a new transform and the canvas a new frame, and each such
    // change takes the item and all its descendants out of the tree, to be put back at the next paint:
    // about half the time of a zoom on a board of 200 cards. Walking the items instead, as the paint and
    // the hit tests then do, is cheap for the few thousand items of a canvas.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->addItem(m_root->item());
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    // The one flip from the y-up canvas to the screen. (Qt places a scene aligned to the bottom or the
    // right one pixel off; resizing makes the frame at least as large as the view anyway.)
    setTransform(QTransform::fromScale(1, -1));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::Antialiasing, false);
    // The pictures of rasterized layers and of shadows live in QPixmapCache: at its default 10 MB a
    // board of 200 cards would evict its own pictures on every repaint and draw them all again.
    QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), pixmapCacheKilobytes));
}

InfiniteView::~InfiniteView()
{
    // The layers own their items: they go before the scene would delete those items itself.
    m_gridLines.clear();
    m_selectionLayer = nullptr;
    m_root.reset();
}

void InfiniteView::setFrameSize(const QSizeF &size)
{
    m_frameSize = size;
    const QRectF frame(QPointF(0, 0), size);
    Layer::t([&] { m_root->setFrame(frame); });
    m_userScroll = false;
    m_scene->setSceneRect(frame);
    setSceneRect(frame);
}

bool InfiniteView::setInfiniteViewZoom(qreal zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0)
        return false;
    m_zoom = zoom;
    return true;
}

void InfiniteView::selectElementsUnderSelectionLayer(const QRectF &)
{
}

void InfiniteView::moveElementsToTheirPositions()
{
    fatalError(QStringLiteral("not implemented"));
}

QRectF InfiniteView::documentVisibleRect() const
{
    return mapToScene(viewport()->rect()).boundingRect();
}

QRectF InfiniteView::visibleBoundingBoxInInternalCandidates() const
{
    const QRectF visible = documentVisibleRect();
    return {(visible.left() - m_offset.x()) / m_zoom, (visible.top() - m_offset.y()) / m_zoom,
            visible.width() / m_zoom, visible.height() / m_zoom};
}

void InfiniteView::resizeViewToContainAllElementsAndAMargin()
{
    const QRectF visible = documentVisibleRect();
    resizeWithHalfVisibleSize(visible.width() / 2, visible.height() / 2);
    scrollClipViewTo(m_offset + QPointF(viewportX * m_zoom, viewportY * m_zoom)
                     - QPointF(visible.width() / 2, visible.height() / 2));
}

void InfiniteView::resizeViewToContainAllElementsAndAMarginForPrinting()
{
    resizeWithHalfVisibleSize(200, 200);
}

void InfiniteView::resizeWithHalfVisibleSize(qreal halfWidth, qreal halfHeight)
{
    const qreal z = m_zoom;
    const qreal p = padding;
    QRectF elements = elementsBoundingBoxInInternalUnits();
    // A box that is not finite would make the frame infinite or NaN.
    if (!isFiniteRect(elements))
        elements = QRectF();

    // Elements reaching further than the visible area put their edge `padding` from the frame's;
    // otherwise the visible area starts at the frame's edge.
    const qreal offsetX = viewportX * z - halfWidth > elements.left() * z - p ? p - elements.left() * z
                                                                             : halfWidth - viewportX * z;
    const qreal offsetY = viewportY * z - halfHeight > elements.top() * z - p ? p - elements.top() * z
                                                                             : halfHeight - viewportY * z;
    m_offset = QPointF(offsetX, offsetY);
    const qreal width = std::max(elements.right() * z + offsetX + p, viewportX * z + offsetX + halfWidth);
    const qreal height = std::max(elements.bottom() * z + offsetY + p, viewportY * z + offsetY + halfHeight);
    setFrameSize(QSizeF(width, height));
    moveElementsToTheirPositions();
}

void InfiniteView::centerViewPort()
{
    const QRectF visible = documentVisibleRect();
    scrollClipViewTo(m_offset + QPointF(viewportX * m_zoom, viewportY * m_zoom)
                     - QPointF(visible.width() / 2, visible.height() / 2));
}

void InfiniteView::scrollClipViewTo(const QPointF &point)
{
    // The scroll bars count in the flipped view: the horizontal one with the canvas's x, the vertical one
    // against its y. The point is rounded to a whole pixel first: rounding the difference, half away from
    // zero, took a point halfway between two pixels to whichever the view did not show, so every call
    // scrolled the canvas a pixel one way or back (the board centres on every model notice).
    const QRectF visible = documentVisibleRect();
    const QPointF target(std::floor(point.x() + 0.5), std::floor(point.y() + 0.5));
    m_userScroll = false;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(target.x() - visible.left()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - qRound(target.y() - visible.top()));
    m_userScroll = false;
}

void InfiniteView::hearScrollChanges()
{
    if (m_hearing)
        return;
    m_hearing = true;
    // A scroll bar announces a user's action just before it takes the new value; programmatic values
    // come without one. The connections end with the canvas (their context).
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_userScroll = true; });
        connect(bar, &QAbstractSlider::valueChanged, this, [this] {
            if (!m_userScroll)
                return;
            m_userScroll = false;
            trackViewport();
        });
    }
}

void InfiniteView::trackViewport()
{
    const QRectF visible = documentVisibleRect();
    viewportX = (visible.center().x() - m_offset.x()) / m_zoom;
    viewportY = (visible.center().y() - m_offset.y()) / m_zoom;
}

void InfiniteView::resizeEvent(QResizeEvent *event)
{
    // A new size clamps the scroll bars: not the user's scrolling.
    m_userScroll = false;
    QGraphicsView::resizeEvent(event);
}

bool InfiniteView::viewportEvent(QEvent *event)
{
    const bool handled = QGraphicsView::viewportEvent(event);
    // The visible area also changes without a new size of the view, when a new frame shows or hides the
    // scroll bars: the viewport stays in its middle at once, rather than half a scroll bar off until the
    // next refit (a model notice, say) scrolls the canvas.
    if (event->type() == QEvent::Resize) {
        m_userScroll = false;
        centerViewPort();
    }
    return handled;
}

void InfiniteView::updateGridLines(std::optional<bool> grid)
{
    m_root->removeSublayers(QSet<const Layer *>(m_gridLines.begin(), m_gridLines.end()));
    m_gridLines.clear();
    if (!grid.value_or(false))
        return;
    const qreal spacing = gridLength();
    const qreal z = m_zoom;
    if (!(spacing > 0) || spacing * z < minimumGridPixels)
        return;
    const QSizeF size = m_frameSize;
    const std::vector<qreal> rows = gridPositions(m_offset.y(), size.height(), z, spacing, maximumGridLines);
    const std::vector<qreal> columns = gridPositions(m_offset.x(), size.width(), z, spacing, maximumGridLines);
    if (rows.empty() || columns.empty() || rows.size() + columns.size() > size_t(maximumGridLines))
        return;

    const QColor color = QColor::fromRgbF(0, 0, 0, 0.2);
    const auto addLine = [&](const QRectF &frame) {
        auto line = std::make_unique<Layer>();
        Layer::t([&] {
            line->setFrame(frame);
            line->setBackgroundColor(color);
            line->setZPosition(-1);
        });
        m_gridLines.push_back(m_root->addSublayer(std::move(line)));
    };
    m_gridLines.reserve(rows.size() + columns.size());
    for (const qreal y : rows)
        addLine(QRectF(0, y * z + m_offset.y(), size.width(), 1));
    for (const qreal x : columns)
        addLine(QRectF(x * z + m_offset.x(), 0, 1, size.height()));
}

void InfiniteView::addSelectionLayer(const QPointF &pos)
{
    removeSelectionLayer();
    firstDragPosPx = pos;
    auto band = std::make_unique<Layer>();
    band->name = QStringLiteral("selection");
    band->setBorderColor(QColor::fromRgbF(0.5, 0.5, 0.5, 1));
    band->setBackgroundColor(QColor::fromRgbF(0.5, 0.5, 0.5, 0.4));
    band->setBorderWidth(1);
    Layer::t([&] { band->setZPosition(1000000); });
    Layer::t([&] { band->setFrame(QRectF(pos, QSizeF(0, 0))); });
    m_selectionLayer = m_root->addSublayer(std::move(band));
}

void InfiniteView::mouseDraggedSelecting(const QPointF &pos)
{
    if (!m_selectionLayer)
        return;
    const QRectF rect = QRectF(firstDragPosPx, pos).normalized();
    selectElementsUnderSelectionLayer(rect);
    // The subclass's selection may have ended the drag.
    if (m_selectionLayer)
        Layer::t([&] { m_selectionLayer->setFrame(rect); });
}

void InfiniteView::removeSelectionLayer()
{
    if (!m_selectionLayer)
        return;
    Layer *band = std::exchange(m_selectionLayer, nullptr);
    band->removeFromSuperlayer();
}

bool InfiniteView::isElement(const Layer *layer) const
{
    return layer && layer != m_root.get() && layer != m_selectionLayer
        && std::find(m_gridLines.begin(), m_gridLines.end(), layer) == m_gridLines.end();
}

std::vector<Layer *> InfiniteView::elementsOf(const QList<QGraphicsItem *> &items) const
{
    std::vector<Layer *> layers;
    for (QGraphicsItem *item : items)
        if (Layer *layer = Layer::fromItem(item); isElement(layer))
            layers.push_back(layer);
    return layers;
}

std::vector<Layer *> InfiniteView::layersAt(const QPointF &point) const
{
    return elementsOf(m_scene->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder));
}

std::vector<Layer *> InfiniteView::layersIn(const QRectF &rect) const
{
    return elementsOf(m_scene->items(rect, Qt::IntersectsItemShape, Qt::DescendingOrder));
}
