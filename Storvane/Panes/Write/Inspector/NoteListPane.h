#pragma once

#include "InspectorPaneController.h"

#include "Model/Note.h"
#include "Services/LocalizedString.h"

#include <QList>
#include <QSizeF>

#include <memory>

class BoundTextView;
class GrowableScrollView;
class PackageManager;

template<class T>
class ListView;
template<class T>
class ListViewDelegate;

// What the notes and the attributes panes of the inspector share: the notes of one type of the shown
// revision in a list above; below, the selected note's controls in one row and its text, hidden without
// a note. The note edited is the one the Write pane's selection objects hold under the type's kind; on
// appearing without one the pane selects the document's first note of the type.
class NoteListPane : public InspectorPaneController
{
    Q_OBJECT

public:
    ~NoteListPane() override;

    NoteType noteType() const { return m_noteType; }
    // The selection kind of the note type.
    static SelectionObjectsKind selectionKind(NoteType type);

    Note *selectedNote() const;
    // Binds the controls to the selected note; hides them without one.
    void selected();
    // Puts the caret at the start of the selected note's paragraph and brings it into sight.
    void goToSelectedNote();

    void revisionChanged() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // The parts, for the tests and the screens.
    ListView<Note> *listView() const { return m_listView; }
    QSplitter *splitView() const { return m_splitView; }
    QWidget *pView() const { return m_pView; }

protected:
    // What tells the panes apart, asked for once the note type is set.
    struct Settings
    {
        QString contentName;
        QString listName;
        LocalizedString emptyListTitle;
        LocalizedString emptyListText;
        QSizeF listSize;
        QString splitKey;
        // Whether selecting the first note on appearing counts as the user's own selection.
        bool firstNoteByUser = false;
    };

    explicit NoteListPane(NoteType type);

    virtual Settings settings() = 0;
    // The controls of the row above the text, made in the details area.
    virtual QList<QWidget *> makeRow(QWidget &details) = 0;
    // Readies the row's controls once the view is loaded.
    virtual void prepareRow() = 0;
    virtual std::unique_ptr<ListViewDelegate<Note>> makeDelegate(EditorController &editor,
                                                                 PackageManager &packageManager) = 0;
    // Binds the row's controls to the note.
    virtual void bindRow(Note *note) = 0;

    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

    NoteType m_noteType;
    ListView<Note> *m_listView = nullptr; // a child of the view
    BoundTextView *m_content = nullptr;
    QSplitter *m_splitView = nullptr;
    QWidget *m_pView = nullptr;

private:
    GrowableScrollView *m_growableScrollViewForDescription = nullptr;
};
