#include "AnalyzeTestSupport.h"

#include "Panes/Analyze/CommonClasses/SVPDFView.h"

#include "support/QtTestRegistry.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// A scroll area whose viewport is exactly as wide as the area: no frame, no scroll bars.
struct PdfViewStage
{
    explicit PdfViewStage(int clipWidth, int clipHeight = 600)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(clipWidth, clipHeight);
        area.show();
    }
    // The view with the document, placed into the area as the report panel places it.
    SVPDFView *show(const std::shared_ptr<QPdfDocument> &document, const QSizeF &pageSize, qreal margin)
    {
        auto *view = new SVPDFView;
        view->set(pageSize, margin);
        view->update(document);
        area.setWidget(view);
        return view;
    }

    QScrollArea area;
};

struct PageGeometryCase
{
    const char *name;
    int pages;
    qreal margin;
    int clipWidth;
    qreal scale;
    QSize viewSize;
    QRect firstPage;
    QRect lastPage;
};

// The unflipped frames of the worked example (page 1 at y 1970 to 2944, page 3 from −1), flipped: y from
// the top of the view.
const PageGeometryCase pageGeometryCases[] = {
    {"3 pages, margin 0", 3, 0, 752, 752.0 / 612, {752, 2944}, {0, 0, 752, 974}, {0, 1970, 752, 975}},
    {"3 pages, margin 125", 3, 125, 752, 502.0 / 612, {752, 1965}, {125, 0, 502, 650}, {125, 1315, 502, 651}},
    {"1 page, margin 0", 1, 0, 752, 752.0 / 612, {752, 973}, {0, 0, 752, 974}, {0, 0, 752, 974}},
    {"1 page, margin 125, narrow clip", 1, 125, 600, 350.0 / 612, {600, 452}, {125, 0, 350, 453}, {125, 0, 350, 453}},
};

} // namespace

class SVPDFViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAreLaidOutAsTheUnflippedFramesFlippedOnce_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(pageGeometryCases)); ++row)
            QTest::newRow(pageGeometryCases[row].name) << row;
    }
    void pagesAreLaidOutAsTheUnflippedFramesFlippedOnce()
    {
        QFETCH(int, row);
        const PageGeometryCase &geometry = pageGeometryCases[row];
        auto document = documentOf(pdfOfPages(geometry.pages));
        QVERIFY(document);
        PdfViewStage stage(geometry.clipWidth);
        SVPDFView *view = stage.show(document, {612, 792}, geometry.margin);
        QCOMPARE(view->clipView(), stage.area.viewport());
        QVERIFY(qAbs(view->scale() - geometry.scale) < 1e-9);
        QCOMPARE(view->size(), geometry.viewSize);
        QCOMPARE(view->totalHeight(), geometry.viewSize.height());
        const QList<SVPDFPage *> pages = view->pages();
        QCOMPARE(pages.size(), geometry.pages);
        QCOMPARE(pages.first()->geometry(), geometry.firstPage);
        QCOMPARE(pages.last()->geometry(), geometry.lastPage);
        for (int index = 0; index < pages.size(); ++index) {
            QCOMPARE(pages[index]->pageNumber(), index);
            QCOMPARE(pages[index]->scale(), view->scale());
        }
        QVERIFY(qAbs(view->separation() - 10 * geometry.scale) < 1e-9);
    }

    void aResizeMovesTheSamePagesAndRendersNothing()
    {
        auto document = documentOf(pdfOfPages(3));
        QVERIFY(document);
        PdfViewStage stage(752);
        SVPDFView *view = stage.show(document, {612, 792}, 0);
        // Painted once, so that every visible page has its picture.
        QVERIFY(!stage.area.grab().isNull());
        const QList<SVPDFPage *> before = view->pages();
        int rendered = 0;
        for (SVPDFPage *page : before)
            rendered += page->renderCount();
        QVERIFY(rendered > 0);

        stage.area.resize(502, 600);
        QCOMPARE(view->pages(), before);
        QVERIFY(qAbs(view->scale() - 502.0 / 612) < 1e-9);
        QCOMPARE(view->size(), QSize(502, 1965));
        QCOMPARE(before.first()->geometry(), QRect(0, 0, 502, 650));
        QCOMPARE(before.last()->geometry(), QRect(0, 1315, 502, 651));
        int renderedAfterResize = 0;
        for (SVPDFPage *page : before) {
            renderedAfterResize += page->renderCount();
            QVERIFY(!page->hasRenderedPicture()); // dropped for the new scale, drawn anew when painted
        }
        QCOMPARE(renderedAfterResize, rendered);

        QVERIFY(!stage.area.grab().isNull());
        QVERIFY(before.first()->renderCount() > 0);
        QVERIFY(before.first()->hasRenderedPicture());
    }

    // Showing another document makes the page widgets anew; the pages of the old document are gone.
    void anotherDocumentReplacesEveryPage()
    {
        PdfViewStage stage(752);
        SVPDFView *view = stage.show(documentOf(pdfOfPages(3)), {612, 792}, 0);
        const QList<SVPDFPage *> old = view->pages();
        QCOMPARE(old.size(), 3);
        auto second = documentOf(pdfOfPages(2));
        view->update(second);
        QCOMPARE(view->pages().size(), 2);
        QCOMPARE(view->pdfDocument(), second);
        QCOMPARE(view->height(), int(2 * (792 * 752.0 / 612) + 10 * 752.0 / 612));
    }

    void printingReportsEveryPageAndItsFrame()
    {
        PdfViewStage stage(752);
        SVPDFView *view = stage.show(documentOf(pdfOfPages(4)), {612, 792}, 0);
        QCOMPARE(view->knowsPageRange(), std::make_pair(1, 4));
        QCOMPARE(view->rectForPage(2), view->pages()[1]->geometry());
        QCOMPARE(view->rectForPage(4), view->pages()[3]->geometry());
        QVERIFY(view->rectForPage(0).isNull());
        QVERIFY(view->rectForPage(5).isNull());
    }

    // Once the loop is idle after a new scale or a scroll, the worker draws the pages in view and within
    // one screen below and above them; scrolling one screen then paints pictures that are ready.
    void pagesNearTheVisibleAreaAreRenderedAheadWhenIdle()
    {
        MainQueueTestDriver queue;
        PdfViewStage stage(752, 600);
        SVPDFView *view = stage.show(documentOf(pdfOfPages(8)), {612, 792}, 0);
        QVERIFY(runUntil(queue, [&] { return !view->rendersAhead(); }));
        // A new scale: pages 650 high, 10 apart; nothing is drawn before the loop idles.
        stage.area.resize(502, 600);
        const QList<SVPDFPage *> pages = view->pages();
        QVERIFY(view->rendersAhead());
        for (SVPDFPage *page : pages)
            QVERIFY(!page->hasCurrentPicture());
        const int aheadBefore = view->renderedAheadCount();

        QVERIFY(runUntil(queue, [&] { return !view->rendersAhead(); }));
        // In view 0–600, one screen below to 1200: the first page and the second (from 660).
        const auto drawn = [&] {
            QList<int> numbers;
            for (SVPDFPage *page : pages)
                if (page->hasCurrentPicture())
                    numbers.append(page->pageNumber());
            return numbers;
        };
        QCOMPARE(drawn(), (QList<int>{0, 1}));
        // The page in view may have been painted first; the one below was never shown.
        QCOMPARE(pages[1]->renderCount(), 0);
        QVERIFY(view->renderedAheadCount() > aheadBefore);

        // In view 1000–1600; from 400 to 2200 the first four pages are near.
        view->scroll(1000);
        QVERIFY(runUntil(queue, [&] { return !view->rendersAhead(); }));
        QCOMPARE(drawn(), (QList<int>{0, 1, 2, 3}));
        int rendered = 0;
        for (SVPDFPage *page : pages)
            rendered += page->renderCount();
        QVERIFY(!stage.area.grab().isNull());
        QVERIFY(pages[1]->debugCounter() > 0 && pages[2]->debugCounter() > 0);
        int renderedAfterPaint = 0;
        for (SVPDFPage *page : pages)
            renderedAfterPaint += page->renderCount();
        QCOMPARE(renderedAfterPaint, rendered);
    }

    // A page painted while the worker draws it takes the worker's picture instead of rendering again; a
    // picture finished for a page that went, or for a view that went, is dropped.
    void aPagePaintedWhileTheWorkerDrawsItTakesTheWorkersPicture()
    {
        MainQueueTestDriver queue;
        PdfViewStage stage(752, 600);
        SVPDFView *view = stage.show(documentOf(pdfOfPages(4)), {612, 792}, 0);
        QVERIFY(runUntil(queue, [&] { return !view->rendersAhead(); }));
        stage.area.resize(502, 600);
        SVPDFPage *first = view->pages().first();
        const int renderedBefore = first->renderCount();
        queue.runPending(); // the worker starts on the page in view
        QVERIFY(!stage.area.grab().isNull());
        QCOMPARE(first->renderCount(), renderedBefore);
        QVERIFY(first->hasCurrentPicture());
        QVERIFY(runUntil(queue, [&] { return !view->rendersAhead(); }));

        // Another document while the worker draws a page of the one before: the new pages are drawn.
        stage.area.resize(612, 600);
        queue.runPending();
        view->update(documentOf(pdfOfPages(2)));
        QVERIFY(runUntil(queue, [&] { return !view->rendersAhead(); }));
        const QList<SVPDFPage *> replaced = view->pages();
        QCOMPARE(replaced.size(), 2);
        QVERIFY(replaced[0]->hasCurrentPicture());
        QVERIFY(replaced[1]->hasCurrentPicture());

        // The view goes while the worker draws. Pass by pass until the worker is at work: running every
        // pass at once could also take in the worker's answer on a busy machine, and the next page's.
        stage.area.resize(700, 600);
        for (int pass = 0; pass < 100 && !view->rendersAhead(); ++pass)
            MainQueue::shared().runDue();
        QVERIFY(view->rendersAhead());
        delete stage.area.takeWidget();
        // The worker's answer was posted before the view went; it must find nothing to draw into.
        QVERIFY(runUntil(queue, [] { return !MainQueue::shared().hasPendingTasks(); }));
    }

    // Outside a scroll area there is no top distance and nothing to scroll; inside, it is the scroll offset.
    void topDistanceAndScrolling()
    {
        SVPDFView loose;
        loose.set({612, 792}, 0);
        loose.update(documentOf(pdfOfPages(2)));
        QCOMPARE(loose.topDistance(), std::nullopt);
        loose.scroll(100); // nothing to scroll

        PdfViewStage stage(752, 600);
        SVPDFView *view = stage.show(documentOf(pdfOfPages(3)), {612, 792}, 0);
        QCOMPARE(view->topDistance(), std::optional<int>(0));
        view->scroll(1200);
        QCOMPARE(stage.area.verticalScrollBar()->value(), 1200);
        QCOMPARE(view->topDistance(), std::optional<int>(1200));
        view->scroll(100000); // no further than the last screen
        QCOMPARE(view->topDistance(), std::optional<int>(2944 - 600));
    }
};

STORVANE_QTEST(SVPDFViewTest)

#include "SVPDFViewTest.moc"
