// The editor controller's keyboard movement: by character, word, line, paragraph, page and vertically,
// plain and extending, stepping from item to item, and the range deletion and small accessors that the
// editing commands build on.
#include "Editor/EditorController.h"
#include "Editor/EditorPointingInternal.h"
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
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Selection/StructuralEdits.h"
#include "Templates/Template.h"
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

// The place on the line above (backward) or below (forward) a place, keeping the column in the
// controller's originalXPosition.
std::optional<SelectionInfo> placeOnNeighbourLine(EditorController &controller, BaseItem &item, qsizetype offset,
                                                  bool leftAffinity, Direction direction)
{
    const PlaceRects rects(controller);
    const std::optional<PageRect> start = controller.selection().caretRect(item, offset, leftAffinity);
    if (!start)
        return std::nullopt;
    const double keptX = controller.originalXPosition.value_or(start->canonical.left());
    controller.originalXPosition = keptX;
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
void moveCaretVertically(EditorController &controller, Direction direction)
{
    controller.addNotch(NotchKind::arrows);
    Selection &current = controller.selection();
    if (!current.exists())
        return;
    const bool affinity = current.collapsed() ? current.leftAffinity : !current.endAtEnd();
    const std::optional<SelectionInfo> place =
        placeOnNeighbourLine(controller, *current.endItem(), current.endOffset(), affinity, direction);
    if (!place)
        return;
    controller.invalidateCaretLayout();
    controller.select(*place->item, *place->offset, place->leftAffinity);
    controller.invalidateCaretLayout();
}

// The end of the selection a sideways move starts from: its start leftwards, its end rightwards.
CaretPlace sidewaysOrigin(const Selection &current, Direction direction)
{
    return direction == Direction::backward ? CaretPlace{current.startItem(), current.startOffset()}
                                            : CaretPlace{current.endItem(), current.endOffset()};
}

// Moves the caret one character left (backward) or right (forward); with nowhere to go, a selection
// collapses to that side.
void moveCaretByCharacter(EditorController &controller, Direction direction)
{
    controller.addNotch(NotchKind::arrows);
    Selection &current = controller.selection();
    if (!current.exists() || !sidewaysOrigin(current, direction).item->attached())
        return;
    controller.invalidateCaretLayout();
    const CaretPlace place = neighbourPlace(sidewaysOrigin(current, direction), direction);
    if (place.item)
        current.select(*place.item, place.offset);
    else
        current.collapse(direction == Direction::backward);
    controller.invalidateCaretLayout();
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

void EditorController::moveLeft()
{
    moveCaretByCharacter(*this, Direction::backward);
}

void EditorController::moveRight()
{
    moveCaretByCharacter(*this, Direction::forward);
}

void EditorController::moveWordLeft()
{
    moveCaretByWord(*this, Direction::backward);
}

void EditorController::moveWordRight()
{
    moveCaretByWord(*this, Direction::forward);
}

// --- Vertical moves

std::optional<SelectionInfo> EditorController::placeAbove(BaseItem &item, qsizetype offset, bool leftAffinity)
{
    return placeOnNeighbourLine(*this, item, offset, leftAffinity, Direction::backward);
}

std::optional<SelectionInfo> EditorController::placeBelow(BaseItem &item, qsizetype offset, bool leftAffinity)
{
    return placeOnNeighbourLine(*this, item, offset, leftAffinity, Direction::forward);
}

void EditorController::moveUp()
{
    moveCaretVertically(*this, Direction::backward);
}

void EditorController::moveDown()
{
    moveCaretVertically(*this, Direction::forward);
}

// --- Line and paragraph moves

void EditorController::moveToBeginningOfLine()
{
    addNotch(NotchKind::arrows);
    const std::optional<TextRange> line = lineOfStart(*this);
    if (line)
        selection().select(*selection().startItem(), line->location);
}

void EditorController::moveToEndOfLine()
{
    addNotch(NotchKind::arrows);
    const std::optional<TextRange> line = lineOfStart(*this, true);
    // A wrapped line's end shows on its line without the left affinity; an empty line's end is its start,
    // which shows on its line with it.
    if (line)
        select(*selection().startItem(), line->end(), line->length == 0);
}

void EditorController::moveToBeginningOfLineAndModifySelection()
{
    addNotch(NotchKind::arrows);
    moveToLeftEndOfLineAndModifySelection();
}

void EditorController::moveToLeftEndOfLineAndModifySelection()
{
    Selection &current = selection();
    if (const std::optional<TextRange> line = lineOfStart(*this))
        current.set(*current.startItem(), line->location, *current.endItem(), current.endOffset());
}

void EditorController::moveToEndOfLineAndModifySelection()
{
    addNotch(NotchKind::arrows);
    moveToRightEndOfLineAndModifySelection();
}

void EditorController::moveToRightEndOfLineAndModifySelection()
{
    Selection &current = selection();
    const std::optional<TextRange> line = lineOfStart(*this, true);
    if (!line)
        return;
    // The line is the start's; in another end item its end is kept within that item's text.
    BaseItem &endItem = *current.endItem();
    qsizetype end = line->end();
    if (&endItem != current.startItem())
        end = std::min(end, characterCount(endItem));
    current.set(*current.startItem(), current.startOffset(), endItem, end);
}

void EditorController::moveToBeginningOfParagraph()
{
    addNotch(NotchKind::arrows);
    if (BaseItem *item = selection().startItem())
        selection().select(*item, 0);
}

void EditorController::moveToEndOfParagraph()
{
    addNotch(NotchKind::arrows);
    BaseItem *item = selection().startItem();
    if (item && item->attributedString())
        selection().select(*item, characterCount(*item));
}

void EditorController::moveParagraphBackwardAndModifySelection()
{
    addNotch(NotchKind::arrows);
    Selection &current = selection();
    if (current.exists())
        current.set(*current.startItem(), 0, *current.endItem(), current.endOffset());
}

void EditorController::moveParagraphForwardAndModifySelection()
{
    addNotch(NotchKind::arrows);
    Selection &current = selection();
    BaseItem *endItem = current.endItem();
    if (endItem && endItem->attributedString())
        current.set(*current.startItem(), current.startOffset(), *endItem, characterCount(*endItem));
}

void EditorController::moveToBeginningOfDocument()
{
    addNotch(NotchKind::arrows);
    if (const CaretPlace start = firstPlace(rootItem()); start.item)
        selection().select(*start.item, start.offset);
}

void EditorController::moveToEndOfDocument()
{
    addNotch(NotchKind::arrows);
    if (const CaretPlace end = lastPlace(rootItem()); end.item)
        selection().select(*end.item, end.offset);
}

void EditorController::moveToBeginningOfDocumentAndModifySelection()
{
    addNotch(NotchKind::arrows);
    Selection &current = selection();
    const CaretPlace start = firstPlace(rootItem());
    if (current.exists() && start.item)
        current.set(*start.item, start.offset, *current.endItem(), current.endOffset());
}

void EditorController::moveToEndOfDocumentAndModifySelection()
{
    addNotch(NotchKind::arrows);
    Selection &current = selection();
    const CaretPlace end = lastPlace(rootItem());
    if (current.exists() && end.item)
        current.set(*current.startItem(), current.startOffset(), *end.item, end.offset);
}

// --- Page moves

void EditorController::pageUp()
{
    moveToNeighbourPage(false);
}

void EditorController::pageDown()
{
    moveToNeighbourPage(true);
}

void EditorController::moveToNeighbourPage(bool forward)
{
    addNotch(NotchKind::arrows);
    Selection &current = selection();
    Page *page = current.page();
    Page *neighbour = page ? (forward ? page->next() : page->previous()) : nullptr;
    if (!neighbour || !current.exists())
        return;
    const std::optional<PageRect> rect =
        current.caretRect(*current.startItem(), current.startOffset(), current.leftAffinity);
    if (!rect)
        return;
    const std::optional<SelectionInfo> place = selectionInfo(PagePoint{rect->canonical.center(), neighbour});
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

void EditorController::moveLeftAndModifySelection()
{
    extendActiveEnd(*this, Direction::backward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceLeftOf(offset)); }, false);
}

void EditorController::moveRightAndModifySelection()
{
    extendActiveEnd(*this, Direction::forward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceRightOf(offset)); }, false);
}

void EditorController::moveWordLeftAndModifySelection()
{
    extendActiveEnd(*this, Direction::backward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceWordLeftOf(offset)); }, false);
}

void EditorController::moveWordRightAndModifySelection()
{
    extendActiveEnd(*this, Direction::forward,
                    [](BaseItem &item, qsizetype offset) { return asInfo(item.caretPlaceWordRightOf(offset)); }, false);
}

void EditorController::moveUpAndModifySelection()
{
    extendActiveEnd(*this, Direction::backward,
                    [this](BaseItem &item, qsizetype offset) { return placeAbove(item, offset, true); }, true);
}

void EditorController::moveDownAndModifySelection()
{
    extendActiveEnd(*this, Direction::forward,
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

void EditorController::selectNextItem()
{
    BaseItem *start = selection().startItem();
    if (!start)
        return;
    BaseItem *candidate = start->next() ? deepestFirstDescendant(start->next()) : start->parent();
    while (candidate && !takesTheStep(*candidate))
        candidate = candidate->poNext();
    if (candidate)
        selectWhole(*candidate);
}

void EditorController::selectPreviousItem()
{
    BaseItem *start = selection().startItem();
    if (!start)
        return;
    BaseItem *candidate = start->poPrevious();
    while (candidate && !takesTheStep(*candidate))
        candidate = candidate->poPrevious();
    if (candidate)
        selectWhole(*candidate);
}

// --- Support

void EditorController::invalidateCaretLayout()
{
    const Selection &current = selection();
    if (current.exists() && current.collapsed())
        invalidateProxy(*this, *current.startItem());
}

void EditorController::deleteSelectedRange()
{
    Selection &current = selection();
    if (!current.exists())
        return;
    redrawSelection(*this);
    StructuralEdits::deleteRange(rootItem(), current, revisionMode());
    // A caret left in an item without text has nowhere to be drawn, unless the item shows its caret
    // beside its picture or table.
    if (!current.exists())
        return;
    const BaseItem &start = *current.startItem();
    if (!start.attributedString() && start.type() != ItemType::figure && start.type() != ItemType::tocContainer)
        resetSelection(*this);
}

QList<std::shared_ptr<TemplateItem>> EditorController::templateItems() const
{
    const std::shared_ptr<Template> documentTemplate = packageManager().documentTemplate();
    return documentTemplate ? documentTemplate->items : QList<std::shared_ptr<TemplateItem>>();
}

void EditorController::destroy(Sociogram &sociogram)
{
    ObjectContext *context = sociogram.context();
    if (!context)
        return;
    // The store only cuts a deleted sociogram's links: its nodes and relations would stay, orphaned.
    for (SociogramRelation *relation : sociogram.allRelations())
        context->deleteObject(relation);
    for (SociogramNode *node : sociogram.allNodes())
        context->deleteObject(node);
    context->deleteObject(&sociogram);
}
