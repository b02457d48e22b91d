#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 at a port the system picks, for tests of code that talks to a
// server: each route (method, path) answers a prepared response, which may also misbehave as real
// servers and networks do. Every request is recorded. Nothing here reaches beyond the loopback address.
// Main thread; the server lives on the test's event loop.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    enum class Framing {
        Length,       // Content-Length and the whole body
        Chunked,      // Transfer-Encoding: chunked, the body in chunks of chunkSize
        NoLength,     // no length: the body, then the connection closes
        CutOff,       // Content-Length of the whole body, but only cutAfter bytes, then the connection closes
        NeverAnswer,  // reads the request and says nothing
        Hold,         // no length, cutAfter bytes of the body, then waits for releaseHeld()
    };

    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Framing framing = Framing::Length;
        qsizetype cutAfter = 0;
        qsizetype chunkSize = 4096;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const;
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on 127.0.0.1, port 0; false when it cannot.
    bool listen();
    quint16 port() const;
    // http://127.0.0.1:<port> followed by `path`.
    QUrl url(const QString &path = QStringLiteral("/")) const;

    void route(const QByteArray &method, const QByteArray &path, const Response &response);
    static Response ok(const QByteArray &body, const QByteArray &contentType = "application/octet-stream");
    static Response status(int status, const QByteArray &reason);

    const QList<Request> &requests() const { return m_requests; }
    // How many requests asked for `path`.
    int requestCount(const QByteArray &path) const;

    // Sends the rest of every held response and closes its connection.
    void releaseHeld();
    // Closes every connection at once, as a server that goes away.
    void closeAll();

Q_SIGNALS:
    void requestReceived(const LocalHttpServer::Request &request);
    // A held response has sent its first part.
    void responseHeld();

private:
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer *m_server;
    QHash<QPair<QByteArray, QByteArray>, Response> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
};
