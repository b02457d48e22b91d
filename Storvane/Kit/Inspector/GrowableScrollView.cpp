/*
 * Keeps a text view as tall as its text needs. set() adopts the editor and connects its document
 * layout's size signal to relayout(), which asks preferredHeight() for a target and then either
 * fixes the height as a constraint or resizes this frame and shifts the siblings below.
 * originalFrame carries the geometry from one frame-mode run to the next.
 */
#include "Kit/Inspector/GrowableScrollView.h"

#include "Kit/ViewUtilities.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

GrowableScrollView::GrowableScrollView(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

void GrowableScrollView::set(QTextEdit *doc, std::optional<qreal> minSize, bool doLayoutUsingConstraints)
{
    doLayoutWithConstraints = doLayoutUsingConstraints;
    m_doc = doc;
    if (minSize)
        minimalSize = *minSize;
    if (!doc)
        return;
    doc->setParent(this);
    // A bar that came and went would change the width left for the text, rewrap it and so change
    // the height again.
    doc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    doc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    doc->setLineWrapMode(QTextEdit::WidgetWidth); // the text follows the view's width
    doc->setFrameShape(QFrame::NoFrame);
    doc->setGeometry(contentsRect());
    doc->show();
    // The unique connection lets set() run again with the same editor without doubling the calls
    // to relayout().
    connect(doc->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowableScrollView::relayout, Qt::UniqueConnection);
}

qreal GrowableScrollView::preferredHeight() const
{
    if (shouldBeHiddenUsingConstraint)
        return 0;
    if (!m_doc)
        return panicSize;
    // A text view lays its text out at its width only once shown; the measure must not wait for that.
    QTextDocument *document = m_doc->document();
    const int width = m_doc->viewport()->width();
    // Setting the width can emit documentSizeChanged; when relayout() is the caller, m_inRelayout
    // stops the nested run.
    if (m_doc->lineWrapMode() == QTextEdit::WidgetWidth && document->textWidth() != width)
        document->setTextWidth(width);
    const qreal h = m_doc->document()->documentLayout()->documentSize().height();
    // With the default minimum, a text 40 high gives 54 and one 120 high gives 124.
    if (h < maximalSize)
        return std::max(h + 4, minimalSize);
    return maximalSize;
}

void GrowableScrollView::relayout()
{
    QWidget *parent = parentWidget();
    if (!parent || m_inRelayout)
        return;
    m_inRelayout = true;
    const qreal preferred = preferredHeight();
    if (doLayoutWithConstraints) {
        if (preferred < maximalSize)
            setHeightConstraintConstant(*this, preferred);
        m_inRelayout = false;
        return;
    }
    if (preferred < maximalSize)
        resize(width(), int(std::lround(preferred)));
    // The first run has no earlier frame, so it moves nothing and only records one. Later, growing
    // from 54 to 124 gives g = 70 for the siblings and the parent.
    if (originalFrame) {
        // Qt's parents are top-down: the views below this one move down by the change.
        const int g = height() - originalFrame->height();
        if (g != 0) {
            const int top = geometry().top();
            for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (sibling != this && sibling->geometry().top() > top)
                    sibling->move(sibling->x(), sibling->y() + g);
            }
            parent->resize(parent->width(), parent->height() + g);
        }
    }
    originalFrame = geometry();
    m_inRelayout = false;
}

void GrowableScrollView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_doc)
        m_doc->setGeometry(contentsRect());
}
