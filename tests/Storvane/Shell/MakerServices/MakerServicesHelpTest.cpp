/*
 * Tests where the help system looks for its services and what happens when a manual is opened. The
 * base address comes from user defaults, is held to a scheme rule and has each service's path put
 * below it; the help delegate passes the manuals' address on to CQHelp. One test follows a manual
 * from a local server through the cache to the right page of the viewer, and another opens it from
 * a folder with the page module missing and reads the log. Each test keeps its defaults in a
 * temporary folder, so nothing carries over between them that way.
 */
#include "Shell/MakerServices/HelpDelegate.h"
#include "Shell/MakerServices/MakerEndpoints.h"

#include "CQMacHelpViewerController.h"
#include "HelpZipBuilder.h"

#include "Foundation/UserDefaults.h"
#include "Services/Log.h"

#include "support/LocalHttpServer.h"
#include "support/QtTestRegistry.h"

#include "StorvaneTestPaths.h"

#include <QFile>
#include <QPdfDocument>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests differ in which viewer they use: the download test opens the shared one, the log test
// makes its own, so that the missing module affects no other test.
class MakerServicesHelpTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The base address: https anywhere, http only to the loopback host; anything else is the built-in one.
    void theBaseAddressFollowsTheSchemeRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        const QString builtIn = MakerEndpoints::defaultBaseURL().toString();
        // A null string means that the key is not written at all, which is a different case from
        // storing an empty one.
        QTest::newRow("nothing stored") << QString() << builtIn;
        QTest::newRow("https") << u"https://help.example.org/base"_s << u"https://help.example.org/base"_s;
        QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:8123"_s << u"http://127.0.0.1:8123"_s;
        // An IPv6 host needs its brackets in an address, or its colons could not be told from the
        // one before the port.
        QTest::newRow("http to ::1") << u"http://[::1]:8123"_s << u"http://[::1]:8123"_s;
        QTest::newRow("http to localhost") << u"http://localhost:8123"_s << u"http://localhost:8123"_s;
        QTest::newRow("http elsewhere") << u"http://help.example.org"_s << builtIn;
        QTest::newRow("http to a private address") << u"http://192.168.1.2"_s << builtIn;
        QTest::newRow("ftp") << u"ftp://help.example.org"_s << builtIn;
        QTest::newRow("file") << u"file:///etc"_s << builtIn;
        // An https address is not enough by itself: user details, a query or a missing host also
        // lead back to the built-in address.
        QTest::newRow("user and password") << u"https://a:b@help.example.org"_s << builtIn;
        QTest::newRow("query") << u"https://help.example.org/?x=1"_s << builtIn;
        QTest::newRow("no host") << u"https:///path"_s << builtIn;
        QTest::newRow("not an address") << u"not an address"_s << builtIn;
    }
    void theBaseAddressFollowsTheSchemeRule()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        if (!stored.isNull())
            defaults.setString(MakerEndpoints::baseURLKey, stored);
        QCOMPARE(MakerEndpoints::baseURL(defaults).toString(), used);
        // The domain ending .example is reserved and belongs to nobody, so the built-in address
        // names no real server.
        QVERIFY(MakerEndpoints::defaultBaseURL().host().endsWith(u".example"_s));
        QCOMPARE(MakerEndpoints::defaultBaseURL().scheme(), u"https"_s);
    }

    // Every service lies below the base, whose own path stays a prefix.
    void theEndpointsLieBelowTheBase()
    {
        // The base ends in a slash here and has no path at all in the last comparison; both must
        // give exactly one slash before the service's path.
        const QUrl base(u"https://help.example.org/maker/"_s);
        QCOMPARE(MakerEndpoints::endpoint(base, MakerEndpoints::newsletterPath).toString(),
                 u"https://help.example.org/maker/_newsletter/subscribe"_s);
        QCOMPARE(MakerEndpoints::endpoint(base, MakerEndpoints::firstLaunchPath).toString(),
                 u"https://help.example.org/maker/firstlaunch.php"_s);
        QCOMPARE(MakerEndpoints::endpoint(base, MakerEndpoints::campaignPath).toString(),
                 u"https://help.example.org/maker/currentcampaign.php"_s);
        QCOMPARE(MakerEndpoints::endpoint(QUrl(u"https://h.example.org"_s), MakerEndpoints::manualsPath).toString(),
                 u"https://h.example.org/Manuals"_s);
    }

    // The application's answers, and a pane's help through the port: the manual is fetched from the
    // server the user default names and opens at the pane's section.
    void aPanesHelpDownloadsAndOpensAtItsSection()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        // The server speaks plain http, which the scheme rule accepts because it runs on the
        // loopback host.
        defaults.setString(MakerEndpoints::baseURLKey, server.url(u"/"_s).toString());
        StorvaneHelpDelegate delegate(defaults, [] { return std::nullopt; });
        QCOMPARE(delegate.appHelpName(), u"Storvane"_s);
        QCOMPARE(delegate.appMajorVersionForHelp(), u"1.5"_s);
        QCOMPARE(delegate.manualsBaseURL(), server.url(u"/Manuals"_s));

        const QString manual = STORVANE_MANUAL_DIR;
        const QByteArray archive = HelpZipBuilder::bytes(
            folder.filePath(u"en.zip"_s), {{u"manual.pdf"_s, HelpZipBuilder::read(manual + u"/manual.pdf"_s)},
                                           {u"info.json"_s, HelpZipBuilder::read(manual + u"/info.json"_s)}});
        QVERIFY(!archive.isEmpty());
        // The three values choose the download and its place: version 1.5 is the one the delegate
        // reports, en is the language set below, and helpVersion 2 becomes part of the cache
        // folder's name, 1.5_2_en.
        server.route("GET", "/Manuals/Storvane/help.json",
                     LocalHttpServer::ok(R"({"versions":{"1.5":{"helpVersion":2,"languages":["en"]}}})"));
        server.route("GET", "/Manuals/Storvane/1.5/en.zip", LocalHttpServer::ok(archive));

        CQHelp help(std::make_unique<CQFixedReachability>(true));
        // The delegate, the cache folder, the language and the error presenter must all be in
        // place before a section is asked for, since that request starts the download.
        help.startWithDelegate(&delegate);
        help.setCacheBaseOverride(folder.filePath(u"cache"_s));
        help.setLocaleOverride(u"en"_s);
        QList<CQHelpError> errors;
        help.setErrorPresenter([&errors](const CQHelpError &error) { errors += error; });
        ManualHelpSections sections(help);
        // The spy is made before the section is requested, so the signal cannot slip by before the
        // wait begins.
        QSignalSpy done(&help, &CQHelp::prerequisitesChecked);
        CQMacHelpViewerController &viewer = CQMacHelpViewerController::shared();
        // The size is fixed so that the page positions measured below do not depend on how the
        // shared window was left.
        viewer.resize(1000, 720);
        sections.showSection(u"AnalyzeCast"_s);
        const bool ended = done.wait(20000);
        QVERIFY(ended);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(server.requestCount("/Manuals/Storvane/1.5/en.zip"), 1);
        QVERIFY(viewer.isVisible());
        QCOMPARE(QFileInfo(viewer.currentHelpURL()).absoluteFilePath(), folder.filePath(u"cache/1.5_2_en"_s));
        QVERIFY(viewer.pdfDocument());
        // The top of the view shows the Cast section's page.
        int top = -1;
        // Finds the first page whose lower edge is not above the top margin. With lower edges at
        // -900, -100 and 700 and a margin of 6, pages 0 and 1 are passed over and top becomes 2.
        for (int page = 0; page < viewer.pdfDocument()->pageCount() && top < 0; ++page)
            if (viewer.pageRectInViewport(page).bottom() >= viewer.pdfView()->documentMargins().top())
                top = page;
        // Page 0 is not accepted either: it would mean that the manual opened at its beginning and
        // not at the section. If no page matched, top is still -1 and fails here as well.
        QVERIFY(top > 0);
        QVERIFY(viewer.pdfDocument()->getAllText(top).text().contains(u"4.5 Cast"_s));
        viewer.close();
    }

    // A manual whose pages cannot be shown (their module is missing) leaves a line in the application's
    // log that names the module's file, as the window tells the writer.
    void theManualWithoutItsPagesIsLogged()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        StorvaneHelpDelegate delegate(defaults, [] { return std::nullopt; });
        // Reachability is off because this manual is opened straight from its folder and nothing
        // has to be downloaded.
        CQHelp help(std::make_unique<CQFixedReachability>(false));
        help.startWithDelegate(&delegate);
        QFile log(Logx::logger().currentPath());
        // The log may already hold lines from earlier tests, so its size is noted and only what is
        // added after it is read. A log that does not exist yet counts as size 0.
        const qint64 before = log.exists() ? log.size() : 0;

        // The folder handed over is the temporary one, which holds no page module, so the viewer
        // cannot load it.
        CQMacHelpViewerController viewer({folder.path()});
        help.openManualInViewer(viewer, STORVANE_MANUAL_DIR, std::nullopt);
        // The document itself still loads; only the view for its pages is absent, and
        // pagesProblem() says why.
        QVERIFY(viewer.pdfDocument());
        QVERIFY(!viewer.pdfView());
        QVERIFY(viewer.pagesProblem().contains(u"libCorlanHelpPdfView.so"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(before);
        const QString written = QString::fromUtf8(log.readAll());
        // The viewer's own text is searched for, so the log and the window must tell the same
        // story. On failure the new part of the log is printed.
        QVERIFY2(written.contains(u"help: "_s + viewer.pagesProblem()), qPrintable(written));
        viewer.close();
        // Takes the delegate away from the help object before the local objects are destroyed.
        help.startWithDelegate(nullptr);
    }
};

STORVANE_QTEST(MakerServicesHelpTest)

#include "MakerServicesHelpTest.moc"
