// The pointer: the road from a point on a page to a caret place, the clicks and hovering built on it, the
// press-drag-release gesture and the moving of items dragged in the outline.
#include "Editor/EditorPointing.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPointingInternal.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Clickable.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/ProxyClicks.h"
#include "Selection/Selection.h"
#include "Text/AttributedString.h"

#include "Foundation/MainQueue.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

using namespace EditorPointingInternal;

namespace {

// The canvases that pass the filter, stably ordered by the key (ascending).
std::vector<const Canvas *> orderedBy(const std::vector<CanvasPointer> &canvases,
                                      const std::function<bool(const Canvas &)> &filter,
                                      const std::function<double(const Canvas &)> &key)
{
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

// A release this soon after the press is a click (unless a selection is forced).
constexpr double clickSeconds = 0.2;
// A release this soon and this near the press on the same page is a click as well.
constexpr double slowClickSeconds = 1;
constexpr double clickDistance = 2;

double nowSeconds()
{
    return double(MainQueue::shared().nowMs()) / 1000;
}

} // namespace

// --- The hit-test road

std::optional<SelectionInfo> EditorPointing::selectionInfo(const Canvas &canvas, const PagePoint &point,
                                                           HitSide side) const
{
    BaseItem *item = canvas.item();
    if (!item)
        return std::nullopt;
    BaseItem *parent = item->parent();
    if ((canvas.has(CanvasAttribute::image) || canvas.has(CanvasAttribute::toc)) && parent) {
        switch (side) {
        case HitSide::inside: return SelectionInfo{item, std::nullopt, true};
        case HitSide::before: return SelectionInfo{parent, 0, true};
        case HitSide::after: return SelectionInfo{parent, 1, true};
        }
    }
    if (canvas.isText() && canvas.has(CanvasAttribute::selectable)) {
        // The hit test answers in characters, so the place never falls inside one.
        const CanvasHit hit = canvas.characterIndex(point.canonical);
        return SelectionInfo{item, hit.offset, hit.leftHalf};
    }
    if (!parent)
        return std::nullopt;
    const qsizetype index = item->index();
    switch (side) {
    case HitSide::inside: return SelectionInfo{item, std::nullopt, true};
    case HitSide::before: return SelectionInfo{parent, index, true};
    case HitSide::after: return SelectionInfo{parent, index + 1, true};
    }
    return std::nullopt;
}

std::optional<SelectionInfo> EditorPointing::selectionInfo(const PagePoint &point) const
{
    if (!point.page)
        return std::nullopt;
    const std::vector<CanvasPointer> candidates = m_context.canvases.selectableCanvasesIn(*point.page);
    const double x = point.x();
    const double y = point.y();

    for (const CanvasPointer &canvas : candidates) {
        if (canvas->page() != point.page || !canvas->contains(point))
            continue;
        if (auto info = selectionInfo(*canvas, point, HitSide::inside))
            return info;
    }

    const auto sameRow = orderedBy(
        candidates, [&](const Canvas &canvas) { return canvas.rectMinY() <= y && y <= canvas.rectMaxY(); },
        [&](const Canvas &canvas) { return std::min(std::abs(x - canvas.rectMinX()), std::abs(x - canvas.rectMaxX())); });
    if (!sameRow.empty()) {
        const Canvas &nearest = *sameRow.front();
        if (auto info = selectionInfo(nearest, point, x < nearest.rectMinX() ? HitSide::before : HitSide::after))
            return info;
    }

    const auto above = orderedBy(
        candidates, [&](const Canvas &canvas) { return canvas.rectMaxY() <= y; },
        [](const Canvas &canvas) { return -canvas.rectMaxY(); });
    if (!above.empty()) {
        const Canvas &nearest = *above.front();
        const PagePoint endOfLastLine = point.movedTo(nearest.rectMaxX() + 2, nearest.rectMaxY() - 2);
        if (auto info = selectionInfo(nearest, endOfLastLine, HitSide::after))
            return info;
    }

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

void EditorPointing::clicked(const PagePoint &point, bool shift, int clicks)
{
    m_context.controller.addNotch(NotchKind::click);
    Selection &current = m_context.selection;
    const std::vector<CanvasPointer> under = m_context.canvases.elements(point);
    if (!under.empty()) {
        m_context.controller.caret().originalXPosition.reset();
        const CanvasPointer &first = under.front();
        if (first->has(CanvasAttribute::clickable)) {
            // The caret stays where it was, shown again when a press hid it.
            current.reveal(false);
            ProxyClicks::click(first, ProxyClicks::Editor{current, m_context.controller, m_context.proxies});
            return;
        }
    }
    const std::optional<SelectionInfo> place = selectionInfo(point);
    if (!place || !place->item)
        return;
    BaseItem &item = *place->item;

    if (clicks == 3) {
        resetSelection(m_context.controller);
        if (!place->offset || !item.attributedString()) {
            current.selectAsChild(item);
            return;
        }
        // The whole paragraph, up to the real end of its text.
        current.set(item, 0, item, characterCount(item));
        return;
    }
    if (clicks == 2) {
        resetSelection(m_context.controller);
        current.selectWord(*place);
        return;
    }
    if (shift) {
        std::optional<qsizetype> offset = place->offset;
        if (offset)
            offset = clampedOffset(item, *offset);
        // The press of this click hid the selection; it is the one the click extends.
        current.reveal(false);
        current.extend(item, offset);
        return;
    }
    resetSelection(m_context.controller);
    if (!place->offset) {
        current.selectAsChild(item);
    } else {
        current.leftAffinity = place->leftAffinity;
        const qsizetype offset = clampedOffset(item, *place->offset);
        // Forced, so that the delegates hear of the click even when the caret stays where it was.
        current.set(item, offset, item, offset, true);
        current.activeBorder = ActiveBorder::notSet;
        current.updateNearestLeft();
    }
    if (!current.exists()) {
        m_context.controller.caret().originalXPosition.reset();
        return;
    }
    const std::optional<PageRect> rect =
        current.caretRect(*current.startItem(), current.startOffset(), current.leftAffinity);
    m_context.controller.caret().originalXPosition =
        rect ? std::optional<double>(rect->canonical.left()) : std::nullopt;
}

void EditorPointing::selectWord(const PagePoint &point)
{
    if (const std::optional<SelectionInfo> place = selectionInfo(point))
        m_context.selection.selectWord(*place);
}

bool EditorPointing::select(const PagePoint &from, const PagePoint &to)
{
    const std::optional<SelectionInfo> first = selectionInfo(from);
    const std::optional<SelectionInfo> second = selectionInfo(to);
    if (!first || !second || !first->item || !second->item)
        return false;
    resetSelection(m_context.controller);
    BaseItem *startItem = first->item;
    BaseItem *endItem = second->item;
    qsizetype startOffset = 0;
    qsizetype endOffset = 0;
    if (first->offset) {
        startOffset = clampedOffset(*startItem, *first->offset);
    } else {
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
        endOffset = endItem->index() + 1;
        endItem = endItem->parent();
    }
    return m_context.selection.set(*startItem, startOffset, *endItem, endOffset);
}

// --- Hovering

void EditorPointing::moved(const PagePoint &point)
{
    CanvasPointer remembered = lastCanvasNotifiedAboutMovementOverIt.lock();
    if (remembered) {
        // A canvas the layout has replaced is forgotten without a word.
        const auto &listed = m_context.canvases.canvasesForProxy(remembered->proxy());
        if (std::find(listed.begin(), listed.end(), remembered) == listed.end())
            remembered.reset();
    }
    const std::vector<CanvasPointer> under = m_context.canvases.elements(point);
    if (!under.empty()) {
        const CanvasPointer &entered = under.front();
        if (entered == remembered)
            return;
        for (EditorDelegate *delegate : m_context.controller.delegates().allDelegates()) {
            if (remembered)
                delegate->mouseLeft(*remembered);
            delegate->mouseEntered(*entered);
        }
        lastCanvasNotifiedAboutMovementOverIt = entered;
        return;
    }
    lastCanvasNotifiedAboutMovementOverIt.reset();
    if (!remembered)
        return;
    for (EditorDelegate *delegate : m_context.controller.delegates().allDelegates())
        delegate->mouseLeft(*remembered);
}

// --- The context menu's hit tests

IntExt *EditorPointing::insideIntExtPrefix(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = selectionInfo(point);
    if (!place || !place->offset)
        return nullptr;
    auto *heading = dynamic_cast<IntExt *>(place->item);
    if (!heading)
        return nullptr;
    return utf16Place(*heading, *place->offset) < heading->staticPrefix().size() ? heading : nullptr;
}

bool EditorPointing::isInsideSelection(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = selectionInfo(point);
    return place && m_context.selection.contains(*place);
}

// --- The gesture

void EditorPointing::pointingDeviceDown(const PagePoint &point)
{
    dragBegin = nowSeconds();
    originPoint = point;
    resetSelection(m_context.controller);
}

void EditorPointing::drag(const PagePoint &point)
{
    if (draggingBeingPerformed) {
        if (!draggingStart)
            return;
        draggingEnd = point;
        select(*draggingStart, *draggingEnd);
        return;
    }
    if (disableDragging)
        return;
    // A selection made by dragging moves the caret as a click does, from its first move on: what leaving
    // the caret's paragraph changes (a cue typed there ties to its character) and the edit after the drag
    // (typing over the selection, say) belong to an undo chunk of its own, not to the typing before it.
    m_context.controller.addNotch(NotchKind::click);
    draggingBeingPerformed = true;
    draggingStart = point;
    draggingEnd = point;
    select(point, point);
}

void EditorPointing::dragBegan(const PagePoint &point)
{
    draggingStart = point;
    draggingEnd = point;
    select(point, point);
}

void EditorPointing::pointingDeviceUp(const std::optional<PagePoint> &point, bool shift, int clicks,
                                      bool forceSelect, bool consumed)
{
    Q_UNUSED(consumed)
    const double now = nowSeconds();
    dragEnd = now;
    // Whether a running drag selection is applied, or the release is a click.
    bool applySelection = true;
    if (point && !dragBegin) {
        // Qt can deliver a release without a press: a click at its point.
        applySelection = false;
    } else if (originPoint && point) {
        const double held = now - *dragBegin;
        if (held < clickSeconds)
            applySelection = forceSelect;
        else if (point->page == originPoint->page && point->distanceTo(*originPoint) < clickDistance
                 && held < slowClickSeconds)
            applySelection = forceSelect;
    }

    if (draggingBeingPerformed && applySelection) {
        if (draggingStart && draggingEnd)
            select(*draggingStart, *draggingEnd);
        draggingStart.reset();
        draggingBeingPerformed = false;
        if (!point)
            return;
    } else {
        draggingStart.reset();
        if (!point) {
            draggingBeingPerformed = false;
            return;
        }
        clicked(*point, shift, clicks);
        draggingBeingPerformed = false;
    }

    ClickableContainer &container = m_context.controller.clickables();
    for (const std::shared_ptr<Clickable> &clickable : container.clickables) {
        // A clickable without a page has no place to be near.
        if (!clickable->position || !clickable->position->page)
            continue;
        if (QLineF(clickable->position->canonical, point->canonical).length() < ClickableContainer::reach) {
            container.action(*clickable);
            return;
        }
    }
}

void EditorPointing::pointingDeviceMoved(const PagePoint &point)
{
    moved(point);
}

// --- Dragging items

namespace {

// Unlinks the main item and puts it by the position, then the other items around it in their order;
// in revision mode each moved paragraph gets a mark that shows it as changed. No item may lie in
// another or hold the reference.
void placeItems(BaseItem &mainItem, const std::vector<BaseItem *> &moved, BaseItem &reference,
                DraggingPosition position, const std::optional<QString> &revisionId)
{
    mainItem.touch(revisionId);
    mainItem.unlink();
    switch (position) {
    case DraggingPosition::before: reference.prependSibling(mainItem); break;
    case DraggingPosition::after: reference.appendSibling(mainItem); break;
    case DraggingPosition::firstChild: reference.append(mainItem); break;
    }
    BaseItem *placedLast = &mainItem;
    bool afterMain = false;
    for (BaseItem *item : moved) {
        if (item == &mainItem) {
            afterMain = true;
            continue;
        }
        item->touch(revisionId);
        item->unlink();
        if (afterMain) {
            placedLast->appendSibling(*item);
            placedLast = item;
        } else {
            mainItem.prependSibling(*item);
        }
    }
}

} // namespace

bool EditorPointing::dragged(BaseItem &mainItem, const std::vector<BaseItem *> &selectedItems,
                             BaseItem &reference, DraggingPosition position)
{
    if (!m_context.controller.editable())
        return false;
    // Each item once, in the order given; the main item keeps its place among them.
    std::vector<BaseItem *> moved;
    bool mainListed = false;
    for (BaseItem *item : selectedItems) {
        if (!item || std::find(moved.begin(), moved.end(), item) != moved.end())
            continue;
        mainListed = mainListed || item == &mainItem;
        moved.push_back(item);
    }
    if (!mainListed)
        moved.insert(moved.begin(), &mainItem);

    // A drop onto or into a moved item, or a moved item inside another, would cut items out of the tree.
    for (BaseItem *item : moved) {
        if (!item->parent() || item->contains(reference))
            return false;
        for (BaseItem *other : moved) {
            if (other != item && item->contains(*other))
                return false;
        }
    }

    const std::optional<QString> revisionId = m_context.controller.revisions().revisionMode()
        ? std::optional<QString>(m_context.controller.revision().uniqId())
        : std::nullopt;
    // Between two records of the selection, so that Undo and Redo put the caret back too.
    m_context.controller.pushSelection([&] {
        placeItems(mainItem, moved, reference, position, revisionId);
        m_context.controller.rootItem().repair();
    });
    // Announced after the move.
    m_context.controller.addNotch(NotchKind::structural);
    return true;
}
