#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

// One running Storvane per user: a second start hands its paths (or, without paths, a request to show
// the application again) to the running process over a local socket and ends. The message is a CBOR
// array of absolute paths; anything else is ignored. Main thread only.
namespace InstanceHandOver {

// The socket name of the current user.
QString serverName();

// Delivers the paths to the process listening under `name`; false when none listens (this process is
// then the first).
bool handOver(const QString &name, const QStringList &paths, int timeoutMs = 1000);

} // namespace InstanceHandOver

// The running process's side: hears every hand-over and passes its paths on.
class InstanceServer final : public QObject
{
    Q_OBJECT

public:
    explicit InstanceServer(std::function<void(const QStringList &paths)> received, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens under `name`, replacing a socket left behind by a process that ended without closing it.
    bool listen(const QString &name);

    // Larger messages are dropped unread.
    static constexpr qint64 maximumMessageBytes = 1 << 20;

private:
    void accept();

    std::function<void(const QStringList &paths)> m_received;
    QLocalServer *m_server;
};
