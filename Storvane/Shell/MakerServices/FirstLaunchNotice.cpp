/*
 * Sends a launch notice as a POST and remembers its delivery in the user defaults. check() looks
 * up the flag through wasDelivered(), builds the URL with noticeURL() and posts it; the handler of
 * the reply sets the flag on success and emits finished() either way. completeKey() names the flag
 * for both reading and writing, so the two cannot drift apart. m_reply keeps a second notice from
 * starting while one is under way.
 */
#include "Shell/MakerServices/FirstLaunchNotice.h"

#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/MakerRequests.h"

#include "Foundation/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

const QString firstLaunchUnknown = QStringLiteral("UNKOWN");

QString firstLaunchOrUnknown(const QString &value)
{
    return value.isEmpty() ? firstLaunchUnknown : value;
}

// The characters a query may hold unescaped, beyond letters, digits and "-._~".
QString firstLaunchQueryEncoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$&'()*+,;=:@/?"));
}

} // namespace

FirstLaunchNotice::FirstLaunchNotice(UserDefaults &defaults, QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_network(network)
{
}

FirstLaunchNotice::~FirstLaunchNotice()
{
    // Aborting ends the reply with an error, so the flag stays unset and a later launch can try
    // again.
    if (m_reply)
        m_reply->abort();
}

QString FirstLaunchNotice::completeKey(const QString &preferenceKey, int version)
{
    // Key "Notice" stays "Notice" for version 0 and becomes "Notice2" for version 2, whose flag
    // starts unset.
    return version == 0 ? preferenceKey : preferenceKey + QString::number(version);
}

QUrl FirstLaunchNotice::noticeURL(const QUrl &base, const Settings &settings)
{
    // The identifier comes first, then the application's name, then the placeholder word.
    const QString product = firstLaunchOrUnknown(settings.identifier.isEmpty() ? settings.applicationName
                                                                                 : settings.identifier);
    QUrl url = MakerEndpoints::endpoint(base, MakerEndpoints::firstLaunchPath);
    // One arg() call fills all four places at once. Chained calls could take an escape such as
    // "%3C" inside a value for the marker %3.
    url.setQuery(QStringLiteral("product=%1&version=%2&system=%3&locale=%4")
                     .arg(firstLaunchQueryEncoded(product),
                          firstLaunchQueryEncoded(firstLaunchOrUnknown(settings.applicationVersion)),
                          settings.systemVersion, firstLaunchOrUnknown(settings.language)),
                 QUrl::TolerantMode);
    return url;
}

QString FirstLaunchNotice::systemVersion(const QString &kernelVersion)
{
    // Anchored at the start and open at the end: "5.15.0-91-generic" gives "5.15.0", "23.4" gives
    // "23.4.0", and text without a leading number gives "0.0.0".
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(kernelVersion);
    const auto part = [&match](int index) { return match.captured(index).isEmpty() ? 0 : match.captured(index).toInt(); };
    return QStringLiteral("%1.%2.%3").arg(part(1)).arg(part(2)).arg(part(3));
}

bool FirstLaunchNotice::wasDelivered(const Settings &settings) const
{
    return m_defaults.boolean(completeKey(settings.preferenceKey, settings.version)).value_or(false);
}

bool FirstLaunchNotice::check(const Settings &settings, const QUrl &base)
{
    if (m_reply || wasDelivered(settings))
        return false;
    // The handler captures this copy, since the caller's settings may be gone when the reply
    // arrives.
    const QString key = completeKey(settings.preferenceKey, settings.version);
    QNetworkRequest request = MakerRequests::request(noticeURL(base, settings));
    // The values travel in the query; the body is empty.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply *reply = m_network.post(request, QByteArray());
    m_reply = reply;
    MakerRequests::capReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] {
        reply->deleteLater();
        // Cleared before the signal, so a slot on finished() can call check() again.
        m_reply = nullptr;
        const int status = MakerRequests::status(reply);
        // A redirect can end without a network error, so the status is tested as well.
        const bool delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        if (delivered) {
            m_defaults.setBoolean(key, true);
            m_defaults.synchronize();
        }
        Q_EMIT finished(delivered);
    });
    return true;
}
