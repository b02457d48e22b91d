/*
 * Keeps the page chain of the shown revision in step with the layout. Pages enter through newPage
 * or readFromRevision, which claim them, and leave through remove, which drops every pointer the
 * container holds before the object is deleted. Changes to pages and locks set stale flags;
 * updatePageLabels clears the one for labels, while the one for locks waits for clearLocksStale.
 * Canvases and proxies must be set before pages are locked, unlocked or cleared away as empty.
 */
#include "Layout/PageContainer.h"

#include "Foundation/FatalError.h"
#include "Layout/CanvasContainer.h"
#include "Layout/LayoutHost.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Geometry.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Geometry.h"

#include <algorithm>

namespace {

const QString newPageLabel = QStringLiteral("New Page label");
const QString suffixLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

ObjectContext &contextOf(const Revision &revision)
{
    if (!revision.context())
        fatalError(QStringLiteral("The shown revision is in no object context"));
    return *revision.context();
}

void setLabel(Page &page, const QString &label)
{
    // QString compares null and empty as equal, so nullness is compared separately; an unchanged
    // label is not written again.
    if (page.label() != label || page.label().isNull() != label.isNull())
        page.setLabel(label);
}

} // namespace

QString pageLabelSuffix(qsizetype index)
{
    // Bijective base 52: A ... z, AA, AB, ..., so that no two indices share a suffix.
    QString suffix;
    // Index 0 gives rest 1 and "A"; index 51 gives "z"; index 52 gives rest 53, which yields "A",
    // then rest 1 and another "A", so "AA". Subtracting 1 before dividing is what leaves no zero
    // digit.
    for (qsizetype rest = index + 1; rest > 0; rest = (rest - 1) / suffixLetters.size())
        suffix.prepend(suffixLetters[(rest - 1) % suffixLetters.size()]);
    return suffix;
}

PageContainer::PageContainer(LayoutHost &host)
    : m_host(host)
{
}

PageContainer::~PageContainer()
{
    for (Page *page : std::as_const(m_claimed)) {
        // A page that meanwhile points at another container keeps that pointer.
        if (page->container() == this)
            page->setContainer(nullptr);
    }
}

Revision &PageContainer::revision() const
{
    // Asked of the host at each call, not stored, so a change of the shown revision takes effect
    // at once.
    Revision *revision = m_host.shownRevision();
    if (!revision)
        fatalError(QStringLiteral("The page container has no revision"));
    return *revision;
}

Page *PageContainer::newPage(Page *after)
{
    Revision &shown = revision();
    if (!after)
        after = shown.lastPage();
    Page *page = ::newPage(contextOf(shown), &shown);
    page->setLabel(newPageLabel);
    m_labelsStale = true;
    if (after) {
        // The new page takes over the old successor before after's link is overwritten; the other
        // way round the rest of the chain would be lost.
        page->setNext(after->next());
        after->setNext(page);
    }
    page->setContainer(this);
    m_claimed.insert(page);
    noteChanged(page);

    // The chain is numbered from 0; the page takes the number after its predecessor's.
    page->setManagedNumber(after ? after->managedNumber() + 1 : 0);
    const Geometry *geometry = shown.geometry();
    page->setManagedSizeWidth(geometry ? geometry->paperWidth() : float(Geometry::defaultPaperSize));
    page->setManagedSizeHeight(geometry ? geometry->paperHeight() : float(Geometry::defaultPaperSize));
    // With pages 0, 1, 2 and a new page behind 0, the new one gets 1 and the old 1 and 2 become 2
    // and 3.
    for (Page *behind = page->next(); behind; behind = behind->next())
        behind->setManagedNumber(behind->managedNumber() + 1);
    return page;
}

void PageContainer::readFromRevision()
{
    m_labelsStale = true;
    m_locksStale = true;
    Revision &shown = revision();
    if (!shown.firstPage()) {
        // newPage claims the page it makes, so nothing is left to claim here.
        newPage(nullptr);
        return;
    }
    for (Page *page = shown.firstPage(); page; page = page->next()) {
        page->setContainer(this);
        m_claimed.insert(page);
    }
}

void PageContainer::each(Page *after, const std::function<void(Page &)> &function)
{
    Page *page = revision().firstPage();
    if (after) {
        while (page && page != after)
            page = page->next();
        if (!page)
            return;
        page = page->next();
    }
    while (page) {
        // Read before the call, because a destroyed page has had its links cleared by unlink.
        Page *next = page->next();
        function(*page);
        page = next;
    }
}

void PageContainer::eachIncludingAllRevisions(const std::function<void(Page &)> &function)
{
    for (Page *page : contextOf(revision()).fetch(Page::fetchRequest()))
        function(*page);
}

void PageContainer::unlink(Page &page)
{
    // A page without neighbours has nothing to join, and one that has left its context is not
    // touched.
    if ((!page.next() && !page.previous()) || page.removedFromContext() || !page.context())
        return;
    Page *previous = page.previous();
    Page *next = page.next();
    if (next)
        next->setPrevious(previous);
    if (previous)
        previous->setNext(next);
    page.setNext(nullptr);
    page.setPrevious(nullptr);
}

void PageContainer::remove(Page &page)
{
    m_labelsStale = true;
    // Read while the page still exists; removing an unlocked page leaves the set of locks as it
    // was.
    if (page.managedLocked())
        m_locksStale = true;
    unlink(page);
    page.setRevision(nullptr);
    // Listeners hear of the page after it has left chain and revision but before deletion, so the
    // reference they get is still valid.
    for (PageListener *listener : m_host.pageListeners())
        listener->modified(page);
    if (page.container() == this)
        page.setContainer(nullptr);
    m_claimed.remove(&page);
    m_changed.remove(&page);
    // A later page could be allocated at the same address, and noteChanged would then take it for
    // one already noted.
    if (m_lastChanged == &page)
        m_lastChanged = nullptr;
    ++m_removals;
    if (page.context())
        page.context()->deleteObject(&page);
}

void PageContainer::destroyEmptyPagesAfter(const Ruler &ruler)
{
    if (!ruler.page)
        fatalError(QStringLiteral("Pages after a position without page"));
    if (!m_canvases)
        fatalError(QStringLiteral("The page container has no canvases"));
    Revision &shown = revision();
    // The pages are numbered along the chain: when the ruler's page ends it, none lies behind it.
    if (!ruler.page->next() && !ruler.page->removedFromContext() && ruler.page->revision() == &shown)
        return;
    for (;;) {
        qint64 count = 0;
        for (Page *page = shown.firstPage(); page; page = page->next())
            ++count;
        // Numbers start at 0, so number + 1 counts the pages up to the ruler's. With the ruler on
        // page 2 of five pages, 3 is below 5 and then 4, so two pages go; at 3 the loop ends.
        if (ruler.page->managedNumber() + 1 >= count)
            return;
        Page *last = shown.lastPage();
        // With locked pages the last item need not stand on the last page in use: what is turned away
        // from a locked page goes on behind it while the locked content stays. A page with a canvas is
        // in use; removed, the next pass would make it again, and the layout would never rest.
        if (!last || !m_canvases->canvasesForPage(*last).empty())
            return;
        remove(*last);
    }
}

void PageContainer::noteChanged(Page *page)
{
    // Canvases come and go page after page: a page noted just before is not looked up again.
    if (page == m_lastChanged)
        return;
    m_lastChanged = page;
    m_changed.insert(page);
}

std::vector<Page *> PageContainer::takeChangedPages()
{
    std::vector<Page *> pages(m_changed.begin(), m_changed.end());
    m_changed.clear();
    // Without this reset, the next note of the same page would be skipped although the set is now
    // empty.
    m_lastChanged = nullptr;
    return pages;
}

void PageContainer::destroy(Page &page)
{
    remove(page);
}

void PageContainer::destroyEmptyPages()
{
    if (!m_canvases)
        fatalError(QStringLiteral("The page container has no canvases"));
    // All pages are first marked empty, then those with a canvas are unmarked, and what stays
    // marked is removed. The flag is recomputed on each call, so older values do not matter.
    each(nullptr, [](Page &page) { page.setEmpty(true); });
    for (const CanvasPointer &canvas : m_canvases->allElements())
        canvas->page()->setEmpty(false);
    each(nullptr, [this](Page &page) {
        if (page.empty())
            remove(page);
    });
}

std::vector<Page *> PageContainer::removeFromStarredItems(BaseItem &item)
{
    std::vector<Page *> cleared;
    // A copy is walked, so the loop does not depend on the item's own set while stars are being
    // removed.
    const QSet<Page *> pages = item.starredInPage();
    for (Page *page : pages) {
        page->removeFromStarred(&item);
        if (!page->hasStarredItems())
            cleared.push_back(page);
    }
    return cleared;
}

std::vector<BaseItem *> PageContainer::itemsOn(Page &page) const
{
    // The proxies are not used here, but lock and unlock use them right after this call without a
    // check of their own.
    if (!m_canvases || !m_proxies)
        fatalError(QStringLiteral("The page container has no canvases or proxies"));
    std::vector<BaseItem *> items;
    for (const CanvasPointer &canvas : m_canvases->canvasesForPage(page)) {
        BaseItem *item = canvas->item();
        // A linear search keeps canvas order; an item with several canvases on the page is listed
        // once.
        if (item && std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    }
    return items;
}

void PageContainer::unlockPage(BaseItem &item)
{
    if (!m_canvases || !m_proxies)
        fatalError(QStringLiteral("The page container has no canvases or proxies"));
    const Proxy *proxy = m_proxies->proxyFor(item);
    if (!proxy)
        return;
    // Unlocking changes no canvas, so the list stays as it is while it is walked.
    for (const CanvasPointer &canvas : m_canvases->canvasesForProxy(*proxy))
        unlock(*canvas->page());
}

void PageContainer::unlock(Page &page)
{
    if (!page.managedLocked())
        return;
    // Cleared before the items are asked where they lie: one that also stands on another locked
    // page keeps its record.
    page.setManagedLocked(false);
    m_labelsStale = true;
    m_locksStale = true;
    for (BaseItem *item : itemsOn(page)) {
        const Proxy *proxy = m_proxies->proxyFor(*item);
        if (!proxy || !proxy->outsideLockedPage())
            continue;
        if (LockInfo *record = item->lockInfo()) {
            // Both ends of the link are cut before the record is deleted, so the item is not left
            // pointing at it.
            record->setItem(nullptr);
            item->setLockInfo(nullptr);
            if (ObjectContext *context = item->context())
                context->deleteObject(record);
        }
    }
}

void PageContainer::lock(Page &page)
{
    if (page.managedLocked())
        return;
    page.setManagedLocked(true);
    m_labelsStale = true;
    m_locksStale = true;
    for (BaseItem *item : itemsOn(page)) {
        if (const Proxy *proxy = m_proxies->proxyFor(*item))
            LockInfo::lock(*proxy);
    }
}

bool PageContainer::updatePageLabels()
{
    m_labelsStale = false;
    std::vector<Page *> chain;
    for (Page *page = revision().firstPage(); page; page = page->next())
        chain.push_back(page);

    // Locked labels are collected over the whole chain first, because a free page must also avoid
    // the label of a locked page further on.
    qint64 titlePages = 0;
    bool anyLocked = false;
    QSet<QString> lockedLabels;
    for (Page *page : chain) {
        if (page->managedLocked()) {
            anyLocked = true;
            lockedLabels.insert(page->label());
        }
        if (page->isTitle() <= 0)
            continue;
        ++titlePages;
        if (titlePages == 1) {
            if (!page->label().isEmpty())
                setLabel(*page, QString(QLatin1String("")));
        } else {
            setLabel(*page, GeometryUtilities::toRoman(titlePages));
        }
    }

    bool changed = false;
    // Free pages ahead of the first locked one build on this base and become "1A", "1B" and so on.
    QString base = QStringLiteral("1");
    qsizetype counter = 0;
    for (Page *page : chain) {
        // Title pages were labelled above; a negative value gets no label in either pass.
        if (page->isTitle() != 0)
            continue;
        if (!anyLocked) {
            setLabel(*page, QString::number(++counter));
        } else if (page->managedLocked()) {
            base = page->label().isNull() ? QString(QLatin1String("")) : page->label();
            counter = 0;
        } else {
            QString candidate = base + pageLabelSuffix(counter);
            // If "12A" belongs to a locked page, the base grows to "12a" and the candidate is
            // "12aA". The longer base stays until the next locked page, so the following page
            // becomes "12aB". The loop ends because the candidate keeps growing while the set is
            // finite.
            while (lockedLabels.contains(candidate)) {
                base += QLatin1Char('a');
                candidate = base + pageLabelSuffix(counter);
            }
            if (page->label() != candidate) {
                page->setLabel(candidate);
                changed = true;
            }
            ++counter;
        }
    }
    return changed;
}
