/*
 * Exercises the chain of pages of a revision: creating, inserting, trimming, labelling, locking
 * and starring pages, then the geometry of one page and the vertical order of rectangles. Most
 * tests let a LayoutFixture make the pages, act through its page container, and read the outcome
 * from the revision's linked list rather than from the container. Canvases are placed by hand
 * where a page has to count as used, since no layout runs here. Page pointers taken before a
 * removal are still read afterwards, to see that the page was marked as removed.
 */
#include "Layout/PageGeometry.h"
#include "LayoutTestSupport.h"
#include "Model/Geometry.h"
#include "Model/LockInfo.h"
#include "Model/Revision.h"
#include "support/FatalErrors.h"

#include <gtest/gtest.h>

namespace {

QStringList labels(Revision *revision)
{
    QStringList result;
    for (Page *page = revision->firstPage(); page; page = page->next())
        result.append(page->label().isNull() ? QStringLiteral("<none>") : page->label());
    return result;
}

QList<qint64> numbers(Revision *revision)
{
    QList<qint64> result;
    for (Page *page = revision->firstPage(); page; page = page->next()) {
        result.append(page->managedNumber());
        // Checks the backward link of each neighbouring pair, so a test that compares numbers also
        // notices a chain whose two directions disagree.
        if (page->next()) {
            EXPECT_EQ(page->next()->previous(), page);
        }
    }
    return result;
}

} // namespace

TEST(PageContainerTest, ARevisionWithoutPagesGetsItsFirstPage)
{
    LayoutFixture fixture;
    fixture.pages.readFromRevision();
    Page *page = fixture.document.revision()->firstPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->label(), QStringLiteral("New Page label"));
    EXPECT_EQ(page->managedNumber(), 0);
    EXPECT_EQ(page->size(), QSizeF(612, 792));
    EXPECT_EQ(page->container(), &fixture.pages);
}

TEST(PageContainerTest, PagesInsertedInTheMiddleRenumberTheChain)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(3);
    // The new page goes directly behind the page passed in. It takes number 1, and the former
    // pages 1 and 2 become 2 and 3.
    Page *inserted = fixture.pages.newPage(pages[0]);
    EXPECT_EQ(inserted->managedNumber(), 1);
    EXPECT_EQ(numbers(fixture.document.revision()), (QList<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(inserted->previous(), pages[0]);
    EXPECT_EQ(inserted->next(), pages[1]);

    int visited = 0;
    // The walk starts behind the given page, and null means from the first page. The counter is
    // never reset: nothing follows the last page (0), the whole chain adds 4, and the two pages
    // behind the inserted one bring it to 6.
    fixture.pages.each(pages[2], [&visited](Page &) { ++visited; });
    EXPECT_EQ(visited, 0);
    fixture.pages.each(nullptr, [&visited](Page &) { ++visited; });
    EXPECT_EQ(visited, 4);
    fixture.pages.each(inserted, [&visited](Page &) { ++visited; });
    EXPECT_EQ(visited, 6);
}

TEST(PageContainerTest, TheContainerLetsGoOfItsPages)
{
    TestDocument document;
    // A bare host without listeners, so that the container's lifetime can be controlled here. Its
    // revision pointer starts without a value and must be set before a container uses the host.
    struct Host : LayoutHost
    {
        Revision *revision;
        Revision *shownRevision() const override { return revision; }
        std::vector<PageListener *> pageListeners() const override { return {}; }
    } host;
    host.revision = document.revision();
    Page *page = nullptr;
    {
        // The inner scope ends the container while the document and its page live on. The page
        // must then have lost its back pointer, which would otherwise refer to a destroyed object.
        PageContainer pages(host);
        pages.readFromRevision();
        page = document.revision()->firstPage();
        EXPECT_EQ(page->container(), &pages);
    }
    EXPECT_EQ(page->container(), nullptr);
}

TEST(PageContainerTest, TrailingPagesGoLastFirstLockedOrNot)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(5);
    for (int i = 0; i < 5; ++i)
        pages[std::size_t(i)]->setLabel(QString::number(i + 1));
    pages[3]->setManagedLocked(true);
    // The ruler stands on page 3, so pages 5 and 4 go, in that order. Both listeners hear of one
    // page before the next is handled, and the lock on page 4 does not keep it.
    fixture.pages.destroyEmptyPagesAfter(Ruler{pages[2], 100});
    EXPECT_EQ(fixture.calls, (QStringList{QStringLiteral("first modified 5"), QStringLiteral("second modified 5"),
                                          QStringLiteral("first modified 4"), QStringLiteral("second modified 4")}));
    EXPECT_EQ(labels(fixture.document.revision()), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(pages[4]->removedFromContext());
}

// A page behind the ruler that holds a canvas is in use (content turned away from a locked page goes on
// behind it): it and the pages in front of it stay, the empty ones behind it go.
TEST(PageContainerTest, TrailingPagesGoUpToTheLastPageInUse)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(5);
    for (int i = 0; i < 5; ++i)
        pages[std::size_t(i)]->setLabel(QString::number(i + 1));
    fixture.canvas(fixture.proxy(ItemType::general, QStringLiteral("text")), pages[3], QRectF(108, 72, 432, 12));
    fixture.pages.destroyEmptyPagesAfter(Ruler{pages[2], 100});
    EXPECT_EQ(labels(fixture.document.revision()), (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(pages[4]->removedFromContext());
}

TEST(PageContainerTest, PagesWithoutCanvasesAreDestroyed)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(3);
    pages[1]->setManagedLocked(true);
    fixture.canvas(fixture.proxy(ItemType::general, QStringLiteral("text")), pages[0], QRectF(108, 72, 432, 12));
    // No ruler limits this call, so the whole chain is considered. The canvas saves page 0; the
    // lock on page 1 does not make up for having none.
    fixture.pages.destroyEmptyPages();
    EXPECT_EQ(numbers(fixture.document.revision()).size(), 1);
    EXPECT_TRUE(pages[1]->removedFromContext());
    EXPECT_TRUE(pages[2]->removedFromContext());
}

// A body page takes the label of the locked page before it plus a letter suffix, counted anew
// behind each locked page: "1", then "1A", "1B". If locked pages exist but none comes before, the
// base is 1. Title pages are numbered in roman numerals by their own count and use up no letter,
// so "3A", "ii", "3B" follow one another.
TEST(PageContainerTest, Labels)
{
    // T: title page, L: locked page with its label, -: body page.
    struct Case
    {
        const char *name;
        QStringList pages;       // kind, with the label stored before
        QStringList expected;
        bool changed;
    } cases[] = {
        {"title pages and body pages", {"T", "T", "-", "-"}, {"<none>", "ii", "1", "2"}, false},
        {"a labelled first title page", {"T:cover", "-"}, {"", "1"}, false},
        {"between locked pages", {"L:1", "-", "-", "L:2"}, {"1", "1A", "1B", "2"}, true},
        {"before the first locked page", {"-", "-", "L:7"}, {"1A", "1B", "7"}, true},
        {"a candidate held by a locked page", {"L:2", "-", "L:2A"}, {"2", "2aA", "2A"}, true},
        {"title pages do not count", {"T", "L:3", "-", "T", "-"}, {"<none>", "3", "3A", "ii", "3B"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFixture fixture;
        std::vector<Page *> pages = fixture.makePages(int(c.pages.size()));
        for (int i = 0; i < c.pages.size(); ++i) {
            Page *page = pages[std::size_t(i)];
            const QString kind = c.pages[i];
            // Everything behind the first colon is the stored label; without a colon the label is
            // null, as on a page never labelled.
            page->setLabel(kind.contains(QLatin1Char(':')) ? kind.section(QLatin1Char(':'), 1) : QString());
            page->setIsTitle(kind.startsWith(QLatin1Char('T')) ? 1 : 0);
            page->setManagedLocked(kind.startsWith(QLatin1Char('L')));
        }
        // The result does not tell whether any label was written: in the first case the body pages
        // go from null to "1" and "2", yet false is expected. Here true goes with the cases that
        // contain a locked page.
        EXPECT_EQ(fixture.pages.updatePageLabels(), c.changed);
        EXPECT_EQ(labels(fixture.document.revision()), c.expected);
        // A second run over the same pages must settle, even where the first one reported a
        // change.
        EXPECT_FALSE(fixture.pages.updatePageLabels());
    }
}

// One letter covers indexes 0 to 51, A to Z and then a to z. The 52 * 52 = 2704 pairs follow, so
// the first suffix of three letters has index 52 + 2704 = 2756.
TEST(PageContainerTest, LabelsStayUniquePastFiftyTwoPages)
{
    EXPECT_EQ(pageLabelSuffix(0), QStringLiteral("A"));
    EXPECT_EQ(pageLabelSuffix(51), QStringLiteral("z"));
    EXPECT_EQ(pageLabelSuffix(52), QStringLiteral("AA"));
    EXPECT_EQ(pageLabelSuffix(53), QStringLiteral("AB"));
    EXPECT_EQ(pageLabelSuffix(52 + 52 * 52), QStringLiteral("AAA"));

    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(60);
    pages[0]->setLabel(QStringLiteral("4"));
    pages[0]->setManagedLocked(true);
    fixture.pages.updatePageLabels();
    const QStringList result = labels(fixture.document.revision());
    // The locked page at index 0 has no suffix, so the page at index i uses suffix i - 1: 51 gives
    // "z" and 52 gives "AA".
    EXPECT_EQ(result[52], QStringLiteral("4z"));
    EXPECT_EQ(result[53], QStringLiteral("4AA"));
    EXPECT_EQ(QSet<QString>(result.begin(), result.end()).size(), 60);
}

TEST(PageContainerTest, LockingRecordsItemsAndUnlockingTheirLastLockedPageDeletesThem)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("Long paragraph"));
    // No layout has run, so the start of the item is set by hand; the lock record is expected to
    // repeat this page and y.
    proxy->layoutInfo.at = Ruler{pages[0], 700};
    fixture.canvas(proxy, pages[0], QRectF(108, 700, 432, 24));
    fixture.canvas(proxy, pages[1], QRectF(108, 72, 432, 36));
    BaseItem *item = proxy->item();

    fixture.pages.lock(*pages[0]);
    fixture.pages.lock(*pages[1]);
    ASSERT_TRUE(item->lockInfo());
    EXPECT_EQ(item->lockInfo()->layoutAtPage(), pages[0]);
    EXPECT_FLOAT_EQ(item->lockInfo()->layoutAtY(), 700);
    // This is the height of the canvas on the first page; the 36 on the second page does not
    // count, and locking that page later leaves the record as it was.
    EXPECT_FLOAT_EQ(item->lockInfo()->usedHeightForFirstPart(), 24);

    fixture.pages.unlock(*pages[0]);
    EXPECT_TRUE(item->lockInfo()) << "the item still continues on a locked page";
    // Page 0 is already unlocked, so the call has to find page 1 through the item. With the item's
    // last locked page gone, its record goes too.
    fixture.pages.unlockPage(*item);
    EXPECT_FALSE(pages[1]->managedLocked());
    EXPECT_FALSE(item->lockInfo());
}

TEST(PageContainerTest, StarsRemovedFromAnItemReportThePagesLeftWithout)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    BaseItem *item = fixture.proxy(ItemType::general, QStringLiteral("a"))->item();
    BaseItem *other = fixture.proxy(ItemType::general, QStringLiteral("b"))->item();
    pages[0]->addToStarred(item, fixture.document.revision());
    pages[1]->addToStarred(item, fixture.document.revision());
    pages[1]->addToStarred(other, fixture.document.revision());
    // Page 1 lost this star as well but still holds the other item, so it is not reported.
    EXPECT_EQ(fixture.pages.removeFromStarredItems(*item), (std::vector<Page *>{pages[0]}));
    EXPECT_TRUE(item->starredInPage().isEmpty());
}

TEST(PageGeometryTest, MarginsComeFromRevisionAndTemplate)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    const PageGeometry geometry(*page);
    // On a page of 612 by 792 this leaves margins of 108 left, 72 right (612 - 540), 72 top and 60
    // bottom (792 - 732).
    EXPECT_EQ(geometry.contentArea(), QRectF(108, 72, 432, 660));
    EXPECT_EQ(geometry.contentBottom(), page->contentBottom());
    EXPECT_EQ(geometry.printableAreaRect(), QRectF(25, 25, 562, 742));
    // The left and top edges belong to the page, the right and bottom edges do not.
    EXPECT_TRUE(geometry.contains(QPointF(0, 0)));
    EXPECT_FALSE(geometry.contains(QPointF(612, 10)));
    EXPECT_FALSE(geometry.contains(QPointF(10, 792)));

    // The geometry object was built before this change and still gives new answers, so it reads
    // the margins when asked. Without a revision, top and bottom fall back to 70 each.
    page->setRevision(nullptr);
    EXPECT_EQ(geometry.marginTop(), 70);
    EXPECT_EQ(geometry.contentHeight(), 792 - 140);
    EXPECT_EQ(geometry.marginLeft(), 108) << "the side margins stay those of the template";
}

TEST(PageRectTest, LowerThan)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    const PageRect top{pages[0], QRectF(0, 100, 10, 10)};
    const PageRect below{pages[0], QRectF(0, 200, 10, 10)};
    const PageRect next{pages[1], QRectF(0, 50, 10, 10)};
    EXPECT_TRUE(below.lowerThan(top));
    EXPECT_FALSE(top.lowerThan(below));
    // The page decides before y does: 50 on the second page is lower than 200 on the first. A
    // rectangle is not lower than itself.
    EXPECT_TRUE(next.lowerThan(below));
    EXPECT_FALSE(top.lowerThan(top));
    EXPECT_EQ(top.description(), QStringLiteral("PageRect: 0 QRectF(0,100 10x10)"));
    // The point is the centre of the rectangle: 0 + 10 / 2 and 100 + 10 / 2.
    EXPECT_EQ(top.toPagePoint().canonical, QPointF(5, 105));
}
