#pragma once

#include "InspectorPaneController.h"

#include "Model/Note.h"

#include <QPointer>

class BoundPopUpButton;
class BoundTextField;
class BoundTextView;
class GrowableScrollView;
class Note;
class WriteNotesDelegate;

template<class T>
class ListView;

// The notes pane of the inspector ("WriteNotes"), on the script-notes and the general-notes tabs: the
// notes of one type of the shown revision above, the selected note's title, colour and text below.
// The note edited is the one the Write pane's selection objects hold under the pane's kind. While the
// user types a note the list keeps its order.
class WriteNotesController final : public InspectorPaneController
{
    Q_OBJECT

public:
    WriteNotesController();
    ~WriteNotesController() override;

    // Set by the switcher before the view is loaded.
    NoteType noteType() const { return m_noteType; }
    void setNoteType(NoteType type) { m_noteType = type; }

    // The selection kind and the split key of the note type.
    static SelectionObjectsKind selectionKind(NoteType type);
    static QString splitKeyFor(NoteType type);

    Note *selectedNote() const;
    // Binds the editors to the selected note; hides them without one.
    void selected();
    // Puts the caret at the start of the selected note's paragraph and brings it into sight.
    void goToSelectedNote();

    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void revisionChanged() override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // The parts, for the tests and the screens.
    WriteNotesDelegate *notesDelegate() const { return m_notesDelegate; }
    ListView<Note> *listView() const { return m_listView; }
    BoundTextView *noteContent() const { return m_noteContent; }
    BoundTextField *bottomTopLabel() const { return m_bottomTopLabel; }
    BoundPopUpButton *popupColor() const { return m_popupColor; }
    QSplitter *splitView() const { return m_splitView; }
    QWidget *pView() const { return m_pView; }
    BaseItem *lastItem() const { return m_lastItem; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    NoteType m_noteType = NoteType::scriptNote;
    BaseItem *m_lastItem = nullptr;
    WriteNotesDelegate *m_notesDelegate = nullptr; // owned by the list
    ListView<Note> *m_listView = nullptr; // a child of the view
    BoundTextView *m_noteContent = nullptr;
    QSplitter *m_splitView = nullptr;
    BoundTextField *m_bottomTopLabel = nullptr;
    BoundPopUpButton *m_popupColor = nullptr;
    QWidget *m_pView = nullptr;
    GrowableScrollView *m_growableScrollViewForDescription = nullptr;
};
