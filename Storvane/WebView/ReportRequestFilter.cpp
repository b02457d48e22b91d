#include "WebView/ReportRequestFilter.h"

#include "Services/Log.h"

#include <QFileInfo>
#include <QUrl>

ReportRequestFilter::ReportRequestFilter(QObject *parent) : QWebEngineUrlRequestInterceptor(parent) {}

void ReportRequestFilter::setFolders(const QStringList &folders)
{
    m_folders.clear();
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            m_folders.append(folder);
    }
}

bool ReportRequestFilter::allows(const QUrl &url) const
{
    if (!url.isLocalFile())
        return false;
    // Canonical paths on both sides: links inside a folder are followed to where they really lead, and
    // a folder reached through a link of its own still matches.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (file.isEmpty())
        return false;
    for (const QString &folder : m_folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && file.startsWith(root + u'/'))
            return true;
    }
    return false;
}

void ReportRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allows(info.requestUrl()))
        return;
    info.block(true);
    logw(DebugRealm::important, QStringLiteral("Report page: refused to load %1")
                                    .arg(info.requestUrl().toString(QUrl::RemoveUserInfo)));
}
