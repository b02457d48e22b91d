/*
 * Gives the card kinds their shared behaviour: placement and zoom in a host view, the filtered and
 * selected looks, the frame and border, and snap lines. The bounds stay in internal units while
 * the layer's transform carries the zoom, so frame() and position() are in host pixels and are
 * converted back for internal values. Layout, stacking and handles do nothing here and are left to
 * the derived kinds. Without a host the zoom counts as 1, and centring and snap lines are skipped.
 */
#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Components/IdeaCards/Misc/ImageLayer.h"
#include "Components/IdeaCards/Misc/LayerWalk.h"

#include "Model/Card.h"
#include "Services/ColorExtensions.h"

#include <cmath>

QColor titleBackgroundColorOf(const Card *card)
{
    return color(card ? int(card->titleBackgroundColor()) : 7, CGColorSet::backgroundColors);
}

namespace {

// The ring of the selected look: drawn on screen, left out of every print of the board.
class IdeaSelectionRingLayer final : public Layer
{
public:
    void print(QPainter &) const override { }
};

// Above the card's own parts (the picture lies at +9), below the next card (cards stack 10 apart).
constexpr qreal ideaSelectionRingZ = 9.5;

} // namespace

IdeaComponent::IdeaComponent(IdeaViewProtocol *ideaView, Card *card, qreal, qint64 size)
    : m_ideaView(ideaView)
    , m_card(card)
    , m_size(size)
{
}

IdeaComponent::~IdeaComponent() = default;

qreal IdeaComponent::hostZoom() const
{
    return m_ideaView ? m_ideaView->infiniteViewZoom() : 1;
}

void IdeaComponent::setVisible(bool visible)
{
    passesFilter = visible;
    t([&] {
        forEachChildAndSelf(*this, 0, [visible](Layer &layer, int) {
            if (auto *image = dynamic_cast<ImageLayer *>(&layer); image && image->isTransparent()) {
                // The disc shows only under the pointer, which sets it again.
                layer.setOpacity(0);
            } else if (dynamic_cast<AttributedStringWithLinesLayer *>(&layer)) {
                layer.setOpacity(visible ? 1 : 0);
            } else {
                layer.setOpacity(visible ? 1 : 0.4);
            }
        });
    });
}

void IdeaComponent::zoom(qreal zoom)
{
    t([&] {
        // Replaces the transform instead of multiplying it, so repeated calls do not add up.
        setAffineTransform(QTransform::fromScale(zoom, zoom));
        const qreal hostZoom = this->hostZoom();
        forSelfAndEachChild([hostZoom](Layer &layer) {
            // Only the outermost resize layer is scaled back: at zoom 0.5 it gets 2, for a net
            // scale of 1. One nested in another inherits that and would otherwise be enlarged
            // twice.
            if (!dynamic_cast<ResizeLayer *>(&layer) || dynamic_cast<ResizeLayer *>(layer.superlayer()))
                return;
            // A zoom of zero, infinity or NaN has no usable inverse, so the handles then keep
            // their former transform.
            if (hostZoom > 0 && std::isfinite(hostZoom))
                layer.setAffineTransform(QTransform::fromScale(1 / hostZoom, 1 / hostZoom));
        });
    });
}

void IdeaComponent::refresh(qreal, std::optional<QSizeF>, const AttributedString *)
{
}

bool IdeaComponent::targetDiscContains(const QPointF &) const
{
    return false;
}

void IdeaComponent::setSize(qreal width, qreal height)
{
    t([&] { setBounds(QRectF(0, 0, width, height)); });
}

void IdeaComponent::setZPositionForSelfAndChildren(qreal)
{
}

bool IdeaComponent::intersects(const QRectF &rectInPx) const
{
    // Edges that merely touch do not count, nor does a rectangle without width or height.
    return frame().intersects(rectInPx);
}

std::vector<Handle> IdeaComponent::handle() const
{
    return {};
}

void IdeaComponent::centerCard(qreal scale)
{
    if (!m_card || !m_ideaView)
        return;
    QPointF point = m_ideaView->internalValToPx(m_card->x(), m_card->y());
    // Truncation goes toward zero: 10.7 becomes 10 and -3.7 becomes -3.
    if (scale != 2)
        point = QPointF(std::trunc(point.x()), std::trunc(point.y()));
    move(point);
}

QSizeF IdeaComponent::minimalSize() const
{
    const qreal zoom = hostZoom();
    return {minimalSide * zoom, minimalSide * zoom};
}

std::optional<IdeaComponent::InternalPlace> IdeaComponent::internalPlace() const
{
    if (!m_ideaView)
        return std::nullopt;
    const qreal zoom = hostZoom();
    // The frame includes the zoom, so the halves are divided by it: 216 units at zoom 2 measure
    // 432 pixels and give 108.
    const QRectF inPx = frame();
    const QPointF centre = draggingPos.value_or(position());
    return InternalPlace{m_ideaView->pxToInternalXVal(centre.x()), m_ideaView->pxToInternalYVal(centre.y()),
                         inPx.width() * 0.5 / zoom, inPx.height() * 0.5 / zoom};
}

void IdeaComponent::addSnapLinesMoving(bool dynamic, SnapLineSink &container,
                                       const std::vector<IdeaComponent *> &) const
{
    const std::optional<InternalPlace> place = internalPlace();
    if (!place)
        return;
    // The names bind by position, so the order of InternalPlace's fields matters. A centre of
    // (200, 100) with halves 108 and 50 gives horizontals at 100, 50 and 150, then verticals at
    // 200, 92 and 308.
    const auto [cx, cy, halfWidth, halfHeight] = *place;
    const auto kind = dynamic ? SnapLineSink::Kind::dynamicLine : SnapLineSink::Kind::staticLine;
    for (const qreal y : {cy, cy - halfHeight, cy + halfHeight})
        container.addSnapLine(SnapLineSink::Orientation::horizontal, kind, y);
    for (const qreal x : {cx, cx - halfWidth, cx + halfWidth})
        container.addSnapLine(SnapLineSink::Orientation::vertical, kind, x);
}

void IdeaComponent::addSnapLinesResizing(SnapLineSink &container, const QPointF &pos) const
{
    if (!m_ideaView)
        return;
    container.addSnapLine(SnapLineSink::Orientation::horizontal, SnapLineSink::Kind::dynamicLine,
                          m_ideaView->pxToInternalYVal(pos.y()));
    container.addSnapLine(SnapLineSink::Orientation::vertical, SnapLineSink::Kind::dynamicLine,
                          m_ideaView->pxToInternalXVal(pos.x()));
}

void IdeaComponent::setUpCardFrame()
{
    t([&] {
        setBackgroundColor(std::nullopt);
        // Clipping to the bounds would cut off the shadow, which falls outside them.
        setMasksToBounds(false);
        setCornerRadius(cardCornerRadius);
    });
    ideaSubtleShadow();
}

void IdeaComponent::refreshCardBorder(qreal width, qreal height)
{
    reshadow(width, height);
    t([&] {
        setBorderWidth(0.5);
        setBorderColor(darker(titleBackgroundColorOf(m_card), 0.8));
    });
}

QColor IdeaComponent::selectionRingColor()
{
    return QColor(0x1e, 0x7c, 0xf2);
}

void IdeaComponent::setSelectedLook(bool selected)
{
    // A card that was never selected has no ring to hide, so none is made for it.
    if (!selected && !m_selectionRing)
        return;
    t([&] {
        if (!m_selectionRing) {
            m_selectionRing = addSublayer(std::make_unique<IdeaSelectionRingLayer>());
            m_selectionRing->setActions(Layer::noActions());
            m_selectionRing->setBorderColor(selectionRingColor());
            m_selectionRing->setBorderWidth(selectionRingWidth);
            m_selectionRing->setCornerRadius(cardCornerRadius);
        }
        m_selectionRing->setHidden(!selected);
        placeSelectionRing();
    });
}

const Layer *IdeaComponent::selectionRing() const
{
    return m_selectionRing && !m_selectionRing->isHidden() ? m_selectionRing : nullptr;
}

void IdeaComponent::boundsDidChange()
{
    Layer::boundsDidChange();
    // Bounds can change before the first selection, when there is no ring yet.
    if (m_selectionRing)
        t([&] { placeSelectionRing(); });
}

void IdeaComponent::placeSelectionRing()
{
    // The card's bounds serve as the ring's frame because a sublayer is placed in its parent's
    // coordinates. A card at z 20 gets its ring at 29.5, above its picture at 29 and below the
    // next card at 30.
    m_selectionRing->setFrame(bounds());
    m_selectionRing->setZPosition(zPosition() + ideaSelectionRingZ);
}
