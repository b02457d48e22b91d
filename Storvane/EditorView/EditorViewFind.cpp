// The editor view's entries to find and replace and to the format tools.
#include "EditorView.h"

#include "EditorCaret.h"

#include "Find.h"
#include "FormatAssistant.h"
#include "FormatProblems.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorSelecting.h"
#include "Selection/Selection.h"

#include <QLineEdit>

Find *EditorView::find() const
{
    return findChild<Find *>(QString(), Qt::FindDirectChildrenOnly);
}

void EditorView::openFindPanel()
{
    if (Find *find = this->find())
        find->show();
    // The panel takes the keys; the caret would blink in a view that no longer receives them.
    m_caret->setShown(false);
}

void EditorView::findSelection()
{
    if (!controllerAlive() || m_controller->selecting().collapsed())
        return;
    if (Find *find = this->find(); find && find->searchField)
        find->searchField->setText(m_controller->selection().text());
    m_controller->find().findSelection();
}

void EditorView::openFormatAssistant()
{
    if (controllerAlive())
        FormatAssistant::of(*this).openFormatAssistant();
}

void EditorView::searchFormatProblems()
{
    if (controllerAlive())
        FormatProblems::of(*this).searchFormatProblems();
}
