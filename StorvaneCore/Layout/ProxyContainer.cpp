/*
 * Keeps a tree of layout proxies matched to the items of the shown revision, with a table from
 * item to proxy that shares in owning them. A rebuild makes and links the whole tree in one walk;
 * after that the model's callbacks register, relink or unlink one proxy at a time. Creation
 * registers a proxy without links, and a later update() sets them from the item's neighbours.
 * These changes leave notes behind (dirty proxies, reshaped subtrees, a dropped order) from which
 * the next layout pass finds its work. The remaining code answers the layout's repeated questions
 * from small caches, finds the canvases in a rectangle, and checks tree, table and order against
 * each other.
 */
#include "Layout/ProxyContainer.h"

#include "Foundation/FatalError.h"
#include "Layout/Clickable.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyKinds.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Geometry.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Services/Log.h"
#include "Text/TextFrame.h"

#include <algorithm>

ProxyContainer::ProxyContainer(LayoutHost &host, CanvasContainer &canvases, PageContainer &pages,
                               TextMetrics &textMetrics)
    : m_host(host)
    , m_canvases(canvases)
    , m_pages(pages)
    , m_textMetrics(textMetrics)
{
    // The two containers learn of each other here as well as of this object, so both must be
    // constructed before it.
    m_canvases.setProxies(this);
    m_canvases.setPages(&m_pages);
    m_pages.setProxies(this);
    m_pages.setCanvases(&m_canvases);
}

ProxyContainer::~ProxyContainer()
{
    // Each lookup is cleared only while it still names this object: a second proxy container wired
    // to the same canvases and pages has replaced it by then, and its link must survive.
    if (m_canvases.proxies() == this)
        m_canvases.setProxies(nullptr);
    if (m_pages.proxies() == this)
        m_pages.setProxies(nullptr);
}

Revision *ProxyContainer::revision() const
{
    return m_host.shownRevision();
}

void ProxyContainer::report(const QString &problem)
{
    // The pass's list takes every report, the lasting list and the log take the first one. A fault
    // met twice in one pass therefore stands twice in `m_passProblems`, once in `m_problems` and
    // once in the log.
    m_passProblems.append(problem);
    if (m_problems.contains(problem))
        return;
    m_problems.append(problem);
    logw(DebugRealm::layout, QStringLiteral("Layout: ") + problem);
}

namespace {

// How many proxies the rebuild of the tree makes between two questions to a pass watcher: a few
// milliseconds' work, so that a progress dialog paints and hears its Cancel button.
constexpr qsizetype proxiesPerWatchedSetup = 1024;

// The number of items of the tree under the root, to size the maps; a damaged tree whose links loop is
// counted up to a bound.
qsizetype itemCountHint(BaseItem &root)
{
    // 1 << 20 is 1,048,576 items. The result serves as a reserve size, so a count cut short costs
    // some growth of the table and nothing else.
    constexpr qsizetype bound = qsizetype(1) << 20;
    qsizetype count = 0;
    std::vector<BaseItem *> pending{&root};
    while (!pending.empty() && count < bound) {
        BaseItem *item = pending.back();
        pending.pop_back();
        ++count;
        // The items still waiting count against the bound too. This ends the walk along a sibling
        // list that loops and keeps `pending` from growing past the bound.
        for (BaseItem *child = item->firstChild(); child && count + qsizetype(pending.size()) < bound;
             child = child->next())
            pending.push_back(child);
    }
    return count;
}

} // namespace

// --- The maps

Proxy *ProxyContainer::proxyFor(const BaseItem &item) const
{
    return m_proxyForItem.find(item);
}

std::vector<Proxy *> ProxyContainer::allProxies() const
{
    std::vector<Proxy *> proxies;
    proxies.reserve(std::size_t(m_proxyForItem.size()));
    m_proxyForItem.forEach([&proxies](const std::shared_ptr<Proxy> &proxy) { proxies.push_back(proxy.get()); });
    return proxies;
}

// The switch names its cases without a default, and the kinds that have no proxy break out of it
// to the report and the null result. Callers must be ready for null. Nothing is registered here,
// so the returned pointer is the sole owner until the caller stores it.
std::shared_ptr<Proxy> ProxyContainer::newProxy(BaseItem &item)
{
    switch (item.type()) {
    case ItemType::parenthetical: return std::make_shared<ParentheticalProxy>(&item, *this);
    case ItemType::persona: return std::make_shared<PersonaProxy>(&item, *this);
    case ItemType::scene: return std::make_shared<SceneProxy>(&item, *this);
    case ItemType::act: return std::make_shared<ActProxy>(&item, *this);
    case ItemType::title: return std::make_shared<TitleProxy>(&item, *this);
    case ItemType::statement: return std::make_shared<StatementProxy>(&item, *this);
    case ItemType::general: return std::make_shared<GeneralProxy>(&item, *this);
    case ItemType::intExt: return std::make_shared<IntExtProxy>(&item, *this);
    case ItemType::dualStatement: return std::make_shared<DualStatementProxy>(&item, *this);
    case ItemType::dialog: return std::make_shared<DialogueProxy>(&item, *this);
    case ItemType::actInfo: return std::make_shared<ActInfoProxy>(&item, *this);
    case ItemType::figure: return std::make_shared<FigureProxy>(&item, *this);
    case ItemType::image: return std::make_shared<ImageProxy>(&item, *this);
    case ItemType::root: return std::make_shared<RootProxy>(&item, *this);
    case ItemType::titlePage: return std::make_shared<TitlePageProxy>(&item, *this);
    case ItemType::tocContainer: return std::make_shared<TocContainerProxy>(&item, *this);
    case ItemType::toc: return std::make_shared<TocProxy>(&item, *this);
    case ItemType::clickable:
    case ItemType::placeHolder:
    case ItemType::border:
    case ItemType::dramatisPersonae:
        break;
    }
    report(QStringLiteral("Item not found: ") + item.description());
    return nullptr;
}

Proxy *ProxyContainer::createProxy(BaseItem &item)
{
    // The existing proxy is handed back rather than replaced, since its neighbours and canvases
    // refer to it by address.
    if (Proxy *existing = proxyFor(item)) {
        report(QStringLiteral("A second proxy for ") + item.description());
        return existing;
    }
    return registerNewProxy(item);
}

Proxy *ProxyContainer::registerNewProxy(BaseItem &item)
{
    // The raw pointer is taken before the shared one is moved into the table, which owns the proxy
    // from then on. The insertion comes before `created()`, so a lookup of the item made from
    // there already finds its proxy.
    std::shared_ptr<Proxy> proxy = newProxy(item);
    if (!proxy)
        return nullptr;
    Proxy *made = proxy.get();
    // A new proxy starts dirty without telling; it joins the layout order when its links are set (by its
    // own update or its neighbours').
    m_dirtyNoted.push_back(made);
    m_proxyForItem.insert(std::move(proxy));
    noteRegistered(*made);
    made->created();
    return made;
}

// Both ways of registering, the rebuild and registerNewProxy(), pass through here, and
// itemWasDeleted() takes the entry out again. A new way to register must call it too, or its
// tables are missing from tableOfContentsProxies().
void ProxyContainer::noteRegistered(Proxy &proxy)
{
    if (const BaseItem *item = proxy.item(); item && item->type() == ItemType::toc)
        m_tocProxies.push_back(&proxy);
}

std::vector<Proxy *> ProxyContainer::tableOfContentsProxies() const
{
    // Each proxy's place is the list of its and its ancestors' positions among their siblings, from the
    // root down; a proxy that its parent's children do not lead to is not reached from the root.
    std::vector<std::pair<std::vector<qsizetype>, Proxy *>> placed;
    for (Proxy *proxy : m_tocProxies) {
        std::vector<qsizetype> place;
        Proxy *at = proxy;
        bool reached = true;
        for (qsizetype steps = 0; at != m_root.get(); ++steps) {
            Proxy *parent = at->parent;
            // A sound chain of parents cannot be longer than the number of registered proxies, so
            // a longer one must loop and is given up. Without a root the climb ends at a null
            // parent, and no table is reached.
            if (!parent || std::size_t(steps) > m_proxyForItem.size()) {
                reached = false;
                break;
            }
            qsizetype index = 0;
            Proxy *child = parent->firstChild;
            for (; child && child != at; child = child->next)
                ++index;
            if (!child) {
                reached = false;
                break;
            }
            // Positions are gathered from the proxy upwards and turned round below. A table that
            // is the first child of the root's third child collects 0, then 2, and gets the place
            // {2, 0}.
            place.push_back(index);
            at = parent;
        }
        if (!reached)
            continue;
        std::reverse(place.begin(), place.end());
        placed.emplace_back(std::move(place), proxy);
    }
    // Vectors compare element by element, and a prefix sorts before what extends it: {1} comes
    // before {2, 0}, and {2} before {2, 0}. That is pre-order, with an ancestor ahead of its
    // descendants.
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Proxy *> proxies;
    proxies.reserve(placed.size());
    for (const auto &[place, proxy] : placed)
        proxies.push_back(proxy);
    return proxies;
}

// A shown revision is a precondition. The old proxies' canvases go first, while the proxies they
// refer to are still alive; the table and the lists of raw pointers are emptied next, and the new
// tree is built last.
void ProxyContainer::recreateProxiesAndRebootCanvases()
{
    Revision *shown = revision();
    if (!shown)
        fatalError(QStringLiteral("The proxy container rebuilds without revision"));
    m_proxyForItem.forEach(
        [this](const std::shared_ptr<Proxy> &proxy) { m_canvases.removeAndAddToRefreshAreaFor(*proxy); });
    BaseItem *rootItem = shown->root();
    // Sized once for the whole tree: growing the maps item by item moves every entry several times.
    const qsizetype expected = itemCountHint(*rootItem);
    m_proxyForItem.clear();
    m_proxyForItem.reserve(std::size_t(expected));
    // The orphan set, the table-of-contents list and the dirty list hold plain pointers to proxies
    // that die with the table, so they have to be emptied along with it.
    m_taggedForDeletion.clear();
    m_orphanedByDeletion.clear();
    m_tocProxies.clear();
    m_problems.clear();
    m_dirtyNoted.clear();
    forgetOrder();
    m_root.reset();

    // Made and linked in one pre-order walk, as update() links them: a neighbour without proxy is passed
    // over. The item tree may be damaged: an item met again already has its proxy and is not followed.
    // A pass watcher is asked every so many proxies, with nothing of the pass done yet; its false stops
    // the walk: the proxies made so far stay linked, the rest of the items have none (the tree of a
    // window that closes unseen).
    qsizetype made = 0;
    bool stopped = false;
    const auto build = [&](const auto &self, BaseItem &item, Proxy *parent) -> Proxy * {
        // The counter advances only while a watcher is set, so the questions come at the 1024th
        // item, the 2048th and so on. The item at which the answer is false still gets its proxy,
        // but its children are not entered, and the loops of its ancestors end once it is linked.
        if (m_passWatcher && ++made % proxiesPerWatchedSetup == 0 && !m_passWatcher(0))
            stopped = true;
        std::shared_ptr<Proxy> entry = newProxy(item);
        Proxy *proxy = entry.get();
        if (proxy) {
            m_proxyForItem.insert(std::move(entry));
            noteRegistered(*proxy);
            proxy->created();
            proxy->parent = parent;
        }
        // The last child that got a proxy, not the last child item. Of siblings A, X and B where X
        // has no proxy kind, B is linked straight behind A.
        Proxy *previousChild = nullptr;
        for (BaseItem *child = item.firstChild(); child && !stopped; child = child->next()) {
            // The rest of this sibling list is given up, not just the one item: its next() would
            // lead on into siblings already visited or into another parent's children.
            if (m_proxyForItem.contains(*child)) {
                report(QStringLiteral("An item met twice in the tree: ") + child->description());
                break;
            }
            Proxy *made = self(self, *child, proxy);
            // Below an item without proxy kind the children still get proxies, registered but with
            // a null parent. They are linked to nobody here, so the root does not reach them.
            if (!made || !proxy)
                continue;
            made->previous = previousChild;
            if (previousChild)
                previousChild->next = made;
            else
                proxy->firstChild = made;
            previousChild = made;
        }
        return proxy;
    };
    // The root shares ownership with its entry in the table. It stays empty when the root item
    // itself got no proxy.
    if (Proxy *root = build(build, *rootItem, nullptr))
        m_root = root->shared_from_this();
}

// --- The callbacks of the model observer

void ProxyContainer::itemWasCreated(BaseItem &item)
{
    // An item that already has a proxy is passed over quietly here; createProxy() would report it
    // as a fault.
    if (!proxyFor(item))
        createProxy(item);
}

void ProxyContainer::itemWasUpdated(BaseItem &item)
{
    if (Proxy *proxy = proxyFor(item))
        update(*proxy, item);
}

void ProxyContainer::itemWasDeleted(BaseItem &item)
{
    // Taking the entry out first means that lookups made from here on no longer find the proxy,
    // while the local pointer keeps it alive for the steps below that still need it.
    std::shared_ptr<Proxy> proxy = m_proxyForItem.take(item);
    if (!proxy)
        return;
    // A proxy left without parent by its parent's deletion lies in the part of the tree that deletion
    // noted (the store reports a container before what it holds).
    if (proxy->parent)
        noteReshaped(proxy->parent);
    else if (!m_orphanedByDeletion.contains(proxy.get()))
        forgetOrder();
    std::erase(m_tocProxies, proxy.get());
    m_canvases.removeAndAddToRefreshAreaFor(*proxy);
    if (m_clickables)
        m_clickables->removeFor(*proxy);
    m_pages.removeFromStarredItems(item);

    // Unlinked at once, so that no neighbour is left naming it; the neighbours' updates link them anew.
    if (proxy->previous && proxy->previous->next == proxy.get())
        proxy->previous->next = proxy->next;
    if (proxy->next && proxy->next->previous == proxy.get())
        proxy->next->previous = proxy->previous;
    if (proxy->parent && proxy->parent->firstChild == proxy.get())
        proxy->parent->firstChild = proxy->next;
    // The children keep their sibling links, which this loop itself follows. One that has already
    // moved to another parent keeps that parent and is not noted as an orphan.
    for (Proxy *child = proxy->firstChild; child; child = child->next) {
        if (child->parent == proxy.get()) {
            child->parent = nullptr;
            m_orphanedByDeletion.insert(child);
        }
    }
    // The parent and the previous sibling are reached through the proxy's own links, so they must
    // be marked before those links are cleared below.
    if (proxy->parent)
        proxy->parent->makeSelfAndParentDirty();
    if (proxy->previous)
        proxy->previous->setDirty(true);
    proxy->previous = proxy->next = proxy->parent = nullptr;
    proxy->deleted = true;
    // The comparison has to come before the move into the deletion list, which leaves `proxy`
    // empty.
    if (m_root == proxy)
        m_root.reset();
    m_taggedForDeletion.push_back(std::move(proxy));
}

void ProxyContainer::update(Proxy &proxy, BaseItem &item)
{
    // Marked dirty even when no link turns out to differ, since an update may concern the item's
    // content alone.
    proxy.setDirty(true);
    const auto proxyOfSibling = [this](BaseItem *sibling, bool forward) -> Proxy * {
        for (; sibling; sibling = forward ? sibling->next() : sibling->previous()) {
            if (Proxy *found = proxyFor(*sibling))
                return found;
        }
        return nullptr;
    };
    // Only this proxy's four links are worked out and set; the neighbours' links back to it come
    // from their own updates. Until those have run, the tree may be linked one way only.
    Proxy *previous = proxyOfSibling(item.previous(), false);
    Proxy *next = proxyOfSibling(item.next(), true);
    Proxy *firstChild = proxyOfSibling(item.firstChild(), true);
    Proxy *parent = item.parent() ? proxyFor(*item.parent()) : nullptr;
    // With the links unchanged the subtree keeps its shape and the layout order stays usable, so a
    // plain edit of text causes no new walk.
    if (previous == proxy.previous && next == proxy.next && firstChild == proxy.firstChild && parent == proxy.parent)
        return;
    // The proxy's own subtree and those of the parents it leaves and joins change shape.
    noteReshaped(&proxy);
    // The old parent has to be noted before `proxy.parent` is overwritten. Either parent may be
    // null, which noteReshaped() ignores.
    noteReshaped(proxy.parent);
    noteReshaped(parent);
    proxy.previous = previous;
    proxy.next = next;
    proxy.firstChild = firstChild;
    proxy.parent = parent;
}

// --- Page facts

ProxyContainer::PageFacts ProxyContainer::pageFacts(const Page &page)
{
    // One page is remembered, by address, and a question about another page replaces it. Outside a
    // pass the kept facts are neither read nor written, so a change of geometry or lock shows at
    // once.
    if (m_passDepth > 0 && m_factsPage == &page)
        return m_facts;
    PageFacts facts;
    // As Ruler::atTop reads it: the top margin of the revision's geometry.
    const Revision *revision = page.revision();
    const Geometry *geometry = revision ? revision->geometry() : nullptr;
    facts.top = geometry ? double(geometry->marginTop()) : Geometry::defaultMargin;
    facts.contentBottom = page.contentBottom();
    facts.locked = page.managedLocked();
    if (m_passDepth > 0) {
        m_factsPage = &page;
        m_facts = facts;
    }
    return facts;
}

double ProxyContainer::paperWidth(const Revision &revision)
{
    // The width is kept by the revision's address and not checked again, so it must not change
    // while a pass runs.
    if (m_passDepth > 0 && m_paperWidthRevision == &revision)
        return m_paperWidth;
    const double width = revision.paperWidthPts();
    if (m_passDepth > 0) {
        m_paperWidthRevision = &revision;
        m_paperWidth = width;
    }
    return width;
}

bool ProxyContainer::atTop(const Ruler &ruler)
{
    if (!ruler.page)
        fatalError(QStringLiteral("A ruler without page has no top"));
    // The comparison is exact, with no tolerance: for a top of 72, a ruler at 72 is at the top and
    // one at 72.001 is not. A ruler counts as being there when its y was set from that same value.
    return ruler.y == pageFacts(*ruler.page).top;
}

// --- Marker sizes

AttributedString ProxyContainer::markerText(const QString &text) const
{
    Revision *shown = revision();
    // Without a revision or a root item the document counts as no book, which selects Courier New.
    const bool book = shown && shown->root() && m_styles.bookBased(*shown->root());
    TextAttributes attributes;
    attributes.font = Font{book ? QStringLiteral("Charter") : QStringLiteral("Courier New"), 11};
    attributes.foregroundColor = QColor(0, 0, 0);
    return AttributedString(text, attributes);
}

AttributedString ProxyContainer::cueContinuationSuffix(const Traits &traits)
{
    const Revision *shown = revision();
    const QString label = shown ? shown->personaContd() : QString();
    // The label is compared as well as the traits, so a changed label takes effect at the next
    // call. Without a revision the label is empty and the suffix is a single blank.
    if (!m_cueSuffix || m_cueSuffix->label != label || !(m_cueSuffix->traits == traits))
        m_cueSuffix = CueSuffix{label, traits, withTraits(QStringLiteral(" ") + label, traits)};
    return m_cueSuffix->suffix;
}

// The caller passes the slot to use, and the two markers have one each, so asking for them in turn
// does not push out the other's size. The font depends on the book flag, which is why the flag is
// part of the key beside the text.
QSizeF ProxyContainer::markerSize(std::optional<MarkerSize> &cache, const QString &text)
{
    const QString measured = text.isEmpty() ? QStringLiteral("?") : text;
    Revision *shown = revision();
    const bool book = shown && shown->root() && m_styles.bookBased(*shown->root());
    if (!cache || cache->text != measured || cache->book != book) {
        // Without width limit, as TextMetrics::sizeFor measures, but through the height cache, which
        // outlives this container: a layout done again measures no marker.
        const AttributedString marker = markerText(measured);
        cache = MarkerSize{measured, book,
                           m_textMetrics.heightFor(TextSlice(marker, marker.wholeRange(), Traits::makeDefault()),
                                                   TextFrame::unlimited)};
    }
    return cache->size;
}

QSizeF ProxyContainer::sizeForMore()
{
    const Revision *shown = revision();
    return markerSize(m_sizeForMore, shown ? shown->more() : QString());
}

QSizeF ProxyContainer::sizeForContinue()
{
    const Revision *shown = revision();
    return markerSize(m_sizeForContinue, shown ? shown->contd() : QString());
}

// --- Queries

std::vector<ProxyContainer::ProxyCanvases> ProxyContainer::proxiesIn(const Page &page, const QRectF &rect) const
{
    // The margin lets a rectangle without extent find something: a point at (10, 10) becomes the
    // square from (9, 9) to (11, 11), whereas QRectF::intersects() answers false for a null
    // rectangle.
    const QRectF widened = rect.adjusted(-1, -1, 1, 1);
    std::vector<ProxyCanvases> found;
    QHash<const Proxy *, std::size_t> index;
    for (const CanvasPointer &canvas : m_canvases.canvasesForPage(page)) {
        if (!canvas->pageRect().canonical.intersects(widened))
            continue;
        Proxy &proxy = canvas->proxy();
        auto at = index.constFind(&proxy);
        // `index` holds each proxy's position in `found`, so canvases of one proxy are gathered
        // into one entry even when others lie between them. The size read before the push is the
        // position of the new entry.
        if (at == index.constEnd()) {
            at = index.insert(&proxy, found.size());
            found.push_back({&proxy, {}});
        }
        found[*at].canvases.push_back(canvas);
    }
    for (ProxyCanvases &entry : found) {
        // The stable partition keeps the order within both groups: text 1, background, text 2
        // becomes background, text 1, text 2.
        std::stable_partition(entry.canvases.begin(), entry.canvases.end(), [](const CanvasPointer &canvas) {
            return canvas->has(CanvasAttribute::background);
        });
    }
    // Proxies of equal depth stay in the order in which the page's canvases first named them.
    std::stable_sort(found.begin(), found.end(), [](const ProxyCanvases &a, const ProxyCanvases &b) {
        return a.proxy->depth() < b.proxy->depth();
    });
    return found;
}

void ProxyContainer::refreshAll()
{
    // The walk goes by the tree, so a registered proxy that the root does not reach is not added.
    if (m_root)
        m_root->forSelfAndEachDescendant([this](Proxy &proxy) { m_canvases.addToRefreshArea(proxy); });
}

// --- Checks

bool ProxyContainer::debugConsistency() const
{
    const Revision *shown = revision();
    // No root counts as consistent, with or without a revision; a root left standing while no
    // revision is shown does not.
    if (!m_root || !shown)
        return !m_root;
    const std::function<bool(const Proxy &, const BaseItem &)> check = [&](const Proxy &proxy, const BaseItem &item) {
        if (proxy.item() != &item) {
            logw(DebugRealm::layout,
                 QStringLiteral("proxy.item ") + proxy.item()->description() + QStringLiteral(" !== item ") + item.description());
            return false;
        }
        qsizetype proxyChildren = 0;
        for (const Proxy *child = proxy.firstChild; child; child = child->next)
            ++proxyChildren;
        const qsizetype itemChildren = item.children().size();
        // An item child without proxy kind counts on the item side only, so its parent is logged
        // as a mismatch here although the links pass over it as intended. The children of a
        // mismatched pair are not compared.
        if (proxyChildren != itemChildren) {
            QString message = QStringLiteral("number of children are not the same: proxy '%1':%2 vs item '%3':%4")
                                  .arg(proxy.item()->description())
                                  .arg(proxyChildren)
                                  .arg(item.description())
                                  .arg(itemChildren);
            logw(DebugRealm::layout, message);
            logw(DebugRealm::layout, QStringLiteral("CHILDREN OF ITEM"));
            for (const BaseItem *child = item.firstChild(); child; child = child->next())
                logw(DebugRealm::layout, child->description());
            logw(DebugRealm::layout, QStringLiteral("-----"));
            return false;
        }
        bool consistent = true;
        const Proxy *childProxy = proxy.firstChild;
        for (const BaseItem *child = item.firstChild(); child && childProxy;
             child = child->next(), childProxy = childProxy->next)
            consistent = check(*childProxy, *child) && consistent;
        return consistent;
    };
    return check(*m_root, *const_cast<Revision *>(shown)->root());
}

// Needs a root and a tree without cycles, as its recursion and the descent to the leftmost leaf
// have no other end; validate() calls it after its own walk has shown both. An order known to be
// out of date, or one whose walk met faults, gets no verdict.
std::optional<QString> ProxyContainer::orderFault() const
{
    if (!m_orderValid || !m_reshaped.empty() || !m_orderProblems.isEmpty())
        return std::nullopt;
    std::vector<const Proxy *> postOrder;
    const std::function<void(const Proxy &)> visit = [&](const Proxy &proxy) {
        for (const Proxy *child = proxy.firstChild; child; child = child->next)
            visit(*child);
        postOrder.push_back(&proxy);
    };
    visit(*m_root);
    std::size_t count = 0;
    for (std::size_t place = 0; place < m_order.size(); ++place) {
        const Proxy *proxy = m_order[place];
        if (!proxy)
            continue;
        // `place` runs over the order with its gaps, `count` over the tree's post-order without
        // them. For a scene S with children A and B, the order A, B, free, S has S at place 3 and
        // matches it with the third proxy of the post-order.
        if (count >= postOrder.size() || postOrder[count] != proxy)
            return QStringLiteral("The layout order leaves the tree's post-order at place %1").arg(place);
        // The leftmost leaf comes first in a subtree's post-order, so `orderFirst` to `orderIndex`
        // spans the whole subtree. In the example above S must name 0 and 3.
        const Proxy *leftmost = proxy;
        while (leftmost->firstChild)
            leftmost = leftmost->firstChild;
        if (proxy->orderIndex != place || proxy->orderFirst != leftmost->orderIndex)
            return QStringLiteral("A proxy names another place in the layout order than its own: ")
                + proxy->item()->description();
        ++count;
    }
    // The loop catches a wrong or surplus proxy; this catches an order that ends too early, and a
    // kept count that disagrees with the proxies found.
    if (count != postOrder.size() || count != m_orderCount)
        return QStringLiteral("The layout order holds %1 of the tree's %2 proxies").arg(count).arg(postOrder.size());
    // The two vectors run in parallel, entry for entry, so their sizes are compared before the
    // loop below uses one index for both.
    if (m_sceneInfoIndex.size() != m_sceneInfo.size()
        || !std::is_sorted(m_sceneInfoIndex.begin(), m_sceneInfoIndex.end()))
        return QStringLiteral("The heading table's places are out of step");
    for (std::size_t entry = 0; entry < m_sceneInfoIndex.size(); ++entry) {
        const std::size_t place = m_sceneInfoIndex[entry];
        if (place >= m_order.size() || !m_order[place] || m_order[place]->item() != m_sceneInfo[entry].scene)
            return QStringLiteral("A heading table entry names another place than its heading's");
    }
    return std::nullopt;
}

Result<void, Failure> ProxyContainer::validate() const
{
    std::optional<Failure> registered;
    m_proxyForItem.forEach([this, &registered](const std::shared_ptr<Proxy> &proxy) {
        // forEach() goes on to the end of the table, so the first fault is kept by skipping the
        // entries after it.
        if (registered)
            return;
        // A proxy is registered under its own item; one the map cannot find again under it is lost to
        // every lookup.
        if (proxyFor(*proxy->item()) != proxy.get())
            registered = Failure(QStringLiteral("A proxy stands for another item: ") + proxy->item()->description());
        else if (proxy->deleted)
            registered = Failure(QStringLiteral("A deleted proxy is registered: ") + proxy->item()->description());
    });
    if (registered)
        return *registered;
    if (m_root) {
        QSet<const Proxy *> seen;
        // Each proxy is recorded before its children are visited and none is entered twice, so the
        // recursion ends even on a tree whose links loop.
        const std::function<std::optional<QString>(const Proxy &)> walk = [&](const Proxy &proxy) -> std::optional<QString> {
            if (seen.contains(&proxy))
                return QStringLiteral("A proxy is met twice in the tree: ") + proxy.item()->description();
            seen.insert(&proxy);
            if (proxyFor(*proxy.item()) != &proxy)
                return QStringLiteral("A proxy of the tree is not registered: ") + proxy.item()->description();
            const Proxy *before = nullptr;
            for (const Proxy *child = proxy.firstChild; child; before = child, child = child->next) {
                if (child->parent != &proxy)
                    return QStringLiteral("A child does not name its parent: ") + child->item()->description();
                // `before` is null for the first child, which must therefore name no previous
                // sibling.
                if (child->previous != before)
                    return QStringLiteral("Siblings are not linked both ways: ") + child->item()->description();
                if (seen.contains(child))
                    return QStringLiteral("A proxy is met twice in the tree: ") + child->item()->description();
                if (std::optional<QString> fault = walk(*child))
                    return fault;
            }
            return std::nullopt;
        };
        if (std::optional<QString> fault = walk(*m_root))
            return Failure(*fault);
        if (std::optional<QString> fault = orderFault())
            return Failure(*fault);
    }
    // The lookup goes through the item and compares addresses, so a canvas is also caught when its
    // proxy is deleted but still alive, or when another proxy now stands for the same item.
    for (const CanvasPointer &canvas : m_canvases.allElements()) {
        const BaseItem *item = canvas->proxy().item();
        if (!item || proxyFor(*item) != &canvas->proxy())
            return Failure(QStringLiteral("A canvas of a proxy that is not registered: ") + canvas->description());
    }
    return {};
}
