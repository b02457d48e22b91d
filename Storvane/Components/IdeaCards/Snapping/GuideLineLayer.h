#pragma once

#include "Kit/Layers/Layer.h"

#include <QColor>
#include <QList>
#include <QPainterPath>

// A stroked path in its superlayer's coordinates: the layer's bounds follow the path, so it can be
// added anywhere in the superlayer without a position of its own. Used for the dashed snap guides.
class GuideLineLayer : public CopiedLayer<GuideLineLayer>
{
public:
    GuideLineLayer();

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath &path);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    // Alternating lengths on and off, in units of the superlayer; empty for a solid line.
    QList<qreal> dashPattern() const { return m_dashPattern; }
    void setDashPattern(const QList<qreal> &pattern);

protected:
    void draw(QPainter &painter) const override;

private:
    friend class CopiedLayer<GuideLineLayer>;
    void copyOwnState(GuideLineLayer &copy) const;

    QPainterPath m_path;
    QColor m_strokeColor = Qt::black;
    qreal m_lineWidth = 1;
    QList<qreal> m_dashPattern;
};
