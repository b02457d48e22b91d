// Scenes and scene headings: keep-with-next, cast list, placeholder hint, scene numbers, continuation
// headers and omitted scenes.

#include "Layout/SceneProxies.h"

#include "Layout/CanvasContainer.h"
#include "Layout/PageGeometry.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"

namespace {

// The system's grey, in which hints are written.
const QColor hintGrey(142, 142, 147);

Traits withoutBold(Traits traits)
{
    traits.bold = false;
    traits.font.bold = false;
    return traits;
}

} // namespace

Scene *enclosingScene(BaseItem &item)
{
    for (BaseItem *walk = &item; walk; walk = walk->parent()) {
        if (dynamic_cast<Root *>(walk))
            return nullptr;
        if (auto *scene = dynamic_cast<Scene *>(walk))
            return scene;
    }
    return nullptr;
}

AttributedString placeholderHint(const BaseItem &item, const QString &text)
{
    Traits traits = withoutBold(preferredTraits(item));
    traits.color = hintGrey;
    return withTraits(text, traits);
}

bool documentIsBook(const BaseItem &item)
{
    const ObjectContext *context = item.context();
    return context && hasTemplate(*context) && documentTemplate(*context).isBook;
}

// --- Scene heading

std::optional<TextSlice> IntExtProxy::castListSlice() const
{
    Scene *scene = enclosingScene(*item());
    if (!scene || !scene->showCastList())
        return std::nullopt;
    const QStringList names = scene->allPersonasInside();
    if (names.isEmpty())
        return std::nullopt;
    const Traits traits = withoutBold(preferredTraits(*item()));
    const AttributedString text = withTraits(QStringLiteral("(") + names.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                             traits);
    return TextSlice(text, text.wholeRange(), traits);
}

std::optional<AttributedString> IntExtProxy::placeholderSuffix() const
{
    if (!parent)
        return std::nullopt;
    if (dynamic_cast<SceneProxy *>(parent->previous) || dynamic_cast<SceneProxy *>(parent->next))
        return std::nullopt;
    if (!item()->isEmpty())
        return std::nullopt;
    const bool book = documentIsBook(*item());
    return placeholderHint(*item(), loc(book ? LocalizedString::WRITE_DOCUMENT_FIRST_SECTION
                                             : LocalizedString::WRITE_DOCUMENT_FIRST_SCENE));
}

LayoutInfo IntExtProxy::poLayout(const Ruler &ruler)
{
    BaseItem &heading = *item();
    ProxyContainer &container = requiredContainer();
    const std::optional<TextSlice> castList = castListSlice();
    const double castListHeight = castList && naturalSize
        ? container.textMetrics().heightFor(*castList, naturalSize->width()).height()
        : 0;
    const double spaceBefore = container.atTop(ruler) ? 0 : heading.spaceBefore();
    Ruler start = ruler;
    // Only the room for what follows counts, not the heading's own height.
    if (keepWithNext + start.y + castListHeight + spaceBefore > container.pageFacts(*start.page).contentBottom)
        start = moveRulerToNextPage(start);

    LayoutOptions options;
    options.suffix = placeholderSuffix();
    const StandardLayout own = standardLayouter(start, options);
    // The cut may still move the heading (never onto a locked page, on when not one line fits): its page
    // is where its first piece stands. The layout pass removed the canvases of the last layout, so that
    // piece is the proxy's first canvas.
    m_atPage = container.canvases().canvasesForProxy(*this).front()->page();
    LayoutInfo info = own.info;
    if (castList) {
        LayoutOptions castOptions;
        castOptions.considerSpaceBefore = false;
        castOptions.specialTextSlice = castList;
        castOptions.staticText = true;
        info = standardLayouter(own.info.immediate, castOptions).info;
    }
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    if (const auto *intExt = dynamic_cast<const IntExt *>(&heading); intExt && !intExt->number().isEmpty())
        layoutNumberCanvases(intExt->number(), requiredContainer().styles().bookBased(heading), widestLine(own.width));
    info.at = start;
    return info;
}

double IntExtProxy::widestLine(double cutWidth) const
{
    // A cut of measured text answers the measuring width; the number beside the heading needs the width
    // its lines take.
    const TextSlice slice = itemSlice();
    if (slice.text.isEmpty() || !naturalSize)
        return cutWidth;
    return std::min(cutWidth, requiredContainer().textMetrics().lines(slice, naturalSize->width())->width);
}

// --- Scene

LayoutInfo SceneProxy::poLayout(const Ruler &ruler)
{
    if (item()->omitted())
        return layoutOmitted(ruler);
    LayoutInfo info;
    info.at = ruler;
    if (!firstChild) {
        // Reported by the relayout; the scene takes no room.
        info.bottom = info.next = info.immediate = ruler;
        return info;
    }
    Proxy *last = firstChild;
    while (last->next)
        last = last->next;
    const Ruler end = last->layoutInfo.next;
    layoutContinuedHeaders();
    info.bottom = info.next = info.immediate = end;
    return info;
}

LayoutInfo SceneProxy::layoutOmitted(const Ruler &ruler)
{
    BaseItem &scene = *item();
    Traits traits = requiredContainer().styles().preferredTraits(scene);
    traits.bold = true;
    const AttributedString text = withTraits(loc(LocalizedString::WRITE_DOCUMENT_OMMITED_SCENE_BIG), traits);
    LayoutOptions options;
    options.specialTextSlice = TextSlice(text, text.wholeRange(), traits);
    // The ruler is lowered by the space before, and the layouter adds it once more.
    const StandardLayout line = standardLayouter(Ruler{ruler.page, ruler.y + scene.spaceBefore()}, options);
    scene.forSelfAndEachDescendant([&](BaseItem &descendant) {
        if (const auto *heading = dynamic_cast<const IntExt *>(&descendant); heading && !heading->number().isEmpty())
            layoutNumberCanvases(heading->number(), false, line.width);
    });
    return line.info;
}

void SceneProxy::layoutContinuedHeaders()
{
    std::vector<Page *> pages;
    const CanvasContainer &allCanvases = requiredContainer().canvases();
    for (Proxy *child = firstChild; child; child = child->next) {
        for (const CanvasPointer &canvas : allCanvases.canvasesForProxy(*child)) {
            if (std::find(pages.begin(), pages.end(), canvas->page()) == pages.end())
                pages.push_back(canvas->page());
        }
    }
    // Only a scene that goes on over a page break has a header to place.
    if (pages.size() < 2 || requiredContainer().styles().bookBased(*item()))
        return;
    Scene *scene = enclosingScene(*item());
    const auto *heading = scene ? dynamic_cast<const IntExt *>(scene->firstChild()) : nullptr;
    const Text *headingText = heading ? heading->text() : nullptr;
    const AttributedString *headingString = headingText ? headingText->storedAttributedString() : nullptr;
    if (!headingString)
        return;
    const Traits traits = requiredContainer().styles().preferredTraits(*item());
    const AttributedString text =
        withTraits(loc(LocalizedString::CONTINUED) + QStringLiteral(": ") + headingString->string().toUpper(), traits);
    CanvasContainer &canvases = requiredContainer().canvases();
    TextMetrics &metrics = requiredContainer().textMetrics();
    const TextSlice whole(text, text.wholeRange(), traits);
    std::optional<std::pair<double, TextRange>> fitted; // the part that fits the last width asked
    for (std::size_t index = 1; index < pages.size(); ++index) {
        Page *page = pages[index];
        const double width = PageGeometry(*page).contentWidth();
        // The header keeps what fits into one box of its height.
        if (!fitted || fitted->first != width)
            fitted.emplace(width, metrics.fit(whole, QSizeF(width, continuedHeaderHeight)).visible);
        const TextRange visible = fitted->second;
        canvases.add(std::make_shared<Canvas>(
            PageRect{page, QRectF(continuedHeaderX, continuedHeaderY, width, continuedHeaderHeight)}, shared_from_this(),
            TextSlice(text, visible, whole.sharedTraits()), std::nullopt, Canvas::Attributes{},
            std::vector<CanvasAttribute>{}));
    }
}
