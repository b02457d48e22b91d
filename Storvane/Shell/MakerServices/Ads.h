#pragma once

#include "Foundation/MainQueue.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class UserDefaults;

// One campaign of the maker as the server describes it, and its flags in the user defaults.
struct AdsCampaign
{
    QString campaignID;
    QString campaignTitle;
    QUrl displayURL;
    QUrl promotedURL;
    // Shown even to users who opted out, without the opt-out box; set by the key's presence alone.
    bool neverShowOverridden = false;

    static inline const QString globalNeverShowAgainKey = QStringLiteral("CQAdsCampaign_GlobalNeverShowAgain");

    // None unless the four strings are all non-empty and both addresses are http or https.
    static std::optional<AdsCampaign> fromDictionary(const QVariantMap &dictionary);

    QString discardedKey() const;
    bool hasBeenDiscardedBefore(const UserDefaults &defaults) const;
    void discard(UserDefaults &defaults) const;
    static bool globalNeverShowAgainIsSet(const UserDefaults &defaults);
    static void setGlobalNeverShowAgain(UserDefaults &defaults);
};

// The campaign query's address: the parameters present, in order, each escaped.
namespace AdsQuery {
struct Parameters
{
    std::optional<QString> version;
    std::optional<QString> appIdentifier;
    std::optional<QString> language;
    QString systemVersion;
};
QUrl url(const QUrl &base, const Parameters &parameters);
} // namespace AdsQuery

// Asks the maker's server whether a campaign is active and, when one is that was neither discarded nor
// opted out of, hands it to `show` 5 s after the reply. Nothing is asked until the first launch this
// object recorded lies more than 3 days back. Failures of any kind end silently as "no campaign". Whether
// the maker may be contacted at all is the caller's decision (see MakerConsent). Main thread.
class Ads final : public QObject
{
    Q_OBJECT

public:
    static inline const QString firstLaunchKey = QStringLiteral("CQAdsAppFirstLaunchUserDefaultsKey");
    static constexpr qint64 quietSeconds = 259200;
    static constexpr qint64 showDelayMs = 5000;

    using Show = std::function<void(const AdsCampaign &)>;

    // Records now as the first launch when none is stored.
    Ads(UserDefaults &defaults, QNetworkAccessManager &network, Show show, const QDateTime &now,
        QObject *parent = nullptr);
    ~Ads() override;

    // Starts the query unless one runs or the quiet days have not passed; false when nothing was sent.
    bool check(const AdsQuery::Parameters &parameters, const QUrl &base, const QDateTime &now);
    // Whether a campaign from the server is to be shown.
    bool shouldShow(const AdsCampaign &campaign) const;

Q_SIGNALS:
    // The query has ended; the campaign when one is to be shown (its showing follows after the delay).
    void queryFinished(bool found);

private:
    void finish(QNetworkReply *reply);

    UserDefaults &m_defaults;
    QNetworkAccessManager &m_network;
    Show m_show;
    QPointer<QNetworkReply> m_reply;
    MainQueue::TaskId m_pendingShow = 0;
};
