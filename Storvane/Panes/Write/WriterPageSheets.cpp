// The Write pane's page sheets: margins, colours, scene and section numbers, quotes and the revision.

#include "Writer.h"

#include "Dialogs/EditRevisionDialog.h"
#include "Dialogs/MarginsDialog.h"
#include "Dialogs/QuotesDialog.h"
#include "Dialogs/SceneNumbersDialog.h"
#include "Dialogs/SectionNumbersDialog.h"
#include "Dialogs/SetColors.h"

#include <QWidget>

namespace {

// Replaces the sheet of one kind with a new one on the window and shows it.
template <class Sheet>
void openPageSheet(QPointer<Sheet> &slot, QWidget *window, EditorController *controller)
{
    if (!window || !controller)
        return;
    delete slot.data();
    slot = new Sheet(*window, *controller);
    slot->show();
}

} // namespace

void Writer::setQuotes()
{
    openPageSheet(m_quotesDialog, m_window, editorController());
}

void Writer::setMargins()
{
    openPageSheet(m_marginsDialog, m_window, editorController());
}

void Writer::setSceneNumbers()
{
    openPageSheet(m_sceneNumbersDialog, m_window, editorController());
}

void Writer::setSectionNumbers()
{
    openPageSheet(m_sectionNumbersDialog, m_window, editorController());
}

void Writer::setEditRevision()
{
    openPageSheet(m_editRevisionDialog, m_window, editorController());
}

void Writer::setColors()
{
    openPageSheet(m_colors, m_window, editorController());
}

QuotesDialog *Writer::quotesDialog() const
{
    return m_quotesDialog;
}

MarginsDialog *Writer::marginsDialog() const
{
    return m_marginsDialog;
}

SceneNumbersDialog *Writer::sceneNumbersDialog() const
{
    return m_sceneNumbersDialog;
}

SectionNumbersDialog *Writer::sectionNumbersDialog() const
{
    return m_sectionNumbersDialog;
}

EditRevisionDialog *Writer::editRevisionDialog() const
{
    return m_editRevisionDialog;
}

SetColors *Writer::colors() const
{
    return m_colors;
}
