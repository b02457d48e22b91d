/*
 * Maps each location to a folder, taking an override first and a default built from QStandardPaths
 * otherwise, and creates the folder when it is absent. The overrides sit in one map behind a
 * mutex, which path() holds only while it reads the map, so work on the disk never blocks
 * setOverride().
 */
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <mutex>

namespace Paths {
namespace {

const QString applicationFolder = QStringLiteral("Storvane");

std::mutex overridesMutex;
QHash<Location, QString> &overrides()
{
    static QHash<Location, QString> map;
    return map;
}

// With /d as the generic data folder, Logs gives /d/Storvane/Logs and ApplicationData gives
// /d/Storvane.
QString defaultPath(Location location)
{
    const auto base = [](QStandardPaths::StandardLocation standard) {
        return QStandardPaths::writableLocation(standard);
    };
    switch (location) {
    case Location::Logs:
        return base(QStandardPaths::GenericDataLocation) + u'/' + applicationFolder + QStringLiteral("/Logs");
    case Location::ApplicationData:
        return base(QStandardPaths::GenericDataLocation) + u'/' + applicationFolder;
    case Location::WorkingCopies:
        return base(QStandardPaths::GenericDataLocation) + u'/' + applicationFolder
               + QStringLiteral("/WorkingCopies");
    case Location::Caches:
        return base(QStandardPaths::GenericCacheLocation) + u'/' + applicationFolder;
    case Location::Documents:
        return base(QStandardPaths::DocumentsLocation);
    }
    return {};
}

} // namespace

QString path(Location location)
{
    QString folder;
    {
        std::lock_guard lock(overridesMutex);
        folder = overrides().value(location);
    }
    // An override set to an empty string counts as none, since a missing entry reads as empty too.
    if (folder.isEmpty())
        folder = defaultPath(location);
    if (folder.isEmpty())
        return {};
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QDir(folder).exists()) {
        // Every folder we create on the way is ours and private; the user's documents folder is not.
        QStringList created;
        // Must run before mkpath, after which nothing is missing. With only /a present, /a/b/c
        // collects /a/b and /a/b/c, outermost first, and just these get new permissions below.
        for (QString step = folder; !step.isEmpty() && !QDir(step).exists(); step = QFileInfo(step).path())
            created.prepend(step);
        if (!QDir().mkpath(folder))
            return {};
        if (location != Location::Documents)
            for (const QString &step : created)
                QFile::setPermissions(step, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

void setOverride(Location location, const QString &path)
{
    std::lock_guard lock(overridesMutex);
    overrides().insert(location, path);
}

void clearOverrides()
{
    std::lock_guard lock(overridesMutex);
    overrides().clear();
}

} // namespace Paths
