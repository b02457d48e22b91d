#pragma once

#include "NoteListPane.h"

class BoundPopUpButton;
class BoundTextField;
class WriteNotesDelegate;

// The notes pane of the inspector ("WriteNotes"), on the script-notes and the general-notes tabs: the
// notes of one type of the shown revision above, the selected note's title, colour and text below.
// The note edited is the one the Write pane's selection objects hold under the pane's kind. While the
// user types a note the list keeps its order.
class WriteNotesController final : public NoteListPane
{
    Q_OBJECT

public:
    WriteNotesController();
    ~WriteNotesController() override;

    // Set by the switcher before the view is loaded.
    void setNoteType(NoteType type) { m_noteType = type; }

    // The split key of the note type.
    static QString splitKeyFor(NoteType type);

    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;

    // The parts, for the tests and the screens.
    WriteNotesDelegate *notesDelegate() const { return m_notesDelegate; }
    BoundTextView *noteContent() const { return m_content; }
    BoundTextField *bottomTopLabel() const { return m_bottomTopLabel; }
    BoundPopUpButton *popupColor() const { return m_popupColor; }
    BaseItem *lastItem() const { return m_lastItem; }

protected:
    Settings settings() override;
    QList<QWidget *> makeRow(QWidget &details) override;
    void prepareRow() override;
    std::unique_ptr<ListViewDelegate<Note>> makeDelegate(EditorController &editor,
                                                         PackageManager &packageManager) override;
    void bindRow(Note *note) override;

private:
    BaseItem *m_lastItem = nullptr;
    WriteNotesDelegate *m_notesDelegate = nullptr; // owned by the list
    BoundTextField *m_bottomTopLabel = nullptr;
    BoundPopUpButton *m_popupColor = nullptr;
};
