/*
 * Fills in the parts of a note list pane that depend on the note type, and keeps its list in step
 * with the caret and the model. The delegate made here sorts and marks notes by the paragraph
 * stored in its selectedItemInEditor. selectionChanged() updates that paragraph and reloads the
 * list, unless the user is typing a note. coreDataChanged() reloads the list when scene headings
 * change and moves the focus to the text of a new note.
 */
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

WriteNotesController::WriteNotesController()
    : NoteListPane(NoteType::scriptNote)
{
}

WriteNotesController::~WriteNotesController() = default;

QString WriteNotesController::splitKeyFor(NoteType type)
{
    // Every type other than the general note shares the script note's key, including attributes.
    return type == NoteType::generalNote ? QStringLiteral("notesgeneralNote") : QStringLiteral("notesscriptNote");
}

NoteListPane::Settings WriteNotesController::settings()
{
    // The values follow m_noteType at the time of the call, so the type has to be set before the
    // settings are read.
    return {
        .contentName = QStringLiteral("noteContent"),
        .listName = QStringLiteral("notesList"),
        .emptyListTitle = LocalizedString::WRITER_NOTES_LIST_TITLE,
        .emptyListText = m_noteType == NoteType::generalNote ? LocalizedString::WRITER_NOTES_LIST_GENERAL_TEXT
                         : m_noteType == NoteType::attribute ? LocalizedString::WRITER_NOTES_LIST_TEXT
                                                             : LocalizedString::WRITER_NOTES_LIST_SCRIPT_TEXT,
        .listSize = QSizeF(250, 200),
        .splitKey = splitKeyFor(m_noteType),
    };
}

QList<QWidget *> WriteNotesController::makeRow(QWidget &details)
{
    m_bottomTopLabel = new BoundTextField(&details);
    m_bottomTopLabel->setObjectName(QStringLiteral("bottomTopLabel"));
    m_popupColor = new BoundPopUpButton(&details);
    m_popupColor->setObjectName(QStringLiteral("popupColor"));
    return {m_bottomTopLabel, m_popupColor};
}

void WriteNotesController::prepareRow()
{
    InspectorPaneLayout::fillColorPopUp(*m_popupColor);
    editThroughController({m_bottomTopLabel, m_popupColor});
}

std::unique_ptr<ListViewDelegate<Note>> WriteNotesController::makeDelegate(EditorController &editor,
                                                                          PackageManager &packageManager)
{
    auto delegate = std::make_unique<WriteNotesDelegate>(m_noteType, editor, selectionObjects(), packageManager,
                                                         *this, selectionKind(m_noteType));
    // The caller receives ownership, and the plain pointer is kept so that selectionChanged() can
    // tell the delegate where the caret is. It must not be used after the list's delegate is gone.
    m_notesDelegate = delegate.get();
    return delegate;
}

void WriteNotesController::bindRow(Note *note)
{
    m_bottomTopLabel->bind(note, QStringLiteral("title"), packageManager(), {}, false);
    m_popupColor->bind(note, QStringLiteral("color"), packageManager(), {}, false);
}

void WriteNotesController::selectionChanged(BaseItem *item, BaseItem *)
{
    if (item == m_lastItem)
        return;
    // The item is recorded before the focus check, so a move made while typing counts as seen and
    // a second notice for the same item does not reload the list.
    m_lastItem = item;
    // The user is typing a note: the list keeps its order under the text.
    if (m_content && m_content->hasFocus())
        return;
    if (!m_notesDelegate || !m_listView)
        return;
    EditorController *editor = controller();
    BaseItem *remembered = m_notesDelegate->selectedItemInEditor;
    // The remembered paragraph is kept while it is still one end of the selection. If a selection
    // starts in paragraph 3 and is extended to paragraph 5, paragraph 3 stays remembered and the
    // notes near it stay on top; once the caret moves to paragraph 8 alone, 8 replaces it.
    const bool keep = remembered && editor
                      && (remembered == editor->selection().startItem() || remembered == editor->selection().endItem());
    if (!keep)
        m_notesDelegate->selectedItemInEditor = item;
    m_listView->reload();
}

void WriteNotesController::coreDataChanged(const CoreDataNotificationObject &info)
{
    if (!m_listView)
        return;
    // Script note rows show their scene's heading, so an edited text below a heading item or a
    // deleted heading item makes the rows out of date. The flag gathers all such changes into one
    // reload.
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
        if (dynamic_cast<Note *>(object) && m_content) {
            // A note made with the list's add button is typed at once.
            m_content->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}
