/*
 * Plays both sides of a second program start within one process: an InstanceServer listens on a
 * local socket, and handOver() or raw bytes are sent to it. The server passes each accepted list
 * of paths to a callback, which the tests collect in heard. Delivery needs the event loop, so the
 * tests wait with QTRY_COMPARE before they look at the content.
 */
#include "Shell/Document/InstanceHandOver.h"

#include "support/QtTestRegistry.h"

#include <QCborArray>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A fresh UUID for each call keeps tests, and test runs side by side, from meeting on one socket
// name.
QString uniqueName()
{
    return u"storvane-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Sends raw bytes as a second start would, then hangs up.
void sendRaw(const QString &name, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(1000));
    socket.write(bytes);
    QVERIFY(socket.waitForBytesWritten(1000));
    socket.disconnectFromServer();
}

} // namespace

class InstanceHandOverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartHandsItsPathsToTheRunningOne()
    {
        QList<QStringList> heard;
        InstanceServer server([&heard](const QStringList &paths) { heard << paths; });
        const QString name = uniqueName();
        QVERIFY(server.listen(name));
        QVERIFY(InstanceHandOver::handOver(name, {u"Relative.storvane"_s, u"/scripts/Kitchen.FDX"_s}));
        QTRY_COMPARE(heard.size(), 1);
        // A relative path arrives absolute, resolved against the current directory; an absolute
        // one arrives unchanged, with its upper-case suffix.
        QCOMPARE(heard.front(), (QStringList{QDir::current().absoluteFilePath(u"Relative.storvane"_s),
                                             u"/scripts/Kitchen.FDX"_s}));
        // No paths: a request to show the application again.
        QVERIFY(InstanceHandOver::handOver(name, {}));
        QTRY_COMPARE(heard.size(), 2);
        QVERIFY(heard.back().isEmpty());
    }

    void withoutARunningProcessTheStartIsTheFirst()
    {
        // Nobody listens under a new name, so handOver() returns false, which tells the caller to
        // go on as the first process.
        QVERIFY(!InstanceHandOver::handOver(uniqueName(), {u"/a.storvane"_s}, 200));
    }

    void messagesThatAreNoListOfPathsAreIgnored()
    {
        QList<QStringList> heard;
        InstanceServer server([&heard](const QStringList &paths) { heard << paths; });
        const QString name = uniqueName();
        QVERIFY(server.listen(name));
        // Three ways to miss the format: bytes that are not the expected CBOR, an array whose
        // elements are numbers, and a path that is not inside an array.
        sendRaw(name, "not cbor at all");
        sendRaw(name, QCborValue(QCborArray{1, 2}).toCbor());
        sendRaw(name, QCborValue(u"/one.storvane"_s).toCbor());
        // The valid message goes last: when it is the only entry in heard, the three before it
        // were dropped and did not stop the server from listening.
        QVERIFY(InstanceHandOver::handOver(name, {u"/last.storvane"_s}));
        QTRY_COMPARE(heard.size(), 1);
        QCOMPARE(heard.front(), QStringList{u"/last.storvane"_s});
    }

    void aSocketLeftBehindIsReplaced()
    {
        const QString name = uniqueName();
        // What a process that ended abruptly leaves where the socket lies.
        QFile leftBehind(QDir::temp().filePath(name));
        QVERIFY(leftBehind.open(QIODevice::WriteOnly));
        leftBehind.close();
        QList<QStringList> heard;
        InstanceServer server([&heard](const QStringList &paths) { heard << paths; });
        // On Unix, QLocalServer places a socket with a plain name in the temporary folder and
        // cannot listen while a file of that name exists, so listen() has to clear the old one
        // away first.
        QVERIFY(server.listen(name));
        QVERIFY(InstanceHandOver::handOver(name, {u"/x.storvane"_s}));
        QTRY_COMPARE(heard.size(), 1);
    }
};

STORVANE_QTEST(InstanceHandOverTest)

#include "InstanceHandOverTest.moc"
