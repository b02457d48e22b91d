/*
 * Turns the form into a multipart body, posts it and reports the outcome through one of two
 * signals. One request runs at a time, tracked by m_reply; the finished handler clears that
 * pointer before it signals, so a slot may submit again. A success is also written to the user
 * defaults, where hasAlreadySubscribed() finds it.
 */
#include "Shell/MakerServices/NewsletterSubscription.h"

#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/MakerRequests.h"

#include "Foundation/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

NewsletterSubscription::NewsletterSubscription(UserDefaults &defaults, QNetworkAccessManager &network,
                                               QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_network(network)
{
}

NewsletterSubscription::~NewsletterSubscription()
{
    if (m_reply)
        m_reply->abort();
}

bool NewsletterSubscription::hasAlreadySubscribed(const UserDefaults &defaults)
{
    return defaults.boolean(subscribedKey).value_or(false);
}

bool NewsletterSubscription::isAcceptableAddress(const QString &email)
{
    return email.size() > 4 && email.contains(QLatin1Char('@')) && email.contains(QLatin1Char('.'));
}

NewsletterSubscription::Language NewsletterSubscription::preselectedLanguage(const QString &localeName)
{
    // "de_DE" gives German, while "de_AT" and a bare "de" give English.
    return localeName.endsWith(QLatin1String("DE")) ? Language::German : Language::English;
}

QString NewsletterSubscription::source(const QString &applicationName, const QString &applicationVersion)
{
    QString source = QStringLiteral("InAppNewsletter-") + applicationName;
    if (!applicationVersion.isEmpty())
        source += QLatin1Char('_') + applicationVersion;
    // Done last, so that blanks in the name and in the version are both caught: "My App" and "1.5"
    // give "InAppNewsletter-My_App_1.5".
    source.replace(QLatin1Char(' '), QLatin1Char('_'));
    return source;
}

NewsletterSubscription::Fields NewsletterSubscription::fields(const Form &form, const QString &source)
{
    return {
        {QStringLiteral("firstname"), form.firstName},
        {QStringLiteral("lastname"), form.lastName},
        {QStringLiteral("email"), form.email},
        {QStringLiteral("lng"), form.language == Language::German ? QStringLiteral("de") : QStringLiteral("en")},
        {QStringLiteral("source"), source},
    };
}

QByteArray NewsletterSubscription::multipartBody(const Fields &fields, const QByteArray &boundary)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        body += "--" + boundary + "\r\n";
        // The empty line ends the part's headers; the line break added after the value belongs to
        // the next boundary, not to the value.
        body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n";
        body += value.toUtf8();
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

bool NewsletterSubscription::submit(const Form &form, const QString &source, const QUrl &base, QByteArray boundary)
{
    if (m_reply)
        return false;
    // A boundary that occurred inside a value would end that part early, which a random UUID makes
    // practically impossible.
    if (boundary.isEmpty())
        boundary = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QNetworkRequest request = MakerRequests::request(MakerEndpoints::endpoint(base, MakerEndpoints::newsletterPath));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=" + boundary));
    QNetworkReply *reply = m_network.post(request, multipartBody(fields(form, source), boundary));
    m_reply = reply;
    MakerRequests::capReply(reply);
    // Copied, because the form belongs to the caller and may be gone when the reply finishes.
    const QString email = form.email;
    connect(reply, &QNetworkReply::finished, this, [this, reply, email] {
        // Deleted later, since the reply is still emitting its signal and is read further down.
        reply->deleteLater();
        m_reply = nullptr;
        // The status alone does not decide: a reply aborted by the size cap may already carry a
        // 200, but it then has an error set and counts as failed.
        const int status = MakerRequests::status(reply);
        // A 302 ends the request unfollowed, so it arrives here as a final answer.
        if (reply->error() == QNetworkReply::NoError && (status == 200 || status == 302)) {
            m_defaults.setBoolean(subscribedKey, true);
            m_defaults.synchronize();
            Q_EMIT subscribed(email);
        } else {
            Q_EMIT failed();
        }
    });
    return true;
}
