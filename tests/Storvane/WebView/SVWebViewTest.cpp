/*
 * Takes the web view through loading HTML and printing it, then reads the PDF back as text to see
 * what reached the paper. The tests cover the strip kept free for the footer, the closures that
 * report a load, the pictures and scripts a page may use, and what a caller hears when a load or
 * print fails or the view is closed. Each test makes its own view, but the test home, the log and
 * the report cache are shared, so the tests use different folder and picture names.
 */
#include "PrintedPdf.h"
#include "WebViewTestSupport.h"

#include "WebView/SVWebView.h"

#include "Foundation/Paths.h"
#include "Services/AnalyzerCache.h"
#include "Services/Log.h"
#include "Reports/ReportPictures.h"

#include "support/QtTestRegistry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace WebViewTestSupport;

namespace {

// What the footer closures saw; the footer writes "Page <n>" at the foot of its rectangle.
struct FooterLog
{
    // Counts how often the height was asked, to show that one print asks once and not once per
    // page.
    int heightCalls = 0;
    // Page numbers from 1 in drawing order; rects holds the rectangle of the same call at the same
    // index.
    QList<int> pages;
    QList<QRectF> rects;
};

// The closures keep a reference to the log, so it has to live through every print of the view; the
// height is copied.
void wireFooter(SVWebView &view, FooterLog &log, float height)
{
    view.footerHeight = [&log, height] {
        ++log.heightCalls;
        return height;
    };
    view.drawFooter = [&log](QPainter &painter, const QRectF &rect, int page) {
        log.pages.append(page);
        log.rects.append(rect);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1").arg(page));
    };
}

// The lowest bottom edge of the numbered lines that stand on the page.
qreal lowestLine(const PrintedPdf &pdf, int page, int lineCount)
{
    // Stays 0 when none of the lines is on the page, which callers use to notice a page without
    // body text.
    qreal lowest = 0;
    // Which lines fall on a page is not known beforehand, so all are looked up and those that are
    // absent are passed over.
    for (int line = 1; line <= lineCount; ++line) {
        const QRectF bounds = pdf.boundsOf(page, lineName(line));
        if (!bounds.isNull())
            lowest = std::max(lowest, bounds.bottom());
    }
    return lowest;
}

bool contains(const QRectF &outer, const QRectF &inner, qreal tolerance)
{
    // With a tolerance of 0.5 the inner rectangle may stick out by half a point on any side, which
    // absorbs rounding in the text bounds.
    return outer.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(inner);
}

QString readLog()
{
    QFile file(Logx::logger().currentPath());
    // An unreadable log gives an empty string, so the search for a message fails and not the
    // reading.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString makeFolder(const QString &name)
{
    const QString path = TestEnvironment::home() + u'/' + name;
    // A folder that is already there is kept with its content, so files from before can still be
    // in it.
    QDir().mkpath(path);
    return path;
}

bool writePicture(const QString &path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The format is named, so the file is a PNG whatever its name ends in.
    return picture.save(path, "PNG");
}

QString imageTag(const QUrl &url, const QString &alt)
{
    // The alternative text is the probe: the engine lays it out only when the picture did not
    // load, and it can then be found in the PDF. Full encoding keeps spaces and quotes in a path
    // from breaking the attribute.
    return QStringLiteral("<img src=\"%1\" alt=\"%2\">").arg(url.toString(QUrl::FullyEncoded), alt);
}

} // namespace

class SVWebViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void footerKeepsItsHeightFreeOnEveryPage_data()
    {
        QTest::addColumn<float>("height");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("20 points") << 20.0f << QPageLayout::Portrait;
        QTest::newRow("36 points") << 36.0f << QPageLayout::Portrait;
        // Landscape swaps width and height, so a footer placed from the upright page would land in
        // the wrong spot.
        QTest::newRow("20 points, landscape") << 20.0f << QPageLayout::Landscape;
    }

    void footerKeepsItsHeightFreeOnEveryPage()
    {
        QFETCH(float, height);
        QFETCH(QPageLayout::Orientation, orientation);
        // Enough lines for three pages or more in all rows, so that first, middle and last pages
        // are covered.
        constexpr int lineCount = 120;
        SVWebView view;
        FooterLog log;
        wireFooter(view, log, height);
        QVERIFY(load(view, lines(lineCount)));
        QPageLayout layout = a4();
        layout.setOrientation(orientation);
        const auto printed = print(view, layout);
        QVERIFY2(printed.ok(), qPrintable(printed.ok() ? QString() : printed.error().message()));

        const PrintedPdf pdf(printed.value());
        QVERIFY(pdf.isReady());
        QVERIFY2(pdf.pageCount() >= 3, "the report should run over several pages");
        // The free strip must be the same on all pages, so the height is settled once for the
        // print.
        QCOMPARE(log.heightCalls, 1);
        QList<int> expectedPages;
        for (int page = 1; page <= pdf.pageCount(); ++page)
            expectedPages.append(page);
        QCOMPARE(log.pages, expectedPages);

        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QSizeF size = pdf.pageSize(page);
            QCOMPARE(size.width() > size.height(), orientation == QPageLayout::Landscape);
            // The strip sits on the bottom margin of 36 points, between the side margins. On a
            // page of 595 by 842 with height 20 it starts at 36 across and 786 down and is 523
            // wide.
            const QRectF footer(36, size.height() - 36 - height, size.width() - 72, height);
            QCOMPARE(log.rects[page], footer);
            const qreal lowest = lowestLine(pdf, page, lineCount);
            QVERIFY2(lowest > 0, qPrintable(QStringLiteral("page %1 has no body text").arg(page + 1)));
            // Positions grow downwards, so the lowest line has to end at or above the top of the
            // strip, with half a point for rounding.
            QVERIFY2(lowest <= footer.top() + 0.5,
                     qPrintable(QStringLiteral("page %1: text reaches %2, the footer starts at %3")
                                    .arg(page + 1).arg(lowest).arg(footer.top())));
            const QString footerText = QStringLiteral("Page %1").arg(page + 1);
            const QRectF footerBounds = pdf.boundsOf(page, footerText);
            QVERIFY2(!footerBounds.isNull(), qPrintable(footerText + QStringLiteral(" is not on its page")));
            QVERIFY2(contains(footer, footerBounds, 0.5),
                     qPrintable(QStringLiteral("page %1: footer text outside its rectangle").arg(page + 1)));
        }

        // Every line is still text, once and in order.
        const QString all = pdf.allText();
        // Each search starts at the line found before, so a line that comes too early counts as
        // out of order.
        qsizetype from = 0;
        for (int line = 1; line <= lineCount; ++line) {
            const qsizetype at = all.indexOf(lineName(line), from);
            QVERIFY2(at >= 0, qPrintable(lineName(line) + QStringLiteral(" is missing or out of order")));
            // A second hit would mean that a line was repeated at a page break or laid down twice
            // with the footer.
            QCOMPARE(all.indexOf(lineName(line), at + 1), -1);
            from = at;
        }
    }

    void withoutFooterHeightNothingIsKeptFreeOrDrawn()
    {
        SVWebView view;
        FooterLog log;
        // Both closures are set, but a height of 0 has to switch the drawing off as well as the
        // free strip.
        wireFooter(view, log, 0);
        QVERIFY(load(view, lines(60)));
        const auto printed = print(view);
        QVERIFY(printed.ok());
        const PrintedPdf pdf(printed.value());
        QVERIFY(log.pages.isEmpty());
        QVERIFY(!pdf.text(0).contains(QStringLiteral("Page 1")));
        // The text runs into the 20 points that a footer of 20 would keep free.
        QVERIFY(lowestLine(pdf, 0, 60) > pdf.pageSize(0).height() - 36 - 20);
    }

    void secondInitialiserCallsNoneOfItsClosures()
    {
        // A view made with a frame and names ignores the four closures set below, yet it still
        // loads and prints.
        SVWebView view(QRectF(10, 20, 300, 400), QStringLiteral("report"), QStringLiteral("reports"));
        QCOMPARE(view.frame(), QRectF(10, 20, 300, 400));
        QCOMPARE(view.frameName(), QStringLiteral("report"));
        QCOMPARE(view.groupName(), QStringLiteral("reports"));
        int calls = 0;
        view.didLoad = [&] { ++calls; };
        view.didFail = [&](const Failure &) { ++calls; };
        view.footerHeight = [&] {
            ++calls;
            return 20.0f;
        };
        view.drawFooter = [&](QPainter &, const QRectF &, int) { ++calls; };

        QVERIFY(load(view, lines(60)));
        const auto printed = print(view);
        QVERIFY(printed.ok());
        // One counter serves all four closures, so a call to any of them fails here.
        QCOMPARE(calls, 0);
        const PrintedPdf pdf(printed.value());
        QVERIFY(pdf.text(0).contains(lineName(1)));
        // The text has to reach into the strip that the 20 points would have kept free, which
        // shows that the height was not used either.
        QVERIFY(lowestLine(pdf, 0, 60) > pdf.pageSize(0).height() - 36 - 20);
    }

    void firstInitialiserHasTheSmallFrame()
    {
        const SVWebView view;
        QCOMPARE(view.frame(), QRectF(0, 0, 100, 100));
    }

    void didLoadRunsOncePerLoadWhateverTheFrames()
    {
        const QString assets = makeFolder(QStringLiteral("frames-assets"));
        QFile child(assets + QStringLiteral("/child.html"));
        QVERIFY(child.open(QIODevice::WriteOnly));
        child.write("<p>In a frame</p>");
        child.close();
        SVWebView view;
        // The frame's page is a local file and loads only because its folder is on the list.
        view.setAssetsFolders({assets});
        int loads = 0;
        int failures = 0;
        view.didLoad = [&] { ++loads; };
        view.didFail = [&](const Failure &) { ++failures; };
        const QString frame = QStringLiteral("<iframe src=\"%1\"></iframe>")
                                  .arg(QUrl::fromLocalFile(child.fileName()).toString(QUrl::FullyEncoded));

        // The page and its two frames are three documents; a closure that ran for each would count
        // 3 here.
        QVERIFY(load(view, QStringLiteral("<p>First load</p>") + frame + frame));
        QCOMPARE(loads, 1);
        // The same view loads again and adds exactly one. The accented and Greek letters show that
        // the text keeps its encoding on the way to the engine.
        QVERIFY(load(view, QStringLiteral("<p>Second load: Zoë Ångström, Σοφία</p>") + frame));
        QCOMPARE(loads, 2);
        const auto printed = print(view);
        QVERIFY(printed.ok());
        const QString text = PrintedPdf(printed.value()).allText();
        QVERIFY2(text.contains(QStringLiteral("Second load: Zoë Ångström, Σοφία")), qPrintable(text));
        // The new page takes the place of the old one and is not added to it.
        QVERIFY(!text.contains(QStringLiteral("First load")));
        QCOMPARE(failures, 0);
    }

    void aLoadReplacedBeforeItFinishedIsNoNews()
    {
        SVWebView view;
        int loads = 0;
        int failures = 0;
        view.didLoad = [&] { ++loads; };
        view.didFail = [&](const Failure &) { ++failures; };
        // The spy is made before the loads so that it also counts a signal sent during them.
        QSignalSpy finished(&view, &SVWebView::loadFinished);
        QVERIFY(view.loadHTMLString(lines(400)).ok());
        // No event loop runs between the two calls, so the first load is still open when this one
        // replaces it.
        QVERIFY(view.loadHTMLString(QStringLiteral("<p>The newer load</p>")).ok());
        QVERIFY(finished.wait(waitMilliseconds));
        QCOMPARE(loads, 1);
        QCOMPARE(failures, 0);
        const auto printed = print(view);
        QVERIFY(printed.ok());
        QVERIFY(PrintedPdf(printed.value()).allText().contains(QStringLiteral("The newer load")));
        // Asked again after the print, so that a late signal of the replaced load would be counted
        // too.
        QCOMPARE(finished.size(), 1);
    }

    void pictureReplacedUnderTheSameNameShowsOnTheNextLoad()
    {
        // Where the reports keep their pictures, under the name they give them.
        const QString picture = analyzerCopyPath(QStringLiteral("replaced-picture"));
        QVERIFY(writePicture(picture, 40, 40));
        // The same HTML serves both loads, so the address of the picture does not change; an
        // engine that kept pictures by address would show the old one.
        const QString html = QStringLiteral("<p>Before</p><img src=\"%1\" alt=\"Picture missing\"><p>After</p>")
                                 .arg(ReportPictures::attributeUrl(picture));
        SVWebView view;

        QVERIFY(load(view, html));
        auto printed = print(view);
        QVERIFY(printed.ok());
        // Keeps the first PDF for the comparison below, since printed is assigned again.
        const PrintedPdf first(printed.value());
        QVERIFY(!first.text(0).contains(QStringLiteral("Picture missing")));

        QVERIFY(writePicture(picture, 40, 120));
        QVERIFY(load(view, html));
        printed = print(view);
        QVERIFY(printed.ok());
        const PrintedPdf second(printed.value());
        QVERIFY(!second.text(0).contains(QStringLiteral("Picture missing")));
        // 80 pixels taller is 60 points further down.
        const qreal moved = second.boundsOf(0, QStringLiteral("After")).top()
                            - first.boundsOf(0, QStringLiteral("After")).top();
        // A CSS pixel is three quarters of a point: 120 less 40 is 80 pixels, and 80 times 0.75 is
        // 60.
        QVERIFY2(qAbs(moved - 60) < 1, qPrintable(QStringLiteral("the text after the picture moved %1").arg(moved)));
    }

    void onlyPicturesOfTheAllowedFoldersLoad()
    {
        const QString assets = makeFolder(QStringLiteral("allowed-assets"));
        const QString outside = makeFolder(QStringLiteral("outside"));
        QVERIFY(writePicture(assets + QStringLiteral("/asset.png"), 40, 40));
        QVERIFY(writePicture(outside + QStringLiteral("/secret.png"), 40, 40));
        const QString cached = analyzerCopyPath(QStringLiteral("allowed-picture"));
        QVERIFY(writePicture(cached, 40, 40));
        // A link left from before would make QFile::link fail, so it is removed first; it does not
        // matter if there was none.
        QFile::remove(assets + QStringLiteral("/linked.png"));
        QVERIFY(QFile::link(outside + QStringLiteral("/secret.png"), assets + QStringLiteral("/linked.png")));
        // A real listener on a free local port, so that a request for the remote picture would
        // arrive somewhere and be noticed.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));

        struct Case
        {
            const char *name;
            QUrl url;
            bool loads;
            bool logged; // refused by our filter (the engine itself refuses remote loads first)
        };
        const QList<Case> cases{
            {"picture in the assets", QUrl::fromLocalFile(assets + QStringLiteral("/asset.png")), true, false},
            {"picture in the report cache", QUrl::fromLocalFile(cached), true, false},
            {"file outside the allowed folders", QUrl::fromLocalFile(outside + QStringLiteral("/secret.png")), false,
             true},
            {"file reached through a link", QUrl::fromLocalFile(assets + QStringLiteral("/linked.png")), false, true},
            {"path that climbs out of the assets",
             QUrl(QUrl::fromLocalFile(assets).toString() + QStringLiteral("/../outside/secret.png")), false, true},
            {"remote picture",
             QUrl(QStringLiteral("http://127.0.0.1:%1/remote.png").arg(server.serverPort())), false, false},
        };
        for (const Case &row : cases) {
            SVWebView view;
            // Only the assets are named here, yet the picture in the report cache is expected to
            // load: the view allows that folder by itself.
            view.setAssetsFolders({assets});
            QVERIFY2(load(view, QStringLiteral("<p>Report</p>") + imageTag(row.url, QStringLiteral("Picture missing"))),
                     row.name);
            const auto printed = print(view);
            QVERIFY2(printed.ok(), row.name);
            const QString text = PrintedPdf(printed.value()).allText();
            // Shows that the page was printed at all; on a blank page the alternative text would
            // be absent and look like a loaded picture.
            QVERIFY2(text.contains(QStringLiteral("Report")), row.name);
            // The alternative text must be there exactly when the picture may not load.
            QVERIFY2(text.contains(QStringLiteral("Picture missing")) != row.loads, row.name);
            if (row.logged) {
                // The log names the address with its dots resolved:
                // allowed-assets/../outside/secret.png is looked up as outside/secret.png.
                const QString refused = QStringLiteral("Report page: refused to load ") + row.url.adjusted(QUrl::NormalizePathSegments).toString();
                QVERIFY2(readLog().contains(refused), qPrintable(QString::fromLatin1(row.name) + u'\n' + readLog()));
            }
        }
        // A connection becomes pending while the event loop runs, so this is asked after the loads
        // and prints.
        QVERIFY2(!server.hasPendingConnections(), "the remote picture reached the server");
    }

    void scriptsDoNotRun()
    {
        const QString outside = makeFolder(QStringLiteral("outside-scripts"));
        QFile script(outside + QStringLiteral("/run.js"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("document.body.textContent = 'External script ran';");
        script.close();
        SVWebView view;
        // Every way to run a script leaves its own mark: inline, from a file, and from the handler
        // of a picture that cannot load. The noscript text shows only when scripts are off, so
        // their absence is not just a matter of timing.
        QVERIFY(load(view, QStringLiteral("<p id=x>Static text</p>"
                                          "<script>document.getElementById('x').textContent = 'Inline script ran';</script>"
                                          "<script src=\"%1\"></script>"
                                          "<noscript>Scripts are off</noscript>"
                                          "<img src=\"missing.png\" alt=\"Picture missing\" "
                                          "onerror=\"this.alt = 'Handler ran'\">")
                                   .arg(QUrl::fromLocalFile(script.fileName()).toString(QUrl::FullyEncoded))));
        const auto printed = print(view);
        QVERIFY(printed.ok());
        const QString text = PrintedPdf(printed.value()).allText();
        QVERIFY2(text.contains(QStringLiteral("Static text")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Scripts are off")));
        QVERIFY(text.contains(QStringLiteral("Picture missing")));
        // Both script texts end in these words, so one check covers the inline script and the
        // file.
        QVERIFY(!text.contains(QStringLiteral("script ran")));
        QVERIFY(!text.contains(QStringLiteral("Handler ran")));
    }

    void htmlOverTwoMegabytesPrints()
    {
        // The filler is hidden, so the page is large for the engine but prints only two short
        // paragraphs.
        QString html = QStringLiteral("<html><body><p>Start of a large report</p><div style=\"display:none\">");
        const QString filler = QStringLiteral("<span>Hidden filler text of a large report.</span>\n");
        while (html.size() < 2'300'000)
            html += filler;
        html += QStringLiteral("</div><p>End of a large report</p></body></html>");
        // The engine's setHtml takes no content above 2 MB, so a page of this size has to reach it
        // another way. The text is plain ASCII, one byte a character, and 2,300,000 is above
        // 2,097,152.
        QVERIFY(html.toUtf8().size() > 2 * 1024 * 1024);
        SVWebView view;
        QVERIFY(load(view, html));
        const auto printed = print(view);
        QVERIFY(printed.ok());
        const QString text = PrintedPdf(printed.value()).allText();
        QVERIFY(text.contains(QStringLiteral("Start of a large report")));
        // The last paragraph stands behind the filler and would be lost if the page were cut off.
        QVERIFY(text.contains(QStringLiteral("End of a large report")));
    }

    void aPageThatCannotBeWrittenIsAnError()
    {
        // The temporary folder is made inside TMPDIR, here a plain file.
        const QString notAFolder = TestEnvironment::home() + QStringLiteral("/not-a-folder");
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", notAFolder.toLocal8Bit());
        SVWebView view;
        QSignalSpy finished(&view, &SVWebView::loadFinished);
        const auto written = view.loadHTMLString(QStringLiteral("<p>Report</p>"));
        // A null value means that TMPDIR was not set, so it is removed again and not left empty.
        // This comes before the checks, because a failed QVERIFY returns at once and later tests
        // would inherit the changed value.
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
        QVERIFY(!written.ok());
        QVERIFY2(written.error().message().contains(QStringLiteral("temporary folder")),
                 qPrintable(written.error().message()));
        // And it loads once the folder can be made.
        QVERIFY(load(view, QStringLiteral("<p>Report</p>")));
    }

    void aLoadThatFailsReachesTheOwnerAsAnError()
    {
        // A temporary folder of its own, so that the page the view writes can be found and
        // removed.
        const QString temporary = makeFolder(QStringLiteral("failing-load"));
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.toLocal8Bit());
        SVWebView view;
        int loads = 0;
        std::optional<QString> failure;
        view.didLoad = [&] { ++loads; };
        view.didFail = [&](const Failure &error) { failure = error.message(); };
        QSignalSpy finished(&view, &SVWebView::loadFinished);
        const auto written = view.loadHTMLString(QStringLiteral("<p>Report</p>"));
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
        // The page was written, so the call itself succeeds; the failure comes later, through
        // didFail.
        QVERIFY(written.ok());
        // The page goes before the engine reads it, which it does only once the event loop runs.
        QStringList pages;
        // The view puts its page into a folder made inside the temporary one, so the search goes
        // down into subfolders.
        QDirIterator files(temporary, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            pages.append(files.next());
        QCOMPARE(pages.size(), 1);
        QVERIFY(QFile::remove(pages.first()));
        QVERIFY(finished.wait(waitMilliseconds));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(loads, 0);
        QVERIFY(failure.has_value());
        QVERIFY2(failure->startsWith(QStringLiteral("The report could not be shown")), qPrintable(*failure));
    }

    void aSecondPrintWhileOneRunsIsAnError()
    {
        SVWebView view;
        QVERIFY(load(view, lines(10)));
        // An empty optional means that the completion has not run, which is different from a print
        // that ended in an error.
        std::optional<Result<QByteArray, Failure>> second;
        QEventLoop loop;
        std::optional<Result<QByteArray, Failure>> first;
        view.printToPdf(a4(), [&](Result<QByteArray, Failure> printed) {
            first.emplace(std::move(printed));
            loop.quit();
        });
        view.printToPdf(a4(), [&](Result<QByteArray, Failure> printed) { second.emplace(std::move(printed)); });
        // The refusal arrives within the call, before any event loop has run here, and leaves the
        // first print going.
        QVERIFY(second.has_value());
        QVERIFY(!second->ok());
        QCOMPARE(second->error().message(), QStringLiteral("The report is already being printed."));
        // A quit sent before exec is lost, so the loop is entered only while the answer is still
        // due. The timer ends the wait, and the check below then fails where the test would
        // otherwise hang.
        if (!first) {
            QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QVERIFY(first.has_value());
        QVERIFY(first->ok());
    }

    void aViewClosedWhilePrintingAnswersWithAnError()
    {
        auto view = std::make_unique<SVWebView>();
        QVERIFY(load(*view, lines(10)));
        std::optional<Result<QByteArray, Failure>> result;
        view->printToPdf(a4(), [&](Result<QByteArray, Failure> printed) { result.emplace(std::move(printed)); });
        // Closing the view answers the open print at once, so the result is there without an event
        // loop. The completion writes to result, which therefore has to outlive the view.
        view.reset();
        QVERIFY(result.has_value());
        QVERIFY(!result->ok());
        QCOMPARE(result->error().message(), QStringLiteral("The report was closed before it was printed."));
        // The engine finishes that print while the next view loads and prints.
        SVWebView next;
        QVERIFY(load(next, lines(10)));
        QVERIFY(print(next).ok());
    }

    void aViewClosedInItsPrintCompletionGoesCleanly()
    {
        // A plain pointer, because the completion below deletes the view and no other owner may do
        // it again.
        auto *view = new SVWebView;
        QVERIFY(load(*view, lines(10)));
        std::optional<Result<QByteArray, Failure>> result;
        QEventLoop loop;
        QSignalSpy destroyed(view, &QObject::destroyed);
        view->printToPdf(a4(), [&](Result<QByteArray, Failure> printed) {
            result.emplace(std::move(printed));
            // The view goes while its own print is still calling this closure, so it must not
            // touch its members after the call. The loop and the result belong to the test and can
            // still be used.
            delete view;
            loop.quit();
        });
        if (!result) {
            QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QVERIFY(result.has_value());
        QVERIFY(result->ok());
        // The view is gone by now, and was destroyed once; the spy keeps its count after the
        // object it watched.
        QCOMPARE(destroyed.size(), 1);
        SVWebView next;
        // Another view loads and prints afterwards, to show that the deletion left the engine
        // working.
        QVERIFY(load(next, lines(10)));
        QVERIFY(print(next).ok());
    }
};

STORVANE_QTEST(SVWebViewTest)

#include "SVWebViewTest.moc"
