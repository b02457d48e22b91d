/*
 * Keeps one PDF manual for the viewer window and swaps document and outline together, so the
 * outline is attached only to a document that opened with at least one page.
 */
#include "CQBaseHelpViewerController.h"

#include "CQHelpFolder.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>

CQBaseHelpViewerController::CQBaseHelpViewerController(QWidget *parent)
    : QMainWindow(parent), m_pdfOutline(new QPdfBookmarkModel(this))
{
}

CQBaseHelpViewerController::~CQBaseHelpViewerController() = default;

void CQBaseHelpViewerController::loadPDFForHelpURL(const QString &helpFolder, const std::function<void()> &completion)
{
    if (m_currentHelpURL == helpFolder && !helpFolder.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    m_pdfOutline->setDocument(nullptr);
    // Deleted later: the PDF view still shows the old document until the completion hands it the new one.
    if (m_pdfDocument)
        m_pdfDocument->deleteLater();
    // The deletion waits for the event loop, and until then the QPointer would still yield the old
    // document, so it is cleared by hand.
    m_pdfDocument = nullptr;
    m_currentHelpURL = helpFolder;
    auto *document = new QPdfDocument(this);
    if (document->load(CQHelpFolder::urlForPDFFileAtHelpURL(helpFolder)) == QPdfDocument::Error::None
        && document->pageCount() > 0) {
        m_pdfDocument = document;
        m_pdfOutline->setDocument(document);
    } else {
        delete document;
    }
    if (completion)
        completion();
}
