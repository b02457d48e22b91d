#include "EditorInputTestSupport.h"
#include "EditorViewTestSupport.h"

#include "../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTyping.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Page.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Services/NamedColors.h"
#include "Services/Preferences.h"
#include "EditorView/EditorOverlay.h"
#include "EditorView/PageView.h"

#include "Foundation/UserDefaults.h"
#include "ObjectStore/ObjectContext.h"

#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <set>

namespace {

BaseItem *firstOfPages(EditorController &controller, ItemType type)
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == type)
            found = &item;
    });
    return found;
}

// The "darkPaper" preference for the fixture's lifetime.
class DarkPaperPreference
{
public:
    explicit DarkPaperPreference(std::optional<bool> on)
    {
        if (on)
            Preferences::standard().setDarkPaper(*on);
    }
    ~DarkPaperPreference() { UserDefaults::standard().remove(QStringLiteral("darkPaper")); }
};

} // namespace

// The page views against the document: the paper in the dark, pages of other revisions, an item over
// several pages.
class EditorViewPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePaperTurnsDarkOnlyWhenAskedInTheDark_data()
    {
        QTest::addColumn<bool>("darkAppearance");
        // The preference: 1 asked, 0 declined, -1 never chosen.
        QTest::addColumn<int>("darkPaper");
        QTest::addColumn<bool>("darkPage");
        QTest::newRow("dark, asked") << true << 1 << true;
        QTest::newRow("dark, declined") << true << 0 << false;
        QTest::newRow("dark, never chosen") << true << -1 << false;
        QTest::newRow("light, asked") << false << 1 << false;
    }
    void thePaperTurnsDarkOnlyWhenAskedInTheDark()
    {
        QFETCH(bool, darkAppearance);
        QFETCH(int, darkPaper);
        QFETCH(bool, darkPage);
        DarkPaperPreference preference(darkPaper < 0 ? std::nullopt : std::optional<bool>(darkPaper == 1));
        ApplicationAppearance appearance(darkAppearance ? Appearance::Dark : Appearance::Light);
        EditorViewWorld world(1, QSize(1000, 700), 5);
        PageView *page = world.orderedPageViews().front();
        const QColor darkColour = namedColorPaperColor().resolved(Appearance::Dark);
        QVERIFY(darkColour != QColor(Qt::white));
        const QColor expected = darkPage ? darkColour : QColor(Qt::white);
        QCOMPARE(page->paperColor(), expected);
        // A pixel of the margin, right under the top border line.
        const QImage drawn = page->grab().toImage();
        QCOMPARE(drawn.pixelColor(page->width() / 2, 3).rgb(), expected.rgb());
        if (darkPage)
            QVERIFY(!saveScreen(*world.window, QStringLiteral("EditorDarkPaper")).isEmpty());
    }

    void aPageThatLeftTheRevisionLosesItsViewAndGetsNoNewOne()
    {
        EditorViewWorld world(2, QSize(1000, 700), 5);
        Revision *first = &world.controller->revision();
        std::vector<Page *> firstPages;
        for (PageView *view : world.orderedPageViews())
            firstPages.push_back(&view->page());
        QVERIFY(firstPages.size() >= 2);

        QVERIFY(world.controller->revisions().newRevision().ok());
        world.settle();
        QVERIFY(&world.controller->revision() != first);
        for (Page *page : firstPages) {
            QCOMPARE(page->revision(), first);
            // A shown page of the other revision loses its view; told again, the view adds none.
            world.view->modified(*page);
            QCOMPARE(world.view->viewFor(*page), nullptr);
            world.view->modified(*page);
            QCOMPARE(world.view->viewFor(*page), nullptr);
        }
        world.view->commitModifications();
        const auto views = world.orderedPageViews();
        QVERIFY(!views.empty());
        for (PageView *view : views)
            QCOMPARE(view->page().revision(), &world.controller->revision());
        // The remaining pages are laid out again from the top.
        QCOMPARE(views.front()->pos(), QPoint(194, 7));
        for (std::size_t i = 1; i < views.size(); ++i)
            QCOMPARE(views[i]->y(), views[i - 1]->y() + views[i - 1]->height() + 7);
    }

    void anItemOverThreePagesFlashesOnItsFirstTwo()
    {
        EditorViewWorld world(1, QSize(1000, 700), 7);
        BaseItem *general = firstOfPages(*world.controller, ItemType::general);
        QVERIFY(general);
        world.controller->selecting().select(*general, 0, true);
        QString longText;
        for (int sentence = 0; sentence < 260; ++sentence)
            longText += QStringLiteral("Anna walks the length of the long hall, counting the doors. ");
        world.controller->typing().insert(longText);
        world.settle();
        world.packages.queue.advance(4000);

        std::map<const Page *, QRectF> perPage;
        for (const PageRect &rect : world.controller->pageQueries().pageRectsFor(*general))
            if (rect.page)
                perPage[rect.page] |= world.view->toView(rect);
        QVERIFY2(perPage.size() >= 3, qPrintable(QString::number(perPage.size())));
        std::vector<const Page *> pages;
        for (const auto &entry : perPage)
            pages.push_back(entry.first);
        std::sort(pages.begin(), pages.end(), [](const Page *a, const Page *b) { return a->offset() < b->offset(); });

        world.view->centerAndHighlightAndPutCaret(*general, false);
        const auto &flashes = world.view->overlay()->flashes();
        QCOMPARE(flashes.size(), std::size_t(2));
        const QRectF first = perPage[pages[0]];
        const QRectF second = perPage[pages[1]];
        const QRectF third = perPage[pages[2]];
        QCOMPARE(flashes[0].path.boundingRect(), first.adjusted(-10, -5, 10, 5));
        // The second flash shows both rounded rectangles; the third page has none.
        QVERIFY(flashes[1].path.contains(first.center()));
        QVERIFY(flashes[1].path.contains(second.center()));
        for (const auto &flash : flashes)
            QVERIFY(!flash.path.contains(third.center()));
        QCOMPARE(world.view->inTransaction(), general);
    }

    // A long script must not make a keystroke dearer: only the pages in and next to the visible area have
    // a view. Every page in sight has one, shown at its frame, wherever the view scrolls to; no frame
    // moves for it, and the views of the pages left behind are deleted.
    void onlyThePagesNearTheVisibleAreaHaveViews()
    {
        EditorViewWorld world(20, QSize(1000, 700), 5);
        const std::vector<Page *> pages = world.view->orderedPages();
        QVERIFY(pages.size() >= 10);
        std::vector<QRect> frames;
        for (Page *page : pages)
            frames.push_back(*world.view->frameFor(*page));
        // The pages with a view, and those in sight without a shown one at their frame, by number.
        const auto aliveAndMissing = [&] {
            const QRect visible = world.view->visibleRect();
            QStringList alive;
            QStringList missing;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                const QString number = QString::number(pages[i]->managedNumber());
                PageView *view = world.view->viewFor(*pages[i]);
                if (view)
                    alive << number;
                const bool shownAtFrame = view && !view->isHidden() && view->geometry() == frames[i];
                if (frames[i].intersects(visible) && !shownAtFrame)
                    missing << number;
            }
            return std::pair(alive, missing);
        };
        QScrollBar *bar = world.view->scrollArea()->verticalScrollBar();
        for (const int value : {0, bar->maximum() / 2, bar->maximum(), 0}) {
            bar->setValue(value);
            world.settle();
            const auto [alive, missing] = aliveAndMissing();
            QCOMPARE(missing, QStringList());
            QVERIFY2(!alive.isEmpty() && alive.size() <= 4, qPrintable(alive.join(u' ')));
            QCOMPARE(world.view->pageViews().size(), std::size_t(alive.size()));
            // Page views are no Q_OBJECTs: counted by their type among the widgets.
            int pageWidgets = 0;
            for (QWidget *child : world.view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                pageWidgets += dynamic_cast<PageView *>(child) ? 1 : 0;
            QCOMPARE(pageWidgets, alive.size());
            const bool atTop = value == 0;
            const bool atEnd = value == bar->maximum();
            QCOMPARE(world.view->viewFor(*pages.front()) != nullptr, atTop);
            QCOMPARE(world.view->viewFor(*pages.back()) != nullptr, atEnd);
        }
        for (std::size_t i = 0; i < pages.size(); ++i)
            QCOMPARE(*world.view->frameFor(*pages[i]), frames[i]);
        QCOMPARE(world.view->pageCount(), pages.size());
    }

    // The caret, a jump and a hit test on a page without a view go by the page's frame; brought into
    // sight, the page gets a view there.
    void aPageWithoutAViewIsPlacedByItsFrame()
    {
        EditorViewWorld world(20, QSize(1000, 700), 5);
        QVERIFY(EditorInputTestSupport::focus(world));
        EditorController &controller = *world.controller;
        BaseItem *last = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::general)
                last = &item;
        });
        QVERIFY(last);
        const std::vector<PageRect> rects = controller.pageQueries().pageRectsFor(*last);
        QVERIFY(!rects.empty() && rects.front().page);
        Page *far = rects.front().page;
        QCOMPARE(world.view->viewFor(*far), nullptr);
        const QRect frame = *world.view->frameFor(*far);
        QVERIFY(!frame.intersects(world.view->visibleRect()));
        const QRectF inView = world.view->toView(rects.front());
        QCOMPARE(inView.topLeft(), rects.front().canonical.topLeft() + QPointF(frame.topLeft()));
        const std::optional<PagePoint> hit = world.view->pagePointFor(inView.center());
        QVERIFY(hit);
        QCOMPARE(hit->page, far);
        QCOMPARE(hit->canonical, rects.front().canonical.center());

        controller.selecting().select(*last, 0, false);
        world.settle();
        const std::optional<QRect> caret = world.view->caretRectInView();
        QVERIFY(caret);
        QVERIFY(frame.contains(caret->topLeft()));
        world.view->centerCaretIfNotVisible();
        world.settle();
        QVERIFY(world.view->visibleRect().intersects(*caret));
        PageView *view = world.view->viewFor(*far);
        QVERIFY(view);
        QVERIFY(!view->isHidden());
        QCOMPARE(view->geometry(), frame);
        QCOMPARE(world.view->caretRectInView(), caret);
    }

    // A drag that scrolls far from the page it began on keeps that page's view: gone, it would never
    // hear the release. After the release the view goes like any other far from sight.
    void thePageADragBeganOnKeepsItsViewUntilTheRelease()
    {
        EditorViewWorld world(20, QSize(1000, 700), 5);
        QPointer<PageView> first = world.orderedPageViews().front();
        Page *page = &first->page();
        const QPoint inside(first->width() / 2, 150);
        QTest::mousePress(first, Qt::LeftButton, {}, inside);
        QVERIFY(first->waitingForMouseUp());
        QScrollBar *bar = world.view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        world.settle();
        QVERIFY(first);
        QVERIFY(!first->isHidden());
        QCOMPARE(world.view->viewFor(*page), first.data());
        QTest::mouseRelease(first, Qt::LeftButton, {}, inside);
        QVERIFY(!first->waitingForMouseUp());
        bar->setValue(bar->maximum() - 1);
        world.settle();
        QCOMPARE(world.view->viewFor(*page), nullptr);
        QVERIFY(!first);
    }

    // A change drawn on every page (the page header's text) repaints every page in sight, whole, wherever
    // the view stands in a long script: the pages without a view are drawn when they come near.
    void aHeaderChangeRepaintsEveryPageInSight()
    {
        EditorViewWorld world(20, QSize(1000, 700), 5);
        EditorController &controller = *world.controller;
        ObjectContext *context = controller.objectContext();
        QVERIFY(context);
        PageHeader *header = newPageHeader(*context, &controller.revision(), QStringLiteral("DRAFT"), true);
        world.settle();
        QScrollBar *bar = world.view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        world.settle();
        const QRect visible = world.view->visibleRect();
        std::vector<QRect> inSight;
        for (PageView *view : world.orderedPageViews())
            if (view->isVisible() && view->geometry().intersects(visible))
                inSight.push_back(view->geometry().intersected(visible));
        QVERIFY(!inSight.empty());
        QVERIFY(world.view->viewFor(*controller.revision().firstPage()) == nullptr);

        QRegion painted;
        world.view->onPagePainted = [&](const QRegion &region) { painted += region; };
        header->setText(QStringLiteral("SECOND DRAFT"));
        world.settle();
        world.view->onPagePainted = nullptr;
        for (const QRect &page : inSight)
            QCOMPARE(painted.intersected(page), QRegion(page));
    }

    // A letter repaints the part of the page its paragraph takes, seen through the page paint observer,
    // not the page.
    void aLetterRepaintsItsParagraphNotThePage()
    {
        EditorViewWorld world(2, QSize(1000, 700), 5);
        QVERIFY(EditorInputTestSupport::focus(world));
        EditorController &controller = *world.controller;
        BaseItem *action = EditorInputTestSupport::firstOf(controller, ItemType::general, 20);
        QVERIFY(action);
        controller.selecting().select(*action, EditorInputTestSupport::textOf(*action).size(), false);
        world.view->centerCaretIfNotVisible();
        world.settle();
        const std::optional<QRect> before = world.view->caretRectInView();
        QVERIFY(before);
        std::vector<QRect> painted;
        QRegion all;
        world.view->onPagePainted = [&](const QRegion &region) {
            painted.push_back(region.boundingRect());
            all += region;
        };
        QTest::keyClick(world.view, Qt::Key_A);
        world.settle();
        world.view->onPagePainted = nullptr;
        const std::optional<QRect> after = world.view->caretRectInView();
        QVERIFY(after);
        QCOMPARE(after->y(), before->y());
        QVERIFY(after->x() > before->x());
        const QRect letter(before->x(), before->y(), after->x() - before->x(), before->height());
        QCOMPARE(all.intersected(letter), QRegion(letter));
        const int pageHeight = world.orderedPageViews().front()->height();
        for (const QRect &rect : painted)
            QVERIFY2(rect.height() < pageHeight / 3, qPrintable(QStringLiteral("%1 high").arg(rect.height())));
    }
};

STORVANE_QTEST(EditorViewPagesTest)

#include "EditorViewPagesTest.moc"
