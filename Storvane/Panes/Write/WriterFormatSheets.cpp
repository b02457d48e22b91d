// The Write pane's openers of its format sheets.
#include "Writer.h"
#include "WriterFormatSheets.h"

#include "Editor/EditorController.h"
#include "Model/IntExt.h"

#include <QWidget>

const WriterFormatSheets &Writer::formatSheets()
{
    // The holder is made on first use. Each opener below calls this before it touches
    // m_formatSheets, which would otherwise still be null the first time.
    if (!m_formatSheets)
        m_formatSheets = std::make_shared<WriterFormatSheets>();
    return *m_formatSheets;
}

void Writer::setWatermark()
{
    formatSheets();
    PageSheetBase::openAnew(m_formatSheets->watermarkDialog, m_window, editorController());
}

void Writer::showWordCount()
{
    formatSheets();
    PageSheetBase::openAnew(m_formatSheets->wordCountDialog, m_window, editorController());
}

void Writer::setPageHeader()
{
    formatSheets();
    PageSheetBase::openAnew(m_formatSheets->pageHeaderDialog, m_window, editorController());
}

void Writer::setPageFooter()
{
    formatSheets();
    PageSheetBase::openAnew(m_formatSheets->pageFooterDialog, m_window, editorController());
}

void Writer::setMoreAndContds()
{
    formatSheets();
    // This sheet also gets the pane itself, besides the window and the controller that the others
    // are given.
    PageSheetBase::openAnew(m_formatSheets->editMoreAndContds, m_window, editorController(), *this);
}

void Writer::setNumber(IntExt &numberClicked)
{
    formatSheets();
    PageSheetBase::openAnew(m_formatSheets->editNumberDialog, m_window, editorController(), numberClicked);
}

void Writer::sceneNumberClicked(BaseItem &sceneHeading)
{
    // A heading that is not an IntExt makes the cast give null, and the click then does nothing.
    if (auto *heading = dynamic_cast<IntExt *>(&sceneHeading))
        setNumber(*heading);
}
