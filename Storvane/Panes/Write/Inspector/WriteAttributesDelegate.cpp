/*
 * Tells the list view which attribute notes to show, in what order and with what row contents.
 * Creating and destroying a note go through the editor's story bible, while "go to" and a double
 * click are passed to the pane, which acts on its own selected attribute.
 */
#include "WriteAttributesDelegate.h"

#include "WriteAttributesController.h"
#include "WriteNotesCommon.h"

#include "Kit/Lists/ListView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"

WriteAttributesDelegate::WriteAttributesDelegate(EditorController &controller, SelectionObjects *selectionObjects,
                                                 PackageManager &packageManager,
                                                 WriteAttributesController &attributesController)
    : ListViewDelegate<Note>(controller, packageManager, selectionObjects)
    , attributesController(attributesController)
{
}

bool WriteAttributesDelegate::shouldBeShown(Note *element, const QString &string)
{
    if (!element || element->type() != qint64(NoteType::attribute))
        return false;
    if (string.isEmpty())
        return true;
    // Both sides are put in upper case, so the match ignores case and may lie anywhere in the
    // name.
    return element->emojiAsString().toUpper().contains(string.toUpper());
}

bool WriteAttributesDelegate::isSmaller(Note *element, Note *than)
{
    Note &a = *element;
    Note &b = *than;
    const bool aUntitled = a.title().isEmpty();
    const bool bUntitled = b.title().isEmpty();
    // Decides only when exactly one title is empty; two untitled notes go on to the checks below.
    if (aUntitled != bUntitled)
        return bUntitled;
    BaseItem *aItem = a.item();
    BaseItem *bItem = b.item();
    if ((aItem != nullptr) != (bItem != nullptr))
        return aItem != nullptr;
    if (aItem && bItem && aItem != bItem) {
        // Asked both ways, because two items of which neither follows the other have to fall
        // through to the dates.
        if (bItem->isAfter(*aItem))
            return true;
        if (aItem->isAfter(*bItem))
            return false;
    }
    // At this point both items are missing, since a single missing one was settled above. Notes on
    // paragraphs are therefore never ordered by title.
    if (!aItem || !bItem) {
        const int titles = a.title().compare(b.title());
        if (titles != 0)
            return titles < 0;
    }
    // Newest first; a note without a creation date after those with one.
    const QDateTime aCreated = a.createdAt();
    const QDateTime bCreated = b.createdAt();
    if (aCreated.isValid() != bCreated.isValid())
        return aCreated.isValid();
    if (aCreated != bCreated)
        return aCreated > bCreated;
    // A note compared with itself gives false here, as a strict ordering for sorting requires.
    return a.objectId() < b.objectId();
}

Note *WriteAttributesDelegate::create()
{
    return controller->storyBible().createNoteAtCaret(NoteType::attribute);
}

void WriteAttributesDelegate::destroy(ListView<Note> &, Note *element)
{
    if (element)
        controller->storyBible().destroy(*element);
}

Note *WriteAttributesDelegate::firstSelectedElement(SelectionObjects *so)
{
    if (!so)
        return nullptr;
    for (const SelectedObject &object : so->allSelectedObjects()) {
        const auto *managed = std::get_if<ManagedObject *>(&object);
        // The selection may hold other kinds of objects; the cast gives null for those and the
        // search goes on.
        auto *note = managed ? dynamic_cast<Note *>(*managed) : nullptr;
        if (note && note->isAttribute())
            return note;
    }
    return nullptr;
}

std::vector<Action> WriteAttributesDelegate::actions(Note *)
{
    // The action captures the pane, not this delegate or the note, so it goes to the attribute
    // selected when it is run.
    return {Action(loc(LocalizedString::WRITE_ATT_GO_TO), true, false,
                   [pane = &attributesController] { pane->x(); })};
}

std::shared_ptr<ListRowView> WriteAttributesDelegate::view(ListView<Note> &, Note *element, QSizeF, int)
{
    return WriteNotesCommon::makeRow(*this, element);
}

std::optional<QString> WriteAttributesDelegate::emoji(Note *element)
{
    return element ? std::optional<QString>(element->emojiFace()) : std::nullopt;
}

QString WriteAttributesDelegate::labelValue(Note *element)
{
    return element ? element->emojiAsString() : QStringLiteral("-");
}

void WriteAttributesDelegate::doubleClicked(Note *, ListRowView *)
{
    attributesController.x();
}
