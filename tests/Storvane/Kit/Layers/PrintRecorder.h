#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <vector>

// A paint device that records what is drawn on it instead of painting: each fill, stroke, picture and
// text run with the place it lands on the device (the painter's transform applied), so that the tests
// of printing can read back the order and placement of what a layer tree prints.
class PrintRecorder : public QPaintDevice
{
public:
    enum class Kind { fill, stroke, image, text };
    struct Call
    {
        Kind kind;
        QPolygonF outline; // on the device: the path's bounding box or the picture's target, transformed
        QColor color;      // fill or pen colour
        qreal penWidth = 0;
        QString text;
        QFont font;
        QPointF baseline;  // text: where the run starts, on the device
        qreal width = 0;   // text: the run's advance, unscaled
        qint64 imageKey = 0; // image: the picture's cache key, the same for the same picture
    };

    std::vector<Call> calls;

    PrintRecorder()
        : m_engine(*this)
    {
    }

    std::vector<Call> of(Kind kind) const
    {
        std::vector<Call> chosen;
        for (const Call &call : calls)
            if (call.kind == kind)
                chosen.push_back(call);
        return chosen;
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 2000;
        case PdmWidthMM:
        case PdmHeightMM: return 705;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 72;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(PrintRecorder &recorder)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_recorder(recorder)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }

        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
            if (state.state() & DirtyPen)
                m_pen = state.pen();
        }

        void drawPath(const QPainterPath &path) override { recordShape(path.boundingRect()); }
        void drawRects(const QRectF *rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                recordShape(rects[i]);
        }
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
        {
            QPolygonF polygon;
            for (int i = 0; i < count; ++i)
                polygon << points[i];
            recordShape(polygon.boundingRect());
        }
        void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &) override
        {
            recordImage(target, pixmap.cacheKey());
        }
        void drawImage(const QRectF &target, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
        {
            recordImage(target, image.cacheKey());
        }
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            Call call{Kind::text, {}, m_pen.color(), 0, item.text(), item.font(), m_transform.map(at), item.width()};
            m_recorder.calls.push_back(call);
        }

    private:
        void recordShape(const QRectF &box)
        {
            const QPolygonF outline = m_transform.map(QPolygonF(box));
            if (m_brush.style() != Qt::NoBrush)
                m_recorder.calls.push_back(Call{Kind::fill, outline, m_brush.color(), 0, {}, {}, {}, 0});
            if (m_pen.style() != Qt::NoPen)
                m_recorder.calls.push_back(Call{Kind::stroke, outline, m_pen.color(), m_pen.widthF(), {}, {}, {}, 0});
        }
        void recordImage(const QRectF &target, qint64 key)
        {
            m_recorder.calls.push_back(Call{Kind::image, m_transform.map(QPolygonF(target)), {}, 0, {}, {}, {}, 0, key});
        }

        PrintRecorder &m_recorder;
        QTransform m_transform;
        QBrush m_brush;
        QPen m_pen;
    };

    mutable Engine m_engine;
};
