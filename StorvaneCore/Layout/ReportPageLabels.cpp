#include "Layout/ReportPageLabels.h"

#include "Layout/ProxyContainer.h"
#include "Model/Page.h"

ModelReportController::PageLabels reportPageLabels(const ProxyContainer &proxies)
{
    return [&proxies](const BaseItem &item) -> QString {
        Proxy *proxy = proxies.proxyFor(item);
        if (!proxy)
            return QString();
        const Page *page = nullptr;
        proxy->forSelfAndEachDescendant([&proxies, &page](Proxy &each) {
            if (page)
                return;
            const std::vector<CanvasPointer> &canvases = proxies.canvases().canvasesForProxy(each);
            if (!canvases.empty())
                page = canvases.front()->page();
        });
        return page ? page->label() : QString();
    };
}
