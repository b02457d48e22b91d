#pragma once

#include "CQReachability.h"
#include "ManualArchive.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CQMacHelpViewerController;
class QMessageBox;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// What the application tells the help manager. Not owned by it.
class CQHelpDelegate
{
public:
    virtual ~CQHelpDelegate();
    // The manual's name: its folder on the server and in the cache ("Storvane").
    virtual QString appHelpName() const = 0;
    // The application version the manuals are looked up for ("1.5").
    virtual QString appMajorVersionForHelp() const = 0;
    // The address below which every manual has its folder ("https://host/Manuals"): the index lies at
    // "<it>/<name>/help.json", the archives at "<it>/<name>/<version>/<language>.zip".
    virtual QUrl manualsBaseURL() const = 0;
    // The manual that came with the program, opened when no downloaded one can be; none when not installed.
    virtual std::optional<QString> bundledHelpFolder() const { return std::nullopt; }
    // A line for the application's log: what the writer was shown about a part of the help that could not
    // serve (the manual's pages without their module). Nothing is written unless this is filled.
    virtual void logHelpProblem(const QString &line) { Q_UNUSED(line); }
};

// An error as the help manager's alert shows it.
struct CQHelpError
{
    QString domain;
    int code = 0;
    QString localizedDescription;
    QString localizedFailureReason;
};

// The help framework's entry point: makes sure a usable manual is on disk, fetching the server's index and
// the manual's archive when the network is up, and opens it in the manual viewer, at a section when one is
// named. Manuals are cached one folder per application version, manual version and language
// ("1.5_3_en") below the user's application data. When nothing current can be had, a cached manual of
// any language opens, and without one the manual that came with the program. Main thread only; the
// archive is unpacked on a worker thread while the progress window shows.
class CQHelp : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const std::optional<CQHelpError> &)>;

    // One cached manual, read from its folder's name.
    struct CacheEntry
    {
        QString appVersion;
        int helpVersion = 0;
        QString locale;
        QString url;
    };
    struct CacheChoice
    {
        bool isCurrent = false;
        bool isUsable = false;
        std::optional<QString> helpURL;
    };
    struct DownloadTarget
    {
        int helpVersion = 0;
        QString appVersion;
        QString language;
        QUrl archiveURL;
    };

    inline static constexpr qint64 maximumIndexBytes = 1024 * 1024;
    inline static constexpr qint64 maximumArchiveBytes = 200LL * 1024 * 1024;
    inline static constexpr int defaultTimeoutMs = 30000;

    static CQHelp &shared();
    // A manager of its own, watching `reachability` (the system's, made on first use, when none is given).
    explicit CQHelp(std::unique_ptr<CQReachability> reachability = {}, QObject *parent = nullptr);
    ~CQHelp() override;

    void startWithDelegate(CQHelpDelegate *delegate);
    CQHelpDelegate *delegate() const { return m_delegate; }

    void openManual() { openManualForSection(std::nullopt); }
    void openManualForSection(const std::optional<QString> &sectionIdentifier);
    // Shows a manual on disk in `viewer`, as openManualForSection does in the process's viewer once the
    // manual is there; a part of the viewer that cannot serve is written to the delegate's log as well.
    void openManualInViewer(CQMacHelpViewerController &viewer, const QString &helpFolder,
                            const std::optional<QString> &sectionIdentifier);
    // Ensures a usable manual on disk. A call while one runs is ignored and its completion never called.
    void checkPrerequisites(const Completion &completion);
    bool isCurrentlyCheckingPrerequisites() const { return m_checking; }
    bool hasInternetConnection() const;
    void presentError(const CQHelpError &error);
    // The alert presentError shows.
    static std::unique_ptr<QMessageBox> errorAlert(const CQHelpError &error);
    static CQHelpError noHelpAvailableError();

    void beginShowingProgress();
    void endShowingProgressWithCompletionHandler(const std::function<void()> &completion);
    double currentProgress() const;
    void setCurrentProgress(double progress);

    // The language code of the user's locale ("en", "de").
    QString localLocale() const;
    // Whether `code` may name a language in an address or a folder: two or three letters, optionally a
    // hyphen and a region or script of two to eight letters or digits.
    static bool isLanguageCode(const QString &code);

    // The server's index, fetched once per run once it has been read.
    void makeSureThatHelpDescriptionIsUpToDate(const Completion &completion);
    const std::optional<QJsonObject> &helpDescriptionForApp() const { return m_helpDescription; }
    DownloadTarget findDownloadURLToZipFileOfMostRecentVersion() const;
    QList<CacheEntry> allLocalCacheVersionDictionaries() const;
    CacheChoice checkIfCurrentVersionIsAvailableInLocalCache() const;
    // The cache choice itself, over entries already listed.
    static CacheChoice chooseCachedManual(const QList<CacheEntry> &entries, const QString &appVersion,
                                          int newestHelpVersion, bool userLanguageOffered,
                                          const QString &userLanguage);
    void downloadLatestVersionInCache(const Completion &completion);
    // Deletes every cached manual but those of the newest manual version for this application version.
    void cleanupUnusedHelpFiles();

    QUrl baseURL() const;
    QUrl helpDescriptionURL() const;
    QString localCacheBaseURL() const;
    QString localCacheURLForHelpVersion(int helpVersion, const QString &appVersion, const QString &locale) const;

    // Test and tool settings.
    void setLocaleOverride(const QString &language) { m_localeOverride = language; }
    void setCacheBaseOverride(const QString &folder) { m_cacheBaseOverride = folder; }
    void setTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }
    void setArchiveLimits(const ManualArchive::Limits &limits, qint64 maximumDownloadBytes)
    {
        m_archiveLimits = limits;
        m_maximumDownloadBytes = maximumDownloadBytes;
    }
    using ErrorPresenter = std::function<void(const CQHelpError &)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_errorPresenter = std::move(presenter); }
    using ManualOpener = std::function<void(const QString &helpFolder, const std::optional<QString> &section)>;
    void setManualOpener(ManualOpener opener) { m_manualOpener = std::move(opener); }
    // How a quiet word beside the shown manual reaches the writer; the viewer's notice line unless
    // replaced.
    using NoticePresenter = std::function<void(const QString &text)>;
    void setNoticePresenter(NoticePresenter presenter) { m_noticePresenter = std::move(presenter); }
    // Forgets the index, as a new run would.
    void forgetHelpDescription() { m_helpDescription.reset(); }

Q_SIGNALS:
    // Each arrival of a download's bytes, as the progress window is told it; `total` is -1 when unknown.
    void downloadProgressed(qint64 received, qint64 total);
    // The end of every prerequisites check, after its completion ran.
    void prerequisitesChecked(bool succeeded);

private:
    void finishCheck(const Completion &completion, const std::optional<CQHelpError> &error);
    void useCacheOrBundled(const Completion &completion, const CQHelpError &otherwise);
    void downloadFinished(QNetworkReply *reply, const DownloadTarget &target, const Completion &completion);
    void endDownload(const Completion &completion, const std::optional<CQHelpError> &error);
    QNetworkReply *get(const QUrl &url);
    CQHelpError replyError(QNetworkReply *reply, const QString &what) const;

    mutable std::unique_ptr<CQReachability> m_reachability;
    CQHelpDelegate *m_delegate = nullptr;
    bool m_checking = false;
    std::optional<QJsonObject> m_helpDescription;
    QNetworkAccessManager *m_network;
    std::unique_ptr<QTemporaryFile> m_download;
    bool m_downloadTooLarge = false;
    QString m_localeOverride;
    QString m_cacheBaseOverride;
    int m_timeoutMs = defaultTimeoutMs;
    ManualArchive::Limits m_archiveLimits;
    qint64 m_maximumDownloadBytes = maximumArchiveBytes;
    ErrorPresenter m_errorPresenter;
    ManualOpener m_manualOpener;
    NoticePresenter m_noticePresenter;
    // A newer manual was wanted but could not be had, and the one already here is shown instead; told
    // once a run, beside the manual.
    bool m_newerManualMissed = false;
    bool m_newerManualMissedTold = false;
};
