#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ReportWebPage;

// What a report panel asks of the engine that turns a report's HTML into PDF: load the page, print it on
// the layout's pages, with or without the page-number footer. The panel holds one renderer for its life;
// tests give it a fake, the application the web renderer below.
//
// render() never calls `done` from inside itself; it calls it exactly once later, unless the job is
// cancelled or another render() replaces it first (the replaced job's `done` is never called). Main
// thread only.
class ReportRenderer
{
public:
    struct Footer
    {
        bool shown = false;   // the page word and number at the foot of every page
        float height = 20;    // points kept free for it
        bool white = false;   // drawn in white, for a report in dark appearance
    };
    using Completion = std::function<void(Result<QByteArray, Failure>)>;

    virtual ~ReportRenderer() = default;
    virtual void render(const QString &html, const QPageLayout &layout, const Footer &footer, Completion done) = 0;
    // Drops the job running, if any: its `done` is never called.
    virtual void cancel() = 0;
    // The document's asset folders, whose pictures the next reports may show; nothing else of the
    // document is readable by a report page. A renderer that reads no files ignores them.
    virtual void setAssetFolders(const QStringList &) { }
};

// The renderer of the application: an offscreen page of the web module (loaded with the first report,
// whose answer is the module's error when it cannot be), kept from report to report (a new one only
// when the last is still busy printing a dropped report), its load followed by a print to PDF. A kept
// view keeps its engine profile and renderer process: a new one costs more than the load itself. The
// footer reads "Page 3" (localized), starting at the horizontal middle of the footer, on its lower edge.
class WebReportRenderer final : public ReportRenderer
{
public:
    WebReportRenderer();
    ~WebReportRenderer() override;

    void render(const QString &html, const QPageLayout &layout, const Footer &footer, Completion done) override;
    void cancel() override;
    void setAssetFolders(const QStringList &folders) override { m_assetFolders = folders; }

    // The view of the running or last report; null before the first.
    ReportWebPage *renderingWebView() const { return m_view.get(); }

private:
    std::unique_ptr<ReportWebPage> m_view;
    QStringList m_assetFolders;
    std::shared_ptr<bool> m_current; // true while the running job may still report
    std::shared_ptr<bool> m_printing; // true while m_view prints (for a job running or dropped)
};
