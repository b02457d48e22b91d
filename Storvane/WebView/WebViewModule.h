#pragma once

#include "Kit/Web/WebModule.h"

#include <QObject>

// The web engine's pages as a module that the application loads when it first shows one
// (loadWebModule); the library is also linked directly by its own tests.
class WebViewModule final : public QObject, public WebModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StorvaneWebModule_iid)
    Q_INTERFACES(WebModule)

public:
    std::unique_ptr<ReportWebPage> makeReportPage() override;
    CampaignWebPage *makeCampaignPage(QWidget *parent) override;
};
