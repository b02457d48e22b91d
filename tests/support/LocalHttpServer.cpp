/*
 * Accepts loopback connections, collects the bytes of each until a request head is complete, then
 * records the request and answers it from a table of prepared responses. Control runs from
 * newConnection through readFrom() to answer(), which looks up the route and frames the body.
 * Responses stopped midway wait in m_held until releaseHeld() sends the rest or closeAll() drops
 * them. listen() must succeed before port() and url() give a usable address.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr qsizetype localHttpMaximumHeader = 64 * 1024;

QByteArray localHttpHead(const LocalHttpServer::Response &response, const QList<QPair<QByteArray, QByteArray>> &extra)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    for (const auto &[name, value] : extra)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

} // namespace

QByteArray LocalHttpServer::Request::header(const QByteArray &name) const
{
    // The first match wins when a name occurs twice; a missing header compares equal to an empty
    // one.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer goes first, so that a later socket at the same address does not start
                // with old bytes. Deletion is deferred because this runs inside the socket's own
                // signal.
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LocalHttpServer::url(const QString &path) const
{
    // The path goes in last, so an escape such as %20 in it is not taken for a place marker. It
    // must start with a slash, or it would run into the port number.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LocalHttpServer::route(const QByteArray &method, const QByteArray &path, const Response &response)
{
    m_routes.insert({method, path}, response);
}

LocalHttpServer::Response LocalHttpServer::ok(const QByteArray &body, const QByteArray &contentType)
{
    Response response;
    response.body = body;
    response.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    return response;
}

LocalHttpServer::Response LocalHttpServer::status(int status, const QByteArray &reason)
{
    Response response;
    response.status = status;
    response.reason = reason;
    response.body = reason;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
    return response;
}

int LocalHttpServer::requestCount(const QByteArray &path) const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&path](const Request &request) { return request.path == path; }));
}

void LocalHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) {
        // Checked only while the head is incomplete, so that a client that never sends the blank
        // line cannot grow the buffer without end.
        if (pending.size() > localHttpMaximumHeader)
            socket->abort();
        return;
    }
    const QList<QByteArray> lines = pending.left(end).split('\n');
    pending.remove(0, end + 4);
    // Splitting at the line feed left a carriage return, which trimmed() removes; value() gives an
    // empty array where a part is missing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype line = 1; line < lines.size(); ++line) {
        // Only the first colon divides: "Host: localhost:8080" keeps "localhost:8080" as its
        // value.
        const qsizetype colon = lines[line].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[line].left(colon).trimmed(), lines[line].mid(colon + 1).trimmed()});
    }
    m_requests.append(request);
    // Comes before the answer, so a directly connected slot can still set the route that answer()
    // looks up.
    Q_EMIT requestReceived(request);
    answer(socket, request);
}

void LocalHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    // The match is exact: "/a?x=1" does not find a route for "/a".
    const auto found = m_routes.constFind({request.method, request.path});
    const Response response = found != m_routes.cend() ? *found : status(404, "Not Found");
    switch (response.framing) {
    case Framing::Length:
        socket->write(localHttpHead(response, {{"Content-Length", QByteArray::number(response.body.size())},
                                               {"Connection", "close"}}));
        socket->write(response.body);
        socket->disconnectFromHost();
        break;
    case Framing::Chunked: {
        socket->write(localHttpHead(response, {{"Transfer-Encoding", "chunked"}, {"Connection", "close"}}));
        // A body of 10000 bytes with chunkSize 4096 goes out as chunks of 4096, 4096 and 1808
        // bytes, their sizes written in hexadecimal as 1000, 1000 and 710.
        for (qsizetype at = 0; at < response.body.size(); at += response.chunkSize) {
            const QByteArray chunk = response.body.mid(at, response.chunkSize);
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        }
        socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
        break;
    }
    case Framing::NoLength:
        socket->write(localHttpHead(response, {{"Connection", "close"}}));
        socket->write(response.body);
        socket->disconnectFromHost();
        break;
    case Framing::CutOff:
        // With a body of 100 bytes and cutAfter 40, the head promises 100 and 40 follow.
        socket->write(localHttpHead(response, {{"Content-Length", QByteArray::number(response.body.size())},
                                               {"Connection", "close"}}));
        socket->write(response.body.left(response.cutAfter));
        socket->disconnectFromHost();
        break;
    case Framing::NeverAnswer:
        break;
    case Framing::Hold:
        socket->write(localHttpHead(response, {{"Connection", "close"}}));
        socket->write(response.body.left(response.cutAfter));
        // The list holds a QPointer, which turns null if the client leaves and the socket is
        // deleted before the release.
        m_held.append({socket, response.body.mid(response.cutAfter)});
        Q_EMIT responseHeld();
        break;
    }
}

void LocalHttpServer::releaseHeld()
{
    // Emptied before the writes, so a second call sends nothing twice.
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, rest] : held) {
        if (!socket)
            continue;
        socket->write(rest);
        socket->disconnectFromHost();
    }
}

void LocalHttpServer::closeAll()
{
    // Dropped first, since aborted sockets live on until their deferred deletion and releaseHeld()
    // would still find them.
    m_held.clear();
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->abort();
}
