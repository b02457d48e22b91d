// The editor controller's road from a point on a page to a caret place, the clicks and hovering built on
// it, and the tree and page queries that the panes use around the selection.
#include "Editor/EditorController.h"
#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorPointingInternal.h"
#include "Editor/NotchKind.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TitleActProxies.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/ProxyClicks.h"
#include "Selection/Selection.h"

#include <algorithm>
#include <cmath>

using namespace EditorPointingInternal;

namespace {

// The canvases that pass the filter, stably ordered by the key (ascending).
std::vector<const Canvas *> orderedBy(const std::vector<CanvasPointer> &canvases,
                                      const std::function<bool(const Canvas &)> &filter,
                                      const std::function<double(const Canvas &)> &key)
{
    // The result borrows raw pointers from the vector passed in, so that vector must outlive it.
    // Canvases with equal keys keep their order in it.
    std::vector<const Canvas *> chosen;
    for (const CanvasPointer &canvas : canvases) {
        if (filter(*canvas))
            chosen.push_back(canvas.get());
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](const Canvas *a, const Canvas *b) { return key(*a) < key(*b); });
    return chosen;
}

// A place's offset lowered to the item's last caret place; places of items without text keep theirs.
qsizetype clampedOffset(const BaseItem &item, qsizetype offset)
{
    if (!item.attributedString())
        return offset;
    return std::min(offset, lastCaretOffset(item));
}

} // namespace

// --- The hit-test road

std::optional<SelectionInfo> EditorController::selectionInfo(const Canvas &canvas, const PagePoint &point,
                                                             HitSide side) const
{
    // In the places returned here, an absent offset stands for the item as a whole, while a number
    // is a position within the named item.
    BaseItem *item = canvas.item();
    if (!item)
        return std::nullopt;
    BaseItem *parent = item->parent();
    // Images and tables of contents are addressed from their parent with the fixed offsets 0 and
    // 1, not with the item's index. Without a parent they fall through to the checks below.
    if ((canvas.has(CanvasAttribute::image) || canvas.has(CanvasAttribute::toc)) && parent) {
        switch (side) {
        case HitSide::inside: return SelectionInfo{item, std::nullopt, true};
        case HitSide::before: return SelectionInfo{parent, 0, true};
        case HitSide::after: return SelectionInfo{parent, 1, true};
        }
    }
    // The side is ignored for selectable text: the point alone decides the offset. A caller that
    // wants the start or end of the text must therefore move the point first.
    if (canvas.isText() && canvas.has(CanvasAttribute::selectable)) {
        // The hit test answers in characters, so the place never falls inside one.
        const CanvasHit hit = canvas.characterIndex(point.canonical);
        return SelectionInfo{item, hit.offset, hit.leftHalf};
    }
    if (!parent)
        return std::nullopt;
    // Other items are placed between their siblings. For an item at index 3, before gives offset 3
    // in the parent and after gives offset 4.
    const qsizetype index = item->index();
    switch (side) {
    case HitSide::inside: return SelectionInfo{item, std::nullopt, true};
    case HitSide::before: return SelectionInfo{parent, index, true};
    case HitSide::after: return SelectionInfo{parent, index + 1, true};
    }
    return std::nullopt;
}

// Tries four searches in order: a canvas under the point, the nearest in the same row, the lowest
// one above, and then the one below whose bottom edge is highest. A search whose chosen canvas
// yields no place falls through to the next, and the result is empty only when all four fail.
std::optional<SelectionInfo> EditorController::selectionInfo(const PagePoint &point) const
{
    if (!point.page)
        return std::nullopt;
    const std::vector<CanvasPointer> candidates = canvases().selectableCanvasesIn(*point.page);
    const double x = point.x();
    const double y = point.y();

    for (const CanvasPointer &canvas : candidates) {
        if (canvas->page() != point.page || !canvas->contains(point))
            continue;
        if (auto info = selectionInfo(*canvas, point, HitSide::inside))
            return info;
    }

    // The key is the distance to the closer vertical edge. With x at 100, a canvas spanning 120 to
    // 200 is 20 away and one spanning 10 to 70 is 30 away, so the first wins, and since 100 lies
    // left of 120 its before side is used.
    const auto sameRow = orderedBy(
        candidates, [&](const Canvas &canvas) { return canvas.rectMinY() <= y && y <= canvas.rectMaxY(); },
        [&](const Canvas &canvas) { return std::min(std::abs(x - canvas.rectMinX()), std::abs(x - canvas.rectMaxX())); });
    if (!sameRow.empty()) {
        const Canvas &nearest = *sameRow.front();
        if (auto info = selectionInfo(nearest, point, x < nearest.rectMinX() ? HitSide::before : HitSide::after))
            return info;
    }

    // The negated key puts the lowest canvas first. With y at 120 and bottom edges at 50 and 90,
    // the keys are -50 and -90, so the one ending at 90 is chosen.
    const auto above = orderedBy(
        candidates, [&](const Canvas &canvas) { return canvas.rectMaxY() <= y; },
        [](const Canvas &canvas) { return -canvas.rectMaxY(); });
    if (!above.empty()) {
        const Canvas &nearest = *above.front();
        // Text canvases judge by the point and not by the side, so the point is moved just past
        // the right edge and just inside the bottom, level with the last line.
        const PagePoint endOfLastLine = point.movedTo(nearest.rectMaxX() + 2, nearest.rectMaxY() - 2);
        if (auto info = selectionInfo(nearest, endOfLastLine, HitSide::after))
            return info;
    }

    // The complement of the search above: canvases whose bottom edge lies below the point, the
    // smallest bottom edge first.
    const auto below = orderedBy(
        candidates, [&](const Canvas &canvas) { return canvas.rectMaxY() > y; },
        [](const Canvas &canvas) { return canvas.rectMaxY(); });
    if (!below.empty()) {
        const Canvas &topmost = *below.front();
        const PagePoint beforeFirstLine = point.movedTo(topmost.rectMinX() - 2, topmost.rectMinY() - 2);
        if (auto info = selectionInfo(topmost, beforeFirstLine, HitSide::after))
            return info;
    }
    return std::nullopt;
}

// --- Clicks

void EditorController::clicked(const PagePoint &point, bool shift, int clicks)
{
    // Added before anything is looked up, so a click that hits nothing still leaves a notch.
    addNotch(NotchKind::click);
    Selection &current = selection();
    const std::vector<CanvasPointer> under = canvases().elements(point);
    if (!under.empty()) {
        // The remembered horizontal position belongs to the former caret place. Only a plain click
        // that ends with an existing selection stores a new one, at the end of this method.
        caret().originalXPosition.reset();
        const CanvasPointer &first = under.front();
        if (first->has(CanvasAttribute::clickable)) {
            // The caret stays where it was, shown again when a press hid it.
            current.reveal(false);
            // A clickable canvas consumes the click: no place is computed, and neither shift nor
            // the click count matters.
            ProxyClicks::click(first, ProxyClicks::Editor{current, *this, proxies()});
            return;
        }
    }
    const std::optional<SelectionInfo> place = selectionInfo(point);
    if (!place || !place->item)
        return;
    BaseItem &item = *place->item;

    // Triple and double clicks are tested before shift, so shift has no effect on them. The counts
    // are compared exactly, and a fourth click is handled like a single one.
    if (clicks == 3) {
        resetSelection(*this);
        // Without an offset or a text there is no paragraph to span, so the item is selected as a
        // whole.
        if (!place->offset || !item.attributedString()) {
            current.selectAsChild(item);
            return;
        }
        // The whole paragraph, up to the real end of its text.
        current.set(item, 0, item, characterCount(item));
        return;
    }
    if (clicks == 2) {
        resetSelection(*this);
        current.selectWord(*place);
        return;
    }
    if (shift) {
        // Unlike the other branches, this one does not call resetSelection(), since it extends
        // what is already selected. An absent offset is passed on as it is and means the whole
        // item.
        std::optional<qsizetype> offset = place->offset;
        if (offset)
            offset = clampedOffset(item, *offset);
        current.extend(item, offset);
        return;
    }
    resetSelection(*this);
    if (!place->offset) {
        current.selectAsChild(item);
    } else {
        // The hit test's affinity is kept because caretRect() below takes it along with the
        // offset.
        current.leftAffinity = place->leftAffinity;
        const qsizetype offset = clampedOffset(item, *place->offset);
        // Forced, so that the delegates hear of the click even when the caret stays where it was.
        current.set(item, offset, item, offset, true);
        current.activeBorder = ActiveBorder::notSet;
        current.updateNearestLeft();
    }
    if (!current.exists()) {
        caret().originalXPosition.reset();
        return;
    }
    // Stores the left edge of the caret as it was really placed, not the x of the click, which may
    // lie well beside the text. Without a rectangle the position stays unset.
    const std::optional<PageRect> rect =
        current.caretRect(*current.startItem(), current.startOffset(), current.leftAffinity);
    caret().originalXPosition = rect ? std::optional<double>(rect->canonical.left()) : std::nullopt;
}

void EditorController::selectWord(const PagePoint &point)
{
    if (const std::optional<SelectionInfo> place = selectionInfo(point))
        selection().selectWord(*place);
}

bool EditorController::select(const PagePoint &from, const PagePoint &to)
{
    const std::optional<SelectionInfo> first = selectionInfo(from);
    const std::optional<SelectionInfo> second = selectionInfo(to);
    if (!first || !second || !first->item || !second->item)
        return false;
    // The checks above return with the selection untouched. From here on it has been reset, even
    // where a later check returns false.
    resetSelection(*this);
    BaseItem *startItem = first->item;
    BaseItem *endItem = second->item;
    qsizetype startOffset = 0;
    qsizetype endOffset = 0;
    if (first->offset) {
        startOffset = clampedOffset(*startItem, *first->offset);
    } else {
        // A start without an offset is accepted only when the end has one, so two whole-item
        // places are refused. The item is then expressed as a position in its parent.
        if (!startItem->parent() || !second->offset)
            return false;
        startOffset = startItem->index();
        startItem = startItem->parent();
    }
    if (second->offset) {
        endOffset = clampedOffset(*endItem, *second->offset);
    } else {
        if (!endItem->parent())
            return false;
        // The end lies behind the item and the start before it: an item at index 3 starts a range
        // at 3 and ends one at 4.
        endOffset = endItem->index() + 1;
        endItem = endItem->parent();
    }
    return selection().set(*startItem, startOffset, *endItem, endOffset);
}

// --- Hovering

void EditorController::moved(const PagePoint &point)
{
    // Holding the locked pointer for the whole call keeps the canvas alive while delegates are
    // told that the mouse left it.
    CanvasPointer remembered = lastCanvasNotifiedAboutMovementOverIt.lock();
    if (remembered) {
        // A canvas the layout has replaced is forgotten without a word.
        const auto &listed = canvases().canvasesForProxy(remembered->proxy());
        if (std::find(listed.begin(), listed.end(), remembered) == listed.end())
            remembered.reset();
    }
    const std::vector<CanvasPointer> under = canvases().elements(point);
    if (!under.empty()) {
        const CanvasPointer &entered = under.front();
        // Movement within the same canvas is silent, so delegates hear only of changes.
        if (entered == remembered)
            return;
        for (EditorDelegate *delegate : allDelegates()) {
            // Each delegate is told of the old canvas before the new one, so it never has two
            // entered at once through this call.
            if (remembered)
                delegate->mouseLeft(*remembered);
            delegate->mouseEntered(*entered);
        }
        lastCanvasNotifiedAboutMovementOverIt = entered;
        return;
    }
    // Cleared before the early return, so that a replaced canvas is forgotten even when there is
    // nobody to notify.
    lastCanvasNotifiedAboutMovementOverIt.reset();
    if (!remembered)
        return;
    for (EditorDelegate *delegate : allDelegates())
        delegate->mouseLeft(*remembered);
}

// --- Tree and page queries

BaseItem *EditorController::itemFor(const PagePoint &point) const
{
    BaseItem *found = nullptr;
    rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // Only scene headings of this type can be found; a point over anything else gives null.
        if (item.type() != ItemType::intExt)
            return;
        const Proxy *proxy = proxies().proxyFor(item);
        if (!proxy)
            return;
        for (const CanvasPointer &canvas : canvases().canvasesForProxy(*proxy)) {
            if (canvas->contains(point)) {
                found = &item;
                // This leaves the lambda for the current item only. The walk goes on, so if
                // several headings contain the point, the last one visited is returned.
                return;
            }
        }
    });
    return found;
}

std::vector<PageRect> EditorController::pageRectsFor(BaseItem &item) const
{
    std::vector<PageRect> rects;
    item.forSelfAndEachDescendant([&](BaseItem &each) {
        // Items without a proxy add nothing, and an item with several canvases adds one rectangle
        // for each.
        if (const Proxy *proxy = proxies().proxyFor(each)) {
            for (const CanvasPointer &canvas : canvases().canvasesForProxy(*proxy))
                rects.push_back(canvas->pageRect());
        }
    });
    return rects;
}

void EditorController::omit(BaseItem &item)
{
    if (!editable())
        return;
    // The item is selected and the pages are unlocked before anything is flagged. show() does
    // neither of these.
    selection().selectAsChild(item);
    selection().unlockPages();
    item.forSelfAndEachDescendant([&](BaseItem &each) {
        each.setOmitted(true);
        invalidateProxy(*this, each);
    });
    // One layout pass after the whole subtree is flagged and invalidated, instead of one for each
    // item.
    proxies().relayout();
}

void EditorController::show(BaseItem &item)
{
    if (!editable())
        return;
    item.forSelfAndEachDescendant([&](BaseItem &each) {
        each.setOmitted(false);
        invalidateProxy(*this, each);
    });
    proxies().relayout();
}

qint64 EditorController::firstPageWithoutTitle() const
{
    // Starting at -1 makes the answer 0 when there is no title. With title canvases on pages
    // numbered 0 and 1 the answer is 2. The result relies on the managed numbers being current.
    qint64 highest = -1;
    rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        const Proxy *proxy = proxies().proxyFor(item);
        // The proxy may be null here; the cast then gives null as well, so items without a proxy
        // are skipped by the same test.
        if (!dynamic_cast<const TitleProxy *>(proxy))
            return;
        for (const CanvasPointer &canvas : canvases().canvasesForProxy(*proxy)) {
            if (canvas->page())
                highest = std::max(highest, canvas->page()->managedNumber());
        }
    });
    return highest + 1;
}

std::optional<QRectF> EditorController::rectToZoom() const
{
    Page *first = revision().firstPage();
    if (!first)
        return std::nullopt;
    const std::vector<CanvasPointer> &onPage = canvases().canvasesForPage(*first);
    if (onPage.empty())
        return std::nullopt;
    // Starts from the first canvas's own rectangle, so the union covers just what lies on the
    // first page. An empty page has already returned no rectangle.
    QRectF united = onPage.front()->pageRect().canonical;
    for (const CanvasPointer &canvas : onPage)
        united = united.united(canvas->pageRect().canonical);
    return united;
}

// --- The context menu's hit tests

IntExt *EditorController::insideIntExtPrefix(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = selectionInfo(point);
    if (!place || !place->offset)
        return nullptr;
    auto *heading = dynamic_cast<IntExt *>(place->item);
    if (!heading)
        return nullptr;
    // The offset is converted because a QString's size counts UTF-16 units. The comparison is
    // strict: with a prefix of 5 units, place 4 is inside it and place 5, right behind it, is not.
    return utf16Place(*heading, *place->offset) < heading->staticPrefix().size() ? heading : nullptr;
}

bool EditorController::isInsideSelection(const PagePoint &point) const
{
    // A point that leads to no place counts as outside the selection.
    const std::optional<SelectionInfo> place = selectionInfo(point);
    return place && selection().contains(*place);
}
