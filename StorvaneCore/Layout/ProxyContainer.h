#pragma once

#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyTable.h"
#include "Layout/StyleCache.h"
#include "Foundation/Result.h"

#include <QHash>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

class AssetLocator;
class ClickableContainer;
class LayoutHost;
class Page;
class PageContainer;
class Revision;
class TextMetrics;

// One entry of the heading table: a scene heading, the page it was laid out on, and its text.
struct SceneInfo
{
    BaseItem *scene = nullptr;
    Page *page = nullptr;
    bool top = false;
    QString label;

    friend bool operator==(const SceneInfo &, const SceneInfo &) = default;
};

// What one layout pass did: the proxies it laid out again (in layout order), how many it kept, how many
// paragraphs it measured off the main thread, and the faults of the tree it met.
struct RelayoutSummary
{
    std::vector<Proxy *> laidOut;
    int kept = 0;
    int measured = 0;
    QStringList problems;
};

// The tree of layout proxies of the revision an editor shows, the map from items to their proxies, the
// proxy factory, the layout pass and the callbacks that keep the tree in step with the item tree, and the
// measured sizes of the dialogue continuation markers. It gives the proxies the canvas container, the
// page container and the text metrics of its editor, which must outlive it.
//
// A fault of the item tree (a container without children, a cycle, a child shared by two parents, a
// second proxy for an item, an item class without proxy kind) is reported (logged and listed in
// `problems()`) and the tree is laid out as far as it is sound. Main thread only.
class ProxyContainer : public ProxyLookup
{
public:
    // Wires itself into the canvas and page containers as their proxy lookup.
    ProxyContainer(LayoutHost &host, CanvasContainer &canvases, PageContainer &pages, TextMetrics &textMetrics);
    ~ProxyContainer() override;

    ProxyContainer(const ProxyContainer &) = delete;
    ProxyContainer &operator=(const ProxyContainer &) = delete;

    CanvasContainer &canvases() const { return m_canvases; }
    PageContainer &pages() const { return m_pages; }
    TextMetrics &textMetrics() const { return m_textMetrics; }
    // The template's answers for the items, kept while a layout pass runs.
    StyleCache &styles() const { return m_styles; }
    // The revision the editor shows; null while it shows none.
    Revision *revision() const;
    // The clickable points whose proxies the relayout clears; optional.
    void setClickables(ClickableContainer *clickables) { m_clickables = clickables; }
    // Where the open package keeps its asset files (the pictures of image items); none while no package
    // is open, when pictures measure as unreadable. Not owned.
    void setAssets(const AssetLocator *assets) { m_assets = assets; }
    const AssetLocator *assets() const { return m_assets; }
    // Reports a fault of the item tree that a proxy met while laying out (logged once, listed in
    // `problems()` and in the pass's summary).
    void reportProblem(const QString &problem) { report(problem); }

    // Whether book paragraphs that follow one another are indented (the package's "auto-indent"
    // setting); on unless a source is set that says otherwise.
    void setAutoIndentSource(std::function<bool()> source) { m_autoIndent = std::move(source); }
    bool autoIndenting() const { return m_autoIndent ? m_autoIndent() : true; }
    // The threads that measure paragraphs in a pass: 1 measures on the calling thread only; 0 (the
    // default) uses the platform's thread pool.
    void setMeasuringThreads(int threads) { m_measuringThreads = threads; }
    // Told by a whole pass how far it is, from 0 to 1 (the share of the proxies laid out; a long
    // paragraph cut page by page moves on within its own share), every few dozen proxies and every page
    // of a long paragraph; the rebuild of the proxy tree before a first pass tells it 0 as it goes. An
    // answer of false stops the pass (or the rebuild) where it is: the pages then hold only part
    // of the text, a layout fit for a window that closes unseen (a cancelled import), never one to show
    // or edit. The watcher runs inside the pass on the main thread and touches neither the model nor
    // the layout. Empty (the default): nothing is told.
    void setPassWatcher(std::function<bool(double done)> watcher) { m_passWatcher = std::move(watcher); }
    // Asked by the cutting of a proxy in a watched pass, with the share of it cut so far: false once the
    // pass is to stop. Always true in a pass nobody watches.
    bool passGoesOn(double shareOfProxy);
    // True while a pass that keeps clean proxies runs: it asked every clean cue that its edits could
    // turn whether it still continues the speech before, and made those that changed dirty.
    bool continuationsChecked() const { return m_continuationsChecked; }

    // --- The tree and the maps

    Proxy *root() const { return m_root.get(); }
    // The last child of a proxy that has children, as the layout order holds it: the nearest proxy before
    // it. Null when the order does not hold the proxy (it is walked again), or holds no child of it there.
    Proxy *lastChildInOrder(const Proxy &proxy) const;
    Proxy *proxyFor(const BaseItem &item) const override;
    Proxy *forItem(const BaseItem &item) const { return proxyFor(item); }
    std::vector<Proxy *> allProxies() const;
    // The proxies of table-of-contents items that the root reaches, in pre-order; found through a kept
    // list, so that asking costs what the tables cost, not what the tree does.
    std::vector<Proxy *> tableOfContentsProxies() const;
    // The faults met since the last rebuild, each once.
    const QStringList &problems() const { return m_problems; }

    // A new proxy of the kind the item's class asks for, not registered; null (and reported) for a class
    // without proxy kind.
    std::shared_ptr<Proxy> newProxy(BaseItem &item);
    // Makes and registers the item's proxy and tells it `created()`. An item that already has one keeps
    // it (reported); null for a class without proxy kind.
    Proxy *createProxy(BaseItem &item);
    // Drops every proxy and canvas and makes the tree again from the shown revision's items. A pass
    // watcher is told 0 every thousand or so proxies made; its false stops the rebuild there, leaving
    // the items after that point without proxies (see setPassWatcher).
    void recreateProxiesAndRebootCanvases();

    // The callbacks of the model observer.
    void itemWasCreated(BaseItem &item);
    void itemWasUpdated(BaseItem &item);
    // Unregisters the item's proxy, takes its canvases off the pages and its stars off their pages, and
    // unlinks it from the proxy tree. Nothing when the item has none.
    void itemWasDeleted(BaseItem &item);
    // Marks the proxy dirty and links it to the proxies of the item's neighbours; a neighbour without
    // proxy is passed over (the next sibling that has one is linked instead).
    void update(Proxy &proxy, BaseItem &item);
    // Called by a proxy that turns dirty: the next pass starts its work there.
    void noteDirty(Proxy &proxy) { m_dirtyNoted.push_back(&proxy); }

    // --- The layout pass

    // Measures the dirty paragraphs, then lays the tree out in post-order from the top of the first page,
    // keeping the layout of every clean proxy whose start did not move. Without a page limit it then
    // removes the pages no canvas uses and tells the listeners when the heading table changed.
    //
    // A pass after edits costs what changed: when the tree's links, the pages and the layout order are
    // as the last complete pass left them, the runs of clean proxies that start where they started then
    // are kept whole (each one started where the one before it ended), and only the pages whose canvases
    // changed are checked. A pass with nothing marked dirty since the last one walks and checks the
    // whole tree.
    //
    // Where a page is locked decides where items go that have no canvas on it: an item turned away from
    // a locked page stands on the next page, or on one made in front of the locked page. A pass that
    // finds other pages locked than the last complete pass found (a lock command, an edit that unlocked
    // the pages it touched, an undo of either, a locked page removed when it emptied) therefore keeps no
    // layout: it lays out every proxy, over the sizes measured. It looks at the locks only when the page
    // container says they may have changed (PageContainer::locksStale()).
    RelayoutSummary relayout(std::optional<qint64> maxPages = std::nullopt);
    const std::vector<SceneInfo> &sceneInfoForPageHeader() const { return m_sceneInfo; }
    // The text of the scene heading recorded for the page; "" when none.
    QString sceneInfo(const Page &page) const;

    // What the cut asks of a page again and again: the y of its content's top (where a ruler stands at
    // the top of the page), the y where its content ends, and whether it is locked. While a pass runs the
    // answers for the page last asked about are kept, as the cut goes page by page and neither a page's
    // geometry nor its lock changes during a pass; outside one every question goes to the page.
    struct PageFacts
    {
        double top = 0;
        double contentBottom = 0;
        bool locked = false;
    };
    PageFacts pageFacts(const Page &page);
    // Ruler::atTop, answered from the page's facts; the ruler must have a page.
    bool atTop(const Ruler &ruler);
    // The revision's paper width in points, kept like the page facts while a pass runs.
    double paperWidth(const Revision &revision);
    // A vector of page rectangles for the kinds that gather their own (statements), so that each layout
    // of one needs no new one; its content is the user's until the next use.
    std::vector<PageRect> &pageRectsScratch() { return m_pageRectsScratch; }

    // The sizes of the revision's MORE and CONT'D texts in the marker font ("?" for an empty text);
    // measured again when the text or the document's book flag changes.
    QSizeF sizeForMore();
    QSizeF sizeForContinue();
    // A marker text in the marker font: Charter in books, Courier New otherwise, 11 points, black.
    AttributedString markerText(const QString &text) const;
    // What follows the name of a cue that repeats the previous speaker: a blank and the revision's
    // continuation label, in the cue's traits. The last one made is kept, as the cues of a script mostly
    // share their traits.
    AttributedString cueContinuationSuffix(const Traits &traits);

    // --- Queries

    struct ProxyCanvases
    {
        Proxy *proxy = nullptr;
        std::vector<CanvasPointer> canvases; // background canvases first
    };
    // The proxies with canvases in the rectangle (widened by 1 on every side), by ascending depth.
    std::vector<ProxyCanvases> proxiesIn(const Page &page, const QRectF &rect) const;
    // Adds every proxy of the tree to the canvas container's refresh area.
    void refreshAll();

    // Walks the proxy tree and the item tree together and logs each pair that differs (another item,
    // another number of children); true when none does.
    bool debugConsistency() const;
    // The map check: every registered proxy stands for the item it is registered under and is not
    // deleted, the tree links are mutual and acyclic, every canvas belongs to a registered proxy, and
    // the layout order kept since the last pass holds the tree in post-order at the places its proxies and
    // the heading table name. The first fault found.
    Result<void, Failure> validate() const;

private:
    void report(const QString &problem);
    // What is wrong with the layout order after a pass (see validate()), if anything.
    std::optional<QString> orderFault() const;
    // Makes and registers the proxy of an item that has none; null for a class without proxy kind.
    Proxy *registerNewProxy(BaseItem &item);
    // The proxies reachable from the root in post-order, each once; faults of the tree are reported and
    // the links that lead into the unsound parts are cut.
    std::vector<Proxy *> soundPostOrder();
    // The next walk's mark; a mark beyond a proxy's room for it is a broken invariant.
    quint64 nextWalkMark();
    // Appends the subtree's proxies in post-order, with free places after each scene and each container
    // at the top level; `base` is the place in the layout order of the first one appended less the size
    // of `order` (each proxy's `orderFirst` is set from it).
    void visitSoundly(Proxy &proxy, quint64 mark, std::vector<Proxy *> &order, std::size_t base = 0);
    // Measures each job's paragraph, on the helpers too; the callers leave out the sizes already cached.
    void measure(const std::vector<MeasuringJob> &jobs);
    // Measures the dirty ones of the proxies, taking the cached sizes first; answers whether any size was
    // missing from the cache.
    bool measureDirty(std::span<Proxy *const> proxies, RelayoutSummary &summary);
    // Drops the kept layout order: the next pass walks the whole tree.
    void forgetOrder()
    {
        m_orderValid = false;
        m_reshaped.clear();
    }
    // A proxy whose subtree changed shape (children linked in or out, or the proxy itself moved): the
    // next pass walks that part of the tree again instead of the whole.
    void noteReshaped(Proxy *proxy)
    {
        if (m_orderValid && proxy)
            m_reshaped.push_back(proxy);
    }
    // Walks again the smallest subtree that holds every reshaped proxy and puts its new post-order in
    // place of its old one in the layout order. A subtree that grew moves the proxies after it up to
    // the nearest free places that hold its growth (the end of the order when none do), renumbering
    // those and the heading table's places; one that shrank leaves free places. The clean proxies of
    // that part whose layout no longer starts where the one before them ends are listed in
    // `m_chainBreaks`. False (the order is then to be walked whole) when the tree outside the subtree
    // cannot be shown unchanged or the walk met a fault.
    bool repairOrder();
    // The nearest proxy of the layout order before a place, over free places; null when none is.
    Proxy *orderedBefore(std::size_t place) const;
    // Whether the pass may keep runs of clean proxies whole (see relayout()).
    bool canLayOutIncrementally(const Page &firstPage) const;
    // The locked pages of the chain that starts with the page, in chain order.
    static std::vector<const Page *> lockedPages(const Page &firstPage);
    // Marks dirty the clean cues whose "(CONT'D)" would now come out otherwise than in their last layout.
    void noteCuesWhoseContinuationChanged();
    // The dirty proxies of the layout order that were noted, each once, by ascending order index.
    std::vector<Proxy *> notedDirtyInOrder(const std::vector<Proxy *> &noted) const;
    // Lays out one proxy of the pass, or keeps it when it is clean and starts where it started before.
    // Answers whether it was laid out.
    bool layOutOrKeep(Proxy &proxy, Ruler &ruler, RelayoutSummary &summary);
    RelayoutSummary relayoutWhole(std::optional<qint64> maxPages, Page &firstPage);
    RelayoutSummary relayoutIncrementally(Page &firstPage);
    // Renews the heading table's entry of a heading laid out again; answers whether it changed.
    bool renewSceneInfo(Proxy &proxy);
    void removeEmptyPages();
    // Tells every listener to draw every page again.
    void redisplayEveryPage();
    // Labels the pages after a pass; every page is drawn again when a label behind a locked page changed.
    void relabelPages();
    // As removeEmptyPages(), over the pages whose canvases changed and their neighbours only.
    void removeEmptyPagesAmong(std::vector<Page *> pages);
    void renumberPages();
    // Keeps the list of table-of-contents proxies in step with the registered proxies.
    void noteRegistered(Proxy &proxy);

    LayoutHost &m_host;
    CanvasContainer &m_canvases;
    PageContainer &m_pages;
    TextMetrics &m_textMetrics;
    mutable StyleCache m_styles;
    ClickableContainer *m_clickables = nullptr;
    const AssetLocator *m_assets = nullptr;
    std::function<bool()> m_autoIndent;
    int m_measuringThreads = 0;
    std::function<bool(double)> m_passWatcher;
    std::size_t m_watchedIndex = 0; // the proxy of the watched pass being laid out, and their count
    std::size_t m_watchedCount = 0;
    bool m_passStopped = false;
    bool m_watchingMeasures = false; // measuring comes first in the share told

    std::shared_ptr<Proxy> m_root;
    ProxyTable m_proxyForItem;
    // Deleted proxies stay alive until the next pass, as neighbours may still name them until then.
    std::vector<std::shared_ptr<Proxy>> m_taggedForDeletion;
    // The children of the proxies deleted since the last pass, which their deletion left without parent.
    std::unordered_set<const Proxy *> m_orphanedByDeletion;
    // The registered proxies of table-of-contents items, in no order.
    std::vector<Proxy *> m_tocProxies;
    std::vector<SceneInfo> m_sceneInfo;
    // The layout order index of each entry's heading, ascending.
    std::vector<std::size_t> m_sceneInfoIndex;
    // The pass's repair of the order wrote other entries into the heading table than it held.
    bool m_headingsRepaired = false;
    // The sound post-order of the last walk and the faults that walk met; valid until a link changes.
    // Null places are free: each scene's run is followed by a few, so that a paragraph added to it moves
    // only the rest of its scene rather than every proxy after it. `m_orderCount` counts the proxies.
    std::vector<Proxy *> m_order;
    std::size_t m_orderCount = 0;
    QStringList m_orderProblems;
    bool m_orderValid = false;
    // The proxies whose subtree changed shape since the last pass, while the order is valid.
    std::vector<Proxy *> m_reshaped;
    // The places, after a repair of the order, of the clean proxies that may not start where the one
    // before them ends; ascending.
    std::vector<std::size_t> m_chainBreaks;
    // The faults a repair's walk met before it gave way to a walk of the whole tree, which no longer meets
    // those whose links the repair cut.
    QStringList m_repairProblems;
    // The last pass laid out the whole order without page limit: each proxy's layout starts where the
    // one before it ended. With the page count of removals and the first page it saw.
    bool m_chainComplete = false;
    quint64 m_removalsSeen = 0;
    const Page *m_firstPageSeen = nullptr;
    // The locked pages of the chain as the last complete pass began, in chain order.
    std::vector<const Page *> m_lockedSeen;
    // The pass under way keeps no layout (see relayout()).
    bool m_keepNothing = false;
    bool m_continuationsChecked = false; // see continuationsChecked()
    // Proxies that turned dirty since the last pass (some may have been cleaned again).
    std::vector<Proxy *> m_dirtyNoted;
    QStringList m_problems;     // each fault once, since the last rebuild
    QStringList m_passProblems; // the faults met by the current pass
    quint64 m_walkMark = 0;

    struct MarkerSize
    {
        QString text;
        bool book = false;
        QSizeF size;
    };
    // The facts of the page last asked about while a pass runs (see pageFacts).
    int m_passDepth = 0;
    const Page *m_factsPage = nullptr;
    PageFacts m_facts;
    const Revision *m_paperWidthRevision = nullptr;
    double m_paperWidth = 0;
    std::vector<PageRect> m_pageRectsScratch;

    struct CueSuffix
    {
        QString label;
        Traits traits;
        AttributedString suffix;
    };
    std::optional<CueSuffix> m_cueSuffix;

    std::optional<MarkerSize> m_sizeForMore;
    std::optional<MarkerSize> m_sizeForContinue;
    QSizeF markerSize(std::optional<MarkerSize> &cache, const QString &text);
};
