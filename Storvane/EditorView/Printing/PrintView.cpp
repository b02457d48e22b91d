/*
 * Keeps one page view per page of the shown revision and works out which pages a job prints.
 * attach() registers with the controller and walks its pages; from then on modified() adds or
 * drops single page views. The list of pages to print is separate: allPages() computes it from the
 * restriction fields and caches it, and page numbers are positions in that list. The controller is
 * held by plain pointer, with a weak lifetime token that is checked before the pointer is used to
 * join, leave or query it.
 */
#include "PrintView.h"

#include "EditorView/PageView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Layout/PageGeometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"

#include <algorithm>

PrintView::PrintView(EditorController &controller, PackageManager &packageManager)
    : m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
    , m_packageManager(&packageManager)
{
    setAttribute(Qt::WA_DontShowOnScreen);
}

PrintView::~PrintView()
{
    detach();
}

bool PrintView::controllerAlive() const
{
    return !m_controllerAlive.expired();
}

void PrintView::attach()
{
    if (m_attached || !controllerAlive())
        return;
    m_controller->delegates().add(*this, true);
    m_attached = true;
    for (Page *page = m_controller->pageQueries().page(0); page; page = page->next())
        addIfMissingFromCurrentRevision(*page);
}

void PrintView::detach()
{
    // The view may go after its controller; the delegate list is touched only while the token
    // shows the controller alive.
    if (m_attached && controllerAlive())
        m_controller->delegates().remove(*this);
    m_attached = false;
}

const std::vector<Page *> &PrintView::allPages()
{
    // The optional tells a list not yet computed from one that is empty, so an empty result is
    // cached too.
    if (!m_allPages) {
        if (!controllerAlive())
            m_allPages.emplace();
        else if (onlyPagesWithCharacters)
            m_allPages = onlyPagesWithTheseCharacters.empty() ? std::vector<Page *>()
                                                              : m_controller->pageQueries().allPages(onlyPagesWithTheseCharacters);
        else if (onlyPagesWithChanges)
            m_allPages = m_controller->pageQueries().allPagesWithChanges();
        else
            m_allPages = m_controller->pageQueries().allPages({});
    }
    return *m_allPages;
}

PrintView::PageRange PrintView::knowsPageRange()
{
    return {1, int(allPages().size())};
}

Page *PrintView::pageNumbered(int n)
{
    const std::vector<Page *> &pages = allPages();
    if (n < 1 || n > int(pages.size()))
        return nullptr;
    // Numbers start at 1 and the vector at 0, so page 1 is pages[0].
    return pages[std::size_t(n - 1)];
}

std::optional<QRectF> PrintView::rectForPage(int n)
{
    Page *page = pageNumbered(n);
    if (!page)
        return std::nullopt;
    const PageView *view = viewFor(*page);
    if (!view)
        return std::nullopt;
    return PageGeometry(*page).printableAreaRect().translated(view->geometry().topLeft());
}

void PrintView::buildPageViews()
{
    for (Page *page : allPages())
        addIfMissingFromCurrentRevision(*page);
}

PageView *PrintView::viewFor(const Page &page) const
{
    const auto found = m_viewForPage.find(&page);
    return found == m_viewForPage.end() ? nullptr : found->second;
}

void PrintView::addIfMissingFromCurrentRevision(Page &page)
{
    // Pages that are deleted, belong to another revision or already have a view are passed over,
    // which makes repeated calls harmless.
    if (!controllerAlive() || page.removedFromContext() || page.revision() != &m_controller->revision()
        || viewFor(page))
        return;
    const QSizeF size = page.size();
    // The offset counts page heights: offset 2 on a page 792 points high puts the top at 1584.
    const QRect frame(0, int(double(page.offset()) * size.height()), int(size.width()), int(size.height()));
    auto *view = new PageView(*m_controller, nullptr, frame, page, *this, this);
    m_pageViews.push_back(view);
    m_viewForPage[&page] = view;
    update();
    // The total only grows by union; removing a page view does not shrink it.
    m_totalSize = m_totalSize ? m_totalSize->united(QRectF(frame)) : QRectF(frame);
    resize(m_totalSize->size().toSize());
}

void PrintView::removeIfNotInWrongRevision(Page &page)
{
    // The page keeps its view only while the controller lives and the page is still in its shown
    // revision.
    if (controllerAlive() && !page.removedFromContext() && page.revision() == &m_controller->revision())
        return;
    deletePageView(m_pageViews, m_viewForPage, page);
}

void PrintView::redisplay(Page &page, const std::optional<QRectF> &)
{
    if (PageView *view = viewFor(page))
        view->update();
}

void PrintView::redisplayEveryPage(Revision &)
{
    for (PageView *view : m_pageViews)
        view->update();
}

void PrintView::modified(Page &page)
{
    // A page with a view can only lose it here, and one without can only gain it, so one notice
    // covers both a page that left the revision and one that joined it.
    if (viewFor(page))
        removeIfNotInWrongRevision(page);
    else
        addIfMissingFromCurrentRevision(page);
}
