#include "WriteNotesController.h"

#include "InspectorPaneLayout.h"
#include "PlanningPaneParts.h"
#include "WriteNotesCommon.h"
#include "WriteNotesDelegate.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ListView.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"

#include <QSplitter>

WriteNotesController::WriteNotesController() = default;

WriteNotesController::~WriteNotesController() = default;

SelectionObjectsKind WriteNotesController::selectionKind(NoteType type)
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

QString WriteNotesController::splitKeyFor(NoteType type)
{
    return type == NoteType::generalNote ? QStringLiteral("notesgeneralNote") : QStringLiteral("notesscriptNote");
}

QWidget *WriteNotesController::loadView()
{
    InspectorPaneLayout::SplitParts parts = InspectorPaneLayout::makeSplit();
    m_splitView = parts.splitView;
    m_pView = parts.details;
    m_bottomTopLabel = new BoundTextField(m_pView);
    m_bottomTopLabel->setObjectName(QStringLiteral("bottomTopLabel"));
    m_popupColor = new BoundPopUpButton(m_pView);
    m_popupColor->setObjectName(QStringLiteral("popupColor"));
    m_growableScrollViewForDescription = new GrowableScrollView(m_pView);
    InspectorPaneLayout::layOutDetails(*m_pView, {m_bottomTopLabel, m_popupColor}, *m_growableScrollViewForDescription);
    return parts.root;
}

void WriteNotesController::viewDidLoad()
{
    InspectorPaneLayout::fillColorPopUp(*m_popupColor);
    m_noteContent = WriteNotesCommon::makeDetailsText(*m_growableScrollViewForDescription, QStringLiteral("noteContent"));
    editThroughController({m_noteContent, m_bottomTopLabel, m_popupColor});

    EditorController *editor = controller();
    if (editor && packageManager()) {
        auto delegate = std::make_unique<WriteNotesDelegate>(m_noteType, *editor, selectionObjects(), *packageManager(),
                                                             *this, selectionKind(m_noteType));
        delegate->emptyMessageTitle = loc(LocalizedString::WRITER_NOTES_LIST_TITLE);
        delegate->emptyMessageText = loc(m_noteType == NoteType::generalNote ? LocalizedString::WRITER_NOTES_LIST_GENERAL_TEXT
                                         : m_noteType == NoteType::attribute ? LocalizedString::WRITER_NOTES_LIST_TEXT
                                                                             : LocalizedString::WRITER_NOTES_LIST_SCRIPT_TEXT);
        m_notesDelegate = delegate.get();
        m_listView = new ListView<Note>(false, false, QSizeF(250, 200), std::move(delegate));
        m_listView->setObjectName(QStringLiteral("notesList"));
    }
    preparSplitViewWhenDidLoad(m_splitView, m_listView, splitKeyFor(m_noteType));
}

void WriteNotesController::viewWillAppear()
{
    prepareSplitViewWhenWillAppear(*m_splitView);
    if (m_listView)
        m_listView->enable();
    WriteNotesCommon::selectFirstNoteWhenNone(selectionObjects(), controller(), m_noteType, selectionKind(m_noteType),
                                              false);
    selected();
}

void WriteNotesController::viewWillDisappear()
{
    if (m_listView)
        m_listView->disable();
}

Note *WriteNotesController::selectedNote() const
{
    return PlanningPaneParts::firstSelected<Note>(selectionObjects(), selectionKind(m_noteType));
}

void WriteNotesController::selected()
{
    if (!isViewLoaded())
        return;
    Note *note = selectedNote();
    m_noteContent->bind(note, QStringLiteral("content"), packageManager(), {}, false);
    m_bottomTopLabel->bind(note, QStringLiteral("title"), packageManager(), {}, false);
    m_popupColor->bind(note, QStringLiteral("color"), packageManager(), {}, false);
    InspectorPaneLayout::showDetails(*m_pView, note != nullptr);
}

void WriteNotesController::goToSelectedNote()
{
    WriteNotesCommon::goToNote(selectedNote(), controller(), editorValve());
}

void WriteNotesController::selectionChanged(BaseItem *item, BaseItem *)
{
    if (item == m_lastItem)
        return;
    m_lastItem = item;
    // The user is typing a note: the list keeps its order under the text.
    if (m_noteContent && m_noteContent->hasFocus())
        return;
    if (!m_notesDelegate || !m_listView)
        return;
    EditorController *editor = controller();
    BaseItem *remembered = m_notesDelegate->selectedItemInEditor;
    const bool keep = remembered && editor
                      && (remembered == editor->selection().startItem() || remembered == editor->selection().endItem());
    if (!keep)
        m_notesDelegate->selectedItemInEditor = item;
    m_listView->reload();
}

void WriteNotesController::revisionChanged()
{
    WriteNotesCommon::listRevisionOf(m_listView, controller());
}

void WriteNotesController::coreDataChanged(const CoreDataNotificationObject &info)
{
    if (!m_listView)
        return;
    bool headingsChanged = false;
    for (ManagedObject *object : info.updated()) {
        auto *text = dynamic_cast<Text *>(object);
        if (text && dynamic_cast<IntExt *>(text->parent()))
            headingsChanged = true;
    }
    for (ManagedObject *object : info.deleted()) {
        if (dynamic_cast<IntExt *>(object))
            headingsChanged = true;
    }
    if (headingsChanged)
        m_listView->reload();
    for (ManagedObject *object : info.inserted()) {
        if (dynamic_cast<Note *>(object) && m_noteContent) {
            // A note made with the list's add button is typed at once.
            m_noteContent->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void WriteNotesController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                     const SelectedObjects &, bool)
{
    selected();
}
