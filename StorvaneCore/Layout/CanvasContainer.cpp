#include "Layout/CanvasContainer.h"

#include "Foundation/FatalError.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"
#include "Model/Deletion.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"

#include <algorithm>

namespace {

const std::vector<CanvasPointer> noCanvases;
constexpr std::size_t canvasesPerPage = 32;
// The most bands the refresh area collects before it collects whole pages instead: more than an edit's
// passes need.
constexpr std::size_t keptRefreshRoom = 1024;

// The proxy, then each child's subtree in sibling order, without a std::function per call.
template<class Visit>
void visitSelfAndDescendants(Proxy &proxy, const Visit &visit)
{
    visit(proxy);
    for (Proxy *child = proxy.firstChild; child; child = child->next)
        visitSelfAndDescendants(*child, visit);
}

} // namespace

CanvasContainer::CanvasContainer(LayoutHost &host)
    : m_host(host)
{
}

CanvasContainer::PageCanvases *CanvasContainer::listedForPage(const Page *page) const
{
    if (m_lastPageCanvases && m_lastPage == page)
        return m_lastPageCanvases;
    auto &map = const_cast<QHash<const Page *, PageCanvases> &>(m_canvasesForPage);
    const auto found = map.find(page);
    if (found == map.end())
        return nullptr;
    m_lastPage = page;
    m_lastPageCanvases = &*found;
    return m_lastPageCanvases;
}

const std::vector<CanvasPointer> &CanvasContainer::closed(PageCanvases &canvases)
{
    if (canvases.holes) {
        std::erase(canvases.listed, nullptr);
        canvases.holes = 0;
        canvases.leadingHoles = 0;
    }
    return canvases.listed;
}

void CanvasContainer::forgetLastEntries() const
{
    m_lastPageCanvases = nullptr;
}

CanvasContainer::~CanvasContainer()
{
    forgetLastEntries();
    // Every listed canvas lies on a page that the page order names: emptying the lists of their proxies
    // leaves the canvases to the pages, whose lists hold no proxy. One sweep, page by page in the order
    // they came (close to the order of the canvases' memory), empties the proxies' lists of a page's
    // canvases and then frees them (and the proxies whose last holders they are) while they are at hand;
    // a canvas of a later page that a proxy's list held stays alive through its page's list.
    for (const Page *page : m_pageOrder) {
        const auto onPage = m_canvasesForPage.find(page);
        if (onPage == m_canvasesForPage.end())
            continue;
        for (const CanvasPointer &canvas : onPage->listed) {
            if (canvas)
                canvas->proxy().m_listedCanvases.clear();
        }
        onPage->listed.clear();
    }
}

void CanvasContainer::add(CanvasPointer canvas)
{
    Page *page = canvas->page();
    if (!page)
        fatalError(QStringLiteral("A canvas without page"));
    if (canvas->proxy().isTitleLine()) {
        // A page that turns into a title page takes another label.
        if (page->isTitle() == 0 && m_pages)
            m_pages->noteLabelsStale();
        page->setIsTitle(page->isTitle() + 1);
    }
    PageCanvases *onPage = listedForPage(page);
    if (!onPage) {
        forgetLastEntries();
        onPage = &*m_canvasesForPage.insert(page, {});
        // Room for a page of paragraphs at once rather than growing through every power of two.
        onPage->listed.reserve(canvasesPerPage);
        m_pageOrder.push_back(page);
    }
    onPage->listed.push_back(canvas);
    collect(canvas->pageRect());
    canvas->proxy().m_listedCanvases.push_back(std::move(canvas));
    page->setEmpty(false);
    if (m_pages)
        m_pages->noteChanged(page);
}

std::vector<CanvasPointer> CanvasContainer::allElements() const
{
    std::vector<CanvasPointer> all;
    for (const Page *page : m_pageOrder) {
        const std::vector<CanvasPointer> &canvases = canvasesForPage(*page);
        all.insert(all.end(), canvases.begin(), canvases.end());
    }
    return all;
}

const std::vector<CanvasPointer> &CanvasContainer::canvasesForPage(const Page &page) const
{
    PageCanvases *found = listedForPage(&page);
    return found ? closed(*found) : noCanvases;
}

const CanvasList &CanvasContainer::canvasesForProxy(const Proxy &proxy) const
{
    return proxy.m_listedCanvases;
}

std::vector<CanvasPointer> CanvasContainer::selectableCanvasesIn(const Page &page) const
{
    std::vector<CanvasPointer> selectable;
    for (const CanvasPointer &canvas : canvasesForPage(page)) {
        if (canvas->has(CanvasAttribute::selectable))
            selectable.push_back(canvas);
    }
    return selectable;
}

std::vector<CanvasPointer> CanvasContainer::elements(const PagePoint &point) const
{
    std::vector<CanvasPointer> hits;
    if (!point.page)
        return hits;
    for (const CanvasPointer &canvas : canvasesForPage(*point.page)) {
        if (canvas->contains(point))
            hits.push_back(canvas);
    }
    return hits;
}

std::vector<CanvasPointer> CanvasContainer::canvasFor(const BaseItem &item) const
{
    if (!m_proxies)
        fatalError(QStringLiteral("The canvas container has no proxies"));
    const Proxy *proxy = m_proxies->proxyFor(item);
    return proxy ? canvasesForProxy(*proxy).toVector() : std::vector<CanvasPointer>{};
}

std::vector<PageRect> CanvasContainer::allPageRectsFor(Proxy &proxy) const
{
    std::vector<PageRect> rects;
    allPageRectsFor(proxy, rects);
    return rects;
}

void CanvasContainer::allPageRectsFor(Proxy &proxy, std::vector<PageRect> &rects) const
{
    rects.clear();
    visitSelfAndDescendants(proxy, [this, &rects](Proxy &each) {
        for (const CanvasPointer &canvas : canvasesForProxy(each)) {
            const PageRect &pageRect = canvas->pageRect();
            const auto samePage = std::find_if(rects.begin(), rects.end(), [&pageRect](const PageRect &rect) {
                return rect.page == pageRect.page;
            });
            if (samePage != rects.end())
                samePage->canonical = samePage->canonical.united(pageRect.canonical);
            else
                rects.push_back(pageRect);
        }
    });
}

void CanvasContainer::takeOff(PageCanvases &canvases, const Canvas &canvas)
{
    std::vector<CanvasPointer> &listed = canvases.listed;
    const auto found = std::find_if(listed.begin() + std::ptrdiff_t(canvases.leadingHoles), listed.end(),
                                    [&canvas](const CanvasPointer &each) { return each.get() == &canvas; });
    if (found == listed.end())
        return;
    found->reset();
    ++canvases.holes;
    if (std::size_t(found - listed.begin()) == canvases.leadingHoles) {
        while (canvases.leadingHoles < listed.size() && !listed[canvases.leadingHoles])
            ++canvases.leadingHoles;
    }
    // Closed once half the list is holes, so that a page laid out again and again keeps its size.
    if (canvases.holes * 2 >= listed.size())
        closed(canvases);
}

void CanvasContainer::removeAndAddToRefreshAreaFor(const Proxy &proxy)
{
    if (proxy.m_listedCanvases.empty())
        return;
    // Taken out first: the canvases may hold the last references to the proxy.
    const CanvasList listed = std::move(proxy.m_listedCanvases);
    for (const CanvasPointer &canvas : listed) {
        Page *page = canvas->page();
        if (PageCanvases *onPage = listedForPage(page))
            takeOff(*onPage, *canvas);
        if (canvas->proxy().isTitleLine()) {
            page->setIsTitle(page->isTitle() - 1);
            if (page->isTitle() == 0 && m_pages)
                m_pages->noteLabelsStale();
        }
        collect(canvas->pageRect());
        if (m_pages)
            m_pages->noteChanged(page);
    }
}

void CanvasContainer::addToRefreshArea(const Proxy &proxy)
{
    for (const CanvasPointer &canvas : canvasesForProxy(proxy)) {
        collect(canvas->pageRect());
        canvas->page()->setEmpty(false);
    }
}

void CanvasContainer::addStarsToRefreshArea(const Proxy &proxy)
{
    const CanvasList *found = &proxy.m_listedCanvases;
    if (found->empty())
        return;
    // A clean proxy laid out again only moved: a mark comes or goes only with a change of its text, which
    // makes the proxy dirty, and only its own layouts star pages for its item.
    if (!proxy.dirty() && proxy.m_starless)
        return;
    if (!m_pages)
        fatalError(QStringLiteral("The canvas container has no pages"));
    BaseItem *item = proxy.item();
    const Text *text = item->text();
    // A text with a change or a deletion holds at least one mark; one without marks has no stars.
    const bool marked = text && !text->deletions().isEmpty();
    // Once its stars are renewed below, an item without marks is starred on no page.
    proxy.m_starless = !marked;
    // Most items have no marks and were starred on no page: no star comes or goes.
    if (!marked && item->starredInPage().isEmpty())
        return;
    // A page's colour bands show the newest revision that stars it. A page that the item starred, or
    // stars now, is drawn again whole when that revision is another afterwards; the stars themselves lie
    // beside the item's lines, which the pass draws again.
    struct Bands
    {
        Page *page;
        const Revision *before;
    };
    std::vector<Bands> bands;
    const auto noteBands = [&bands](Page *page) {
        if (std::none_of(bands.begin(), bands.end(), [page](const Bands &entry) { return entry.page == page; }))
            bands.push_back({page, page->hasStarredItems()});
    };
    for (Page *page : item->starredInPage())
        noteBands(page);
    m_pages->removeFromStarredItems(*item);
    for (const CanvasPointer &canvas : *found) {
        if (!canvas->isText() || !marked)
            continue;
        for (const QString &id : text->containsStarIn(canvas->textSlice().range)) {
            Revision *revision = item->context() ? Revision::revisionFor(*item->context(), id) : nullptr;
            if (!revision)
                continue; // the mark of a revision that no longer exists
            Page *page = canvas->page();
            noteBands(page);
            page->addToStarred(item, revision);
        }
    }
    for (const Bands &entry : bands) {
        if (entry.page->hasStarredItems() != entry.before)
            collectPage(entry.page);
    }
}

void CanvasContainer::collectPage(Page *page)
{
    if (m_collectingWholePages) {
        if (!m_wholePages.contains(page)) {
            m_wholePages.insert(page);
            m_refreshPages.push_back(page);
        }
    } else if (std::find(m_refreshPages.begin(), m_refreshPages.end(), page) == m_refreshPages.end()) {
        m_refreshPages.push_back(page);
    }
}

void CanvasContainer::collect(const PageRect &pageRect)
{
    if (m_collectingWholePages) {
        collectPage(pageRect.page);
        return;
    }
    // Each rectangle is drawn again as a full-width band 2 points wider on every side, so rectangles
    // whose bands overlap draw as one band over both: a frame around its paragraphs, the lines of a
    // paragraph cut apart. Keeping them as one costs neither pixel nor call, and the first layout of a
    // long script would otherwise collect a rectangle for every canvas it made.
    QRectF merged = pageRect.canonical;
    while (!m_refreshArea.empty()) {
        const PageRect &last = m_refreshArea.back();
        if (last.page != pageRect.page || last.canonical.top() - 2 > merged.bottom() + 2
            || merged.top() - 2 > last.canonical.bottom() + 2)
            break;
        const double left = std::min(merged.left(), last.canonical.left());
        const double top = std::min(merged.top(), last.canonical.top());
        const double right = std::max(merged.right(), last.canonical.right());
        const double bottom = std::max(merged.bottom(), last.canonical.bottom());
        merged = QRectF(QPointF(left, top), QPointF(right, bottom));
        m_refreshArea.pop_back();
    }
    m_refreshArea.push_back(PageRect{pageRect.page, merged});
    if (m_refreshArea.size() <= keptRefreshRoom)
        return;
    // A first layout of a long script would collect a band for nearly every canvas it made, as much
    // memory as a tenth of its canvases at the layout's peak. Its pages are new, drawn whole anyway.
    m_collectingWholePages = true;
    m_wholePages = QSet<const Page *>(m_refreshPages.begin(), m_refreshPages.end());
    for (const PageRect &collected : m_refreshArea)
        collectPage(collected.page);
    std::vector<PageRect>().swap(m_refreshArea);
}

void CanvasContainer::refreshArea()
{
    const bool changed = !m_refreshArea.empty() || !m_refreshPages.empty();
    const std::vector<PageListener *> listeners = m_host.pageListeners();
    for (const PageRect &pageRect : m_refreshArea) {
        const QRectF &rect = pageRect.canonical;
        const double pageWidth = double(pageRect.page->managedSizeWidth());
        const QRectF band = QRectF(0, rect.y(), pageWidth, rect.height()).adjusted(-2, -2, 2, 2);
        for (PageListener *listener : listeners)
            listener->redisplay(*pageRect.page, band);
    }
    for (Page *page : m_refreshPages) {
        for (PageListener *listener : listeners)
            listener->redisplay(*page, std::nullopt);
    }
    m_refreshArea.clear();
    m_refreshPages.clear();
    m_collectingWholePages = false;
    m_wholePages = {};
    if (!changed)
        return;
    for (PageListener *listener : listeners)
        listener->redisplayEnded();
}
