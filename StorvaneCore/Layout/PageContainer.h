#pragma once

#include <QSet>
#include <QtGlobal>

#include <functional>
#include <vector>

class BaseItem;
class CanvasContainer;
class LayoutHost;
class Page;
class ProxyLookup;
class Revision;
struct Ruler;

// The pages of the revision an editor shows: made when the layout runs past the last one, numbered,
// labelled, locked and unlocked, and destroyed when the layout no longer fills them. Pages are entities
// of the document's context, chained by `next` and `previous`; each page the container claims points
// back at it (`Page::container`, not owning), and the container clears that pointer when it goes. The
// container must not outlive the document's context. Main thread only.
class PageContainer
{
public:
    explicit PageContainer(LayoutHost &host);
    ~PageContainer();

    PageContainer(const PageContainer &) = delete;
    PageContainer &operator=(const PageContainer &) = delete;

    void setCanvases(CanvasContainer *canvases) { m_canvases = canvases; }
    void setProxies(const ProxyLookup *proxies) { m_proxies = proxies; }
    const ProxyLookup *proxies() const { return m_proxies; }

    // A new page behind `after` (behind the revision's last page when null), labelled "New Page label",
    // with the revision's paper size (500 × 500 without geometry); the pages behind it move up a number.
    Page *newPage(Page *after);
    // Claims the pages of the shown revision, or makes its first page when it has none.
    void readFromRevision();
    // Calls the function for every page of the chain, or only for those behind `after` (none when `after`
    // is not in the chain). The function may destroy the page it is given.
    void each(Page *after, const std::function<void(Page &)> &function);
    // Every page of every revision of the document, in fetch order.
    void eachIncludingAllRevisions(const std::function<void(Page &)> &function);

    // Destroys the pages behind the ruler's page, the last one first, locked or not, up to the last one
    // that holds a canvas. Needs the canvases.
    void destroyEmptyPagesAfter(const Ruler &ruler);
    // Takes the page out of its chain and its revision, tells the listeners, and deletes it.
    void destroy(Page &page);
    // Destroys every page of the chain that holds no canvas, locked or not. Needs the canvases.
    void destroyEmptyPages();

    // How many pages the container has destroyed so far; a layout that names a page holds only while
    // this count stays as it was.
    quint64 removals() const { return m_removals; }
    // The pages made, or whose canvases came or went, since the last `takeChangedPages()`: only they
    // (and their neighbours) can have become empty. A destroyed page leaves the list.
    void noteChanged(Page *page);
    std::vector<Page *> takeChangedPages();

    // Removes the item's stars from every page; answers the pages left without any star, in the order met.
    std::vector<Page *> removeFromStarredItems(BaseItem &item);

    // Unlocks every page on which the item has a canvas (before an edit touches it).
    void unlockPage(BaseItem &item);
    // Unlocking deletes the lock records of the items that now lie on no locked page; locking records
    // where each item on the page was laid out. Nothing when the page already is in that state. Both need
    // the canvases and the proxies.
    void unlock(Page &page);
    void lock(Page &page);

    // Renews the labels of the chain: title pages "", "ii", "iii", ...; without locked pages the other
    // pages 1, 2, ...; with locked pages, the pages behind a locked page take its label and a letter
    // suffix ("12A", "12B", ...), kept unique. Answers whether a page behind a locked one changed its label.
    bool updatePageLabels();
    // Whether a label may be out of date: a page was made, destroyed, locked or unlocked, became a title
    // page or stopped being one, since the labels were last renewed. Changes made in the store past the
    // container (an undo) are not seen.
    bool labelsStale() const { return m_labelsStale; }
    void noteLabelsStale() { m_labelsStale = true; }
    // Whether the locked pages of the chain may differ from those the layout last saw: a page was
    // locked, unlocked, or removed while locked, or the revision's pages were claimed, since the layout
    // last looked. A lock changed in the store past the container (an undo) is noted by whoever sees it.
    bool locksStale() const { return m_locksStale; }
    void noteLocksStale() { m_locksStale = true; }
    void clearLocksStale() { m_locksStale = false; }

private:
    Revision &revision() const;
    void unlink(Page &page);
    void remove(Page &page);
    // The items whose proxies have canvases on the page, each once, in canvas order.
    std::vector<BaseItem *> itemsOn(Page &page) const;

    LayoutHost &m_host;
    CanvasContainer *m_canvases = nullptr;
    const ProxyLookup *m_proxies = nullptr;
    QSet<Page *> m_claimed;
    QSet<Page *> m_changed;
    Page *m_lastChanged = nullptr;
    quint64 m_removals = 0;
    bool m_labelsStale = true;
    bool m_locksStale = true;
};

// The letters that follow a locked page's label on the pages behind it: A to Z, a to z, then AA, AB, ...
QString pageLabelSuffix(qsizetype index);
