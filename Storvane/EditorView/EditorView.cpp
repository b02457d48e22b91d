/*
 * Lays a document's pages out as scaled frames inside a scroll area and keeps widgets for the
 * frames near the visible part. setup joins the controller; pages reported through modified are
 * added or removed, and commitModifications arranges them together. Zooming, a resized clip view
 * and such a commit lead to correctPageFrames, which fills m_frames, sizes the view and then makes
 * or drops page widgets. Scrolling, flashes and the caret map page rectangles through these
 * frames. Delayed work runs on the main queue behind guarded pointers, and the destructor cancels
 * what is still waiting.
 */
#include "EditorView.h"

#include "EditorOverlay.h"
#include "EditorRuler.h"
#include "EditorViewValve.h"
#include "InsertorPort.h"
#include "PageView.h"
#include "ParagraphBinderLayer.h"
#include "SpeechSynthesizer.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Alerts/Alerts.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include <QComboBox>

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Paper sides outside these are not laid out by the controller either.
constexpr double minimumPaperSide = 72;
constexpr double maximumPaperSide = 14'400;

double truncated(double value)
{
    return std::trunc(value);
}

// Cuts every value toward zero: 12.9 becomes 12 and -0.5 becomes 0. Position and size are cut
// separately, so the right and lower edges can lie almost two points short of the exact ones.
QRect wholePoints(double x, double y, double w, double h)
{
    return QRect(int(truncated(x)), int(truncated(y)), int(truncated(w)), int(truncated(h)));
}

// Keeps the divisors in zoom() finite and above zero: a side of 0 becomes 72 and one of 20000
// becomes 14400. Values that are not finite are caught first, because clamping would let a NaN
// through.
double paperSide(double side)
{
    if (!std::isfinite(side))
        return minimumPaperSide;
    return std::clamp(side, minimumPaperSide, maximumPaperSide);
}

} // namespace

// The new scroll area owns the view and is found again through scrollArea(). Without a parent, the
// caller has to delete that scroll area, and the view goes with it.
EditorView *EditorView::makeInScrollArea(QWidget *parent)
{
    auto *view = new EditorView;
    placeInNewScrollArea(*view, parent);
    return view;
}

QScrollArea *EditorView::placeInNewScrollArea(EditorView &view, QWidget *parent)
{
    if (QScrollArea *old = view.scrollArea()) {
        // The old viewport's resizes must no longer cause a refit here, and takeWidget ends the
        // old area's ownership of the view. The emptied area is not deleted; that stays with its
        // owner.
        old->viewport()->removeEventFilter(&view);
        old->takeWidget();
    }
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    // Always on, so that a fitted width does not make the bar come and go as the height changes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setBackgroundRole(QPalette::Mid);
    scroll->setWidget(&view);
    // The viewport is the clip view whose resize eventFilter answers with a refit.
    scroll->viewport()->installEventFilter(&view);
    return scroll;
}

EditorView::EditorView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    m_overlay = new EditorOverlay(*this);
    makeInputParts();
}

// Withdraws whatever could still call back: timed steps, the queued deletion and waiting undo or
// redo runs, then the registrations, each while its lifetime token shows that the other side still
// exists. The overlay is a child widget, so it is still there for stopFlash.
EditorView::~EditorView()
{
    stopTick();
    stopFlash();
    if (m_dropTask)
        MainQueue::shared().cancel(*m_dropTask);
    for (const MainQueue::TaskId id : m_waitingOperations)
        MainQueue::shared().cancel(id);
    if (controllerAlive())
        m_controller->delegates().remove(*this);
    if (m_selectionObjects && !m_selectionObjectsAlive.expired())
        m_selectionObjects->remove(*this);
}

// The controller and its lifetime token are stored before the page loop, because
// addIfMissingFromCurrentRevision refuses pages while controllerAlive() is false.
void EditorView::setup(EditorController &controller, EditorViewValve &valve, SelectionObjects *selectionObjects)
{
    m_selectionObjects = selectionObjects;
    if (selectionObjects) {
        m_selectionObjectsAlive = selectionObjects->lifetime();
        selectionObjects->add(*this);
    }
    m_controller = &controller;
    m_controllerAlive = controller.lifetime();
    m_valve = &valve;
    controller.delegates().add(*this, true);
    if (controller.pageQueries().bookBased())
        installBinder();
    if (!dropTouchBar)
        dropTouchBar = [this] { releaseTouchBar(); };
    // The pages laid out before the view joined.
    for (Page *page = controller.pageQueries().page(0); page; page = page->next())
        addIfMissingFromCurrentRevision(*page);
    // Set by the loop above. Once it is cleared, the next commit does not arrange these pages on
    // their own account; they keep their first places until a zoom or refit.
    m_shouldCommitAddPages = false;
    // A view that was already showing gets no new showEvent, and its earlier one started no tick
    // because there was no controller yet.
    if (isVisible())
        startTick();
}

// Both tests are needed: the pointer is null before setup, and after the controller's end it keeps
// the old address, which the expired token gives away.
bool EditorView::controllerAlive() const
{
    return m_controller && !m_controllerAlive.expired();
}

// Inside a scroll area the view's parent is the viewport, whose own parent is the area. In any
// other place the cast gives null, and then clipView() is null too.
QScrollArea *EditorView::scrollArea() const
{
    QWidget *clip = parentWidget();
    return clip ? qobject_cast<QScrollArea *>(clip->parentWidget()) : nullptr;
}

QWidget *EditorView::clipView() const
{
    return scrollArea() ? parentWidget() : nullptr;
}

// Zoom ---------------------------------------------------------------------------------------------------------

bool EditorView::isZoomIndex(qint64 index)
{
    return (index >= 0 && index < qint64(stepFactors.size())) || index == fitWidthIndex() || index == fitPageIndex();
}

// The stored number is tested at its full 64 bits before it is narrowed, so a huge one cannot wrap
// round into a valid index. A missing or unknown one means fit to width.
int EditorView::zoomIndexFromMetadata(const std::optional<qint64> &stored)
{
    return stored && isZoomIndex(*stored) ? int(*stored) : fitWidthIndex();
}

void EditorView::setZoomIndex(int index)
{
    m_zoomIndex = isZoomIndex(index) ? index : fitWidthIndex();
    m_fitToWidth = m_zoomIndex == fitWidthIndex();
    m_fitToPage = m_zoomIndex == fitPageIndex();
    // Without a live controller the view still takes the index and its two fit flags; just the
    // storing in the document is left out.
    if (!controllerAlive())
        return;
    // Only a new index is written: a re-fit at the same index leaves the document unedited.
    const QString key = QStringLiteral("zoom-index");
    const std::optional<ArchiveValue> stored = m_controller->metadata(key);
    if (!stored || stored->toInteger() != std::optional<qint64>(m_zoomIndex))
        m_controller->setMetadata(ArchiveValue(qint64(m_zoomIndex)), key);
}

// Sets the index, works out the factor, lays out the pages with it and scrolls so that the same
// text stays at the top. A clip view too narrow to measure ends the work after the index is
// stored.
void EditorView::zoom(int zoomIndex)
{
    setZoomIndex(zoomIndex);
    QWidget *clip = clipView();
    if (!clip || clip->width() < 2 || !controllerAlive())
        return;
    const double oldFactor = m_zoomFactor;
    const double clipWidth = clip->width();
    const double clipHeight = clip->height();
    const double paperWidth = paperSide(m_controller->paperWidthPts());
    const double paperHeight = paperSide(m_controller->paperHeightPts());
    double factor = 1;
    // A clip width of 900 and paper 600 wide give 1.5 for a single column. For two pages the gap
    // between them is taken off first and the rest shared by two paper widths.
    if (m_fitToWidth)
        factor = m_twoPages ? (clipWidth - separationInTwoPageView) / (2 * paperWidth) : clipWidth / paperWidth;
    else if (m_fitToPage)
        factor = std::min(clipWidth / paperWidth, clipHeight / (paperHeight - 1 + 2 * editorMargin));
    else
        factor = stepFactors[std::size_t(m_zoomIndex)];
    // The limits apply to fitted factors; a fixed step is used as it stands.
    if (m_fitToWidth || m_fitToPage)
        factor = std::clamp(factor, minimumFittedZoom, maximumFittedZoom);
    m_zoomFactor = factor;

    // Read before the layout, since resizing the view can move it inside the scroll area.
    const QRect visible = visibleRect();
    correctPageFrames();
    // With the top at 300, a change from factor 1 to 1.5 scrolls to 450. The width is already the
    // new one: a view 1000 wide in a clip of 800 scrolls to 100, its middle.
    scrollToPoint(std::max(0.0, (width() - clipWidth) / 2), factor / oldFactor * visible.top());
    showCaret();
    adjustRuler();
    updateZoomLabel();
}

void EditorView::updateZoomLabel()
{
    if (!m_editorToolbar)
        return;
    const QString name = QStringLiteral("_ZOOM");
    for (SimpleToolbarItem *item : m_editorToolbar->items()) {
        if (item->name != name || !item->view)
            continue;
        const auto subviews = item->view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The pop-up is looked for as the first direct child of the item's view. An item without
        // one is merely drawn again.
        if (auto *popUp = subviews.isEmpty() ? nullptr : qobject_cast<QComboBox *>(subviews.first())) {
            // The pop-up follows the zoom without reporting a choice of its own.
            const QSignalBlocker quiet(popUp);
            popUp->setCurrentIndex(m_zoomIndex);
        } else {
            item->update();
        }
    }
    // Cut, not rounded: a factor of 1.239 shows as 123 %.
    const QString label = QString::number(qint64(truncated(m_zoomFactor * 100))) + QStringLiteral(" %");
    m_editorToolbar->set(m_zoomIndex, label, name);
}

// Works from m_zoomFactor, the fit flags and the clip's size, so these must be set before the
// call. It refreshes the frames of the known pages but erases none; that belongs to
// removeIfMissingFromCurrentRevision.
void EditorView::correctPageFrames()
{
    QWidget *clip = clipView();
    if (!clip)
        return;
    const double clipWidth = clip->width();
    const std::vector<Page *> ordered = orderedPages();
    const double factor = m_zoomFactor;
    double viewWidth = clipWidth;
    double viewHeight = 0;
    int widestPage = 0;
    // While this is set, a clip resize that the work below sets off does not come back through
    // eventFilter as a nested refit.
    m_settingFrames = true;
    if (!m_twoPages) {
        const double margin = editorMargin * factor;
        double y = m_fitToWidth ? -1 : margin;
        for (Page *page : ordered) {
            const QSizeF size = page->size();
            const double w = size.width() * factor;
            const double h = size.height() * factor;
            // With a scaled margin of 20, a clip of 1000 and a page of 600 by 800, x is 200 and y
            // is 20, and the next page starts at 840. A page wider than the clip begins at the
            // margin.
            const QRect frame = m_fitToWidth
                                    ? wholePoints(0, y, clipWidth, h)
                                    : wholePoints(std::max(margin, truncated((clipWidth - w) / 2)), y, w, h);
            m_frames[page] = frame;
            widestPage = std::max(widestPage, frame.width());
            viewWidth = std::max(viewWidth, m_fitToWidth ? double(frame.width()) : frame.width() + 2 * margin);
            y += h + margin;
        }
        // y has run one margin past the last page; fit to width gives it back, the other modes
        // keep it as the lower border.
        viewHeight = m_fitToWidth ? y - margin : y;
    } else {
        double y = m_fitToWidth ? -1 : 0;
        double heightSum = 0;
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const QSizeF size = ordered[i]->size();
            const double w = size.width() * factor;
            const double h = size.height() * factor;
            // With a gap of 20, a clip of 1000 and pages 400 wide, the left page stands at 90 and
            // the right one at 510, which leaves 90 on either side.
            double x = std::max(0.0, truncated((clipWidth - 2 * w) / 2 - separationInTwoPageView / 2));
            if (i % 2 == 1)
                x += w + separationInTwoPageView;
            double frameWidth = w;
            // A fitted factor raised to the lower limit can push the pair past the clip's edge;
            // the frame is then cut there.
            if (m_fitToWidth && x + frameWidth > clipWidth)
                frameWidth = clipWidth - x;
            const QRect frame = wholePoints(x, y, frameWidth, h);
            m_frames[ordered[i]] = frame;
            widestPage = std::max(widestPage, frame.width());
            viewWidth = std::max(viewWidth, double(frame.x() + frame.width()));
            // The height is summed at the left page of each row, so a last page without a partner
            // counts too; y moves down once the right page has its place.
            if (i % 2 == 1)
                y += h + separationInTwoPageView;
            else
                heightSum += h + separationInTwoPageView;
        }
        if (ordered.size() >= 3)
            heightSum -= separationInTwoPageView;
        viewHeight = heightSum;
    }
    resize(int(truncated(viewWidth)), int(truncated(viewHeight)));
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    m_settingFrames = false;
    // Follows the resize, because the visible rectangle depends on where the view now lies in its
    // scroll area.
    showPagesNearVisibleArea();
    updateRulerOrigin(widestPage);
}

// Qt walks the children of a widget on every repaint and every move of one of them, and a long script
// has a thousand pages: a widget each, they would make a keystroke cost more the longer the script. So
// only the pages in sight have a view, and those one visible height above and below it, so that
// scrolling finds them painted. Every page keeps its frame, so hit tests, the caret and the jumps work
// for pages without a view as well.
bool EditorView::nearVisibleArea(const QRect &frame) const
{
    // A visible part from 1000 to 1600 widens to 400 to 2200; sideways nothing is added.
    const QRect visible = visibleRect();
    return frame.intersects(visible.adjusted(0, -visible.height(), 0, visible.height()));
}

void EditorView::showPagesNearVisibleArea()
{
    // Collected first, because dropPageView takes entries out of the list this loop walks through.
    std::vector<PageView *> far;
    for (PageView *view : m_pageViews) {
        // at() throws for an unknown page, so whatever adds or removes a page must keep m_pages,
        // m_frames and the views in step.
        const QRect frame = m_frames.at(&view->page());
        // The page a drag started on stays while the drag scrolls away from it: gone, it would never hear
        // the release.
        if (!view->waitingForMouseUp() && !nearVisibleArea(frame))
            far.push_back(view);
        else if (view->geometry() != frame)
            view->setGeometry(frame);
    }
    for (PageView *view : far)
        dropPageView(*view);
    for (Page *page : m_pages) {
        const QRect &frame = m_frames.at(page);
        if (!viewFor(*page) && nearVisibleArea(frame))
            makePageView(*page, frame);
    }
}

// Enters the view in both the list and the map. The page must have no view yet, or the map would
// lose the older one.
PageView *EditorView::makePageView(Page &page, const QRect &frame)
{
    auto *view = new PageView(*m_controller, this, frame, page, *this, this);
    m_pageViews.push_back(view);
    m_viewForPage[&page] = view;
    view->show();
    // A new child lies above its siblings; the overlay (flash, caret, binder) and a ruler's guide line
    // stay on top.
    m_overlay->raise();
    if (m_ruleLine)
        m_ruleLine->raise();
    return view;
}

void EditorView::dropPageView(PageView &view)
{
    // Out of the map and the list at once, so that the page counts as having no view and can get a
    // new one before the old one is deleted.
    m_viewForPage.erase(&view.page());
    std::erase(m_pageViews, &view);
    // Deleted on the next pass of the main queue: the view may be inside one of its own events (a
    // release or a drop that scrolled the view). Hidden, it paints nothing until then.
    view.hide();
    // Held by a guarded pointer, which turns null if the widget is destroyed before the queued
    // deletion. One task serves the views dropped until it runs.
    m_droppedViews.emplace_back(&view);
    if (m_dropTask)
        return;
    QPointer<EditorView> self(this);
    m_dropTask = MainQueue::shared().post([self] {
        if (self)
            self->deleteDroppedViews();
    });
}

void EditorView::deleteDroppedViews()
{
    // Both the task and the list are emptied before the deletions, so a view dropped meanwhile
    // posts a task of its own and joins a fresh list.
    m_dropTask.reset();
    for (const QPointer<PageView> &view : std::exchange(m_droppedViews, {}))
        delete view.data();
}

// The fit modes need a new factor from the clip's size; a fixed step keeps its factor and places
// the pages again.
void EditorView::refit()
{
    if (m_fitToWidth)
        zoom(fitWidthIndex());
    else if (m_fitToPage)
        zoom(fitPageIndex());
    else {
        correctPageFrames();
        adjustRuler();
        showCaret();
    }
}

bool EditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == clipView() && event->type() == QEvent::Resize && !m_settingFrames)
        refit();
    return QWidget::eventFilter(watched, event);
}

// Pages --------------------------------------------------------------------------------------------------------

PageView *EditorView::viewFor(const Page &page) const
{
    const auto found = m_viewForPage.find(&page);
    return found == m_viewForPage.end() ? nullptr : found->second;
}

// Answers for any known page, whether or not it has a widget now.
std::optional<QRect> EditorView::frameFor(const Page &page) const
{
    const auto found = m_frames.find(&page);
    if (found == m_frames.end())
        return std::nullopt;
    return found->second;
}

std::vector<Page *> EditorView::orderedPages() const
{
    // Sorts a copy, so m_pages stays in the order of arrival; pages with equal numbers keep that
    // order.
    std::vector<Page *> ordered = m_pages;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Page *a, const Page *b) { return a->managedNumber() < b->managedNumber(); });
    return ordered;
}

// At zoom 2, with the page's frame at (100, 500), the rectangle (10, 30, 5, 12) becomes (120, 560,
// 10, 24). Without a frame it comes back unscaled, which is why scrollTo and absCaretRect ask
// frameFor first.
QRectF EditorView::toView(const PageRect &rect) const
{
    const std::optional<QRect> frame = rect.page ? frameFor(*rect.page) : std::nullopt;
    if (!frame)
        return rect.canonical;
    const QRectF &r = rect.canonical;
    return QRectF(r.x() * m_zoomFactor, r.y() * m_zoomFactor, r.width() * m_zoomFactor, r.height() * m_zoomFactor)
        .translated(frame->topLeft());
}

QRect EditorView::visibleRect() const
{
    QWidget *clip = clipView();
    if (!clip)
        return rect();
    // A scrolled view lies at a negative position: at (0, -300) the visible part begins at 300.
    return QRect(-pos(), clip->size());
}

// Paints nothing itself: it hands the scaled area to the dispatcher and notes the page once for
// redisplayEnded. A page without a widget is passed over.
void EditorView::redisplay(Page &page, const std::optional<QRectF> &rect)
{
    PageView *view = viewFor(page);
    if (!view || !controllerAlive())
        return;
    if (std::find(m_redisplayedPages.begin(), m_redisplayedPages.end(), &page) == m_redisplayedPages.end())
        m_redisplayedPages.push_back(&page);
    std::optional<QRectF> scaled;
    if (rect)
        scaled = QRectF(rect->x() * m_zoomFactor, rect->y() * m_zoomFactor, rect->width() * m_zoomFactor,
                        rect->height() * m_zoomFactor);
    m_controller->dispatcher().addRefreshArea(scaled, *view);
}

void EditorView::redisplayEveryPage(Revision &)
{
    // Only a page with a widget is drawn; the others are drawn whole when they come near sight.
    if (!controllerAlive())
        return;
    for (const auto &[page, view] : m_viewForPage)
        m_controller->dispatcher().addRefreshArea(std::nullopt, *view);
}

void EditorView::redisplayEnded()
{
    // Only a page drawn again can have another header or footer: the footer follows the page's own
    // lines, a scene it names is its own last heading, and new page labels draw every page again.
    const std::vector<const Page *> pages = std::exchange(m_redisplayedPages, {});
    if (!controllerAlive())
        return;
    for (const Page *page : pages) {
        // The noted pointers serve merely as keys here, so a page that has gone since is not found
        // and not touched.
        if (const auto found = m_viewForPage.find(page); found != m_viewForPage.end())
            found->second->markChangedDecorations();
    }
}

// A frame marks a page as known. Both helpers test again whether there is anything to do, so a
// change inside a page that stays causes no new layout.
void EditorView::modified(Page &page)
{
    if (m_frames.contains(&page))
        removeIfMissingFromCurrentRevision(page);
    else
        addIfMissingFromCurrentRevision(page);
}

void EditorView::addIfMissingFromCurrentRevision(Page &page)
{
    if (!controllerAlive() || page.revision() != &m_controller->revision() || m_frames.contains(&page))
        return;
    // A first place until the commit of the modifications arranges every page.
    const QSizeF size = page.size();
    const double h = size.height() * m_zoomFactor;
    // A page at offset 3 with a scaled height of 800 is put at 2460, three times 820.
    const QRect frame = wholePoints(1, double(page.offset()) * (20 + h), size.width() * m_zoomFactor, h);
    m_pages.push_back(&page);
    m_frames[&page] = frame;
    if (nearVisibleArea(frame))
        makePageView(page, frame)->update();
    m_shouldCommitAddPages = true;
}

void EditorView::removeIfMissingFromCurrentRevision(Page &page)
{
    // The page stays while it belongs to the shown revision and is still in its context. Once the
    // controller is gone, the test fails and the page goes.
    if (controllerAlive() && page.revision() == &m_controller->revision() && !page.removedFromContext())
        return;
    if (PageView *view = viewFor(page)) {
        // Gone with its page: nothing may paint it again.
        m_viewForPage.erase(&page);
        std::erase(m_pageViews, view);
        delete view;
    }
    std::erase(m_pages, &page);
    m_frames.erase(&page);
    m_shouldCommitAddPages = true;
}

// However many pages came or went since the last commit, they are arranged once.
void EditorView::commitModifications()
{
    if (m_shouldCommitAddPages)
        refit();
    m_shouldCommitAddPages = false;
}

void EditorView::revisionChanged()
{
    // A change of the shown revision tells only the pages of the revision now shown: the views of the
    // pages shown before go here, or they would stay above the script as blank pages.
    if (!controllerAlive())
        return;
    // Gathered first, because each removal changes m_pages.
    std::vector<Page *> stale;
    for (Page *page : m_pages)
        if (page->revision() != &m_controller->revision() || page->removedFromContext())
            stale.push_back(page);
    if (stale.empty())
        return;
    for (Page *page : stale)
        removeIfMissingFromCurrentRevision(*page);
    commitModifications();
}

void EditorView::triedToModifyLockedRevision()
{
    Alerts::showNotice(window(), loc(LocalizedString::WRITE_LOCKED_REVISION_TITLE),
                       loc(LocalizedString::WRITE_LOCKED_REVISION_TEXT), QStringLiteral("OK"), std::nullopt);
}

void EditorView::bigJump()
{
    centerCaretIfNotVisible();
    if (dropTouchBar)
        dropTouchBar();
}

// Scrolling and the jump flash ---------------------------------------------------------------------------------

void EditorView::scrollToPoint(double x, double y)
{
    QScrollArea *scroll = scrollArea();
    if (!scroll)
        return;
    // The scroll bars hold the values within their range, so callers may pass points before the
    // start or past the end.
    scroll->horizontalScrollBar()->setValue(int(std::lround(x)));
    scroll->verticalScrollBar()->setValue(int(std::lround(y)));
}

void EditorView::scrollTo(const PageRect &rect)
{
    QWidget *clip = clipView();
    if (!rect.page || !frameFor(*rect.page) || !clip)
        return;
    const QRectF mapped = toView(rect);
    // Puts the rectangle's top at half height: a top at 1000 in a clip 600 high scrolls to 700.
    scrollToPoint(mapped.left(), mapped.top() - clip->height() / 2.0);
}

void EditorView::centerCaretIfNotVisible()
{
    if (controllerAlive())
        bringCaretIntoSight();
}

// Tells whether there is a caret rectangle at all, not whether the view scrolled. The caller must
// have checked that the controller is alive.
bool EditorView::bringCaretIntoSight()
{
    const std::optional<PageRect> caret = m_controller->selecting().caretRect();
    if (!caret)
        return false;
    if (!QRectF(visibleRect()).contains(toView(*caret)))
        scrollTo(*caret);
    return true;
}

std::optional<QRectF> EditorView::absCaretRect() const
{
    if (!controllerAlive())
        return std::nullopt;
    const std::optional<PageRect> caret = m_controller->selecting().caretRect();
    if (!caret || !caret->page || !frameFor(*caret->page))
        return std::nullopt;
    return toView(*caret);
}

// Flashes the item, scrolls to its beginning and, if asked, puts the caret into it. A second call
// for the item that is still flashing does nothing.
void EditorView::centerAndHighlightAndPutCaret(BaseItem &item, bool forceSelection)
{
    if (m_inTransaction == &item || !controllerAlive())
        return;
    std::vector<PageRect> rects = m_controller->pageQueries().pageRectsFor(item);
    std::map<const Page *, QRectF> united;
    Page *first = nullptr;
    for (const PageRect &rect : rects) {
        if (!rect.page)
            continue;
        // Joins the item's rectangles on one page into one that encloses them, so that a page
        // flashes as a single block.
        united[rect.page] |= toView(rect);
        if (!first || rect.page->offset() < first->offset())
            first = rect.page;
    }
    if (first) {
        // Ends an earlier flash before the new one is set up, since stopFlash also clears
        // m_inTransaction.
        stopFlash();
        // The flash covers the item's first page and the one right after it; further pages of a
        // long item stay plain.
        std::vector<QRectF> flashes{united[first]};
        if (Page *next = first->next(); next && united.contains(next))
            flashes.push_back(united[next]);
        // One growing path: the second flash shows both rounded rectangles, as the first one fades.
        QPainterPath path;
        for (const QRectF &rect : flashes) {
            path.addRoundedRect(rect.adjusted(-10, -5, 10, 5), 5, 5);
            m_overlay->addFlash(path);
        }
        m_overlay->raise();
        m_inTransaction = &item;
        m_flashStartMs = MainQueue::shared().nowMs();
        scheduleStep(m_flashTask, flashStepMs, &EditorView::fadeFlash);
    }
    // The item's beginning (its first rectangle in the document, where a scene's heading stands) comes
    // into view. A rectangle taller than the view (a scene at a high zoom) can never be wholly shown:
    // its top part is enough, and a later rectangle (the next page's top) would hide the heading.
    std::vector<PageRect> placed;
    std::copy_if(rects.begin(), rects.end(), std::back_inserter(placed), [](const PageRect &r) { return r.page; });
    // The arguments are swapped on purpose: a comes first when b is lower, so the minimum is the
    // topmost rectangle.
    const auto beginning = std::min_element(placed.begin(), placed.end(),
                                            [](const PageRect &a, const PageRect &b) { return b.lowerThan(a); });
    if (beginning != placed.end()) {
        const QRectF visible(visibleRect());
        const QRectF start = toView(*beginning);
        // In a view 600 high, a rectangle of 2000 is judged by its top 300 and a line of 12 by its
        // whole height.
        const QRectF head(start.topLeft(), QSizeF(start.width(), std::min(start.height(), visible.height() / 2)));
        if (!visible.contains(head))
            scrollTo(*beginning);
    }
    if (forceSelection) {
        BaseItem *target = nullptr;
        // The walk visits the remaining descendants too, so the test of target keeps the first
        // match.
        item.forSelfAndEachDescendant([&target](BaseItem &candidate) {
            if (!target && candidate.isEditable() && !candidate.insideTitlePage())
                target = &candidate;
        });
        if (target)
            m_controller->selecting().select(*target, 0, true);
    }
}

// The opacity follows the time passed, not the number of steps: after a quarter of flashMs it is
// 0.75, and late steps do not lengthen the fade.
void EditorView::fadeFlash()
{
    m_flashTask.reset();
    const qint64 elapsed = MainQueue::shared().nowMs() - m_flashStartMs;
    if (elapsed >= flashMs) {
        stopFlash();
        return;
    }
    m_overlay->setFlashOpacity(1.0 - double(elapsed) / double(flashMs));
    scheduleStep(m_flashTask, flashStepMs, &EditorView::fadeFlash);
}

// May be called with no flash running; the destructor and hideEvent rely on that.
void EditorView::stopFlash()
{
    unschedule(m_flashTask);
    m_overlay->clearFlashes();
    m_inTransaction = nullptr;
}

// The tick -----------------------------------------------------------------------------------------------------

void EditorView::startTick()
{
    if (m_tickTask)
        return;
    scheduleStep(m_tickTask, tickMs, &EditorView::tick);
}

void EditorView::stopTick()
{
    unschedule(m_tickTask);
}

// Overwrites the stored id without cancelling the task behind it, so the slot must be empty, and
// each step resets its own slot when it runs.
void EditorView::scheduleStep(std::optional<MainQueue::TaskId> &task, qint64 delayMs, void (EditorView::*step)())
{
    QPointer<EditorView> self(this);
    task = MainQueue::shared().postAfter(delayMs, [self, step] {
        if (self)
            (self.data()->*step)();
    });
}

void EditorView::unschedule(std::optional<MainQueue::TaskId> &task)
{
    if (task)
        MainQueue::shared().cancel(*task);
    task.reset();
}

void EditorView::tick()
{
    // The slot still names the task now running; without the reset startTick would return at once
    // and the ticking would end.
    m_tickTask.reset();
    startTick();
    blink();
    if (m_binderLayer)
        m_binderLayer->updateOpacity();
    if (onTick)
        onTick();
}

void EditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_controller)
        startTick();
}

void EditorView::hideEvent(QHideEvent *event)
{
    // A hidden view needs no timed steps. The tick starts again with showEvent, while a flash that
    // was cut short does not resume.
    stopTick();
    stopFlash();
    QWidget::hideEvent(event);
}

// Focus, activity, undo ----------------------------------------------------------------------------------------

std::optional<PagePoint> EditorView::toPagePoint(const QPointF &point, PageView &pageView)
{
    // At zoom 2 the point (120, 60) becomes (60, 30) on the page; the test keeps the division away
    // from zero.
    if (m_zoomFactor <= 0)
        return std::nullopt;
    return PagePoint{point / m_zoomFactor, &pageView.page()};
}

void EditorView::makeFirstResponder()
{
    setFocus(Qt::MouseFocusReason);
}

void EditorView::setAsActive()
{
    if (m_valve)
        m_valve->activeView = this;
}

bool EditorView::active() const
{
    return m_valve && m_valve->activeView == this;
}

void EditorView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    showCaret();
}

void EditorView::undo()
{
    runWhenFree([](EditorController &controller) { controller.undo(); });
}

void EditorView::redo()
{
    runWhenFree([](EditorController &controller) { controller.redo(); });
}

// Runs the operation at once when the controller is free, otherwise tries again after each delay
// until it is. The operation is copied into the task, as the caller's own may be gone by then.
void EditorView::runWhenFree(const std::function<void(EditorController &)> &operation)
{
    if (!controllerAlive())
        return;
    if (!m_controller->inExecution()) {
        operation(*m_controller);
        return;
    }
    // Asked again after the dispatcher's next pass.
    QPointer<EditorView> self(this);
    // The task has to know its id, which exists only after posting, so both share a place that is
    // filled in then.
    auto id = std::make_shared<MainQueue::TaskId>();
    *id = MainQueue::shared().postAfter(Dispatcher::retryDelayMs, [self, operation, id] {
        if (!self)
            return;
        // Taken off the list before the new try, which may put another id there; the destructor
        // cancels what the list still holds.
        std::erase(self->m_waitingOperations, *id);
        self->runWhenFree(operation);
    });
    m_waitingOperations.push_back(*id);
}
