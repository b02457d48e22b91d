/*
 * Keeps the jump flashes as a list of paths with opacities and paints them over the pages. Adding,
 * fading and clearing change the list and mark the flashes' rectangles through repaintFlashArea.
 * Qt then calls paintEvent, which draws the whole list in order.
 */
#include "EditorOverlay.h"

#include "Services/ColorExtensions.h"
#include "Services/Constants.h"

#include <QPaintEvent>
#include <QPainter>

EditorOverlay::EditorOverlay(QWidget &editorView)
    : QWidget(&editorView)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void EditorOverlay::addFlash(const QPainterPath &path)
{
    m_flashes.push_back({path, 1});
    repaintFlashArea();
}

void EditorOverlay::setFlashOpacity(double opacity)
{
    for (Flash &flash : m_flashes)
        flash.opacity = opacity;
    repaintFlashArea();
}

void EditorOverlay::clearFlashes()
{
    // Marked while the paths are still in the list: afterwards no rectangle would be left to
    // repaint, and the old flashes would stay on the screen.
    repaintFlashArea();
    m_flashes.clear();
}

void EditorOverlay::repaintFlashArea()
{
    // The border of one point is drawn around the path: one more pixel on every side.
    for (const Flash &flash : m_flashes)
        update(flash.path.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void EditorOverlay::paintEvent(QPaintEvent *)
{
    if (m_flashes.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = highlightColor();
    QPen stroke(darker(fill, 0.8));
    stroke.setWidthF(1);
    for (const Flash &flash : m_flashes) {
        painter.setOpacity(flash.opacity);
        painter.setPen(stroke);
        painter.setBrush(fill);
        painter.drawPath(flash.path);
    }
}
