// The layout pass of the proxy container.

#include "Layout/ProxyContainer.h"

#include "Foundation/FatalError.h"
#include "Layout/Clickable.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/PictureCache.h"
#include "Layout/ProxyKinds.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <queue>
#include <span>

namespace {

constexpr std::size_t jobsPerIteration = 5;
constexpr qint64 noPageLimit = 1000000;
// While every paragraph's size is cached, the whole pass measures the proxies a window at a time just
// ahead of their layout, so that what measuring reads of an item is still at hand when it is laid out.
// A proxy's layout reads the sizes of a few proxies after it (a cue those of its dialogue and of its dual
// partner): each window is measured while that many proxies before its start are still to be laid out.
constexpr std::size_t measuringWindow = 64;
constexpr std::size_t measuringLookAhead = 16;
// How often a watched pass tells how far it is: often enough for a progress bar, seldom enough to cost
// nothing beside the layout of that many proxies.
constexpr std::size_t proxiesPerWatch = 32;
constexpr std::size_t proxiesPerWatchedMeasure = 512;
// The share of a watched pass that measuring takes, before the cutting of the pages.
constexpr double measuringShare = 0.4;
// The free places the layout order keeps after each scene's run: a paragraph or a speech added to the
// scene takes them, so that the proxies of the later scenes keep their places.
constexpr std::size_t freePlacesAfterScene = 4;

// A page that the layout has not removed (a removed page is deleted from the context but stays allocated).
bool alive(const Page *page)
{
    return page && !page->removedFromContext();
}

// Whether the order keeps free places after the proxy's run: a scene's, or a container's at the top level
// (an act's, say).
bool freePlacesFollow(const Proxy &proxy)
{
    if (!proxy.isContainerKind())
        return false;
    return (proxy.parent && proxy.parent->isRoot()) || proxy.item()->type() == ItemType::scene;
}

} // namespace

std::vector<Proxy *> ProxyContainer::soundPostOrder()
{
    std::vector<Proxy *> order;
    if (!m_root)
        return order;
    // The free places after the scenes come to well under half the proxies in a screenplay: sized once,
    // rather than doubling through the first walk of a long script.
    const std::size_t proxies = std::size_t(m_proxyForItem.size());
    order.reserve(proxies + proxies / 2);
    visitSoundly(*m_root, nextWalkMark(), order);
    return order;
}

quint64 ProxyContainer::nextWalkMark()
{
    // A proxy keeps the mark in half a word: an editor's walks (one per structural change at most) never
    // come near its end.
    if (m_walkMark >= std::numeric_limits<std::uint32_t>::max())
        fatalError(QStringLiteral("The proxies' walk counter overflowed"));
    return ++m_walkMark;
}

void ProxyContainer::visitSoundly(Proxy &proxy, quint64 mark, std::vector<Proxy *> &order, std::size_t base)
{
    proxy.walkMark = std::uint32_t(mark);
    proxy.orderFirst = Proxy::orderPlace(base + order.size());
    if (proxy.isContainerKind() && !proxy.firstChild)
        report(QStringLiteral("A container without children: ") + proxy.item()->description());
    // A link that makes the tree unsound is cut here, so that every later walk of the proxies ends.
    for (Proxy **link = &proxy.firstChild; *link; link = &(*link)->next) {
        Proxy *child = *link;
        if (child->parent != &proxy) {
            report(QStringLiteral("A child that names another parent: ") + child->item()->description());
            *link = nullptr;
            break;
        }
        if (child->walkMark == mark) {
            report(QStringLiteral("A proxy met twice (a cycle or a shared child): ") + child->item()->description());
            *link = nullptr;
            break;
        }
        visitSoundly(*child, mark, order, base);
        if (freePlacesFollow(*child))
            order.insert(order.end(), freePlacesAfterScene, nullptr);
    }
    order.push_back(&proxy);
}

Proxy *ProxyContainer::orderedBefore(std::size_t place) const
{
    for (std::size_t index = std::min(place, m_order.size()); index > 0; --index) {
        if (Proxy *proxy = m_order[index - 1])
            return proxy;
    }
    return nullptr;
}

bool ProxyContainer::repairOrder()
{
    m_chainBreaks.clear();
    if (!m_orderValid || !m_root || !m_orderProblems.isEmpty() || m_order.empty())
        return false;
    // The subtree to walk again: the deepest proxy on the paths from every reshaped proxy up to the
    // root. A proxy that the root does not reach any more left the tree: its old parent was noted too.
    const std::size_t bound = m_order.size() + std::size_t(m_proxyForItem.size()) + 1;
    std::vector<Proxy *> region; // from the subtree's top up to the root
    std::vector<Proxy *> path;
    for (Proxy *reshaped : m_reshaped) {
        if (reshaped->deleted)
            continue;
        path.clear();
        bool reached = false;
        for (Proxy *up = reshaped; up && path.size() <= bound; up = up->parent) {
            path.push_back(up);
            if (up == m_root.get()) {
                reached = true;
                break;
            }
        }
        if (!reached)
            continue;
        if (region.empty()) {
            region = path;
            continue;
        }
        region.erase(region.begin(), std::find_first_of(region.begin(), region.end(), path.begin(), path.end()));
    }
    if (region.empty())
        return false;
    Proxy &top = *region.front();
    const std::size_t first = top.orderFirst;
    const std::size_t last = top.orderIndex;
    if (last >= m_order.size() || m_order[last] != &top || first > last)
        return false;

    std::vector<Proxy *> fresh;
    const qsizetype problemsBefore = m_passProblems.size();
    const quint64 mark = nextWalkMark();
    visitSoundly(top, mark, fresh, first);
    if (m_passProblems.size() != problemsBefore) {
        m_repairProblems = m_passProblems.mid(problemsBefore);
        return false;
    }
    // Nothing left the subtree for a place outside it, and nothing came in from outside: the order
    // outside the subtree stands as it was.
    std::size_t oldCount = 0;
    for (std::size_t index = first; index <= last; ++index) {
        const Proxy *old = m_order[index];
        if (!old)
            continue;
        ++oldCount;
        if (!old->deleted && old->walkMark != mark)
            return false;
    }
    std::size_t freshCount = 0;
    for (const Proxy *proxy : fresh) {
        if (!proxy)
            continue;
        ++freshCount;
        const std::size_t at = proxy->orderIndex;
        if ((at < first || at > last) && at < m_order.size() && m_order[at] == proxy)
            return false;
    }

    // A subtree that grew takes the free places after it: the proxies up to the nearest ones that hold
    // its growth move up, closing the free places among them (the order grows at its end when too few
    // are left). One that shrank leaves free places after it.
    const std::size_t oldEnd = last + 1;
    const std::size_t freshEnd = first + fresh.size();
    std::vector<Proxy *> moved;
    std::size_t movedEnd = freshEnd; // the end of the places written, in the new order
    std::size_t scannedEnd = oldEnd; // and of those read after the subtree, in the old one
    if (freshEnd > oldEnd) {
        const std::size_t growth = freshEnd - oldEnd;
        std::size_t freed = 0;
        for (; scannedEnd < m_order.size() && freed < growth; ++scannedEnd) {
            if (Proxy *proxy = m_order[scannedEnd])
                moved.push_back(proxy);
            else
                ++freed;
        }
        movedEnd = freshEnd + moved.size();
        if (movedEnd > m_order.size())
            m_order.resize(movedEnd, nullptr);
    }

    // The heading table's entries of the subtree are made again from the headings it now holds, as a
    // pass that keeps them records them; the entries of the proxies moved take their new places.
    const auto from = std::lower_bound(m_sceneInfoIndex.begin(), m_sceneInfoIndex.end(), first);
    const auto to = std::upper_bound(from, m_sceneInfoIndex.end(), last);
    std::vector<SceneInfo> headings;
    std::vector<std::size_t> headingPlaces;
    for (std::size_t index = 0; index < fresh.size(); ++index) {
        Proxy *proxy = fresh[index];
        if (!proxy || proxy->role() != Proxy::Role::heading || !proxy->itemHasAttributedString())
            continue;
        auto *heading = static_cast<IntExtProxy *>(proxy);
        headings.push_back({proxy->item(), heading->atPage(), false, proxy->itemSlice().text.string()});
        headingPlaces.push_back(first + index);
    }
    const auto movedHeadingsEnd = std::lower_bound(to, m_sceneInfoIndex.end(), scannedEnd);
    std::vector<Proxy *> movedHeadings;
    for (auto place = to; place != movedHeadingsEnd; ++place)
        movedHeadings.push_back(m_order[*place]);
    const std::ptrdiff_t entryAt = from - m_sceneInfoIndex.begin();
    const std::ptrdiff_t movedAt = entryAt + std::ptrdiff_t(headings.size());
    m_headingsRepaired = std::size_t(to - from) != headings.size()
        || !std::equal(headings.begin(), headings.end(), m_sceneInfo.begin() + entryAt);
    if (std::size_t(to - from) == headings.size()) {
        // Most often the subtree holds as many headings as before: the table keeps its size.
        std::move(headings.begin(), headings.end(), m_sceneInfo.begin() + entryAt);
        std::copy(headingPlaces.begin(), headingPlaces.end(), from);
    } else {
        m_sceneInfo.erase(m_sceneInfo.begin() + entryAt, m_sceneInfo.begin() + (to - m_sceneInfoIndex.begin()));
        m_sceneInfoIndex.erase(from, to);
        m_sceneInfo.insert(m_sceneInfo.begin() + entryAt, std::make_move_iterator(headings.begin()),
                           std::make_move_iterator(headings.end()));
        m_sceneInfoIndex.insert(m_sceneInfoIndex.begin() + entryAt, headingPlaces.begin(), headingPlaces.end());
    }

    std::copy(fresh.begin(), fresh.end(), m_order.begin() + std::ptrdiff_t(first));
    std::copy(moved.begin(), moved.end(), m_order.begin() + std::ptrdiff_t(freshEnd));
    std::fill(m_order.begin() + std::ptrdiff_t(movedEnd), m_order.begin() + std::ptrdiff_t(std::max(movedEnd, oldEnd)),
              nullptr);
    m_orderCount = m_orderCount - oldCount + freshCount;
    for (std::size_t index = first; index < movedEnd; ++index) {
        Proxy *proxy = m_order[index];
        if (!proxy)
            continue;
        proxy->orderIndex = Proxy::orderPlace(index);
        // A subtree after the walked one starts at its leftmost proxy, which moved before it; those that
        // hold the walked one (its ancestors) start before it, where they started.
        if (index >= freshEnd && proxy->orderFirst > last)
            proxy->orderFirst = proxy->firstChild ? proxy->firstChild->orderFirst : proxy->orderIndex;
    }
    // A subtree that begins among the proxies moved and ends after them begins where its first child now
    // begins (its leftmost proxy moved); such subtrees hold the last one moved.
    if (!moved.empty()) {
        for (Proxy *up = moved.back()->parent; up; up = up->parent) {
            if (up->orderFirst > last && up->firstChild)
                up->orderFirst = up->firstChild->orderFirst;
        }
    }
    // Nothing follows the root.
    while (!m_order.empty() && !m_order.back())
        m_order.pop_back();
    for (std::size_t index = 0; index < movedHeadings.size(); ++index)
        m_sceneInfoIndex[std::size_t(movedAt) + index] = movedHeadings[index]->orderIndex;
    // Within the walked part a clean proxy may now follow another one than before.
    for (std::size_t index = first; index < freshEnd; ++index) {
        const Proxy *proxy = m_order[index];
        if (!proxy || proxy->dirty())
            continue;
        const Proxy *before = orderedBefore(index);
        if (before && !(before->layoutInfo.next == proxy->layoutInfo.original))
            m_chainBreaks.push_back(index);
    }
    return true;
}

void ProxyContainer::measure(const std::vector<MeasuringJob> &allJobs)
{
    // The callers took the sizes already cached: every job is a paragraph that must be laid out.
    std::vector<const MeasuringJob *> jobs;
    jobs.reserve(allJobs.size());
    for (const MeasuringJob &job : allJobs)
        jobs.push_back(&job);
    const std::size_t iterations = (jobs.size() + jobsPerIteration - 1) / jobsPerIteration;
    // The measurements join the metrics' cache together once every job is done: a lock taken per job
    // had the threads wait for each other.
    std::vector<TextMetrics::Measurement> measurements(jobs.size());
    const auto runIteration = [this, &jobs, &measurements](std::size_t iteration) {
        const std::size_t end = std::min(jobs.size(), iteration * jobsPerIteration + jobsPerIteration);
        for (std::size_t index = iteration * jobsPerIteration; index < end; ++index) {
            const MeasuringJob &job = *jobs[index];
            measurements[index] = m_textMetrics.measureUncached(*job.slice, job.width);
            job.proxy->naturalSize = QSizeF(job.width, measurements[index].size().height());
            job.proxy->naturalSizeAlreadyCalculated = true;
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = m_measuringThreads == 1 || iterations < 2
        ? 0
        : int(std::min<std::size_t>(iterations - 1, std::size_t(m_measuringThreads > 1 ? m_measuringThreads - 1
                                                                                      : pool->maxThreadCount())));
    std::atomic<std::size_t> nextIteration = 0;
    const auto work = [&] {
        for (std::size_t iteration = nextIteration++; iteration < iterations; iteration = nextIteration++)
            runIteration(iteration);
    };
    QSemaphore finished;
    std::vector<std::unique_ptr<QRunnable>> started;
    for (int helper = 0; helper < helpers; ++helper) {
        std::unique_ptr<QRunnable> runnable(QRunnable::create([&] {
            work();
            finished.release();
        }));
        runnable->setAutoDelete(false);
        pool->start(runnable.get());
        started.push_back(std::move(runnable));
    }
    work();
    // Every job is done. A helper that has not begun would find nothing left: it is taken back instead of
    // waited for, since a busy machine may give it a core only much later.
    int running = 0;
    for (const std::unique_ptr<QRunnable> &runnable : started) {
        if (!pool->tryTake(runnable.get()))
            ++running;
    }
    finished.acquire(running);
    m_textMetrics.keep(std::move(measurements));
}

RelayoutSummary ProxyContainer::relayout(std::optional<qint64> maxPages)
{
    Revision *shown = revision();
    if (!m_root || !shown) {
        m_chainComplete = false;
        return {};
    }
    Page *firstPage = shown->firstPage();
    if (!firstPage) {
        m_chainComplete = false;
        return {};
    }
    const StyleCache::Pass pass(m_styles);
    const PictureCache::Pass pictures(m_textMetrics.pictures());
    // The page facts are kept while the pass runs, and forgotten with it.
    struct FactsPass
    {
        ProxyContainer &container;
        explicit FactsPass(ProxyContainer &container)
            : container(container)
        {
            ++container.m_passDepth;
        }
        ~FactsPass()
        {
            if (--container.m_passDepth == 0) {
                container.m_factsPage = nullptr;
                container.m_paperWidthRevision = nullptr;
            }
        }
        FactsPass(const FactsPass &) = delete;
        FactsPass &operator=(const FactsPass &) = delete;
    } const facts(*this);
    // A change of the tree's shape walks again only the part of the tree that holds it.
    m_headingsRepaired = false;
    if (!m_reshaped.empty()) {
        if (!repairOrder())
            forgetOrder();
        m_reshaped.clear();
    }
    m_orphanedByDeletion.clear();
    // The chain is walked only when a lock may have changed: a keystroke's pass costs no page walk.
    const bool locksStale = m_pages.locksStale();
    std::vector<const Page *> locked = locksStale ? lockedPages(*firstPage) : m_lockedSeen;
    const bool locksChanged = locked != m_lockedSeen;
    if (!maxPages && !locksChanged && canLayOutIncrementally(*firstPage)) {
        m_pages.clearLocksStale();
        return relayoutIncrementally(*firstPage);
    }
    m_keepNothing = locksChanged;
    RelayoutSummary summary = relayoutWhole(maxPages, *firstPage);
    m_keepNothing = false;
    // A pass that stopped early laid out only a part: the next one compares with the locks seen before.
    if (m_chainComplete) {
        m_lockedSeen = std::move(locked);
        if (locksStale)
            m_pages.clearLocksStale();
    }
    return summary;
}

std::vector<const Page *> ProxyContainer::lockedPages(const Page &firstPage)
{
    std::vector<const Page *> locked;
    for (const Page *page = &firstPage; page; page = page->next()) {
        if (page->managedLocked())
            locked.push_back(page);
    }
    return locked;
}

bool ProxyContainer::measureDirty(std::span<Proxy *const> proxies, RelayoutSummary &summary)
{
    // The sizes already cached are taken at once; only the paragraphs that must be laid out are collected
    // for the helpers.
    std::vector<MeasuringJob> jobs;
    for (Proxy *proxy : proxies) {
        if (!proxy || !proxy->dirty())
            continue;
        std::optional<MeasuringJob> job = proxy->dataForParallelNaturalSizeCalculation();
        if (!job)
            continue;
        ++summary.measured;
        if (const std::optional<QSizeF> cached = m_textMetrics.cachedHeightFor(*job->slice, job->width)) {
            proxy->naturalSize = QSizeF(job->width, cached->height());
            proxy->naturalSizeAlreadyCalculated = true;
            continue;
        }
        jobs.push_back(std::move(*job));
    }
    measure(jobs);
    return !jobs.empty();
}

void ProxyContainer::noteCuesWhoseContinuationChanged()
{
    // Whether a cue repeats the previous speaker hangs on the few items before it: a cue renamed or
    // relinked, items put in between or taken out. A pass keeps clean proxies, so a cue whose answer
    // changed must be laid out again, as a layout from scratch would lay it out. Only cues shortly after
    // an edit can change: the walk covers the stretch from the first to the last proxy the edit made
    // dirty, and a margin after it well beyond the cue's look-back. A container noted only because a
    // proxy inside it changed stands after all its children in the order (the root after the whole
    // script): it would stretch the walk to the end of the script, though the cues that can change lie
    // near the proxy inside, so it does not count.
    constexpr std::size_t margin = 64;
    const auto inOrder = [this](const Proxy *proxy) {
        return proxy->orderIndex < m_order.size() && m_order[proxy->orderIndex] == proxy;
    };
    std::vector<const Proxy *> enclosing;
    for (const Proxy *noted : m_dirtyNoted) {
        if (!inOrder(noted))
            continue;
        for (const Proxy *up = noted->parent; up; up = up->parent)
            enclosing.push_back(up);
    }
    std::sort(enclosing.begin(), enclosing.end());
    std::size_t first = m_order.size();
    std::size_t last = 0;
    for (const Proxy *noted : m_dirtyNoted) {
        if (inOrder(noted) && !std::binary_search(enclosing.begin(), enclosing.end(), noted)) {
            first = std::min<std::size_t>(first, noted->orderIndex);
            last = std::max<std::size_t>(last, noted->orderIndex);
        }
    }
    std::size_t after = 0; // the proxies met after the last one noted, free places aside
    for (std::size_t index = first; index < m_order.size() && after < margin; ++index) {
        Proxy *proxy = m_order[index];
        if (index > last && proxy)
            ++after;
        if (!proxy || proxy->deleted || proxy->dirty() || proxy->role() != Proxy::Role::cue || !proxy->item())
            continue;
        auto &cue = static_cast<PersonaProxy &>(*proxy);
        const std::optional<bool> laidOut = cue.laidOutWithContinuation();
        if (laidOut && *laidOut != cue.showsContinuation())
            cue.setDirty(true);
    }
}

bool ProxyContainer::canLayOutIncrementally(const Page &firstPage) const
{
    return m_orderValid && m_chainComplete && !m_dirtyNoted.empty() && m_pages.removals() == m_removalsSeen && &firstPage == m_firstPageSeen;
}

std::vector<Proxy *> ProxyContainer::notedDirtyInOrder(const std::vector<Proxy *> &noted) const
{
    std::vector<Proxy *> dirty;
    dirty.reserve(noted.size());
    for (Proxy *proxy : noted) {
        if (proxy->dirty() && proxy->orderIndex < m_order.size() && m_order[proxy->orderIndex] == proxy)
            dirty.push_back(proxy);
    }
    std::sort(dirty.begin(), dirty.end(), [](const Proxy *a, const Proxy *b) { return a->orderIndex < b->orderIndex; });
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    return dirty;
}

bool ProxyContainer::layOutOrKeep(Proxy &proxy, Ruler &ruler, RelayoutSummary &summary)
{
    if (!m_keepNothing && !proxy.dirty() && proxy.layoutInfo.original == ruler && alive(proxy.layoutInfo.next.page)) {
        ruler = proxy.layoutInfo.next;
        ++summary.kept;
        return false;
    }
    m_canvases.removeAndAddToRefreshAreaFor(proxy);
    if (m_clickables)
        m_clickables->removeFor(proxy);
    // Nothing reads the root's natural size, the height of the whole script, and its children are the
    // script's scenes: measuring it would walk thousands of them on every keystroke.
    if (!proxy.naturalSizeAlreadyCalculated && !proxy.isRoot()) {
        // Post-order: the children were measured before; only a child met out of order is measured here.
        for (Proxy *child = proxy.firstChild; child; child = child->next) {
            if (!child->naturalSizeAlreadyCalculated)
                child->calcNaturalSizePosOrder();
        }
        proxy.naturalSize = proxy.calcNaturalSize();
        proxy.naturalSizeAlreadyCalculated = true;
    }
    const BaseItem *item = proxy.item();
    LayoutInfo info;
    if (!item->omitted() || dynamic_cast<const Scene *>(item)) {
        info = proxy.poLayout(ruler);
    } else {
        info.at = info.bottom = info.next = info.immediate = ruler;
    }
    m_canvases.addStarsToRefreshArea(proxy);
    info.original = ruler;
    proxy.layoutInfo = info;
    proxy.setDirty(false);
    summary.laidOut.push_back(&proxy);
    // A container's layout reads its children's: it is laid out again after them.
    if (proxy.parent)
        proxy.parent->setDirty(true);
    if (!info.next.page)
        fatalError(QStringLiteral("A layout ended without page"));
    ruler = info.next;
    return true;
}

RelayoutSummary ProxyContainer::relayoutWhole(std::optional<qint64> maxPages, Page &firstPage)
{
    RelayoutSummary summary;
    const std::vector<SceneInfo> oldSceneInfo = std::move(m_sceneInfo);
    m_sceneInfo.clear();
    m_sceneInfoIndex.clear();
    // Nothing marked since the last pass: the links may have changed behind the container's back, so the
    // tree is walked and checked again.
    const bool walk = !m_orderValid || m_dirtyNoted.empty();
    m_dirtyNoted.clear();
    // Every neighbour was unlinked from the deleted proxies; their canvases are gone.
    m_taggedForDeletion.clear();

    m_passProblems.clear();
    m_chainBreaks.clear();
    if (walk) {
        m_order = soundPostOrder();
        // A repair that gave way cut the links of the faults it met: they stay this walk's faults.
        for (const QString &problem : std::as_const(m_repairProblems)) {
            if (!m_passProblems.contains(problem))
                m_passProblems.append(problem);
        }
        m_repairProblems.clear();
        m_orderProblems = m_passProblems;
        m_orderCount = 0;
        for (std::size_t index = 0; index < m_order.size(); ++index) {
            if (Proxy *proxy = m_order[index]) {
                proxy->orderIndex = Proxy::orderPlace(index);
                ++m_orderCount;
            }
        }
        m_orderValid = true;
    } else {
        m_passProblems = m_orderProblems;
    }
    const std::vector<Proxy *> &order = m_order;
    // The summary lists nearly every proxy of a whole pass: sized once, rather than doubling through the
    // first layout of a long script, where its growth would add to the layout's peak of memory.
    summary.laidOut.reserve(m_orderCount);

    // The first window tells whether sizes are missing: then the rest is measured at once, on the helpers
    // too; otherwise window by window as the layout goes on. Each proxy is measured once, before its
    // layout, and before the layout of the proxies up to the look-ahead before it.
    m_passStopped = false;
    m_watchedCount = order.size();
    m_watchedIndex = 0;
    m_watchingMeasures = true;
    std::size_t measuredEnd = std::min(order.size(), measuringWindow);
    if (measureDirty(std::span<Proxy *const>(order.data(), measuredEnd), summary)) {
        // A watched pass measures in stretches, telling how far it is between them.
        const std::size_t stretch = m_passWatcher ? proxiesPerWatchedMeasure : order.size();
        while (measuredEnd < order.size() && passGoesOn(0)) {
            const std::size_t end = std::min(order.size(), measuredEnd + stretch);
            measureDirty(std::span<Proxy *const>(order.data() + measuredEnd, end - measuredEnd), summary);
            measuredEnd = end;
            m_watchedIndex = end;
        }
    }
    m_watchingMeasures = false;

    const auto recordHeading = [this](Proxy &proxy) {
        if (proxy.role() != Proxy::Role::heading)
            return;
        auto *heading = static_cast<IntExtProxy *>(&proxy);
        // The text as the proxy read it with its slice after its last change.
        if (proxy.itemHasAttributedString()) {
            m_sceneInfo.push_back({proxy.item(), heading->atPage(), false, proxy.itemSlice().text.string()});
            m_sceneInfoIndex.push_back(proxy.orderIndex);
        }
    };

    m_removalsSeen = m_pages.removals();
    m_firstPageSeen = &firstPage;
    Ruler ruler = firstPage.top();
    const qint64 limit = maxPages.value_or(noPageLimit);
    const Page *checkedPage = nullptr;
    bool complete = !m_passStopped;
    for (std::size_t index = 0; complete && index < order.size(); ++index) {
        Proxy *proxy = order[index];
        if (!proxy)
            continue;
        m_watchedIndex = index;
        if (m_passWatcher && index % proxiesPerWatch == 0 && !passGoesOn(0)) {
            complete = false;
            break;
        }
        if (ruler.page != checkedPage) {
            if (ruler.page->managedNumber() > limit) {
                complete = false;
                break;
            }
            checkedPage = ruler.page;
        }
        if (measuredEnd < order.size() && index + measuringLookAhead >= measuredEnd) {
            const std::size_t end = std::min(order.size(), measuredEnd + measuringWindow);
            measureDirty(std::span<Proxy *const>(order.data() + measuredEnd, end - measuredEnd), summary);
            measuredEnd = end;
        }
        layOutOrKeep(*proxy, ruler, summary);
        recordHeading(*proxy);
        if (m_passStopped) {
            complete = false;
            break;
        }
    }
    // A pass stopped by its page limit measured the proxies after it all the same; one stopped by its
    // watcher is thrown away.
    if (!m_passStopped)
        measureDirty(std::span<Proxy *const>(order.data() + measuredEnd, order.size() - measuredEnd), summary);
    m_watchedCount = 0; // only a whole pass is watched
    summary.problems = m_passProblems;
    m_chainComplete = complete && !maxPages;
    // What is still dirty (turned so behind the pass, or past the page limit) is where the next pass
    // starts.
    m_dirtyNoted.clear();
    for (Proxy *proxy : order) {
        if (proxy && proxy->dirty())
            m_dirtyNoted.push_back(proxy);
    }

    if (maxPages) {
        relabelPages();
        return summary;
    }
    if (m_sceneInfo != oldSceneInfo || m_headingsRepaired)
        redisplayEveryPage();
    m_pages.takeChangedPages();
    removeEmptyPages();
    relabelPages();
    return summary;
}

Proxy *ProxyContainer::lastChildInOrder(const Proxy &proxy) const
{
    // In post-order a container's last child ends the subtrees of its children, right before it (free
    // places aside).
    const std::size_t at = proxy.orderIndex;
    if (!m_orderValid || at >= m_order.size() || m_order[at] != &proxy)
        return nullptr;
    Proxy *before = orderedBefore(at);
    return before && before->parent == &proxy && !before->next ? before : nullptr;
}

void ProxyContainer::redisplayEveryPage()
{
    Revision *shown = revision();
    for (PageListener *listener : m_host.pageListeners())
        listener->redisplayEveryPage(*shown);
}

void ProxyContainer::relabelPages()
{
    // The labels belong to the cut: every pass leaves each page numbered, so that no page is shown,
    // printed or exported with the label of a page just made. A pass that made, dropped or retitled no
    // page leaves them as they are, so that a keystroke does not walk every page.
    if (m_pages.labelsStale() && m_pages.updatePageLabels())
        redisplayEveryPage();
}

bool ProxyContainer::passGoesOn(double shareOfProxy)
{
    if (!m_passWatcher || m_watchedCount == 0)
        return true;
    if (m_passStopped)
        return false;
    const double share = std::min(1.0, (double(m_watchedIndex) + std::clamp(shareOfProxy, 0.0, 1.0))
                                           / double(m_watchedCount));
    m_passStopped = !m_passWatcher(m_watchingMeasures ? measuringShare * share
                                                      : measuringShare + (1 - measuringShare) * share);
    return !m_passStopped;
}

RelayoutSummary ProxyContainer::relayoutIncrementally(Page &firstPage)
{
    RelayoutSummary summary;
    m_passProblems = m_orderProblems;
    noteCuesWhoseContinuationChanged();
    m_continuationsChecked = true;
    const std::vector<Proxy *> noted = std::move(m_dirtyNoted);
    m_dirtyNoted.clear();
    const std::vector<Proxy *> dirty = notedDirtyInOrder(noted);

    measureDirty(dirty, summary);

    // The order indices of the dirty proxies not reached yet; the containers of the proxies laid out
    // join them as they turn dirty.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> pending;
    for (const Proxy *proxy : dirty)
        pending.push(proxy->orderIndex);
    // Where a repaired order joined proxies that did not follow one another, each is looked at alone.
    for (const std::size_t index : m_chainBreaks)
        pending.push(index);
    m_chainBreaks.clear();
    const std::size_t count = m_order.size();
    std::size_t position = 0;
    std::size_t drained = 0;
    // The repair of the order before the pass may have changed the table already.
    bool headingsChanged = m_headingsRepaired;
    Ruler ruler = firstPage.top();
    while (position < count) {
        while (!pending.empty() && pending.top() < position)
            pending.pop();
        const std::size_t nextDirty = pending.empty() ? count : pending.top();
        if (!m_order[position]) {
            ++position;
            continue;
        }
        Proxy &proxy = *m_order[position];
        // A clean run that starts where it started in the last pass: each of its proxies starts where
        // the one before ended then, on pages that are all still there, so each one is kept.
        if (nextDirty > position && !proxy.dirty() && proxy.layoutInfo.original == ruler
            && m_pages.removals() == m_removalsSeen) {
            const Ruler &end = orderedBefore(nextDirty)->layoutInfo.next;
            if (alive(end.page)) {
                ruler = end;
                position = nextDirty;
                continue;
            }
        }
        if (layOutOrKeep(proxy, ruler, summary) && proxy.role() == Proxy::Role::heading)
            headingsChanged = renewSceneInfo(proxy) || headingsChanged;
        ++position;
        for (; drained < m_dirtyNoted.size(); ++drained) {
            const Proxy *turned = m_dirtyNoted[drained];
            if (turned->orderIndex >= position && turned->orderIndex < count && m_order[turned->orderIndex] == turned)
                pending.push(turned->orderIndex);
        }
    }
    // Every proxy of the order was laid out or kept.
    summary.kept = int(m_orderCount - summary.laidOut.size());
    summary.problems = m_passProblems;
    std::vector<Proxy *> stillNoted = noted;
    stillNoted.insert(stillNoted.end(), m_dirtyNoted.begin(), m_dirtyNoted.end());
    m_dirtyNoted = notedDirtyInOrder(stillNoted);
    // The deleted proxies are out of the order and of the noted ones now.
    m_taggedForDeletion.clear();
    if (headingsChanged)
        redisplayEveryPage();
    m_continuationsChecked = false;
    removeEmptyPagesAmong(m_pages.takeChangedPages());
    relabelPages();
    return summary;
}

bool ProxyContainer::renewSceneInfo(Proxy &proxy)
{
    const auto at = std::lower_bound(m_sceneInfoIndex.begin(), m_sceneInfoIndex.end(), proxy.orderIndex);
    const auto entry = m_sceneInfo.begin() + (at - m_sceneInfoIndex.begin());
    const bool listed = at != m_sceneInfoIndex.end() && *at == proxy.orderIndex;
    if (!proxy.itemHasAttributedString()) {
        if (!listed)
            return false;
        m_sceneInfo.erase(entry);
        m_sceneInfoIndex.erase(at);
        return true;
    }
    auto *heading = static_cast<IntExtProxy *>(&proxy);
    SceneInfo renewed{proxy.item(), heading->atPage(), false, proxy.itemSlice().text.string()};
    if (listed) {
        if (*entry == renewed)
            return false;
        *entry = std::move(renewed);
        return true;
    }
    m_sceneInfo.insert(entry, std::move(renewed));
    m_sceneInfoIndex.insert(at, proxy.orderIndex);
    return true;
}

void ProxyContainer::removeEmptyPages()
{
    Revision *shown = revision();
    std::vector<Page *> chain;
    for (Page *page = shown->firstPage(); page; page = page->next())
        chain.push_back(page);
    bool removed = false;
    for (Page *page : chain) {
        page->setEmpty(m_canvases.canvasesForPage(*page).empty());
        if (page->empty() && (page->next() || page->previous())) {
            m_pages.destroy(*page);
            removed = true;
        }
    }
    if (removed)
        renumberPages();
}

void ProxyContainer::removeEmptyPagesAmong(std::vector<Page *> pages)
{
    Revision *shown = revision();
    // A page whose canvases did not change keeps its flag; a neighbour of a changed page may have been
    // the only page until then.
    // Each page's number is read once, not at every comparison of the sort: a Return that pushes on a
    // hundred pages sorts three hundred candidates.
    std::vector<std::pair<qint64, Page *>> candidates;
    const auto add = [&candidates](Page *page) { candidates.emplace_back(page->managedNumber(), page); };
    for (Page *page : pages) {
        if (!alive(page) || page->revision() != shown)
            continue;
        add(page);
        if (Page *previous = page->previous())
            add(previous);
        if (Page *next = page->next())
            add(next);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : std::less<const Page *>()(a.second, b.second);
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    bool removed = false;
    for (const auto &candidate : candidates) {
        Page *page = candidate.second;
        page->setEmpty(m_canvases.canvasesForPage(*page).empty());
        if (page->empty() && (page->next() || page->previous())) {
            m_pages.destroy(*page);
            removed = true;
        }
    }
    if (removed)
        renumberPages();
}

void ProxyContainer::renumberPages()
{
    Revision *shown = revision();
    shown->invalidateFirstPageCache();
    qint64 number = 0;
    for (Page *page = shown->firstPage(); page; page = page->next(), ++number) {
        if (page->managedNumber() != number)
            page->setManagedNumber(number);
    }
}

QString ProxyContainer::sceneInfo(const Page &page) const
{
    const SceneInfo *found = nullptr;
    for (const SceneInfo &entry : m_sceneInfo) {
        if (entry.page == &page)
            found = &entry;
        else if (found)
            break;
    }
    if (!found || !found->scene)
        return QString(QLatin1String(""));
    const Text *text = found->scene->text();
    return text ? text->string().value_or(QString(QLatin1String(""))) : QString(QLatin1String(""));
}
