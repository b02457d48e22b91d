#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QDBusConnection;
class QDBusMessage;

// "Show in File Manager": the desktop's file manager shows the folder that holds a file or package, with
// the item selected. Desktops offer this as ShowItems of org.freedesktop.FileManager1 on the session bus;
// without a bus, or when no file manager answers the call, the folder that holds the item opens through
// QDesktopServices instead (without the selection). Main thread only.
namespace FileManagerReveal {

inline const QString service = QStringLiteral("org.freedesktop.FileManager1");
inline const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
inline const QString interface = QStringLiteral("org.freedesktop.FileManager1");

// Which way the item was shown.
enum class Route { fileManager, folder };

using OpenUrl = std::function<bool(const QUrl &url)>;

// The ShowItems call for the item: a list with the item's file URI (absolute, percent-encoded) and an
// empty startup id.
QDBusMessage showItemsMessage(const QString &path);
// The folder that holds the item, as a file URL; a trailing separator of the item is ignored.
QUrl containingFolder(const QString &path);

// Asks the file manager on `bus` to show the item. When the bus is not connected, at once, and when the
// call fails (no file manager, or it answers with an error), once the answer has come: opens the
// containing folder through `openUrl`. `done` (may be empty) hears which way was taken.
void reveal(const QString &path, const QDBusConnection &bus, OpenUrl openUrl,
            std::function<void(Route)> done = {});
// The same over the session bus, the folder opened by QDesktopServices.
void reveal(const QString &path);

} // namespace FileManagerReveal
