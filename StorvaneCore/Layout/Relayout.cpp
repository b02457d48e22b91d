// The layout pass of the proxy container.

#include "Layout/ProxyContainer.h"

#include "Foundation/FatalError.h"
#include "Layout/Clickable.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyKinds.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr std::size_t jobsPerIteration = 5;
constexpr qint64 noPageLimit = 1000000;

// A page that the layout has not removed (a removed page is deleted from the context but stays allocated).
bool alive(const Page *page)
{
    return page && !page->removedFromContext();
}

} // namespace

std::vector<Proxy *> ProxyContainer::soundPostOrder()
{
    std::vector<Proxy *> order;
    if (!m_root)
        return order;
    order.reserve(std::size_t(m_proxyForItem.size()));
    visitSoundly(*m_root, ++m_walkMark, order);
    return order;
}

void ProxyContainer::visitSoundly(Proxy &proxy, quint64 mark, std::vector<Proxy *> &order)
{
    proxy.walkMark = mark;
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
        visitSoundly(*child, mark, order);
    }
    order.push_back(&proxy);
}

void ProxyContainer::measure(const std::vector<MeasuringJob> &allJobs)
{
    // The sizes already cached are taken here, so that the helpers are started (and contend for the
    // cache's lock) only for the paragraphs that must be laid out.
    std::vector<const MeasuringJob *> jobs;
    for (const MeasuringJob &job : allJobs) {
        const std::optional<QSizeF> cached = m_textMetrics.cachedHeightFor(job.slice, job.width);
        if (!cached) {
            jobs.push_back(&job);
            continue;
        }
        job.proxy->naturalSize = QSizeF(job.width, cached->height());
        job.proxy->naturalSizeAlreadyCalculated = true;
    }
    const std::size_t iterations = (jobs.size() + jobsPerIteration - 1) / jobsPerIteration;
    const auto runIteration = [this, &jobs](std::size_t iteration) {
        const std::size_t end = std::min(jobs.size(), iteration * jobsPerIteration + jobsPerIteration);
        for (std::size_t index = iteration * jobsPerIteration; index < end; ++index) {
            const MeasuringJob &job = *jobs[index];
            const QSizeF size = m_textMetrics.heightFor(job.slice, job.width);
            job.proxy->naturalSize = QSizeF(job.width, size.height());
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
}

RelayoutSummary ProxyContainer::relayout(std::optional<qint64> maxPages)
{
    RelayoutSummary summary;
    Revision *shown = revision();
    if (!m_root || !shown)
        return summary;
    Page *firstPage = shown->firstPage();
    if (!firstPage)
        return summary;
    const std::vector<SceneInfo> oldSceneInfo = std::move(m_sceneInfo);
    m_sceneInfo.clear();
    // Every neighbour was unlinked from the deleted proxies; their canvases are gone.
    m_taggedForDeletion.clear();

    m_passProblems.clear();
    const std::vector<Proxy *> order = soundPostOrder();

    // The sizes already cached are taken at once; only the paragraphs that must be laid out are collected
    // for the helpers.
    std::vector<MeasuringJob> jobs;
    for (Proxy *proxy : order) {
        if (!proxy->dirty())
            continue;
        std::optional<MeasuringJob> job = proxy->dataForParallelNaturalSizeCalculation();
        if (!job)
            continue;
        ++summary.measured;
        if (const std::optional<QSizeF> cached = m_textMetrics.cachedHeightFor(job->slice, job->width)) {
            proxy->naturalSize = QSizeF(job->width, cached->height());
            proxy->naturalSizeAlreadyCalculated = true;
            continue;
        }
        jobs.push_back(std::move(*job));
    }
    measure(jobs);

    const auto recordHeading = [this](Proxy &proxy) {
        if (proxy.role() != Proxy::Role::heading)
            return;
        auto *heading = static_cast<IntExtProxy *>(&proxy);
        // The text as the proxy read it with its slice after its last change.
        if (proxy.itemHasAttributedString())
            m_sceneInfo.push_back({proxy.item(), heading->atPage(), false, proxy.itemSlice().text.string()});
    };

    Ruler ruler = firstPage->top();
    const qint64 limit = maxPages.value_or(noPageLimit);
    const Page *checkedPage = nullptr;
    for (Proxy *proxy : order) {
        if (ruler.page != checkedPage) {
            if (ruler.page->managedNumber() > limit)
                break;
            checkedPage = ruler.page;
        }
        if (!proxy->dirty() && proxy->layoutInfo.original == ruler && alive(proxy->layoutInfo.next.page)) {
            ruler = proxy->layoutInfo.next;
            ++summary.kept;
            recordHeading(*proxy);
            continue;
        }
        m_canvases.removeAndAddToRefreshAreaFor(*proxy);
        if (m_clickables)
            m_clickables->removeFor(*proxy);
        if (!proxy->naturalSizeAlreadyCalculated) {
            // Post-order: the children were measured before; only a child met out of order is measured here.
            for (Proxy *child = proxy->firstChild; child; child = child->next) {
                if (!child->naturalSizeAlreadyCalculated)
                    child->calcNaturalSizePosOrder();
            }
            proxy->naturalSize = proxy->calcNaturalSize();
            proxy->naturalSizeAlreadyCalculated = true;
        }
        const BaseItem *item = proxy->item();
        LayoutInfo info;
        if (!item->omitted() || dynamic_cast<const Scene *>(item)) {
            info = proxy->poLayout(ruler);
        } else {
            info.at = info.bottom = info.next = info.immediate = ruler;
        }
        m_canvases.addStarsToRefreshArea(*proxy);
        info.original = ruler;
        proxy->layoutInfo = info;
        proxy->setDirty(false);
        summary.laidOut.push_back(proxy);
        // A container's layout reads its children's: it is laid out again after them.
        if (proxy->parent)
            proxy->parent->setDirty(true);
        recordHeading(*proxy);
        if (!info.next.page)
            fatalError(QStringLiteral("A layout ended without page"));
        ruler = info.next;
    }
    summary.problems = m_passProblems;

    if (maxPages)
        return summary;
    if (m_sceneInfo != oldSceneInfo) {
        for (PageListener *listener : m_host.pageListeners()) {
            for (Page *page = shown->firstPage(); page; page = page->next())
                listener->redisplay(*page, std::nullopt);
        }
    }
    removeEmptyPages();
    return summary;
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
    if (!removed)
        return;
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
