#include "Shell/MakerServices/AdsViewer.h"

#include "Foundation/UserDefaults.h"

#include "Kit/ScreenGrab.h"
#include "Kit/Web/WebModule.h"

#include "support/LocalHttpServer.h"
#include "support/QtTestRegistry.h"

#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The campaign's page: a heading, and a link that fills the top left corner so a click there hits it.
QByteArray campaignWindowPage(const QByteArray &href, const QByteArray &script = {})
{
    return "<!DOCTYPE html><html><head><title>Spring</title><style>body{margin:0;font:24px sans-serif;"
           "background:#f4efe6}#link{position:absolute;left:0;top:0;width:400px;height:200px;display:block;"
           "background:#2b5d8a;color:white;padding:20px;box-sizing:border-box}h1{position:absolute;left:440px;"
           "top:40px}</style></head><body><a id=\"link\" href=\""
           + href + "\">Spring offer</a><h1>Storvane 2 — twenty percent off until May</h1>" + script
           + "</body></html>";
}

// A campaign whose page the local server gives, a window for it, and what it handed to the browser.
struct CampaignWindowWorld
{
    explicit CampaignWindowWorld(const QByteArray &page = campaignWindowPage("https://maker.example.org/offer"),
                                 const QLocale &locale = QLocale(QLocale::English))
    {
        if (!server.listen())
            qFatal("Fatal error: the local server does not listen (AdsViewerTest.cpp)");
        server.route("GET", "/spring", LocalHttpServer::ok(page, "text/html; charset=utf-8"));
        defaults = std::make_unique<UserDefaults>(folder.filePath(u"defaults.plist"_s));
        campaign.campaignID = u"spring"_s;
        campaign.campaignTitle = u"Spring Sale"_s;
        campaign.displayURL = server.url(u"/spring"_s);
        campaign.promotedURL = QUrl(u"https://maker.example.org/buy"_s);
        AdsViewer::Options options;
        options.defaults = defaults.get();
        options.locale = locale;
        options.openUrl = [this](const QUrl &url) { opened.append(url); };
        viewer = new AdsViewer(campaign, std::move(options));
    }
    ~CampaignWindowWorld() { delete viewer.data(); }

    // Shows the window and waits until its page has loaded.
    bool displayAndLoad()
    {
        if (!viewer->webView())
            return false; // the web module was not found beside the program or its libraries
        QSignalSpy loaded(viewer->webView(), &CampaignWebPage::loadFinished);
        viewer->display();
        return loaded.wait(20000) && loaded.first().value(0).toBool();
    }

    LocalHttpServer server;
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    AdsCampaign campaign;
    QList<QUrl> opened;
    QPointer<AdsViewer> viewer;
};

} // namespace

class AdsViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window's frames: the page above a 52 px band, "No Thanks" and the box at the left, "Open" at the
    // right, the spinner in the middle; they keep their places when the window grows.
    void theWindowIsLaidOutFromItsFrames()
    {
        CampaignWindowWorld world;
        AdsViewer &viewer = *world.viewer;
        QVERIFY(world.displayAndLoad());
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.windowTitle(), u"Spring Sale"_s);
        QCOMPARE(viewer.size(), QSize(1100, 600));
        QCOMPARE(viewer.minimumSize(), QSize(600, 300));
        QCOMPARE(viewer.webView()->geometry(), QRect(0, 0, 1100, 548));
        QCOMPARE(viewer.openButton()->text(), u"Open in Browser"_s);
        QVERIFY(viewer.openButton()->isDefault());
        QCOMPARE(viewer.openButton()->geometry().right(), 1100 - 10 - 1);
        QCOMPARE(viewer.openButton()->geometry().bottom(), 600 - 10 - 1);
        QCOMPARE(viewer.openButton()->width(), viewer.openButton()->sizeHint().width() + 12);
        QCOMPARE(viewer.noThanksButton()->geometry().topLeft(),
                 QPoint(10, 600 - 10 - viewer.noThanksButton()->height()));
        QCOMPARE(viewer.neverShowAgainBox()->x(), viewer.noThanksButton()->geometry().right() + 1 + 10);
        QVERIFY(viewer.neverShowAgainBox()->isVisible());
        QVERIFY(viewer.neverShowAgainBox()->geometry().right() < viewer.spinner()->x());
        QCOMPARE(viewer.spinner()->geometry(), QRect(538, 600 - 13 - 24, 24, 24));
        // The page has loaded, so the spinner has stopped.
        QVERIFY(!viewer.spinner()->isVisible());
        QCOMPARE(world.server.requestCount("/spring"), 1);
        QTest::qWait(300); // the engine's first frame reaches the widget after the load
        QVERIFY(!saveScreen(viewer, u"maker-campaign-window"_s).isEmpty());

        viewer.resize(1300, 700);
        QCOMPARE(viewer.webView()->geometry(), QRect(0, 0, 1300, 648));
        QCOMPARE(viewer.openButton()->geometry().right(), 1300 - 10 - 1);
        QCOMPARE(viewer.noThanksButton()->geometry().bottom(), 700 - 10 - 1);
    }

    // Every way of closing discards the campaign; only "No Thanks" with the box ticked opts out of all
    // campaigns; only "Open" hands the promoted page to the browser.
    void everyCloseDiscardsTheCampaign_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("optedOut");
        QTest::addColumn<bool>("openedPromoted");
        QTest::newRow("title bar close, box ticked") << u"close"_s << true << false << false;
        QTest::newRow("no thanks") << u"no"_s << false << false << false;
        QTest::newRow("no thanks, box ticked") << u"no"_s << true << true << false;
        QTest::newRow("open") << u"open"_s << false << false << true;
        QTest::newRow("return opens") << u"return"_s << false << false << true;
    }
    void everyCloseDiscardsTheCampaign()
    {
        QFETCH(QString, how);
        QFETCH(bool, ticked);
        QFETCH(bool, optedOut);
        QFETCH(bool, openedPromoted);
        CampaignWindowWorld world;
        QVERIFY(world.displayAndLoad());
        QVERIFY(QTest::qWaitForWindowExposed(world.viewer.data()));
        QVERIFY(!world.campaign.hasBeenDiscardedBefore(*world.defaults));
        world.viewer->neverShowAgainBox()->setChecked(ticked);
        if (how == u"close")
            QVERIFY(world.viewer->close());
        else if (how == u"no")
            QTest::mouseClick(world.viewer->noThanksButton(), Qt::LeftButton);
        else if (how == u"open")
            QTest::mouseClick(world.viewer->openButton(), Qt::LeftButton);
        else
            QTest::keyClick(world.viewer.data(), Qt::Key_Return);
        QVERIFY(!world.viewer->isVisible());
        QVERIFY(world.campaign.hasBeenDiscardedBefore(*world.defaults));
        QCOMPARE(AdsCampaign::globalNeverShowAgainIsSet(*world.defaults), optedOut);
        QCOMPARE(world.opened, openedPromoted ? QList<QUrl>{world.campaign.promotedURL} : QList<QUrl>{});
        // The window goes once it has closed.
        QTRY_VERIFY(world.viewer.isNull());
    }

    // A campaign that overrides the opt-out hides the box, and a ticked box then opts out of nothing.
    void anOverridingCampaignHidesTheBox()
    {
        CampaignWindowWorld world;
        delete world.viewer.data();
        world.campaign.neverShowOverridden = true;
        AdsViewer::Options options;
        options.defaults = world.defaults.get();
        options.openUrl = [&world](const QUrl &url) { world.opened.append(url); };
        world.viewer = new AdsViewer(world.campaign, std::move(options));
        QVERIFY(world.displayAndLoad());
        QVERIFY(!world.viewer->neverShowAgainBox()->isVisible());
        world.viewer->neverShowAgainBox()->setChecked(true);
        world.viewer->noThankYou();
        QVERIFY(!AdsCampaign::globalNeverShowAgainIsSet(*world.defaults));
        QVERIFY(world.campaign.hasBeenDiscardedBefore(*world.defaults));
    }

    // A link the user clicks leaves for the browser when it is a web address, and is dropped otherwise;
    // the window keeps its page either way.
    void aClickedLinkGoesToTheBrowser_data()
    {
        QTest::addColumn<QByteArray>("href");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QByteArray("https://maker.example.org/offer") << true;
        QTest::newRow("http") << QByteArray("http://maker.example.org/offer") << true;
        QTest::newRow("file") << QByteArray("file:///etc/hostname") << false;
        QTest::newRow("mail") << QByteArray("mailto:sales@maker.example.org") << false;
    }
    void aClickedLinkGoesToTheBrowser()
    {
        QFETCH(QByteArray, href);
        QFETCH(bool, opened);
        CampaignWindowWorld world(campaignWindowPage(href));
        QVERIFY(world.displayAndLoad());
        QVERIFY(QTest::qWaitForWindowExposed(world.viewer.data()));
        const QUrl shown = world.viewer->webView()->url();
        // The engine's drawing surface, at the end of the page's focus proxies.
        QWidget *surface = world.viewer->webView()->focusProxy();
        QVERIFY(surface);
        while (surface->focusProxy())
            surface = surface->focusProxy();
        QTest::qWait(300);
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
        if (opened)
            QTRY_COMPARE_WITH_TIMEOUT(world.opened, QList<QUrl>{QUrl(QString::fromLatin1(href))}, 10000);
        else
            QTest::qWait(1000);
        if (!opened)
            QVERIFY(world.opened.isEmpty());
        QCOMPARE(world.viewer->webView()->url(), shown);
        QVERIFY(world.viewer->isVisible());
    }

    // The page's own loads: web addresses only. A script that sends the page to a file, or asks for a file
    // by request, gets nothing; the page stays where it was.
    void thePageReachesNothingButTheWeb()
    {
        const QByteArray script =
            "<script>var r=new XMLHttpRequest();r.onload=function(){document.title='READ '+r.responseText};"
            "r.onerror=function(){document.title='REFUSED'};try{r.open('GET','file:///etc/hostname');r.send()}"
            "catch(e){document.title='REFUSED'}"
            "setTimeout(function(){location.href='file:///etc/hostname'},50);</script>";
        CampaignWindowWorld world(campaignWindowPage("https://maker.example.org/offer", script));
        QVERIFY(world.displayAndLoad());
        QTRY_COMPARE_WITH_TIMEOUT(world.viewer->webView()->title(), u"REFUSED"_s, 10000);
        QTest::qWait(500);
        QCOMPARE(world.viewer->webView()->url(), world.campaign.displayURL);
        QVERIFY(world.opened.isEmpty());
    }

    void theFilterAllowsWebAddressesOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << u"https://maker.example.org/a.png"_s << true;
        QTest::newRow("http") << u"http://127.0.0.1:8080/spring"_s << true;
        QTest::newRow("upper case scheme") << u"HTTPS://maker.example.org/"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("qrc") << u"qrc:/makerservices/CQAds.en.strings"_s << false;
        QTest::newRow("ftp") << u"ftp://maker.example.org/a"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("no host") << u"https:///a"_s << false;
    }
    void theFilterAllowsWebAddressesOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(CampaignWebPage::allows(QUrl(url)), allowed);
    }

    void theTextsFollowTheLanguage()
    {
        CampaignWindowWorld world(campaignWindowPage("https://maker.example.org/offer"), QLocale(u"de_DE"_s));
        QCOMPARE(world.viewer->openButton()->text(), u"Im Browser öffnen"_s);
        QCOMPARE(world.viewer->noThanksButton()->text(), u"Nein danke"_s);
        QCOMPARE(world.viewer->neverShowAgainBox()->text(), u"Keine Angebote mehr zeigen"_s);
    }
};

STORVANE_QTEST(AdsViewerTest)

#include "AdsViewerTest.moc"
