#pragma once

#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

class QUrl;

// Decides what a report page may load. Report pages carry document text (imported names, headings), so
// they read local files only, and only inside the folders given: a file's canonical path (every link
// resolved) must lie below one of them, so no link leads out. Everything else (other schemes, remote
// hosts, files elsewhere, files that do not exist) is refused and logged. Main thread only.
class ReportRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit ReportRequestFilter(QObject *parent = nullptr);

    // Folders whose files the page may read; empty entries are left out. A folder that does not exist
    // allows nothing.
    void setFolders(const QStringList &folders);
    QStringList folders() const { return m_folders; }

    bool allows(const QUrl &url) const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QStringList m_folders;
};
