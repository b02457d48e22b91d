/*
 * Lays out a plain text paragraph and measures its natural size. The measuring job and poLayout
 * both ask followsBodyText whether the paragraph continues book text, and both build the indented
 * string with indented, so height and layout normally agree. They part at the top of a page, where
 * poLayout drops the indent.
 */
#include "Layout/ProxyKinds.h"

#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Templates/TemplateItem.h"

QSizeF GeneralProxy::calcNaturalSize()
{
    if (!itemHasAttributedString())
        return QSizeF(10, 10);
    return TextProxy::calcNaturalSize();
}

std::optional<MeasuringJob> GeneralProxy::dataForParallelNaturalSizeCalculation()
{
    // Without a string there is no job; calcNaturalSize answers a fixed 10 by 10 for such an item.
    if (!itemHasAttributedString())
        return std::nullopt;
    // Measured as it will mostly be laid out: a following book paragraph with its first-line indent, so
    // that its cut finds the height measured.
    if (!followsBodyText())
        return MeasuringJob{this, sharedItemSlice(), width()};
    const TextSlice &own = itemSlice();
    const AttributedString text = indented(own.text);
    return MeasuringJob{this, std::make_shared<const TextSlice>(text, text.wholeRange(), own.sharedTraits()), width()};
}

bool GeneralProxy::followsBodyText() const
{
    // The cast comes before previous->item(), so a missing predecessor or one of another kind ends
    // the test with false.
    const BaseItem &paragraph = *item();
    return requiredContainer().autoIndenting() && requiredContainer().styles().bookBased(paragraph) && dynamic_cast<GeneralProxy *>(previous)
        && previous->item()->left() == paragraph.left();
}

AttributedString GeneralProxy::indented(const AttributedString &text)
{
    // The style at the first character is applied to the whole text; empty text has no character 0
    // to ask and starts from a default style.
    const std::optional<ParagraphStyle> existing = text.isEmpty() ? std::nullopt : text.attributesAt(0).paragraphStyle;
    ParagraphStyle style = existing.value_or(ParagraphStyle{});
    style.firstLineHeadIndent = firstLineIndent;
    MutableAttributedString copy(text);
    copy.setParagraphStyle(style, copy.wholeRange());
    return AttributedString(copy);
}

LayoutInfo GeneralProxy::poLayout(const Ruler &ruler)
{
    BaseItem &paragraph = *item();
    ProxyContainer &container = requiredContainer();
    Ruler start = ruler;
    // A paragraph that starts a new page and already stands at the top of one stays there.
    const std::shared_ptr<TemplateItem> templateItem = container.styles().templateItem(paragraph);
    if (templateItem && templateItem->startsNewPage && !start.atTop())
        start = moveRulerToNextPage(start);

    const TextSlice &own = itemSlice();
    const bool book = container.styles().bookBased(paragraph);
    const bool autoIndent = container.autoIndenting();
    // Tested on the moved ruler, so a page break decided above can also take away the indent.
    const AttributedString string = followsBodyText() && !start.atTop() ? indented(own.text) : own.text;

    LayoutOptions options;
    options.specialTextSlice = TextSlice(string, string.wholeRange(), own.sharedTraits());
    if (autoIndent && book && dynamic_cast<GeneralProxy *>(next))
        options.forceSpaceAfter = forcedSpaceAfter;
    LayoutInfo info = standardLayouter(start, options).info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    return info;
}
