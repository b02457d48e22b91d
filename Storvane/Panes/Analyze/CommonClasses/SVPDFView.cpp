/*
 * Shows a PDF as a column of page widgets that fit the width of a scroll area, and renders the
 * pages near the visible area before they are painted. The scale drives everything: it is fitted
 * to the viewport first, then the total height and the page frames follow from it. A posted task
 * picks one page, a worker thread renders it, and the answer is posted back to the main thread,
 * which stores the picture and schedules the next page. The page being rendered is held in
 * m_ahead, where a paint that comes too early can wait for it.
 */
#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Foundation/MainQueue.h"
#include "Services/NamedColors.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

// SVPDFPage ----------------------------------------------------------------------------------------------------------

SVPDFPage::SVPDFPage(std::shared_ptr<QPdfDocument> pdfDoc, int pageNumber, const QSizeF &size, qreal scale,
                     QWidget *parent)
    : QWidget(parent)
    , m_pdfDoc(std::move(pdfDoc))
    , m_pageNumber(pageNumber)
    , m_scale(scale)
{
    // Only a starting place: the view sets the real frame with pageFrame() right after making the
    // page.
    setGeometry(0, 0, int(size.width()), int(size.height()));
    // The page covers its whole rectangle with paper and picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SVPDFPage::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_picture = QImage();
}

// Logical size times device pixel ratio: a page of 300 by 400 on a display of ratio 2 needs 600 by
// 800 pixels.
QSize SVPDFPage::picturePixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

// A kept picture is judged by its pixel size, so a move to a display with another ratio also asks
// for a new one. An empty page, or a number past the end of the document, never needs a picture.
bool SVPDFPage::needsPicture() const
{
    const QSize pixels = picturePixels();
    return m_pdfDoc && m_pageNumber < m_pdfDoc->pageCount() && !pixels.isEmpty()
           && (m_picture.isNull() || m_picture.size() != pixels);
}

// By the time a picture arrives, the page may have been resized or may have drawn itself; the
// checks then drop the late picture and keep the page as it is.
void SVPDFPage::takePicture(QImage picture, const QSize &pixels)
{
    if (picture.isNull() || pixels != picturePixels() || !needsPicture())
        return;
    m_picture = std::move(picture);
    m_picture.setDevicePixelRatio(devicePixelRatioF());
}

void SVPDFPage::paintEvent(QPaintEvent *event)
{
    ++m_debugCounter;
    QPainter painter(this);
    const QRect area = rect();
    if (needsPicture()) {
        const QSize pixels = picturePixels();
        auto *view = qobject_cast<SVPDFView *>(parentWidget());
        std::optional<QImage> ahead = view ? view->pictureRenderedAhead(this, pixels) : std::nullopt;
        if (ahead && !ahead->isNull()) {
            m_picture = std::move(*ahead);
        } else {
            // Renders on the main thread and holds up the paint; this is the fallback when the
            // worker is not busy with this page at this size, or gave a null image.
            m_picture = m_pdfDoc->render(m_pageNumber, pixels);
            ++m_renderCount;
        }
        m_picture.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.fillRect(event->rect(), namedColorHtmlBody().current());
    // After a failed render only the paper shows, and needsPicture() stays true, so the next paint
    // tries again.
    if (!m_picture.isNull())
        painter.drawImage(area, m_picture);
}

// SVPDFView ----------------------------------------------------------------------------------------------------------

SVPDFView::SVPDFView(QWidget *parent) : QWidget(parent)
{
}

SVPDFView::~SVPDFView()
{
    if (m_observedViewport)
        m_observedViewport->removeEventFilter(this);
    // Order matters: the task not yet run is cancelled first, then the worker is waited for while
    // m_ahead and m_pdfDocument still hold the document that it reads through a plain pointer.
    if (m_aheadTask)
        MainQueue::shared().cancel(*m_aheadTask);
    // The worker's page is at most one render from its end; its answer goes nowhere once the view is gone.
    if (m_worker)
        m_worker->waitForDone();
}

// Rendering ahead ----------------------------------------------------------------------------------------------------

bool SVPDFView::rendersAhead() const
{
    return m_ahead.has_value() || m_aheadTask.has_value();
}

// At most one task or one job exists at a time, so a burst of scroll events posts a single task. A
// call made while the worker is busy may be dropped, because the end of that job schedules again
// and looks at the scroll position of that moment. A hidden view waits for its Show event.
void SVPDFView::scheduleRenderAhead()
{
    if (m_ahead || m_aheadTask || !m_pdfDocument || !isVisible())
        return;
    // A later pass: the events waiting (the paint of a scroll among them) come first.
    QPointer<SVPDFView> self(this);
    m_aheadTask = MainQueue::shared().post([self] {
        if (!self)
            return;
        self->m_aheadTask.reset();
        self->renderNextAhead();
    });
}

QList<SVPDFPage *> SVPDFView::pagesWanted() const
{
    QWidget *viewport = clipView();
    const std::optional<int> top = topDistance();
    if (!viewport || !top)
        return {};
    // The range reaches one viewport height beyond either edge. With a viewport 600 high scrolled
    // to 1000, the visible part is 1000 to 1600, and pages that end above 400 or start below 2200
    // are left out.
    const int screen = viewport->height();
    const int visibleTop = *top;
    const int visibleBottom = *top + screen;
    QList<SVPDFPage *> inView;
    QList<SVPDFPage *> below;
    QList<SVPDFPage *> above;
    for (SVPDFPage *page : pages()) {
        const QRect frame = page->geometry();
        if (frame.bottom() < visibleTop - screen || frame.top() > visibleBottom + screen || !page->needsPicture())
            continue;
        if (frame.bottom() < visibleTop)
            above.append(page);
        else if (frame.top() > visibleBottom)
            below.append(page);
        else
            inView.append(page);
    }
    // Above, the nearest page first.
    std::reverse(above.begin(), above.end());
    return inView + below + above;
}

// Starts the worker on the most urgent page, chosen afresh for each job so that the order follows
// the scrolling. The chain ends when no page nearby needs a picture.
void SVPDFView::renderNextAhead()
{
    if (m_ahead || !isVisible())
        return;
    const QList<SVPDFPage *> wanted = pagesWanted();
    if (wanted.isEmpty())
        return;
    SVPDFPage *page = wanted.first();
    const QSize pixels = page->picturePixels();
    if (!m_worker) {
        m_worker = std::make_unique<QThreadPool>();
        // One thread, so pages are rendered strictly one after the other.
        m_worker->setMaxThreadCount(1);
    }
    // The job, not the worker, keeps the document: it must be released on the thread it belongs to.
    QPdfDocument *document = m_pdfDocument.get();
    auto task = std::make_shared<std::packaged_task<QImage()>>(
        [document, number = page->pageNumber(), pixels] { return document->render(number, pixels); });
    // Set before the worker starts, so that a paint from now on finds the job. The future is
    // shared because both that paint and the later main thread pass may read the picture.
    m_ahead = AheadJob{page, m_pdfDocument, pixels, task->get_future().share()};
    QPointer<SVPDFView> self(this);
    m_worker->start([task, self] {
        (*task)();
        // Back to the main thread: widgets and m_ahead are touched only there. The guarded pointer
        // covers a view deleted before this runs.
        MainQueue::shared().post([self] {
            if (!self || !self->m_ahead)
                return;
            AheadJob done = std::move(*self->m_ahead);
            // Cleared before scheduling, since scheduleRenderAhead() does nothing while a job is
            // set.
            self->m_ahead.reset();
            // The page pointer is null when update() has replaced the page widgets meanwhile; the
            // picture is then dropped.
            if (done.page && done.page->needsPicture()) {
                done.page->takePicture(done.picture.get(), done.pixels);
                if (done.page->hasCurrentPicture())
                    ++self->m_renderedAhead;
            }
            self->scheduleRenderAhead();
        });
    });
}

std::optional<QImage> SVPDFView::pictureRenderedAhead(const SVPDFPage *page, const QSize &pixels)
{
    if (!m_ahead || m_ahead->page.data() != page || m_ahead->pixels != pixels)
        return std::nullopt;
    // The worker's answer still comes on a later pass and finds the page drawn.
    ++m_renderedAhead;
    // Blocks until the worker has finished this page, which costs no more than the rest of a
    // render already under way.
    return m_ahead->picture.get();
}

// Records the page size and margin without moving existing pages; update() or updateSize() lays
// them out.
void SVPDFView::set(const QSizeF &pageSize, qreal margin)
{
    Q_ASSERT(pageSize.width() > 0 && pageSize.height() > 0 && std::isfinite(pageSize.width())
             && std::isfinite(pageSize.height()));
    m_pageSize = pageSize;
    m_margin = margin;
    QWidget::update();
}

int SVPDFView::pageCount() const
{
    return m_pdfDocument ? m_pdfDocument->pageCount() : 0;
}

QSizeF SVPDFView::scaledPage() const
{
    const QSizeF page = m_pageSize.value_or(QSizeF());
    return page * m_scale;
}

int SVPDFView::totalHeight() const
{
    const int count = pageCount();
    if (count == 0 || !m_pageSize)
        return 0;
    const qreal h = scaledPage().height();
    // There is one gap fewer than pages. Three pages 800 high at scale 0.5 give h = 400 and a gap
    // of 5, so 3 * 405 - 5 = 1210.
    return int(count * (h + separation()) - separation());
}

QRect SVPDFView::pageFrame(int index, int total) const
{
    const QSizeF page = scaledPage();
    const qreal h = page.height();
    // The unflipped frame, page 1 at the top, made whole outwards, then flipped once. An edge within a
    // millionth of a point of a whole number is that number: sums of scaled sizes are not exact, and
    // the frame of a page whose top is the view's top must not grow by a point above it.
    constexpr qreal wholeSlack = 1e-6;
    // With total 1210, h = 400 and a gap of 5, the second page has y = 1210 - 400 - 405 = 405 and
    // spans 405 to 805 upwards; flipped, its top lies 1210 - 805 = 405 below the top of the view.
    const qreal y = total - h - index * (h + separation());
    const qreal left = std::floor(m_margin + wholeSlack);
    const qreal bottom = std::floor(y + wholeSlack);
    const qreal right = std::ceil(m_margin + page.width() - wholeSlack);
    const qreal top = std::ceil(y + h - wholeSlack);
    return YUp::toQt(QRectF(left, bottom, right - left, top - bottom), total).toRect();
}

void SVPDFView::resizeToPages(int total)
{
    resize(int(scaledPage().width() + 2 * m_margin), total);
}

// The document is taken by value, so zoom() can pass m_pdfDocument itself. The scale must be
// fitted before the total height is computed, as every frame is measured from that height.
void SVPDFView::update(std::shared_ptr<QPdfDocument> doc)
{
    m_pdfDocument = std::move(doc);
    if (clipView())
        fitScaleToWidth();
    const QList<SVPDFPage *> old = pages();
    qDeleteAll(old);
    const int total = totalHeight();
    resizeToPages(total);
    const int count = pageCount();
    for (int index = 0; index < count; ++index) {
        // Pages are made in document order, because pages() returns the children in that order and
        // updateSize() and rectForPage() count on it.
        auto *page = new SVPDFPage(m_pdfDocument, index, scaledPage(), m_scale, this);
        page->setGeometry(pageFrame(index, total));
        // A child added to a view already on screen stays hidden until it is shown explicitly.
        page->show();
    }
    QWidget::update();
    scheduleRenderAhead();
}

void SVPDFView::updateSize()
{
    const int total = totalHeight();
    resizeToPages(total);
    int index = 0;
    for (SVPDFPage *page : pages()) {
        // Drops the kept picture only if the scale really changed; after a mere change of margin
        // the pages keep theirs.
        page->setScale(m_scale);
        page->setGeometry(pageFrame(index++, total));
    }
    scheduleRenderAhead();
}

void SVPDFView::fitScaleToWidth()
{
    QWidget *viewport = clipView();
    if (!viewport || !m_pageSize)
        return;
    // A viewport narrower than the two margins still gets pages one point wide, never a negative scale.
    const qreal width = std::max<qreal>(viewport->width() - 2 * m_margin, 1);
    // A viewport 640 wide with margins of 20 leaves 600, so a page 800 wide gets scale 0.75.
    m_scale = width / m_pageSize->width();
}

// Does nothing outside a scroll area or before set().
void SVPDFView::zoom(bool justResize)
{
    if (!enclosingScrollView() || !m_pageSize)
        return;
    fitScaleToWidth();
    if (justResize)
        updateSize();
    else
        update(m_pdfDocument);
    QWidget::update();
}

// A scroll area makes its widget a child of its viewport, so the area is the grandparent.
// Comparing the viewport rules out a view that merely sits somewhere else inside a scroll area.
QScrollArea *SVPDFView::enclosingScrollView() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    auto *area = qobject_cast<QScrollArea *>(parent->parentWidget());
    return area && area->viewport() == parent ? area : nullptr;
}

QWidget *SVPDFView::clipView() const
{
    QScrollArea *area = enclosingScrollView();
    return area ? area->viewport() : nullptr;
}

std::optional<int> SVPDFView::topDistance() const
{
    QScrollArea *area = enclosingScrollView();
    if (!area)
        return std::nullopt;
    return area->verticalScrollBar()->value();
}

void SVPDFView::scroll(int y)
{
    QScrollArea *area = enclosingScrollView();
    if (!area)
        return;
    // The scroll area learns the view's new height only when the view is shown; the range is set here so
    // that a view that is not shown yet keeps the position too.
    QScrollBar *bar = area->verticalScrollBar();
    bar->setRange(0, std::max(0, height() - area->viewport()->height()));
    // The bar limits the value to its range: a view 1210 high in a viewport of 500 scrolls to 710
    // at most, even for y = 900.
    bar->setValue(y);
}

std::pair<int, int> SVPDFView::knowsPageRange() const
{
    // Without pages this gives 1 to 0, an empty range.
    return {1, int(pages().size())};
}

QRect SVPDFView::rectForPage(int page) const
{
    const QList<SVPDFPage *> all = pages();
    if (page < 1 || page > all.size())
        return {};
    return all[page - 1]->geometry();
}

QList<SVPDFPage *> SVPDFView::pages() const
{
    return findChildren<SVPDFPage *>(Qt::FindDirectChildrenOnly);
}

// Moves the resize filter from the old viewport to the new one, so that only the current one is
// watched. Leaving a scroll area ends here with the scale unchanged; entering one fits and
// rebuilds the pages.
void SVPDFView::followViewport()
{
    QWidget *viewport = clipView();
    if (viewport == m_observedViewport)
        return;
    if (m_observedViewport)
        m_observedViewport->removeEventFilter(this);
    m_observedViewport = viewport;
    if (!viewport)
        return;
    viewport->installEventFilter(this);
    if (m_pdfDocument)
        zoom(false);
}

bool SVPDFView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        followViewport();
    // Scrolling moves the view inside its viewport; showing it lets the pages in view be rendered.
    else if (event->type() == QEvent::Move || event->type() == QEvent::Show)
        scheduleRenderAhead();
    return QWidget::event(event);
}

bool SVPDFView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedViewport && event->type() == QEvent::Resize && m_pageSize && m_pdfDocument) {
        // The scale comes first, as updateSize() lays out with it. The event is then passed on, so
        // the viewport still handles its own resize.
        fitScaleToWidth();
        updateSize();
        QWidget::update();
    }
    return QWidget::eventFilter(watched, event);
}

void SVPDFView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), namedColorWriterBackground().current());
}
