// The Write pane's page sheets: margins, colours, scene and section numbers, quotes and the revision.

#include "Writer.h"

#include "Dialogs/EditRevisionDialog.h"
#include "Dialogs/MarginsDialog.h"
#include "Dialogs/QuotesDialog.h"
#include "Dialogs/SceneNumbersDialog.h"
#include "Dialogs/SectionNumbersDialog.h"
#include "Dialogs/SetColors.h"

#include <QWidget>

// The six openers pass openAnew the same window and controller and differ in the member alone, so
// the type of that member settles which sheet appears. A seventh sheet needs a member, an opener
// and a getter of its own in the same pattern.
void Writer::setQuotes()
{
    PageSheetBase::openAnew(m_quotesDialog, m_window, editorController());
}

void Writer::setMargins()
{
    PageSheetBase::openAnew(m_marginsDialog, m_window, editorController());
}

void Writer::setSceneNumbers()
{
    PageSheetBase::openAnew(m_sceneNumbersDialog, m_window, editorController());
}

void Writer::setSectionNumbers()
{
    PageSheetBase::openAnew(m_sectionNumbersDialog, m_window, editorController());
}

void Writer::setEditRevision()
{
    PageSheetBase::openAnew(m_editRevisionDialog, m_window, editorController());
}

void Writer::setColors()
{
    PageSheetBase::openAnew(m_colors, m_window, editorController());
}

// This getter and the five after it hand out the member that the matching opener gives to
// openAnew, just as it stands at the moment of the call. They open nothing themselves, so asking
// for a sheet is no way to bring it up.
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
