/*
 * Checks two kinds of position on a page: a free point, and a height down the page. LayoutFixture
 * makes the pages and keeps the document, and the second case sets the top margin first, because a
 * step to the next page lands there.
 */
#include "Layout/PageRect.h"
#include "LayoutTestSupport.h"
#include "Model/Geometry.h"
#include "Model/Ruler.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PagePoint, MovesAndDistancesOnAndAcrossPages)
{
    LayoutFixture fixture;
    const std::vector<Page *> pages = fixture.makePages(2);
    const PagePoint point{QPointF(100, 50), pages[0]};

    const PagePoint left = point.dx(-10);
    EXPECT_EQ(left.canonical, QPointF(90, 50));
    EXPECT_EQ(left.page, pages[0]);
    EXPECT_EQ(point.movedTo(3, 4).canonical, QPointF(3, 4));
    EXPECT_EQ(point.movedTo(3, 4).page, pages[0]);

    EXPECT_DOUBLE_EQ(point.distanceTo(point.movedTo(103, 54)), 5);
    // Equal coordinates on two pages are not near each other: the distance is the largest double,
    // not 0.
    EXPECT_EQ(point.distanceTo(PagePoint{QPointF(100, 50), pages[1]}), std::numeric_limits<double>::max());
    EXPECT_EQ(std::numeric_limits<double>::max(), 1.7976931348623157e308);

    // The decimals are cut off, not rounded: 100.9 shows as 100.
    EXPECT_EQ((PagePoint{QPointF(100.9, 50.2), pages[1]}.description()),
              QStringLiteral("[%1] 100, 50").arg(pages[1]->managedNumber()));
}

TEST(Ruler, StepsToTheNextPageAndPastTheContentBottom)
{
    LayoutFixture fixture;
    const std::vector<Page *> pages = fixture.makePages(2);
    Geometry *geometry = fixture.document.revision()->geometry();
    geometry->setMarginTop(72);

    const std::optional<Ruler> next = Ruler{pages[0], 500}.nextPageTop();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (Ruler{pages[1], 72}));
    EXPECT_TRUE(next->atTop());
    EXPECT_FALSE((Ruler{pages[1], 300}.nextPageTop())) << "the last page";

    const double bottom = pages[0]->contentBottom();
    // Standing exactly on the bottom still counts as inside the content; half a point further is
    // past it.
    EXPECT_FALSE((Ruler{pages[0], bottom}.pastContentBottom()));
    EXPECT_TRUE((Ruler{pages[0], bottom + 0.5}.pastContentBottom()));

    // Without a page the height given, 300, does not show.
    EXPECT_EQ((Ruler{nullptr, 300}.description()), QStringLiteral("<<?: -1.0>>"));
    EXPECT_EQ((Ruler{nullptr, 300}), (Ruler{nullptr, 300}));
    EXPECT_EQ((Ruler{pages[1], 72}.description()), QStringLiteral("<<%1: 72.0>>").arg(pages[1]->managedNumber()));
}
