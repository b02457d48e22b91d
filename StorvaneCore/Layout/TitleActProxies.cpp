// Title pages and title lines, acts and act lines.

#include "Layout/TitleActProxies.h"

#include "Layout/ProxyContainer.h"
#include "Layout/SceneProxies.h"
#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Templates/TemplateItem.h"

// --- Containers

LayoutInfo TitlePageProxy::poLayout(const Ruler &ruler)
{
    LayoutInfo info;
    info.at = ruler;
    if (!firstChild) {
        // Reported by the relayout; the container takes no room.
        info.bottom = info.next = info.immediate = ruler;
        return info;
    }
    Proxy *last = firstChild;
    while (last->next)
        last = last->next;
    info.bottom = info.immediate = last->layoutInfo.bottom;
    info.next = next ? moveRulerToNextPage(info.bottom) : info.bottom;
    return info;
}

// --- Title lines

double TitleProxy::placeHolderHeight() const
{
    return item()->bookBased() ? 19 : 14;
}

LayoutInfo TitleProxy::poLayout(const Ruler &ruler)
{
    BaseItem &line = *item();
    const bool top = ruler.atTop();
    const bool first = !line.previous();
    Ruler start{ruler.page, ruler.y + line.spaceBefore()};
    // Moving goes on from the next page's top; the space before is not added again.
    bool moved = false;
    const auto move = [&] {
        start = moveRulerToNextPage(start);
        moved = true;
    };
    bool drop = false;
    if (start.page->previous()) {
        if (first && !top)
            move();
        drop = top || first;
    } else {
        if (line.parent() && line.parent()->previous())
            move();
        drop = first;
    }
    // A line that begins a locked page belongs before the content the page keeps: it begins a new page
    // in front of it. Asked below the drop, the cut would take it for a line after that content and put
    // it on the page behind, while what follows the title page goes back to the locked page.
    if (moved || top) {
        if (const std::optional<Ruler> away = awayFromLockedPage(moved ? start : ruler))
            start = *away;
    }
    if (drop)
        start.y += titleDrop;
    LayoutInfo info = standardLayouter(start).info;
    m_placedAt = info.at;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    info.at = ruler;
    return info;
}

// --- Act lines

QSizeF ActInfoProxy::calcNaturalSize()
{
    const Text *text = item()->text();
    if (!text || !text->storedAttributedString())
        return QSizeF(10, 10);
    return TextProxy::calcNaturalSize();
}

std::optional<MeasuringJob> ActInfoProxy::dataForParallelNaturalSizeCalculation()
{
    const Text *text = item()->text();
    if (!text || !text->storedAttributedString())
        return std::nullopt;
    return TextProxy::dataForParallelNaturalSizeCalculation();
}

std::optional<AttributedString> ActInfoProxy::placeholderSuffix() const
{
    if (!parent || dynamic_cast<ActProxy *>(parent->previous) || !item()->isEmpty())
        return std::nullopt;
    const bool book = documentIsBook(*item());
    return placeholderHint(*item(), loc(book ? LocalizedString::WRITE_DOCUMENT_FIRST_CHAPTER
                                             : LocalizedString::WRITE_DOCUMENT_FIRST_ACT));
}

LayoutInfo ActInfoProxy::poLayout(const Ruler &ruler)
{
    BaseItem &line = *item();
    Ruler start = ruler;
    const std::shared_ptr<TemplateItem> templateItem = requiredContainer().styles().templateItem(line);
    // At a page's top the line already starts a page: a move would only leave an empty page behind.
    if (templateItem && templateItem->startsNewPage && !start.atTop())
        start = moveRulerToNextPage(start);
    LayoutOptions options;
    options.suffix = placeholderSuffix();
    const StandardLayout own = standardLayouter(start, options);
    LayoutInfo info = own.info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    if (const auto *actInfo = dynamic_cast<const ActInfo *>(&line); actInfo && !actInfo->number().isEmpty())
        layoutNumberCanvases(actInfo->number(), true, own.width);
    return info;
}
