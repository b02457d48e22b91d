// Deleting: Backspace, forward delete, word deletions and the removal of a whole item. Each unlocks the
// pages it touches, announces `delete`, deletes through the item tree and afterwards ties the character
// cue at which the selection ended to its character.
#include "Editor/EditorDeleting.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"

#include "Editor/EditorPointingInternal.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Selection/StructuralEdits.h"

#include "Text/AttributedString.h"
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

void EditorDeleting::deleteBackward()
{
    m_context.controller.lastActionWasADeletion = true;
    if (!m_context.controller.editable())
        return;
    // A range ending inside a cue or heading gives that end up before deleting, without a redraw of its
    // own: the highlight it drew there goes to the refresh first, or the cue keeps it after the deletion.
    if (m_context.selection.exists() && m_context.selection.startItem() != m_context.selection.endItem())
        m_context.selection.redraw();
    m_context.selection.fixSelectionBeforeDeleting();
    BaseItem *persona = m_context.selection.endAtPersona();
    m_context.controller.pushSelection([this] {
        m_context.controller.addNotch(NotchKind::delete_);
        m_context.selection.unlockPages();
        backwardStep();
    });
    relinkPersona(persona);
}

void EditorDeleting::deleteForward()
{
    m_context.controller.lastActionWasADeletion = true;
    if (!m_context.controller.editable())
        return;
    BaseItem *persona = m_context.selection.endAtPersona();
    m_context.controller.pushSelection([this] {
        m_context.selection.unlockPages();
        m_context.controller.addNotch(NotchKind::delete_);
        forwardStep();
    });
    relinkPersona(persona);
}

void EditorDeleting::deleteWordBackward()
{
    m_context.controller.lastActionWasADeletion = true;
    if (!m_context.controller.editable())
        return;
    BaseItem *persona = m_context.selection.endAtPersona();
    m_context.controller.addNotch(NotchKind::delete_);
    m_context.selection.unlockPages();
    wordStep(false);
    relinkPersona(persona);
}

void EditorDeleting::deleteWordForward()
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.lastActionWasADeletion = true;
    BaseItem *persona = m_context.selection.endAtPersona();
    m_context.controller.addNotch(NotchKind::delete_);
    m_context.selection.unlockPages();
    wordStep(true);
    relinkPersona(persona);
}

void EditorDeleting::destroy(BaseItem &item)
{
    if (!m_context.controller.editable())
        return;
    item.destroy(static_cast<const ItemSelection &>(m_context.selection));
    m_context.controller.rootItem().repair();
}

void EditorDeleting::backwardStep()
{
    Selection &current = m_context.selection;
    if (!endsAttached(current))
        return;
    const Traits remembered = m_context.controller.currentTraits;
    bool rangeDeleted = false;
    if (current.collapsed()) {
        BaseItem &item = *current.startItem();
        const qsizetype offset = current.startOffset();
        const CaretPlace left = item.caretPlaceLeftOf(offset);
        if (left.item) {
            if (left.offset - completionDeletionSteps < 0)
                completionDeletionSteps = 0;
            current.set(*left.item, left.offset - completionDeletionSteps, item, offset, false, remembered);
            StructuralEdits::deleteRange(m_context.controller.rootItem(), current, m_context.controller.revisions().revisionMode());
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
            m_context.controller.rootItem().repair();
            if (!next)
                current.selectBeginning(m_context.controller.rootItem());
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
            m_context.controller.currentTraits = remembered;
        else
            current.collapse(true, remembered);
    } else {
        current.collapse(true);
    }
    current.updateLeftAffinity();
}

void EditorDeleting::forwardStep()
{
    Selection &current = m_context.selection;
    if (!endsAttached(current))
        return;
    if (current.collapsed()) {
        BaseItem &item = *current.startItem();
        const qsizetype offset = current.startOffset();
        const CaretPlace right = item.caretPlaceRightOf(offset);
        if (right.item) {
            current.set(item, offset, *right.item, right.offset);
            StructuralEdits::deleteRange(m_context.controller.rootItem(), current, m_context.controller.revisions().revisionMode());
        }
    } else {
        deleteSelectedRange();
    }
    if (current.exists())
        current.collapse(true);
}

void EditorDeleting::wordStep(bool forward)
{
    Selection &current = m_context.selection;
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
            StructuralEdits::deleteRange(m_context.controller.rootItem(), current, m_context.controller.revisions().revisionMode());
        }
    } else {
        StructuralEdits::deleteRange(m_context.controller.rootItem(), current, m_context.controller.revisions().revisionMode());
    }
    if (!current.exists())
        return;
    current.collapse(true);
    if (!forward)
        current.updateLeftAffinity();
}

void EditorDeleting::relinkPersona(BaseItem *item)
{
    auto *persona = dynamic_cast<Persona *>(item);
    // A cue merged into its neighbour by the deletion has left the tree.
    if (!persona || persona->removedFromContext() || !persona->attached())
        return;
    QHash<QString, Charakter *> table = Charakter::lookupTable(&m_context.controller.revision());
    persona->buildCharakter(table);
}

void EditorDeleting::deleteSelectedRange()
{
    Selection &current = m_context.selection;
    if (!current.exists())
        return;
    redrawSelection(m_context.controller);
    StructuralEdits::deleteRange(m_context.controller.rootItem(), current, m_context.controller.revisions().revisionMode());
    // A caret left in an item without text has nowhere to be drawn, unless the item shows its caret
    // beside its picture or table.
    if (!current.exists())
        return;
    const BaseItem &start = *current.startItem();
    if (!start.attributedString() && start.type() != ItemType::figure && start.type() != ItemType::tocContainer)
        resetSelection(m_context.controller);
}
