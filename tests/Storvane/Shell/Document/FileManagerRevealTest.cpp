/*
 * Checks how an item is shown in the desktop's file manager: by a ShowItems call over D-Bus, with
 * the opening of the containing folder as the way out when that call does not succeed. The first
 * tests look at the message and the folder URL without any bus. The others run reveal with a
 * connection, a function that stands in for opening a URL and one that is told the route taken.
 * PrivateBus starts a dbus-daemon, on which RecordingFileManager plays the file manager and a
 * second connection asks.
 */
#include "Shell/Document/FileManagerReveal.h"

#include "support/QtTestRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using Route = FileManagerReveal::Route;

// Route is a column type in a data table below, and Qt Test carries such values through the
// meta-type system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FileManagerReveal::Route)

namespace {

// A session bus of the test's own: no file manager of the machine can answer on it, and nothing is
// started by activation.
class PrivateBus
{
public:
    // Each early return leaves m_address empty, which is how isRunning tells that there is no bus.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty() || !m_folder.isValid())
            return;
        const QString config = m_folder.filePath(u"bus.conf"_s);
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // Anyone may own any name, call anyone and hear every answer; no service is started by activation.
        file.write(QStringLiteral("<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:dir=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\"/>\n"
                                  "    <allow receive_sender=\"*\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(m_folder.path())
                       .toUtf8());
        // Closed before the start, so that the daemon reads the whole configuration and not a part
        // of it while the rest is still in the buffer.
        file.close();
        // With --nofork the daemon stays a child of this process, so the destructor can end it;
        // --print-address=1 sends the address to standard output, where it is read below.
        m_daemon.start(daemon, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
        // The daemon prints its address once it listens.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    // Qt keeps named connections for the whole process, and connectToBus answers a known name with
    // the connection it already has. The test uses the same names in each data row, so they have
    // to be dropped here, or the next row would get a connection to a bus that is gone. The daemon
    // has five seconds to end by itself before it is killed.
    ~PrivateBus()
    {
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
        }
    }

    bool isRunning() const { return !m_address.isEmpty(); }

    // A connection of its own (the file manager and the asking side are two clients of the bus).
    QDBusConnection connect(const QString &name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    // Holds the configuration and the bus socket. Declared before the daemon, so it is removed
    // only after the process object is gone.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// A file manager that notes each ShowItems call, or refuses it with an error.
class RecordingFileManager final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    struct Call
    {
        QStringList uris;
        QString startupId;
    };
    std::vector<Call> calls;
    bool refuses = false;

public Q_SLOTS:
    // The slot's name and its parameters, a string list and a string, form the D-Bus method, so a
    // change to either would break the match with the caller. The call is noted before a refusal
    // is sent, so refused calls count too. The error takes the place of the normal empty reply.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        calls.push_back({uris, startupId});
        if (refuses)
            sendErrorReply(QDBusError::Failed, u"cannot show"_s);
    }
};

// What a reveal did: the route and the URLs it opened.
struct Outcome
{
    // Empty until reveal reports back, so a test can tell "no answer yet" from either route.
    std::optional<Route> route;
    QList<QUrl> opened;
};

} // namespace

class FileManagerRevealTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theShowItemsCallNamesTheItemAsAnEncodedUri_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("folder");
        QTest::newRow("package") << u"/home/ann/Scripts/Low Tide.storvane"_s
                                 << u"file:///home/ann/Scripts/Low%20Tide.storvane"_s << u"/home/ann/Scripts"_s;
        // The separator at the end has to go before the folder is worked out; otherwise the
        // package itself would come out as its own containing folder.
        QTest::newRow("trailing separator") << u"/home/ann/Low Tide.storvane/"_s
                                            << u"file:///home/ann/Low%20Tide.storvane"_s << u"/home/ann"_s;
        // Letters beyond ASCII are encoded byte by byte from UTF-8: é becomes %C3%A9 and É becomes
        // %C3%89.
        QTest::newRow("letters beyond ASCII") << u"/srv/Café/Été.fdx"_s << u"file:///srv/Caf%C3%A9/%C3%89t%C3%A9.fdx"_s
                                              << u"/srv/Café"_s;
        // "/srv/a/.." leads back to /srv and the single dot falls away, which leaves
        // /srv/b/Script.storvane.
        QTest::newRow("dots in the path") << u"/srv/a/../b/./Script.storvane"_s << u"file:///srv/b/Script.storvane"_s
                                          << u"/srv/b"_s;
        QTest::newRow("in the root folder") << u"/Script.storvane"_s << u"file:///Script.storvane"_s << u"/"_s;
    }
    void theShowItemsCallNamesTheItemAsAnEncodedUri()
    {
        QFETCH(QString, path);
        QFETCH(QString, uri);
        QFETCH(QString, folder);
        const QDBusMessage message = FileManagerReveal::showItemsMessage(path);
        QCOMPARE(message.type(), QDBusMessage::MethodCallMessage);
        QCOMPARE(message.service(), u"org.freedesktop.FileManager1"_s);
        QCOMPARE(message.path(), u"/org/freedesktop/FileManager1"_s);
        QCOMPARE(message.interface(), u"org.freedesktop.FileManager1"_s);
        QCOMPARE(message.member(), u"ShowItems"_s);
        QCOMPARE(message.arguments().size(), 2);
        QCOMPARE(message.arguments().at(0).toStringList(), QStringList{uri});
        // The second argument is the startup id; it is sent empty but cannot be left out, as the
        // method takes two arguments.
        QCOMPARE(message.arguments().at(1).toString(), QString());
        QCOMPARE(FileManagerReveal::containingFolder(path), QUrl::fromLocalFile(folder));
    }

    void aRelativePathIsTakenFromTheWorkingFolder()
    {
        // A file URI needs an absolute path, and a file manager may run in another working folder,
        // so the relative name has to be resolved on this side.
        const QString expected = QUrl::fromLocalFile(QDir::current().absoluteFilePath(u"Low Tide.storvane"_s)).toString(
            QUrl::FullyEncoded);
        QCOMPARE(FileManagerReveal::showItemsMessage(u"Low Tide.storvane"_s).arguments().at(0).toStringList(),
                 QStringList{expected});
    }

    void withoutABusTheFolderOpensAtOnce()
    {
        // A connection name that was never opened: what the session bus is on a machine without one.
        const QDBusConnection none(u"storvane-no-bus"_s);
        QVERIFY(!none.isConnected());
        Outcome outcome;
        FileManagerReveal::reveal(
            u"/home/ann/Scripts/Low Tide.storvane"_s, none,
            [&outcome](const QUrl &url) {
                outcome.opened << url;
                return true;
            },
            [&outcome](Route route) { outcome.route = route; });
        // Checked with no event loop in between: without a connection the folder is opened and the
        // route reported before reveal returns.
        QCOMPARE(outcome.route, std::optional<Route>(Route::folder));
        QCOMPARE(outcome.opened, QList<QUrl>{QUrl::fromLocalFile(u"/home/ann/Scripts"_s)});
    }

    void aFileManagerOnTheBusShowsTheItemElseTheFolderOpens_data()
    {
        QTest::addColumn<bool>("fileManager");
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<Route>("route");
        QTest::newRow("file manager answers") << true << false << Route::fileManager;
        QTest::newRow("file manager refuses") << true << true << Route::folder;
        // Nobody owns the service name on this bus and nothing can be activated for it, so the
        // call ends in an error and leads to the folder, as a refusal does.
        QTest::newRow("no file manager") << false << false << Route::folder;
    }
    void aFileManagerOnTheBusShowsTheItemElseTheFolderOpens()
    {
        QFETCH(bool, fileManager);
        QFETCH(bool, refuses);
        QFETCH(Route, route);
        PrivateBus bus;
        // The daemon is a program of the machine, so its absence skips the row and does not fail
        // it.
        if (!bus.isRunning())
            QSKIP("dbus-daemon is not installed or did not start (Debian package dbus-daemon)");
        RecordingFileManager manager;
        manager.refuses = refuses;
        QDBusConnection managerSide = bus.connect(u"storvane-file-manager"_s);
        QVERIFY(managerSide.isConnected());
        if (fileManager) {
            // The object goes up before the name, so that a call that reaches the service finds it
            // there.
            QVERIFY(managerSide.registerObject(FileManagerReveal::objectPath, &manager, QDBusConnection::ExportAllSlots));
            QVERIFY(managerSide.registerService(FileManagerReveal::service));
        }
        QDBusConnection asking = bus.connect(u"storvane-asking"_s);
        QVERIFY(asking.isConnected());

        Outcome outcome;
        FileManagerReveal::reveal(
            u"/home/ann/Scripts/Low Tide.storvane"_s, asking,
            [&outcome](const QUrl &url) {
                outcome.opened << url;
                return true;
            },
            [&outcome](Route taken) { outcome.route = taken; });
        QVERIFY(!outcome.route); // the answer comes over the bus
        // Waiting runs the event loop, in which both sides work: the manager's slot is called from
        // it, and then the answer reaches the asking side.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.route.has_value(), 10000);
        QCOMPARE(*outcome.route, route);
        // A manager that refuses was asked as well, so both rows with a manager expect exactly one
        // call. Without one there is nothing to look at.
        if (fileManager) {
            QCOMPARE(manager.calls.size(), std::size_t(1));
            QCOMPARE(manager.calls[0].uris, QStringList{u"file:///home/ann/Scripts/Low%20Tide.storvane"_s});
            QCOMPARE(manager.calls[0].startupId, QString());
        }
        const QList<QUrl> folder{QUrl::fromLocalFile(u"/home/ann/Scripts"_s)};
        // The folder is opened once or not at all; an item that the file manager has shown must
        // not bring up its folder as well.
        QCOMPARE(outcome.opened, route == Route::folder ? folder : QList<QUrl>());
    }
};

STORVANE_QTEST(FileManagerRevealTest)

#include "FileManagerRevealTest.moc"
