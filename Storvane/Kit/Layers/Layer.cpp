/*
 * Keeps a tree of layers in step with a tree of graphics items and paints the layers, either item
 * by item through the scene or as one flattened picture drawn by a common ancestor. A layer has
 * model values in m_state and the values on screen in m_shown; the geometry setters write the
 * first and then start a glide or call a show function that brings the second and the item up to
 * date. Superlayers own their sublayers, and the item parents are changed together with that list.
 * Changes are reported upwards to an ancestor that draws its sublayers itself, because its picture
 * and cached extent include them.
 */
#include "Kit/Layers/Layer.h"

#include "Kit/Layers/LayerGlides.h"
#include "Kit/Layers/LayerItem.h"
#include "Kit/Layers/LayerShadow.h"

#include "Foundation/FatalError.h"

#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>
#include <vector>

using LayerInternal::Glides;
using LayerInternal::LayerItem;

namespace {

// A rectangle whose chosen corners are rounded by `radius`, at most half the smaller side.
QPainterPath roundedPath(const QRectF &rect, qreal radius, Layer::Corners corners)
{
    QPainterPath path;
    // The radius is held to half the smaller side so that two neighbouring arcs cannot overlap: 30
    // asked for on an 80 by 20 rectangle becomes 10.
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0 || corners == Layer::Corners()) {
        path.addRect(rect);
        return path;
    }
    // A corner that was not chosen gets 0, so the lines meet exactly in it and its arc is left
    // out.
    const auto at = [&](Layer::Corner corner) { return corners.testFlag(corner) ? r : 0.0; };
    const qreal minMin = at(Layer::Corner::MinXMinY);
    const qreal maxMin = at(Layer::Corner::MaxXMinY);
    const qreal maxMax = at(Layer::Corner::MaxXMaxY);
    const qreal minMax = at(Layer::Corner::MinXMaxY);
    const qreal minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    path.moveTo(minX + minMin, minY);
    path.lineTo(maxX - maxMin, minY);
    // Qt counts angles with 90 at the side of least y, and a negative sweep turns from there
    // towards greater x. This arc therefore starts at (maxX - r, minY), where the line above
    // ended, and stops at (maxX, minY + r); the other three go on round in the same direction.
    if (maxMin > 0)
        path.arcTo(QRectF(maxX - 2 * maxMin, minY, 2 * maxMin, 2 * maxMin), 90, -90);
    path.lineTo(maxX, maxY - maxMax);
    if (maxMax > 0)
        path.arcTo(QRectF(maxX - 2 * maxMax, maxY - 2 * maxMax, 2 * maxMax, 2 * maxMax), 0, -90);
    path.lineTo(minX + minMax, maxY);
    if (minMax > 0)
        path.arcTo(QRectF(minX, maxY - 2 * minMax, 2 * minMax, 2 * minMax), 270, -90);
    path.lineTo(minX, minY + minMin);
    if (minMin > 0)
        path.arcTo(QRectF(minX, minY, 2 * minMin, 2 * minMin), 180, -90);
    path.closeSubpath();
    return path;
}

// The anchor is a fraction of the bounds, not a distance: (0.5, 0.5) in bounds at (10, 20) of size
// 100 by 40 gives the point (60, 40).
QPointF anchorIn(const QRectF &bounds, const QPointF &anchor)
{
    return {bounds.x() + anchor.x() * bounds.width(), bounds.y() + anchor.y() * bounds.height()};
}

// The pixels per unit the painter draws at, in steps of a half so that shadow pictures are shared.
qreal pixelsPerUnit(const QPainter &painter)
{
    const QTransform device = painter.deviceTransform();
    // The root of the determinant gives the scale whatever the rotation or flip. A scale of 1.3
    // becomes ceil(2.6) / 2 = 1.5; scales up to 1 and those that are not finite answer 1, and
    // nothing goes above 4.
    const qreal scale = std::sqrt(std::abs(device.determinant()));
    if (!std::isfinite(scale) || scale <= 1)
        return 1;
    return std::min(4.0, std::ceil(scale * 2) / 2);
}

// A geometry value set while its layer glides it starts a glide from what is shown (`glide`); set
// otherwise it ends any glide of its key, and the caller shows it at once. Answers `glide`.
bool glideOrStop(Layer &layer, bool glide, Glides::Key key, const Glides::Value &shown, const Glides::Value &value)
{
    if (glide)
        Glides::shared().start(layer, key, shown, value);
    else
        Glides::shared().stop(layer, key);
    return glide;
}

} // namespace

// ---- transactions -------------------------------------------------------------------------------------

void Layer::t(const std::function<void()> &block)
{
    // Only an outermost block run while doAnimation is off raises the counter. A block run while
    // doAnimation is on leaves intran as it is, so its changes can still glide; the raised counter
    // matters when the block itself turns doAnimation on, because glides() then still answers
    // false.
    if (intran > 0 || doAnimation) {
        block();
        return;
    }
    ++intran;
    // The guard lowers the counter even when the block throws. Left raised, it would keep glides()
    // false for every layer from then on.
    const auto close = qScopeGuard([] { --intran; });
    block();
}

const QSet<QString> &Layer::noActions()
{
    // Of these keys glides() is asked here about bounds and position. Opacity is not in the set,
    // so a layer whose actions are these keys can still glide its opacity.
    static const QSet<QString> keys{QStringLiteral("onOrderIn"), QStringLiteral("onOrderOut"),
                                    QStringLiteral("sublayers"), QStringLiteral("contents"),
                                    QStringLiteral("bounds"),    QStringLiteral("position")};
    return keys;
}

bool Layer::glides(const QString &key) const
{
    return doAnimation && intran == 0 && !m_state.actions.contains(key);
}

// ---- life and tree ------------------------------------------------------------------------------------

Layer::Layer()
    : m_item(std::make_unique<LayerItem>(*this))
{
    updatePaintedRect();
}

Layer::~Layer()
{
    // Glides are started with a reference to the layer, so they have to let go of it before its
    // members are taken down.
    Glides::shared().forget(*this);
    // The sublayers' items are children of ours: they go first, while this layer is whole.
    auto sublayers = std::move(m_sublayers);
    // The list was moved out first, so m_sublayers is already empty while the sublayers are
    // destroyed. This layer's own item still exists then, as members are destroyed after this
    // body.
    sublayers.clear();
}

Layer *Layer::fromItem(const QGraphicsItem *item)
{
    // The type number is what makes the cast below valid; null and items of another type answer
    // null, so lists of mixed scene items can be passed through here.
    if (!item || item->type() != LayerItem::Type)
        return nullptr;
    return &static_cast<const LayerItem *>(item)->layer();
}

QGraphicsItem *Layer::item() const
{
    return m_item.get();
}

Layer *Layer::addSublayer(std::unique_ptr<Layer> layer)
{
    return insertSublayer(std::move(layer), qsizetype(m_sublayers.size()));
}

// Takes ownership and answers a plain pointer that stays good while the layer lives in the tree.
// An index out of range is moved to the nearer end: 9 among three sublayers appends, -1 puts the
// layer at the bottom.
Layer *Layer::insertSublayer(std::unique_ptr<Layer> layer, qsizetype index)
{
    if (!layer)
        return nullptr;
    // A layer with a superlayer is owned by that superlayer's list, and a second owner would
    // delete it twice. Take it out with removeFromSuperlayer() and pass on what that returns.
    if (layer->m_superlayer)
        fatalError(QStringLiteral("a layer was added while it still had a superlayer"));
    Layer *added = layer.get();
    index = std::clamp<qsizetype>(index, 0, qsizetype(m_sublayers.size()));
    if (QGraphicsScene *scene = added->m_item->scene(); scene && scene != m_item->scene())
        scene->removeItem(added->m_item.get());
    // The list is changed before attach() runs, because attach() looks up the next sibling at
    // index + 1 in it.
    m_sublayers.insert(m_sublayers.begin() + index, std::move(layer));
    attach(added, index);
    return added;
}

void Layer::attach(Layer *layer, qsizetype index)
{
    layer->m_superlayer = this;
    layer->m_item->setParentItem(m_item.get());
    // Qt stacks equal z values in the order children were added; one inserted before others must be
    // moved down to its place.
    if (index + 1 < qsizetype(m_sublayers.size()))
        layer->m_item->stackBefore(m_sublayers[size_t(index + 1)]->m_item.get());
    // Both calls need m_superlayer, set above: the placement takes in the superlayer's sublayer
    // transform and reports to ancestors, and the contents flags depend on whether one of those
    // ancestors draws this subtree.
    layer->placeItem();
    layer->updateItemContents();
}

// Hands the ownership to the caller, who deletes the layer by ignoring the result, as the canvas
// does with its rubber band. Null when there is no superlayer to leave.
std::unique_ptr<Layer> Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return nullptr;
    // Reported while m_superlayer still leads to the ancestor whose picture shows this layer; once
    // the pointer is cleared below, that ancestor could not be found.
    sublayerPictureChanged(true);
    auto &siblings = m_superlayer->m_sublayers;
    const auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto &s) { return s.get() == this; });
    if (found == siblings.end())
        fatalError(QStringLiteral("a layer is missing from its superlayer's sublayers"));
    std::unique_ptr<Layer> removed = std::move(*found);
    siblings.erase(found);
    m_superlayer = nullptr;
    // Clearing the parent leaves the item in its scene as a top-level item, so it has to be taken
    // out of the scene as well.
    m_item->setParentItem(nullptr);
    if (QGraphicsScene *scene = m_item->scene())
        scene->removeItem(m_item.get());
    // The layer now stands alone: its placement loses the old superlayer's sublayer transform, and
    // its items may paint for themselves again if an ancestor did so before.
    placeItem();
    updateItemContents();
    return removed;
}

void Layer::removeAllSublayers()
{
    if (m_sublayers.empty())
        return;
    auto sublayers = std::move(m_sublayers);
    m_sublayers.clear();
    sublayers.clear();
    // Destroyed sublayers send no notice of their own, so the picture that showed them is marked
    // once, after the last has gone.
    ownPictureChanged(true);
}

void Layer::removeSublayers(const QSet<const Layer *> &which)
{
    std::vector<std::unique_ptr<Layer>> removed;
    // One pass over the list serves any number of layers, and being stable it keeps the order of
    // those that stay, which is their stacking order at equal z. Only direct sublayers are looked
    // at; other pointers in the set have no effect.
    const auto kept = std::stable_partition(m_sublayers.begin(), m_sublayers.end(),
                                            [&which](const auto &sublayer) { return !which.contains(sublayer.get()); });
    std::move(kept, m_sublayers.end(), std::back_inserter(removed));
    m_sublayers.erase(kept, m_sublayers.end());
    for (auto &layer : removed)
        layer->m_superlayer = nullptr;
    // Their items leave the scene and our item as they are deleted.
    const bool any = !removed.empty();
    removed.clear();
    if (any)
        ownPictureChanged(true);
}

// ---- geometry -----------------------------------------------------------------------------------------

void Layer::setBounds(const QRectF &bounds)
{
    // The model value changes at once even when the layer glides, so frame() already answers the
    // end of the movement while m_shown is still on its way.
    m_state.bounds = bounds;
    if (!glideOrStop(*this, glides(QStringLiteral("bounds")), Glides::Key::bounds, m_shown.bounds, bounds))
        showBounds(bounds);
}

void Layer::setPosition(const QPointF &position)
{
    m_state.position = position;
    if (!glideOrStop(*this, glides(QStringLiteral("position")), Glides::Key::position, m_shown.position, position))
        showPosition(position);
}

void Layer::setOpacity(qreal opacity)
{
    m_state.opacity = opacity;
    if (!glideOrStop(*this, glides(QStringLiteral("opacity")), Glides::Key::opacity, m_shown.opacity, opacity))
        showOpacity(opacity);
}

void Layer::showBounds(const QRectF &bounds)
{
    if (bounds == m_shown.bounds)
        return;
    // Qt has to be told before the bounding rectangle changes, while the item still answers the
    // old one; otherwise the scene would not clear the area the layer leaves.
    m_item->prepareGeometryChange();
    m_shown.bounds = bounds;
    updatePaintedRect();
    m_subtreeRect.reset();
    // The item's origin depends on where the anchor lies in the bounds. With anchor (0.5, 0.5) and
    // position x = 50, a width growing from 20 to 40 moves the origin from x = 40 to x = 30.
    placeItem();
    // The sublayers are placed from this layer's bounds only through a sublayer transform, which turns
    // around the anchor point.
    if (!m_state.sublayerTransform.isIdentity())
        placeSublayerItems();
    boundsDidChange();
    m_item->update();
}

void Layer::showPosition(const QPointF &position)
{
    m_shown.position = position;
    placeItem();
}

void Layer::showOpacity(qreal opacity)
{
    // Whether a layer draws its sublayers depends on its opacity, so the old answer is taken
    // before the new value is stored. A fade from 1 to 0.9 hands the sublayers back to their own
    // items, and the return to 1 gathers them again.
    const bool drew = drawsSublayers();
    m_shown.opacity = opacity;
    m_item->setOpacity(opacity);
    drawingOfSublayersMayHaveChanged(drew);
    sublayerPictureChanged(false);
}

void Layer::setAnchorPoint(const QPointF &anchor)
{
    // The position is not adjusted, so the layer moves: a layer of 100 by 100 whose anchor goes
    // from (0, 0) to (0.5, 0.5) shifts by (-50, -50). The sublayers follow because a sublayer
    // transform turns around this same point.
    m_state.anchorPoint = anchor;
    placeItem();
    placeSublayerItems();
}

QRectF Layer::frame() const
{
    // Worked out from the model values, without the superlayer's sublayer transform. For a rotated
    // layer the answer is the upright box around it, which is larger than the bounds.
    const QPointF anchor = anchorIn(m_state.bounds, m_state.anchorPoint);
    const QTransform toSuperlayer = QTransform::fromTranslate(-anchor.x(), -anchor.y()) * m_state.transform
        * QTransform::fromTranslate(m_state.position.x(), m_state.position.y());
    return toSuperlayer.mapRect(m_state.bounds);
}

void Layer::setFrame(const QRectF &frame)
{
    // Turns the rectangle into a position and a size: (10, 20) with size 100 by 40 and anchor
    // (0.5, 0.5) gives position (60, 40), while the origin of the bounds stays. The layer's own
    // transform is not consulted, so frame() gives the same rectangle back when that transform is
    // the identity.
    const QRectF normal = frame.normalized();
    setPosition(normal.topLeft()
                + QPointF(m_state.anchorPoint.x() * normal.width(), m_state.anchorPoint.y() * normal.height()));
    setBounds(QRectF(m_state.bounds.topLeft(), normal.size()));
}

void Layer::setZPosition(qreal z)
{
    m_state.zPosition = z;
    m_item->setZValue(z);
    sublayerPictureChanged(false);
}

void Layer::setAffineTransform(const QTransform &transform)
{
    m_state.transform = transform;
    placeItem();
}

void Layer::setSublayerTransform(const QTransform &transform)
{
    m_state.sublayerTransform = transform;
    placeSublayerItems();
}

QTransform Layer::shownTransformToSuperlayer() const
{
    const QPointF anchor = anchorIn(m_shown.bounds, m_state.anchorPoint);
    // In Qt's products the left factor applies first: the anchor goes to the origin, the layer's
    // transform turns or scales around it, and the result moves to the position.
    QTransform toSuperlayer = QTransform::fromTranslate(-anchor.x(), -anchor.y()) * m_state.transform
        * QTransform::fromTranslate(m_shown.position.x(), m_shown.position.y());
    if (m_superlayer && !m_superlayer->m_state.sublayerTransform.isIdentity()) {
        // The superlayer's sublayer transform works around the superlayer's anchor point. Scaling
        // by 2 in a superlayer of 100 by 100 anchored at its middle takes the point (60, 50) to
        // (70, 50).
        const QPointF around = anchorIn(m_superlayer->m_shown.bounds, m_superlayer->m_state.anchorPoint);
        toSuperlayer = toSuperlayer * QTransform::fromTranslate(-around.x(), -around.y())
            * m_superlayer->m_state.sublayerTransform * QTransform::fromTranslate(around.x(), around.y());
    }
    return toSuperlayer;
}

void Layer::placeItem()
{
    const QTransform toSuperlayer = shownTransformToSuperlayer();
    if (toSuperlayer.type() <= QTransform::TxTranslate) {
        if (!m_item->transform().isIdentity())
            m_item->setTransform(QTransform());
        m_item->setPos(toSuperlayer.dx(), toSuperlayer.dy());
    } else {
        // The transform already contains the movement and Qt adds the item's position to it, so
        // the position must be 0 here. In the branch above it is the other way round: an old
        // transform is cleared before the position is set.
        m_item->setPos(0, 0);
        m_item->setTransform(toSuperlayer);
    }
    sublayerPictureChanged(true);
}

void Layer::placeSublayerItems()
{
    for (const auto &sublayer : m_sublayers)
        sublayer->placeItem();
}

QPointF Layer::convertToSuperlayer(const QPointF &point) const
{
    return shownTransformToSuperlayer().map(point);
}

QPointF Layer::convertFromSuperlayer(const QPointF &point) const
{
    // A transform that flattens the layer, such as a scale of 0, cannot be undone; the answer is
    // then NaN in both coordinates rather than a point that looks real.
    bool invertible = false;
    const QTransform back = shownTransformToSuperlayer().inverted(&invertible);
    return invertible ? back.map(point) : QPointF(qQNaN(), qQNaN());
}

bool Layer::containsPoint(const QPointF &pointInLayer) const
{
    // Goes by the bounds on screen and takes no notice of rounded corners, so a point in a cut-off
    // corner counts as inside.
    return m_shown.bounds.contains(pointInLayer);
}

// Finds the topmost layer under a point given in the superlayer's coordinates; the converted point
// is in turn what the sublayers expect. A hidden layer takes its whole subtree out of the search,
// and so does a masking layer when the point is outside it. Without masking, sublayers that reach
// beyond the bounds can still be hit.
Layer *Layer::hitTest(const QPointF &pointInSuperlayer)
{
    if (m_state.hidden)
        return nullptr;
    const QPointF point = convertFromSuperlayer(pointInSuperlayer);
    const bool inside = containsPoint(point);
    if (m_state.masksToBounds && !inside)
        return nullptr;
    // Top first: the highest z, and among equal z the later sublayer.
    std::vector<Layer *> order;
    order.reserve(m_sublayers.size());
    for (const auto &sublayer : m_sublayers)
        order.push_back(sublayer.get());
    // Sorted upwards and walked backwards, so that the later of two equals comes first: A at z 0,
    // B at 1 and C at 0 sort to A, C, B and are asked as B, C, A.
    std::stable_sort(order.begin(), order.end(), [](Layer *a, Layer *b) { return a->zPosition() < b->zPosition(); });
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (Layer *hit = (*it)->hitTest(point))
            return hit;
    return inside ? this : nullptr;
}

// ---- look ---------------------------------------------------------------------------------------------

// A value the layer has already changes nothing and repaints nothing: a look applied again (the board
// does so on every model notice) keeps the layer's cached picture and its area unpainted.

void Layer::setBackgroundColor(std::optional<QColor> color)
{
    if (storeIfChanged(m_state.backgroundColor, color))
        lookChanged(false);
}

void Layer::setBorderColor(std::optional<QColor> color)
{
    if (storeIfChanged(m_state.borderColor, color))
        lookChanged(false);
}

void Layer::setBorderWidth(qreal width)
{
    if (storeIfChanged(m_state.borderWidth, width))
        lookChanged(false);
}

void Layer::setCornerRadius(qreal radius)
{
    // The radius does not change the painted rectangle, but it does change shape(), which the
    // scene clips by, so it counts as geometry. The masked corners do the same.
    if (storeIfChanged(m_state.cornerRadius, radius))
        lookChanged(true);
}

void Layer::setMaskedCorners(Corners corners)
{
    if (storeIfChanged(m_state.maskedCorners, corners))
        lookChanged(true);
}

void Layer::setMasksToBounds(bool masks)
{
    m_state.masksToBounds = masks;
    // The flags are set even when the value is the one stored. copyState() relies on this: it
    // copies m_state first and then calls this setter to bring the new item into line, and a test
    // for equality would leave the item unclipped. setHidden() and setShouldRasterize() are used
    // the same way.
    m_item->setFlag(QGraphicsItem::ItemClipsToShape, masks);
    m_item->setFlag(QGraphicsItem::ItemClipsChildrenToShape, masks);
    sublayerPictureChanged(false);
}

void Layer::setShadowColor(const QColor &color)
{
    if (storeIfChanged(m_state.shadowColor, color))
        lookChanged(true);
}

void Layer::setShadowOpacity(qreal opacity)
{
    if (storeIfChanged(m_state.shadowOpacity, opacity))
        lookChanged(true);
}

void Layer::setShadowRadius(qreal radius)
{
    if (storeIfChanged(m_state.shadowRadius, radius))
        lookChanged(true);
}

void Layer::setShadowOffset(const QPointF &offset)
{
    if (storeIfChanged(m_state.shadowOffset, offset))
        lookChanged(true);
}

void Layer::setShadowPath(std::optional<QPainterPath> path)
{
    if (path == m_state.shadowPath && !m_state.shadowRoundedRect)
        return;
    m_state.shadowPath = std::move(path);
    // The remembered rectangle describes a path made by reshadow(). It has to go when another path
    // comes in, or paintSelf() would stretch a shadow for the old rectangle.
    m_state.shadowRoundedRect.reset();
    lookChanged(true);
}

void Layer::setContents(const QImage &image)
{
    // The key stands for the image's shared data, not its pixels, so this costs nothing even for
    // large pictures. An equal picture built separately has another key and is stored and painted
    // again.
    if (image.cacheKey() == m_state.contents.cacheKey())
        return;
    m_state.contents = image;
    lookChanged(false);
}

void Layer::setContentsScale(qreal scale)
{
    if (storeIfChanged(m_state.contentsScale, scale))
        lookChanged(false);
}

void Layer::setHidden(bool hidden)
{
    m_state.hidden = hidden;
    m_item->setVisible(!hidden);
    // Reported as geometry because subtreePaintedRect() leaves hidden sublayers out, so an
    // ancestor's cached extent may grow or shrink.
    sublayerPictureChanged(true);
}

void Layer::setShouldRasterize(bool rasterize)
{
    m_state.shouldRasterize = rasterize;
    m_item->setCacheMode(rasterize || m_state.rasterizesSublayers ? QGraphicsItem::DeviceCoordinateCache
                                                                   : QGraphicsItem::NoCache);
}

void Layer::setRasterizesSublayers(bool rasterize)
{
    if (m_state.rasterizesSublayers == rasterize)
        return;
    const bool drew = drawsSublayers();
    m_state.rasterizesSublayers = rasterize;
    // Called with the value it already has, to choose the cache mode again from both flags: the
    // cache stays on while either of them asks for it.
    setShouldRasterize(m_state.shouldRasterize);
    drawingOfSublayersMayHaveChanged(drew);
}

bool Layer::drawsSublayers() const
{
    return m_state.rasterizesSublayers && m_shown.opacity >= 1;
}

void Layer::drawingOfSublayersMayHaveChanged(bool drew)
{
    if (drawsSublayers() == drew)
        return;
    m_item->prepareGeometryChange();
    m_subtreeRect.reset();
    // The painting of the whole subtree changes hands, so the items below have their contents
    // flags set anew and are then updated along with this one.
    for (const auto &sublayer : m_sublayers)
        sublayer->updateItemContents();
    forSelfAndEachChild([](Layer &layer) { layer.m_item->update(); });
}

void Layer::setNeedsDisplay()
{
    m_item->update();
    sublayerPictureChanged(false);
}

void Layer::lookChanged(bool geometry)
{
    if (geometry) {
        // The old extent must still stand when Qt is told; updatePaintedRect() replaces it on the
        // next line.
        m_item->prepareGeometryChange();
        updatePaintedRect();
        m_subtreeRect.reset();
    }
    m_item->update();
    sublayerPictureChanged(geometry);
}

Layer *Layer::rasterizingAncestor() const
{
    for (Layer *above = m_superlayer; above; above = above->m_superlayer)
        if (above->drawsSublayers())
            return above;
    return nullptr;
}

void Layer::sublayerPictureChanged(bool geometry)
{
    if (Layer *above = rasterizingAncestor())
        above->ownPictureChanged(geometry);
}

void Layer::ownPictureChanged(bool geometry)
{
    // This search starts with the layer itself, whereas sublayerPictureChanged() starts one step
    // above it. When neither this layer nor an ancestor draws a subtree, the items repaint on
    // their own and there is nothing to mark.
    Layer *drawing = drawsSublayers() ? this : rasterizingAncestor();
    if (!drawing)
        return;
    // Once the extent is to be made again the scene knows that it changed: no need to tell it twice.
    if (geometry && drawing->m_subtreeRect) {
        drawing->m_item->prepareGeometryChange();
        drawing->m_subtreeRect.reset();
    }
    drawing->m_item->update();
}

void Layer::updateItemContents()
{
    const auto apply = [](Layer &layer, bool drawnAbove, const auto &self) -> void {
        // An item whose layer is drawn from above must have no contents, or the scene would paint
        // it a second time over the flattened picture. Once one layer on the way down draws its
        // sublayers, everything below it is flagged.
        layer.m_item->setFlag(QGraphicsItem::ItemHasNoContents, drawnAbove);
        const bool below = drawnAbove || layer.drawsSublayers();
        for (const auto &sublayer : layer.m_sublayers)
            self(*sublayer, below, self);
    };
    apply(*this, rasterizingAncestor() != nullptr, apply);
}

QRectF Layer::subtreePaintedRect() const
{
    // Joins the painted rectangles of the subtree in this layer's coordinates, shadows included.
    // Clipping is not considered, so the parts of a masking layer's sublayers that are cut off
    // count as well.
    QRectF rect = m_paintedRect;
    for (const auto &sublayer : m_sublayers)
        if (!sublayer->m_state.hidden)
            rect |= sublayer->shownTransformToSuperlayer().mapRect(sublayer->subtreePaintedRect());
    return rect;
}

QPainterPath Layer::boundsShape() const
{
    return roundedPath(m_shown.bounds, m_state.cornerRadius, m_state.maskedCorners);
}

void Layer::updatePaintedRect()
{
    QRectF painted = m_shown.bounds;
    if (m_state.shadowOpacity > 0 && m_state.shadowColor.alpha() > 0) {
        const QRectF shape = m_state.shadowPath ? m_state.shadowPath->boundingRect() : m_shown.bounds;
        const qreal reach = LayerShadow::reach(m_state.shadowRadius * 4) + 1; // room for drawing at 4×
        // The shadow's box is the shape moved by the offset and widened on every side. For bounds
        // of 100 by 50 at (0, 0), an offset of (-2, -2) and a reach of 9, it starts at (-11, -11)
        // and measures 118 by 68.
        painted |= shape.translated(m_state.shadowOffset).adjusted(-reach, -reach, reach, reach);
    }
    m_paintedRect = painted;
}

// ---- painting -----------------------------------------------------------------------------------------

void Layer::drawUpright(QPainter &painter, const QRectF &rect, const std::function<void()> &paint)
{
    painter.save();
    // Together with the scale this turns the picture over within its own rectangle: y becomes top
    // + bottom - y, so in a rectangle from 10 to 30 the two edges trade places and the middle
    // stays at 20.
    painter.translate(0, rect.top() + rect.bottom());
    painter.scale(1, -1);
    paint();
    painter.restore();
}

void Layer::drawHorizontalRules(QPainter &painter, const std::vector<QLineF> &rules, const QPen &pen)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt draws a line no wider than a pixel one pixel at a time, each blended on its own: ten rules
    // across a card took about as long as the rest of the card. On a raster device that is only scaled,
    // each rule is filled as the strip that Qt's line covers instead (half a width past each end, as
    // the square cap reaches): a line thinner than a pixel is a pixel wide at its share of the colour.
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::abs(device.m11());
    // The strips stand in for Qt's lines only where they cover the same area, so one condition
    // that fails sends the whole set to drawLines(). Flips are allowed, as the scales are compared
    // without their signs.
    const bool strips = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
        && device.type() <= QTransform::TxScale && std::abs(device.m22()) == scale && scale > 0
        && std::isfinite(scale) && pen.style() == Qt::SolidLine && pen.capStyle() == Qt::SquareCap
        && !pen.isCosmetic() && pen.widthF() > 0 && pen.brush().style() == Qt::SolidPattern
        && std::all_of(rules.begin(), rules.end(), [](const QLineF &rule) { return rule.y1() == rule.y2(); });
    if (!strips) {
        painter.setPen(pen);
        painter.drawLines(rules.data(), int(rules.size()));
        painter.restore();
        return;
    }
    QColor colour = pen.color();
    qreal width = pen.widthF();
    // A pen of 0.5 units at scale 0.5 covers a quarter of a pixel: the colour keeps a quarter of
    // its alpha, and the width becomes 2 units, which is one pixel.
    if (width * scale < 1) {
        colour.setAlphaF(colour.alphaF() * width * scale);
        width = 1 / scale;
    }
    for (const QLineF &rule : rules) {
        // A rule without length is skipped here; the half widths added below would otherwise paint
        // it as a small square.
        if (rule.x1() == rule.x2())
            continue;
        const qreal left = std::min(rule.x1(), rule.x2()) - width / 2;
        const qreal right = std::max(rule.x1(), rule.x2()) + width / 2;
        painter.fillRect(QRectF(left, rule.y1() - width / 2, right - left, width), colour);
    }
    painter.restore();
}

void Layer::draw(QPainter &) const
{
}

// The device pixels that sublayers will paint over with opaque colour, whatever lies below: those with an
// opaque background, fully shown, only moved or scaled, from one pixel inside their fill (rounded corners
// cut off). Empty when this layer is drawn through an opacity or another composition. Asked while the
// shadow is drawn, at the layer's opacity times the shadow's.
QRegion Layer::coveredBySublayers(const QPainter &painter, const QTransform &device) const
{
    QRegion covered;
    // The painter's opacity is the layer's times this value while the shadow is drawn, so it is
    // lower only when the layer itself is seen through: with a shadow of 0.2, a layer at one half
    // arrives with 0.1. The shadow then shows through the sublayers and nothing may be left out.
    const qreal shadowOpacity = std::clamp(m_state.shadowOpacity, 0.0, 1.0);
    if (painter.opacity() < shadowOpacity || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || device.type() > QTransform::TxScale)
        return covered;
    for (const auto &sublayer : m_sublayers) {
        const State &state = sublayer->m_state;
        if (state.hidden || !(sublayer->m_shown.opacity >= 1) || !state.backgroundColor
            || state.backgroundColor->alpha() < 255)
            continue;
        const QTransform place = sublayer->shownTransformToSuperlayer();
        if (place.type() > QTransform::TxScale)
            continue;
        const QRectF box = sublayer->m_shown.bounds;
        const qreal radius = state.maskedCorners != Corners()
            ? std::clamp(state.cornerRadius, 0.0, std::min(box.width(), box.height()) / 2)
            : 0.0;
        // Two overlapping bars cover the fill except for a square at each corner: a box of 100 by
        // 60 with radius 10 gives bars of 80 by 60 and 100 by 40.
        for (const QRectF &part : {box.adjusted(radius, 0, -radius, 0), box.adjusted(0, radius, 0, -radius)}) {
            const QRectF pixels = (place * device).mapRect(part);
            // QRect includes its last pixel, hence the 2 on the far side. A fill from 10.3 to 50.7
            // covers pixels 11 to 49 completely, and this gives 12 to 48, one to spare at each
            // end. A part too small for that comes out invalid and is not added.
            const QRect inside(QPoint(int(std::ceil(pixels.left())) + 1, int(std::ceil(pixels.top())) + 1),
                               QPoint(int(std::floor(pixels.right())) - 2, int(std::floor(pixels.bottom())) - 2));
            if (inside.isValid())
                covered += inside;
        }
    }
    return covered;
}

// A blurred rectangle is the same all along the straight parts of its sides. So the shadow of a
// rounded rectangle is drawn from the picture of the smallest one with the same corners and blur, its
// middle stretched: one picture serves a card at every size, and a live resize blurs nothing. False
// when the rectangle is too small for that, and the caller draws the shadow of the shape itself.
//
// On a raster device that is only scaled (the board at any zoom, a card picture), the picture is made at
// the device's own scale and stretched to the card's size in pixels once, then copied unscaled: drawing
// a scaled picture smoothly costs far more, and Qt splits it among threads.
bool Layer::paintStretchedShadow(QPainter &painter, const QRectF &bounds, qreal cornerRadius, Corners corners) const
{
    const QTransform device = painter.deviceTransform();
    const qreal deviceScale = std::abs(device.m11());
    const bool inPixels = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
        && device.type() <= QTransform::TxScale && std::isfinite(deviceScale) && deviceScale >= 0.05
        && deviceScale <= 4 && std::abs(std::abs(device.m22()) - deviceScale) <= 1e-9 * deviceScale;
    const qreal perUnit = inPixels ? deviceScale : pixelsPerUnit(painter);
    const qreal scale = perUnit > 0 && std::isfinite(perUnit) ? perUnit : 1;
    const qreal radius =
        corners != Corners() ? std::clamp(cornerRadius, 0.0, std::min(bounds.width(), bounds.height()) / 2) : 0.0;
    // From the edge of the picture to where its straight middle begins, in units and whole pixels.
    const qreal margin = LayerShadow::reach(m_state.shadowRadius * scale) / scale + 1;
    // Rounded up to whole pixels so that the cuts between corners and middle fall between pixels
    // of the picture; the edge in units is then worked back from it.
    const int edgePixels = int(std::ceil((2 * margin + radius) * scale));
    const qreal edge = edgePixels / scale;
    const qreal middle = 4 / scale;
    // The rectangle lies a margin inside its picture, so the margin comes off each edge, and four
    // pixels are left to stretch. At scale 2 with a margin of 5 and a radius of 6, the edge is 32
    // pixels or 16 units and the side is 2 * 11 + 2 = 24; bounds of 24 or less either way are
    // refused.
    const qreal side = 2 * (edge - margin) + middle;
    if (bounds.width() <= side || bounds.height() <= side)
        return false;
    const QRectF small(bounds.topLeft(), QSizeF(side, side));
    const LayerShadow::Picture shadow = LayerShadow::picture(roundedPath(small, cornerRadius, corners),
                                                             m_state.shadowColor, m_state.shadowRadius, scale);
    const QSizeF pictureUnits = QSizeF(shadow.pixmap.size()) * shadow.unitsPerPixel;
    // The picture grows by exactly what the bounds exceed the small rectangle: with a side of 24,
    // bounds of 200 by 120 add 176 and 96. The corners and the blur keep their size.
    const QRectF target(shadow.origin + m_state.shadowOffset,
                        pictureUnits + QSizeF(bounds.width() - side, bounds.height() - side));
    const qreal sourceMiddleW = shadow.pixmap.width() - 2 * edgePixels;
    const qreal sourceMiddleH = shadow.pixmap.height() - 2 * edgePixels;
    if (sourceMiddleW < 1 || sourceMiddleH < 1)
        return false;
    if (inPixels) {
        const QRectF area = device.mapRect(target);
        // Both edges are rounded and the size is taken from their difference, so that each edge
        // lands on its nearest pixel: 10.4 to 20.6 gives 10 and 21, a width of 11, where rounding
        // the width itself would give 10.
        const QPoint at(qRound(area.left()), qRound(area.top()));
        const QSize size(qRound(area.right()) - at.x(), qRound(area.bottom()) - at.y());
        // The result is copied without the painter's transform, so a flip, such as that of the
        // y-up canvas, has to be in the picture already; the signs of the two scales say which
        // way.
        const QPixmap whole = LayerShadow::stretched(shadow, edgePixels, size, device.m11() < 0, device.m22() < 0);
        if (!whole.isNull()) {
            painter.save();
            painter.resetTransform();
            // Whatever stays between the painter and the device's pixels (a redirection, a pixel ratio)
            // is undone, so that the picture lands pixel for pixel.
            const QTransform rest = painter.deviceTransform();
            if (rest.isInvertible()) {
                // What the sublayers then cover with paint of their own is left out: under a card's
                // body that is most of the picture.
                const QRegion shown = QRegion(QRect(at, whole.size())).subtracted(coveredBySublayers(painter, device));
                // Multiplied by the rest that stays in force, this leaves a plain shift to `at`.
                // Coordinates of the picture are then device pixels, and a piece has the same
                // corner as source and as target.
                painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * rest.inverted());
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                for (const QRect &piece : shown) {
                    const QRect source = piece.translated(-at);
                    painter.drawPixmap(source.topLeft(), whole, source);
                }
                painter.restore();
                return true;
            }
            painter.restore();
        }
    }
    // The fallback draws nine slices through the painter's own transform: the corners keep their
    // size in units, the sides stretch in one direction and the middle in both. The save and
    // restore above are balanced by now, so the painter is as it came in.
    const qreal xs[] = {0, qreal(edgePixels), edgePixels + sourceMiddleW, qreal(shadow.pixmap.width())};
    const qreal ys[] = {0, qreal(edgePixels), edgePixels + sourceMiddleH, qreal(shadow.pixmap.height())};
    const qreal txs[] = {target.left(), target.left() + edge, target.right() - edge, target.right()};
    const qreal tys[] = {target.top(), target.top() + edge, target.bottom() - edge, target.bottom()};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawPixmap(QRectF(QPointF(txs[column], tys[row]), QPointF(txs[column + 1], tys[row + 1])),
                               shadow.pixmap,
                               QRectF(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1])));
    return true;
}

// The layer comes first and its sublayers over it, so even a sublayer with a negative z lies above
// its superlayer.
void Layer::paintSubtree(QPainter &painter) const
{
    paintSelf(painter);
    paintSublayers(painter);
}

void Layer::paintSublayers(QPainter &painter) const
{
    if (m_sublayers.empty())
        return;
    std::vector<const Layer *> order;
    order.reserve(m_sublayers.size());
    for (const auto &sublayer : m_sublayers)
        if (!sublayer->m_state.hidden)
            order.push_back(sublayer.get());
    // Equal z values must keep the order of the list, or overlapping siblings would change places
    // when a subtree goes over from the scene's painting to this one.
    std::stable_sort(order.begin(), order.end(),
                     [](const Layer *a, const Layer *b) { return a->m_state.zPosition < b->m_state.zPosition; });
    for (const Layer *sublayer : order) {
        const qreal opacity = sublayer->m_shown.opacity;
        // The scene leaves out an item this transparent, and what lies below it.
        if (!(opacity >= 0.001))
            continue;
        painter.save();
        painter.setWorldTransform(sublayer->shownTransformToSuperlayer(), true);
        if (sublayer->m_state.masksToBounds) {
            // As the scene clips an item to its shape: a plain rectangle as a rectangle.
            const QRectF box = sublayer->m_shown.bounds;
            const qreal radius = std::clamp(sublayer->m_state.cornerRadius, 0.0, std::min(box.width(), box.height()) / 2);
            if (radius <= 0 || sublayer->m_state.maskedCorners == Corners())
                painter.setClipRect(box, Qt::IntersectClip);
            else
                painter.setClipPath(sublayer->boundsShape(), Qt::IntersectClip);
        }
        if (opacity >= 1) {
            sublayer->paintSubtree(painter);
            painter.restore();
            continue;
        }
        // Through an opacity the sublayer is seen as a whole: its parts do not show through each other.
        const QTransform device = painter.deviceTransform();
        const QPaintDevice *target = painter.device();
        const qreal ratio = target ? target->devicePixelRatio() : 1;
        // Rounded outwards to whole pixels and then cut to the device, so the picture made below
        // is no larger than what can be seen of it; a sublayer wholly off the device is skipped.
        QRect pixels = device.mapRect(sublayer->subtreePaintedRect()).toAlignedRect();
        if (target)
            pixels &= QRect(0, 0, qCeil(target->width() * ratio), qCeil(target->height() * ratio));
        if (!pixels.isEmpty()) {
            QImage apart(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            apart.fill(Qt::transparent);
            {
                QPainter inner(&apart);
                inner.setRenderHints(painter.renderHints());
                // The same drawing moved so that the area's corner becomes the image's first
                // pixel: with an area starting at (300, 200), the device point (310, 205) lands on
                // (10, 5). The surrounding block ends this painter before the image is drawn.
                inner.setTransform(device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
                sublayer->paintSubtree(inner);
            }
            // A clip set above stays where it was when the transform is reset, so the finished
            // picture is still masked as it is drawn.
            painter.resetTransform();
            const QTransform rest = painter.deviceTransform();
            if (rest.isInvertible()) {
                painter.setWorldTransform(QTransform::fromTranslate(pixels.left(), pixels.top()) * rest.inverted());
                // The opacity goes on here once, for the picture as a whole. Inside it the painter
                // started from 1, so a nested sublayer at 0.5 in a layer at 0.5 ends at 0.25.
                painter.setOpacity(painter.opacity() * opacity);
                painter.drawImage(QPointF(0, 0), apart);
            }
        }
        painter.restore();
    }
}

// Paints from the back to the front: shadow, background, contents, what the subclass draws, and
// the border last, so that the border stays visible over the rest.
void Layer::paintSelf(QPainter &painter) const
{
    const QRectF bounds = m_shown.bounds;
    const bool rounded = m_state.cornerRadius > 0 && m_state.maskedCorners != Corners();
    if (m_state.shadowOpacity > 0 && m_state.shadowColor.alpha() > 0) {
        const qreal opacity = painter.opacity();
        painter.setOpacity(opacity * std::clamp(m_state.shadowOpacity, 0.0, 1.0));
        // Without a path the shadow is that of the bounds and their corners. A path can be
        // stretched only if reshadow() left its rectangle; other paths, and rectangles too small
        // to stretch, are blurred in their full shape below.
        const bool stretched = !m_state.shadowPath
            ? paintStretchedShadow(painter, m_shown.bounds, m_state.cornerRadius, m_state.maskedCorners)
            : m_state.shadowRoundedRect && paintStretchedShadow(painter, m_state.shadowRoundedRect->first,
                                                                m_state.shadowRoundedRect->second, allCorners);
        if (!stretched) {
            const QPainterPath shape = m_state.shadowPath ? *m_state.shadowPath : boundsShape();
            const LayerShadow::Picture shadow =
                LayerShadow::picture(shape, m_state.shadowColor, m_state.shadowRadius, pixelsPerUnit(painter));
            const QRectF target(shadow.origin + m_state.shadowOffset,
                                QSizeF(shadow.pixmap.size()) * shadow.unitsPerPixel);
            painter.drawPixmap(target, shadow.pixmap, QRectF(shadow.pixmap.rect()));
        }
        painter.setOpacity(opacity);
    }
    if (m_state.backgroundColor && m_state.backgroundColor->alpha() > 0) {
        if (rounded) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(boundsShape(), *m_state.backgroundColor);
            painter.restore();
        } else {
            painter.fillRect(bounds, *m_state.backgroundColor);
        }
    }
    if (!m_state.contents.isNull()) {
        // A QImage has its first row at the top while the layer's y grows upwards, so the image is
        // turned over to stand upright.
        drawUpright(painter, bounds, [&] {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(bounds, m_state.contents);
        });
    }
    draw(painter);
    if (m_state.borderWidth > 0 && m_state.borderColor && m_state.borderColor->alpha() > 0) {
        // Inside the bounds: the stroke's middle lies half a width in.
        const qreal inset = m_state.borderWidth / 2;
        const QRectF line = bounds.adjusted(inset, inset, -inset, -inset);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, rounded);
        painter.setPen(QPen(*m_state.borderColor, m_state.borderWidth));
        painter.setBrush(Qt::NoBrush);
        // The stroke's middle takes the radius less half the width so that its outer edge follows
        // the fill's corners: radius 6 with a border of 2 is drawn at 5 and reaches out to 6.
        if (rounded)
            painter.drawPath(roundedPath(line, m_state.cornerRadius - inset, m_state.maskedCorners));
        else
            painter.drawRect(line);
        painter.restore();
    }
}

// ---- vocabulary of the canvases -----------------------------------------------------------------------

void Layer::move(const QPointF &to)
{
    // t() does not hold back glides while doAnimation is on, so a move made then still glides.
    t([&] { setPosition(to); });
}

void Layer::reshadow(qreal width, qreal height)
{
    t([&] {
        // The width and height count from -1, so the rectangle passes the layer by one unit at its
        // least x and y and ends level with it on the other two sides: 100 by 50 gives (-1, -1) to
        // (100, 50).
        const QRectF rect(-1, -1, width + 1, height + 1);
        constexpr qreal radius = 10;
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        // The same shadow again changes nothing: the cached pictures of the layer stay.
        if (m_state.shadowPath == path && m_state.shadowRoundedRect == std::pair(rect, radius))
            return;
        setShadowPath(path);
        // Must follow setShadowPath(), which clears the remembered rectangle. With it stored,
        // paintSelf() can stretch a small picture instead of blurring the whole path.
        m_state.shadowRoundedRect = std::pair(rect, radius);
    });
}

void Layer::ideaSubtleShadow()
{
    t([&] {
        setShadowColor(QColor::fromRgbF(0.5, 0.5, 0.5));
        setShadowRadius(2);
        setShadowOpacity(0.2);
        setShadowOffset(QPointF(-2, -2));
        // The path is made for the bounds of this moment, and setBounds() does not renew it
        // itself; after a resize reshadow() has to be called with the new size.
        reshadow(m_state.bounds.width(), m_state.bounds.height());
    });
}

void Layer::ideaSelectedShadow()
{
    t([&] {
        setShadowColor(QColor::fromRgbF(0.2, 0.2, 0.2, 1));
        setShadowRadius(5);
        setShadowOpacity(0.6);
        setShadowOffset(QPointF(-2, -2));
        reshadow(m_state.bounds.width(), m_state.bounds.height());
    });
}

void Layer::unselectedShadow(bool withRadius)
{
    t([&] {
        // Unlike the two looks above, this one also sets border and corners and leaves the shadow
        // path alone, so a path made earlier by reshadow() stays in use.
        setShadowColor(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3));
        setShadowRadius(2);
        setShadowOpacity(1);
        setShadowOffset(QPointF(0, 0));
        setBorderWidth(0.5);
        setCornerRadius(withRadius ? 6 : 0);
    });
}

// Makes an empty layer of the same class for clone() to fill. A subclass has to answer with its
// own class, because clone() compares the types and stops the program when they differ.
std::unique_ptr<Layer> Layer::makeCopy() const
{
    return std::make_unique<Layer>();
}

void Layer::copyState(Layer &copy) const
{
    // A copy shows its model values at once: glides are not part of what is kept.
    copy.name = name;
    copy.m_item->prepareGeometryChange();
    copy.m_state = m_state;
    copy.m_shown = Shown{m_state.bounds, m_state.position, m_state.opacity};
    copy.updatePaintedRect();
    copy.m_item->setOpacity(m_state.opacity);
    copy.m_item->setZValue(m_state.zPosition);
    // The values are already in the copied state; these calls carry them over to the new item,
    // which knows nothing of m_state.
    copy.setMasksToBounds(m_state.masksToBounds);
    copy.setHidden(m_state.hidden);
    copy.m_subtreeRect.reset();
    copy.setShouldRasterize(m_state.shouldRasterize);
    copy.placeItem();
    copy.boundsDidChange();
    copy.m_item->update();
}

std::unique_ptr<Layer> Layer::clone() const
{
    const auto copyTree = [](const Layer &original, const auto &self) -> std::unique_ptr<Layer> {
        std::unique_ptr<Layer> copy = original.makeCopy();
        const Layer *made = copy.get();
        if (!made || typeid(*made) != typeid(original))
            fatalError(QStringLiteral("a layer of a class that keeps no copy of itself was cloned"));
        original.copyState(*copy);
        // The copy has its state by now, so each copied sublayer is placed against the final
        // bounds, anchor and sublayer transform as it is added.
        for (const auto &sublayer : original.m_sublayers)
            copy->addSublayer(self(*sublayer, self));
        return copy;
    };
    std::unique_ptr<Layer> copy = copyTree(*this, copyTree);
    std::vector<std::unique_ptr<Layer>> sublayers;
    // Each removal shortens the list, so the front is taken until none is left. Only the direct
    // sublayers of the outermost copy are put in z order; deeper levels keep the order of the
    // original.
    while (!copy->m_sublayers.empty())
        sublayers.push_back(copy->m_sublayers.front()->removeFromSuperlayer());
    std::stable_sort(sublayers.begin(), sublayers.end(),
                     [](const auto &a, const auto &b) { return a->zPosition() < b->zPosition(); });
    for (auto &sublayer : sublayers)
        copy->addSublayer(std::move(sublayer));
    return copy;
}

void Layer::forSelfAndEachChild(const std::function<void(Layer &)> &visit)
{
    visit(*this);
    // Goes by index and reads the size anew each time, so a visit may append sublayers, which are
    // then visited too. One that removes an earlier sibling makes the loop pass over the next.
    for (size_t i = 0; i < m_sublayers.size(); ++i)
        m_sublayers[i]->forSelfAndEachChild(visit);
}

// ---- the item -----------------------------------------------------------------------------------------

namespace LayerInternal {

QRectF LayerItem::boundingRect() const
{
    if (!m_layer.drawsSublayers())
        return m_layer.paintedRect();
    // The extent of the subtree is worked out when the scene asks and kept until a change resets
    // it. A change that can move or enlarge something in the subtree must therefore reset it, or
    // the scene goes on with the old area.
    if (!m_layer.m_subtreeRect)
        m_layer.m_subtreeRect = m_layer.subtreePaintedRect();
    return *m_layer.m_subtreeRect;
}

QPainterPath LayerItem::shape() const
{
    return m_layer.boundsShape();
}

bool LayerItem::contains(const QPointF &point) const
{
    // Qt's own version would test shape(), with its rounded corners; asking the layer keeps the
    // scene's point queries in agreement with hitTest().
    return m_layer.containsPoint(point);
}

void LayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Reached only for items that have contents, since the scene does not paint those flagged by
    // updateItemContents(); a layer is thus drawn here or by an ancestor, not by both.
    if (m_layer.drawsSublayers())
        m_layer.paintSubtree(*painter);
    else
        m_layer.paintSelf(*painter);
}

} // namespace LayerInternal
