#pragma once

#include <QGraphicsView>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class Layer;

// The zoomable canvas without edges under the layer boards (the sociogram and the idea board derive
// from it). Elements live in internal units, the model's; a pixel of the canvas is
// internal × infiniteViewZoom() + offset(), per axis, y growing upwards.
//
// The canvas is its own scroll view: its scene, in y-up canvas pixels, holds the root layer, whose
// bounds are the canvas's frame, (0, 0) to frameSize(); the view flips it once to Qt's y-down screen.
// Resizing grows and shifts the frame so that every element, a padding around them and the visible area
// fit, and keeps the internal point (viewportX, viewportY) in the middle of what is visible, so that a
// new zoom zooms around the centre. The subclass answers where its elements are and places their layers
// on rootLayer().
//
// Scrolling: a "live" scroll is the user's (a scroll bar clicked or dragged, the wheel); after
// hearScrollChanges() each one moves the viewport to the centre of what is visible. Scrolls of the
// program's own (resizing, centerViewPort(), scrollClipViewTo()) leave the viewport alone.
// Main thread only.
class InfiniteView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit InfiniteView(QWidget *parent = nullptr);
    ~InfiniteView() override;

    // The layer of the whole canvas; element layers are its sublayers.
    Layer &rootLayer() const { return *m_root; }
    QSizeF frameSize() const { return m_frameSize; }
    void setFrameSize(const QSizeF &size);

    // Stored state.
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF &offset) { m_offset = offset; }
    // The rubber band while a selection drag runs; owned by the root layer.
    Layer *selectionLayer() const { return m_selectionLayer; }
    QPointF firstDragPosPx;
    // Kept for the subclasses' drag handling.
    QPointF lastDragPosPx;
    // The current grid's layers, owned by the root layer: horizontal lines first.
    const std::vector<Layer *> &gridLines() const { return m_gridLines; }
    qreal padding = 20;
    qreal viewportX = 0;
    qreal viewportY = 0;
    qreal infiniteViewZoom() const { return m_zoom; }
    // A zoom that is not finite and positive is refused: false, and the zoom stays.
    bool setInfiniteViewZoom(qreal zoom);

    // Hooks of the subclasses.
    // The grid spacing in internal units, positive.
    virtual int gridLength() const { return 50; }
    // Selects the elements under the rubber band, `rect` in canvas pixels.
    virtual void selectElementsUnderSelectionLayer(const QRectF &rect);
    // The box of every element in internal units; the base has no elements.
    virtual QRectF elementsBoundingBoxInInternalUnits() const { return {}; }
    // Places every element layer at its internal position in pixels. Every subclass must answer it:
    // the base stops the program.
    virtual void moveElementsToTheirPositions();
    virtual void ideaZoomChanged() { }

    // The part of the canvas that is visible, in canvas pixels: the viewport mapped to the scene.
    QRectF documentVisibleRect() const;
    qreal semiVisibleWidth() const { return documentVisibleRect().width() / 2; }
    qreal semiVisibleHeight() const { return documentVisibleRect().height() / 2; }
    // The visible rectangle in internal units.
    QRectF visibleBoundingBoxInInternalCandidates() const;

    // Recomputes offset and frame, lets the subclass place its layers and scrolls the viewport to the
    // middle of the visible area.
    void resizeViewToContainAllElementsAndAMargin();
    // The same sizing for a canvas that is not on screen (pictures, thumbnails): 200 pixels on each side
    // of the viewport stand for the visible area, and nothing scrolls.
    void resizeViewToContainAllElementsAndAMarginForPrinting();
    // Scrolls so that the viewport lies in the middle of the visible area.
    void centerViewPort();
    // From now on, the user's scrolling moves the viewport (see above); ends with the canvas.
    void hearScrollChanges();
    // Scrolls so that the visible rectangle's lower left corner lies at `point` (canvas pixels), as far
    // as the frame allows. Not a live scroll.
    void scrollClipViewTo(const QPointF &point);

    qreal pxToInternalXVal(qreal px) const { return (px - m_offset.x()) / m_zoom; }
    qreal pxToInternalYVal(qreal px) const { return (px - m_offset.y()) / m_zoom; }
    qreal internalXValToPx(qreal x) const { return x * m_zoom + m_offset.x(); }
    qreal internalYValToPx(qreal y) const { return y * m_zoom + m_offset.y(); }
    QPointF internalValToPx(qreal x, qreal y) const { return {internalXValToPx(x), internalYValToPx(y)}; }

    // Removes the grid and, when `grid` is true, builds one under every element: one line per spacing,
    // one spacing beyond each edge. No grid is built whose lines would lie closer than
    // minimumGridPixels or number more than maximumGridLines.
    void updateGridLines(std::optional<bool> grid);
    static constexpr qreal minimumGridPixels = 4;
    static constexpr int maximumGridLines = 2000;

    // Rubber band, positions in canvas pixels.
    void addSelectionLayer(const QPointF &pos);
    void mouseDraggedSelecting(const QPointF &pos);
    // Ends the rubber band: the selection layer leaves the tree.
    void removeSelectionLayer();

    // The element layers (not the root, the grid or the rubber band) under a point, or meeting a
    // rectangle, of canvas pixels, topmost first; answered by the scene's index.
    std::vector<Layer *> layersAt(const QPointF &point) const;
    std::vector<Layer *> layersIn(const QRectF &rect) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void resizeWithHalfVisibleSize(qreal halfWidth, qreal halfHeight);
    void trackViewport();
    bool isElement(const Layer *layer) const;
    std::vector<Layer *> elementsOf(const QList<QGraphicsItem *> &items) const;

    QGraphicsScene *m_scene;
    std::unique_ptr<Layer> m_root;
    QSizeF m_frameSize;
    QPointF m_offset;
    qreal m_zoom = 1;
    Layer *m_selectionLayer = nullptr;
    std::vector<Layer *> m_gridLines;
    bool m_hearing = false;
    // Set by a scroll bar's action, the user's, and used up by the value change that follows it.
    bool m_userScroll = false;
};
