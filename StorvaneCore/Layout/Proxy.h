#pragma once

#include "Layout/LayoutInfo.h"
#include "Model/LayoutProxy.h"

#include <QtGlobal>

#include <functional>

class BaseItem;
class CanvasContainer;

// The base of the layout object of one script item, as far as pages and canvases read it: its identity,
// its item, its drawing depth, its place in the proxy tree and where its last layout started. The proxy
// kinds derive from it; the proxy container (which owns them, as shared pointers, and sets the tree
// links) and the layout itself build on it. Main thread only.
class Proxy : public LayoutProxy
{
public:
    // The canvas container that lists the proxy's canvases; it must outlive the proxy's use.
    Proxy(BaseItem *item, const CanvasContainer *canvases);
    ~Proxy() override;

    Proxy(const Proxy &) = delete;
    Proxy &operator=(const Proxy &) = delete;

    // The creation number: unique in the process, growing with every proxy made. Equality of proxies
    // is identity, and maps of proxies are keyed by this number.
    quint64 hash() const { return m_hash; }
    BaseItem *item() const override { return m_item; }
    // Proxies of lower depth are drawn first: scenes, acts and title pages have -1.
    virtual int depth() const { return 0; }
    // A title line of a title page: pages that hold one count as title pages.
    virtual bool isTitleLine() const { return false; }

    // Tree links, not owning; set by the proxy container.
    Proxy *parent = nullptr;
    Proxy *firstChild = nullptr;
    Proxy *previous = nullptr;
    Proxy *next = nullptr;
    LayoutInfo layoutInfo;

    // The proxy, then each child's subtree in sibling order.
    void forSelfAndEachDescendant(const std::function<void(Proxy &)> &function);

    // None of the proxy's canvases lies on a locked page.
    bool outsideLockedPage() const;

    std::vector<double> canvasHeights() const override;
    Ruler layoutAt() const override { return layoutInfo.at; }

private:
    const quint64 m_hash;
    BaseItem *const m_item;
    const CanvasContainer *const m_canvases;
};

// How the containers find the proxy of an item (the proxy container's map); null when it has none.
class ProxyLookup
{
public:
    virtual ~ProxyLookup();

    virtual Proxy *proxyFor(const BaseItem &item) const = 0;
};
