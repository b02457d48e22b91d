#include "Kit/Layers/ArrowLayers.h"

#include "Services/ColorExtensions.h"
#include "Text/Font.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <utility>


Q_LOGGING_CATEGORY(lcArrowLayers, "storvane.layers.arrows")

std::optional<QTransform> LayerWithTransformations::printTransform() const
{
    if (!printX || !printY || !printAngle || !printScaleX || !printScaleY)
        return std::nullopt;
    QTransform transform;
    transform.translate(*printX, *printY);
    transform.rotateRadians(*printAngle);
    transform.scale(*printScaleX, *printScaleY);
    return transform;
}

void LayerWithTransformations::print(QPainter &painter) const
{
    // The caller saves and restores the painter around each layer, so the transform stays with this one.
    if (const std::optional<QTransform> transform = printTransform())
        painter.setWorldTransform(*transform, true);
    Layer::print(painter);
}

ArrowBody::ArrowBody(qreal w, qreal h, const QColor &color)
{
    t([&] { setBounds(QRectF(0, -h / 2, w, h)); });
    setBackgroundColor(color);
}

Triangle::Triangle(qreal d)
    : m_d(d)
    , m_color(QColor::fromRgbF(0.5, 0.5, 0.5))
{
}

void Triangle::setD(std::optional<qreal> d)
{
    m_d = d;
    setNeedsDisplay();
}

void Triangle::setColor(std::optional<QColor> color)
{
    m_color = color;
    setNeedsDisplay();
}

void Triangle::draw(QPainter &painter) const
{
    if (!m_d || !m_color) {
        qCWarning(lcArrowLayers) << "an arrow head without a size or colour was drawn";
        return;
    }
    const qreal d = *m_d;
    QPainterPath head;
    head.setFillRule(Qt::WindingFill);
    head.moveTo(0, 0);
    head.lineTo(0, 2 * d);
    head.lineTo(d, d);
    head.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(head, *m_color);
    painter.restore();
}

void Triangle::copyOwnState(Triangle &copy) const
{
    copy.m_d = m_d;
    copy.m_color = m_color ? colorFromString(stringFromColor(*m_color)) : std::optional<QColor>(QColor(Qt::red));
    copy.setNeedsDisplay();
}

ArrowLabel::ArrowLabel(const QString &label)
    : m_realLabel(label)
{
    setString(label);
    applyLabelLook();
}

void ArrowLabel::applyLabelLook()
{
    setFontSize(labelFontSize);
    setAlignmentMode(Alignment::left);
    setForegroundColor(Qt::black);
}

namespace {

// Shaping a label was most of what moving an arrow cost, and a sociogram moves every arrow on every step
// of its layout and makes all of them anew when another sociogram is shown. Labels repeat ("friend",
// "sister"), and the system font's family never changes, so a width is measured once per size and text.
qreal measuredArrowLabelWidth(const QString &label, qreal pointSize)
{
    constexpr qsizetype arrowLabelWidthsKept = 4096;
    thread_local QHash<std::pair<qreal, QString>, qreal> widths;
    const std::pair<qreal, QString> key(pointSize, label);
    if (const auto found = widths.constFind(key); found != widths.constEnd())
        return found.value();
    if (widths.size() >= arrowLabelWidthsKept)
        widths.clear();
    const qreal width = QFontMetricsF(Font::systemFont(pointSize).toQFont()).horizontalAdvance(label);
    widths.insert(key, width);
    return width;
}

} // namespace

qreal ArrowLabel::preferredWidth() const
{
    const QString label = m_realLabel.value_or(QString());
    if (label.isEmpty())
        return 0;
    return measuredArrowLabelWidth(label, fontSize()) * 1.1;
}

void ArrowLabel::copyOwnState(ArrowLabel &copy) const
{
    // A label never given its text copies as one without text: a copy made for printing must not end
    // the program over a relation that has no label.
    copy.m_realLabel = m_realLabel;
    copy.setString(m_realLabel.value_or(QString()));
    copy.applyLabelLook();
}
