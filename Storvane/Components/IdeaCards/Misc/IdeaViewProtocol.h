#pragma once

#include <QPointF>

// What a view that hosts card layers answers them: its zoom (host pixels per internal unit) and the
// conversions between the model's internal units and its pixels. Card layers ask their host nothing else.
class IdeaViewProtocol
{
public:
    virtual ~IdeaViewProtocol() = default;

    virtual qreal infiniteViewZoom() const = 0;
    virtual void setInfiniteViewZoom(qreal zoom) = 0;
    virtual QPointF internalValToPx(qreal x, qreal y) const = 0;
    virtual qreal pxToInternalXVal(qreal px) const = 0;
    virtual qreal pxToInternalYVal(qreal py) const = 0;
};

// The conversions of a canvas that scrolls: pixel = offset + internal × zoom on both axes.
class OffsetIdeaView : public IdeaViewProtocol
{
public:
    qreal infiniteViewZoom() const override { return m_zoom; }
    void setInfiniteViewZoom(qreal zoom) override { m_zoom = zoom; }
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF &offset) { m_offset = offset; }

    QPointF internalValToPx(qreal x, qreal y) const override
    {
        return {m_offset.x() + x * m_zoom, m_offset.y() + y * m_zoom};
    }
    qreal pxToInternalXVal(qreal px) const override { return (px - m_offset.x()) / m_zoom; }
    qreal pxToInternalYVal(qreal py) const override { return (py - m_offset.y()) / m_zoom; }

private:
    qreal m_zoom = 1;
    QPointF m_offset;
};

// The conversions of the views that only scale their cards (strips, columns, pictures): no offset.
class ScalingIdeaView : public IdeaViewProtocol
{
public:
    qreal infiniteViewZoom() const override { return m_zoom; }
    void setInfiniteViewZoom(qreal zoom) override { m_zoom = zoom; }

    QPointF internalValToPx(qreal x, qreal y) const override { return {x * m_zoom, y * m_zoom}; }
    qreal pxToInternalXVal(qreal px) const override { return px / m_zoom; }
    qreal pxToInternalYVal(qreal py) const override { return py / m_zoom; }

private:
    qreal m_zoom = 1;
};
