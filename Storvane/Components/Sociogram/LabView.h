#pragma once

#include "Components/Sociogram/LabCanvas.h"

#include "Kit/Layers/InfiniteView.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class LabModel;
class SliderTouchBarItem;
class TouchBarBuilder;
class Sociogram;
class SelectionObjects;

// What a sociogram canvas needs of its owner: the sociogram page on screen, the adapters of the off-screen
// pictures elsewhere. Main thread only.
class LabViewController
{
public:
    virtual ~LabViewController() = default;

    virtual bool nodeIsSelected(const SociogramNode &node) const = 0;
    virtual bool relationIsSelected(const SociogramRelation &relation) const = 0;
    // The zoom slider moved to a value between 0 and 1.
    virtual void sliderMoved(qreal x) = 0;
    // A gesture asks to change the zoom by the given per cent.
    virtual void gestureDone(qreal zoom) = 0;
    virtual Sociogram *currentSociogram() const = 0;
    virtual void doDelete() = 0;
    virtual std::optional<QImage> imageFor(const SociogramNode &node) = 0;
    // A drag on the canvas ended; the nodes are the selected ones.
    virtual void nodeDraggingStopped(const std::vector<SociogramNode *> &nodes) = 0;
    // The user dragged from the source's disc to the target; a relation to itself or one that exists is
    // the owner's to ignore.
    virtual void createRelation(SociogramNode &source, SociogramNode &target) = 0;
    virtual void generatePNGs() = 0;
};

// The canvas of one sociogram: a node layer per node, an arrow per relation, placed from the nodes'
// model positions at the canvas's zoom and offset. It lays out nothing itself: its LabModel moves the
// nodes and tells it of new and removed ones, the owner drives the refresh.
//
// Mouse editing changes only the planning-object selection and asks the controller for the rest
// (deleting, new relations, the end of a drag, a new picture). Every handler needs a controller and a
// selection; their absence is a broken invariant. Main thread only.
class LabView : public InfiniteView, public LabCanvasLayers, public TouchBarProvider
{
public:
    // Model units are whole pixels at this zoom and the layers have their natural size.
    static constexpr qreal initialZoom = 30;
    // Node positions beyond this many model units are held there: whole-pixel truncation of a huge value
    // is undefined.
    static constexpr qreal positionLimit = 1e6;
    // Pointer distances, in canvas pixels, of the arrow pick, the disc's appearance and its tool tip.
    static constexpr qreal arrowPickDistance = 5;
    static constexpr qreal discShowDistance = 50;
    static constexpr qreal discToolTipDistance = 20;

    explicit LabView(QWidget *parent = nullptr);
    ~LabView() override;

    LabViewController *controller = nullptr;
    LabModel *lab = nullptr;
    SelectionObjects *selectionObjects = nullptr;
    // From a press to its release; the owner neither steps the layout nor refreshes layers meanwhile.
    bool wholeFreezed = false;
    bool draggedABitAtLeast = false;
    std::optional<QPointF> lineOrigin;
    NodeLayer *nodeLayerWithToolTip = nullptr;
    // The backing scale the layers are placed for; the window's device pixel ratio on screen. Whole-pixel
    // placement holds for every scale but 2.
    std::optional<qreal> backingScaleOverride;

    // The touch strip's zoom slider, while a bar was made.
    std::shared_ptr<TouchBarBuilder> touchbarBuilder;
    SliderTouchBarItem *sliderTouchBar = nullptr;

    Arrow *temporaryArrow() const { return m_temporaryArrow.get(); }

    // LabCanvas.
    qreal zoom() const override { return infiniteViewZoom(); }
    void wasAdded(SociogramNode &node) override;
    void wasAdded(SociogramRelation &relation) override;
    void setNeedsDisplay() override;

    void moveNodeLayersToTheirPositions();
    void moveNodeLayersToItsPosition(NodeLayer &nodeLayer);
    void updateArrows();
    void updateNodes();
    void showSelectedBorders();
    // Canvas hooks.
    void moveElementsToTheirPositions() override;
    QRectF elementsBoundingBoxInInternalUnits() const override;
    int gridLength() const override { return 2; }
    void selectElementsUnderSelectionLayer(const QRectF &rect) override;
    // The zoom slider's value for the current zoom: 0 at 6, 0.5 at 30, 1 at 60.
    qreal sliderValue() const;
    // Moves the slider to the zoom; the owner calls it after every zoom change.
    void ideaZoomChanged() override;
    // Only the zoom slider: the inspector-tab items have no tab to follow.
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;
    // What a resize of the canvas does: frame, grid, arrows and nodes follow the elements.
    void layoutCanvas();

    qreal backingScale() const;
    // The node layer under a point of canvas pixels: the highest, the earlier one among equals.
    NodeLayer *nodeLayerFor(const QPointF &pos) const;
    // The relation of the nearest arrow closer than arrowPickDistance; the earlier one among equals.
    SociogramRelation *arrowFor(const QPointF &pos) const;
    void updateExtraArrow(const QPointF &origin, const QPointF &target);
    // Only the last revision of a sociogram can be edited.
    bool atLastRevision() const;

    // Canvas pixels (y-up) of a point of the view's widget.
    QPointF canvasPoint(const QPointF &widgetPoint) const;
    // The gesture steps in canvas pixels, for callers that have no mouse event.
    void pressAt(const QPointF &pos, bool shift);
    void dragTo(const QPointF &pos);
    void releaseAt(const QPointF &pos);
    void hoverAt(const QPointF &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LabViewController &requireController() const;
    SelectionObjects &requireSelection() const;
    std::vector<SociogramNode *> selectedNodes() const;
    void showTab(qint64 tab);
    QPointF placedPoint(const SociogramNode &node) const;

    std::unique_ptr<Arrow> m_temporaryArrow;
    bool m_pressed = false;
};
