#include "EditorViewTestSupport.h"
#include "Popups/PopupTestSupport.h"

#include "support/QtTestRegistry.h"

#include "EditorView/PageView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/PageDrawing.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"

#include "Foundation/UserDefaults.h"

#include <QImage>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A scene of action paragraphs long enough for two pages.
QString longScene()
{
    QString outline = QStringLiteral("S\n  H \"INT. HALL - DAY\"\n");
    for (int i = 0; i < 40; ++i)
        outline += QStringLiteral("  G \"Anna walks the length of the hall and counts the doors, %1 of them.\"\n").arg(i);
    return outline;
}

// A scene of action paragraphs for nearly two pages, then speeches of several lines each.
QString sceneWithSpeeches()
{
    QString outline = QStringLiteral("S\n  H \"INT. HALL - DAY\"\n");
    for (int i = 0; i < 44; ++i)
        outline += QStringLiteral("  G \"Anna walks the length of the hall and counts the doors, %1 of them.\"\n").arg(i);
    for (int i = 0; i < 10; ++i) {
        outline += QStringLiteral("  St\n    P \"%1\"\n    D \"").arg(i % 2 ? QStringLiteral("BEN") : QStringLiteral("ANNA"));
        for (int sentence = 0; sentence < 8; ++sentence)
            outline += QStringLiteral("The doors are %1 and every one of them is locked. ").arg(i + sentence);
        outline += QStringLiteral("\"\n");
    }
    return outline;
}

// Return puts the next paragraph at once for the object's lifetime.
class FastReturn
{
public:
    FastReturn() { UserDefaults::standard().setString(QStringLiteral("fast"), QStringLiteral("1")); }
    ~FastReturn() { UserDefaults::standard().remove(QStringLiteral("fast")); }
    FastReturn(const FastReturn &) = delete;
    FastReturn &operator=(const FastReturn &) = delete;
};

QRect inView(const EditorView &view, BaseItem &item, EditorController &controller)
{
    QRectF united;
    for (const PageRect &rect : controller.pageQueries().pageRectsFor(item))
        if (rect.page)
            united |= view.toView(rect);
    return united.toAlignedRect();
}

// The last action paragraph whose end lies in the lower half of the visible area.
BaseItem *paragraphEndingLowInSight(PopupWorld &popup)
{
    const QRect visible = popup.world.view->visibleRect();
    BaseItem *chosen = nullptr;
    for (int n = 0; BaseItem *item = popup.world.item(ItemType::general, n); ++n) {
        const QRect rect = inView(*popup.world.view, *item, popup.controller());
        // Room below it for the new paragraph's line, so that no scroll moves the page.
        if (rect.bottom() < visible.bottom() - visible.height() / 5 && rect.bottom() > visible.center().y())
            chosen = item;
    }
    return chosen;
}

// The first pixel in sight that differs between the two grabs of the view and lies outside what was
// painted, the caret's places left out (its bar blinks on its own widget); none when every change was
// painted. `changed` counts the pixels that differ.
std::optional<QPoint> unpaintedChange(const QImage &before, const QImage &after, const QRect &visible,
                                      const QRegion &painted, const QRegion &caret, int &changed)
{
    changed = 0;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y) || caret.contains(QPoint(x, y)))
                continue;
            ++changed;
            if (!painted.contains(QPoint(x, y)))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

// What a page view paints: the runs of rows of a paint, and the area a new paragraph repaints.
class PagePaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowRunsJoinTheRowsThatTouch_data()
    {
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<QList<QRect>>("runs");
        QTest::newRow("nothing") << QRegion() << QList<QRect>{};
        QTest::newRow("one rectangle") << QRegion(10, 20, 30, 40) << QList<QRect>{QRect(10, 20, 30, 40)};
        // The caret's column left out of a band splits its rows into two rectangles: one run.
        QTest::newRow("a band around a hole") << QRegion(0, 0, 100, 50) - QRegion(40, 10, 1, 11)
                                              << QList<QRect>{QRect(0, 0, 100, 50)};
        QTest::newRow("rows that touch") << QRegion(0, 0, 100, 10) + QRegion(20, 10, 30, 5)
                                         << QList<QRect>{QRect(0, 0, 100, 15)};
        QTest::newRow("one row apart") << QRegion(0, 0, 100, 10) + QRegion(0, 11, 100, 5)
                                       << QList<QRect>{QRect(0, 0, 100, 10), QRect(0, 11, 100, 5)};
        QTest::newRow("a band at the top and the lines below")
            << QRegion(0, 42, 587, 28) + QRegion(0, 341, 587, 376)
            << QList<QRect>{QRect(0, 42, 587, 28), QRect(0, 341, 587, 376)};
    }
    void rowRunsJoinTheRowsThatTouch()
    {
        QFETCH(QRegion, region);
        QFETCH(QList<QRect>, runs);
        const std::vector<QRect> found = PageView::rowRuns(region);
        QCOMPARE(QList<QRect>(found.begin(), found.end()), runs);
    }

    // Runs of rows apart from each other, cutting through lines of text, are drawn as a paint of the
    // whole page draws them.
    void runsApartDrawAsTheWholePage()
    {
        PopupWorld popup(longScene());
        PageView *page = nullptr;
        for (PageView *view : popup.world.view->pageViews())
            if (view->page().managedNumber() == 1)
                page = view;
        QVERIFY(page);
        const QImage whole = page->grab().toImage();
        const int w = page->width();
        const int h = page->height();
        const QRegion region = QRegion(0, h / 5 + 3, w, h / 9) + QRegion(0, h / 2 + 5, w / 2, h / 7)
            + QRegion(w / 2 + 1, h / 2 + 5, w / 2, h / 7) + QRegion(0, h - h / 6, w, 20);
        QImage runs(whole.size(), whole.format());
        runs.setDevicePixelRatio(whole.devicePixelRatio());
        const QColor unpainted(255, 0, 255);
        runs.fill(unpainted);
        // The region is rendered with its bounding rectangle's corner at the offset.
        page->render(&runs, region.boundingRect().topLeft(), region);
        int ink = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = region.contains(QPoint(x, y));
                const QRgb expected = inside ? whole.pixel(x, y) : unpainted.rgb();
                if (runs.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
                ink += inside && qGray(expected) < 128 ? 1 : 0;
            }
        }
        // The runs cross text, or the comparison would show nothing.
        QVERIFY2(ink > 200, qPrintable(QString::number(ink)));
    }

    // A new paragraph paints what it moved: every pixel in sight that the Return changed lies in the
    // painted area, however the paint splits it into runs of rows.
    void anEnterPaintsEveryPixelItChanged()
    {
        FastReturn fast;
        PopupWorld popup(longScene());
        QVERIFY(popup.focusEditor());
        EditorView &view = *popup.world.view;
        BaseItem *paragraph = paragraphEndingLowInSight(popup);
        QVERIFY(paragraph);
        BaseItem *first = popup.world.item(ItemType::general, 0);
        QVERIFY(first && first != paragraph);
        popup.caretAtEnd(*paragraph);
        popup.world.settle();
        const int items = popup.count(ItemType::general);
        const QRect visible = view.visibleRect();
        const QRect above = inView(view, *first, popup.controller());
        QVERIFY(visible.contains(above));
        const std::optional<QRect> caretBefore = view.caretRectInView();
        QVERIFY(caretBefore);
        const QImage before = view.grab().toImage();

        QRegion painted;
        view.onPagePainted = [&painted](const QRegion &region) { painted += region; };
        QTest::keyClick(&view, Qt::Key_Return);
        popup.world.settle();
        view.onPagePainted = nullptr;
        QCOMPARE(popup.count(ItemType::general), items + 1);
        QCOMPARE(view.visibleRect(), visible);
        const std::optional<QRect> caretAfter = view.caretRectInView();
        QVERIFY(caretAfter && caretAfter->y() > caretBefore->y());
        const QImage after = view.grab().toImage();

        int changed = 0;
        const std::optional<QPoint> missed =
            unpaintedChange(before, after, visible, painted, QRegion(*caretBefore) + QRegion(*caretAfter), changed);
        if (missed)
            QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed but was not painted").arg(missed->x()).arg(missed->y())));
        QVERIFY(changed > 0);
    }

    // The page number sits below the page's lowest line, lower when that line comes near the page's
    // foot. Letters typed on a full page wrap a paragraph into a line more or one less, the page's last
    // line goes over to the next page and comes back, and the number moves down and up with it while
    // the lines' bands cut into it. What the screen shows, painted area by painted area, is after every
    // letter what a fresh drawing shows.
    void typingKeepsThePageNumberWholeWhereverItMoves()
    {
        PopupWorld popup(sceneWithSpeeches());
        QVERIFY(popup.focusEditor());
        EditorController &controller = popup.controller();
        EditorView &view = *popup.world.view;
        // At the actual size, where the bands of the lines that move cut into the number.
        const auto actualSize = std::find(EditorView::stepFactors.begin(), EditorView::stepFactors.end(), 1.0);
        QVERIFY(actualSize != EditorView::stepFactors.end());
        view.zoom(int(actualSize - EditorView::stepFactors.begin()));
        controller.revisions().setPageFooter(QStringLiteral("{Page}."), true);
        popup.world.settle();
        // The second page's foot in sight, the caret at the end of the last paragraph above the sight's middle.
        Page *second = nullptr;
        for (int n = 0; !second && popup.world.item(ItemType::general, n); ++n) {
            const std::vector<PageRect> rects = controller.pageQueries().pageRectsFor(*popup.world.item(ItemType::general, n));
            if (!rects.empty() && rects.front().page->previous() && !rects.front().page->previous()->previous())
                second = rects.front().page;
        }
        QVERIFY(second);
        const std::optional<QRect> frame = view.frameFor(*second);
        QVERIFY(frame);
        view.scrollArea()->verticalScrollBar()->setValue(frame->bottom() + 8 - view.visibleRect().height());
        popup.world.settle();
        const QRect visible = view.visibleRect();
        BaseItem *paragraph = nullptr;
        for (int n = 0; BaseItem *item = popup.world.item(ItemType::general, n); ++n) {
            const QRect rect = inView(view, *item, controller);
            if (visible.contains(rect) && rect.bottom() < visible.center().y())
                paragraph = item;
        }
        QVERIFY(paragraph);
        popup.caretAtEnd(*paragraph);
        popup.world.settle();
        view.scrollArea()->verticalScrollBar()->setValue(visible.top());
        popup.world.settle();
        PageView *pageView = nullptr;
        for (PageView *shown : view.pageViews())
            if (&shown->page() == second)
                pageView = shown;
        QVERIFY(pageView);
        // The page's view as the screen shows it, kept by the view's own paints (typing scrolls the
        // view a little, which moves what was painted without a paint); a grab into an image does not
        // change it.
        view.window()->repaint();
        QImage screen = pageView->grab().toImage();
        PageDrawing drawing(controller.proxies(), controller.textRenderer(), controller.revision(),
                            controller.appearance().pageDrawingSettings());
        const QString words = QStringLiteral(" and the last door stands open to the yard, where the rain has stopped and"
                                             " the lamps are lit one after another along the wall while Ben waits");
        int moves = 0;
        for (int letter = 0; letter < words.size(); ++letter) {
            const std::optional<PageDecoration> footerBefore = drawing.footer(*second);
            QVERIFY(footerBefore);
            QRegion painted;
            view.onPagePainted = [&painted](const QRegion &region) { painted += region; };
            QTest::keyClicks(&view, words.mid(letter, 1));
            popup.world.settle();
            view.onPagePainted = nullptr;
            QCOMPARE(pageView->geometry(), *frame);
            const std::optional<PageDecoration> footerAfter = drawing.footer(*second);
            QVERIFY(footerAfter);
            moves += footerAfter->baseline != footerBefore->baseline ? 1 : 0;
            const QImage fresh = pageView->grab().toImage();
            for (const QRect &rect : painted.translated(-frame->topLeft()) & pageView->rect()) {
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        screen.setPixel(x, y, fresh.pixel(x, y));
            }
            // The caret bar blinks on its own widget.
            const std::optional<QRect> caret = view.caretRectInView();
            QVERIFY(caret);
            const QRect inSight = (view.visibleRect() & *frame).translated(-frame->topLeft());
            int changed = 0;
            const std::optional<QPoint> stale = unpaintedChange(screen, fresh, inSight, QRegion(),
                                                                QRegion(caret->translated(-frame->topLeft())), changed);
            if (stale)
                QFAIL(qPrintable(QStringLiteral("letter %1: pixel %2,%3 of the page shows what was drawn before")
                                     .arg(letter + 1)
                                     .arg(stale->x())
                                     .arg(stale->y())));
        }
        // The letters moved the number down and back up, or they showed nothing of it.
        QVERIFY2(moves >= 2, qPrintable(QStringLiteral("the page number moved %1 times").arg(moves)));
    }

    // Return on the last line in sight still scrolls: the new paragraph's line comes into sight.
    void anEnterBelowTheLastLineInSightScrollsToIt()
    {
        FastReturn fast;
        PopupWorld popup(longScene());
        QVERIFY(popup.focusEditor());
        EditorView &view = *popup.world.view;
        // A paragraph ending below the first height in sight.
        BaseItem *paragraph = nullptr;
        for (int n = 0; !paragraph && popup.world.item(ItemType::general, n); ++n) {
            BaseItem *item = popup.world.item(ItemType::general, n);
            if (inView(view, *item, popup.controller()).bottom() > view.visibleRect().height() * 3 / 2)
                paragraph = item;
        }
        QVERIFY(paragraph);
        popup.caretAtEnd(*paragraph);
        popup.world.settle();
        const std::optional<QRect> caret = view.caretRectInView();
        QVERIFY(caret);
        // The caret's line is the last one in sight.
        QScrollBar *bar = view.scrollArea()->verticalScrollBar();
        bar->setValue(caret->bottom() + 2 - view.visibleRect().height());
        popup.world.settle();
        QVERIFY(view.visibleRect().contains(*caret));
        const int scrolled = bar->value();

        QTest::keyClick(&view, Qt::Key_Return);
        popup.world.settle();
        const std::optional<QRect> after = view.caretRectInView();
        QVERIFY(after && after->y() > caret->y());
        QVERIFY(bar->value() > scrolled);
        QVERIFY(view.visibleRect().contains(*after));
    }
};

STORVANE_QTEST(PagePaintTest)

#include "PagePaintTest.moc"
