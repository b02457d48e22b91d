#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <QtPlugin>

#include <functional>
#include <memory>

class QPageLayout;
class QPainter;

// The web engine's pages, reached without linking the engine: Qt WebEngine and what it brings (Quick,
// Qml models, Positioning, WebChannel and Chromium itself) would otherwise be mapped at every launch, while
// only a shown report or a maker's campaign uses them. The WebView library fills these interfaces and is
// loaded as a module the first time a page is asked for (loadWebModule). Main thread only.

// An offscreen page for one report: it loads the report's HTML and prints it to PDF, with a footer that
// its owner draws at the foot of every printed page. It runs no JavaScript and reads nothing but its own
// page, the report-picture cache and the asset folders it is given. Deleting it while a print runs
// completes that print with an error; the page goes once the engine has answered.
class ReportWebPage : public QObject
{
public:
    using QObject::QObject;
    ~ReportWebPage() override = default;

    // Called once per finished load (the page's frames do not count apart).
    std::function<void()> didLoad = [] {};
    // The height in points kept free for the footer at the foot of every printed page, asked once as a
    // print starts; 0 (or less) prints no footer.
    std::function<float()> footerHeight = [] { return 0.0f; };
    // Draws the footer of page `pageNumber` (1 for the first) into `rect`. The painter works in points of
    // the page, origin top left; `rect` spans the page between the side margins, directly above the
    // bottom margin, footerHeight() high. Called once per printed page.
    std::function<void(QPainter &painter, const QRectF &rect, int pageNumber)> drawFooter =
        [](QPainter &, const QRectF &, int) {};
    // Called when a load fails, with a message for the user.
    std::function<void(const Failure &failure)> didFail = [](const Failure &) {};

    // The folders of the open document's assets, whose files the page may show; none by default.
    virtual void setAssetsFolders(const QStringList &folders) = 0;
    // Loads the HTML (UTF-8); a load still running is replaced. An error, and nothing loaded, when the
    // page cannot be written where it loads from.
    virtual Result<void, Failure> loadHTMLString(const QString &html) = 0;

    using PrintCompletion = std::function<void(Result<QByteArray, Failure>)>;
    // Prints the loaded page to PDF on pages of the layout, with the footer described above. `completion`
    // gets the PDF, or an error with a message when printing fails (also when the page goes away first,
    // or while another print of this page is running).
    virtual void printToPdf(const QPageLayout &layout, PrintCompletion completion) = 0;
};

// A maker's campaign page in a window: web addresses only (http and https with a host), JavaScript on,
// no plug-ins, file access, downloads, permissions, full screen or windows of its own. A link the user
// clicks, or an address the page opens as a new window, is not followed: it is reported by linkClicked.
class CampaignWebPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~CampaignWebPage() override = default;

    // Whether the page may load the address: http or https with a host.
    static bool allows(const QUrl &url);

    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

Q_SIGNALS:
    // The main frame began to load an address the page allows.
    void loadStarted();
    // The main frame's load ended; `ok` is false for a failed one.
    void loadFinished(bool ok);
    // A clicked link or a new window's first address, whatever its scheme; the page stays where it was.
    void linkClicked(const QUrl &url);
};

// What the module gives: new pages, each owned by the caller (a campaign page by its parent).
class WebModule
{
public:
    virtual ~WebModule() = default;
    virtual std::unique_ptr<ReportWebPage> makeReportPage() = 0;
    virtual CampaignWebPage *makeCampaignPage(QWidget *parent) = 0;
};

#define StorvaneWebModule_iid "com.corlansoftware.storvane.WebModule/1"
Q_DECLARE_INTERFACE(WebModule, StorvaneWebModule_iid)

// The module, loaded on the first call (later calls answer at once; it is never unloaded: the engine
// cannot be stopped and started again in one process). It is looked for beside the program and beside
// the libraries the program was built with, which are the same folder once installed and differ only for
// the build's own tests. An error with a message for the user when it is missing or cannot be loaded,
// and when the application did not share its OpenGL contexts before it was made (WebEngineStartup), which
// the engine needs.
Result<WebModule *, Failure> loadWebModule();
// The same, looking in the folders given, in their order.
Result<WebModule *, Failure> loadWebModule(const QStringList &folders);
