/*
 * Stretches, turns and shifts three layers of natural size so that they span two end points at the
 * canvas zoom; a move therefore rewrites transforms instead of rebuilding layers. The constructor
 * only stores the end points and adds the layers, so moveTo() has to follow it, and also an
 * updateFrom() that replaced the label, before everything is in place. Layers change owner between
 * the canvas tree and m_parked through park() and reinsert(), while the raw members keep pointing
 * at them. Border copies are cloned once by addBorder() and then carried along by moveTo() through
 * updateBorders().
 */
#include "Components/Sociogram/Arrow.h"

#include "Components/Sociogram/LabCanvas.h"
#include "Components/Sociogram/NodeLayer.h"

#include "Model/SociogramRelation.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The system's grey of a temporary arrow's head in the light appearance.
const QColor arrowSystemGray(142, 142, 147);

// The border copies lie this far below the arrow.
constexpr qreal arrowBorderZPosition = sociogramArrowZPosition - 10;

} // namespace

Arrow::Arrow(Layer &layer, SociogramRelation *relation, qreal x, qreal y, qreal x2, qreal y2, qreal /*zPosition*/,
             qreal parentViewContentsScale, const LabCanvas &labView)
    : m_layer(layer)
    , m_relation(relation)
    , m_labView(labView)
    , m_x(x)
    , m_y(y)
    , m_x2(x2)
    , m_y2(y2)
{
    auto body = std::make_unique<ArrowBody>(naturalLength, naturalWidth, FixedColors::gray());
    auto head = std::make_unique<Triangle>(naturalArrowLength);
    head->setColor(arrowSystemGray);
    auto label = std::make_unique<ArrowLabel>(QString());
    Layer::t([&] {
        head->setBounds(QRectF(0, 0, naturalArrowLength, 2 * naturalArrowLength));
        for (Layer *each : {static_cast<Layer *>(body.get()), static_cast<Layer *>(head.get()),
                            static_cast<Layer *>(label.get())}) {
            // Callers pass their own z position, but an arrow always lies below the nodes.
            each->setZPosition(sociogramArrowZPosition);
            each->setContentsScale(parentViewContentsScale);
        }
        // The canvas layer becomes the owner here and only raw pointers are kept. This has to run
        // before t() returns, because m_head is used right after it.
        m_body = static_cast<ArrowBody *>(layer.addSublayer(std::move(body)));
        m_head = static_cast<Triangle *>(layer.addSublayer(std::move(head)));
        m_arrowLabel = static_cast<ArrowLabel *>(layer.addSublayer(std::move(label)));
    });
    m_head->setNeedsDisplay();
}

Arrow::~Arrow() = default;

QColor Arrow::moodColor(const SociogramRelation &relation)
{
    return moodColor(relation.mood());
}

// A negative mood counts as 0, so -2 gets the same colour as 0.
QColor Arrow::moodColor(qint64 mood)
{
    return darker(SociogramRelation::color(std::max<qint64>(mood, 0)), 0.6);
}

QColor Arrow::borderColor(const SociogramRelation &relation)
{
    return darker(SociogramRelation::color(relation.mood()), 0.8);
}

QColor Arrow::labelColor(bool dark)
{
    return dark ? FixedColors::lightGray() : QColor(Qt::black);
}

QColor Arrow::temporaryBodyColor(bool dark)
{
    return dark ? FixedColors::lightGray() : FixedColors::gray();
}

QColor Arrow::temporaryHeadColor(bool dark)
{
    return dark ? FixedColors::lightGray() : arrowSystemGray;
}

// A layer without a superlayer is skipped: it is already out of the tree, so repeated remove() or
// removeBorders() calls add no second entry for it.
void Arrow::park(Layer *layer)
{
    if (layer && layer->superlayer())
        m_parked.push_back(layer->removeFromSuperlayer());
}

// Accepts a layer that is already in `into`, parked, or below another layer; in the first case the
// tree is left as it is.
Layer *Arrow::reinsert(Layer *layer, Layer &into)
{
    if (layer->superlayer() == &into)
        return layer;
    const auto parked = std::find_if(m_parked.begin(), m_parked.end(),
                                     [layer](const std::unique_ptr<Layer> &each) { return each.get() == layer; });
    if (parked != m_parked.end()) {
        // The pointer is moved out before its slot is erased; erasing first would destroy the
        // layer.
        std::unique_ptr<Layer> taken = std::move(*parked);
        m_parked.erase(parked);
        return into.addSublayer(std::move(taken));
    }
    // In another tree: moved over.
    return into.addSublayer(layer->removeFromSuperlayer());
}

// The layers live on in m_parked, so the references from body(), head() and arrowLabel() stay
// valid after the arrow has left the canvas.
void Arrow::remove()
{
    Layer::t([&] {
        park(m_body);
        park(m_head);
        park(m_arrowLabel);
    });
    removeBorders();
}

void Arrow::moveTo(qreal x, qreal y, qreal x2, qreal y2)
{
    m_x = x;
    m_y = y;
    m_x2 = x2;
    m_y2 = y2;
    // Head, label and line thickness grow with the zoom; s is 1 at the reference zoom.
    const qreal s = m_labView.zoom() / sociogramReferenceZoom;
    const qreal theta = std::atan2(y2 - y, x2 - x);
    const qreal length = std::hypot(x2 - x, y2 - y);
    // The body stops where the head begins. With s = 1 and a length of 145, k is (145 - 5) / 70 =
    // 2: the body covers 140 and the head the last 5.
    const qreal k = (length - naturalArrowLength * s) / naturalLength;
    // In a QTransform product the left factor acts first: rotate about the origin, then shift to
    // the start point. The other order would swing the start point around the origin.
    const QTransform placed = QTransform().rotateRadians(theta) * QTransform::fromTranslate(x, y);

    Layer::t([&] {
        m_body->setAnchorPoint(QPointF(0, 0.5));
        m_body->setPosition(QPointF(0, 0));
        m_body->setAffineTransform(QTransform::fromScale(k, s) * placed);
        // Read after the transform is set, since the print values measure from the corner of the
        // turned body's bounding box to the start point.
        const QRectF bodyFrame = m_body->frame();
        m_body->printX = x - bodyFrame.left();
        m_body->printY = y - bodyFrame.top();
        m_body->printAngle = theta;
        m_body->printScaleX = k;
        m_body->printScaleY = 1;
        m_body->setZPosition(sociogramArrowZPosition);

        // A temporary arrow has no relation for updateFrom() to colour it by, so it picks up the
        // current appearance on each move.
        if (!m_relation) {
            const bool dark = DarkMode::shared().dark();
            m_body->setBackgroundColor(temporaryBodyColor(dark));
            m_head->setColor(temporaryHeadColor(dark));
        }

        m_head->setAnchorPoint(QPointF(0, 0.5));
        m_head->setPosition(QPointF(0, 0));
        // Scaled, then pushed along the still unrotated line by the body's drawn length, and only
        // then turned and placed with it.
        m_head->setAffineTransform(QTransform::fromScale(s, s) * QTransform::fromTranslate(naturalLength * k, 0)
                                   * placed);
        const qreal c = std::cos(theta);
        const qreal n = std::sin(theta);
        qreal minX = 0;
        qreal minY = 0;
        bool first = true;
        // Finds how far the head's top left corner lies from the bounding box of the head turned
        // about that corner. At 90 degrees the corners reach from -10 to 0 in x and 0 to 5 in y,
        // giving printX 10 and printY 0.
        for (const QPointF corner : {QPointF(0, 0), QPointF(naturalArrowLength, 0),
                                     QPointF(naturalArrowLength, 2 * naturalArrowLength),
                                     QPointF(0, 2 * naturalArrowLength)}) {
            const qreal rx = corner.x() * c - corner.y() * n;
            const qreal ry = corner.x() * n + corner.y() * c;
            minX = first ? rx : std::min(minX, rx);
            minY = first ? ry : std::min(minY, ry);
            first = false;
        }
        m_head->printX = -minX;
        m_head->printY = -minY;
        m_head->printAngle = theta;
        m_head->printScaleX = 1;
        m_head->printScaleY = 1;
        m_head->setZPosition(sociogramArrowZPosition);

        const qreal w = m_arrowLabel->preferredWidth();
        // The label sits 70% of the way to the end point: at x = 70 for a line from 0 to 100.
        const QPointF middle(0.3 * x + 0.7 * x2, 0.3 * y + 0.7 * y2);
        const qreal phi = theta + M_PI / 2;
        // The sideways shift depends on the text width so that a steep line does not cross the
        // text. For w = 60 and s = 1, a horizontal arrow moves the label by 20 in y, a vertical
        // one by 30 + 10 = 40 in x.
        const QPointF centre(middle.x() + s * std::cos(phi) * (w / 2 + 10), middle.y() + s * std::sin(phi) * 20);
        m_arrowLabel->setAnchorPoint(QPointF(0.5, 0.5));
        m_arrowLabel->setBounds(QRectF(0, 0, w, 20));
        m_arrowLabel->setPosition(QPointF(0, 0));
        m_arrowLabel->setAffineTransform(QTransform::fromScale(s, s) * QTransform::fromTranslate(centre.x(), centre.y()));
    });

    // Copies out of the tree are updated too, as long as they exist.
    if (m_relation && !m_bodies.empty())
        updateBorders();
}

void Arrow::updateFrom(const SociogramRelation &relation, qreal parentViewContentsScale)
{
    const QString text = relation.label();
    if (!m_arrowLabel->realLabel() || *m_arrowLabel->realLabel() != text) {
        Layer::t([&] {
            auto label = std::make_unique<ArrowLabel>(text);
            label->setContentsScale(2 * parentViewContentsScale);
            label->setBounds(QRectF(0, 0, label->preferredWidth(), 20));
            ArrowLabel *shown = label.get();
            if (m_arrowLabel->superlayer()) {
                // The returned owner is dropped, which destroys the old label; m_arrowLabel
                // dangles until it is set to the new one below.
                m_arrowLabel->removeFromSuperlayer();
                m_layer.addSublayer(std::move(label));
            } else {
                // A removed arrow stays out of the tree.
                std::erase_if(m_parked, [this](const std::unique_ptr<Layer> &each) { return each.get() == m_arrowLabel; });
                m_parked.push_back(std::move(label));
            }
            m_arrowLabel = shown;
        });
    }
    // Black text vanishes on a dark canvas. The canvas refreshes every arrow on every layout step: a
    // colour set again, even unchanged, would make each arrow draw itself anew.
    const QColor labelInk = labelColor(DarkMode::shared().dark());
    if (m_arrowLabel->foregroundColor() != labelInk)
        m_arrowLabel->setForegroundColor(labelInk);
    const QColor color = moodColor(relation);
    if (m_body->backgroundColor() != std::optional<QColor>(color))
        m_body->setBackgroundColor(color);
    if (m_head->color() != std::optional<QColor>(color))
        m_head->setColor(color);
}

std::optional<qreal> Arrow::distToSegment(const Vector &p) const
{
    const Vector v(m_x, m_y);
    const Vector w(m_x2, m_y2);
    const Vector along = w.minus(v);
    const qreal l2 = along.x * along.x + along.y * along.y;
    if (l2 == 0)
        return p.distance(v);
    const Vector fromStart = p.minus(v);
    // t is the position of the point's foot along the line, 0 at the start and 1 at the end. From
    // (0, 0) to (10, 0), the point (3, 4) gives t = 0.3 and distance 4, while (12, 1) gives 1.2
    // and no distance.
    const qreal t = (fromStart.x * along.x + fromStart.y * along.y) / l2;
    if (t < 0 || t > 1)
        return std::nullopt;
    return p.distance(v.add(along.ponderate(t)));
}

void Arrow::addBorder()
{
    if (!m_relation)
        return;
    const QColor color = borderColor(*m_relation);
    if (m_bodies.empty()) {
        for (int i = 0; i < borderCopies; ++i) {
            std::unique_ptr<Layer> body = m_body->clone();
            std::unique_ptr<Layer> head = m_head->clone();
            m_bodies.push_back(body.get());
            m_heads.push_back(static_cast<Triangle *>(head.get()));
            // Parked first so that the copies have an owner; placeBorderCopy() then moves them
            // into the tree through reinsert().
            m_parked.push_back(std::move(body));
            m_parked.push_back(std::move(head));
        }
    }
    for (int i = 0; i < borderCopies; ++i)
        placeBorderCopy(i, color);
}

void Arrow::placeBorderCopy(int index, const QColor &color)
{
    // The index counts through a 3 by 3 grid: 5 gives dx = 0 and dy = 0.5, and 4 is the unshifted
    // copy.
    static constexpr qreal offsets[] = {-0.5, 0, 0.5};
    const qreal dx = offsets[index / 3];
    const qreal dy = offsets[index % 3];
    Layer *into = m_body->superlayer() ? m_body->superlayer() : &m_layer;
    // A copy lies where its original lies, moved by the offset, under the arrow.
    const auto placeUnder = [&](Layer &copy, const Layer &original) {
        copy.setZPosition(arrowBorderZPosition);
        copy.setAnchorPoint(original.anchorPoint());
        copy.setPosition(original.position());
        // The shift acts before the original's scaling and rotation, so it is measured along and
        // across the arrow. With k = 2, a dx of 0.5 moves the body copy by 1 along the line.
        copy.setAffineTransform(QTransform::fromTranslate(dx, dy) * original.affineTransform());
        reinsert(&copy, *into);
    };
    Layer::t([&] {
        Layer *body = m_bodies[size_t(index)];
        body->setBackgroundColor(color);
        placeUnder(*body, *m_body);

        Triangle *head = m_heads[size_t(index)];
        head->setColor(color);
        head->setD(naturalArrowLength);
        placeUnder(*head, *m_head);
    });
}

// Refreshes colour and placement without touching the tree, so parked copies stay parked. The
// offsets have to match those in placeBorderCopy(), or the border would jump on the first move.
void Arrow::updateBorders()
{
    if (!m_relation || m_bodies.empty())
        return;
    const QColor color = borderColor(*m_relation);
    static constexpr qreal offsets[] = {-0.5, 0, 0.5};
    Layer::t([&] {
        for (int index = 0; index < borderCopies; ++index) {
            const qreal dx = offsets[index / 3];
            const qreal dy = offsets[index % 3];
            Layer *body = m_bodies[size_t(index)];
            body->setBackgroundColor(color);
            body->setPosition(m_body->position());
            body->setAffineTransform(QTransform::fromTranslate(dx, dy) * m_body->affineTransform());
            Triangle *head = m_heads[size_t(index)];
            if (head->color() != color)
                head->setColor(color);
            head->setPosition(m_head->position());
            head->setAffineTransform(QTransform::fromTranslate(dx, dy) * m_head->affineTransform());
        }
    });
}

// m_bodies and m_heads keep their pointers, which is how the next addBorder() knows to reuse the
// copies instead of cloning again.
void Arrow::removeBorders()
{
    Layer::t([&] {
        for (size_t i = 0; i < m_bodies.size(); ++i) {
            park(m_bodies[i]);
            park(m_heads[i]);
        }
    });
}
