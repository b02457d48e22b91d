/*
 * Passes the paths of a second start to the running process over a local socket. The sender writes
 * one CBOR array and closes the connection; the receiver gathers the bytes of each connection and
 * decodes them only when it has closed, so the close marks the end of the message and no length is
 * sent. An empty array reaches the callback too, as an empty list.
 */
#include "Shell/Document/InstanceHandOver.h"

#include <QCborArray>
#include <QCborValue>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace InstanceHandOver {

QString serverName()
{
    return QStringLiteral("storvane-%1").arg(::getuid());
}

bool handOver(const QString &name, const QStringList &paths, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Paths are made absolute on this side, because the receiving process may have another working
    // directory.
    QCborArray message;
    for (const QString &path : paths)
        message.append(QFileInfo(path).absoluteFilePath());
    socket.write(QCborValue(message).toCbor());
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // With nothing left to write, the socket can be unconnected already, and then there is no
    // disconnection to wait for.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace InstanceHandOver

InstanceServer::InstanceServer(std::function<void(const QStringList &paths)> received, QObject *parent)
    : QObject(parent)
    , m_received(std::move(received))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &name)
{
    if (m_server->listen(name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void InstanceServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // One buffer for each connection, shared by both handlers, so that messages arriving at
        // the same time do not mix.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > maximumMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            // abort() above ends in this handler as well; the check keeps an oversized message
            // from being decoded. Exactly 1048576 bytes still pass.
            if (buffer->size() > maximumMessageBytes)
                return;
            const QCborValue message = QCborValue::fromCbor(*buffer);
            if (!message.isArray())
                return;
            QStringList paths;
            for (const QCborValue &entry : message.toArray()) {
                // One entry that is not a string drops the whole message, even the paths already
                // gathered.
                if (!entry.isString())
                    return;
                paths << entry.toString();
            }
            m_received(paths);
        });
    }
}
