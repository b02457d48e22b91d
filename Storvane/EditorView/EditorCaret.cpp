/*
 * Draws the page editor's caret as a narrow child widget and holds the rules for its look as
 * functions that depend on their arguments alone. No setter applies a rule by itself: a caller
 * carries the result of barFor to place, of colorFor to setColor and of visible to setShown.
 */
#include "EditorCaret.h"

#include <QPainter>

#include <cmath>

EditorCaret::EditorCaret(QWidget &overlay)
    : QWidget(&overlay)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, initialHeight);
    hide();
}

void EditorCaret::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void EditorCaret::setShown(bool shown)
{
    m_shown = shown;
    setVisible(shown);
    // Brings the bar above siblings that were added or raised since it was last shown.
    if (shown)
        raise();
}

void EditorCaret::place(const QRect &bar)
{
    if (bar != geometry())
        setGeometry(bar);
}

bool EditorCaret::visible(bool keyWindowAndFocused, bool onAndEnabled, bool activeView)
{
    if (!keyWindowAndFocused)
        return false;
    return onAndEnabled || !activeView;
}

QColor EditorCaret::colorFor(bool dark, const std::optional<QColor> &pageColor)
{
    if (pageColor) {
        if (!pageColor->isValid())
            return QColor::fromRgbF(1, 0, 0, 1);
        const QColor rgb = pageColor->toRgb();
        return QColor::fromRgbF(1 - rgb.redF(), 1 - rgb.greenF(), 1 - rgb.blueF(), rgb.alphaF());
    }
    return dark ? QColor(Qt::white) : QColor(Qt::black);
}

// With a rectangle at (10.5, 20) of height 14, a zoom of 1.5 and an origin of (100, 0), x is
// 115.75 and becomes 115, y is 30 and the height 21.
QRect EditorCaret::barFor(const QRectF &caretRect, double zoom, const QPoint &pageViewOrigin)
{
    const int height = int(std::trunc(caretRect.height() * zoom));
    const int x = int(std::trunc(pageViewOrigin.x() + caretRect.x() * zoom));
    const int y = int(std::trunc(pageViewOrigin.y() + caretRect.y() * zoom));
    return QRect(x, y, 1, height);
}

bool EditorCaret::dropsTouchBar(const BaseItem *oldItem, const BaseItem *item, bool atEnd, bool oldAtEnd, bool inCue)
{
    return !oldItem || item != oldItem || atEnd != oldAtEnd || inCue;
}

void EditorCaret::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}
