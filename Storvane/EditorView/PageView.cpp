/*
 * Shows one page of the script as a widget, passes mouse input to the editing code and accepts
 * dropped pictures. Painting draws each dirty band of rows by itself and remembers the header and
 * footer it put on the screen, so that a later change repaints only their bands. A press, the
 * moves after it and the release share a few flags that decide whether the gesture is a drag, a
 * click the delegate takes, or a caret placement. Positions are converted to page points by the
 * delegate, and a position it cannot convert never places the caret.
 */
#include "PageView.h"

#include "EditorView.h"
#include "ImageDrop.h"
#include "PageViewDelegate.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Editor/NotchKind.h"
#include "Editor/PageDrawing.h"
#include "Editor/UndoStep.h"
#include "Foundation/MainQueue.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Selection/Selection.h"
#include "Services/DarkMode.h"
#include "Services/NamedColors.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSplitter>

#include <algorithm>
#include <cmath>

// Merges the region's rectangles into bands that do not touch vertically. Rows 0 to 9 and 10 to 19
// become one band, since 10 is at most 9 + 1, while rows 40 to 49 start a new one. A band is the
// bounding rectangle of its parts, so it may cover some clean pixels between them.
std::vector<QRect> PageView::rowRuns(const QRegion &region)
{
    std::vector<QRect> rects(region.begin(), region.end());
    // Each rectangle is compared with the last band only, which works only when they come in order
    // of their top edge.
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    std::vector<QRect> runs;
    for (const QRect &rect : rects) {
        if (!runs.empty() && rect.top() <= runs.back().bottom() + 1)
            runs.back() = runs.back().united(rect);
        else
            runs.push_back(rect);
    }
    return runs;
}

PageView::PageView(EditorController &controller, EditorView *editorView, const QRect &frame, Page &page,
                   PageViewDelegate &delegate, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_page(&page)
    , m_editorView(editorView)
    , m_delegate(&delegate)
{
    setGeometry(frame);
    // Tells Qt not to erase the background first; this holds because paintEvent fills the whole
    // widget with the paper colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void PageView::markNeedsDisplay(const std::optional<QRectF> &rect)
{
    // Rounds outwards, so pixels the rectangle covers only in part are repainted too.
    if (rect)
        update(rect->toAlignedRect());
    else
        update();
}

void PageView::markChangedDecorations()
{
    // Until a paint has recorded what is on the screen there is nothing to compare with.
    if (!m_decorations)
        return;
    const PageDrawing now = drawing();
    PageDecorations current = now.decorations(*m_page);
    const auto mark = [&](const std::optional<PageDecoration> &shown, const std::optional<PageDecoration> &line) {
        if (shown == line)
            return;
        // The old band is marked to wipe the old line and the new one to draw its successor, since
        // the two may differ in place or size.
        if (shown)
            update(bandInView(now, *shown));
        if (line)
            update(bandInView(now, *line));
    };
    mark(m_decorations->header, current.header);
    mark(m_decorations->footer, current.footer);
    // Recorded before the paint happens, so a second call without a further change marks nothing.
    m_decorations = std::move(current);
}

PageDrawing PageView::drawing() const
{
    const EditorController &controller = *m_controller;
    return PageDrawing(controller.proxies(), controller.textRenderer(), controller.revision(),
                       controller.appearance().pageDrawingSettings());
}

QRect PageView::bandInView(const PageDrawing &drawing, const PageDecoration &decoration) const
{
    const double zoom = m_delegate->zoomValue();
    const QRectF band = drawing.decorationBand(*m_page, decoration);
    // The two extra pixels on each side leave room for strokes and smoothed edges that reach
    // beyond the measured band.
    const QRect inView = QRectF(band.x() * zoom, band.y() * zoom, band.width() * zoom, band.height() * zoom)
                             .adjusted(-2, -2, 2, 2)
                             .toAlignedRect();
    // Clipped to the view, so a band that reaches past its edge can still count as wholly painted.
    return inView & rect();
}

bool PageView::dark() const
{
    if (!m_editorView)
        return false;
    const QPalette palette = m_editorView->palette();
    return DarkMode::shared().darkRespectingPreferencesFor(&palette);
}

QColor PageView::paperColor() const
{
    // A colour set for the editor goes before both the dark and the light paper.
    if (const std::optional<QColor> &own = m_controller->appearance().backgroundColor())
        return *own;
    if (dark())
        return namedColorPaperColor().resolved(Appearance::Dark);
    return Qt::white;
}

QColor PageView::selectionColor() const
{
    // The active group is named explicitly, so the colour depends on the delegate's state and not
    // on the window's focus.
    QColor color = palette().color(QPalette::Active, QPalette::Highlight).toRgb();
    if (!m_delegate->active()) {
        // Three steps darker, each multiplying red, green and blue by 0.8.
        const double factor = 0.8 * 0.8 * 0.8;
        // The factor is 0.512, so a channel of 200 becomes about 102; alpha is kept.
        color = QColor::fromRgbF(float(color.redF() * factor), float(color.greenF() * factor),
                                 float(color.blueF() * factor), color.alphaF());
    }
    return color;
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), paperColor());
    PageDrawing drawing = this->drawing();
    const QColor selection = selectionColor();
    const bool darkPaper = dark();
    // One paint brings every area marked since the last one: a new paragraph's lines to the page's end
    // and a band near the page's top come together, and their bounding rectangle is nearly the page.
    // Each run of rows is drawn by itself, so the rows between them are not drawn only to be clipped.
    std::optional<PageDecorations> drawn;
    for (const QRect &rows : rowRuns(event->region())) {
        // Save and restore keep one band's clip and painter settings from reaching the next band
        // or the border lines.
        painter.save();
        painter.setClipRect(rows);
        // The drawing takes the dirty area in the view's own points (page points times the zoom).
        drawn = drawing.drawPageFragment(painter, *m_page, QRectF(rows), m_delegate->zoomValue(), selection,
                                         darkPaper);
        painter.restore();
    }
    // What the paint drew of the header and footer is what the view shows of them when it drew them
    // whole on the screen; a paint that cut into them leaves what was known before, and a grab into an
    // image shows nothing. Most paints draw what is known already: their bands are not measured.
    const auto whole = [&](const std::optional<PageDecoration> &line) {
        // A line that does not exist counts as whole, so a page without a header or footer can be
        // recorded as well. Otherwise nothing of its band may be left over once the painted region
        // is taken away.
        return !line || QRegion(bandInView(drawing, *line)).subtracted(event->region()).isEmpty();
    };
    if (drawn && drawn != m_decorations && painter.device() == this && whole(drawn->header) && whole(drawn->footer))
        m_decorations = std::move(drawn);
    // Drawn after the page's contents, so that the contents cannot cover the border.
    drawBorderLines(painter);
    // The region is moved by the widget's position, so the listener gets it in the parent's
    // coordinates.
    if (m_editorView && m_editorView->onPagePainted)
        m_editorView->onPagePainted(event->region().translated(pos()));
}

void PageView::drawBorderLines(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f));
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int w = width();
    const int h = height();
    // Qt strokes a one-point line below and right of its coordinates: the last row and column are w - 1
    // and h - 1.
    const QRect outline(0, 0, w - 1, h - 1);
    // Starts at the parent and climbs three more levels, to the fourth ancestor; the result is
    // null when there are fewer.
    QWidget *fourUp = parentWidget();
    for (int level = 0; fourUp && level < 3; ++level)
        fourUp = fourUp->parentWidget();
    const bool inSplitView = qobject_cast<QSplitter *>(fourUp) != nullptr;
    const bool fitWidth = m_editorView && m_editorView->fitToWidth();
    const bool twoPages = m_editorView && m_editorView->twoPages();
    // Comes down to a split view or no fit to width: these pages get a full outline. Pages fitted
    // to the width get only the lines below.
    if (inSplitView || (twoPages && !fitWidth) || (!twoPages && !fitWidth)) {
        painter.drawRect(outline);
        return;
    }
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(0, h - 1, w - 1, h - 1);
    if (twoPages) {
        // Only one side line is drawn for each page of a pair: page 3 gets its left edge, page 4
        // its right.
        if (m_page->managedNumber() % 2 == 1)
            painter.drawLine(0, 0, 0, h - 1);
        else
            painter.drawLine(w - 1, 0, w - 1, h - 1);
    }
}

// The mouse ----------------------------------------------------------------------------------------------------

void PageView::mousePressEvent(QMouseEvent *event)
{
    // The count is kept until the release, which passes it on to tell single from multiple clicks.
    if (event->button() == Qt::LeftButton)
        m_clicks = m_clickCounter.press(MainQueue::shared().nowMs(), event->globalPosition().toPoint());
    press(event);
}

void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press before it was counted already.
    event->accept();
}

void PageView::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_waitingForMouseUp = true;
    m_delegate->setAsActive();
    // Cleared for every press and set again below when the point is not on the page or the
    // delegate took the click; mouseMoveEvent then does not drag.
    m_ignore = false;
    const std::optional<PagePoint> point = m_delegate->toPagePoint(event->position(), *this);
    // The delegate is asked first; pointing hears of the press only when the delegate declines it.
    if (point && !m_delegate->left2Click(*point, *event, *this)) {
        m_controller->pointing().pointingDeviceDown(*point);
        return;
    }
    m_ignore = true;
    QWidget::mousePressEvent(event);
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseUp(*event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_waitingForMouseUp = false;
    m_controller->pointing().disableDragging = false;
    m_delegate->makeFirstResponder();
    if (m_editorView)
        m_editorView->stopAutoscroll();
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int clicks = m_clicks;
    const std::optional<PagePoint> point = m_delegate->toPagePoint(event->position(), *this);
    if (!point) {
        // The release is reported even without a point, because pointing must learn that the
        // gesture is over.
        m_controller->pointing().pointingDeviceUp(std::nullopt, shift, clicks, false, false);
    } else {
        const bool handled = m_delegate->leftClick(*point, *event, *this);
        if (m_editorView)
            m_editorView->recordMouseUp(*this, event->globalPosition().toPoint());
        // The order decides: a click inside a scene heading's prefix opens that heading for
        // change, even when the delegate has handled the click; a handled click only renews the
        // selection; anything else places the caret or ends the drag.
        if (IntExt *heading = m_editorView ? m_controller->pointing().insideIntExtPrefix(*point) : nullptr)
            m_editorView->change(*heading);
        else if (handled)
            m_controller->selection().reselect(false);
        else
            m_controller->pointing().pointingDeviceUp(*point, shift, clicks, false, false);
    }
    QWidget::mouseReleaseEvent(event);
    // Comes last, so the flag still tells of a drag while the release is being handled.
    m_controller->pointing().draggingBeingPerformed = false;
}

void PageView::rightMouseUp(QMouseEvent &event)
{
    m_delegate->makeFirstResponder();
    if (const std::optional<PagePoint> point = m_delegate->toPagePoint(event.position(), *this))
        m_delegate->rightClick(*point, event, *this);
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking sends moves without a pressed button too, so a drag needs a left press that
    // was not ignored. With Shift held a move does not drag either.
    if (m_ignore || !m_waitingForMouseUp || event->modifiers().testFlag(Qt::ShiftModifier)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (const std::optional<PagePoint> point = m_delegate->toPagePoint(event->position(), *this))
        m_delegate->mouseDragged(*point);
    else
        QWidget::mouseMoveEvent(event);
}

void PageView::keyPressEvent(QKeyEvent *)
{
    // Typing is the editor view's; a key that reaches a page view is swallowed.
}

// Picture drops ------------------------------------------------------------------------------------------------

void PageView::dragEnterEvent(QDragEnterEvent *event)
{
    if (ImageDrop::acceptable(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PageView::dropEvent(QDropEvent *event)
{
    if (performDrop(*event->mimeData(), event->position())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool PageView::performDrop(const QMimeData &mime, const QPointF &position)
{
    const std::optional<PagePoint> point = m_delegate->toPagePoint(position, *this);
    if (!point)
        return false;
    // Acts as a single click at the drop point, so that the insertion below finds the caret there.
    // It comes before the file test, so a refused file still moves the caret.
    m_controller->pointing().pointingDeviceUp(*point, false, 1, false, false);
    const Result<QString, Failure> file = ImageDrop::usableFile(mime.urls());
    if (!file.ok())
        return false;
    // Read after the click, because the answer depends on where the caret now stands.
    const bool before = m_controller->selecting().atBeginning();
    // Lives until the function returns and so spans both the insertion and the renumbering. It is
    // created after the file test, so a refused file opens no undo step.
    const UndoStep step(*m_controller, QStringLiteral("Insert Picture"));
    const Result<void, Failure> inserted = m_controller->insertion().destroySelectedItemAndReplaceWith(
        ItemType::figure, QStringLiteral("Figure"), file.value(), before);
    if (!inserted.ok())
        return false;
    // The insertion may have replaced the selected item, so the section numbers are brought up to
    // date before the caret is scrolled into view.
    m_controller->sceneNumbering().updateSectionNumbers();
    if (m_editorView)
        m_editorView->centerCaretIfNotVisible();
    return true;
}
