/*
 * Gets a manual onto the disk and opens it. An open request first runs the prerequisites check,
 * which reads the server's index, compares it with the cached folders and, if nothing current is
 * there, downloads an archive and unpacks it on a worker thread. The result travels back through
 * nested completions, ending in finishCheck, and only then is a folder picked and shown. The index
 * kept in memory steers the comparison, the download address and the cleanup, so it has to be read
 * before these can judge what is newest. The single temporary download file relies on the rule
 * that one check runs at a time.
 */
#include "CQHelp.h"

#include "CQHelpFolder.h"
#include "CQHelpStrings.h"
#include "CQMacHelpProgressController.h"
#include "CQMacHelpViewerController.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

CQHelpDelegate::~CQHelpDelegate() = default;

namespace {

// Marks an index reply that was aborted for its size. Without the mark the finished handler would
// see a cancelled request, which is also what a timeout looks like.
const char *const abortedBySizeProperty = "corlanHelpTooLarge";

QString helpReplyStatusText(QNetworkReply *reply)
{
    // The status is 0 when the reply carries no HTTP status. A reply with status 404 and the
    // reason "Not Found" gives "HTTP 404 Not Found", and without a reason just "HTTP 404".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return reason.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("HTTP %1 %2").arg(status).arg(reason);
}

// The downloaded manual is usable when its "manual.pdf" opens and has pages.
QString helpFolderProblem(const QString &folder)
{
    // The document is local to the call and no member is touched, because this function is handed
    // to an install that runs on a worker thread. An empty result means that the folder is usable.
    QPdfDocument document;
    if (document.load(CQHelpFolder::urlForPDFFileAtHelpURL(folder)) != QPdfDocument::Error::None
        || document.pageCount() < 1)
        return QStringLiteral("the archive holds no readable manual.pdf");
    return {};
}

} // namespace

CQHelp &CQHelp::shared()
{
    // Made on first use and kept until the process ends, as the viewer it opens.
    static CQHelp *const help = new CQHelp;
    return *help;
}

CQHelp::CQHelp(std::unique_ptr<CQReachability> reachability, QObject *parent)
    : QObject(parent),
      m_reachability(std::move(reachability)),
      m_network(new QNetworkAccessManager(this))
{
}

CQHelp::~CQHelp() = default;

void CQHelp::startWithDelegate(CQHelpDelegate *delegate)
{
    // Only the pointer is stored, so the delegate must outlive its use here. Passing null is
    // allowed: the methods that need a delegate test for it.
    m_delegate = delegate;
}

bool CQHelp::hasInternetConnection() const
{
    // The system's watch is made when first asked, not at launch: loading its backend talks to the
    // system's network service, which the launch need not wait for.
    if (!m_reachability)
        m_reachability = CQReachability::system();
    return m_reachability->isReachable();
}

// Opening -------------------------------------------------------------------------------------------------

void CQHelp::openManualForSection(const std::optional<QString> &sectionIdentifier)
{
    // The callback may run before this call returns, for instance offline, or much later after a
    // download, so the section is captured by value. If a check is already running, this request
    // is dropped.
    checkPrerequisites([this, sectionIdentifier](const std::optional<CQHelpError> &error) {
        if (error) {
            // A newer manual that could not be downloaded is no reason to show none: the manual already
            // here opens, with a quiet word, rather than an alert and nothing.
            const bool manualHere = checkIfCurrentVersionIsAvailableInLocalCache().helpURL
                || (m_delegate && m_delegate->bundledHelpFolder());
            if (!manualHere) {
                presentError(*error);
                return;
            }
            m_newerManualMissed = true;
        }
        // Looked up afresh, since the check may have installed a newer folder and removed older
        // ones. A cached manual goes before the bundled one, whatever their versions.
        std::optional<QString> folder = checkIfCurrentVersionIsAvailableInLocalCache().helpURL;
        if (!folder && m_delegate)
            folder = m_delegate->bundledHelpFolder();
        if (!folder) {
            presentError(noHelpAvailableError());
            return;
        }
        if (m_manualOpener)
            m_manualOpener(*folder, sectionIdentifier);
        else
            openManualInViewer(CQMacHelpViewerController::shared(), *folder, sectionIdentifier);
        // Comes after the opening, so that the notice appears beside a manual already shown. The
        // flag may have been set above or by checkPrerequisites when the index could not be read.
        if (m_newerManualMissed && !m_newerManualMissedTold) {
            m_newerManualMissedTold = true;
            const QString text = CQHelpStrings::localized(QStringLiteral("HelpNewerManualNotDownloaded"));
            if (m_noticePresenter)
                m_noticePresenter(text);
            else
                CQMacHelpViewerController::shared().showNotice(text);
        }
    });
}

void CQHelp::openManualInViewer(CQMacHelpViewerController &viewer, const QString &helpFolder,
                                const std::optional<QString> &sectionIdentifier)
{
    viewer.openWithHelpURL(helpFolder, sectionIdentifier);
    // Asked only after the opening, because the viewer's state before it says nothing about this
    // manual.
    const QString problem = viewer.pagesProblem();
    if (!problem.isEmpty() && m_delegate)
        m_delegate->logHelpProblem(problem);
}

void CQHelp::checkPrerequisites(const Completion &completion)
{
    // The guard keeps two checks from sharing m_download and the progress window. It stays up
    // until the completion has returned, so an open request made from inside a completion is
    // ignored too.
    if (m_checking)
        return;
    m_checking = true;
    // Every way out below goes through this wrapper. A path that skipped it would leave m_checking
    // set, and all later requests would be ignored.
    const Completion done = [this, completion](const std::optional<CQHelpError> &error) {
        finishCheck(completion, error);
    };
    if (!m_delegate) {
        done(noHelpAvailableError());
        return;
    }
    // Offline, the index is not even asked for. The check then succeeds if there is any cached or
    // bundled manual, and the missing connection is reported only when there is none.
    if (!hasInternetConnection()) {
        useCacheOrBundled(done, noHelpAvailableError());
        return;
    }
    makeSureThatHelpDescriptionIsUpToDate([this, done](const std::optional<CQHelpError> &error) {
        // A server that cannot be reached or answers nonsense is no reason to hide a manual already here;
        // the writer is told, quietly, that it is not the newest.
        if (error) {
            m_newerManualMissed = true;
            useCacheOrBundled(done, *error);
            return;
        }
        // Only an index that was read can make a cached manual current. An older one, or one in
        // another language while the user's is offered, leads to a download although it could be
        // opened.
        if (checkIfCurrentVersionIsAvailableInLocalCache().isCurrent) {
            done(std::nullopt);
            return;
        }
        downloadLatestVersionInCache(done);
    });
}

void CQHelp::finishCheck(const Completion &completion, const std::optional<CQHelpError> &error)
{
    // The completion runs before the flag falls and before the signal goes out, so listeners to
    // prerequisitesChecked find the manual already opened or the error already presented.
    if (completion)
        completion(error);
    m_checking = false;
    Q_EMIT prerequisitesChecked(!error.has_value());
}

void CQHelp::useCacheOrBundled(const Completion &completion, const CQHelpError &otherwise)
{
    // The choice need not be current here, as any cached manual for this application version will
    // do. The error passed in is used only when neither the cache nor the delegate has a folder.
    const CacheChoice choice = checkIfCurrentVersionIsAvailableInLocalCache();
    if (choice.helpURL || (m_delegate && m_delegate->bundledHelpFolder()))
        completion(std::nullopt);
    else
        completion(otherwise);
}

CQHelpError CQHelp::noHelpAvailableError()
{
    return {QStringLiteral("CorlanHelp"), 500,
            CQHelpStrings::localized(QStringLiteral("_NoInternetConnectionAndNoHelpAvailableOnDiskError")),
            CQHelpStrings::localized(QStringLiteral("_NoInternetConnectionAndNoHelpAvailableOnDiskErrorReason"))};
}

std::unique_ptr<QMessageBox> CQHelp::errorAlert(const CQHelpError &error)
{
    auto alert = std::make_unique<QMessageBox>();
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(CQHelpStrings::localized(QStringLiteral("HelpViewerTitle")));
    if (!error.localizedDescription.isEmpty())
        alert->setText(error.localizedDescription);
    if (!error.localizedFailureReason.isEmpty())
        alert->setInformativeText(error.localizedFailureReason);
    alert->addButton(QMessageBox::Ok);
    return alert;
}

void CQHelp::presentError(const CQHelpError &error)
{
    // A presenter that was set replaces the alert completely. Otherwise exec() runs an event loop
    // of its own and returns only when the alert is closed, and the check that reported the error
    // counts as running until then.
    if (m_errorPresenter) {
        m_errorPresenter(error);
        return;
    }
    errorAlert(error)->exec();
}

// Progress ------------------------------------------------------------------------------------------------

void CQHelp::beginShowingProgress()
{
    CQMacHelpProgressController::shared().showCentred();
}

void CQHelp::endShowingProgressWithCompletionHandler(const std::function<void()> &completion)
{
    CQMacHelpProgressController::shared().hideWithCompletionHandler(completion);
}

double CQHelp::currentProgress() const
{
    return CQMacHelpProgressController::shared().currentProgress();
}

void CQHelp::setCurrentProgress(double progress)
{
    // The download passes a share from 0.0 to 1.0, or -1.0 when the total is unknown and while the
    // archive is being unpacked.
    CQMacHelpProgressController::shared().setCurrentProgress(progress);
}

// Addresses and cache folders -----------------------------------------------------------------------------

QString CQHelp::localLocale() const
{
    // The locale name "de_DE" is cut to "de". The "C" locale yields "C", which is too short for a
    // language code, and so becomes "en"; an override that is not well formed ends the same way.
    const QString language = m_localeOverride.isEmpty() ? QLocale().name().section(QLatin1Char('_'), 0, 0)
                                                        : m_localeOverride;
    return isLanguageCode(language) ? language : QStringLiteral("en");
}

bool CQHelp::isLanguageCode(const QString &code)
{
    // The code becomes part of a path, so the whole string has to match. The \z anchor also
    // refuses a trailing newline, which $ would let through. "en" and "zh-Hans" pass, while
    // "en_US" and "../en" do not.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?\\z"));
    return pattern.match(code).hasMatch();
}

QUrl CQHelp::baseURL() const
{
    if (!m_delegate)
        return {};
    QUrl url = m_delegate->manualsBaseURL();
    // Trailing slashes are cut so that exactly one separates the parts: the path "/Manuals/" and
    // the name "Storvane" give "/Manuals/Storvane/". The methods that build on this address append
    // to its path directly and depend on the closing slash.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + m_delegate->appHelpName() + QLatin1Char('/'));
    return url;
}

QUrl CQHelp::helpDescriptionURL() const
{
    QUrl url = baseURL();
    // An empty address stays empty instead of turning into a bare "help.json", so that the index
    // request can tell that no server is known.
    if (!url.isEmpty())
        url.setPath(url.path() + QStringLiteral("help.json"));
    return url;
}

QString CQHelp::localCacheBaseURL() const
{
    if (!m_cacheBaseOverride.isEmpty())
        return m_cacheBaseOverride;
    const QString name = m_delegate ? m_delegate->appHelpName() : QString();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name
        + QStringLiteral("/Help");
}

QString CQHelp::localCacheURLForHelpVersion(int helpVersion, const QString &appVersion, const QString &locale) const
{
    // Version 1.5 with manual 3 in English gives "1.5_3_en". allLocalCacheVersionDictionaries
    // splits the name at the underscores and expects three parts, so the order must match there,
    // and an application version containing an underscore would never be found again.
    return QDir(localCacheBaseURL()).filePath(QStringLiteral("%1_%2_%3").arg(appVersion).arg(helpVersion).arg(locale));
}

// The index -----------------------------------------------------------------------------------------------

QNetworkReply *CQHelp::get(const QUrl &url)
{
    QNetworkRequest request(url);
    // Bypasses any network cache; a stored index would hide a newer manual.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The limit applies to a pause in the transfer, not to its whole length, so a slow download
    // that keeps delivering bytes is not cut off.
    request.setTransferTimeout(m_timeoutMs);
    return m_network->get(request);
}

CQHelpError CQHelp::replyError(QNetworkReply *reply, const QString &what) const
{
    QString reason = reply->errorString();
    // Qt ends a request whose transfer timeout ran out as cancelled; say what happened.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        reason = QStringLiteral("The server did not answer within %1 seconds.").arg(m_timeoutMs / 1000.0);
    return {QStringLiteral("CQHelp"), int(reply->error()), what, reason};
}

void CQHelp::makeSureThatHelpDescriptionIsUpToDate(const Completion &completion)
{
    // With the index in memory, or without a server address, the completion runs before this
    // method returns. Callers must not count on it coming later.
    if (m_helpDescription) {
        completion(std::nullopt);
        return;
    }
    const QUrl url = helpDescriptionURL();
    if (!url.isValid() || url.isEmpty()) {
        completion(CQHelpError{QStringLiteral("CQHelp"), 1, QStringLiteral("The manual's server is not known."), {}});
        return;
    }
    QNetworkReply *reply = get(url);
    // The total is -1 when the server does not announce a size, so the bytes received are checked
    // as well. The mark is set before abort(), because aborting emits finished, whose handler
    // reads it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maximumIndexBytes || total > maximumIndexBytes) {
            reply->setProperty(abortedBySizeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion] {
        reply->deleteLater();
        const QString what = QStringLiteral("The list of manuals could not be read.");
        // Has to come before the general error check, since the abort for size would otherwise be
        // reported as a server that did not answer.
        if (reply->property(abortedBySizeProperty).toBool()) {
            completion(CQHelpError{QStringLiteral("CQHelp"), 2, what,
                                   QStringLiteral("The server's list is larger than 1 MB.")});
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means that there was no HTTP answer; the network error below then tells the
        // reason. An HTTP failure is handled first because its status says more than Qt's error
        // text.
        if (status != 0 && status != 200) {
            completion(CQHelpError{QStringLiteral("CQHelp"), status, what,
                                   QStringLiteral("The server answered %1.").arg(helpReplyStatusText(reply))});
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            completion(replyError(reply, what));
            return;
        }
        // Asks for one byte more than allowed: getting 1048577 bytes proves that the list is too
        // large, without reading the rest of it.
        const QByteArray bytes = reply->read(maximumIndexBytes + 1);
        if (bytes.size() > maximumIndexBytes) {
            completion(CQHelpError{QStringLiteral("CQHelp"), 2, what,
                                   QStringLiteral("The server's list is larger than 1 MB.")});
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
            completion(CQHelpError{QStringLiteral("CQHelp"), 3, what,
                                   QStringLiteral("The server's list is not a JSON object.")});
            return;
        }
        // Stored only after all the checks have passed, so a failed attempt leaves the index unset
        // and the next check fetches it again.
        m_helpDescription = json.object();
        completion(std::nullopt);
    });
}

CQHelp::DownloadTarget CQHelp::findDownloadURLToZipFileOfMostRecentVersion() const
{
    // The empty target has neither a version nor an address. The cleanup tests the first and the
    // download the second before going on.
    if (!m_helpDescription || !m_delegate)
        return {};
    DownloadTarget target;
    target.appVersion = m_delegate->appMajorVersionForHelp();
    const QJsonObject version =
        m_helpDescription->value(QStringLiteral("versions")).toObject().value(target.appVersion).toObject();
    // Keys missing from the index read as empty objects, so an unlisted application version gets
    // manual version 0. The same goes for a number that is negative or above 2147483647, which
    // would not fit an int.
    const qint64 helpVersion = version.value(QStringLiteral("helpVersion")).toInteger(0);
    target.helpVersion = helpVersion >= 0 && helpVersion <= std::numeric_limits<int>::max() ? int(helpVersion) : 0;

    // Only well-formed codes may name an address or a folder; the others are not offered at all.
    QStringList languages;
    for (const QJsonValue &language : version.value(QStringLiteral("languages")).toArray())
        if (isLanguageCode(language.toString()))
            languages += language.toString();
    // The user's language wins, then English, then the first one listed. For a French user, "de"
    // and "en" give "en", while "de" alone gives "de". An empty list is taken as English.
    const QString user = localLocale();
    if (languages.contains(user))
        target.language = user;
    else if (languages.isEmpty() || languages.contains(QStringLiteral("en")))
        target.language = QStringLiteral("en");
    else
        target.language = languages.first();

    // For version 1.5 in German, the path "/Manuals/Storvane/" becomes
    // "/Manuals/Storvane/1.5/de.zip".
    target.archiveURL = baseURL();
    target.archiveURL.setPath(target.archiveURL.path() + target.appVersion + QLatin1Char('/') + target.language
                              + QStringLiteral(".zip"));
    return target;
}

// The cache -----------------------------------------------------------------------------------------------

QList<CQHelp::CacheEntry> CQHelp::allLocalCacheVersionDictionaries() const
{
    QList<CacheEntry> entries;
    // Links are never followed: the cleanup deletes what is listed.
    const QFileInfoList items = QDir(localCacheBaseURL()).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &item : items) {
        // "1.5_3_en" is read as version 1.5, manual 3, English. Folders such as "1.5_x_en" or
        // "notes" are passed over, which also keeps the cleanup from deleting them as old manuals.
        const QStringList parts = item.fileName().split(QLatin1Char('_'));
        if (parts.size() != 3 || parts[0].isEmpty() || !isLanguageCode(parts[2]))
            continue;
        bool isNumber = false;
        const int helpVersion = parts[1].toInt(&isNumber);
        if (!isNumber)
            continue;
        entries.append({parts[0], helpVersion, parts[2], item.absoluteFilePath()});
    }
    return entries;
}

CQHelp::CacheChoice CQHelp::chooseCachedManual(const QList<CacheEntry> &entries, const QString &appVersion,
                                               int newestHelpVersion, bool userLanguageOffered,
                                               const QString &userLanguage)
{
    // Both pointers lead into the caller's list, which does not change during the call; the result
    // gets its own copy of the path. On equal manual versions the earlier entry stays, because the
    // comparison is strict.
    const CacheEntry *ownLanguage = nullptr;
    const CacheEntry *otherLanguage = nullptr;
    bool otherIsCurrent = false;
    for (const CacheEntry &entry : entries) {
        if (entry.appVersion != appVersion)
            continue;
        if (entry.locale == userLanguage) {
            // Nothing can beat the newest manual in the user's language, so the search stops.
            // isUsable stays false here: it marks only the fallbacks below, and the callers in
            // this class look at isCurrent and helpURL.
            if (entry.helpVersion == newestHelpVersion)
                return {true, false, entry.url};
            if (!ownLanguage || entry.helpVersion > ownLanguage->helpVersion)
                ownLanguage = &entry;
        } else if (!otherLanguage || entry.helpVersion > otherLanguage->helpVersion) {
            otherLanguage = &entry;
            // With manual 3 as the newest and only "1.5_3_en" cached, a German user has a current
            // manual if the index offers no German. If it does, the English one is a mere fallback
            // and the German archive is downloaded.
            otherIsCurrent = entry.helpVersion == newestHelpVersion && !userLanguageOffered;
        }
    }
    if (ownLanguage)
        return {false, true, ownLanguage->url};
    if (otherLanguage)
        return {otherIsCurrent, true, otherLanguage->url};
    return {};
}

CQHelp::CacheChoice CQHelp::checkIfCurrentVersionIsAvailableInLocalCache() const
{
    if (!m_delegate)
        return {};
    // Without an index the newest version stays -1, a number that the downloads never give to a
    // folder, so a cached manual can be opened but does not count as current.
    int newest = -1;
    bool offered = false;
    const QString appVersion = m_delegate->appMajorVersionForHelp();
    const QString user = localLocale();
    if (m_helpDescription) {
        const QJsonObject version =
            m_helpDescription->value(QStringLiteral("versions")).toObject().value(appVersion).toObject();
        newest = int(version.value(QStringLiteral("helpVersion")).toInteger(0));
        offered = version.value(QStringLiteral("languages")).toArray().contains(QJsonValue(user));
    }
    // A folder whose manual has gone is no manual; other versions' folders are not looked into.
    QList<CacheEntry> usable = allLocalCacheVersionDictionaries();
    usable.removeIf([&appVersion](const CacheEntry &entry) {
        return entry.appVersion != appVersion || !QFileInfo(CQHelpFolder::urlForPDFFileAtHelpURL(entry.url)).isFile();
    });
    return chooseCachedManual(usable, appVersion, newest, offered, user);
}

void CQHelp::cleanupUnusedHelpFiles()
{
    // Without an index the target is empty and nothing is deleted; otherwise a missing index would
    // make good manuals look outdated. All languages of the newest manual version are kept, not
    // just the one downloaded last.
    const DownloadTarget target = findDownloadURLToZipFileOfMostRecentVersion();
    if (target.appVersion.isEmpty())
        return;
    for (const CacheEntry &entry : allLocalCacheVersionDictionaries())
        if (entry.helpVersion != target.helpVersion || entry.appVersion != target.appVersion)
            QDir(entry.url).removeRecursively();
    // What an unpacking that was cut short by the end of the process left behind.
    const QDir base(localCacheBaseURL());
    // The names begin with a dot, so QDir::Hidden is needed to list them where that hides a file.
    const QFileInfoList leftovers = base.entryInfoList(
        {QStringLiteral(".unpacking-*"), QStringLiteral(".replaced-*"), QStringLiteral(".download-*")},
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &leftover : leftovers) {
        if (leftover.isDir())
            QDir(leftover.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(leftover.absoluteFilePath());
    }
}

// The download --------------------------------------------------------------------------------------------

void CQHelp::downloadLatestVersionInCache(const Completion &completion)
{
    const DownloadTarget target = findDownloadURLToZipFileOfMostRecentVersion();
    // No progress window is up yet, so this exit calls the completion directly. The exits after
    // beginShowingProgress go through endDownload, which takes the window down again.
    if (!target.archiveURL.isValid() || target.archiveURL.isEmpty()) {
        completion(CQHelpError{QStringLiteral("CQHelp"), 404,
                               QStringLiteral("No Help Available for Version %1: %2")
                                   .arg(m_delegate ? m_delegate->appMajorVersionForHelp() : QString(),
                                        QStringLiteral("the server's list of manuals was not read")),
                               {}});
        return;
    }
    beginShowingProgress();
    setCurrentProgress(0.0);
    // QTemporaryFile does not create missing folders, so the cache folder must exist before the
    // file is opened in it. The file's prefix is one that cleanupUnusedHelpFiles looks for.
    QDir().mkpath(localCacheBaseURL());
    m_download = std::make_unique<QTemporaryFile>(QDir(localCacheBaseURL()).filePath(QStringLiteral(".download-XXXXXX")));
    if (!m_download->open()) {
        const QString reason = m_download->errorString();
        m_download.reset();
        endDownload(completion, CQHelpError{QStringLiteral("CQHelp"), 4,
                                            QStringLiteral("The manual could not be saved."), reason});
        return;
    }
    m_downloadTooLarge = false;
    QNetworkReply *reply = get(target.archiveURL);
    // The flag is set before abort(), because the finished signal that follows leads to
    // downloadFinished, which reads it to name the cause. A size equal to the limit still passes.
    // The check runs on the announced length first and then on the bytes written, as the
    // announcement may be missing.
    const auto stopWhenTooLarge = [this, reply](qint64 amount) {
        if (amount > m_maximumDownloadBytes && !m_downloadTooLarge) {
            m_downloadTooLarge = true;
            reply->abort();
        }
    };
    // Progress follows the bytes as they arrive: Qt's own progress signal holds back early steps, so a
    // download that stalls soon after its start would never show one.
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [reply, stopWhenTooLarge] { stopWhenTooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, stopWhenTooLarge] {
        // Bytes that are still reported after the download was given up have no file to go to.
        if (m_downloadTooLarge || !m_download)
            return;
        const QByteArray bytes = reply->readAll();
        if (m_download->write(bytes) != bytes.size())
            reply->abort();
        stopWhenTooLarge(m_download->size());
        // The abort for size may already have run downloadFinished, which drops m_download, so the
        // file must not be used past this point.
        if (m_downloadTooLarge)
            return;
        bool known = false;
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        const qint64 received = m_download->size();
        // With 50 of 200 bytes received the progress is 0.25. It is capped at 1.0 in case more
        // arrives than was announced, and without an announced length it is -1.0.
        setCurrentProgress(known && total > 0 ? std::min(1.0, double(received) / double(total)) : -1.0);
        Q_EMIT downloadProgressed(received, known && total > 0 ? total : -1);
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, target, completion] { downloadFinished(reply, target, completion); });
}

void CQHelp::downloadFinished(QNetworkReply *reply, const DownloadTarget &target, const Completion &completion)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<CQHelpError> error;
    // The order of these cases matters. An abort for size also appears as a cancelled request, and
    // an HTTP failure also sets a network error, so the more telling causes are asked for first.
    if (m_downloadTooLarge)
        error = CQHelpError{QStringLiteral("CQHelp"), 5, QStringLiteral("The manual could not be downloaded."),
                            QStringLiteral("The manual is larger than %1.")
                                .arg(QLocale().formattedDataSize(m_maximumDownloadBytes, 0, QLocale::DataSizeTraditionalFormat))};
    else if (status != 0 && status != 200)
        error = CQHelpError{QStringLiteral("CQHelp"), 404,
                            QStringLiteral("No Help Available for Version %1: %2").arg(target.appVersion, helpReplyStatusText(reply)),
                            {}};
    else if (reply->error() != QNetworkReply::NoError)
        error = replyError(reply, QStringLiteral("The manual could not be downloaded."));
    else {
        // Picks up what no readyRead has delivered. The flush is needed because the worker gets
        // the archive by file name and would miss bytes still held in the buffer.
        const QByteArray rest = reply->readAll();
        if (m_download->write(rest) != rest.size() || !m_download->flush())
            error = CQHelpError{QStringLiteral("CQHelp"), 4, QStringLiteral("The manual could not be saved."),
                                m_download->errorString()};
    }
    if (error) {
        // Dropping the object also deletes the partial file; the error text was copied out of it
        // above.
        m_download.reset();
        endDownload(completion, error);
        return;
    }

    setCurrentProgress(-1.0);
    // The worker gets copies of all it needs, so it does not read this object's members from
    // another thread. The folder name alone is passed, such as "1.5_3_en", with the cache folder
    // beside it.
    const QString archive = m_download->fileName();
    const QString cacheBase = localCacheBaseURL();
    const QString folderName = QFileInfo(localCacheURLForHelpVersion(target.helpVersion, target.appVersion, target.language)).fileName();
    const ManualArchive::Limits limits = m_archiveLimits;
    // The watcher brings the result back to the main thread, where the members and the progress
    // window may be used. It is connected before the future is set, so that the end of a very
    // quick install is not missed.
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, completion] {
        watcher->deleteLater();
        const QString problem = watcher->result();
        // The file has to last until the worker is done with it. It goes before the cleanup, which
        // would otherwise come upon it among the ".download-" leftovers.
        m_download.reset();
        if (!problem.isEmpty()) {
            endDownload(completion, CQHelpError{QStringLiteral("CQHelp"), 6,
                                                QStringLiteral("The downloaded manual cannot be used."), problem});
            return;
        }
        cleanupUnusedHelpFiles();
        endDownload(completion, std::nullopt);
    });
    watcher->setFuture(QtConcurrent::run([archive, cacheBase, folderName, limits] {
        return ManualArchive::install(archive, cacheBase, folderName, helpFolderProblem, limits);
    }));
}

void CQHelp::endDownload(const Completion &completion, const std::optional<CQHelpError> &error)
{
    // The completion goes along with the request to hide the progress window instead of being
    // called here. It and the error are captured by value, since the caller's own may be gone by
    // the time it runs.
    endShowingProgressWithCompletionHandler([completion, error] { completion(error); });
}
