/*
 * Carries out typing and range deletion on the item tree and then finds a valid place for the
 * caret. insert() replaces text in one item and walks the caret forward, if need be into the next
 * item. deleteRange() removes text and items, repairs the tree, and calls mergeEnds() only when
 * two different ends are still attached. Both rely on the selection's ends from before the edit,
 * so the caret is moved only after the tree has changed.
 */
#include "Selection/StructuralEdits.h"

#include "Selection/Selection.h"
#include "Selection/SelectionEditor.h"
#include "Tree/ItemSplitting.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/DualStatement.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace StructuralEdits {

namespace {

qsizetype prefixCount(const BaseItem &item)
{
    return TextUnits::characterCount(item.staticPrefix());
}

// Collapses the selection at (item, offset) with the affinity of a caret typed there.
void placeCaret(Selection &selection, BaseItem &item, qsizetype offset)
{
    // Left affinity holds everywhere except at the end of a non-empty text: with 5 characters,
    // offsets 0 to 4 give true and offset 5 gives false, while an empty text gives true at offset
    // 0. An item without attributed text leaves the affinity as it was.
    if (const std::optional<AttributedString> text = item.attributedString()) {
        const qsizetype count = TextUnits::characterCount(text->string());
        selection.leftAffinity = !(count > 0 && offset == count);
    }
    selection.set(item, offset, item, offset);
    selection.activeBorder = ActiveBorder::notSet;
    selection.updateNearestLeft();
}

// Moves `from`'s text, notes and (for generals) book links into `into`; `from` then leaves the tree
// and the context.
void absorb(BaseItem &into, BaseItem &from, bool withBookLinks)
{
    // Links, text and notes are all taken over before the source loses its text and is unlinked; a
    // later step would find nothing left to move.
    if (withBookLinks)
        ItemSplitting::mergeBooElements(into, from);
    if (Text *text = from.text())
        into.append(*text);
    into.copyNotesFrom(from);
    from.destroyText();
    from.unlink();
    from.deleteFromContext();
}

bool hasText(const BaseItem *item)
{
    return item && item->text();
}

bool is(const BaseItem *item, ItemType type)
{
    return item && item->type() == type;
}

} // namespace

void insert(BaseItem &item, const QString &string, const Traits &traits, Selection &selection,
            const std::optional<QString> &revisionId)
{
    const std::optional<AttributedString> before = item.attributedString();
    if (!before)
        return;

    if (!selection.exists())
        fatalError(QStringLiteral("Text is typed without a caret"));
    const qsizetype start = selection.startOffset();
    item.replace(std::nullopt, withTraits(string, traits), CharacterRange{start, 0}, revisionId);
    // An item that is no longer attached after the replacement offers no place for the caret, so
    // the selection is left alone.
    if (!item.attached())
        return;

    // The caret steps once per character that now lies before the end of the inserted piece: a typed
    // combining mark joins the character before it and takes no step of its own.
    const qsizetype startUnits = TextUnits::utf16Offset(before->string(), start);
    const QString after = *item.textString();
    // Typing "xy" at offset 1 of "ab" gives "axyb": the piece ends at unit 3, which is character
    // 3, so the caret takes 3 - 1 = 2 steps.
    const qsizetype steps = TextUnits::characterIndex(after, startUnits + string.size()) - start;
    if (string.isEmpty())
        return;
    BaseItem *target = &item;
    qsizetype offset = start;
    const qsizetype lowest = prefixCount(item);
    const qsizetype places = item.availableCaretPlaces();
    for (qsizetype step = 0; step < steps; ++step) {
        const qsizetype next = offset + 1;
        // The number of places is an exclusive bound: with 6 places, offset 5 is the last one
        // inside the item, and a step to 6 goes on to the following item, just behind its static
        // prefix. When no following item has places, the caret stays where it is.
        if (next >= lowest && next < places) {
            target = &item;
            offset = next;
        } else if (BaseItem *following = item.nextItemWithCaretPlaces(); following && following->availableCaretPlaces() > 0) {
            target = following;
            offset = prefixCount(*following);
        }
    }
    placeCaret(selection, *target, offset);
}

void deleteRange(BaseItem &root, Selection &selection, bool revisionMode)
{
    BaseItem *start = selection.startItem();
    BaseItem *end = selection.endItem();
    if (!start || !end)
        fatalError(QStringLiteral("A range is deleted without its two ends"));
    BaseItem *anchor = start->commonAncestor(*end);
    // The repair starts above a figure or a table of contents container, not at the container
    // itself.
    if (is(anchor, ItemType::figure) || is(anchor, ItemType::tocContainer))
        anchor = anchor->parent();
    if (!anchor)
        return;
    const bool differentEnds = start != end;

    selection.deleteSelectedText(revisionMode);
    selection.destroySelectedItems();
    anchor->repair();

    // Attachment is read only after the repair, so that an end removed by any of the three steps
    // above counts as gone.
    const bool startAttached = start->attached();
    const bool endAttached = end->attached();
    bool merge = false;
    if (startAttached && endAttached) {
        merge = differentEnds;
    } else if (startAttached) {
        selection.collapse(true);
    } else if (endAttached) {
        selection.collapse(false);
    } else {
        // Neither end is left to hold a caret, so the repair covers the whole root. The given root
        // serves as the caret's target only when there is no editor or it shows no revision.
        root.repair();
        SelectionEditor *editor = selection.editor();
        Revision *shown = editor ? editor->shownRevision() : nullptr;
        selection.selectBeginning(shown ? *static_cast<BaseItem *>(shown->root()) : root);
        return;
    }
    if (BaseItem *caretItem = selection.startItem(); caretItem && caretItem->hasPageBreak())
        caretItem->removePageBreak();
    if (merge)
        mergeEnds(selection);
    // The end offset counted characters of a text that is gone: the caret stays where the range began.
    if (selection.exists() && !selection.collapsed() && selection.startItem() && selection.startItem()->attached())
        selection.collapse(true);
}

void mergeEnds(Selection &selection)
{
    BaseItem *start = selection.startItem();
    BaseItem *end = selection.endItem();
    if (!start || !end || start == end)
        return;
    BaseItem *sibling = start->next();

    if (start->text() && !start->omitted() && start->isEmpty()) {
        // The topmost item is looked up while the start still hangs in the tree. If the start is
        // its own topmost item, nothing remains above it to repair.
        BaseItem *top = start->topmost();
        start->destroy();
        if (top && top != start)
            top->repair();
        selection.leftAffinity = true;
        selection.set(*end, 0, *end, 0);
        selection.activeBorder = ActiveBorder::notSet;
        selection.updateNearestLeft();
        return;
    }
    // This case comes before the general one below and works on the next sibling, not on the end
    // item. It is the only merge that also moves book links.
    if (is(start, ItemType::general) && is(sibling, ItemType::general) && hasText(sibling)) {
        absorb(*start, *sibling, true);
        return;
    }
    if ((is(start, ItemType::general) || is(start, ItemType::title))
        && (is(end, ItemType::title) || (is(end, ItemType::general) && hasText(end)))) {
        // The parent has to be read before the end item is destroyed, because it is repaired
        // afterwards.
        BaseItem *formerParent = end->parent();
        if (Text *text = end->text())
            start->append(*text);
        start->copyNotesFrom(*end);
        end->destroy();
        if (formerParent)
            formerParent->repair();
        return;
    }
    if ((is(start, ItemType::dialog) && is(sibling, ItemType::dialog) && hasText(sibling))
        || (is(start, ItemType::title) && is(sibling, ItemType::title) && hasText(sibling))) {
        absorb(*start, *sibling, false);
        return;
    }
    // The start is the last child of its parent here, so the text to join is the first child of
    // the parent's next sibling. The repair below runs even if that dialogue has no text to
    // absorb.
    if (is(start, ItemType::dialog) && !sibling && start->parent() && start->parent()->next()
        && is(start->parent()->next()->firstChild(), ItemType::dialog)) {
        BaseItem *dialogue = start->parent()->next()->firstChild();
        if (hasText(dialogue))
            absorb(*start, *dialogue, false);
        if (BaseItem *dual = ItemSplitting::dualStatementContainer(*start)) {
            if (BaseItem *container = dual->parent())
                container->repair();
        } else if (BaseItem *grandparent = start->parent()->parent()) {
            grandparent->repair();
        }
    }
}

} // namespace StructuralEdits
