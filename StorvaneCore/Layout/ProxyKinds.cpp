#include "Layout/ProxyKinds.h"

#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Templates/TemplateItem.h"

// --- Measuring text

QSizeF TextProxy::calcNaturalSize()
{
    const double textWidth = width();
    return QSizeF(textWidth, requiredContainer().textMetrics().heightFor(itemSlice(), textWidth).height());
}

std::optional<MeasuringJob> TextProxy::dataForParallelNaturalSizeCalculation()
{
    const TextSlice &slice = itemSlice();
    return MeasuringJob{this, slice.text, width(), slice.traits};
}

// --- Containers

LayoutInfo ContainerProxy::poLayout(const Ruler &ruler)
{
    LayoutInfo info;
    info.at = firstChild ? firstChild->layoutInfo.at : ruler;
    info.bottom = ruler;
    info.next = ruler;
    info.immediate = ruler;
    return info;
}

LayoutInfo TitlePageProxy::poLayout(const Ruler &ruler)
{
    LayoutInfo info = ContainerProxy::poLayout(ruler);
    if (!ruler.atTop())
        info.next = moveRulerToNextPage(ruler);
    return info;
}

// --- Text kinds

LayoutInfo TextStandInProxy::poLayout(const Ruler &ruler)
{
    Ruler start = ruler;
    const std::shared_ptr<TemplateItem> templateItem = templateItemObject(*item());
    if (templateItem && templateItem->startsNewPage && !start.atTop())
        start = moveRulerToNextPage(start);
    LayoutInfo info = standardLayouter(start).info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    return info;
}

// --- Leaves without text

LayoutInfo BlockStandInProxy::poLayout(const Ruler &ruler)
{
    Ruler start = ruler;
    const double height = placeHolderHeight();
    if (start.page->contentBottom() - start.y < height && !start.atTop())
        start = moveRulerToNextPage(start);
    const double left = item()->left();
    requiredContainer().canvases().add(std::make_shared<Canvas>(
        PageRect{start.page, QRectF(left, start.y, std::max(0.0, width()), height)}, shared_from_this()));
    LayoutInfo info;
    info.at = start;
    info.immediate = Ruler{start.page, start.y + height};
    info.bottom = Ruler{start.page, start.y + height + item()->spaceAfter()};
    info.next = info.bottom;
    applyPageBreak(info);
    return info;
}
