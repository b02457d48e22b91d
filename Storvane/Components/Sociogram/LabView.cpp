/*
 * Shows a sociogram as node layers and arrows and turns mouse, wheel, pinch and key input into
 * selection changes and controller calls. Node positions are in model units; zoom and offset turn
 * them into layer positions, and arrows are then computed from the layers rather than from the
 * nodes, so they can follow a drag that has not reached the model yet. A press decides what the
 * gesture is (new arrow, node drag, relation pick or selection rectangle), the drag carries it on,
 * and the release hands the result to the controller. Pointer editing works at the last revision
 * only.
 */
#include "Components/Sociogram/LabView.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/NodeLayer.h"

#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Selection/SelectionObjects.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/SegmentGeometry.h"

#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Foundation/FatalError.h"

#include <QGraphicsScene>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcLabView, "storvane.sociogram.canvas")

namespace {

// A pair of opposite relations bends 18 degrees off the centre line: half of the geometry's 36.
constexpr qreal labViewPairSign = 0.5;
// Lengths at the initial zoom. updateArrows multiplies both by the current zoom relative to it, so
// at double zoom the radius is 30 and the corner 10.
constexpr qreal labViewPairRadius = 15;
constexpr qreal labViewCharacterCornerRadius = 5;

// Works on model coordinates, before zoom and offset are applied, so the limit is the same at any
// zoom.
qreal labViewClamped(qreal value)
{
    return std::clamp(value, -LabView::positionLimit, LabView::positionLimit);
}

} // namespace

LabView::LabView(QWidget *parent) : InfiniteView(parent)
{
    // updateArrows, hoverAt and sliderValue measure zoom as a ratio to this value, so that ratio
    // is 1 at the start.
    setInfiniteViewZoom(initialZoom);
    // Every layout step moves every node and arrow: keeping the scene's spatial index up to date cost more
    // than it saves. Hit tests go through the layers, and a paint scans a few hundred items.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    // hoverAt needs move events while no button is down, which Qt delivers only with mouse
    // tracking on.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Lets the canvas take the keyboard by click or tab, without which Delete and Backspace would
    // not arrive in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

LabView::~LabView()
{
    // The arrows' layers live in the tree the base owns: they leave it while it is still there.
    m_temporaryArrow.reset();
    arrows.clear();
}

// For paths that cannot go on without a controller. Grid layout, background painting, wheel and
// pinch test the pointer themselves and do without it.
LabViewController &LabView::requireController() const
{
    if (!controller)
        fatalError(QStringLiteral("the sociogram canvas has no controller"));
    return *controller;
}

SelectionObjects &LabView::requireSelection() const
{
    if (!selectionObjects)
        fatalError(QStringLiteral("the sociogram canvas has no selection"));
    return *selectionObjects;
}

// An override wins. Otherwise the scale is 1 until the window has a native handle, and the
// device's ratio from then on.
qreal LabView::backingScale() const
{
    if (backingScaleOverride)
        return *backingScaleOverride;
    return window() && window()->windowHandle() ? devicePixelRatioF() : 1;
}

void LabView::wasAdded(SociogramNode &node)
{
    const std::optional<QImage> image = requireController().imageFor(node);
    const Charakter *charakter = node.charakter();
    const QString text = charakter ? charakter->fullname() : QStringLiteral("???");
    const qreal scale = backingScale();
    auto layer = std::make_unique<NodeLayer>(node, infiniteViewZoom(), text, image, scale, node.size());
    auto *shown = static_cast<NodeLayer *>(rootLayer().addSublayer(std::move(layer)));
    shown->setContentsScale(scale);
    nodeLayers.push_back(shown);
    shown->zoom(infiniteViewZoom());
    moveNodeLayersToItsPosition(*shown);
    shown->setNeedsDisplay();
}

// The arrow starts with all its coordinates at zero and gets its real ends from updateArrows. That
// call goes through every arrow, because a relation in the opposite direction changes how its
// partner is drawn as well.
void LabView::wasAdded(SociogramRelation &relation)
{
    const qreal scale = backingScale();
    arrows.push_back(std::make_unique<Arrow>(rootLayer(), &relation, 0, 0, 0, 0, 0, scale, *this));
    arrows.back()->updateFrom(relation, scale);
    updateArrows();
}

void LabView::setNeedsDisplay()
{
    viewport()->update();
}

// Clamps, scales, then shifts by the offset. For a model x of 10.3, zoom 2 and offset 100 the
// result is 120.6, which is kept at a backing scale of exactly 2 and cut to 120 at any other.
// Truncation goes toward zero, so -120.6 becomes -120.
QPointF LabView::placedPoint(const SociogramNode &node) const
{
    const QPointF point(labViewClamped(node.position.x) * infiniteViewZoom() + offset().x(),
                        labViewClamped(node.position.y) * infiniteViewZoom() + offset().y());
    if (backingScale() == 2)
        return point;
    return {std::trunc(point.x()), std::trunc(point.y())};
}

void LabView::moveNodeLayersToTheirPositions()
{
    for (NodeLayer *layer : nodeLayers) {
        SociogramNode *node = layer->node();
        if (!node)
            fatalError(QStringLiteral("a sociogram node layer without node"));
        // Writes to the node itself, not just to its layer: a node with one bad coordinate loses
        // both and goes to the origin. Without this, moveNodeLayersToItsPosition would skip the
        // node and leave its layer where it was.
        if (!std::isfinite(node->position.x) || !std::isfinite(node->position.y))
            node->position = Vector(0, 0);
        moveNodeLayersToItsPosition(*layer);
    }
}

// Leaves the layer in place when the node is missing or its position is not finite, so NaN and
// infinity never enter the clamping and scaling of placedPoint.
void LabView::moveNodeLayersToItsPosition(NodeLayer &nodeLayer)
{
    const SociogramNode *node = nodeLayer.node();
    if (!node || !std::isfinite(node->position.x) || !std::isfinite(node->position.y))
        return;
    const QPointF point = placedPoint(*node);
    Layer::t([&] { nodeLayer.setPosition(point); });
}

void LabView::moveElementsToTheirPositions()
{
    moveNodeLayersToTheirPositions();
}

// Recomputes both ends of the arrows from the current layer positions, so it has to run after any
// change to those positions that the arrows should show. During a drag this is what keeps arrows
// attached to nodes whose model position is still the old one.
void LabView::updateArrows()
{
    const qreal z = infiniteViewZoom() / initialZoom;
    const qreal labelScale = 2 * backingScale();
    // Every arrow looks up two node layers and its reverse relation: both are indexed once.
    QHash<const SociogramNode *, const NodeLayer *> layerOfNode;
    layerOfNode.reserve(qsizetype(nodeLayers.size()));
    // Should two layers show the same node, the first one counts.
    for (const NodeLayer *layer : nodeLayers)
        if (!layerOfNode.contains(layer->node()))
            layerOfNode.insert(layer->node(), layer);
    // Without a model the index stays empty and the pair test below is skipped, so each arrow runs
    // straight between the two centres.
    const LabModel::RelationIndex relations = lab ? lab->relationIndex() : LabModel::RelationIndex();
    for (const auto &arrow : arrows) {
        SociogramRelation *relation = arrow->relation();
        if (!relation || relation->removedFromContext())
            break;
        const NodeLayer *source = relation->sourceNode() ? layerOfNode.value(relation->sourceNode()) : nullptr;
        const NodeLayer *target = relation->targetNode() ? layerOfNode.value(relation->targetNode()) : nullptr;
        if (!source || !target) {
            // A damaged document: the relation stays in the model, undrawn.
            qCWarning(lcLabView) << "a relation without a shown source or target is not drawn";
            continue;
        }
        QPointF p = source->position();
        QPointF q = target->position();
        if (lab && LabModel::kindOf(*relation, relations) != KindOfRelation::oneWay) {
            const SegmentGeometry::Segment pair = SegmentGeometry::parallelSegment(p, q, labViewPairRadius * z, labViewPairSign);
            p = pair.start;
            q = pair.end;
        }
        // The box stays on the target's centre even when the pair moved the end off it.
        const QPointF centre = target->position();
        // The bounds are unzoomed, so they are scaled here. Bounds of 100 by 40 at half the
        // initial zoom give a box of 50 by 20 around the centre, with a corner radius of 2.5 for a
        // character and 0 for other nodes.
        const QSizeF size = target->bounds().size() * z;
        const QRectF targetRect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
        const qreal radius = (relation->targetNode()->charakter() ? labViewCharacterCornerRadius : 0) * z;
        const SegmentGeometry::Segment clipped = SegmentGeometry::clipSegment(p, {q, targetRect}, radius);
        arrow->moveTo(clipped.start.x(), clipped.start.y(), clipped.end.x(), clipped.end.y());
        arrow->updateFrom(*relation, labelScale);
    }
}

void LabView::updateNodes()
{
    for (NodeLayer *layer : nodeLayers) {
        SociogramNode *node = layer->node();
        if (!node)
            fatalError(QStringLiteral("a sociogram node layer without node"));
        const std::optional<QImage> image = requireController().imageFor(*node);
        Layer::t([&] { layer->updateFrom(*node, 4, image); });
        layer->setNeedsDisplay();
    }
}

// Selected nodes all go one above the highest layer found, so the maximum has to be known before
// the first change. Deselecting does not lower a layer: it stays above those that were not raised
// since, and nodeLayerFor, which goes by the same order, keeps preferring it.
void LabView::showSelectedBorders()
{
    qreal top = 0;
    for (const NodeLayer *layer : nodeLayers)
        top = std::max(top, layer->zPosition());
    LabViewController &owner = requireController();
    for (NodeLayer *layer : nodeLayers) {
        SociogramNode *node = layer->node();
        if (!node)
            fatalError(QStringLiteral("a sociogram node layer without node"));
        Layer::t([&] {
            layer->setBorderWidth(0.5);
            layer->setCornerRadius(node->charakter() ? 6 : 0);
            layer->setShadowOpacity(1);
            layer->setShadowOffset(QPointF(0, 0));
            layer->setShadowRadius(2);
            if (owner.nodeIsSelected(*node)) {
                layer->setShadowColor(FixedColors::yellow());
                layer->setZPosition(top + 1);
            } else {
                layer->setShadowColor(FixedColors::lightGray());
            }
        });
        layer->setNeedsDisplay();
    }
    for (const auto &arrow : arrows) {
        if (!arrow->relation())
            continue;
        if (owner.relationIsSelected(*arrow->relation()))
            arrow->addBorder();
        else
            arrow->removeBorders();
    }
}

// The union of the node boxes in model units. With no nodes it is a 50 by 50 square centred on the
// origin, so callers get an area to work with.
QRectF LabView::elementsBoundingBoxInInternalUnits() const
{
    QRectF box;
    for (const NodeLayer *layer : nodeLayers)
        if (const SociogramNode *node = layer->node())
            box = box.isNull() ? node->boundingRect() : box.united(node->boundingRect());
    return box.isNull() ? QRectF(-25, -25, 50, 50) : box;
}

// Maps the relative zoom to the slider in two straight pieces that meet in the middle: 0.2 gives
// 0, 1 gives 0.5 from either formula, and 2 gives 1. A change to one piece must keep them equal at
// 1, or the slider jumps there.
qreal LabView::sliderValue() const
{
    const qreal f = infiniteViewZoom() / initialZoom;
    return f < 1 ? (f - 0.2) * 0.625 : 0.5 * f;
}

void LabView::ideaZoomChanged()
{
    if (sliderTouchBar)
        sliderTouchBar->value = sliderValue();
}

std::shared_ptr<TouchBarBuilder> LabView::makeTouchBar()
{
    touchbarBuilder = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    // The slider's callback may outlive the canvas; the guarded pointer turns null when the canvas
    // is destroyed and the callback then does nothing.
    const QPointer<LabView> canvas(this);
    sliderTouchBar = touchbarBuilder->addSlider(sliderValue(), [canvas](qreal x) {
        if (canvas)
            canvas->requireController().sliderMoved(x);
    });
    return touchbarBuilder;
}

// Without a controller or a current sociogram the grid lines are left as they are, while size,
// arrows and nodes are still brought up to date.
void LabView::layoutCanvas()
{
    resizeViewToContainAllElementsAndAMargin();
    if (const Sociogram *sociogram = controller ? controller->currentSociogram() : nullptr)
        updateGridLines(sociogram->grid());
    updateArrows();
    moveNodeLayersToTheirPositions();
}

// Picks the topmost layer whose frame holds the point. Among layers of equal height the earlier
// one in the list wins, because only a strictly higher one replaces it.
NodeLayer *LabView::nodeLayerFor(const QPointF &pos) const
{
    NodeLayer *found = nullptr;
    for (NodeLayer *layer : nodeLayers)
        if (layer->frame().contains(pos) && (!found || layer->zPosition() > found->zPosition()))
            found = layer;
    return found;
}

// Picks the nearest arrow closer than arrowPickDistance, or null. Arrows that report no distance
// or have no relation are passed over, and on a tie the earlier one stays.
SociogramRelation *LabView::arrowFor(const QPointF &pos) const
{
    SociogramRelation *found = nullptr;
    qreal nearest = std::numeric_limits<qreal>::infinity();
    for (const auto &arrow : arrows) {
        const std::optional<qreal> distance = arrow->distToSegment(Vector(pos));
        if (distance && *distance < arrowPickDistance && *distance < nearest && arrow->relation()) {
            nearest = *distance;
            found = arrow->relation();
        }
    }
    return found;
}

// Made on the first drag after a press on a disc, so a mere click shows no arrow. The starting
// coordinates are never used as ends, since moveTo replaces them at once. It has no relation and
// is kept outside the arrows list, which keeps it out of updateArrows and arrowFor.
void LabView::updateExtraArrow(const QPointF &origin, const QPointF &target)
{
    if (!m_temporaryArrow)
        m_temporaryArrow = std::make_unique<Arrow>(rootLayer(), nullptr, 1, 2, 3, 4, 0, backingScale(), *this);
    m_temporaryArrow->moveTo(origin.x(), origin.y(), target.x(), target.y());
}

// Gates pressing, dragging, releasing and hovering. True when no sociogram is selected or the
// sociogram has no revision; otherwise true only if no later revision follows. Only the first
// selected sociogram is looked at.
bool LabView::atLastRevision() const
{
    const SelectedObjects &sociograms = requireSelection().selected(SelectionObjectsKind::sociogram);
    if (sociograms.empty())
        return true;
    const auto *object = std::get_if<ManagedObject *>(&sociograms.front());
    const auto *sociogram = object ? dynamic_cast<const Sociogram *>(*object) : nullptr;
    return !sociogram || !sociogram->revision() || !sociogram->revision()->next();
}

std::vector<SociogramNode *> LabView::selectedNodes() const
{
    std::vector<SociogramNode *> nodes;
    for (const SelectedObject &object : requireSelection().selected(SelectionObjectsKind::sociogramNode))
        if (const auto *managed = std::get_if<ManagedObject *>(&object))
            if (auto *node = dynamic_cast<SociogramNode *>(*managed))
                nodes.push_back(node);
    return nodes;
}

void LabView::showTab(qint64 tab)
{
    requireSelection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                              SelectedObjects{tab}, true, SelectionMode::set, true);
}

// Touching the rectangle is enough; a node need not lie inside it. An empty hit still goes to the
// selection and so clears the selected nodes, but the tab changes only when something was hit.
void LabView::selectElementsUnderSelectionLayer(const QRectF &rect)
{
    SelectedObjects nodes;
    for (const NodeLayer *layer : nodeLayers)
        if (layer->node() && layer->frame().intersects(rect))
            nodes.push_back(static_cast<ManagedObject *>(layer->node()));
    SelectionObjects &selection = requireSelection();
    const bool any = !nodes.empty();
    selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, nodes, true);
    if (any)
        selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                         SelectedObjects{qint64(1)}, true);
}

// Rounds to whole widget pixels before mapping, so (10.6, 3.2) is looked up as (11, 3).
QPointF LabView::canvasPoint(const QPointF &widgetPoint) const
{
    return mapToScene(widgetPoint.toPoint());
}

// The tests run from most to least specific: the arrow disc of a node, the node, a relation, then
// empty canvas. A node therefore wins over an arrow passing beneath it. Each branch settles which
// gesture follows, and dragTo recognises it by the selection layer or lineOrigin.
void LabView::pressAt(const QPointF &pos, bool shift)
{
    if (!atLastRevision())
        return;
    draggedABitAtLeast = false;
    setFocus(Qt::MouseFocusReason);
    SelectionObjects &selection = requireSelection();
    wholeFreezed = true;
    m_pressed = true;
    // State of the previous gesture is cleared here, not on release: lineOrigin and the layers'
    // source marks survive until the next press, and a leftover one would turn a node drag into a
    // new arrow.
    lineOrigin.reset();
    removeSelectionLayer();
    lastDragPosPx = pos;
    for (NodeLayer *layer : nodeLayers)
        layer->downOnArrowSource = false;

    SociogramRelation *relation = arrowFor(pos);
    NodeLayer *nodeLayer = nodeLayerFor(pos);
    const auto clear = [&](SelectionObjectsKind kind) {
        selection.select(SelectionObjectsCategory::select, kind, SelectedObjects{}, true);
    };
    if (nodeLayer && nodeLayer->targetDiscContains(pos, infiniteViewZoom())) {
        lineOrigin = pos;
        nodeLayer->downOnArrowSource = true;
        clear(SelectionObjectsKind::sociogramNode);
        clear(SelectionObjectsKind::sociogramRelation);
        return;
    }
    if (nodeLayer && nodeLayer->node()) {
        clear(SelectionObjectsKind::sociogramRelation);
        const SelectedObject node = static_cast<ManagedObject *>(nodeLayer->node());
        // Shift toggles the node. Without it, a node that is already selected is left alone, so
        // pressing one of several selected nodes keeps the group together for the drag.
        if (shift) {
            selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, SelectedObjects{node},
                             true, SelectionMode::xor_);
        } else if (!selection.isSelected(SelectionObjectsCategory::select, node)) {
            selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, SelectedObjects{node},
                             true);
        }
        showTab(1);
        return;
    }
    if (relation) {
        clear(SelectionObjectsKind::sociogramNode);
        const SelectedObject object = static_cast<ManagedObject *>(relation);
        if (shift) {
            selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                             SelectedObjects{object}, true, SelectionMode::xor_);
        } else if (!selection.isSelected(SelectionObjectsCategory::select, object)) {
            selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                             SelectedObjects{object}, true);
        }
        showTab(2);
        return;
    }
    selection.unselect({SelectionObjectsKind::sociogramRelation, SelectionObjectsKind::sociogramNode});
    showTab(0);
    addSelectionLayer(pos);
}

void LabView::dragTo(const QPointF &pos)
{
    if (!atLastRevision())
        return;
    draggedABitAtLeast = true;
    // The step since the last event, not since the press, because it is added to layer positions
    // that already hold the earlier steps.
    const QPointF delta = pos - lastDragPosPx;
    lastDragPosPx = pos;
    if (selectionLayer()) {
        mouseDraggedSelecting(pos);
        return;
    }
    if (lineOrigin) {
        updateExtraArrow(*lineOrigin, pos);
        return;
    }
    const std::vector<SociogramNode *> nodes = selectedNodes();
    if (nodes.empty())
        return;
    for (SociogramNode *node : nodes) {
        NodeLayer *layer = LabCanvasLayers::nodeLayerFor(*node);
        if (!layer)
            fatalError(QStringLiteral("a selected sociogram node without node layer"));
        // Moves the layer only. The node keeps its model position until the release passes the
        // nodes to the controller, so re-placing layers from the model in mid-drag would undo the
        // movement.
        Layer::t([&] { layer->setPosition(layer->position() + delta); });
    }
    updateArrows();
    viewport()->update();
}

void LabView::releaseAt(const QPointF &pos)
{
    if (!atLastRevision())
        return;
    m_pressed = false;
    removeSelectionLayer();
    if (m_temporaryArrow) {
        m_temporaryArrow->remove();
        m_temporaryArrow.reset();
    }
    LabViewController &owner = requireController();
    // Follows any drag, including one that drew a rectangle or a new arrow, so the list may be
    // empty or hold nodes that did not move.
    if (draggedABitAtLeast)
        owner.nodeDraggingStopped(selectedNodes());
    // A relation is made only when the release lands on a node and the press began on a disc; the
    // marked layer is the source and the one under the pointer the target.
    if (NodeLayer *under = nodeLayerFor(pos)) {
        const auto source = std::find_if(nodeLayers.begin(), nodeLayers.end(),
                                         [](const NodeLayer *layer) { return layer->downOnArrowSource; });
        if (source != nodeLayers.end() && (*source)->node() && under->node()) {
            owner.createRelation(*(*source)->node(), *under->node());
            owner.generatePNGs();
        }
    }
    wholeFreezed = false;
    viewport()->update();
}

// Shows the disc of each node near the pointer and repaints just the layers whose state changes,
// since this runs on every mouse move. If several are within tooltip range, the last in the list
// counts.
void LabView::hoverAt(const QPointF &pos)
{
    if (!atLastRevision())
        return;
    const qreal z = infiniteViewZoom() / initialZoom;
    NodeLayer *candidate = nullptr;
    for (NodeLayer *layer : nodeLayers) {
        const QPointF c = layer->centerOfDraggedLine(z);
        const qreal d = std::hypot(c.x() - pos.x(), c.y() - pos.y());
        const bool show = d < discShowDistance;
        if (show != layer->showArrowSource()) {
            layer->setShowArrowSource(show);
            layer->setNeedsDisplay();
        }
        if (d < discToolTipDistance)
            candidate = layer;
    }
    // Both tests compare with the layer of the previous call, so the member is updated after them.
    // Going straight from one disc to another keeps the tooltip text that is already set.
    if (candidate && candidate != nodeLayerWithToolTip) {
        if (toolTip().isEmpty())
            setToolTip(loc(LocalizedString::SOCIOGRAM_TOOLTIP));
    } else if (!candidate && nodeLayerWithToolTip) {
        if (!toolTip().isEmpty())
            setToolTip(QString());
    }
    nodeLayerWithToolTip = candidate;
}

void LabView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return InfiniteView::mousePressEvent(event);
    pressAt(canvasPoint(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
}

void LabView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = canvasPoint(event->position());
    if (m_pressed && event->buttons().testFlag(Qt::LeftButton))
        dragTo(pos);
    else
        hoverAt(pos);
    event->accept();
}

// A release without a press handled here goes to the base, so source marks left from an earlier
// gesture cannot create a relation.
void LabView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return InfiniteView::mouseReleaseEvent(event);
    releaseAt(canvasPoint(event->position()));
    event->accept();
}

void LabView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        requireController().doDelete();
        event->accept();
        return;
    }
    InfiniteView::keyPressEvent(event);
}

void LabView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // A usual wheel notch is 120 units and gives 5; a finer device reporting 30 gives 1.25, as
        // the division is in floating point. The event is accepted even without a controller, so
        // the view does not scroll instead.
        if (controller)
            controller->gestureDone(5 * event->angleDelta().y() / 120.0);
        event->accept();
        return;
    }
    InfiniteView::wheelEvent(event);
}

bool LabView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && controller) {
            // A pinch value of 0.05 becomes 5, the same amount as one wheel notch with Ctrl.
            controller->gestureDone(100 * gesture->value());
            return true;
        }
    }
    return InfiniteView::viewportEvent(event);
}

// Fills just the exposed part. Without a sociogram it uses colour 0 of the canvas set.
void LabView::drawBackground(QPainter *painter, const QRectF &rect)
{
    const Sociogram *sociogram = controller ? controller->currentSociogram() : nullptr;
    painter->fillRect(rect, color(sociogram ? int(sociogram->backgroundColor()) : 0, CGColorSet::canvasColors));
}

void LabView::resizeEvent(QResizeEvent *event)
{
    // The base moved the node layers to the new offset; the arrows follow them.
    InfiniteView::resizeEvent(event);
    updateArrows();
}
