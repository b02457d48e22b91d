#pragma once

#include "Kit/Web/WebModule.h"

#include <QWebEngineUrlRequestInterceptor>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// What a campaign page may load: the web addresses CampaignWebPage::allows, nothing else (no files, no
// other schemes). The page comes from the maker's server, not from the user, so it gets the web and no
// more. Any thread, as the engine asks.
class AdsRequestFilter final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit AdsRequestFilter(QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

// The campaign page of the maker's campaign window, on an off-the-record profile of its own (no cookie,
// cache or history reaches the disk), with the rules CampaignWebPage gives. Main thread.
class CampaignView final : public CampaignWebPage
{
    Q_OBJECT

public:
    explicit CampaignView(QWidget *parent = nullptr);
    // The page, its profile and its request filter go only once the engine has returned from whatever
    // it is doing.
    ~CampaignView() override;

    void load(const QUrl &url) override;
    QUrl url() const override;
    QString title() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AdsRequestFilter *m_filter = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
};
