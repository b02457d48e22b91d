#pragma once

#include "Layout/CanvasContainer.h"
#include "Layout/LayoutDocumentServices.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QHash>
#include <QStringList>

#include <memory>

// A page view that writes down what it hears, one line per call.
class RecordingListener : public PageListener
{
public:
    explicit RecordingListener(QString name)
        : name(std::move(name))
    {
    }
    QString name;
    QStringList *calls = nullptr;

    void modified(Page &page) override { calls->append(name + QStringLiteral(" modified ") + page.label()); }
    void redisplay(Page &page, const std::optional<QRectF> &rect) override
    {
        calls->append(name + QStringLiteral(" redisplay %1 %2").arg(page.managedNumber()).arg(rect ? rectDescription(*rect) : QStringLiteral("whole")));
    }
};

// The parts of an editor the containers need: a document, its shown revision, two listeners, and the
// proxies of the test's items.
class LayoutFixture : public LayoutHost, public ProxyLookup
{
public:
    class TestProxy : public Proxy
    {
    public:
        using Proxy::Proxy;
        bool titleLine = false;
        bool isTitleLine() const override { return titleLine; }
        double moreMarkerHeight() const override { return 0; }
    };

    TestDocument document{QStringLiteral("Screenplay"), std::make_shared<LayoutDocumentServices>()};
    QStringList calls;
    RecordingListener first{QStringLiteral("first")};
    RecordingListener second{QStringLiteral("second")};
    CanvasContainer canvases{*this};
    PageContainer pages{*this};
    QHash<const BaseItem *, std::shared_ptr<TestProxy>> proxies;

    LayoutFixture()
    {
        first.calls = &calls;
        second.calls = &calls;
        canvases.setPages(&pages);
        canvases.setProxies(this);
        pages.setCanvases(&canvases);
        pages.setProxies(this);
    }

    Revision *shownRevision() const override { return document.revision(); }
    std::vector<PageListener *> pageListeners() const override
    {
        return {const_cast<RecordingListener *>(&first), const_cast<RecordingListener *>(&second)};
    }
    Proxy *proxyFor(const BaseItem &item) const override { return proxies.value(&item).get(); }

    // A proxy for a new item of the kind with the text.
    std::shared_ptr<TestProxy> proxy(ItemType type = ItemType::general, const QString &text = QString())
    {
        BaseItem *item = document.item(type, text);
        auto made = std::make_shared<TestProxy>(item, &canvases);
        proxies.insert(item, made);
        return made;
    }

    // A text canvas of the proxy's item text on the page.
    CanvasPointer canvas(const std::shared_ptr<TestProxy> &proxy, Page *page, const QRectF &rect,
                         std::vector<CanvasAttribute> atts = {CanvasAttribute::selectable})
    {
        const BaseItem *item = proxy->item();
        std::optional<TextSlice> slice;
        if (item && item->text())
            slice = TextSlice(item->text()->attributedString().value_or(AttributedString()), std::nullopt, Traits());
        auto made = std::make_shared<Canvas>(PageRect{page, rect}, proxy, slice, std::nullopt, Canvas::Attributes{}, atts);
        canvases.add(made);
        return made;
    }

    // A chain of `count` pages of the shown revision.
    std::vector<Page *> makePages(int count)
    {
        pages.readFromRevision();
        std::vector<Page *> made{document.revision()->firstPage()};
        while (int(made.size()) < count)
            made.push_back(pages.newPage(nullptr));
        return made;
    }
};
