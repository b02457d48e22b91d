/*
 * Builds request addresses from a stored or built-in base and a service path. baseURL() does the
 * checking, so endpoint() joins the path to whatever base it is given.
 */
#include "Shell/MakerServices/MakerEndpoints.h"

#include "Foundation/UserDefaults.h"

#include <QHostAddress>

namespace MakerEndpoints {

QUrl defaultBaseURL()
{
    return QUrl(QStringLiteral("https://services.storvane.example"));
}

bool isAcceptableBase(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() || base.hasQuery()
        || base.hasFragment())
        return false;
    const QString scheme = base.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Compared as a name, because QHostAddress parses numeric addresses and is null for
    // "localhost".
    if (base.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(base.host());
    return !address.isNull() && address.isLoopback();
}

QUrl baseURL(const UserDefaults &defaults)
{
    const std::optional<QString> stored = defaults.string(baseURLKey);
    if (stored) {
        // Strict mode makes a malformed address invalid where the tolerant one would repair it.
        const QUrl base(stored->trimmed(), QUrl::StrictMode);
        if (isAcceptableBase(base))
            return base;
    }
    return defaultBaseURL();
}

QUrl endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString prefix = base.path();
    // A base path of "/v1/" and the path "/Manuals" give "/v1/Manuals"; without this the slash
    // would double.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}

} // namespace MakerEndpoints
