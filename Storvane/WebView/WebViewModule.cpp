/*
 * Makes each web page: the report page without a parent, owned by the pointer returned.
 */
#include "WebView/WebViewModule.h"

#include "WebView/CampaignView.h"
#include "WebView/SVWebView.h"

std::unique_ptr<ReportWebPage> WebViewModule::makeReportPage()
{
    return std::make_unique<SVWebView>();
}

CampaignWebPage *WebViewModule::makeCampaignPage(QWidget *parent)
{
    return new CampaignView(parent);
}
