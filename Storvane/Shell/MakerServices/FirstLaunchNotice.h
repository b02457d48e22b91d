#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

class UserDefaults;

// Tells the maker once per installation (and once more per raised notice version) that the application
// was launched: product, version, system version and preferred language, as the query of one POST. Only
// a 2xx reply counts as delivered and sets the flag; anything else leaves it for the next launch. Failures
// are silent. Whether the maker may be contacted at all is the caller's decision (see MakerConsent).
// Main thread; the reply is handled on the event loop.
class FirstLaunchNotice final : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString preferenceKey;       // the flag's key, before the version
        QString identifier;          // the product sent; the application's name when empty
        int version = 0;             // a new value gives a new notice
        QString applicationName;     // "UNKOWN" when empty, as the server expects
        QString applicationVersion;  // "UNKOWN" when empty
        QString systemVersion;       // "major.minor.patch"
        QString language;            // the first preferred language; "UNKOWN" when empty
    };

    FirstLaunchNotice(UserDefaults &defaults, QNetworkAccessManager &network, QObject *parent = nullptr);
    ~FirstLaunchNotice() override;

    // The preference key, followed by the version unless it is 0.
    static QString completeKey(const QString &preferenceKey, int version);
    // The notice's address below `base`.
    static QUrl noticeURL(const QUrl &base, const Settings &settings);
    // The kernel's version as "major.minor.patch" (missing numbers read 0).
    static QString systemVersion(const QString &kernelVersion);

    bool wasDelivered(const Settings &settings) const;
    // Sends the notice unless it was delivered before or one is on its way. False when nothing was sent.
    bool check(const Settings &settings, const QUrl &base);

Q_SIGNALS:
    void finished(bool delivered);

private:
    UserDefaults &m_defaults;
    QNetworkAccessManager &m_network;
    QPointer<QNetworkReply> m_reply;
};
