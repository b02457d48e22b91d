#include "EditorViewTestSupport.h"
#include "Popups/PopupTestSupport.h"

#include "support/QtTestRegistry.h"

#include "EditorView/PageView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"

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

        // The caret bar blinks on its own widget: its places are left out of the comparison.
        const QRegion caret = QRegion(*caretBefore) + QRegion(*caretAfter);
        int changed = 0;
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            for (int x = visible.left(); x <= visible.right(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y) || caret.contains(QPoint(x, y)))
                    continue;
                ++changed;
                if (!painted.contains(QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed but was not painted").arg(x).arg(y)));
            }
        }
        QVERIFY(changed > 0);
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
