#include "Shell/MakerServices/AdsViewer.h"

#include "Shell/MakerServices/MakerStrings.h"

#include "Services/Log.h"

#include "Foundation/UserDefaults.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace {

const QString adsTable = QStringLiteral("CQAds");
constexpr int adsMargin = 10;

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
        if (!AdsRequestFilter::allows(url))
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

bool AdsRequestFilter::allows(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

void AdsRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allows(info.requestUrl()))
        return;
    info.block(true);
    logw(DebugRealm::important, QStringLiteral("Campaign page: refused to load %1")
                                    .arg(info.requestUrl().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
}

// AdsViewer --------------------------------------------------------------------------------------------------

AdsViewer::AdsViewer(const AdsCampaign &campaign, Options options, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_campaign(campaign)
    , m_options(std::move(options))
{
    if (!m_options.defaults)
        m_options.defaults = &UserDefaults::standard();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_campaign.campaignTitle);
    setMinimumSize(600, 300);

    m_filter = new AdsRequestFilter(this);
    // A profile made without a storage name is off the record: no cookie, cache or history reaches the disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setUrlRequestInterceptor(m_filter);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });

    auto *page = new AdsPage(
        m_profile, [this](const QUrl &url) { openClicked(url); },
        [this] { m_spinner->show(); }, this);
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
    // A page that fails to load leaves the spinner turning: the window stays, and so does the sign that
    // nothing arrived.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            m_spinner->hide();
    });

    m_page = page;
    m_view = new QWebEngineView(this);
    m_view->setPage(page);

    m_open = new QPushButton(text(QStringLiteral("_CQAds_OpenButtonTitle")), this);
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, &AdsViewer::openPromotedPage);
    // A plain window has no default button of its own: Return is given to "Open" here.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, m_open, &QPushButton::click);
    }
    m_noThanks = new QPushButton(text(QStringLiteral("_CQAds_NoThanksButtonTitle")), this);
    m_noThanks->setAutoDefault(false);
    connect(m_noThanks, &QPushButton::clicked, this, &AdsViewer::noThankYou);
    m_neverShowAgain = new QCheckBox(text(QStringLiteral("_CQAds_ShowNoMoreAdsCheckBox")), this);
    QFont small = m_neverShowAgain->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_neverShowAgain->setFont(small);
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->hide();

    resize(contentWidth, contentHeight);
    layOutBand();
}

AdsViewer::~AdsViewer()
{
    // The page, its profile and its request filter go together, in that order (a profile must outlive its
    // pages, a filter its profile), and only once the engine has returned from whatever it is doing.
    auto *remains = new QObject;
    m_page->setParent(remains);
    m_profile->setParent(remains);
    m_filter->setParent(remains);
    remains->deleteLater();
}

QString AdsViewer::text(const QString &key) const
{
    return MakerStrings::text(adsTable, key, m_options.locale);
}

void AdsViewer::layOutBand()
{
    const int w = width();
    const int h = height();
    m_view->setGeometry(0, 0, w, h - bandHeight);
    // The band's frames are measured from the window's foot, as its controls keep their distance to it.
    const auto fromFoot = [h](int x, int yUp, QSize size) { return QRect(QPoint(x, h - yUp - size.height()), size); };
    const QSize openSize(m_open->sizeHint().width() + 12, m_open->sizeHint().height());
    m_open->setGeometry(fromFoot(w - adsMargin - openSize.width(), adsMargin, openSize));
    const QSize noSize(m_noThanks->sizeHint().width() + 12, m_noThanks->sizeHint().height());
    m_noThanks->setGeometry(fromFoot(adsMargin, adsMargin, noSize));
    const QSize boxSize = m_neverShowAgain->sizeHint();
    // Centred on the buttons' middle line.
    const int boxUp = adsMargin + (noSize.height() - boxSize.height()) / 2;
    m_neverShowAgain->setGeometry(fromFoot(m_noThanks->geometry().right() + 1 + adsMargin, boxUp, boxSize));
    m_spinner->setGeometry(fromFoot(w / 2 - 12, 13, QSize(24, 24)));
}

void AdsViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutBand();
}

void AdsViewer::display()
{
    m_neverShowAgain->setVisible(!m_campaign.neverShowOverridden);
    setWindowTitle(m_campaign.campaignTitle);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    m_windowIsVisible = true;
    if (AdsRequestFilter::allows(m_campaign.displayURL))
        m_view->load(m_campaign.displayURL);
}

bool AdsViewer::openClicked(const QUrl &url)
{
    if (!AdsRequestFilter::allows(url)) {
        logw(DebugRealm::important, QStringLiteral("Campaign page: did not open %1").arg(url.scheme()));
        return false;
    }
    if (m_options.openUrl)
        m_options.openUrl(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void AdsViewer::openPromotedPage()
{
    openClicked(m_campaign.promotedURL);
    close();
}

void AdsViewer::noThankYou()
{
    if (!m_campaign.neverShowOverridden && m_neverShowAgain->isChecked())
        AdsCampaign::setGlobalNeverShowAgain(*m_options.defaults);
    close();
}

void AdsViewer::closeEvent(QCloseEvent *event)
{
    if (m_windowIsVisible) {
        m_windowIsVisible = false;
        m_campaign.discard(*m_options.defaults);
    }
    QWidget::closeEvent(event);
}
