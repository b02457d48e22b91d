// The editor controller's pointer gesture (press, drag, release) and the moving of items dragged in the
// outline.
#include "Editor/EditorController.h"
#include "Editor/EditorPointingInternal.h"
#include "Editor/NotchKind.h"

#include "Layout/Clickable.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"

#include "Foundation/MainQueue.h"

#include <QLineF>

#include <algorithm>

using namespace EditorPointingInternal;

namespace {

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

// --- The gesture

void EditorController::pointingDeviceDown(const PagePoint &point)
{
    dragBegin = nowSeconds();
    originPoint = point;
    resetSelection(*this);
}

void EditorController::drag(const PagePoint &point)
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
    draggingBeingPerformed = true;
    draggingStart = point;
    draggingEnd = point;
    select(point, point);
}

void EditorController::dragBegan(const PagePoint &point)
{
    draggingStart = point;
    draggingEnd = point;
    select(point, point);
}

void EditorController::pointingDeviceUp(const std::optional<PagePoint> &point, bool shift, int clicks,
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

    ClickableContainer &container = clickables();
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

void EditorController::pointingDeviceMoved(const PagePoint &point)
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

BaseItem *EditorController::itemFor(const QString &uniqId) const
{
    return rootItem().itemFor(uniqId);
}

bool EditorController::dragged(BaseItem &mainItem, const std::vector<BaseItem *> &selectedItems,
                               BaseItem &reference, DraggingPosition position)
{
    if (!editable())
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

    const std::optional<QString> revisionId =
        revisionMode() ? std::optional<QString>(revision().uniqId()) : std::nullopt;
    // Between two records of the selection, so that Undo and Redo put the caret back too.
    pushSelection([&] {
        placeItems(mainItem, moved, reference, position, revisionId);
        rootItem().repair();
    });
    // Announced after the move.
    addNotch(NotchKind::structural);
    return true;
}
