/*
 * Joins the cache folder and the encoded id: "a/b" becomes a file named "media-a%2Fb".
 */
#include "Services/AnalyzerCache.h"

#include "Foundation/Paths.h"

#include <QUrl>

QString analyzerCopyPath(const QString &uniqueId)
{
    const QString folder = Paths::path(Paths::Location::Caches);
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/media-") + QString::fromLatin1(QUrl::toPercentEncoding(uniqueId));
}
