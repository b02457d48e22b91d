// The selection queries and setters of the editor controller, and the steps the pointing, dragging and
// caret files share.
#include "Editor/EditorController.h"
#include "Editor/EditorPointingInternal.h"

#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Text.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace EditorPointingInternal {

// Redraws the selection and then has the canvases refresh the area gathered so far.
void redrawSelection(EditorController &controller)
{
    controller.selection().redraw();
    controller.canvases().refreshArea();
}

// The redraw is asked for before hide(), while the selection still stands where it was drawn.
void resetSelection(EditorController &controller)
{
    redrawSelection(controller);
    controller.selection().hide();
}

void invalidateProxy(EditorController &controller, const BaseItem &item)
{
    Proxy *proxy = controller.proxies().proxyFor(item);
    if (!proxy)
        return;
    // Clears the cached natural size as well as marking dirty. An item without a proxy has nothing
    // to invalidate and is skipped above.
    proxy->naturalSizeAlreadyCalculated = false;
    // Marking dirty also marks the character cue in front of a dialogue.
    proxy->setDirty(true);
}

// Counts characters, not UTF-16 units: an "e" joined by a combining accent is one character but
// two units. An item without text gives 0, the same as an empty one.
qsizetype characterCount(const BaseItem &item)
{
    const std::optional<QString> string = item.textString();
    return string ? TextUnits::characterCount(*string) : 0;
}

// Offsets start at 0, so six caret places give 5. An item with no places would give -1; the
// maximum keeps it at 0.
qsizetype lastCaretOffset(const BaseItem &item)
{
    return std::max<qsizetype>(item.availableCaretPlaces() - 1, 0);
}

// Turns an offset in characters into a UTF-16 position, capped at the item's length: a result of
// 14 in an item of length 12 becomes 12. An item without text converts against an empty string.
qsizetype utf16Place(const BaseItem &item, qsizetype offset)
{
    const Text *text = item.text();
    const QString string = text ? text->string().value_or(QString()) : QString();
    return std::min(item.length(), TextUnits::utf16Offset(string, offset));
}

} // namespace EditorPointingInternal

using namespace EditorPointingInternal;

// --- Queries

BaseItem *EditorController::startItem() const
{
    return selection().startItem();
}

qsizetype EditorController::startOffset() const
{
    return selection().startOffset();
}

// The beginning lies behind the static prefix: with a prefix of three characters, offset 3 is the
// beginning and offset 0 is not. False without a start item.
bool EditorController::atBeginning() const
{
    const BaseItem *item = selection().startItem();
    return item && selection().startOffset() == TextUnits::characterCount(item->staticPrefix());
}

bool EditorController::atEnd() const
{
    return selection().atEnd();
}

CaretPosition EditorController::position() const
{
    return selection().position().value_or(CaretPosition::between);
}

bool EditorController::affinity() const
{
    return selection().leftAffinity;
}

// Having no selection does not count as collapsed, so false can mean either a range or nothing at
// all.
bool EditorController::collapsed() const
{
    return selection().exists() && selection().collapsed();
}

bool EditorController::monoSelection() const
{
    return selection().exists() && selection().startItem() == selection().endItem();
}

// Unlike monoSelection(), this does not ask whether a selection exists: two null items compare
// equal and give true.
bool EditorController::selectionIsMonoParagraphed() const
{
    return selection().startItem() == selection().endItem();
}

// For a range this is the caret's rectangle at the start, not at the end.
std::optional<PageRect> EditorController::caretRect() const
{
    const Selection &current = selection();
    if (!current.exists())
        return std::nullopt;
    return current.caretRect(*current.startItem(), current.startOffset(), current.leftAffinity);
}

// Joins the pieces of the visited items with no separator: "one" from one item and "two" from the
// next give "onetwo". A caret gives an empty string, as nothing is visited.
QString EditorController::selectedText() const
{
    QString text;
    eachAttributedString([&](BaseItem &, const AttributedString &string, TextRange range) {
        text += string.string().mid(range.location, range.length);
    });
    return text;
}

// --- Setting the selection

void EditorController::select(BaseItem &item, qsizetype offset, bool leftAffinity)
{
    Selection &current = selection();
    // The affinity is stored before set(), so that anything set() triggers already finds the new
    // side.
    current.leftAffinity = leftAffinity;
    current.set(item, offset, item, offset);
    current.activeBorder = ActiveBorder::notSet;
    current.updateNearestLeft();
}

void EditorController::select(BaseItem &item)
{
    // An item without attributed text leaves the present selection as it is.
    if (!item.attributedString())
        return;
    selection().set(item, 0, item, characterCount(item));
}

void EditorController::select(BaseItem &startItem, qsizetype startOffset, BaseItem &endItem, qsizetype endOffset)
{
    selection().set(startItem, startOffset, endItem, endOffset);
}

void EditorController::selectAll()
{
    selection().selectAll();
}

void EditorController::selectFirstEditable()
{
    selection().selectBeginning(rootItem());
}

// Callbacks are held back only while the beginning is being selected. They are on afterwards,
// whatever their state was before the call.
void EditorController::selectFirstEditable(BaseItem &item, bool forceCallbacks)
{
    Selection &current = selection();
    if (!forceCallbacks)
        current.callbacksEnabled = false;
    current.selectBeginning(item);
    current.callbacksEnabled = true;
}

// Lets selectBeginning() find the first place, then stretches the end to the last caret place
// inside the item. If no last item is found, the selection stays as selectBeginning() left it.
void EditorController::selectWhole(BaseItem &item)
{
    Selection &current = selection();
    current.selectBeginning(item);
    if (!current.exists())
        return;
    if (BaseItem *last = item.lastItemWithCaretPlaces())
        current.set(*current.startItem(), current.startOffset(), *last, lastCaretOffset(*last));
}

// An empty source does not clear this selection. A caret goes through select(), which carries its
// affinity over and resets the active border; a range hands over only its two ends.
void EditorController::copy(const Selection &other)
{
    if (!other.exists())
        return;
    if (other.collapsed()) {
        select(*other.startItem(), other.startOffset(), other.leftAffinity);
        return;
    }
    selection().set(*other.startItem(), other.startOffset(), *other.endItem(), other.endOffset());
}

void EditorController::collapse(bool toBegin)
{
    selection().collapse(toBegin);
}

// Sets a flag, not a counter: one enableCallbacks() undoes several calls of this.
void EditorController::disableCallbacks()
{
    selection().callbacksEnabled = false;
}

void EditorController::enableCallbacks()
{
    selection().callbacksEnabled = true;
}

// --- Iterating the selection

void EditorController::eachAttributedString(
    const std::function<void(BaseItem &, const AttributedString &, TextRange)> &visit) const
{
    const Selection &current = selection();
    // A caret visits nothing here. The whole-string variants below pass straight to the selection
    // without this check.
    if (!current.exists() || current.collapsed())
        return;
    current.eachSelectedRange(visit);
}

void EditorController::eachWholeAttributedString(
    const std::function<void(BaseItem &, const AttributedString *)> &visit) const
{
    selection().eachWholeAttributedString(visit);
}

void EditorController::eachWholeAttributedStringOrFigure(
    const std::function<void(BaseItem &, const AttributedString *)> &visit) const
{
    selection().eachWholeAttributedString(visit, true);
}
