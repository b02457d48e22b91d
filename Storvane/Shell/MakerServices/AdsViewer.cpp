/*
 * Shows one campaign in a window whose controls are placed by hand. The constructor builds the
 * page and the band, and display() must follow to show the window and start the load. Page links
 * and the "Open" button both go through openClicked(), and both buttons end in close().
 * closeEvent() is the one place that discards the campaign, and it does so only after display()
 * has shown the window.
 */
#include "Shell/MakerServices/AdsViewer.h"

#include "Shell/MakerServices/MakerStrings.h"

#include "Kit/Web/WebModule.h"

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

namespace {

const QString adsTable = QStringLiteral("CQAds");
constexpr int adsMargin = 10;

} // namespace

// AdsViewer --------------------------------------------------------------------------------------------------

AdsViewer::AdsViewer(const AdsCampaign &campaign, Options options, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_campaign(campaign)
    , m_options(std::move(options))
{
    // Resolved once here, so that noThankYou() and closeEvent() can dereference the pointer
    // without a test.
    if (!m_options.defaults)
        m_options.defaults = &UserDefaults::standard();
    // The window must be created with new, and a pointer to it must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_campaign.campaignTitle);
    setMinimumSize(600, 300);

    // On failure m_view stays null, which layOutBand() and display() both test for.
    const Result<WebModule *, Failure> module = loadWebModule();
    if (module.ok()) {
        m_view = module.value()->makeCampaignPage(this);
        connect(m_view, &CampaignWebPage::linkClicked, this, [this](const QUrl &url) { openClicked(url); });
        // m_spinner is created further down. The slot reads it only when a load starts, which this
        // class requests in display().
        connect(m_view, &CampaignWebPage::loadStarted, this, [this] { m_spinner->show(); });
        // A page that fails to load leaves the spinner turning: the window stays, and so does the sign that
        // nothing arrived.
        connect(m_view, &CampaignWebPage::loadFinished, this, [this](bool ok) {
            if (ok)
                m_spinner->hide();
        });
    } else {
        logw(DebugRealm::important, QStringLiteral("Campaign window: %1").arg(module.error().message()));
    }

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
    // A 10 pt font becomes 8 pt. This has to precede layOutBand(), which places the box by its
    // size hint.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_neverShowAgain->setFont(small);
    m_spinner = new QProgressBar(this);
    // An empty range from 0 to 0 makes the bar a busy indicator without a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->hide();

    resize(contentWidth, contentHeight);
    // A hidden widget gets its resize event only when it is shown, so the first layout is done
    // directly. All controls must exist by now, as they are used without null tests.
    layOutBand();
}

AdsViewer::~AdsViewer() = default;

QString AdsViewer::text(const QString &key) const
{
    return MakerStrings::text(adsTable, key, m_options.locale);
}

void AdsViewer::layOutBand()
{
    const int w = width();
    const int h = height();
    if (m_view)
        m_view->setGeometry(0, 0, w, h - bandHeight);
    // The band's frames are measured from the window's foot, as its controls keep their distance to it.
    const auto fromFoot = [h](int x, int yUp, QSize size) { return QRect(QPoint(x, h - yUp - size.height()), size); };
    // In a window 600 high, a button 30 high at 10 from the foot gets y = 600 - 10 - 30 = 560.
    const QSize openSize(m_open->sizeHint().width() + 12, m_open->sizeHint().height());
    m_open->setGeometry(fromFoot(w - adsMargin - openSize.width(), adsMargin, openSize));
    const QSize noSize(m_noThanks->sizeHint().width() + 12, m_noThanks->sizeHint().height());
    m_noThanks->setGeometry(fromFoot(adsMargin, adsMargin, noSize));
    const QSize boxSize = m_neverShowAgain->sizeHint();
    // Centred on the buttons' middle line.
    const int boxUp = adsMargin + (noSize.height() - boxSize.height()) / 2;
    // QRect::right() is the last pixel inside, hence the + 1: a button 100 wide at x = 10 ends at
    // 109, and the box starts at 120.
    m_neverShowAgain->setGeometry(fromFoot(m_noThanks->geometry().right() + 1 + adsMargin, boxUp, boxSize));
    m_spinner->setGeometry(fromFoot(w / 2 - 12, 13, QSize(24, 24)));
}

void AdsViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manager is installed, so the controls would keep their old places without this
    // call.
    layOutBand();
}

void AdsViewer::display()
{
    if (!m_view) {
        // Deleting without close() bypasses closeEvent(), so no discard is stored. The caller must
        // not keep the pointer after display().
        deleteLater();
        return;
    }
    m_neverShowAgain->setVisible(!m_campaign.neverShowOverridden);
    setWindowTitle(m_campaign.campaignTitle);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // For a free area of 1920 × 1040 at the origin and a 1100 × 600 window this is (959, 519)
        // - (549, 299) = (410, 220).
        move(available.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    // Set before the load, so closing counts as a discard even if the page never arrives.
    m_windowIsVisible = true;
    m_view->load(m_campaign.displayURL);
}

bool AdsViewer::openClicked(const QUrl &url)
{
    if (!CampaignWebPage::allows(url)) {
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
    // The box is hidden for an overriding campaign, and its state is then ignored here too.
    if (!m_campaign.neverShowOverridden && m_neverShowAgain->isChecked())
        AdsCampaign::setGlobalNeverShowAgain(*m_options.defaults);
    close();
}

void AdsViewer::closeEvent(QCloseEvent *event)
{
    if (m_windowIsVisible) {
        // Cleared first, so a further close event does not store the discard again.
        m_windowIsVisible = false;
        m_campaign.discard(*m_options.defaults);
    }
    QWidget::closeEvent(event);
}
