// Deleting: Backspace, forward delete, word deletions and the removal of a whole item. Each unlocks the
// pages it touches, announces `delete`, deletes through the item tree and afterwards ties the character
// cue at which the selection ended to its character.
#include "Editor/EditorController.h"

#include "Editor/EditorPointingInternal.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Selection/StructuralEdits.h"

#include "Text/TextUnits.h"

namespace {

// The selection exists and both its ends hang in the tree.
bool endsAttached(const Selection &selection)
{
    return selection.exists() && selection.startItem() && selection.endItem() && selection.startItem()->attached()
        && selection.endItem()->attached();
}

} // namespace

using namespace EditorPointingInternal;

void EditorController::deleteBackward()
{
    lastActionWasADeletion = true;
    if (!editable())
        return;
    selection().fixSelectionBeforeDeleting();
    BaseItem *persona = selection().endAtPersona();
    pushSelection([this] {
        addNotch(NotchKind::delete_);
        selection().unlockPages();
        backwardStep();
    });
    relinkPersona(persona);
}

void EditorController::deleteForward()
{
    lastActionWasADeletion = true;
    if (!editable())
        return;
    BaseItem *persona = selection().endAtPersona();
    pushSelection([this] {
        selection().unlockPages();
        addNotch(NotchKind::delete_);
        forwardStep();
    });
    relinkPersona(persona);
}

void EditorController::deleteWordBackward()
{
    lastActionWasADeletion = true;
    if (!editable())
        return;
    BaseItem *persona = selection().endAtPersona();
    addNotch(NotchKind::delete_);
    selection().unlockPages();
    wordStep(false);
    relinkPersona(persona);
}

void EditorController::deleteWordForward()
{
    if (!editable())
        return;
    lastActionWasADeletion = true;
    BaseItem *persona = selection().endAtPersona();
    addNotch(NotchKind::delete_);
    selection().unlockPages();
    wordStep(true);
    relinkPersona(persona);
}

void EditorController::destroy(BaseItem &item)
{
    if (!editable())
        return;
    item.destroy(static_cast<const ItemSelection &>(selection()));
    rootItem().repair();
}

void EditorController::backwardStep()
{
    Selection &current = selection();
    if (!endsAttached(current))
        return;
    const Traits remembered = currentTraits;
    bool rangeDeleted = false;
    if (current.collapsed()) {
        BaseItem &item = *current.startItem();
        const qsizetype offset = current.startOffset();
        const CaretPlace left = item.caretPlaceLeftOf(offset);
        if (left.item) {
            if (left.offset - completionDeletionSteps < 0)
                completionDeletionSteps = 0;
            current.set(*left.item, left.offset - completionDeletionSteps, item, offset, false, remembered);
            StructuralEdits::deleteRange(rootItem(), current, revisionMode());
            completionDeletionSteps = 0;
        } else if (item.isEmpty()) {
            // The caret stands at the first place of the document, in an empty paragraph: it goes. The
            // caret moves first, so that the selection never holds the removed item.
            BaseItem *next = item.nextTextItem();
            if (next) {
                current.set(*next, 0, *next, 0);
                current.leftAffinity = true;
                current.activeBorder = ActiveBorder::notSet;
                current.updateNearestLeft();
            }
            item.beforeDestroy();
            item.destroyText();
            item.unlink();
            item.deleteFromContext();
            rootItem().repair();
            if (!next)
                current.selectBeginning(rootItem());
        }
    } else {
        rangeDeleted = true;
        deleteSelectedRange();
    }
    if (!current.exists())
        return;
    // At the start of the item's own text the caret keeps the style it had.
    const BaseItem *start = current.startItem();
    const bool atOwnTextStart = start && current.startOffset() == TextUnits::characterCount(start->staticPrefix());
    if (atOwnTextStart || rangeDeleted) {
        // The deletion may have collapsed the selection already: the caret's style is forced either way.
        if (current.collapsed())
            currentTraits = remembered;
        else
            current.collapse(true, remembered);
    } else {
        current.collapse(true);
    }
    current.updateLeftAffinity();
}

void EditorController::forwardStep()
{
    Selection &current = selection();
    if (!endsAttached(current))
        return;
    if (current.collapsed()) {
        BaseItem &item = *current.startItem();
        const qsizetype offset = current.startOffset();
        const CaretPlace right = item.caretPlaceRightOf(offset);
        if (right.item) {
            current.set(item, offset, *right.item, right.offset);
            StructuralEdits::deleteRange(rootItem(), current, revisionMode());
        }
    } else {
        deleteSelectedRange();
    }
    if (current.exists())
        current.collapse(true);
}

void EditorController::wordStep(bool forward)
{
    Selection &current = selection();
    if (!endsAttached(current))
        return;
    if (current.collapsed()) {
        BaseItem &item = *current.startItem();
        const qsizetype offset = current.startOffset();
        const CaretPlace target = forward ? item.caretPlaceWordRightOf(offset) : item.caretPlaceWordLeftOf(offset);
        if (target.item) {
            if (forward)
                current.set(item, offset, *target.item, target.offset);
            else
                current.set(*target.item, target.offset, item, offset);
            StructuralEdits::deleteRange(rootItem(), current, revisionMode());
        }
    } else {
        StructuralEdits::deleteRange(rootItem(), current, revisionMode());
    }
    if (!current.exists())
        return;
    current.collapse(true);
    if (!forward)
        current.updateLeftAffinity();
}

void EditorController::relinkPersona(BaseItem *item)
{
    auto *persona = dynamic_cast<Persona *>(item);
    // A cue merged into its neighbour by the deletion has left the tree.
    if (!persona || persona->removedFromContext() || !persona->attached())
        return;
    QHash<QString, Charakter *> table = Charakter::lookupTable(&revision());
    persona->buildCharakter(table);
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
