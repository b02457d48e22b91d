#pragma once

#include <QMainWindow>
#include <QPdfDocument>
#include <QPointer>
#include <QString>

#include <functional>

class QPdfBookmarkModel;

// The part of the manual viewer that holds the manual: which help folder is shown, its PDF document and
// the document's outline. Main thread only.
class CQBaseHelpViewerController : public QMainWindow
{
    Q_OBJECT

public:
    explicit CQBaseHelpViewerController(QWidget *parent = nullptr);
    ~CQBaseHelpViewerController() override;

    // Opens "manual.pdf" of `helpFolder`, then calls `completion`. The same folder as the one shown keeps
    // its document; another folder replaces it. A PDF that cannot be read leaves no document and an empty
    // outline. The viewer trusts the folder: it has been checked before it is handed here.
    void loadPDFForHelpURL(const QString &helpFolder, const std::function<void()> &completion = {});

    const QString &currentHelpURL() const { return m_currentHelpURL; }
    // None when no folder was opened or its PDF could not be read.
    QPdfDocument *pdfDocument() const { return m_pdfDocument; }
    QPdfBookmarkModel &pdfOutline() const { return *m_pdfOutline; }

private:
    QString m_currentHelpURL;
    QPointer<QPdfDocument> m_pdfDocument;
    QPdfBookmarkModel *m_pdfOutline;
};
