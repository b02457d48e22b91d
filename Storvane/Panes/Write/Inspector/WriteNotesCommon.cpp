/*
 * Gives the note panes shared steps for choosing a first note, jumping to a note's paragraph,
 * limiting a list to one revision and building rows and text views. The functions keep no state
 * and work on what the caller passes in. Those that take pointers return quietly when a required
 * one is null.
 */
#include "WriteNotesCommon.h"

#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"


namespace WriteNotesCommon {

void selectFirstNoteWhenNone(SelectionObjects *selection, EditorController *editor, NoteType type,
                             SelectionObjectsKind kind, bool comesFromDirectUserInteraction)
{
    // An existing selection of this kind is never replaced, so repeated calls do no harm.
    if (!selection || !editor || !selection->selected(kind).empty())
        return;
    const std::vector<Note *> notes = editor->storyBible().allNotes(type);
    if (!notes.empty())
        selection->select(SelectionObjectsCategory::select, kind, SelectedObject(notes.front()),
                          comesFromDirectUserInteraction, SelectionMode::set, false);
}

void goToNote(const Note *note, EditorController *editor, EditorViewValve *valve)
{
    BaseItem *item = note ? note->item() : nullptr;
    if (!item || !editor)
        return;
    // The caret is placed first, because the view then scrolls to wherever the caret is.
    editor->selecting().select(*item, 0, true);
    if (valve && valve->activeView)
        valve->activeView->centerCaretIfNotVisible();
}

void listRevisionOf(ListView<Note> *list, EditorController *editor)
{
    if (!list || !editor)
        return;
    // The predicate holds the revision current at this call, so it must be set again when the
    // editor shows another one.
    list->setPredicate(Predicate(QStringLiteral("revision == %@"), {&editor->revision()}));
}

BoundTextView *makeDetailsText(GrowableScrollView &scroll, const QString &objectName)
{
    auto *text = new BoundTextView;
    text->setObjectName(objectName);
    text->setGeometry(scroll.geometry());
    scroll.set(text, scroll.height(), true);
    return text;
}

std::shared_ptr<ListRowView> makeRow(ListViewDelegate<Note> &delegate, Note *note)
{
    return std::make_shared<DefaultListViewRow<Note>>(delegate, note, true);
}

} // namespace WriteNotesCommon
