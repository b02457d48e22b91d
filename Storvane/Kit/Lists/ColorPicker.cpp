/*
 * Draws a colour set as a row of dots and turns a click into an index. Painting, hit testing and
 * the marker all derive their places from `separation` and `diameter`, so a change to one of these
 * must be checked against the marker's fixed numbers too.
 */
#include "Kit/Lists/ColorPicker.h"

#include "Services/DarkMode.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ColorPicker::ColorPicker(CGColorSet set, QWidget *parent)
    : QWidget(parent)
    , colorSet(set)
{
}

QSize ColorPicker::sizeHint() const
{
    return QSize(150, 20);
}

int ColorPicker::dotAt(QPointF point) const
{
    const qsizetype count = colors(colorSet).size();
    int hit = -1;
    for (int i = 0; i < count; ++i) {
        // Squares are 13 wide and start every 16, so gaps hit nothing: at height 7, x 20 lies in
        // dot 1 (16 to 29), while x 14 gives -1.
        const QRectF square(separation * i, 1, diameter, diameter);
        if (square.contains(point))
            hit = i;
    }
    return hit;
}

QColor ColorPicker::markerColor(int index) const
{
    // Dot 0 has a black marker except among the text colours; the other dots have one only in the
    // canvas and pastel sets.
    const bool black = (index == 0 && colorSet != CGColorSet::textColors)
        || (index > 0 && (colorSet == CGColorSet::canvasColors || colorSet == CGColorSet::pastelColors));
    return black ? QColor(Qt::black) : QColor(Qt::white);
}

QColor ColorPicker::ringColor(int index) const
{
    QColor ring = Qt::black;
    ring.setAlphaF(0.2f);
    const QPalette viewPalette = palette();
    // Only the first dot gets the light ring, and only in a dark appearance.
    if (index == 0 && DarkMode::shared().dark(&viewPalette)) {
        ring = Qt::white;
        ring.setAlphaF(0.5f);
    }
    return ring;
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QColor> dots = colors(colorSet);
    for (int i = 0; i < dots.size(); ++i) {
        const QRectF square(separation * i + 1, 1, diameter, diameter);
        QPainterPath oval;
        oval.addEllipse(square);
        painter.fillPath(oval, dots[i]);
        painter.strokePath(oval, QPen(ringColor(i), 1));
        // An index outside the set simply draws no marker.
        if (i == selected && enabled) {
            QPainterPath marker;
            // Centred in the dot: dot 0 spans 1 to 14 and the marker 4.5 to 10.5, both around 7.5.
            marker.addEllipse(QRectF(separation * i + 4.5, 4.5, 6, 6));
            painter.fillPath(marker, markerColor(i));
        }
    }
}

void ColorPicker::mousePressEvent(QMouseEvent *event)
{
    // A field being edited loses the focus before `selected` changes and the action runs.
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    const int hit = dotAt(event->position());
    if (hit >= 0)
        selected = hit;
    QWidget::update();
    action(selected);
}
