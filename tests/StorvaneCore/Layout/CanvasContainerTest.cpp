/*
 * Exercises the container that lists canvases by page and by proxy and gathers what has to be
 * drawn again. Adding or removing a canvas collects a band of its page, and revision stars can ask
 * for a whole page; refreshArea() then tells the listeners and empties both collections. The
 * fixture supplies pages, proxies and canvases and records what two listeners, "first" and
 * "second", are told as strings in `calls`. Many tests flush once in the middle, so that what is
 * pending afterwards comes from the following step alone.
 */
#include "LayoutTestSupport.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Model/Text.h"
#include "support/FatalErrors.h"

#include <gtest/gtest.h>

#include <random>

TEST(CanvasContainerTest, FlushesBandsToEveryListenerInOrder)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    fixture.canvases.refreshArea();
    EXPECT_TRUE(fixture.calls.isEmpty()) << "nothing collected, nothing told";

    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("text"));
    fixture.canvas(proxy, page, QRectF(108, 100, 432, 14));
    fixture.canvas(proxy, page, QRectF(108, 120, 432, 14));
    fixture.canvases.refreshArea();
    // A band is the canvas's height with 2 points added above and below, across the page whatever
    // the canvas's width: y 100 and height 14 give 98 and 18. The first band ends at 116 and the
    // second begins at 118, so they stay two.
    EXPECT_EQ(fixture.calls, (QStringList{
                                 QStringLiteral("first redisplay 0 QRectF(-2,98 616x18)"),
                                 QStringLiteral("second redisplay 0 QRectF(-2,98 616x18)"),
                                 QStringLiteral("first redisplay 0 QRectF(-2,118 616x18)"),
                                 QStringLiteral("second redisplay 0 QRectF(-2,118 616x18)"),
                             }));
    fixture.calls.clear();
    fixture.canvases.refreshArea();
    EXPECT_TRUE(fixture.calls.isEmpty()) << "a second flush tells nothing";

    fixture.canvases.removeAndAddToRefreshAreaFor(*proxy);
    EXPECT_TRUE(fixture.canvases.canvasesForPage(*page).empty());
    EXPECT_TRUE(fixture.canvases.canvasesForProxy(*proxy).empty());
    // The flush had emptied the collection, so both bands come from the removal.
    EXPECT_EQ(fixture.canvases.pendingRefreshArea().size(), 2u) << "the old rectangles are drawn again";
}

// Canvases are told apart by identity alone: taking a proxy's canvases off leaves the canvases of another
// proxy with the same page, rectangle and text, and the same proxy's twins on another page go too.
TEST(CanvasContainerTest, TakesOffExactlyTheProxysCanvasesAmongTwins)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    auto removed = fixture.proxy(ItemType::general, QStringLiteral("twin"));
    auto kept = fixture.proxy(ItemType::general, QStringLiteral("twin"));
    const QRectF rect(108, 100, 432, 14);
    // The kept twins are added before and after the removed one, so the removal hits the middle of
    // the page's list and the order of the rest can be checked.
    const CanvasPointer keptFirst = fixture.canvas(kept, pages[0], rect);
    fixture.canvas(removed, pages[0], rect);
    fixture.canvas(removed, pages[1], rect);
    const CanvasPointer keptLast = fixture.canvas(kept, pages[0], rect);

    fixture.canvases.removeAndAddToRefreshAreaFor(*removed);
    EXPECT_EQ(fixture.canvases.canvasesForPage(*pages[0]), (std::vector<CanvasPointer>{keptFirst, keptLast}));
    EXPECT_TRUE(fixture.canvases.canvasesForPage(*pages[1]).empty());
    EXPECT_EQ(fixture.canvases.canvasesForProxy(*kept).toVector(),
              (std::vector<CanvasPointer>{keptFirst, keptLast}));
}

// A new band is joined with those it overlaps on the same page, even if that makes one of several,
// and the joined band keeps its place in the order of telling.
TEST(CanvasContainerTest, OverlappingBandsOfAPageAreDrawnOnce)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("text"));
    // Two paragraphs and the frame around both, as a statement leaves them: one band over all three.
    fixture.canvas(proxy, pages[0], QRectF(108, 100, 432, 14));
    fixture.canvas(proxy, pages[0], QRectF(108, 126, 432, 28));
    // The paragraphs give bands from 98 to 116 and from 124 to 156, which do not touch. The
    // frame's band from 94 to 160 covers both and makes them one.
    fixture.canvas(proxy, pages[0], QRectF(104, 96, 440, 62));
    // Bands that only come within 4 points of each other still overlap; the next page's do not merge
    // with this page's, and a band further down stays apart.
    fixture.canvas(proxy, pages[0], QRectF(108, 161, 432, 10));
    // The same height as the first paragraph, but on another page, so only the page keeps it
    // apart.
    fixture.canvas(proxy, pages[1], QRectF(108, 100, 432, 14));
    fixture.canvas(proxy, pages[0], QRectF(108, 300, 432, 14));
    // Added after the band at 300 although it lies higher; the expected calls show that bands are
    // told in the order they came, not from top to bottom.
    fixture.canvas(proxy, pages[0], QRectF(108, 200, 432, 14));
    // One joined band from 94 to 173, which is 79 high, one on the second page, and the two
    // further down the first.
    ASSERT_EQ(fixture.canvases.pendingRefreshArea().size(), 4u);
    fixture.canvases.refreshArea();
    EXPECT_EQ(fixture.calls, (QStringList{
                                 QStringLiteral("first redisplay 0 QRectF(-2,94 616x79)"),
                                 QStringLiteral("second redisplay 0 QRectF(-2,94 616x79)"),
                                 QStringLiteral("first redisplay 1 QRectF(-2,98 616x18)"),
                                 QStringLiteral("second redisplay 1 QRectF(-2,98 616x18)"),
                                 QStringLiteral("first redisplay 0 QRectF(-2,298 616x18)"),
                                 QStringLiteral("second redisplay 0 QRectF(-2,298 616x18)"),
                                 QStringLiteral("first redisplay 0 QRectF(-2,198 616x18)"),
                                 QStringLiteral("second redisplay 0 QRectF(-2,198 616x18)"),
                             }));

    // A first layout of a long script collects a band per paragraph; the flush gives that room back.
    for (int line = 0; line < 5000; ++line)
        fixture.canvas(proxy, pages[line % 2], QRectF(108, 100 + line % 40 * 16, 432, 10));
    fixture.canvases.refreshArea();
    // The capacity is what counts here: clearing a vector leaves its room allocated, so an empty
    // size would prove nothing.
    EXPECT_LT(fixture.canvases.pendingRefreshArea().capacity(), 5000u);
}

// A first layout of a long script: once its bands outgrow an edit's room, their pages are drawn whole,
// each once, whether a band or a star marker brought it, and the next flush collects bands again.
TEST(CanvasContainerTest, BandsBeyondAnEditsRoomAreDrawnAsWholePages)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(3);
    // The star marker comes before any overflow, so page 1 is already waiting to be drawn whole
    // when the bands are turned into pages.
    Revision *revision = fixture.document.revision();
    auto starred = fixture.proxy(ItemType::general, QStringLiteral("changed text"));
    starred->item()->text()->markWhole(revision->uniqId());
    fixture.canvas(starred, pages[1], QRectF(108, 60, 432, 12));
    fixture.canvases.addStarsToRefreshArea(*starred);

    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("text"));
    // Bands 6 points apart, so that none merges with the one before.
    for (int line = 0; line < 1200; ++line)
        fixture.canvas(proxy, pages[std::size_t(line / 400)], QRectF(108, 100 + line % 40 * 16, 432, 10));
    // Done after the overflow, when pages are collected instead of bands: removing from page 1 and
    // starring page 2 must not list either page a second time.
    fixture.canvases.removeAndAddToRefreshAreaFor(*starred);
    fixture.canvas(starred, pages[2], QRectF(108, 60, 432, 12));
    fixture.canvases.addStarsToRefreshArea(*starred);
    EXPECT_TRUE(fixture.canvases.pendingRefreshArea().empty());
    // Page 1 leads because its star came first; the bands then bring 0 and 2 but do not repeat 1.
    // No band may remain, as the whole pages cover them.
    EXPECT_EQ(fixture.canvases.pendingRefreshPages(), (std::vector{pages[1], pages[0], pages[2]}));

    fixture.canvases.refreshArea();
    EXPECT_EQ(fixture.calls, (QStringList{
                                 QStringLiteral("first redisplay 1 whole"),
                                 QStringLiteral("second redisplay 1 whole"),
                                 QStringLiteral("first redisplay 0 whole"),
                                 QStringLiteral("second redisplay 0 whole"),
                                 QStringLiteral("first redisplay 2 whole"),
                                 QStringLiteral("second redisplay 2 whole"),
                             }));

    fixture.canvas(proxy, pages[0], QRectF(108, 100, 432, 14));
    EXPECT_EQ(fixture.canvases.pendingRefreshArea().size(), 1u) << "an edit after the flush collects bands";
    EXPECT_TRUE(fixture.canvases.pendingRefreshPages().empty());
}

// A page's colour bands show the newest revision that stars it. A paragraph marked again in a later
// revision draws its page again whole, though the page stays starred; stars that leave the bands as they
// were draw only their lines.
TEST(CanvasContainerTest, APageIsDrawnWholeWhenItsBandsTakeAnotherRevisionsColour)
{
    // Each step marks a text or leaves it, lays the stars out again and compares the page's
    // revision and the pending pages. The order of the steps matters, as each starts from the
    // stars the one before left.
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(1);
    Page *page = pages[0];
    Revision *revision = fixture.document.revision();
    auto *later = fixture.document.context().insert<Revision>();
    later->setUniqId(QStringLiteral("later"));
    // The higher version makes this revision the newer one, and the link from the first revision
    // makes it part of the chain.
    later->setVersion(revision->version() + 1);
    revision->setNext(later);
    // Marks name a revision by its id, so the steps below mean something only if this id can be
    // looked up.
    ASSERT_EQ(Revision::revisionFor(fixture.document.context(), QStringLiteral("later")), later);
    auto first = fixture.proxy(ItemType::general, QStringLiteral("first"));
    auto second = fixture.proxy(ItemType::general, QStringLiteral("second"));
    fixture.canvas(first, page, QRectF(108, 60, 432, 12));
    fixture.canvas(second, page, QRectF(108, 84, 432, 12));
    // Takes the bands of the two new canvases away before the first step.
    fixture.canvases.refreshArea();

    struct Step
    {
        const char *name;
        decltype(fixture.proxy()) proxy;
        Revision *marking; // none: laid out again as it is
        // The revision whose colour the page should show after the step, which need not be the one
        // that marked: in the last step the older one marks and the later one stays.
        Revision *bands;
        bool drawnWhole;
    };
    const Step steps[] = {
        {"a first mark gives the page bands", first, revision, revision, true},
        {"the same stars again", first, nullptr, revision, false},
        {"the paragraph marked again in the later revision", first, later, later, true},
        {"another paragraph starred by an older revision", second, revision, later, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The mark is made on the text directly, so the proxy is set dirty by hand. A step without
        // a marking revision leaves both alone.
        if (step.marking) {
            step.proxy->item()->text()->markWhole(step.marking->uniqId());
            step.proxy->setDirty(true);
        }
        fixture.canvases.addStarsToRefreshArea(*step.proxy);
        EXPECT_EQ(page->hasStarredItems(), step.bands);
        EXPECT_EQ(fixture.canvases.pendingRefreshPages(), step.drawnWhole ? std::vector<Page *>{page} : std::vector<Page *>{});
        // Flushed at the end of each step, or a page drawn whole in one step would still be
        // pending in the next.
        fixture.canvases.refreshArea();
    }
}

TEST(CanvasContainerTest, ElementsUnderAPoint)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("text"));
    const CanvasPointer text = fixture.canvas(proxy, pages[0], QRectF(108, 100, 432, 14));
    // Lies inside the text's rectangle, from 500 to 520, so one point can hit both; hits are
    // listed in the order the canvases were added.
    const CanvasPointer marker = fixture.canvas(proxy, pages[0], QRectF(500, 100, 20, 14), {CanvasAttribute::note});
    EXPECT_EQ(fixture.canvases.elements(PagePoint{QPointF(510, 105), pages[0]}), (std::vector{text, marker}));
    // The text reaches from 108 to 108 + 432 = 540, and a point exactly on that edge no longer
    // hits it.
    EXPECT_EQ(fixture.canvases.elements(PagePoint{QPointF(540, 105), pages[0]}), (std::vector<CanvasPointer>{}))
        << "the right edge is outside";
    EXPECT_TRUE(fixture.canvases.elements(PagePoint{QPointF(510, 105), pages[1]}).empty());
    // The note marker is left out here, though the lookups by point and by item do return it.
    EXPECT_EQ(fixture.canvases.selectableCanvasesIn(*pages[0]), (std::vector{text}));
    EXPECT_EQ(fixture.canvases.canvasFor(*proxy->item()), (std::vector{text, marker}));
    EXPECT_FALSE(pages[0]->empty());
}

// The list is read after each addition, at sizes 1 to 6, and through each of its readers, so that
// the step from one canvas to several cannot lose or reorder any.
TEST(CanvasContainerTest, AProxysCanvasesKeepTheirOrderFromOneToMany)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("text"));
    std::vector<CanvasPointer> made;
    for (int count = 1; count <= 6; ++count) {
        made.push_back(fixture.canvas(proxy, page, QRectF(108, 100 + 20 * count, 432, 14)));
        const CanvasList &listed = fixture.canvases.canvasesForProxy(*proxy);
        ASSERT_EQ(listed.size(), made.size());
        EXPECT_EQ(listed.toVector(), made);
        EXPECT_EQ(listed.front(), made.front());
        EXPECT_EQ(listed.back(), made.back());
        EXPECT_EQ(std::vector<CanvasPointer>(listed.begin(), listed.end()), made);
    }
    fixture.canvases.removeAndAddToRefreshAreaFor(*proxy);
    // Asking for a proxy without canvases gives an empty list, not an error.
    EXPECT_TRUE(fixture.canvases.canvasesForProxy(*proxy).empty());
    const CanvasPointer again = fixture.canvas(proxy, page, QRectF(108, 300, 432, 14));
    EXPECT_EQ(fixture.canvases.canvasesForProxy(*proxy).toVector(), std::vector{again}) << "one again after many";
}

// A proxy made outside a proxy container (as pages and reports read proxies) reaches the canvases through
// the canvas container it was given, or none; only a proxy of a container is laid out.
TEST(CanvasContainerTest, AProxyOutsideAProxyContainerReadsTheCanvasesItWasGiven)
{
    LayoutFixture fixture;
    const std::vector<Page *> pages = fixture.makePages(2);
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("text"));
    // No proxy container, yet the canvases are found below, because the proxy was given the canvas
    // container when it was made.
    EXPECT_EQ(proxy->container(), nullptr);
    fixture.canvas(proxy, pages[0], QRectF(108, 600, 432, 28));
    fixture.canvas(proxy, pages[1], QRectF(108, 72, 432, 14));
    // One height for each canvas in the order added, across both pages.
    EXPECT_EQ(proxy->canvasHeights(), (std::vector<double>{28, 14}));
    const std::vector<PageRect> rects = proxy->pageRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].page, pages[0]);
    EXPECT_EQ(rects[1].page, pages[1]);
    EXPECT_EQ(rects[1].canonical, QRectF(108, 72, 432, 14));
    EXPECT_FALSE(proxy->affinityFor(0)) << "a selectable piece begins at the start";

    // With neither container the readers still answer: no heights, no rectangles, and the defaults
    // for the affinity and the locked page.
    LayoutFixture::TestProxy bare(proxy->item(), nullptr);
    EXPECT_EQ(bare.container(), nullptr);
    EXPECT_TRUE(bare.canvasHeights().empty());
    EXPECT_TRUE(bare.pageRects().empty());
    EXPECT_TRUE(bare.affinityFor(0));
    EXPECT_TRUE(bare.outsideLockedPage());

    // Must be alive during the next call: it turns a fatal error into an exception that the test
    // can catch.
    FatalErrorsThrow fatalErrors;
    EXPECT_THROW(proxy->standardLayouter(pages[0]->top()), FatalErrorThrown);
}

TEST(CanvasContainerTest, PageRectsOfASubtree)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(5);
    auto parent = fixture.proxy(ItemType::general, QStringLiteral("parent"));
    auto child = fixture.proxy(ItemType::general, QStringLiteral("child"));
    // The fixture's proxies stand alone, so the tree is linked by hand, in both directions.
    parent->firstChild = child.get();
    child->parent = parent.get();
    // Parent and child alternate between the pages, and the child comes first on the later one, so
    // neither the order of adding nor a single proxy's canvases would give the right answer.
    fixture.canvas(parent, pages[2], QRectF(108, 600, 432, 60));
    fixture.canvas(child, pages[3], QRectF(108, 72, 432, 24));
    fixture.canvas(child, pages[2], QRectF(100, 660, 400, 60));
    fixture.canvas(parent, pages[3], QRectF(108, 96, 432, 12));
    const std::vector<PageRect> rects = fixture.canvases.allPageRectsFor(*parent);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].page, pages[2]);
    // The union of the parent's and the child's rectangles on that page: x from 100 to 540 and y
    // from 600 to 720, hence 440 by 120.
    EXPECT_EQ(rects[0].canonical, QRectF(100, 600, 440, 120));
    EXPECT_EQ(rects[1].page, pages[3]);
    // The child's 72 to 96 and the parent's 96 to 108 join to a height of 36.
    EXPECT_EQ(rects[1].canonical, QRectF(108, 72, 432, 36));
}

TEST(CanvasContainerTest, TitleLinesCountOnTheirPage)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    auto title = fixture.proxy(ItemType::title, QStringLiteral("THE TITLE"));
    // Set before the canvases are added, because the page counts title lines as they arrive.
    title->titleLine = true;
    fixture.canvas(title, page, QRectF(108, 300, 432, 12));
    fixture.canvas(title, page, QRectF(108, 312, 432, 12));
    // A count of lines, not a yes or no: two canvases make 2, and the page stops being a title
    // page only when the count is back to 0.
    EXPECT_EQ(page->isTitle(), 2);
    fixture.canvases.removeAndAddToRefreshAreaFor(*title);
    EXPECT_EQ(page->isTitle(), 0);
    // A label that numbering would not produce, so the "1" below can only come from
    // updatePageLabels().
    page->setLabel(QStringLiteral("?"));
    fixture.pages.updatePageLabels();
    EXPECT_EQ(page->label(), QStringLiteral("1")) << "numbered as a body page again";
}

TEST(CanvasContainerTest, StarsFollowTheRevisedText)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(3);
    Revision *revision = fixture.document.revision();
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("changed text"));
    Text *text = proxy->item()->text();
    text->markWhole(revision->uniqId());

    fixture.canvas(proxy, pages[1], QRectF(108, 100, 432, 12));
    // Stars are worked out from the canvases present, so this call follows the adding of the
    // canvas here and in the steps below.
    fixture.canvases.addStarsToRefreshArea(*proxy);
    EXPECT_EQ(fixture.canvases.pendingRefreshPages(), (std::vector{pages[1]}));
    // The page hands back the revision itself, which is compared by identity.
    EXPECT_EQ(pages[1]->hasStarredItems(), revision);
    // Clears the pending page, as the next step expects none.
    fixture.canvases.refreshArea();

    // Laid out again on the same page: no whole-page redraw.
    fixture.canvases.removeAndAddToRefreshAreaFor(*proxy);
    fixture.canvas(proxy, pages[1], QRectF(108, 120, 432, 12));
    fixture.canvases.addStarsToRefreshArea(*proxy);
    EXPECT_TRUE(fixture.canvases.pendingRefreshPages().empty());

    // Moved to the next page: both are drawn whole.
    fixture.canvases.removeAndAddToRefreshAreaFor(*proxy);
    fixture.canvas(proxy, pages[2], QRectF(108, 72, 432, 12));
    fixture.canvases.addStarsToRefreshArea(*proxy);
    std::vector<Page *> redrawn = fixture.canvases.pendingRefreshPages();
    // Sorted by number because the order in which the old and the new page are collected is not
    // what is tested.
    std::sort(redrawn.begin(), redrawn.end(), [](Page *a, Page *b) { return a->managedNumber() < b->managedNumber(); });
    EXPECT_EQ(redrawn, (std::vector{pages[1], pages[2]}));
    // The page the paragraph left must lose its stars, or its colour bands would stay behind.
    EXPECT_FALSE(pages[1]->hasStarredItems());
}

// A mark whose id belongs to no revision of the document leaves the page without stars and asks
// for no whole page.
TEST(CanvasContainerTest, StarsOfUnknownRevisionsAreIgnored)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("changed text"));
    proxy->item()->text()->markWhole(QStringLiteral("NO-SUCH-REVISION"));
    fixture.canvas(proxy, page, QRectF(108, 100, 432, 12));
    fixture.canvases.addStarsToRefreshArea(*proxy);
    EXPECT_FALSE(page->hasStarredItems());
    EXPECT_TRUE(fixture.canvases.pendingRefreshPages().empty());
}

// A proxy lists its canvases for the container; neither taking them off nor the container's end may leave a
// canvas and its proxy holding each other.
TEST(CanvasContainerTest, NoCanvasOutlivesItsListing)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    BaseItem *item = fixture.document.item(ItemType::general, QStringLiteral("text"));
    // Weak pointers watch the objects without keeping them alive; expired() then tells whether
    // anyone else still does.
    std::weak_ptr<Proxy> removedProxy;
    std::weak_ptr<Canvas> removedCanvas;
    std::weak_ptr<Proxy> keptProxy;
    std::weak_ptr<Canvas> keptCanvases[2];
    {
        // A container of its own, so that it can be ended inside the block while the fixture, its
        // pages and the item live on.
        auto container = std::make_unique<CanvasContainer>(fixture);
        auto removed = std::make_shared<LayoutFixture::TestProxy>(item, container.get());
        auto kept = std::make_shared<LayoutFixture::TestProxy>(item, container.get());
        const auto add = [&](const std::shared_ptr<LayoutFixture::TestProxy> &proxy, Page *page, double y) {
            auto canvas = std::make_shared<Canvas>(PageRect{page, QRectF(108, y, 432, 14)}, proxy);
            container->add(canvas);
            // Only a weak pointer leaves the lambda, so that after the call the canvas is held by
            // the container's side alone.
            return std::weak_ptr<Canvas>(canvas);
        };
        removedCanvas = add(removed, pages[0], 100);
        keptCanvases[0] = add(kept, pages[0], 120);
        keptCanvases[1] = add(kept, pages[1], 72);
        EXPECT_EQ(container->canvasesForProxy(*kept).size(), 2u);

        removedProxy = removed;
        keptProxy = kept;
        container->removeAndAddToRefreshAreaFor(*removed);
        EXPECT_TRUE(container->canvasesForProxy(*removed).empty());
        // Drops the test's own hold on the proxy. Whatever is still alive after this is kept by a
        // canvas and its proxy holding each other.
        removed.reset();
        EXPECT_TRUE(removedCanvas.expired()) << "a canvas taken off is held by nobody";
        EXPECT_TRUE(removedProxy.expired()) << "its proxy went with it";

        kept.reset();
        EXPECT_FALSE(keptProxy.expired()) << "the listed canvases hold their proxy";
        // The listed canvases were the last to hold `kept`, so ending the container must free the
        // canvases and, through them, the proxy.
        container.reset();
    }
    EXPECT_TRUE(keptCanvases[0].expired());
    EXPECT_TRUE(keptCanvases[1].expired());
    EXPECT_TRUE(keptProxy.expired()) << "the container's end frees the proxies only its canvases held";
}

// A layout pass takes a page's canvases off front to back and adds the new ones behind, again and again;
// a proxy laid out alone takes its canvases off anywhere. Whatever the order, the page lists exactly the
// canvases still on it, in the order they came.
TEST(CanvasContainerTest, APageListsItsCanvasesInOrderThroughPassesAndSingleRemovals)
{
    // Random changes are made to the container and to `expected`, a plain list for each page, and
    // the two are compared after each step.
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    // A fixed seed makes the sequence the same in each run, so a failing step can be repeated. An
    // extra call to random() would shift what follows.
    std::mt19937 random(11);
    std::vector<std::shared_ptr<Proxy>> proxies;
    std::vector<CanvasPointer> expected[2];
    const auto addCanvas = [&](int page) {
        auto proxy = fixture.proxy(ItemType::general, QStringLiteral("line"));
        proxies.push_back(proxy);
        // The rows repeat after 40 canvases, and removals change the count as well, so canvases
        // may share a rectangle and are told apart by identity.
        const double y = 72 + 14 * double(expected[page].size() % 40);
        expected[page].push_back(fixture.canvas(proxy, pages[std::size_t(page)], QRectF(108, y, 432, 14)));
    };
    const auto takeOff = [&](int page, std::size_t index) {
        // Copied out before the erase, which destroys or overwrites this element of the vector. As
        // each proxy has a single canvas, removing the proxy takes off just this one.
        const CanvasPointer canvas = expected[page][index];
        expected[page].erase(expected[page].begin() + std::ptrdiff_t(index));
        fixture.canvases.removeAndAddToRefreshAreaFor(canvas->proxy());
    };
    for (int i = 0; i < 30; ++i)
        addCanvas(i % 2);
    for (int step = 0; step < 80; ++step) {
        // A few changes between two readings of the lists.
        for (int change = int(random() % 4); change >= 0; --change) {
            // Between one and four changes are made in a step, each on a page chosen anew.
            const int page = int(random() % 2);
            if (random() % 3 == 0) {
                // A pass over the page: some of its first canvases taken off in order, as many added.
                const std::size_t taken = std::min<std::size_t>(expected[page].size(), 1 + random() % 20);
                // Index 0 each time, since the erase moves the next canvas to the front. On an
                // empty page `taken` is 0 and both loops do nothing.
                for (std::size_t i = 0; i < taken; ++i)
                    takeOff(page, 0);
                for (std::size_t i = 0; i < taken; ++i)
                    addCanvas(page);
            } else if (!expected[page].empty() && random() % 2) {
                // Any position may be hit here, unlike in a pass; an empty page is ruled out
                // first, as the modulo would divide by zero.
                takeOff(page, random() % expected[page].size());
            } else {
                addCanvas(page);
            }
        }
        for (int page = 0; page < 2; ++page) {
            // Asserted, because the following steps build on these lists and would only repeat the
            // first difference.
            ASSERT_EQ(fixture.canvases.canvasesForPage(*pages[std::size_t(page)]), expected[page])
                << "step " << step << ", page " << page;
        }
        // The whole listing must agree with the pages' lists together, which would show a canvas
        // taken off its page but still kept elsewhere.
        ASSERT_EQ(fixture.canvases.allElements().size(), expected[0].size() + expected[1].size());
    }
}
