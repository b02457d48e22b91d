#pragma once

#include "Editor/EditorTopicContext.h"
#include "Editor/PointingTypes.h"
#include "Layout/PageRect.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Canvas;
class IntExt;
struct SelectionInfo;

// The pointer in one window: the road from a point on a page to a caret place, the clicks, the
// selection between two points, hovering, the press-drag-release gesture and the moving of items
// dragged in the outline, and the context menu's hit tests.
//
// Offsets count characters of an item's text (static prefix included), as the selection does. Times
// are seconds on the main queue's clock.
class EditorPointing
{
public:
    explicit EditorPointing(const EditorTopicContext &context) : m_context(context) {}

    EditorPointing(const EditorPointing &) = delete;
    EditorPointing &operator=(const EditorPointing &) = delete;

    // The caret place under a point of a page: inside a canvas, else beside the nearest canvas of the
    // same row, else after the nearest paragraph above, else before the topmost one. None when the page
    // has no selectable canvas that gives one.
    std::optional<SelectionInfo> selectionInfo(const PagePoint &point) const;
    // The place one canvas gives for a point approached from a side.
    std::optional<SelectionInfo> selectionInfo(const Canvas &canvas, const PagePoint &point, HitSide side) const;
    // A click with the shift state and the count (a fourth click counts as one).
    void clicked(const PagePoint &point, bool shift, int clicks);
    void selectWord(const PagePoint &point);
    // The range between the places under two points; answers whether the ends were swapped, false when
    // a point gives no place.
    bool select(const PagePoint &from, const PagePoint &to);
    // Tells the delegates which canvas the pointer entered and left.
    void moved(const PagePoint &point);

    // --- The pointer gesture and dragging items

    void pointingDeviceDown(const PagePoint &point);
    void drag(const PagePoint &point);
    void dragBegan(const PagePoint &point);
    // `point` is none for a release off the pages; `consumed` is not used. A release without a press is
    // taken as a click at its point.
    void pointingDeviceUp(const std::optional<PagePoint> &point, bool shift, int clicks, bool forceSelect,
                          bool consumed);
    void pointingDeviceMoved(const PagePoint &point);
    // Moves the dragged items before, after or into the reference, keeping their order around the main
    // item. Refused (false, nothing changed) where edits are not allowed, when the reference or a moved
    // item lies in another moved item, or when the main item is the root.
    bool dragged(BaseItem &mainItem, const std::vector<BaseItem *> &selectedItems, BaseItem &reference,
                 DraggingPosition position);

    // --- The context menu's hit tests, over the caret place under a page point (none: false, null)

    // The scene heading whose interior/exterior prefix is there.
    IntExt *insideIntExtPrefix(const PagePoint &point) const;
    // The place lies in the selection.
    bool isInsideSelection(const PagePoint &point) const;

    // --- The gesture's state, kept for the views

    std::optional<double> dragBegin;
    std::optional<double> dragEnd;
    std::optional<PagePoint> originPoint;
    std::optional<PagePoint> draggingStart;
    std::optional<PagePoint> draggingEnd;
    bool draggingBeingPerformed = false;
    bool disableDragging = false;
    // The canvas the delegates last heard the pointer enter; held weakly, so that a canvas the layout
    // replaced is forgotten.
    std::weak_ptr<Canvas> lastCanvasNotifiedAboutMovementOverIt;

private:
    EditorTopicContext m_context;
};
