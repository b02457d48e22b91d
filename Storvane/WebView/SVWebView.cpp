#include "WebView/SVWebView.h"

#include "WebView/PdfFooters.h"
#include "WebView/ReportRequestFilter.h"

#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cmath>

namespace {

// The layout with its bottom margin grown by `footer` points.
QPageLayout withFooterSpace(const QPageLayout &layout, qreal footer)
{
    QMarginsF margins = layout.margins(QPageLayout::Point);
    margins.setBottom(margins.bottom() + footer);
    return QPageLayout(layout.pageSize(), layout.orientation(), margins, QPageLayout::Point);
}

// The footer's rectangle on a page of that size: between the side margins, directly above the bottom
// margin that the owner asked for.
QRectF footerRect(const QSizeF &page, const QMarginsF &margins, qreal height)
{
    return QRectF(margins.left(), page.height() - margins.bottom() - height,
                  page.width() - margins.left() - margins.right(), height);
}

} // namespace

// A print between its request and the engine's answer. The view clears `view` when it goes first and
// leaves its page in `remains`, for the answer to delete.
struct SVWebView::PendingPrint
{
    SVWebView *view = nullptr;
    PrintCompletion completion;
    QObject *remains = nullptr;
};

SVWebView::SVWebView(QObject *parent)
    : SVWebView(Wiring::delegates, QRectF(0, 0, 100, 100), QString(), QString(), parent)
{
}

SVWebView::SVWebView(const QRectF &frame, const QString &frameName, const QString &groupName, QObject *parent)
    : SVWebView(Wiring::none, frame, frameName, groupName, parent)
{
}

SVWebView::SVWebView(Wiring wiring, const QRectF &frame, const QString &frameName, const QString &groupName,
                     QObject *parent)
    : ReportWebPage(parent), m_wiring(wiring), m_frame(frame), m_frameName(frameName), m_groupName(groupName)
{
    m_filter = new ReportRequestFilter(this);
    // A profile made without a storage name is off the record: nothing of it reaches the disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setUrlRequestInterceptor(m_filter);

    m_page = new QWebEnginePage(m_profile, this);
    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // The engine's own rule for local pages refuses remote loads before they reach the filter; both hold.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &SVWebView::loadingChanged);
}

SVWebView::~SVWebView()
{
    m_page->disconnect(this);
    // The page, its profile and its request filter go together, in that order (a profile must outlive
    // its pages, a filter its profile), and never while the engine runs a callback of the page or
    // prints it.
    auto *remains = new QObject;
    for (QObject *part : {static_cast<QObject *>(m_page), static_cast<QObject *>(m_profile),
                          static_cast<QObject *>(m_filter)})
        part->setParent(remains);
    if (!m_print) {
        remains->deleteLater();
        return;
    }
    const std::shared_ptr<PendingPrint> print = std::move(m_print);
    print->view = nullptr;
    print->remains = remains;
    const PrintCompletion completion = std::move(print->completion);
    completion(Failure(QStringLiteral("The report was closed before it was printed.")));
}

void SVWebView::setAssetsFolders(const QStringList &folders)
{
    m_assetsFolders = folders;
}

Result<void, Failure> SVWebView::loadHTMLString(const QString &html)
{
    if (!m_folder) {
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/storvane-report-XXXXXX"));
        if (!folder->isValid())
            return Failure(QStringLiteral("The report could not be shown: its temporary folder cannot be made (%1).")
                               .arg(folder->errorString()));
        m_folder = std::move(folder);
    }
    // A file name per load: the state of a replaced load is told apart from the current one by its URL.
    const QString file = m_folder->filePath(QStringLiteral("report-%1.html").arg(++m_loadCount));
    QSaveFile out(file);
    // The byte order mark tells the engine the page's encoding, whatever the HTML declares.
    const QByteArray content = QByteArray("\xEF\xBB\xBF") + html.toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return Failure(QStringLiteral("The report could not be shown: it cannot be written to %1 (%2).")
                           .arg(QDir::toNativeSeparators(file), out.errorString()));
    if (!m_currentFile.isEmpty())
        QFile::remove(m_currentFile);
    m_currentFile = file;
    m_filter->setFolders(QStringList{m_folder->path(), Paths::path(Paths::Location::Caches)} + m_assetsFolders);
    m_page->load(QUrl::fromLocalFile(file));
    return {};
}

void SVWebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    // A load that a newer one replaced is no news for the owner.
    if (m_currentFile.isEmpty() || info.url() != QUrl::fromLocalFile(m_currentFile))
        return;
    const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (m_wiring == Wiring::delegates) {
        if (ok) {
            didLoad();
        } else {
            QString reason = info.errorString();
            if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
                reason = QStringLiteral("loading was stopped");
            else if (reason.isEmpty())
                reason = QStringLiteral("error %1").arg(info.errorCode());
            didFail(Failure(QStringLiteral("The report could not be shown (%1).").arg(reason)));
        }
    }
    Q_EMIT loadFinished(ok);
}

void SVWebView::printToPdf(const QPageLayout &layout, PrintCompletion completion)
{
    if (m_print) {
        completion(Failure(QStringLiteral("The report is already being printed.")));
        return;
    }
    qreal height = 0;
    if (m_wiring == Wiring::delegates) {
        const float asked = footerHeight();
        if (std::isfinite(asked) && asked > 0)
            height = asked;
    }
    m_print = std::make_shared<PendingPrint>(PendingPrint{this, std::move(completion), nullptr});
    m_page->printToPdf(
        [print = m_print, layout, height](const QByteArray &pdf) {
            SVWebView *view = print->view;
            if (!view) {
                // The view went while the engine printed; it answered the owner already.
                if (print->remains)
                    print->remains->deleteLater();
                return;
            }
            view->m_print.reset();
            const PrintCompletion done = std::move(print->completion);
            if (pdf.isEmpty())
                done(Failure(QStringLiteral("The report could not be printed.")));
            else if (height <= 0)
                done(pdf);
            else
                done(view->addFooters(pdf, layout, height));
        },
        withFooterSpace(layout, height));
}

Result<QByteArray, Failure> SVWebView::addFooters(const QByteArray &printed, const QPageLayout &layout, qreal height)
{
    const auto sizes = PdfFooters::pageSizes(printed);
    if (!sizes)
        return sizes.error();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const auto footers = PdfFooters::footerPages(sizes.value(), [&](QPainter &painter, const QSizeF &page, int number) {
        drawFooter(painter, footerRect(page, margins, height), number);
    });
    if (!footers)
        return footers.error();
    return PdfFooters::overlay(printed, footers.value());
}
