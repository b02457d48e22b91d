/*
 * Keeps a layer's bounds wrapped around a path and strokes that path in superlayer coordinates.
 * setPath() does the geometry, and setLineWidth() goes through it again because the margin depends
 * on the width; colour and dashes need just a repaint.
 */
#include "Components/IdeaCards/Snapping/GuideLineLayer.h"

#include <QPainter>
#include <QPen>

GuideLineLayer::GuideLineLayer()
{
    t([&] { setAnchorPoint(QPointF(0, 0)); });
}

void GuideLineLayer::setPath(const QPainterPath &path)
{
    m_path = path;
    // Room for the stroke on every side, so that nothing drawn falls outside the bounds.
    const qreal reach = m_lineWidth;
    const QRectF box = path.boundingRect().adjusted(-reach, -reach, reach, reach);
    t([&] {
        setBounds(box);
        // With the anchor at the top left, position and bounds origin coincide, so path
        // coordinates reach the superlayer unshifted: a path box starting at (10, 20) with width 1
        // puts both at (9, 19).
        setPosition(box.topLeft());
    });
    setNeedsDisplay();
}

void GuideLineLayer::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    setNeedsDisplay();
}

void GuideLineLayer::setLineWidth(qreal width)
{
    m_lineWidth = width;
    setPath(m_path);
}

void GuideLineLayer::setDashPattern(const QList<qreal> &pattern)
{
    m_dashPattern = pattern;
    setNeedsDisplay();
}

void GuideLineLayer::draw(QPainter &painter) const
{
    QPen pen(m_strokeColor, m_lineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    // A zero width would divide by zero below, so such a line stays solid. Lengths 4, 4 at width 2
    // become 2, 2.
    if (!m_dashPattern.isEmpty() && m_lineWidth > 0) {
        // Qt measures dashes in pen widths.
        QList<qreal> inWidths;
        for (const qreal length : m_dashPattern)
            inWidths << length / m_lineWidth;
        pen.setDashPattern(inWidths);
    }
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_path);
    painter.restore();
}

void GuideLineLayer::copyOwnState(GuideLineLayer &copy) const
{
    copy.m_strokeColor = m_strokeColor;
    copy.m_lineWidth = m_lineWidth;
    copy.m_dashPattern = m_dashPattern;
    copy.m_path = m_path;
}
