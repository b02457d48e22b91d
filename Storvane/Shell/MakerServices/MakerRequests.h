#pragma once

#include <QNetworkRequest>

class QNetworkReply;

// What every request to the maker shares: it gives up after 30 s, follows no redirect, stores no cookie,
// and its reply is cut off past 1 MB, so a server that misbehaves cannot hold or fill the application.
namespace MakerRequests {

inline constexpr int timeoutMs = 30000;
inline constexpr qint64 maximumReplyBytes = 1024 * 1024;

QNetworkRequest request(const QUrl &url);
// Aborts `reply` once it has announced or delivered more than the cap.
void capReply(QNetworkReply *reply);
// The HTTP status of a finished reply; 0 when none arrived.
int status(const QNetworkReply *reply);

} // namespace MakerRequests
