#pragma once

#include "Shell/MakerServices/Ads.h"

#include <QLocale>
#include <QWidget>

#include <functional>

class CampaignWebPage;
class QCheckBox;
class QProgressBar;
class QPushButton;
class UserDefaults;

// The campaign window: the campaign's page above a band with "No Thanks", the opt-out box, a spinner
// while the page loads, and "Open" (Return), which hands the promoted page to the user's browser. Content
// 1100 × 600, at least 600 × 300, titled with the campaign's title. The page runs in an off-the-record
// profile, with JavaScript but no plug-ins, file access, downloads, permissions or windows of its own; a
// link the user clicks is not followed here but opened in the browser, when it is a web address. Closing
// the window in any way discards the campaign for good; "No Thanks" with the box ticked also opts out of
// every later campaign that does not override it. The window deletes itself when closed. The page comes
// from the web module (loadWebModule); without it the window logs why and is never shown, and the
// campaign stays for a later launch. Main thread.
class AdsViewer final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        UserDefaults *defaults = nullptr;            // the standard defaults when null
        std::function<void(const QUrl &)> openUrl;   // the desktop's opener when empty
        QLocale locale;
    };

    static constexpr int contentWidth = 1100;
    static constexpr int contentHeight = 600;
    static constexpr int bandHeight = 52;

    AdsViewer(const AdsCampaign &campaign, Options options, QWidget *parent = nullptr);
    ~AdsViewer() override;

    // Centres the window, brings it to the front and loads the campaign's page.
    void display();

    void openPromotedPage();
    void noThankYou();

    const AdsCampaign &campaign() const { return m_campaign; }
    // The campaign's page; null when the web module could not be loaded.
    CampaignWebPage *webView() const { return m_view; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *noThanksButton() const { return m_noThanks; }
    QCheckBox *neverShowAgainBox() const { return m_neverShowAgain; }
    QProgressBar *spinner() const { return m_spinner; }

    // Hands a clicked address to the browser when it is a web address; false when it was not opened.
    bool openClicked(const QUrl &url);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString text(const QString &key) const;
    void layOutBand();

    AdsCampaign m_campaign;
    Options m_options;
    bool m_windowIsVisible = false;
    CampaignWebPage *m_view = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_noThanks = nullptr;
    QCheckBox *m_neverShowAgain = nullptr;
    QProgressBar *m_spinner = nullptr;
};
