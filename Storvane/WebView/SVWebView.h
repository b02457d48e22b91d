#pragma once

#include "Kit/Web/WebModule.h"

#include "Foundation/Result.h"

#include <QRectF>
#include <QString>

#include <memory>

class QTemporaryDir;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class ReportRequestFilter;

// An offscreen web page for one report, made per report generation: it loads the report's HTML and
// prints it to PDF, with a footer that its owner draws at the foot of every printed page (ReportWebPage
// describes the closures). It has no window. Main thread only.
//
// Report pages carry document text, so the page runs no JavaScript and reads nothing but local files
// below three folders: the view's own temporary folder (which holds the page), the report-picture cache
// and the document's assets (setAssetsFolders). Everything else is refused (see ReportRequestFilter).
// The view has its own off-the-record profile without an HTTP cache, so a picture replaced under the
// same name shows on the next load.
class SVWebView : public ReportWebPage
{
    Q_OBJECT

public:
    // The view of a report generation: it reports every finished load to didLoad (a failed one to
    // didFail) and prints the footer that footerHeight and drawFooter describe. Its frame is 0, 0, 100, 100.
    explicit SVWebView(QObject *parent = nullptr);
    // A view that wires nothing: it never calls its closures, and prints without footers. The frame and
    // the names are kept as given; a page without a window has no use for them.
    SVWebView(const QRectF &frame, const QString &frameName, const QString &groupName, QObject *parent = nullptr);
    // A print still running completes with an error. The page itself goes on the next turn of the event
    // loop, or once the engine has finished a print that is running: it cannot lose a page it prints.
    ~SVWebView() override;

    QRectF frame() const { return m_frame; }
    QString frameName() const { return m_frameName; }
    QString groupName() const { return m_groupName; }

    // The folder of the open document's assets, whose files the page may show; none by default.
    void setAssetsFolders(const QStringList &folders) override;

    // Writes the HTML (UTF-8) into the view's temporary folder and loads it from there: the folder is the
    // base of relative URLs, and a page of any size loads (the engine refuses HTML strings over 2 MB).
    // An error, and nothing loaded, when the file cannot be written. A load still running is replaced.
    Result<void, Failure> loadHTMLString(const QString &html) override;

    // Prints the loaded page to PDF on pages of the layout. With a footer, the bottom margin grows by
    // footerHeight() and drawFooter draws each page's footer into the space won; the printed text stays
    // text. `completion` gets the PDF, or an error with a message when printing fails (also when the
    // view goes away first, or while another print of this view is running).
    void printToPdf(const QPageLayout &layout, PrintCompletion completion) override;

Q_SIGNALS:
    // Every finished load, for both kinds of view; `ok` is false for a failed one.
    void loadFinished(bool ok);

private:
    enum class Wiring { delegates, none };
    SVWebView(Wiring wiring, const QRectF &frame, const QString &frameName, const QString &groupName,
              QObject *parent);
    void loadingChanged(const QWebEngineLoadingInfo &info);
    Result<QByteArray, Failure> addFooters(const QByteArray &printed, const QPageLayout &layout, qreal height);

    const Wiring m_wiring;
    const QRectF m_frame;
    const QString m_frameName;
    const QString m_groupName;
    QStringList m_assetsFolders;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_loadCount = 0;
    QString m_currentFile;
    struct PendingPrint;
    std::shared_ptr<PendingPrint> m_print; // the print running, if any
    ReportRequestFilter *m_filter = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
};
