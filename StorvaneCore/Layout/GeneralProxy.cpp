#include "Layout/ProxyKinds.h"

#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Templates/TemplateItem.h"

QSizeF GeneralProxy::calcNaturalSize()
{
    const Text *text = item()->text();
    if (!text || !text->attributedString())
        return QSizeF(10, 10);
    return TextProxy::calcNaturalSize();
}

std::optional<MeasuringJob> GeneralProxy::dataForParallelNaturalSizeCalculation()
{
    const Text *text = item()->text();
    if (!text || !text->attributedString())
        return std::nullopt;
    return TextProxy::dataForParallelNaturalSizeCalculation();
}

LayoutInfo GeneralProxy::poLayout(const Ruler &ruler)
{
    BaseItem &paragraph = *item();
    ProxyContainer &container = requiredContainer();
    Ruler start = ruler;
    // A paragraph that starts a new page and already stands at the top of one stays there.
    const std::shared_ptr<TemplateItem> templateItem = templateItemObject(paragraph);
    if (templateItem && templateItem->startsNewPage && !start.atTop())
        start = moveRulerToNextPage(start);

    const TextSlice own = itemSlice();
    AttributedString string = own.text;
    const bool book = paragraph.bookBased();
    const bool autoIndent = container.autoIndenting();
    if (autoIndent && book && dynamic_cast<GeneralProxy *>(previous) && !start.atTop()
        && previous->item()->left() == paragraph.left()) {
        const std::optional<ParagraphStyle> existing = string.isEmpty()
            ? std::nullopt : string.attributesAt(0).paragraphStyle;
        ParagraphStyle style = existing.value_or(ParagraphStyle{});
        style.firstLineHeadIndent = firstLineIndent;
        MutableAttributedString indented(string);
        indented.setParagraphStyle(style, indented.wholeRange());
        string = AttributedString(indented);
    }

    LayoutOptions options;
    options.specialTextSlice = TextSlice(string, string.wholeRange(), own.traits);
    if (autoIndent && book && dynamic_cast<GeneralProxy *>(next))
        options.forceSpaceAfter = forcedSpaceAfter;
    LayoutInfo info = standardLayouter(start, options).info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    return info;
}
