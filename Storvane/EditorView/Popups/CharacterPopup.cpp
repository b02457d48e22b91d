/*
 * Fills the completion list with character names for the cue being typed and puts the accepted one
 * into the text. The base class decides when the list opens, through entryCount(), rows() and
 * showPopover(). The names come from filteredCharacters(), which asks the story bible anew on each
 * call, so the list follows the cue's current text. insertNewline() replaces the cue and moves on
 * to a dialogue paragraph, or stays in the cue when none could be made.
 */
#include "CharacterPopup.h"

#include "CompletionInterfaces.h"
#include "CompletionTable.h"
#include "PopupFonts.h"
#include "PopupImages.h"

#include "EditorView/EntityPictures.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTraits.h"
#include "Model/Charakter.h"
#include "Model/ItemFactory.h"
#include "Model/Persona.h"
#include "Package/PackageManager.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Model/Text.h"

#include <algorithm>
#include <cmath>

CharacterPopup::CharacterPopup(ChunkUndoManager &chunkUndoManager, EditorController &controller, EditorViewValve &valve)
    : CompletionPopup(chunkUndoManager, controller, valve, CompletionInterfaces::characterPopup(), ItemType::persona)
{
}

Persona *CharacterPopup::activePersona() const
{
    // Null when there is no active item or it is of another class; callers have to test for it.
    return dynamic_cast<Persona *>(activeItem);
}

std::vector<Charakter *> CharacterPopup::filteredCharacters() const
{
    EditorController *editor = controller();
    if (!editor)
        return {};
    Persona *cue = activePersona();
    // Without a cue or text the prefix is empty; a typed "an" asks for "AN".
    const QString prefix = cue ? cue->textString().value_or(QString()).toUpper() : QString();
    return editor->storyBible().predictedCharakters(prefix, cue);
}

QStringList CharacterPopup::items() const
{
    QStringList names;
    for (const Charakter *charakter : filteredCharacters())
        names << charakter->canonized();
    return names;
}

int CharacterPopup::entryCount() const
{
    return int(filteredCharacters().size());
}

qreal CharacterPopup::preferredWidth() const
{
    qreal width = 150;
    if (EditorController *editor = controller()) {
        // Measured over all characters rather than the filtered ones, so the width does not depend
        // on what has been typed. A name 40 wide needs 116 and gets 150, one of 100 gets 176, and
        // one of 300 needs 376 and is held at 320.
        for (const Charakter *charakter : editor->storyBible().allCharacters())
            width = std::max(width, PopupFonts::width(charakter->canonized(), 13) + 42 + 10 + 24);
    }
    return std::min<qreal>(width, 320);
}

std::vector<CompletionPopup::Row> CharacterPopup::rows() const
{
    EditorController *editor = controller();
    if (!editor)
        return {};
    const QImage fallback = PopupImages::iconSmallCharacter();
    std::vector<Row> made;
    for (const Charakter *charakter : filteredCharacters()) {
        // A character without a picture passes a null image on, for which rowPicture() puts in the
        // fallback.
        const std::optional<QImage> picture =
            EntityPictures::picture(*charakter, editor->packageManager(), CacheVersion::smallRoundedGrayBorder);
        made.push_back({charakter->canonized(), rowPicture(picture.value_or(QImage()), fallback)});
    }
    return made;
}

void CharacterPopup::showPopover()
{
    if (!showPopoverUnderCaret(int(std::ceil(preferredWidth()))))
        return;
    // The list takes the keyboard; typing goes on through it.
    popover->activateWindow();
    tableView->setFocus(Qt::PopupFocusReason);
}

void CharacterPopup::deleteBackward()
{
    EditorController *editor = controller();
    if (!editor)
        return;
    // The deletion comes first because refresh() rebuilds the rows from the cue's remaining text.
    editor->deleting().deleteBackward();
    editor->sceneNumbering().updateSectionNumbers();
    refresh();
}

void CharacterPopup::insertNewline()
{
    EditorController *editor = controller();
    Persona *cue = activePersona();
    if (!editor || !tableView || !cue)
        return;
    // Looked up before anything is changed, so a template without this item leaves the cue as
    // typed.
    const std::optional<Traits> traits = templateTraits(QStringLiteral("Persona"));
    if (!traits)
        return;
    const std::shared_ptr<Template> documentTemplate = editor->packageManager().documentTemplate();
    bool dialogueInserted = false;
    // Taken before the cue is replaced: the new text would be a new prefix and could give other
    // rows than those the index refers to.
    const QStringList names = items();
    const int row = tableView->currentRow();
    // The row is -1 when nothing is current; the cue then keeps its text and finishIn() ends the
    // completion.
    if (row >= 0 && row < names.size()) {
        cue->replace(std::nullopt, withTraits(names[row], *traits), std::nullopt, editor->revisions().revisionId());
        if (const std::shared_ptr<TemplateItem> dialogue =
                documentTemplate->findItemByNameOrExtends(QStringLiteral("Dialogue"))) {
            // The new paragraph follows the cue, wherever the caret stood in it.
            selectEnd(*cue);
            editor->insertion().insertEmpty(ItemType::dialog, dialogue->name);
            // Success is judged by whether a paragraph now follows the cue.
            dialogueInserted = cue->next() != nullptr;
            if (BaseItem *next = cue->next())
                editor->traits().set(preferredTraits(*next), false, false);
        }
    }
    if (dialogueInserted) {
        close();
        editor->selecting().select(*cue->next());
        // Recorded after the selection, because selectionWasChanged() clears this value when it is
        // told of an item of another kind.
        lastContent = contentOf(*cue);
    } else {
        finishIn(*cue);
    }
}
