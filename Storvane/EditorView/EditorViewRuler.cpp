// The page editor's side of the ruler: its alignment with the first page and the guide line of a
// dragged marker.
#include "EditorView.h"

#include "EditorRuler.h"
#include "PageView.h"

#include "Model/Page.h"

#include <QMoveEvent>

#include <algorithm>

void EditorView::adjustRuler()
{
    if (m_pages.empty())
        return;
    const QRect visible = visibleRect();
    if (m_ruler) {
        const Page *first = *std::min_element(m_pages.begin(), m_pages.end(), [](const Page *a, const Page *b) {
            return a->managedNumber() < b->managedNumber();
        });
        m_ruler->setStartX(m_frames.at(first).x() - visible.x());
    }
    if (m_ruleLine) {
        QRect frame = m_ruleLine->geometry();
        frame.moveTop(visible.y());
        m_ruleLine->setGeometry(frame);
    }
}

void EditorView::moved(int, double x, bool)
{
    if (!m_ruleLine)
        return;
    const QRect visible = visibleRect();
    m_ruleLine->setGeometry(int(visible.x() + x), m_ruleLine->y(), 1, m_ruleLine->height());
    update();
}

void EditorView::setRuleLine(QWidget *line)
{
    delete m_ruleLine.data();
    m_ruleLine = line;
    if (!line)
        return;
    line->setParent(this);
    line->show();
    line->raise();
}

// The scroll area moves the view as it scrolls: the pages that come near are shown, and the ruler and the
// guide line follow.
void EditorView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    showPagesNearVisibleArea();
    adjustRuler();
}
