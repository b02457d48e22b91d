/*
 * Draws a relation as one bar of fixed size that an affine transform stretches, turns and moves.
 * moveTo() stores the end points that distToSegment() measures against and rebuilds the
 * highlights, which are shifted, darker clones of the bar with a transform of their own. The
 * board's layer owns all these layers; the arrow holds plain pointers and must forget them when it
 * takes the layers out.
 */
#include "Components/IdeaCards/Misc/IdeaArrow.h"

#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Kit/Layers/ArrowLayers.h"

#include "Model/CardRelation.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"

#include <QSet>

#include <cmath>

IdeaArrow::IdeaArrow(IdeaViewProtocol *ideaView, Layer &layer, CardRelation *relation, const QString &, qreal zPosition,
                     qreal parentViewContentsScale)
    : m_ideaView(ideaView)
    , m_layer(&layer)
    , m_cardRelation(relation)
{
    auto body = std::make_unique<ArrowBody>(barLength, barThickness, FixedColors::gray());
    body->setCornerRadius(0);
    body->setZPosition(zPosition);
    m_arrowBody = static_cast<ArrowBody *>(layer.addSublayer(std::move(body)));
    m_arrowBody->setContentsScale(parentViewContentsScale);
    // A tiny bar until the board places it.
    moveTo(1, 3, 2, 4);
}

void IdeaArrow::moveTo(qreal x, qreal y, qreal x2, qreal y2)
{
    m_x = x;
    m_y = y;
    m_x2 = x2;
    m_y2 = y2;
    if (!m_arrowBody)
        return;
    const qreal angle = std::atan2(y2 - y, x2 - x);
    const qreal length = std::hypot(x2 - x, y2 - y);
    // A distance of 50 gives 45 / 70, about 0.64, so the bar of 70 shows 45 long.
    const qreal sx = (length - 5) / barLength;
    const qreal zoom = m_ideaView ? m_ideaView->infiniteViewZoom() : 1;
    Layer::t([&] {
        // Anchored at the middle of its left edge, the bar turns about its start and thickens
        // evenly to both sides. The transform's calls act on the bar in reverse order: scale,
        // rotate, translate.
        m_arrowBody->setAnchorPoint(QPointF(0, 0.5));
        QTransform transform;
        transform.translate(x, y);
        transform.rotateRadians(angle);
        transform.scale(sx, zoom);
        m_arrowBody->setAffineTransform(transform);
        m_arrowBody->setPosition(QPointF(0, 0));
        // Read only once transform and position are set, since the print offsets measure the start
        // from the corner of the final frame.
        const QRectF frame = m_arrowBody->frame();
        m_arrowBody->printX = x - frame.left();
        m_arrowBody->printY = y - frame.top();
        m_arrowBody->printAngle = angle;
        m_arrowBody->printScaleX = sx;
        m_arrowBody->printScaleY = zoom;
    });
    if (m_isSelected) {
        deselect();
        select();
    }
}

void IdeaArrow::refresh(const CardRelation *relation, qreal)
{
    if (!m_arrowBody)
        return;
    QColor colour = color(relation ? int(relation->color()) : 0, CGColorSet::backgroundColors);
    if (DarkMode::shared().dark())
        colour = darker(colour, 0.8);
    m_arrowBody->setBackgroundColor(colour);
}

void IdeaArrow::select()
{
    m_isSelected = true;
    Layer *superlayer = m_arrowBody ? m_arrowBody->superlayer() : nullptr;
    if (!superlayer)
        return;
    const QColor barColour = m_arrowBody->backgroundColor().value_or(FixedColors::gray());
    for (const qreal d : {0.5, -0.5}) {
        std::unique_ptr<Layer> copy = m_arrowBody->clone();
        // The shift stands on the left and so applies before the bar's own transform: it runs
        // across the bar and grows with the zoom, 0.5 becoming 1 pixel at zoom 2.
        copy->setAffineTransform(QTransform::fromTranslate(0, d) * m_arrowBody->affineTransform());
        copy->setZPosition(m_arrowBody->zPosition() - 1);
        copy->setBackgroundColor(darker(barColour, 0.4));
        m_selected.push_back(superlayer->addSublayer(std::move(copy)));
    }
}

void IdeaArrow::deselect()
{
    m_isSelected = false;
    if (m_layer && !m_selected.empty()) {
        QSet<const Layer *> which;
        for (const Layer *layer : m_selected)
            which.insert(layer);
        m_selected.front()->superlayer()->removeSublayers(which);
    }
    m_selected.clear();
}

std::optional<qreal> IdeaArrow::distToSegment(const QPointF &p) const
{
    const QPointF v(m_x, m_y);
    const QPointF w(m_x2, m_y2);
    const QPointF vw = w - v;
    const qreal l2 = QPointF::dotProduct(vw, vw);
    if (l2 == 0)
        return std::hypot(p.x() - v.x(), p.y() - v.y());
    // The place of p's projection along the segment. From (0, 0) to (10, 0), the point (3, 4)
    // gives 0.3 and a distance of 4, while (12, 1) gives 1.2 and no answer.
    const qreal t = QPointF::dotProduct(p - v, vw) / l2;
    if (t < 0 || t > 1)
        return std::nullopt;
    const QPointF foot = v + t * vw;
    return std::hypot(p.x() - foot.x(), p.y() - foot.y());
}

void IdeaArrow::removeFromBoard()
{
    deselect();
    if (m_arrowBody && m_arrowBody->superlayer())
        m_arrowBody->removeFromSuperlayer();
    // Null makes moveTo(), refresh() and select() leave the bar alone from here on; arrowBody()
    // must not be called any more.
    m_arrowBody = nullptr;
}
