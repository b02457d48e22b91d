/*
 * Fills the inspector with a list of notes of one type and, below it, the details of the selected
 * note. loadView makes the split and the details area, viewDidLoad adds the list and the text, and
 * viewWillAppear picks a note, so each step leans on the one before. The note on show is not
 * stored here: it is read from the selection objects each time, and a change there comes back
 * through selectionObjectsDidChange to selected(), which binds the details anew.
 */
#include "NoteListPane.h"

#include "InspectorPaneLayout.h"
#include "PlanningPaneParts.h"
#include "WriteNotesCommon.h"

#include "Kit/Binding/BoundTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ListView.h"

#include "Editor/EditorController.h"
#include "Services/Localization.h"

#include <QSplitter>

NoteListPane::NoteListPane(NoteType type)
    : m_noteType(type)
{
}

NoteListPane::~NoteListPane() = default;

// Types other than general notes and attributes fall to the script kind.
SelectionObjectsKind NoteListPane::selectionKind(NoteType type)
{
    switch (type) {
    case NoteType::generalNote:
        return SelectionObjectsKind::noteGeneral;
    case NoteType::attribute:
        return SelectionObjectsKind::noteAttribute;
    default:
        return SelectionObjectsKind::noteScript;
    }
}

QWidget *NoteListPane::loadView()
{
    InspectorPaneLayout::SplitParts parts = InspectorPaneLayout::makeSplit();
    m_splitView = parts.splitView;
    m_pView = parts.details;
    const QList<QWidget *> row = makeRow(*m_pView);
    m_growableScrollViewForDescription = new GrowableScrollView(m_pView);
    InspectorPaneLayout::layOutDetails(*m_pView, row, *m_growableScrollViewForDescription);
    return parts.root;
}

void NoteListPane::viewDidLoad()
{
    // Asked for here and not in the constructor, where a virtual call would not reach the derived
    // pane.
    const Settings made = settings();
    prepareRow();
    m_content = WriteNotesCommon::makeDetailsText(*m_growableScrollViewForDescription, made.contentName);
    editThroughController({m_content});

    EditorController *editor = controller();
    // Without a controller or a package no list is made; m_listView then stays null, which is why
    // appearing and disappearing test it.
    if (editor && packageManager()) {
        std::unique_ptr<ListViewDelegate<Note>> delegate = makeDelegate(*editor, *packageManager());
        delegate->emptyMessageTitle = loc(made.emptyListTitle);
        delegate->emptyMessageText = loc(made.emptyListText);
        m_listView = new ListView<Note>(false, false, made.listSize, std::move(delegate));
        m_listView->setObjectName(made.listName);
    }
    preparSplitViewWhenDidLoad(m_splitView, m_listView, made.splitKey);
}

void NoteListPane::viewWillAppear()
{
    prepareSplitViewWhenWillAppear(*m_splitView);
    if (m_listView)
        m_listView->enable();
    // Comes before selected(), so that the details bind to the note just picked.
    WriteNotesCommon::selectFirstNoteWhenNone(selectionObjects(), controller(), m_noteType, selectionKind(m_noteType),
                                              settings().firstNoteByUser);
    selected();
}

void NoteListPane::viewWillDisappear()
{
    if (m_listView)
        m_listView->disable();
}

Note *NoteListPane::selectedNote() const
{
    return PlanningPaneParts::firstSelected<Note>(selectionObjects(), selectionKind(m_noteType));
}

void NoteListPane::selected()
{
    // A selection change may arrive before viewDidLoad has made m_content.
    if (!isViewLoaded())
        return;
    Note *note = selectedNote();
    m_content->bind(note, QStringLiteral("content"), packageManager(), {}, false);
    bindRow(note);
    InspectorPaneLayout::showDetails(*m_pView, note != nullptr);
}

void NoteListPane::goToSelectedNote()
{
    WriteNotesCommon::goToNote(selectedNote(), controller(), editorValve());
}

void NoteListPane::revisionChanged()
{
    WriteNotesCommon::listRevisionOf(m_listView, controller());
}

void NoteListPane::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObjects &,
                                             bool)
{
    selected();
}
