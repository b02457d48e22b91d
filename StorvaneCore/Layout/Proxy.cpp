#include "Layout/Proxy.h"

#include "Foundation/FatalError.h"
#include "Layout/CanvasContainer.h"
#include "Model/Page.h"

#include <atomic>
#include <limits>

namespace {

quint64 nextProxyNumber()
{
    static std::atomic<quint64> counter = 0;
    const quint64 number = counter.fetch_add(1);
    if (number == std::numeric_limits<quint64>::max())
        fatalError(QStringLiteral("The proxy creation counter overflowed"));
    return number;
}

} // namespace

Proxy::Proxy(BaseItem *item, const CanvasContainer *canvases)
    : m_hash(nextProxyNumber())
    , m_item(item)
    , m_canvases(canvases)
{
}

Proxy::~Proxy() = default;

void Proxy::forSelfAndEachDescendant(const std::function<void(Proxy &)> &function)
{
    function(*this);
    for (Proxy *child = firstChild; child; child = child->next)
        child->forSelfAndEachDescendant(function);
}

bool Proxy::outsideLockedPage() const
{
    if (!m_canvases)
        return true;
    for (const CanvasPointer &canvas : m_canvases->canvasesForProxy(*this)) {
        if (canvas->page() && canvas->page()->managedLocked())
            return false;
    }
    return true;
}

std::vector<double> Proxy::canvasHeights() const
{
    std::vector<double> heights;
    if (!m_canvases)
        return heights;
    for (const CanvasPointer &canvas : m_canvases->canvasesForProxy(*this))
        heights.push_back(canvas->pageRect().height());
    return heights;
}

ProxyLookup::~ProxyLookup() = default;
