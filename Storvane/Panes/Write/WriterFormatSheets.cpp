// The Write pane's openers of its format sheets.
#include "Writer.h"
#include "WriterFormatSheets.h"

#include "Editor/EditorController.h"
#include "Model/IntExt.h"

#include <QWidget>

namespace {

// Makes the sheet with the window and the controller, keeps it in its place (the one before goes) and
// shows it; nothing before the pane has appeared or once the window or the controller has gone.
template<class Sheet, class... Arguments>
void openFormatSheet(QPointer<Sheet> &place, QWidget *window, EditorController *controller, Arguments &...arguments)
{
    if (!window || !controller)
        return;
    delete place.data();
    place = new Sheet(*window, *controller, arguments...);
    place->show();
}

} // namespace

const WriterFormatSheets &Writer::formatSheets()
{
    if (!m_formatSheets)
        m_formatSheets = std::make_shared<WriterFormatSheets>();
    return *m_formatSheets;
}

void Writer::setWatermark()
{
    formatSheets();
    openFormatSheet(m_formatSheets->watermarkDialog, m_window, editorController());
}

void Writer::showWordCount()
{
    formatSheets();
    openFormatSheet(m_formatSheets->wordCountDialog, m_window, editorController());
}

void Writer::setPageHeader()
{
    formatSheets();
    openFormatSheet(m_formatSheets->pageHeaderDialog, m_window, editorController());
}

void Writer::setPageFooter()
{
    formatSheets();
    openFormatSheet(m_formatSheets->pageFooterDialog, m_window, editorController());
}

void Writer::setMoreAndContds()
{
    formatSheets();
    openFormatSheet(m_formatSheets->editMoreAndContds, m_window, editorController(), *this);
}

void Writer::setNumber(IntExt &numberClicked)
{
    formatSheets();
    openFormatSheet(m_formatSheets->editNumberDialog, m_window, editorController(), numberClicked);
}

void Writer::sceneNumberClicked(BaseItem &sceneHeading)
{
    if (auto *heading = dynamic_cast<IntExt *>(&sceneHeading))
        setNumber(*heading);
}
