// Statements, dual dialogues, figures, images and the root.

#include "Layout/StructureProxies.h"

#include "Layout/CanvasContainer.h"
#include "Layout/PictureCache.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Services/AssetReader.h"

#include <cmath>

namespace {

Proxy *lastChildOf(const Proxy &proxy)
{
    Proxy *last = proxy.firstChild;
    while (last && last->next)
        last = last->next;
    return last;
}

// A layout that begins at the ruler and ends at `end`.
LayoutInfo spanning(const Ruler &ruler, const Ruler &end)
{
    LayoutInfo info;
    info.at = ruler;
    info.bottom = info.next = info.immediate = end;
    return info;
}

} // namespace

// --- Statement

LayoutInfo StatementProxy::poLayout(const Ruler &ruler)
{
    ProxyContainer &container = requiredContainer();
    CanvasContainer &canvases = container.canvases();
    // Adding the frames asks for no page rectangles, so the container's vector serves the whole loop.
    std::vector<PageRect> &rects = container.pageRectsScratch();
    canvases.allPageRectsFor(*this, rects);
    for (const PageRect &rect : rects) {
        const QRectF frame = rect.canonical.adjusted(-frameMargin, -frameMargin, frameMargin, frameMargin);
        canvases.add(std::make_shared<Canvas>(PageRect{rect.page, frame}, shared_from_this()));
    }
    Proxy *last = lastChildOf(*this);
    if (!last) // reported by the relayout; the statement takes no room
        return spanning(ruler, ruler);
    LayoutInfo info;
    info.bottom = info.immediate = last->layoutInfo.bottom;
    // Only the dual statement kind has that role: asking it is cheaper than a cast for every statement.
    if (parent && parent->role() == Role::dualDialogue && !previous) {
        // The second column starts level with the first one's first paragraph.
        parent->setDirty(true);
        info.at = Ruler{ruler.page, ruler.y + item()->spaceBefore()};
        info.next = firstChild->layoutInfo.at;
        return info;
    }
    info.at = ruler;
    info.next = last->layoutInfo.next;
    return info;
}

// --- Dual dialogue

QSizeF DualStatementProxy::calcNaturalSize()
{
    if (!firstChild)
        return QSizeF(0, 0);
    const Proxy *right = firstChild->next ? firstChild->next : firstChild;
    const double left = firstChild->naturalSize ? firstChild->naturalSize->height() : 0;
    const double other = right->naturalSize ? right->naturalSize->height() : 0;
    return QSizeF(0, left > other ? left : other);
}

LayoutInfo DualStatementProxy::poLayout(const Ruler &ruler)
{
    if (!firstChild)
        return spanning(ruler, ruler);
    const Ruler left = firstChild->layoutInfo.bottom;
    if (!firstChild->next) {
        requiredContainer().reportProblem(QStringLiteral("A dual dialogue with one column: ") + item()->description());
        return spanning(ruler, left.page ? left : ruler);
    }
    const Ruler right = firstChild->next->layoutInfo.bottom;
    if (!left.page || !right.page)
        return spanning(ruler, left.page ? left : right.page ? right : ruler);
    // The column that ends later: on the later page, else the lower one.
    Ruler end;
    if (left.page->managedNumber() == right.page->managedNumber())
        end = left.y > right.y ? left : right;
    else
        end = right.page->managedNumber() < left.page->managedNumber() ? left : right;
    return spanning(ruler, end);
}

// --- Figure

LayoutInfo FigureProxy::poLayout(const Ruler &ruler)
{
    Proxy *last = lastChildOf(*this);
    if (!last) // reported by the relayout; the figure takes no room
        return spanning(ruler, ruler);
    const std::vector<PageRect> rects = last->pageRects();
    if (!rects.empty()) {
        requiredContainer().canvases().add(std::make_shared<Canvas>(rects.front(), shared_from_this()));
        layoutAltAndNoteCanvases();
    }
    return spanning(ruler, last->layoutInfo.bottom);
}

// --- Image

QSizeF ImageProxy::calcNaturalSize()
{
    ProxyContainer &container = requiredContainer();
    const auto *image = dynamic_cast<const Image *>(item());
    const BaseItem *paragraph = item()->parent();
    if (!image || !paragraph || image->url().isEmpty() || !item()->revision()) {
        container.reportProblem(QStringLiteral("An image without parent, file name or revision: ")
                                + item()->description());
        return unreadableSize;
    }
    const AssetLocator *assets = container.assets();
    const AssetReader::AssetsUrl assetsUrl = [assets](const QString &file) -> std::optional<QString> {
        return assets ? assets->assetsUrl(file) : std::nullopt;
    };
    // Through the picture cache: a layout done again decodes no picture whose file did not change.
    AssetReader::AssetResult<QImage> picture = container.textMetrics().pictures().picture(image->url(), assetsUrl);
    if (!picture) {
        // Data that is no picture (or one past the decoding limits) shows as a box; a file that cannot be
        // had at all keeps the room of an unreadable one, and the last picture stays.
        if (picture.error().kind() == AssetReader::AssetError::Kind::notAPicture) {
            m_img = QImage();
            return undecodableSize;
        }
        return unreadableSize;
    }
    m_img = std::move(picture).value();
    const double pictureWidth = m_img.width();
    const double pictureHeight = m_img.height();
    const double textWidth = item()->paperWidthPts() - paragraph->left() - paragraph->right();
    if (pictureWidth > textWidth)
        return QSizeF(textWidth, pictureHeight * textWidth / pictureWidth);
    return QSizeF(pictureWidth, pictureHeight);
}

LayoutInfo ImageProxy::poLayout(const Ruler &ruler)
{
    ProxyContainer &container = requiredContainer();
    const CutStart start = cutStart(true, ruler);
    Page *page = start.text.page;
    const std::size_t onPage = container.canvases().canvasesForPage(*page).size();
    const BaseItem *paragraph = parent ? parent->item() : nullptr;
    double y = start.text.y + topGap + (paragraph ? paragraph->spaceBefore() : 0);
    const double left = paragraph ? paragraph->left() : defaultIndent;
    const double right = paragraph ? paragraph->right() : defaultIndent;
    const double paperWidth = item()->paperWidthPts();
    const QSizeF size = naturalSize.value_or(unreadableSize);
    double x = left;
    if (paragraph) {
        switch (paragraph->alignment()) {
        case 1:
        case 3: x = (paperWidth - right - left) * 0.5 + left - 0.5 * size.width(); break;
        case 2: x = paperWidth - right - size.width(); break;
        default: break;
        }
    }
    // A picture too tall for a page that holds nothing else stays where it is.
    if (y + size.height() > page->contentBottom() && onPage > 0) {
        const Ruler moved = moveRulerToNextPage(Ruler{page, y});
        page = moved.page;
        y = moved.y;
    }
    container.canvases().add(std::make_shared<Canvas>(
        PageRect{page, QRectF(x, y, size.width(), size.height())}, shared_from_this(), std::nullopt, std::nullopt,
        Canvas::Attributes{}, std::vector<CanvasAttribute>{CanvasAttribute::selectable, CanvasAttribute::image}));
    LayoutInfo info = spanning(start.start, Ruler{page, y + size.height() + item()->spaceAfter()});
    return info;
}

// --- Root

LayoutInfo RootProxy::poLayout(const Ruler &ruler)
{
    // The order finds the last of the script's scenes without walking them.
    const Proxy *last = requiredContainer().lastChildInOrder(*this);
    if (!last)
        last = lastChildOf(*this);
    return spanning(ruler, last ? last->layoutInfo.bottom : ruler);
}
