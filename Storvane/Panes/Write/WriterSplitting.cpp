// The split editors of the Write pane and its three columns.

#include "Writer.h"

#include "PaneView.h"

#include "WriteBackgroundView.h"

#include "EditorView/EditorView.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "Editor/EditorController.h"
#include "Services/Constants.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UserDefaults.h"

#include <QScrollArea>
#include <QSplitter>

namespace {

// Finds the zoom pop-up by its item name, the one createEditorToolbar passes when it adds
// m_zoomButton. The two strings have to stay equal, or the pop-up would stay in view through a
// split. Layout and redraw run once, after the loop.
void hideZoomItems(SimpleToolbar &bar, bool hidden)
{
    for (SimpleToolbarItem *item : bar.items()) {
        if (item->name == QStringLiteral("_ZOOM"))
            item->setHidden(hidden);
    }
    bar.layoutItems();
    bar.recursiveNeedsDisplay();
}

} // namespace

// The toggle commands ------------------------------------------------------------------------------------------

void Writer::verticalSplitView()
{
    toggleSplit(SplitState::vertical);
}

void Writer::horizontalSplitView()
{
    toggleSplit(SplitState::horizontal);
}

// Works as a switch between three states. From none, either command splits. With vertical shown,
// the vertical command unsplits and brings the zoom back, while the horizontal one unsplits and
// splits again the other way, the zoom staying hidden throughout.
void Writer::toggleSplit(SplitState wanted)
{
    if (!m_description)
        return;
    hideZoomItems(*m_mainSimpleToolbar, true);
    // Read before unsplit, which sets the stored state to none; both tests further down need the
    // state the user came from.
    const SplitState was = m_description->splitted;
    if (was != SplitState::none)
        unsplit();
    if (was == wanted)
        hideZoomItems(*m_mainSimpleToolbar, false);
    else
        verticalSplit(true, wanted == SplitState::vertical);
    // Coming from editors one above the other the zoom stays as it was; every other change fits the
    // width again.
    if (was != SplitState::horizontal)
        applyZoom(fitWidthIndex());
}

// Split and unsplit --------------------------------------------------------------------------------------------

void Writer::verticalSplit(bool addDelegate, bool vertical)
{
    if (m_description)
        m_description->splitted = vertical ? SplitState::vertical : SplitState::horizontal;
    // While the list is empty, the outlet's view stands in as the first one.
    EditorView *first = m_editorViews.empty() ? m_editorViewOutlet : m_editorViews.front();
    QScrollArea *oldScroll = first->scrollArea();
    QWidget *container = oldScroll ? oldScroll->parentWidget() : nullptr;
    // An area that already sits in a splitter is split; going on would nest one splitter in
    // another.
    if (!container || qobject_cast<QSplitter *>(container))
        return;
    // Noted before the view moves into a new scroll area, which does not take over the old scroll
    // position. Both halves are scrolled to this corner at the end.
    const QPoint visible = first->visibleRect().topLeft();

    // Side by side, the dividers stand upright: a horizontal splitter.
    m_newSplitView = new QSplitter(vertical ? Qt::Horizontal : Qt::Vertical, container);
    m_newSplitView->setChildrenCollapsible(false);
    m_newSplitView->setHandleWidth(1);
    m_newSplitView->setGeometry(0, 0, 10, 10);
    m_editorSplitViewDelegate = std::make_unique<EditorSplitViewDelegate>(*this, *m_newSplitView);
    QObject::connect(m_newSplitView, &QSplitter::splitterMoved, this, [this](int position, int) {
        if (m_editorSplitViewDelegate)
            m_editorSplitViewDelegate->splitterMoved(position);
    });

    auto *second = new EditorView;
    second->resize(first->size());
    wire(*second);
    second->setTwoPages(first->twoPages());
    EditorView::placeInNewScrollArea(*first, m_newSplitView);
    EditorView::placeInNewScrollArea(*second, m_newSplitView);
    // The old area goes once the first view has left it.
    oldScroll->hide();
    // Deletion waits for the event loop, so the size of the old area can still be read below to
    // share out the room.
    oldScroll->deleteLater();
    for (EditorView *view : {first, second})
        clearBackground(*view->scrollArea());
    const QSize half = oldScroll->size();
    const int along = vertical ? half.width() : half.height();
    // The second half takes the odd pixel: 801 along the split gives 400 and 401, so the sum is
    // kept.
    m_newSplitView->setSizes({along / 2, along - along / 2});
    m_newSplitView->show();

    m_editorViews = {first, second};
    m_valve.activeView = first;
    // With addDelegate false, or without a controller, the second view is wired and placed but
    // gets no setup here.
    if (addDelegate && controllerAlive()) {
        second->setup(*m_controller, m_valve, m_selectionObjects);
        m_controller->sendAllPages(true);
        second->refit();
    }
    layout();
    if (!first->isHidden())
        second->show();
    else
        second->hide();

    const QPointF origin(visible);
    for (EditorView *view : m_editorViews)
        scrollTo(*view, origin);
    // Once more after the layout pass of the split.
    std::weak_ptr<const void> alive = m_lifetime;
    // The pane may be gone when this runs, so the lifetime token is tested before any member is
    // touched. The list is read at that time too: after a quick unsplit only the remaining view is
    // scrolled.
    MainQueue::shared().post([this, alive, origin] {
        if (alive.expired())
            return;
        for (EditorView *view : m_editorViews)
            scrollTo(*view, origin);
    });
}

// Moves the first view out to the splitter's own parent before deleting the splitter, since a
// deleted widget takes its children along. Without a splitter around the view, only the stored
// state changes.
void Writer::unsplit()
{
    if (m_description)
        m_description->splitted = SplitState::none;
    EditorView *first = m_editorViews.empty() ? m_editorViewOutlet : m_editorViews.front();
    QScrollArea *scroll = first->scrollArea();
    auto *split = scroll ? qobject_cast<QSplitter *>(scroll->parentWidget()) : nullptr;
    QWidget *container = split ? split->parentWidget() : nullptr;
    if (!container)
        return;
    // The second view leaves the controller as it goes, with the splitter.
    EditorView::placeInNewScrollArea(*first, container);
    clearBackground(*first->scrollArea());
    first->scrollArea()->setVisible(true);
    delete split;
    m_newSplitView = nullptr;
    m_editorSplitViewDelegate.reset();
    // The second view was destroyed with the splitter and may have been the active one, so the
    // list and the active view must point to the first again before anything is laid out.
    m_editorViews = {first};
    m_valve.activeView = first;
    layout();
    first->refit();
}

// The three columns --------------------------------------------------------------------------------------------

int Writer::storedLeftWidth()
{
    // Nothing stored and a width that truncates to zero both give the default: 0.7 counts as 0,
    // while 180.9 gives 180.
    const std::optional<double> stored = UserDefaults::standard().number(defaultLeftSplitViewKey);
    if (!stored || int(*stored) == 0)
        return defaultLeftSplitView;
    return int(*stored);
}

// While the flag is up, splitterMoved returns at once, so widths set by the program are not stored
// as the user's choice.
void Writer::placeColumns()
{
    m_placingColumns = true;
    const int left = storedLeftWidth();
    const int right = int(defaultRightSplitView);
    // The middle takes what the side columns and the two handles leave: a width of 1000 with 200
    // left, 250 right and handles of 1 gives 548. A pane too narrow for the sides gives 0, not a
    // negative size.
    const int middle = std::max(0, m_splitView->width() - left - right - 2 * m_splitView->handleWidth());
    m_splitView->setSizes({left, middle, right});
    m_placingColumns = false;
}

void Writer::initSplitView()
{
    // Until this is set, splitterMoved ignores moves, so the stored width cannot be overwritten
    // before it has been applied once.
    m_listenTo = true;
    placeColumns();
}

void Writer::splitterMoved(int, int)
{
    if (m_placingColumns || !m_listenTo)
        return;
    // Only the left width is kept; placeColumns gives the right column its constant again. The
    // editors refit because the room between the columns has changed.
    UserDefaults::standard().setNumber(defaultLeftSplitViewKey, m_leftView->width());
    UserDefaults::standard().synchronize();
    for (EditorView *view : m_editorViews)
        view->refit();
}
