/*
 * Turns the help manager's asynchronous work into blocking calls and builds the indexes, archives
 * and cached manuals the tests feed it. A test first sets up routes and folders, then calls check,
 * fetchIndex or open, which start the manager and run an event loop until it answers or 20 seconds
 * have passed. Results come back as return values or gather in the fixture's lists. The program
 * name and version given by the delegate also appear in the served paths, so the two must be
 * changed together.
 */
#pragma once

#include "HelpTestSupport.h"
#include "HelpZipBuilder.h"

#include "CQHelp.h"
#include "CQHelpFolder.h"

#include "support/LocalHttpServer.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

// A help manager that talks only to a LocalHttpServer and caches into a temporary folder, with the
// errors it would show and the manuals it would open recorded instead.
namespace HelpManagerTestSupport {

class TestHelpDelegate final : public CQHelpDelegate
{
public:
    QUrl manualsBase;
    // Empty unless a test sets it, so by default the manager is told of no bundled manual to fall
    // back on.
    std::optional<QString> bundled;
    QString appHelpName() const override { return QStringLiteral("Storvane"); }
    QString appMajorVersionForHelp() const override { return QStringLiteral("1.5"); }
    QUrl manualsBaseURL() const override { return manualsBase; }
    std::optional<QString> bundledHelpFolder() const override { return bundled; }
    void logHelpProblem(const QString &line) override { logged << line; }
    QStringList logged;
};

// One call of the manual opener; `section` is empty when no particular section was passed on.
struct OpenedManual
{
    QString folder;
    std::optional<QString> section;
};

// The bytes of the real bundled manual, so that archives and cached folders hold a genuine PDF and
// results can be compared byte for byte.
inline QByteArray manualPdf()
{
    return HelpZipBuilder::read(CQHelpFolder::urlForPDFFileAtHelpURL(HelpTestSupport::bundledManualFolder()));
}

inline QByteArray manualInfo()
{
    return HelpZipBuilder::read(CQHelpFolder::urlForInfoFileAtHelpURL(HelpTestSupport::bundledManualFolder()));
}

// Builds, for 3 and "en", {"versions":{"1.5":{"helpVersion":3,"languages":["en"]}}}. Another
// appVersion gives an index that has no entry for the program version the delegate reports.
inline QByteArray helpIndex(int helpVersion, const QStringList &languages, const QString &appVersion = QStringLiteral("1.5"))
{
    QJsonObject version{{QStringLiteral("helpVersion"), helpVersion},
                        {QStringLiteral("languages"), QJsonArray::fromStringList(languages)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("versions"), QJsonObject{{appVersion, version}}}}).toJson();
}

// Member order matters: the server, the folder and the delegate come before the manager, so they
// are destroyed after it and the delegate pointer it was given stays valid throughout its life.
struct HelpManagerFixture
{
    LocalHttpServer server;
    QTemporaryDir root;
    TestHelpDelegate delegate;
    // A plain pointer kept so that tests can reach the object after its ownership has passed to
    // `help` on the next line. It must be declared before `help`, whose initializer uses it, and
    // must not be deleted here.
    CQFixedReachability *reachability = new CQFixedReachability(true);
    CQHelp help{std::unique_ptr<CQReachability>(reachability)};
    QList<CQHelpError> errors;
    QList<OpenedManual> opened;
    QStringList notices;
    // A constructor cannot return a failure, so tests verify this flag before anything else.
    bool listening = false;

    HelpManagerFixture()
    {
        listening = server.listen();
        // The address is asked for once the server listens, and before the delegate is handed to
        // the manager.
        delegate.manualsBase = server.url(QStringLiteral("/Manuals"));
        help.startWithDelegate(&delegate);
        help.setCacheBaseOverride(cacheBase());
        // A fixed language keeps results independent of the machine's own; tests may override it
        // again.
        help.setLocaleOverride(QStringLiteral("en"));
        help.setErrorPresenter([this](const CQHelpError &error) { errors.append(error); });
        help.setManualOpener([this](const QString &folder, const std::optional<QString> &section) {
            opened.append({folder, section});
        });
        help.setNoticePresenter([this](const QString &text) { notices.append(text); });
    }

    QString cacheBase() const { return root.filePath(QStringLiteral("cache")); }
    QString cacheFolder(const QString &name) const { return QDir(cacheBase()).filePath(name); }

    // May be called again in the same test; the later answer then replaces the earlier one.
    void serveIndex(const QByteArray &json)
    {
        server.route("GET", "/Manuals/Storvane/help.json", LocalHttpServer::ok(json, "application/json"));
    }
    void serveArchive(const QString &language, const LocalHttpServer::Response &response)
    {
        server.route("GET", "/Manuals/Storvane/1.5/" + language.toUtf8() + ".zip", response);
    }
    // A manual archive: the bundled manual and its section map, and `extra` entries.
    QByteArray manualArchive(const QList<HelpZipBuilder::Entry> &extra = {}) const
    {
        QList<HelpZipBuilder::Entry> entries{{QStringLiteral("manual.pdf"), manualPdf()},
                                             {QStringLiteral("info.json"), manualInfo()}};
        entries += extra;
        // The archive is made beside the cache folder, not in it, so it does not turn up in
        // cacheListing().
        return HelpZipBuilder::bytes(root.filePath(QStringLiteral("made.zip")), entries);
    }
    // A cache folder with a manual in it.
    bool placeCachedManual(const QString &name) const
    {
        const QString folder = cacheFolder(name);
        QFile pdf(CQHelpFolder::urlForPDFFileAtHelpURL(folder));
        // The order counts: the folder must exist before the file can be created in it. Writing
        // nothing is a failure too, so an unreadable bundled manual is noticed here.
        return QDir().mkpath(folder) && pdf.open(QIODevice::WriteOnly) && pdf.write(manualPdf()) > 0;
    }
    QStringList cacheListing() const
    {
        return QDir(cacheBase()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Runs one prerequisites check to its end; answers its error, or none. A check that does not end
    // answers an error of its own, so that no test takes it for success.
    std::optional<CQHelpError> check()
    {
        // Held by shared pointers because the callback may still arrive after the wait has run out
        // and this function has returned.
        auto result = std::make_shared<std::optional<CQHelpError>>();
        auto called = std::make_shared<bool>(false);
        // The spy must exist before the check starts, or a signal sent at once would be missed.
        QSignalSpy done(&help, &CQHelp::prerequisitesChecked);
        help.checkPrerequisites([result, called](const std::optional<CQHelpError> &error) {
            *called = true;
            *result = error;
        });
        // A check may answer before checkPrerequisites returns; waiting then would last the full
        // 20 seconds for a signal already sent.
        if (!*called)
            done.wait(20000);
        if (!*called)
            return CQHelpError{QStringLiteral("test"), -1, QStringLiteral("the check did not end"), {}};
        return *result;
    }

    // Reads the server's index; answers the error, or none; `ended` tells whether it answered at all.
    std::optional<CQHelpError> fetchIndex(bool &ended)
    {
        auto result = std::make_shared<std::optional<CQHelpError>>();
        auto called = std::make_shared<bool>(false);
        QEventLoop loop;
        // Becomes null when the loop is destroyed, so a late answer does not touch a loop that is
        // gone.
        QPointer<QEventLoop> running(&loop);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        help.makeSureThatHelpDescriptionIsUpToDate([result, called, running](const std::optional<CQHelpError> &error) {
            *called = true;
            *result = error;
            if (running)
                running->quit();
        });
        // Quitting a loop that does not run yet has no effect, so exec() must be skipped when the
        // answer has already come.
        if (!*called) {
            guard.start(20000);
            loop.exec();
        }
        ended = *called;
        return *result;
    }

    // Opens the manual and waits for the check to end.
    bool open(const std::optional<QString> &section = std::nullopt)
    {
        QSignalSpy done(&help, &CQHelp::prerequisitesChecked);
        help.openManualForSection(section);
        // Looks at the signals already recorded before waiting, because wait() notices new ones
        // alone.
        return !done.isEmpty() || done.wait(20000);
    }
};

} // namespace HelpManagerTestSupport
