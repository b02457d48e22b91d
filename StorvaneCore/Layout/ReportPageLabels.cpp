#include "Layout/ReportPageLabels.h"

#include "Layout/ProxyContainer.h"
#include "Model/Page.h"

ModelReportController::PageLabels reportPageLabels(const ProxyContainer &proxies)
{
    return [&proxies](const BaseItem &item) -> QString {
        Proxy *proxy = proxies.proxyFor(item);
        if (!proxy)
            return QString();
        // The first page that holds the proxy or a descendant: a scene's own canvases (its continuation
        // headers) lie on later pages than its heading.
        const Page *page = nullptr;
        proxy->forSelfAndEachDescendant([&proxies, &page](Proxy &each) {
            for (const CanvasPointer &canvas : proxies.canvases().canvasesForProxy(each)) {
                if (!page || canvas->page()->managedNumber() < page->managedNumber())
                    page = canvas->page();
            }
        });
        return page ? page->label() : QString();
    };
}
