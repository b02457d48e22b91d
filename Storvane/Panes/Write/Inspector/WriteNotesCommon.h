#pragma once

#include "Model/Note.h"
#include "Model/SelectionObjectsKind.h"

#include <memory>

class BoundTextView;
class EditorController;
class EditorViewValve;
class GrowableScrollView;
class ListRowView;
class QString;
class SelectionObjects;

template<class T>
class ListView;
template<class T>
class ListViewDelegate;

// What the notes pane and the attributes pane (an attribute is a note too) do alike with their list of
// notes, the note the Write pane's selection objects hold and the text of the details below the list.
// The selected note itself is read with PlanningPaneParts::firstSelected<Note>.
namespace WriteNotesCommon {

// When the selection objects hold nothing under the kind, selects the controller's first note of the
// type there (nothing when the document has none).
void selectFirstNoteWhenNone(SelectionObjects *selection, EditorController *editor, NoteType type,
                             SelectionObjectsKind kind, bool comesFromDirectUserInteraction);
// Puts the caret at the start of the note's paragraph and brings it into sight in the active editor
// view; nothing for a note without paragraph.
void goToNote(const Note *note, EditorController *editor, EditorViewValve *valve);
// The list shows the notes of the controller's revision.
void listRevisionOf(ListView<Note> *list, EditorController *editor);
// The text of the details: a bound text view placed in the growing scroll view, starting at its height.
BoundTextView *makeDetailsText(GrowableScrollView &scroll, const QString &objectName);
// The row of a note in either list.
std::shared_ptr<ListRowView> makeRow(ListViewDelegate<Note> &delegate, Note *note);

} // namespace WriteNotesCommon
