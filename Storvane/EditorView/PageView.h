#pragma once

#include "ClickCounter.h"
#include "Editor/PageDrawing.h"
#include "Editor/RedrawTarget.h"

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

class EditorController;
class EditorView;
class Page;
class PageViewDelegate;
class QMimeData;
class QRegion;

// The view of one page: it paints the paper, has the page drawn for the dirty area, strokes the border
// lines, turns the mouse into page points for its delegate and the controller, and takes dropped
// picture files as figure paragraphs. It is what the dispatcher marks for drawing.
//
// The controller, the page and the delegate must outlive the view (the owner removes its page views
// before they go); the editor view is null in print views. Main thread only.
class PageView final : public QWidget, public RedrawTarget
{
public:
    PageView(EditorController &controller, EditorView *editorView, const QRect &frame, Page &page,
             PageViewDelegate &delegate, QWidget *parent);

    Page &page() const { return *m_page; }
    EditorView *editorView() const { return m_editorView; }

    void markNeedsDisplay(const std::optional<QRectF> &rect) override;
    // Marks the places of the header and footer for drawing where they changed since they were drawn:
    // a footer that follows the page's lowest line down, a scene's name that an edit elsewhere changed.
    void markChangedDecorations();
    // The paper colour and the selection colour this view paints with now.
    QColor paperColor() const;
    QColor selectionColor() const;
    // A drop at the position (this view's coordinates): the caret goes there as by a click, then the
    // first dropped file, when usable, becomes a figure paragraph before the caret's paragraph (the caret
    // at its start) or after it. Answers whether the drop was taken; a refused one changes no text.
    bool performDrop(const QMimeData &mime, const QPointF &position);
    // The runs of rows a region covers, top to bottom: each the bounding rectangle of the region's parts
    // whose rows touch or overlap. Runs are apart by at least one row.
    static std::vector<QRect> rowRuns(const QRegion &region);
    // A left press on the view waits for its release.
    bool waitingForMouseUp() const { return m_waitingForMouseUp; }
    // After a press its owner handled, pointer moves are not passed on until the next press.
    bool ignoresPointerMoves() const { return m_ignore; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool dark() const;
    PageDrawing drawing() const;
    // The band of a header or footer line in the view's coordinates, with a margin for the letters that
    // reach out of their line.
    QRect bandInView(const PageDrawing &drawing, const PageDecoration &decoration) const;
    void drawBorderLines(QPainter &painter) const;
    void press(QMouseEvent *event);
    void rightMouseUp(QMouseEvent &event);

    EditorController *m_controller;
    Page *m_page;
    EditorView *m_editorView;
    PageViewDelegate *m_delegate;
    bool m_waitingForMouseUp = false;
    // A press the delegate consumed, or one without a page point: its drags are not forwarded.
    bool m_ignore = false;
    // The click count of the press in progress.
    int m_clicks = 1;
    ClickCounter m_clickCounter;
    // The header and footer as the view shows them: as its last paint that covered them drew them, or
    // as they were marked for drawing since. None before that.
    std::optional<PageDecorations> m_decorations;
};

// Takes the view of `page` out of a list of page views and its index by page, and deletes it; nothing
// when the page has no view there.
template<class PageIndex>
void deletePageView(std::vector<PageView *> &views, PageIndex &viewForPage, const Page &page)
{
    viewForPage.erase(&page);
    const auto found = std::find_if(views.begin(), views.end(), [&page](PageView *view) { return &view->page() == &page; });
    if (found == views.end())
        return;
    PageView *view = *found;
    views.erase(found);
    delete view;
}
