#pragma once

#include <QString>
#include <QUrl>

class UserDefaults;

// Where every request to the maker goes: one base address, the user default "MakerServicesBaseURL", and
// below it one path per service. Only https is spoken, except plain http to a loopback host, which is
// how a local test server is reached; any other base falls back to the built-in one.
namespace MakerEndpoints {

inline const QString baseURLKey = QStringLiteral("MakerServicesBaseURL");

inline const QString newsletterPath = QStringLiteral("/_newsletter/subscribe");
inline const QString firstLaunchPath = QStringLiteral("/firstlaunch.php");
inline const QString campaignPath = QStringLiteral("/currentcampaign.php");
// The manuals: "<this>/<manual name>/help.json" and "<this>/<manual name>/<version>/<language>.zip".
inline const QString manualsPath = QStringLiteral("/Manuals");

// The built-in base. The maker has named no host yet, so it is a reserved name that never resolves.
QUrl defaultBaseURL();

// Whether requests may be sent below `base`: https with a host, or http to 127.0.0.1, ::1 or localhost;
// no user name, password, query or fragment.
bool isAcceptableBase(const QUrl &base);

// The stored base when it is acceptable, otherwise the built-in one.
QUrl baseURL(const UserDefaults &defaults);

// `path` (beginning with "/") below the base, whose own path is kept as a prefix.
QUrl endpoint(const QUrl &base, const QString &path);

} // namespace MakerEndpoints
