/*
 * Fetches one campaign description from the server and passes it on for showing. check() sends the
 * query, finish() parses the property list in the reply, AdsCampaign::fromDictionary() validates
 * it, and shouldShow() weighs it against the flags in the user defaults. A campaign that passes
 * reaches the callback through a delayed main-queue task, after queryFinished has been emitted.
 * m_reply marks a query in flight and m_pendingShow a scheduled showing; the destructor uses both
 * to stop what is still running.
 */
#include "Shell/MakerServices/Ads.h"

#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/MakerRequests.h"
#include "Shell/MakerServices/PropertyList.h"

#include "Foundation/UserDefaults.h"

#include <QNetworkAccessManager>

namespace {

bool adsIsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

std::optional<AdsCampaign> AdsCampaign::fromDictionary(const QVariantMap &dictionary)
{
    // A value of another type reads as empty, so a number under "campaignID" fails the test below
    // just as a missing key does.
    const auto text = [&dictionary](const char *key) {
        const QVariant value = dictionary.value(QLatin1String(key));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    AdsCampaign campaign;
    campaign.campaignID = text("campaignID");
    campaign.campaignTitle = text("campaignTitle");
    const QString display = text("displayURL");
    const QString promoted = text("promotedURL");
    if (campaign.campaignID.isEmpty() || campaign.campaignTitle.isEmpty() || display.isEmpty() || promoted.isEmpty())
        return std::nullopt;
    // Strict mode leaves a malformed URL invalid instead of repairing it, and the next test then
    // rejects the campaign.
    campaign.displayURL = QUrl(display, QUrl::StrictMode);
    campaign.promotedURL = QUrl(promoted, QUrl::StrictMode);
    if (!adsIsWebAddress(campaign.displayURL) || !adsIsWebAddress(campaign.promotedURL))
        return std::nullopt;
    // Even an entry holding false turns the override on, because its value is never read.
    campaign.neverShowOverridden = dictionary.contains(QStringLiteral("neverShowOverridden"));
    return campaign;
}

QString AdsCampaign::discardedKey() const
{
    // ID "42" gives "CQAdsCampaign_42_Discarded". Changing the pattern would orphan the stored
    // flags and bring discarded campaigns back.
    return QStringLiteral("CQAdsCampaign_%1_Discarded").arg(campaignID);
}

bool AdsCampaign::hasBeenDiscardedBefore(const UserDefaults &defaults) const
{
    return defaults.boolean(discardedKey()).value_or(false);
}

void AdsCampaign::discard(UserDefaults &defaults) const
{
    defaults.setBoolean(discardedKey(), true);
    defaults.synchronize();
}

bool AdsCampaign::globalNeverShowAgainIsSet(const UserDefaults &defaults)
{
    return defaults.boolean(globalNeverShowAgainKey).value_or(false);
}

void AdsCampaign::setGlobalNeverShowAgain(UserDefaults &defaults)
{
    defaults.setBoolean(globalNeverShowAgainKey, true);
    defaults.synchronize();
}

namespace AdsQuery {

QUrl url(const QUrl &base, const Parameters &parameters)
{
    QStringList pairs;
    const auto add = [&pairs](const char *name, const std::optional<QString> &value) {
        // An absent value drops its pair, while an empty one still gives "language=". Escaping
        // turns "a&b" into "a%26b", so a value cannot split into two pairs.
        if (value)
            pairs.append(QLatin1String(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(*value)));
    };
    add("version", parameters.version);
    add("appIdentifier", parameters.appIdentifier);
    add("language", parameters.language);
    add("systemVersion", parameters.systemVersion);
    QUrl url = MakerEndpoints::endpoint(base, MakerEndpoints::campaignPath);
    url.setQuery(pairs.join(QLatin1Char('&')), QUrl::TolerantMode);
    return url;
}

} // namespace AdsQuery

Ads::Ads(UserDefaults &defaults, QNetworkAccessManager &network, Show show, const QDateTime &now, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_network(network)
    , m_show(std::move(show))
{
    // A stored date is kept, otherwise each launch would restart the quiet period.
    if (!m_defaults.date(firstLaunchKey))
        m_defaults.setDate(firstLaunchKey, now);
}

Ads::~Ads()
{
    // The task captures this object, so it must not outlive it.
    if (m_pendingShow)
        MainQueue::shared().cancel(m_pendingShow);
    if (m_reply)
        m_reply->abort();
}

bool Ads::check(const AdsQuery::Parameters &parameters, const QUrl &base, const QDateTime &now)
{
    if (m_reply)
        return false;
    const std::optional<QDateTime> first = m_defaults.date(firstLaunchKey);
    // Exactly 259200 s is still too early, 259201 s passes. A clock set back before the stored
    // date gives a negative span and sends nothing.
    if (!first || first->secsTo(now) <= quietSeconds)
        return false;
    QNetworkReply *reply = m_network.get(MakerRequests::request(AdsQuery::url(base, parameters)));
    m_reply = reply;
    MakerRequests::capReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    return true;
}

bool Ads::shouldShow(const AdsCampaign &campaign) const
{
    // The override beats only the global opt-out; a discarded campaign stays hidden even with it.
    return !campaign.hasBeenDiscardedBefore(m_defaults)
           && (campaign.neverShowOverridden || !AdsCampaign::globalNeverShowAgainIsSet(m_defaults));
}

void Ads::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    // Cleared before the signal below, so a slot on queryFinished can start another check().
    m_reply = nullptr;
    std::optional<AdsCampaign> campaign;
    const int status = MakerRequests::status(reply);
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        const PropertyList::Result list = PropertyList::parse(reply->read(MakerRequests::maximumReplyBytes + 1));
        if (list.value && list.value->typeId() == QMetaType::QVariantMap)
            campaign = AdsCampaign::fromDictionary(list.value->toMap());
    }
    const bool found = campaign && shouldShow(*campaign);
    if (found) {
        // The campaign is copied into the task because the local one is gone when the delay ends.
        m_pendingShow = MainQueue::shared().postAfter(showDelayMs, [this, shown = *campaign] {
            m_pendingShow = 0;
            if (m_show)
                m_show(shown);
        });
    }
    Q_EMIT queryFinished(found);
}
