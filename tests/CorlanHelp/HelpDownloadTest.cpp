#include "HelpManagerTestSupport.h"

#include "CQMacHelpProgressController.h"
#include "CQMacHelpViewerController.h"
#include "ManualArchive.h"

#include "Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QAbstractScrollArea>
#include <QDirIterator>
#include <QLabel>
#include <QPdfPageNavigator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeView>
#include <QMessageBox>
#include <QPdfDocument>
#include <QProgressBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace HelpManagerTestSupport;

namespace {

// Every file below `folder`, relative, sorted.
QStringList helpDownloadFilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        files += QDir(folder).relativeFilePath(walk.next());
    files.sort();
    return files;
}

} // namespace

// Downloads and their states, hostile archives, and the screens of the manager.
class HelpDownloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Hostile archives fail whole: nothing is written outside the temporary folder, and the manual
    // cached before stays as it was.
    void hostileArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("climbs out") << u"climb"_s << u"leaves its folder"_s;
        QTest::newRow("climbs out behind a folder") << u"deep climb"_s << u"leaves its folder"_s;
        QTest::newRow("absolute") << u"absolute"_s << u"absolute entry"_s;
        QTest::newRow("symbolic link") << u"symlink"_s << u"symbolic link"_s;
        QTest::newRow("device") << u"device"_s << u"not a plain file"_s;
        QTest::newRow("1 GB bomb") << u"bomb"_s << u"too large"_s;
        QTest::newRow("understated size") << u"liar"_s << u"damaged|more than it declares"_s;
        QTest::newRow("ratio over 100") << u"ratio"_s << u"unpacks to too much"_s;
        QTest::newRow("10,000 entries") << u"many"_s << u"more than 2000 entries"_s;
        QTest::newRow("1,900 empty files 500 folders deep") << u"deep"_s << u"more than 16 folders deep"_s;
        QTest::newRow("1,500 files in folders of their own") << u"folders"_s << u"more than 1000 folders"_s;
        QTest::newRow("no manual.pdf") << u"no manual"_s << u"no readable manual.pdf"_s;
        QTest::newRow("manual.pdf not a PDF") << u"not a pdf"_s << u"no readable manual.pdf"_s;
        QTest::newRow("truncated") << u"truncated"_s << u"not a readable ZIP archive"_s;
        QTest::newRow("altered byte") << u"altered"_s << u"damaged|more than it declares"_s;
    }
    void hostileArchivesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        const QString outside = fixture.root.filePath(u"outside"_s);
        QVERIFY(QDir().mkpath(outside));
        // The old manual is current for version 3 of another language, so the new one is still fetched.
        QVERIFY(fixture.placeCachedManual(u"1.5_3_de"_s));
        QVERIFY(fixture.placeCachedManual(u"1.5_3_en"_s));
        QFile marker(fixture.cacheFolder(u"1.5_3_en/marker"_s));
        QVERIFY(marker.open(QIODevice::WriteOnly) && marker.write("old") == 3);
        marker.close();
        const QStringList before = helpDownloadFilesBelow(fixture.root.path());

        using HelpZipBuilder::Entry;
        QList<Entry> extra;
        QByteArray archive;
        if (kind == u"climb")
            extra = {{u"../../outside/x"_s, "escaped"}};
        else if (kind == u"deep climb")
            extra = {{u"pictures/../../../outside/x"_s, "escaped"}};
        else if (kind == u"absolute")
            extra = {{outside + u"/x"_s, "escaped"}};
        else if (kind == u"symlink")
            extra = {HelpZipBuilder::symlink(u"link"_s, outside.toUtf8())};
        else if (kind == u"device")
            extra = {{u"fifo"_s, {}, S_IFIFO | 0644}};
        else if (kind == u"bomb")
            extra = {{u"bomb.bin"_s, QByteArray(1024 * 1024, '\0'), 0, 1024LL * 1024 * 1024}};
        else if (kind == u"liar")
            extra = {{u"liar.bin"_s, QByteArray(20 * 1024 * 1024, '\0'), 0, 100}};
        else if (kind == u"many")
            for (int entry = 0; entry < 10000; ++entry)
                extra.append({u"page%1.txt"_s.arg(entry), "p"});
        else if (kind == u"deep")
            for (int entry = 0; entry < 1900; ++entry)
                extra.append({u"x%1/"_s.arg(entry, 4, 10, QLatin1Char('0')) + u"d/"_s.repeated(499) + u"f"_s, {}});
        else if (kind == u"folders")
            for (int entry = 0; entry < 1500; ++entry)
                extra.append({u"p%1/q/f"_s.arg(entry), "p"});
        if (kind == u"ratio")
            archive = HelpZipBuilder::bytes(fixture.root.filePath(u"made.zip"_s),
                                            {{u"zeros.bin"_s, QByteArray(20 * 1024 * 1024, '\0'), 0, -1, Z_BEST_COMPRESSION}});
        else if (kind == u"no manual")
            archive = HelpZipBuilder::bytes(fixture.root.filePath(u"made.zip"_s), {{u"info.json"_s, manualInfo()}});
        else if (kind == u"not a pdf")
            archive = HelpZipBuilder::bytes(fixture.root.filePath(u"made.zip"_s),
                                            {{u"manual.pdf"_s, "%PDF-1.7 nothing more"}});
        else
            archive = fixture.manualArchive(extra);
        QVERIFY(!archive.isEmpty());
        if (kind == u"truncated")
            archive.truncate(archive.size() / 2);
        if (kind == u"altered")
            archive[archive.size() / 3] = char(archive[archive.size() / 3] ^ 0x5a);
        QVERIFY(QFile::remove(fixture.root.filePath(u"made.zip"_s)));

        fixture.serveIndex(helpIndex(4, {u"en"_s}));
        fixture.serveArchive(u"en"_s, LocalHttpServer::ok(archive));
        const std::optional<CQHelpError> error = fixture.check();
        QVERIFY(error);
        QVERIFY2(error->localizedDescription == u"The downloaded manual cannot be used."_s
                     && QRegularExpression(reason).match(error->localizedFailureReason).hasMatch(),
                 qPrintable(error->localizedDescription + u": "_s + error->localizedFailureReason));
        QCOMPARE(helpDownloadFilesBelow(fixture.root.path()), before);
        QCOMPARE(HelpZipBuilder::read(fixture.cacheFolder(u"1.5_3_en/marker"_s)), QByteArray("old"));
        QVERIFY(!CQMacHelpProgressController::shared().isVisible());
    }

    // The same archive, whole, replaces the cached folder of its name and leaves nothing else behind.
    void aGoodArchiveReplacesItsFolderWhole()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        QVERIFY(fixture.placeCachedManual(u"1.5_3_en"_s));
        QVERIFY(QFile(fixture.cacheFolder(u"1.5_3_en/stale"_s)).open(QIODevice::WriteOnly));
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        fixture.serveArchive(u"en"_s, LocalHttpServer::ok(fixture.manualArchive({{u"pictures/a.txt"_s, "a"}})));
        // The cached manual is current: nothing is fetched.
        QVERIFY(!fixture.check());
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/1.5/en.zip"), 0);
        QVERIFY(QDir(fixture.cacheFolder(u"1.5_3_en"_s)).removeRecursively());
        QVERIFY(fixture.placeCachedManual(u"1.5_3_en"_s));
        QVERIFY(QFile(fixture.cacheFolder(u"1.5_3_en/stale"_s)).open(QIODevice::WriteOnly));
        QVERIFY(QFile::remove(fixture.cacheFolder(u"1.5_3_en/manual.pdf"_s)));
        // Without its manual the folder is no manual: it is fetched again and replaced whole.
        QVERIFY(!fixture.check());
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/1.5/en.zip"), 1);
        QCOMPARE(helpDownloadFilesBelow(fixture.cacheBase()),
                 (QStringList{u"1.5_3_en"_s, u"1.5_3_en/info.json"_s, u"1.5_3_en/manual.pdf"_s, u"1.5_3_en/pictures"_s,
                              u"1.5_3_en/pictures/a.txt"_s}));
    }

    // A second opening while the first downloads is ignored; the first opens the manual once.
    void aSecondOpenDuringADownloadIsIgnored()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        LocalHttpServer::Response held = LocalHttpServer::ok(fixture.manualArchive());
        held.framing = LocalHttpServer::Framing::Hold;
        held.cutAfter = held.body.size() / 2;
        fixture.serveArchive(u"en"_s, held);
        QSignalSpy progressed(&fixture.help, &CQHelp::downloadProgressed);
        QSignalSpy done(&fixture.help, &CQHelp::prerequisitesChecked);
        fixture.help.openManualForSection(u"Write"_s);
        QVERIFY(progressed.wait(10000));
        QVERIFY(fixture.help.isCurrentlyCheckingPrerequisites());
        fixture.help.openManualForSection(u"AnalyzeCast"_s);
        fixture.help.openManual();
        // The server does not announce the size: the bar moves without a known amount.
        QVERIFY(CQMacHelpProgressController::shared().isVisible());
        QVERIFY(CQMacHelpProgressController::shared().isIndeterminate());
        QCOMPARE(progressed.last().at(1).toLongLong(), -1);
        CQMacHelpProgressController &progress = CQMacHelpProgressController::shared();
        QVERIFY(progress.rect().contains(progress.progressIndicator().geometry()));
        QVERIFY(!saveScreen(progress, u"HelpDownload-progress"_s).isEmpty());
        fixture.server.releaseHeld();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.size(), 1);
        QCOMPARE(fixture.errors.size(), 0);
        QCOMPARE(fixture.opened.size(), 1);
        QCOMPARE(fixture.opened.front().section, std::optional<QString>(u"Write"_s));
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/1.5/en.zip"), 1);
        QVERIFY(!progress.isVisible());
    }

    // A download announced with its size shows the fraction done.
    void aKnownSizeShowsTheFraction()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        LocalHttpServer::Response chunked = LocalHttpServer::ok(fixture.manualArchive());
        chunked.headers.append({"Content-Length", QByteArray::number(chunked.body.size())});
        chunked.framing = LocalHttpServer::Framing::NoLength;
        fixture.serveArchive(u"en"_s, chunked);
        QList<double> fractions;
        connect(&fixture.help, &CQHelp::downloadProgressed, this,
                [&fractions](qint64, qint64) { fractions += CQMacHelpProgressController::shared().currentProgress(); });
        QVERIFY(!fixture.check());
        QVERIFY(!fractions.isEmpty());
        QCOMPARE(fractions.last(), 1.0);
        QVERIFY(std::all_of(fractions.begin(), fractions.end(), [](double f) { return f >= 0 && f <= 1; }));
    }

    // Downloads stop at the size limit, whatever the server announces.
    void anOversizedDownloadStops_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("announced") << true;
        QTest::newRow("not announced") << false;
    }
    void anOversizedDownloadStops()
    {
        QFETCH(bool, announced);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.help.setArchiveLimits({}, 64 * 1024);
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        LocalHttpServer::Response big = LocalHttpServer::ok(QByteArray(512 * 1024, 'z'));
        big.framing = announced ? LocalHttpServer::Framing::Length : LocalHttpServer::Framing::Chunked;
        fixture.serveArchive(u"en"_s, big);
        const std::optional<CQHelpError> error = fixture.check();
        QVERIFY(error);
        QCOMPARE(error->localizedFailureReason, u"The manual is larger than 64 kB."_s);
        QCOMPARE(fixture.cacheListing(), QStringList());
    }

    // A download that never ends times out; a cut-off download fails; neither leaves a file.
    void brokenDownloadsFail_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("never answers") << int(LocalHttpServer::Framing::NeverAnswer) << u"did not answer"_s;
        QTest::newRow("stalls") << int(LocalHttpServer::Framing::Hold) << u"did not answer"_s;
        QTest::newRow("cut off") << int(LocalHttpServer::Framing::CutOff) << u"closed"_s;
    }
    void brokenDownloadsFail()
    {
        QFETCH(int, framing);
        QFETCH(QString, reason);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.help.setTimeoutMs(400);
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        LocalHttpServer::Response broken = LocalHttpServer::ok(fixture.manualArchive());
        broken.framing = LocalHttpServer::Framing(framing);
        broken.cutAfter = broken.body.size() / 3;
        fixture.serveArchive(u"en"_s, broken);
        const std::optional<CQHelpError> error = fixture.check();
        QVERIFY(error);
        QVERIFY2(error->localizedFailureReason.contains(reason, Qt::CaseInsensitive),
                 qPrintable(error->localizedFailureReason));
        QCOMPARE(fixture.cacheListing(), QStringList());
        fixture.server.closeAll();
    }

    // Offline, a cached manual of another language for this version opens, and nothing is asked.
    void offlineAnotherLanguageOpens()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.reachability->setReachable(false);
        QVERIFY(fixture.placeCachedManual(u"1.5_3_de"_s));
        QVERIFY(fixture.placeCachedManual(u"1.4_9_en"_s));
        QVERIFY(fixture.open(u"Write"_s));
        QCOMPARE(fixture.errors.size(), 0);
        QCOMPARE(fixture.opened.size(), 1);
        QCOMPARE(fixture.opened.front().folder, fixture.cacheFolder(u"1.5_3_de"_s));
        QCOMPARE(fixture.server.requests().size(), 0);
    }

    // With no usable cached manual the bundled one opens; without that too, error 500.
    void withoutACacheTheBundledManualOpens_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("bundled");
        QTest::newRow("offline, bundled") << false << true;
        QTest::newRow("offline, none") << false << false;
        QTest::newRow("server down, bundled") << true << true;
    }
    void withoutACacheTheBundledManualOpens()
    {
        QFETCH(bool, online);
        QFETCH(bool, bundled);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.reachability->setReachable(online);
        fixture.server.route("GET", "/Manuals/Storvane/help.json", LocalHttpServer::status(503, "Service Unavailable"));
        QVERIFY(fixture.placeCachedManual(u"1.4_3_en"_s));
        if (bundled)
            fixture.delegate.bundled = HelpTestSupport::bundledManualFolder();
        QVERIFY(fixture.open());
        QCOMPARE(fixture.server.requests().size(), online ? 1 : 0);
        if (bundled) {
            QCOMPARE(fixture.errors.size(), 0);
            QCOMPARE(fixture.opened.size(), 1);
            QCOMPARE(fixture.opened.front().folder, HelpTestSupport::bundledManualFolder());
        } else {
            QCOMPARE(fixture.opened.size(), 0);
            QCOMPARE(fixture.errors.size(), 1);
            QCOMPARE(fixture.errors.front().domain, u"CorlanHelp"_s);
            QCOMPARE(fixture.errors.front().code, 500);
            QCOMPARE(fixture.errors.front().localizedDescription, u"No Help Available"_s);
        }
    }

    // When a newer manual was wanted but could not be had (the list unreadable, the archive missing),
    // the manual already here opens with one quiet word, once a run; offline nothing is said.
    void aMissedNewerManualIsToldOnceBesideTheBundledOne_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("indexServed");
        QTest::addColumn<int>("notices");
        QTest::newRow("list unreadable") << true << false << 1;
        QTest::newRow("archive missing") << true << true << 1;
        QTest::newRow("offline") << false << false << 0;
    }
    void aMissedNewerManualIsToldOnceBesideTheBundledOne()
    {
        QFETCH(bool, online);
        QFETCH(bool, indexServed);
        QFETCH(int, notices);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.reachability->setReachable(online);
        if (indexServed) {
            fixture.serveIndex(helpIndex(3, {u"en"_s}));
            fixture.serveArchive(u"en"_s, LocalHttpServer::status(404, "Not Found"));
        } else {
            fixture.server.route("GET", "/Manuals/Storvane/help.json", LocalHttpServer::status(503, "Service Unavailable"));
        }
        fixture.delegate.bundled = HelpTestSupport::bundledManualFolder();
        for (int time = 0; time < 2; ++time) {
            QVERIFY(fixture.open());
            QCOMPARE(fixture.errors.size(), 0);
            QCOMPARE(fixture.opened.size(), time + 1);
            QCOMPARE(fixture.opened.back().folder, HelpTestSupport::bundledManualFolder());
            QCOMPARE(fixture.notices.size(), notices);
        }
        if (notices)
            QCOMPARE(fixture.notices.front(),
                     u"A newer manual could not be downloaded: this is the manual already on this computer."_s);
    }

    // The viewer shows a notice as a quiet line in its toolbar, and takes it away again.
    void theViewerShowsANoticeInItsToolbar()
    {
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder());
        auto *line = viewer.findChild<QLabel *>(u"helpNotice"_s);
        QVERIFY(line);
        QVERIFY(!line->isVisible());
        viewer.showNotice(u"Older manual."_s);
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(viewer.notice(), u"Older manual."_s);
        viewer.showNotice(QString());
        QTRY_VERIFY(!line->isVisible());
    }

    // Online with the server down, a cached manual opens instead of the error.
    void serverDownOpensTheCache()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        QVERIFY(fixture.placeCachedManual(u"1.5_2_en"_s));
        fixture.delegate.bundled = HelpTestSupport::bundledManualFolder();
        // A port nothing listens on any more: the server has gone.
        auto gone = std::make_unique<LocalHttpServer>();
        QVERIFY(gone->listen());
        fixture.delegate.manualsBase = gone->url(u"/Manuals"_s);
        gone.reset();
        QVERIFY(fixture.open(u"AnalyzeCast"_s));
        QCOMPARE(fixture.errors.size(), 0);
        QCOMPARE(fixture.opened.size(), 1);
        QCOMPARE(fixture.opened.front().folder, fixture.cacheFolder(u"1.5_2_en"_s));
        QCOMPARE(fixture.opened.front().section, std::optional<QString>(u"AnalyzeCast"_s));
    }

    // End to end: the manual is downloaded and shown in the viewer, and a section opens at its heading.
    void theDownloadedManualOpensInTheViewer()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.help.setManualOpener({});
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        fixture.serveArchive(u"en"_s, LocalHttpServer::ok(fixture.manualArchive()));
        CQMacHelpViewerController &viewer = CQMacHelpViewerController::shared();
        viewer.resize(1000, 720);
        QVERIFY(fixture.open());
        QCOMPARE(fixture.errors.size(), 0);
        QVERIFY(viewer.isVisible());
        QVERIFY(viewer.pdfDocument());
        QCOMPARE(viewer.pdfDocument()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(QFileInfo(viewer.currentHelpURL()).absoluteFilePath(), fixture.cacheFolder(u"1.5_3_en"_s));
        QVERIFY(HelpTestSupport::viewerPagesRendered(viewer));
        QVERIFY(!saveScreen(viewer, u"HelpViewer-downloaded-manual"_s).isEmpty());
        QCOMPARE(viewer.pdfView()->scrollArea().verticalScrollBar()->value(), 0);
        QVERIFY(fixture.open(u"AnalyzeCharacters"_s));
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/1.5/en.zip"), 1);
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/help.json"), 1);
        // At the section, well below the first page.
        QVERIFY(viewer.pdfView()->scrollArea().verticalScrollBar()->value() > viewer.pageRectInViewport(0).height());
        viewer.close();
    }

    // The alert of error 500, as the user sees it.
    void theErrorAlertShowsDescriptionAndReason()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        const std::unique_ptr<QMessageBox> alert = CQHelp::errorAlert(CQHelp::noHelpAvailableError());
        QCOMPARE(alert->text(), u"No Help Available"_s);
        QVERIFY(alert->informativeText().startsWith(u"The manual could not be downloaded"_s));
        alert->show();
        QVERIFY(QTest::qWaitForWindowExposed(alert.get()) || alert->isVisible());
        const QList<QLabel *> labels = alert->findChildren<QLabel *>();
        QList<QRect> textRects;
        for (QLabel *label : labels)
            if (label->text() == alert->text() || label->text() == alert->informativeText())
                textRects += QRect(label->mapTo(alert.get(), QPoint()), label->size());
        QCOMPARE(textRects.size(), 2);
        for (const QRect &rect : textRects)
            QVERIFY(alert->rect().contains(rect));
        QVERIFY(textRects[0].bottom() <= textRects[1].top());
        QVERIFY(!saveScreen(*alert, u"HelpAlert-no-help-available"_s).isEmpty());
        alert->close();
        // Nothing in the error: the alert keeps Qt's empty texts.
        const std::unique_ptr<QMessageBox> bare = CQHelp::errorAlert({});
        QVERIFY(bare->text().isEmpty());
        QVERIFY(bare->informativeText().isEmpty());
    }
};

STORVANE_QTEST(HelpDownloadTest)

#include "HelpDownloadTest.moc"
