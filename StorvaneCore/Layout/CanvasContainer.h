#pragma once

#include "Layout/Canvas.h"

#include <QHash>
#include <QSet>

#include <vector>

class BaseItem;
class LayoutHost;
class Page;
class PageContainer;
class Proxy;
class ProxyLookup;

// Every canvas of one editor, by page and by proxy, and what must be drawn again since the last flush:
// the rectangles of canvases that came or went, and whole pages whose star markers changed.
//
// Each live canvas is listed once under its page and once under its proxy; the refresh area keeps only
// the rectangles (a canvas never changes its page or rectangle). A proxy whose canvases are taken off
// keeps an empty list, and the container's destruction empties every list. A page's `isTitle` counts the
// canvases of title lines listed on it; a new canvas clears its page's `empty` flag. Pages are keys by
// identity. Main thread only.
class CanvasContainer
{
public:
    explicit CanvasContainer(LayoutHost &host);
    ~CanvasContainer();

    CanvasContainer(const CanvasContainer &) = delete;
    CanvasContainer &operator=(const CanvasContainer &) = delete;

    // The proxies (for canvasFor) and pages (for the stars); set while the editor wires its parts.
    void setProxies(const ProxyLookup *proxies) { m_proxies = proxies; }
    const ProxyLookup *proxies() const { return m_proxies; }
    void setPages(PageContainer *pages) { m_pages = pages; }

    // Registers a new canvas: listed under its page and proxy, and added to the refresh area. A proxy's
    // canvases are all listed in one container (the one the proxy was made for).
    void add(CanvasPointer canvas);

    // Every canvas: pages in the order their first canvas came, canvases in registration order.
    std::vector<CanvasPointer> allElements() const;
    const std::vector<CanvasPointer> &canvasesForPage(const Page &page) const;
    const CanvasList &canvasesForProxy(const Proxy &proxy) const;
    std::vector<CanvasPointer> selectableCanvasesIn(const Page &page) const;
    // The canvases of the point's page that contain it, in registration order.
    std::vector<CanvasPointer> elements(const PagePoint &point) const;
    // The canvases of the item's proxy; empty without proxy. Needs the proxies.
    std::vector<CanvasPointer> canvasFor(const BaseItem &item) const;
    // One rectangle per page over the canvases of the proxy and its descendants, pages in the order of
    // their first canvas.
    std::vector<PageRect> allPageRectsFor(Proxy &proxy) const;
    // The same into `rects`, emptied first, so that a caller asking for many proxies in turn reuses one
    // vector.
    void allPageRectsFor(Proxy &proxy, std::vector<PageRect> &rects) const;

    // Takes the proxy's canvases off their pages and adds them to the refresh area.
    void removeAndAddToRefreshAreaFor(const Proxy &proxy);
    // Adds the proxy's canvases to the refresh area, to draw them again without layout.
    void addToRefreshArea(const Proxy &proxy);
    // After the proxy's layout: renews the change stars of its item on the pages its canvases lie on, and
    // collects the pages whose colour bands changed with them (the newest revision that stars the page).
    // A revision id that names no revision of the document is ignored. Needs the pages.
    void addStarsToRefreshArea(const Proxy &proxy);
    // Tells every listener, in order, to draw again a full-width band (2 points wider on every side)
    // around each collected canvas (one band for canvases collected one after another on a page whose
    // bands overlap), then each collected page whole, and when there was any, that they were all told;
    // then forgets them. Once more bands are collected than an edit's passes need (a first layout, a
    // change to the whole script), the pages of the bands are collected whole instead, each once, so
    // that the area does not grow with the script.
    void refreshArea();

    const std::vector<PageRect> &pendingRefreshArea() const { return m_refreshArea; }
    const std::vector<Page *> &pendingRefreshPages() const { return m_refreshPages; }

private:
    // A page's canvases in registration order. A canvas taken off leaves a hole (a null pointer) rather
    // than moving every later canvas: a layout pass takes a page's canvases off front to back. The holes
    // are closed before the list is read, and once they are as many as the canvases.
    struct PageCanvases
    {
        std::vector<CanvasPointer> listed;
        std::size_t holes = 0;
        std::size_t leadingHoles = 0; // the holes before the first canvas, where a search starts
    };
    // The canvases listed under the page, holes and all; null when none are. The entry found last is
    // kept, as canvases are added and read page after page.
    PageCanvases *listedForPage(const Page *page) const;
    // The page's list with its holes closed.
    static const std::vector<CanvasPointer> &closed(PageCanvases &canvases);
    // Takes the canvas off the page's list, if it is there.
    static void takeOff(PageCanvases &canvases, const Canvas &canvas);
    // Forgets the kept entry; every insertion into or removal from the map may move its entries.
    void forgetLastEntries() const;
    // Adds a canvas's rectangle to the refresh area, as one with the rectangles collected last on the
    // same page whose bands it overlaps.
    void collect(const PageRect &pageRect);
    // Adds the page to those drawn again whole, unless it is there already.
    void collectPage(Page *page);

    LayoutHost &m_host;
    const ProxyLookup *m_proxies = nullptr;
    PageContainer *m_pages = nullptr;
    std::vector<Page *> m_pageOrder;
    // The canvases under each proxy are listed in the proxy itself (Proxy::m_listedCanvases).
    QHash<const Page *, PageCanvases> m_canvasesForPage;
    std::vector<PageRect> m_refreshArea;
    std::vector<Page *> m_refreshPages;
    // Set once the bands outgrew their room until the next flush: pages are then collected whole, and
    // this set tells which pages are collected already.
    bool m_collectingWholePages = false;
    QSet<const Page *> m_wholePages;
    mutable const Page *m_lastPage = nullptr;
    mutable PageCanvases *m_lastPageCanvases = nullptr;
};
