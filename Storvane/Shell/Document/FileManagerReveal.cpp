/*
 * Shows a path in the desktop's file manager through a D-Bus call, and opens the containing folder
 * when the bus or the call fails. The call is asynchronous, so the outcome is usually reported
 * after reveal() has returned.
 */
#include "Shell/Document/FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace FileManagerReveal {

namespace {

QString absoluteCleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QDBusMessage showItemsMessage(const QString &path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, interface, QStringLiteral("ShowItems"));
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(absoluteCleanPath(path)).toEncoded());
    message << QStringList{uri} << QString();
    return message;
}

QUrl containingFolder(const QString &path)
{
    // Cleaning drops a trailing slash first: "/plays/Hamlet.storvane/" gives "/plays", where the
    // raw path would give the package itself.
    return QUrl::fromLocalFile(QFileInfo(absoluteCleanPath(path)).absolutePath());
}

void reveal(const QString &path, const QDBusConnection &bus, OpenUrl openUrl, std::function<void(Route)> done)
{
    // Captures copies, since it may run after reveal() has returned and its arguments are gone.
    const auto openFolder = [path, openUrl, done] {
        openUrl(containingFolder(path));
        if (done)
            done(Route::folder);
    };
    // On this path the folder opens and done runs before reveal() returns.
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItemsMessage(path)));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openFolder, done](QDBusPendingCallWatcher *finished) {
                         // Deferred, because the watcher is still emitting the signal handled
                         // here.
                         finished->deleteLater();
                         if (finished->isError())
                             openFolder();
                         else if (done)
                             done(Route::fileManager);
                     });
}

void reveal(const QString &path)
{
    reveal(path, QDBusConnection::sessionBus(), [](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace FileManagerReveal
