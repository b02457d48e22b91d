// The keyboard's caret: moves by character, word, line, paragraph, page and vertically, plain and
// extending, and stepping from item to item.
#include "Editor/EditorCaretMovement.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorPointingInternal.h"
#include "Editor/EditorSelecting.h"
#include "Editor/NotchKind.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

using namespace EditorPointingInternal;

namespace {

bool isLastCaretPlace(const CaretPlace &place)
{
    return place.offset == place.item->availableCaretPlaces() - 1;
}

// The caret rectangles of places during one vertical move, each with the affinity its proxy gives.
class PlaceRects
{
public:
    explicit PlaceRects(const EditorController &controller)
        : m_controller(controller)
    {
    }

    std::optional<QRectF> operator()(const CaretPlace &place) const
    {
        const Proxy *proxy = m_controller.proxies().proxyFor(*place.item);
        const bool affinity = proxy ? proxy->affinityFor(place.offset) : true;
        const std::optional<PageRect> rect = m_controller.selection().caretRect(*place.item, place.offset, affinity);
        if (!rect)
            return std::nullopt;
        m_page = rect->page;
        return rect->canonical;
    }
    // The page of the last rectangle found.
    Page *page() const { return m_page; }

private:
    const EditorController &m_controller;
    mutable Page *m_page = nullptr;
};

// Two caret rectangles on the same line: the same page and the same top.
struct LineOf
{
    Page *page;
    double top;
    bool operator==(const LineOf &other) const { return page == other.page && top == other.top; }
};

// The result of a vertical step from the place it settled on, F: a place whose caret lies left of the
// kept x moves one character on (the caret after that character), unless that place is no longer on
// F's line or F is its item's last caret place.
SelectionInfo settle(const CaretPlace &place, double keptX, const PlaceRects &rects)
{
    if (place.item->isEmpty())
        return SelectionInfo{place.item, place.offset, true};
    const std::optional<QRectF> rect = rects(place);
    const Page *page = rects.page();
    if (rect && rect->left() < keptX) {
        if (isLastCaretPlace(place))
            return SelectionInfo{place.item, place.offset, false};
        const CaretPlace after{place.item, place.offset + 1};
        const std::optional<QRectF> afterRect = rects(after);
        if (afterRect && rects.page() == page && afterRect->top() == rect->top())
            return SelectionInfo{after.item, after.offset, false};
    }
    return SelectionInfo{place.item, place.offset, !isLastCaretPlace(place)};
}

// The first and the last caret place of the shown script; no item when it has none.
CaretPlace firstPlace(BaseItem &root)
{
    BaseItem *first = root.firstItemWithCaretPlaces();
    return first ? CaretPlace{first, TextUnits::characterCount(first->staticPrefix())} : CaretPlace{};
}

CaretPlace lastPlace(BaseItem &root)
{
    BaseItem *last = root.lastItemWithCaretPlaces();
    return last ? CaretPlace{last, last->lastValidCaretOffset()} : CaretPlace{};
}

// Where a line ends for the caret: before the line break that ends it, if one does (a CR LF pair counts as
// one), since the place after the break is the next line's start.
qsizetype endBeforeLineBreak(const QString &string, qsizetype begin, qsizetype end)
{
    if (end > begin && TextUnits::isLineBreak(string[end - 1])) {
        --end;
        if (string[end] == u'\n' && end > begin && string[end - 1] == u'\r')
            --end;
    }
    return end;
}

// The range of the line that holds the selection's start, in characters of its item; none when no
// selectable text canvas of the item holds it. With `beforeBreak`, a line ended by a line break ends
// before it.
std::optional<TextRange> lineOfStart(const EditorController &controller, bool beforeBreak = false)
{
    const Selection &selection = controller.selection();
    BaseItem *item = selection.startItem();
    if (!item)
        return std::nullopt;
    const qsizetype offset = selection.startOffset();
    for (const CanvasPointer &canvas : controller.canvases().canvasFor(*item)) {
        if (!canvas->isText() || !canvas->has(CanvasAttribute::selectable) || !canvas->rangeContains(offset))
            continue;
        // The layout counts UTF-16 units; the selection counts characters.
        const QString &string = canvas->textSlice().text.string();
        const std::optional<TextRange> units = controller.textMetrics().lineRange(
            canvas->textSlice(), canvas->pageRect().canonical, TextUnits::utf16Offset(string, offset),
            selection.leftAffinity);
        if (!units)
            continue;
        const qsizetype begin = TextUnits::characterIndex(string, units->location);
        const qsizetype endUnit = beforeBreak ? endBeforeLineBreak(string, units->location, units->end()) : units->end();
        return TextRange{begin, TextUnits::characterIndex(string, endUnit) - begin};
    }
    return std::nullopt;
}

enum class Direction { backward, forward };

// The caret place one character on from a place, leftwards (backward) or rightwards (forward).
CaretPlace neighbourPlace(const CaretPlace &place, Direction direction)
{
    return direction == Direction::backward ? place.item->caretPlaceLeftOf(place.offset)
                                            : place.item->caretPlaceRightOf(place.offset);
}

// The place on the line above (backward) or below (forward) a place, keeping the column in
// `keptColumn` (the caret's originalXPosition).
std::optional<SelectionInfo> placeOnNeighbourLine(const EditorController &controller, std::optional<double> &keptColumn,
                                                  BaseItem &item, qsizetype offset, bool leftAffinity,
                                                  Direction direction)
{
    const PlaceRects rects(controller);
    const std::optional<PageRect> start = controller.selection().caretRect(item, offset, leftAffinity);
    if (!start)
        return std::nullopt;
    const double keptX = keptColumn.value_or(start->canonical.left());
    keptColumn = keptX;
    const LineOf startLine{start->page, start->canonical.top()};

    // Leave the start's line in the direction of the move: the first place on another line (or in
    // another item) is the near end of the neighbour line.
    CaretPlace passed{&item, offset};
    CaretPlace nearEnd;
    for (;;) {
        const CaretPlace candidate = neighbourPlace(passed, direction);
        if (!candidate.item)
            return SelectionInfo{passed.item, passed.offset, !isLastCaretPlace(passed)};
        const std::optional<QRectF> rect = rects(candidate);
        if (rect && LineOf{rects.page(), rect->top()} == startLine && candidate.item == passed.item) {
            passed = candidate;
            continue;
        }
        nearEnd = candidate;
        break;
    }

    // Walk on along that line while the caret has not yet reached the kept x: leftwards while it stands
    // right of it, rightwards while it stands left of it.
    const auto shortOfKeptX = [&](const QRectF &rect) {
        return direction == Direction::backward ? rect.left() > keptX : rect.left() < keptX;
    };
    CaretPlace at = nearEnd;
    std::optional<QRectF> atRect = rects(at);
    Page *atPage = rects.page();
    while (atRect && shortOfKeptX(*atRect)) {
        const CaretPlace next = neighbourPlace(at, direction);
        if (!next.item || next.item != at.item)
            break;
        const std::optional<QRectF> nextRect = rects(next);
        if (!nextRect || rects.page() != atPage || nextRect->top() != atRect->top())
            break;
        at = next;
        atRect = nextRect;
    }
    return settle(at, keptX, rects);
}

// Moves the caret to the line above (backward) or below (forward) the selection's end.
void moveCaretVertically(EditorCaretMovement &caret, EditorController &controller, Direction direction)
{
    controller.addNotch(NotchKind::arrows);
    Selection &current = controller.selection();
    if (!current.exists())
        return;
    const bool affinity = current.collapsed() ? current.leftAffinity : !current.endAtEnd();
    const std::optional<SelectionInfo> place =
        placeOnNeighbourLine(controller, caret.originalXPosition, *current.endItem(), current.endOffset(), affinity,
                             direction);
    if (!place)
        return;
    caret.invalidateCaretLayout();
    controller.selecting().select(*place->item, *place->offset, place->leftAffinity);
    caret.invalidateCaretLayout();
}

// The end of the selection a sideways move starts from: its start leftwards, its end rightwards.
CaretPlace sidewaysOrigin(const Selection &current, Direction direction)
{
    return direction == Direction::backward ? CaretPlace{current.startItem(), current.startOffset()}
                                            : CaretPlace{current.endItem(), current.endOffset()};
}

// Moves the caret one character left (backward) or right (forward); with nowhere to go, a selection
// collapses to that side.
void moveCaretByCharacter(EditorCaretMovement &caret, EditorController &controller, Direction direction)
{
    controller.addNotch(NotchKind::arrows);
    Selection &current = controller.selection();
    if (!current.exists() || !sidewaysOrigin(current, direction).item->attached())
        return;
    caret.invalidateCaretLayout();
    const CaretPlace place = neighbourPlace(sidewaysOrigin(current, direction), direction);
    if (place.item)
        current.select(*place.item, place.offset);
    else
        current.collapse(direction == Direction::backward);
    caret.invalidateCaretLayout();
}

// Moves the caret one word left (backward) or right (forward).
void moveCaretByWord(EditorController &controller, Direction direction)
{
    controller.addNotch(NotchKind::arrows);
    Selection &current = controller.selection();
    if (!current.exists() || !sidewaysOrigin(current, direction).item->attached())
        return;
    const CaretPlace origin = sidewaysOrigin(current, direction);
    const CaretPlace place = direction == Direction::backward ? origin.item->caretPlaceWordLeftOf(origin.offset)
                                                              : origin.item->caretPlaceWordRightOf(origin.offset);
    if (place.item)
        current.select(*place.item, place.offset);
    current.updateLeftAffinity();
}

} // namespace

// --- Character and word moves

void EditorCaretMovement::moveLeft()
{
    moveCaretByCharacter(*this, m_context.controller, Direction::backward);
}

void EditorCaretMovement::moveRight()
{
    moveCaretByCharacter(*this, m_context.controller, Direction::forward);
}

void EditorCaretMovement::moveWordLeft()
{
    moveCaretByWord(m_context.controller, Direction::backward);
}

void EditorCaretMovement::moveWordRight()
{
    moveCaretByWord(m_context.controller, Direction::forward);
}

// --- Vertical moves

std::optional<SelectionInfo> EditorCaretMovement::placeAbove(BaseItem &item, qsizetype offset, bool leftAffinity)
{
    return placeOnNeighbourLine(m_context.controller, originalXPosition, item, offset, leftAffinity,
                                Direction::backward);
}

std::optional<SelectionInfo> EditorCaretMovement::placeBelow(BaseItem &item, qsizetype offset, bool leftAffinity)
{
    return placeOnNeighbourLine(m_context.controller, originalXPosition, item, offset, leftAffinity,
                                Direction::forward);
}

void EditorCaretMovement::moveUp()
{
    moveCaretVertically(*this, m_context.controller, Direction::backward);
}

void EditorCaretMovement::moveDown()
{
    moveCaretVertically(*this, m_context.controller, Direction::forward);
}

// --- Line and paragraph moves

void EditorCaretMovement::moveToBeginningOfLine()
{
    m_context.controller.addNotch(NotchKind::arrows);
    const std::optional<TextRange> line = lineOfStart(m_context.controller);
    if (line)
        m_context.selection.select(*m_context.selection.startItem(), line->location);
}

void EditorCaretMovement::moveToEndOfLine()
{
    m_context.controller.addNotch(NotchKind::arrows);
    const std::optional<TextRange> line = lineOfStart(m_context.controller, true);
    // A wrapped line's end shows on its line without the left affinity; an empty line's end is its start,
    // which shows on its line with it.
    if (line)
        m_context.controller.selecting().select(*m_context.selection.startItem(), line->end(), line->length == 0);
}

void EditorCaretMovement::moveToBeginningOfLineAndModifySelection()
{
    m_context.controller.addNotch(NotchKind::arrows);
    moveToLeftEndOfLineAndModifySelection();
}

void EditorCaretMovement::moveToLeftEndOfLineAndModifySelection()
{
    Selection &current = m_context.selection;
    if (const std::optional<TextRange> line = lineOfStart(m_context.controller))
        current.set(*current.startItem(), line->location, *current.endItem(), current.endOffset());
}

void EditorCaretMovement::moveToEndOfLineAndModifySelection()
{
    m_context.controller.addNotch(NotchKind::arrows);
    moveToRightEndOfLineAndModifySelection();
}

void EditorCaretMovement::moveToRightEndOfLineAndModifySelection()
{
    Selection &current = m_context.selection;
    const std::optional<TextRange> line = lineOfStart(m_context.controller, true);
    if (!line)
        return;
    // The line is the start's; in another end item its end is kept within that item's text.
    BaseItem &endItem = *current.endItem();
    qsizetype end = line->end();
    if (&endItem != current.startItem())
        end = std::min(end, characterCount(endItem));
    current.set(*current.startItem(), current.startOffset(), endItem, end);
}

void EditorCaretMovement::moveToBeginningOfParagraph()
{
    m_context.controller.addNotch(NotchKind::arrows);
    if (BaseItem *item = m_context.selection.startItem())
        m_context.selection.select(*item, 0);
}

void EditorCaretMovement::moveToEndOfParagraph()
{
    m_context.controller.addNotch(NotchKind::arrows);
    BaseItem *item = m_context.selection.startItem();
    if (item && item->attributedString())
        m_context.selection.select(*item, characterCount(*item));
}

void EditorCaretMovement::moveParagraphBackwardAndModifySelection()
{
    m_context.controller.addNotch(NotchKind::arrows);
    Selection &current = m_context.selection;
    if (current.exists())
        current.set(*current.startItem(), 0, *current.endItem(), current.endOffset());
}

void EditorCaretMovement::moveParagraphForwardAndModifySelection()
{
    m_context.controller.addNotch(NotchKind::arrows);
    Selection &current = m_context.selection;
    BaseItem *endItem = current.endItem();
    if (endItem && endItem->attributedString())
        current.set(*current.startItem(), current.startOffset(), *endItem, characterCount(*endItem));
}

void EditorCaretMovement::moveToBeginningOfDocument()
{
    m_context.controller.addNotch(NotchKind::arrows);
    if (const CaretPlace start = firstPlace(m_context.controller.rootItem()); start.item)
        m_context.selection.select(*start.item, start.offset);
}

void EditorCaretMovement::moveToEndOfDocument()
{
    m_context.controller.addNotch(NotchKind::arrows);
    if (const CaretPlace end = lastPlace(m_context.controller.rootItem()); end.item)
        m_context.selection.select(*end.item, end.offset);
}

void EditorCaretMovement::moveToBeginningOfDocumentAndModifySelection()
{
    m_context.controller.addNotch(NotchKind::arrows);
    Selection &current = m_context.selection;
    const CaretPlace start = firstPlace(m_context.controller.rootItem());
    if (current.exists() && start.item)
        current.set(*start.item, start.offset, *current.endItem(), current.endOffset());
}

void EditorCaretMovement::moveToEndOfDocumentAndModifySelection()
{
    m_context.controller.addNotch(NotchKind::arrows);
    Selection &current = m_context.selection;
    const CaretPlace end = lastPlace(m_context.controller.rootItem());
    if (current.exists() && end.item)
        current.set(*current.startItem(), current.startOffset(), *end.item, end.offset);
}

// --- Page moves

void EditorCaretMovement::pageUp()
{
    moveToNeighbourPage(false);
}

void EditorCaretMovement::pageDown()
{
    moveToNeighbourPage(true);
}

void EditorCaretMovement::moveToNeighbourPage(bool forward)
{
    m_context.controller.addNotch(NotchKind::arrows);
    Selection &current = m_context.selection;
    Page *page = current.page();
    Page *neighbour = page ? (forward ? page->next() : page->previous()) : nullptr;
    if (!neighbour || !current.exists())
        return;
    const std::optional<PageRect> rect =
        current.caretRect(*current.startItem(), current.startOffset(), current.leftAffinity);
    if (!rect)
        return;
    const std::optional<SelectionInfo> place =
        m_context.controller.pointing().selectionInfo(PagePoint{rect->canonical.center(), neighbour});
    if (!place || !place->item)
        return;
    if (!place->offset) {
        current.selectAsChild(*place->item);
        moveLeft();
        moveRight();
    } else {
        const qsizetype offset = place->item->attributedString()
            ? std::min(*place->offset, lastCaretOffset(*place->item))
            : *place->offset;
        current.select(*place->item, offset);
    }
    current.updateLeftAffinity();
}

// --- Extending the selection

// The frame of the six extending character, word and vertical commands: fixes the active border,
// moves the active end to the target and flips the border when the ends swapped.
static void extendActiveEnd(EditorController &controller, Direction direction,
                            const std::function<std::optional<SelectionInfo>(BaseItem &, qsizetype)> &target,
                            bool takeAffinity)
{
    controller.addNotch(NotchKind::arrows);
    Selection &current = controller.selection();
    const ActiveBorder border = direction == Direction::backward ? ActiveBorder::begin : ActiveBorder::end;
    if (current.activeBorder == ActiveBorder::notSet)
        current.activeBorder = border;
    if (direction == Direction::backward)
        current.updateNearestLeft();
    std::optional<SelectionInfo> place;
    current.atActiveEnd([&](BaseItem &item, qsizetype offset) { place = target(item, offset); });
    if (!place || !place->item || !place->offset)
        return;
    if (current.moveActiveEnd(*place->item, *place->offset)) {
        current.activeBorder = border;
        current.updateNearestLeft();
    }
    if (takeAffinity)
        current.leftAffinity = place->leftAffinity;
}

static std::optional<SelectionInfo> asInfo(const CaretPlace &place)
{
    if (!place.item)
        return std::nullopt;
    return SelectionInfo{place.item, place.offset, true};
}

void EditorCaretMovement::moveLeftAndModifySelection()
{
    extendActiveEnd(m_context.controller, Direction::backward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceLeftOf(offset)); }, false);
}

void EditorCaretMovement::moveRightAndModifySelection()
{
    extendActiveEnd(m_context.controller, Direction::forward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceRightOf(offset)); }, false);
}

void EditorCaretMovement::moveWordLeftAndModifySelection()
{
    extendActiveEnd(m_context.controller, Direction::backward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceWordLeftOf(offset)); }, false);
}

void EditorCaretMovement::moveWordRightAndModifySelection()
{
    extendActiveEnd(m_context.controller, Direction::forward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceWordRightOf(offset)); }, false);
}

void EditorCaretMovement::moveUpAndModifySelection()
{
    extendActiveEnd(m_context.controller, Direction::backward,
                    [this](BaseItem &item, qsizetype offset) { return placeAbove(item, offset, true); }, true);
}

void EditorCaretMovement::moveDownAndModifySelection()
{
    extendActiveEnd(m_context.controller, Direction::forward,
                    [this](BaseItem &item, qsizetype offset) { return placeBelow(item, offset, true); }, true);
}

// --- Stepping from item to item

namespace {

bool takesTheStep(const BaseItem &item)
{
    return item.hasText() && !item.omitted();
}

BaseItem *deepestFirstDescendant(BaseItem *item)
{
    while (item && item->firstChild())
        item = item->firstChild();
    return item;
}

} // namespace

void EditorCaretMovement::selectNextItem()
{
    BaseItem *start = m_context.selection.startItem();
    if (!start)
        return;
    BaseItem *candidate = start->next() ? deepestFirstDescendant(start->next()) : start->parent();
    while (candidate && !takesTheStep(*candidate))
        candidate = candidate->poNext();
    if (candidate)
        m_context.controller.selecting().selectWhole(*candidate);
}

void EditorCaretMovement::selectPreviousItem()
{
    BaseItem *start = m_context.selection.startItem();
    if (!start)
        return;
    BaseItem *candidate = start->poPrevious();
    while (candidate && !takesTheStep(*candidate))
        candidate = candidate->poPrevious();
    if (candidate)
        m_context.controller.selecting().selectWhole(*candidate);
}

// --- Support

void EditorCaretMovement::invalidateCaretLayout()
{
    const Selection &current = m_context.selection;
    if (current.exists() && current.collapsed())
        invalidateProxy(m_context.controller, *current.startItem());
}
