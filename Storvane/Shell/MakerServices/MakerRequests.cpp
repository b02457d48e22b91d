/*
 * Gives requests to the maker their common limits and caps the replies. A caller builds the
 * request, sends it, and must pass the reply to capReply() at once, because the cap works through
 * the reply's own signals.
 */
#include "Shell/MakerServices/MakerRequests.h"

#include <QNetworkReply>

namespace MakerRequests {

QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

void capReply(QNetworkReply *reply)
{
    const auto check = [reply] {
        // A missing length reads as 0, so the bytes are checked as well. bytesAvailable() counts
        // unread bytes only: the cap on the whole reply holds as long as nothing is read before
        // the end.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > maximumReplyBytes || reply->bytesAvailable() > maximumReplyBytes)
            reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

int status(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace MakerRequests
