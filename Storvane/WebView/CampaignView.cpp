#include "WebView/CampaignView.h"

#include "Services/Log.h"

#include <QResizeEvent>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace {

// A page the campaign's page asks for as a new window (a link with a target, a script's window.open after
// a click): it is never shown; the first address it is sent to goes where a clicked link goes.
class AdsWindowCatcher final : public QWebEnginePage
{
public:
    AdsWindowCatcher(QWebEngineProfile *profile, std::function<void(const QUrl &)> clicked, QObject *parent)
        : QWebEnginePage(profile, parent), m_clicked(std::move(clicked))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (!m_caught) {
            m_caught = true;
            m_clicked(url);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(const QUrl &)> m_clicked;
    bool m_caught = false;
};

// The campaign's page: a clicked link leaves for the browser, the page's own loads stay here as long as they
// are web addresses, and the page chooses no files.
class AdsPage final : public QWebEnginePage
{
public:
    AdsPage(QWebEngineProfile *profile, std::function<void(const QUrl &)> clicked, std::function<void()> loading,
            QObject *parent)
        : QWebEnginePage(profile, parent), m_clicked(std::move(clicked)), m_loading(std::move(loading))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked) {
            m_clicked(url);
            return false;
        }
        if (!CampaignWebPage::allows(url))
            return false;
        // Only the main frame's loads report their end; a frame's own would leave the spinner turning.
        if (isMainFrame)
            m_loading();
        return true;
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        return new AdsWindowCatcher(profile(), m_clicked, this);
    }

    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }

private:
    std::function<void(const QUrl &)> m_clicked;
    std::function<void()> m_loading;
};

} // namespace

// AdsRequestFilter ------------------------------------------------------------------------------------------

AdsRequestFilter::AdsRequestFilter(QObject *parent) : QWebEngineUrlRequestInterceptor(parent) {}

void AdsRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (CampaignWebPage::allows(info.requestUrl()))
        return;
    info.block(true);
    logw(DebugRealm::important, QStringLiteral("Campaign page: refused to load %1")
                                    .arg(info.requestUrl().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
}

// CampaignView -----------------------------------------------------------------------------------------------

CampaignView::CampaignView(QWidget *parent) : CampaignWebPage(parent)
{
    m_filter = new AdsRequestFilter(this);
    // A profile made without a storage name is off the record: no cookie, cache or history reaches the disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setUrlRequestInterceptor(m_filter);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });

    auto *page = new AdsPage(
        m_profile, [this](const QUrl &url) { Q_EMIT linkClicked(url); }, [this] { Q_EMIT loadStarted(); }, this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(page, &QWebEnginePage::featurePermissionRequested, page,
            [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(page, &QWebEnginePage::fullScreenRequested, page,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::loadFinished, this, &CampaignWebPage::loadFinished);

    m_page = page;
    m_view = new QWebEngineView(this);
    m_view->setPage(page);
    setFocusProxy(m_view);
}

CampaignView::~CampaignView()
{
    // A profile must outlive its pages, a filter its profile.
    auto *remains = new QObject;
    m_page->setParent(remains);
    m_profile->setParent(remains);
    m_filter->setParent(remains);
    remains->deleteLater();
}

void CampaignView::load(const QUrl &url)
{
    if (allows(url))
        m_view->load(url);
}

QUrl CampaignView::url() const
{
    return m_view->url();
}

QString CampaignView::title() const
{
    return m_view->title();
}

void CampaignView::resizeEvent(QResizeEvent *event)
{
    CampaignWebPage::resizeEvent(event);
    m_view->setGeometry(rect());
}
