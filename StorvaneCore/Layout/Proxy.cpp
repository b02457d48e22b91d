#include "Layout/Proxy.h"

#include "Foundation/FatalError.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Text/TextUnits.h"

#include <algorithm>
#include <new>

Proxy::Proxy(BaseItem *item, ProxyContainer &container)
    : m_inContainer(true)
    , m_item(item)
    , m_container(&container)
{
}

Proxy::Proxy(BaseItem *item, const CanvasContainer *canvases)
    : m_inContainer(false)
    , m_item(item)
    , m_canvases(canvases)
{
}

Proxy::~Proxy() = default;

void Proxy::orderTooLong()
{
    fatalError(QStringLiteral("A layout order too long for its places"));
}

ProxyContainer &Proxy::requiredContainer() const
{
    if (!m_inContainer)
        fatalError(QStringLiteral("A proxy outside a proxy container is laid out"));
    return *m_container;
}

const CanvasContainer *Proxy::canvasContainer() const
{
    return m_inContainer ? &m_container->canvases() : m_canvases;
}

// --- Dirtiness and natural size

void Proxy::setDirty(bool dirty)
{
    if (dirty) {
        naturalSizeAlreadyCalculated = false;
        m_itemSlice.reset();
        m_alternativesRead = false;
        // Whether a cue stays on its page depends on the parenthetical and the speech after it, and in a
        // dual dialogue on the other column's cue and speech: those cues are laid out again too, the
        // other column's as well, since a kept cue would keep the place its partner's old text chose.
        const Role own = role();
        if (isSpeechItem(own)) {
            Proxy *before = previous;
            if (before && before->role() == Role::parenthetical)
                before = before->previous;
            if (before && before->role() == Role::cue) {
                before->markDirty();
                if (before->parent && before->parent->parent && before->parent->parent->role() == Role::dualDialogue) {
                    for (Proxy *column = before->parent->parent->firstChild; column; column = column->next) {
                        if (column->firstChild && column->firstChild->role() == Role::cue)
                            column->firstChild->markDirty();
                    }
                }
            }
            // A parenthetical inside the speech goes over the page with the speech after it.
            if (own == Role::speech && previous && previous->role() == Role::parenthetical)
                previous->markDirty();
        }
        // The items of a speech repeat its cue where a page break cuts them.
        if (own == Role::cue) {
            for (Proxy *after = next; after; after = after->next)
                after->markDirty();
        }
        if (own == Role::cue && parent && parent->parent && parent->parent->role() == Role::dualDialogue) {
            for (Proxy *column = parent->parent->firstChild; column; column = column->next) {
                if (column != parent && column->firstChild && column->firstChild->role() == Role::cue)
                    column->firstChild->markDirty();
            }
        }
        markDirty();
        return;
    }
    m_dirty = false;
}

void Proxy::markDirty()
{
    if (m_dirty)
        return;
    m_dirty = true;
    if (ProxyContainer *proxies = container())
        proxies->noteDirty(*this);
}

void Proxy::makeSelfAndParentDirty()
{
    setDirty(true);
    if (parent)
        parent->setDirty(true);
}

QSizeF Proxy::calcNaturalSize()
{
    QSizeF size(0, 0);
    for (Proxy *child = firstChild; child; child = child->next) {
        if (!child->naturalSize)
            fatalError(QStringLiteral("A child proxy without natural size"));
        size.setWidth(std::max(size.width(), child->naturalSize->width()));
        size.setHeight(size.height() + child->naturalSize->height());
    }
    return size;
}

void Proxy::calcNaturalSizePosOrder()
{
    for (Proxy *child = firstChild; child; child = child->next)
        child->calcNaturalSizePosOrder();
    if (!naturalSizeAlreadyCalculated) {
        naturalSize = calcNaturalSize();
        naturalSizeAlreadyCalculated = true;
    }
}

std::optional<MeasuringJob> Proxy::dataForParallelNaturalSizeCalculation()
{
    return std::nullopt;
}

LayoutInfo Proxy::poLayout(const Ruler &)
{
    fatalError(QStringLiteral("layout from children failed"));
}

double Proxy::width() const
{
    const Revision *revision = m_item ? m_item->revision() : nullptr;
    if (!revision)
        fatalError(QStringLiteral("The width of an item without revision"));
    ProxyContainer *proxies = container();
    const double paper = proxies ? proxies->paperWidth(*revision) : revision->paperWidthPts();
    return paper - m_item->left() - m_item->right();
}

const TextSlice &Proxy::itemSlice() const
{
    if (!m_itemSlice) {
        static const AttributedString noText;
        const Text *text = m_item->text();
        // The stored string is read in place: the slice's copy is the only one made.
        const AttributedString *stored = text ? text->storedAttributedString() : nullptr;
        m_itemHasAttributedString = stored != nullptr;
        const AttributedString &string = stored ? *stored : noText;
        const TextRange range = stored ? stored->wholeRange() : TextRange{};
        ProxyContainer *proxies = container();
        std::shared_ptr<const Traits> traits = proxies ? proxies->styles().sharedPreferredTraits(*m_item)
                                                       : std::make_shared<const Traits>(preferredTraits(*m_item));
        // In place only while something shares the proxy's ownership, which then keeps the slice alive
        // for every canvas that shows it.
        void *room = m_sliceInRoom ? nullptr : sliceRoom();
        if (room && !weak_from_this().expired()) {
            const TextSlice *placed = ::new (room) TextSlice(string, range, std::move(traits));
            m_sliceInRoom = true;
            // Pointed to without an owner: the proxy keeps the room.
            m_itemSlice = std::shared_ptr<const TextSlice>(std::shared_ptr<const TextSlice>(), placed);
        } else {
            m_itemSlice = std::make_shared<const TextSlice>(string, range, std::move(traits));
        }
    }
    return *m_itemSlice;
}

std::shared_ptr<const TextSlice> Proxy::sharedItemSlice() const
{
    itemSlice();
    // An owned slice is on the heap; the one in the room lives as long as the proxy does.
    if (m_itemSlice.use_count() > 0)
        return m_itemSlice;
    return std::shared_ptr<const TextSlice>(shared_from_this(), m_itemSlice.get());
}

bool Proxy::itemHasAttributedString() const
{
    itemSlice();
    return m_itemHasAttributedString;
}

void Proxy::applyPageBreak(LayoutInfo &info)
{
    if (m_item->hasPageBreak())
        info.next = moveRulerToNextPage(info.next);
}

bool Proxy::showsUpperCase() const
{
    return m_item && m_item->context() && itemSlice().traits().uppercased;
}

bool Proxy::hasAlternatives() const
{
    if (!m_alternativesRead) {
        const Text *text = m_item->text();
        m_alternatives = text && !text->isMono();
        m_alternativesRead = true;
    }
    return m_alternatives;
}

bool Proxy::isMeasuredItemText(const TextSlice &slice, double width) const
{
    if (!naturalSizeAlreadyCalculated || !naturalSize || naturalSize->width() != width)
        return false;
    const TextSlice &own = itemSlice();
    return slice.range == own.text.wholeRange() && slice.text.length() == own.text.length()
        && slice.text.string().constData() == own.text.string().constData()
        && slice.text.runCount() == own.text.runCount() && slice.text == own.text;
}

// --- Tree

bool Proxy::contains(const Proxy &proxy) const
{
    if (&proxy == this)
        return true;
    for (const Proxy *child = firstChild; child; child = child->next) {
        if (child->contains(proxy))
            return true;
    }
    return false;
}

void Proxy::forEachChild(const std::function<void(Proxy &)> &function)
{
    for (Proxy *child = firstChild; child; child = child->next)
        function(*child);
}

void Proxy::forSelfAndEachDescendant(const std::function<void(Proxy &)> &function)
{
    function(*this);
    for (Proxy *child = firstChild; child; child = child->next)
        child->forSelfAndEachDescendant(function);
}

Proxy *Proxy::nextInPosOrder() const
{
    if (next)
        return next->leftmost();
    return parent;
}

Proxy *Proxy::leftmost()
{
    Proxy *proxy = this;
    while (proxy->firstChild)
        proxy = proxy->firstChild;
    return proxy;
}

bool Proxy::attached() const
{
    for (const Proxy *ancestor = parent; ancestor; ancestor = ancestor->parent) {
        if (ancestor->isRoot())
            return true;
    }
    return false;
}

Proxy &Proxy::root()
{
    Proxy *proxy = this;
    while (!proxy->isRoot()) {
        if (!proxy->parent)
            fatalError(QStringLiteral("The root of a detached proxy"));
        proxy = proxy->parent;
    }
    return *proxy;
}

// --- Canvases

std::vector<PageRect> Proxy::pageRects() const
{
    std::vector<PageRect> rects;
    const CanvasContainer *canvases = canvasContainer();
    if (!canvases)
        return rects;
    for (const CanvasPointer &canvas : canvases->canvasesForProxy(*this))
        rects.push_back(canvas->pageRect());
    return rects;
}

bool Proxy::affinityFor(qsizetype offset) const
{
    const CanvasContainer *canvases = canvasContainer();
    if (!canvases)
        return true;
    for (const CanvasPointer &canvas : canvases->canvasesForProxy(*this)) {
        if (!canvas->isText() || !canvas->has(CanvasAttribute::selectable))
            continue;
        const TextSlice &slice = canvas->textSlice();
        if (TextUnits::characterIndex(slice.text.string(), slice.range.location) == offset)
            return false;
    }
    return true;
}

bool Proxy::outsideLockedPage() const
{
    const CanvasContainer *canvases = canvasContainer();
    if (!canvases)
        return true;
    for (const CanvasPointer &canvas : canvases->canvasesForProxy(*this)) {
        if (canvas->page() && canvas->page()->managedLocked())
            return false;
    }
    return true;
}

std::vector<double> Proxy::canvasHeights() const
{
    std::vector<double> heights;
    const CanvasContainer *canvases = canvasContainer();
    if (!canvases)
        return heights;
    // The parts of a text are its editable pieces. Markers are no part: a speech broken before this item
    // leaves its MORE marker on the page before, ahead of the first piece. A proxy without text pieces
    // (a frame, a picture) has its canvases as parts.
    const CanvasList &all = canvases->canvasesForProxy(*this);
    const bool hasPieces
        = std::any_of(all.begin(), all.end(), [](const CanvasPointer &canvas) { return canvas->isEditable(); });
    for (const CanvasPointer &canvas : all) {
        if (!hasPieces || canvas->isEditable())
            heights.push_back(canvas->pageRect().height());
    }
    return heights;
}

double Proxy::moreMarkerHeight() const
{
    ProxyContainer *proxies = container();
    return proxies ? proxies->sizeForMore().height() : 0;
}

ProxyLookup::~ProxyLookup() = default;
