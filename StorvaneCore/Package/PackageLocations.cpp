/*
 * Joins entry names to a package's path as plain strings, without looking at the disk; only
 * canonicalPackagePath asks the file system.
 */
#include "Package/PackageLocations.h"

#include <QDir>
#include <QFileInfo>

namespace PackageLocations {

QString databaseUrl(const QString &package)
{
    return package + u'/' + databaseName;
}

QString metadataUrl(const QString &package)
{
    return package + u'/' + metadataName;
}

QString packageAssetsUrl(const QString &package)
{
    return package + u'/' + assetsName;
}

QString hiddenSibling(const QString &package, const QString &suffix)
{
    const QFileInfo info(package);
    return info.path() + QStringLiteral("/.") + info.fileName() + suffix;
}

bool isBareAssetName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

QString canonicalPackagePath(const QString &path)
{
    const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QFileInfo info(cleaned);
    if (info.path() == cleaned) // the root
        return cleaned;
    // canonicalFilePath() is empty for a path that does not exist, so each call resolves the
    // parent and appends the last name. With /link leading to /real, a missing
    // /link/new/a.storvane gives /real/new/a.storvane.
    return QDir::cleanPath(canonicalPackagePath(info.path()) + u'/' + info.fileName());
}

} // namespace PackageLocations
