/*
 * Takes reports through the real web renderer, from HTML to PDF, instead of using a fake one. The
 * first test drives a whole panel and follows one page view through three builds: with page
 * numbers, without them, and after a document change. The second calls WebReportRenderer directly
 * and records its answers by name, to see which of several overlapping requests is answered and
 * with what page. Rendering ends in its own time, so both tests run the document's queue until a
 * signal or an answer has arrived, and then judge the result by the text in the PDF.
 */
#include "AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/ReportRenderer.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"
#include "Panes/Analyze/CommonClasses/Tempinator.h"

#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/Web/WebModule.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtTestRegistry.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Model/Charakter.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"

#include <QFile>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// Three pages, each a section that ends with a page break; no word on them reads "Page".
std::optional<QString> threeSectionReport(const AnalyzeGenericReporterViewController::Elements &, const FilterObject &,
                                          bool)
{
    QString body;
    // The break follows sections 1 and 2 but not the last one, where it could add an empty fourth
    // page. Leaving "Page" out of the visible words means that a match for it can come from the
    // footer alone.
    for (int section = 1; section <= 3; ++section) {
        body += QStringLiteral("<section style=\"%1\"><h2>Lighthouse section %2</h2><p>Mara climbs the stairs.</p></section>")
                    .arg(section < 3 ? QStringLiteral("break-after: page") : QString())
                    .arg(section);
    }
    return QStringLiteral("<html><head><style>body{font:14px 'DejaVu Sans'}</style></head><body>") + body
           + QStringLiteral("</body></html>");
}

// Joins the text of all pages, with a line break after each so that words at a page's edge do not
// run together.
QString shownText(const SVPDFView &view)
{
    QString text;
    for (int page = 0; page < view.pdfDocument()->pageCount(); ++page)
        text += view.pdfDocument()->getAllText(page).text() + u'\n';
    return text;
}

} // namespace

class ReportWebEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReportGoesThroughTheWebViewIntoThePageView()
    {
        TestDocument document;
        ManagedObject *element = document.context().insert<Charakter>();
        TestReportPanel panel(nullptr); // the application's web renderer
        panel.page = threeSectionReport;
        panel.resize(700, 600);
        panel.show();
        // Counts the ended builds over the whole test, so the waits below expect 1, 2 and 3.
        QSignalSpy ended(&panel, &AnalyzeGenericReporterViewController::buildEnded);

        panel.generateReport({}, {element}, FilterObject(FilterObject::Names{{FilterNames::footnote, true}}), true, false);
        QVERIFY(runUntil(document.queue(), [&] { return ended.size() == 1; }));
        QVERIFY(!panel.progressShown());
        SVPDFView *view = panel.pdfView();
        QVERIFY(view);
        QCOMPARE(view->pages().size(), 3);
        // The panel was given no package with print settings, so US Letter is expected: 612 by 792
        // points. Rounding to whole points absorbs small fractions in the PDF's page size.
        QCOMPARE(view->pdfDocument()->pagePointSize(0).toSize(), QSize(612, 792));
        const QString withFooter = shownText(*view);
        for (int page = 1; page <= 3; ++page) {
            QVERIFY2(withFooter.contains(QStringLiteral("Lighthouse section %1").arg(page)), qPrintable(withFooter));
            QVERIFY2(withFooter.contains(QStringLiteral("Page %1").arg(page)), qPrintable(withFooter));
        }
        // One build leaves one file recorded for the panel, and that file has to be on disk while
        // its report is shown.
        QCOMPARE(Tempinator::recorded(&panel).size(), 1);
        QVERIFY(QFile::exists(Tempinator::recorded(&panel).first()));

        // Without the footnote filter, no page numbers.
        panel.generateReport({}, {element}, FilterObject(), true, true);
        QVERIFY(runUntil(document.queue(), [&] { return ended.size() == 2; }));
        // The view pointer comes from the first build, so this also relies on the panel filling
        // the same view again instead of making a new one.
        QCOMPARE(view->pages().size(), 3);
        const QString withoutFooter = shownText(*view);
        QVERIFY(withoutFooter.contains(QStringLiteral("Lighthouse section 3")));
        QVERIFY2(!withoutFooter.contains(QStringLiteral("Page")), qPrintable(withoutFooter));

        // A rebuild after a document change keeps the place.
        view->scroll(800);
        QCOMPARE(view->topDistance(), std::optional<int>(800));
        // The panel has no controller here, so the change is handed to it directly. It names the
        // shown element as updated, which makes the report out of date.
        ObjectChanges changes;
        changes.updated = {element};
        panel.coreDataNotification(CoreDataNotificationObject(changes, {}));
        QVERIFY(runUntil(document.queue(), [&] { return ended.size() == 3; }));
        QCOMPARE(panel.buildCount(), 3);
        QCOMPARE(view->pages().size(), 3);
        QCOMPARE(view->topDistance(), std::optional<int>(800));
        // The cover may not have been made at all, or may exist and be hidden; both mean that the
        // report is visible.
        QVERIFY(panel.messageCover() == nullptr || !panel.messageCover()->isVisible());
    }

    // The renderer keeps its web view from report to report; a report that replaces one still loading
    // is the only one answered, and each answer is the PDF of its own page.
    void theRendererKeepsItsViewAndAnswersTheLatestReport()
    {
        TestDocument document;
        WebReportRenderer renderer;
        const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                 QPageLayout::Point);
        const auto page = [](const QString &words) {
            return QStringLiteral("<html><body style=\"font:14px 'DejaVu Sans'\"><p>%1</p></body></html>").arg(words);
        };
        // Reads the first page, which is enough for these one-line reports. A PDF that does not
        // open gives an empty string, so the searches below fail instead of crashing.
        const auto textOf = [](const QByteArray &pdf) {
            auto held = documentOf(pdf);
            return held && held->pageCount() > 0 ? held->getAllText(0).text() : QString();
        };
        QStringList answers;
        // Makes a callback that files its answer under a name, for example "first:" followed by
        // the page's text, or by the message after a failure. The name is captured by value
        // because the callback runs after this function has returned.
        const auto answer = [&answers, &textOf](const QString &name) {
            return [&answers, &textOf, name](Result<QByteArray, Failure> printed) {
                answers << name + u':' + (printed.ok() ? textOf(printed.value()) : printed.error().message());
            };
        };

        ReportRenderer::Footer footer;
        renderer.render(page(QStringLiteral("Harbour lights")), layout, footer, answer(QStringLiteral("first")));
        QVERIFY(runUntil(document.queue(), [&] { return answers.size() == 1; }));
        QVERIFY2(answers.first().startsWith(QStringLiteral("first:")) && answers.first().contains(QStringLiteral("Harbour lights")),
                 qPrintable(answers.join(u'|')));
        // Kept for comparison: the later reports have to be rendered by this same view.
        ReportWebPage *view = renderer.renderingWebView();
        QVERIFY(view);

        // Replaced while it loads: only the second is answered, by the same view.
        renderer.render(page(QStringLiteral("Broken oars")), layout, footer, answer(QStringLiteral("dropped")));
        // The footer is switched on between the two requests, so "Page 1" in the answer shows that
        // the second report was printed with its own footer and not with that of the report it
        // replaced.
        footer.shown = true;
        renderer.render(page(QStringLiteral("Quiet shore")), layout, footer, answer(QStringLiteral("second")));
        QCOMPARE(renderer.renderingWebView(), view);
        QVERIFY(runUntil(document.queue(), [&] { return answers.size() == 2; }));
        QVERIFY2(answers[1].startsWith(QStringLiteral("second:")), qPrintable(answers.join(u'|')));
        QVERIFY2(answers[1].contains(QStringLiteral("Quiet shore")), qPrintable(answers[1]));
        QVERIFY2(answers[1].contains(QStringLiteral("Page 1")), qPrintable(answers[1]));
        // The name shows whose callback ran and the text whose page was printed; both are checked
        // because either could belong to the dropped report.
        QVERIFY2(!answers[1].contains(QStringLiteral("Broken oars")), qPrintable(answers[1]));

        // The next report, without the footer, prints none; a late answer of the dropped report would
        // have come before it.
        footer.shown = false;
        renderer.render(page(QStringLiteral("Low tide")), layout, footer, answer(QStringLiteral("third")));
        // Waits for at least three answers, so a surplus one does not make the wait run out; the
        // exact count on the next line then catches it.
        QVERIFY(runUntil(document.queue(), [&] { return answers.size() >= 3; }));
        QCOMPARE(answers.size(), 3);
        QCOMPARE(renderer.renderingWebView(), view);
        QVERIFY2(answers[2].startsWith(QStringLiteral("third:")) && answers[2].contains(QStringLiteral("Low tide")),
                 qPrintable(answers[2]));
        QVERIFY2(!answers[2].contains(QStringLiteral("Page")), qPrintable(answers[2]));
    }
};

STORVANE_QTEST(ReportWebEngineTest)

#include "ReportWebEngineTest.moc"
