/*
 * Checks IdeaBoardArrangement as plain arithmetic: card frames go in, arranged frames come out,
 * and no board or window is involved. The lines, grid and cascade tests compare cards with one
 * another and compare the group's mass centre before and after, because the group may be shifted
 * as a whole. The tree tests compare absolute centres, with the root standing at (0, 0). A frame's
 * x and y are its centre and y grows upwards, so a card further down has the smaller y. Small
 * helpers turn frames into boxes, points and readable failure texts.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArrangement.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the global namespace
// and not in the unnamed one below. PrintToString in the failure messages goes through it.
void PrintTo(const CardFrame &frame, std::ostream *out)
{
    *out << '(' << frame.x << ", " << frame.y << ' ' << frame.width << "×" << frame.height << ')';
}

namespace {

using Frames = std::vector<CardFrame>;

// A frame's box on the board: (x, y) its centre.
QRectF arrangementBox(const CardFrame &frame)
{
    // QRectF wants a corner, so half the size comes off the centre: a 100×50 card at (0, 0)
    // becomes the box from (-50, -25) to (50, 25). The division by 2.0 keeps the sum in double.
    return {frame.x - frame.width / 2.0, frame.y - frame.height / 2.0, double(frame.width), double(frame.height)};
}

QPointF arrangementCentre(const CardFrame &frame)
{
    return {frame.x, frame.y};
}

std::string arrangementName(IdeaArrangement arrangement)
{
    // Indexed by the enum's number, so the names must stand in the order of IdeaArrangement's
    // values. A new arrangement needs its name here too, or the index runs past the array.
    const char *names[] = {"lines", "grid", "cascade", "tree up", "tree right", "tree down", "tree left"};
    return names[int(arrangement)];
}

// Every pair of boxes apart, the gaps of at least `gap` less a rounding.
::testing::AssertionResult arrangementApart(const Frames &frames, double gap)
{
    // Each unordered pair is looked at once, because j starts after i.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            // Both boxes grow by half the gap on every side, less 0.01, so they intersect only if
            // the cards are too close on both axes at once. With a gap of 20 each side grows by
            // 9.99, and cards 19.98 or more apart on one axis pass.
            const QRectF a = arrangementBox(frames[i]).adjusted(-gap / 2 + 0.01, -gap / 2 + 0.01, gap / 2 - 0.01,
                                                                gap / 2 - 0.01);
            const QRectF b = arrangementBox(frames[j]).adjusted(-gap / 2 + 0.01, -gap / 2 + 0.01, gap / 2 - 0.01,
                                                                gap / 2 - 0.01);
            if (a.intersects(b))
                return ::testing::AssertionFailure() << "card " << i << ' ' << ::testing::PrintToString(frames[i])
                                                     << " is closer than " << gap << " to card " << j << ' '
                                                     << ::testing::PrintToString(frames[j]);
        }
    }
    return ::testing::AssertionSuccess();
}

bool arrangementNear(QPointF a, QPointF b, double tolerance = 0.05)
{
    // The tolerance holds for each axis by itself, not for the straight distance between the
    // points.
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// --- Lines and grid: every card keeps its size and gets room of its own, the group its mass centre.

struct GroupCase
{
    const char *name;
    Frames frames;
};

// Only the sizes of these four count; at() copies one and gives it a place. They must be defined
// above groupCases, whose initialiser reads them.
const CardFrame text{0, 0, 216, 160};
const CardFrame picture{0, 0, 400, 266};
const CardFrame timeline{0, 0, 600, 45};
const CardFrame title{0, 0, 200, 60};

CardFrame at(CardFrame frame, float x, float y)
{
    frame.x = x;
    frame.y = y;
    return frame;
}

// The cases include cards on one and the same point, where the places give no order and the cards
// must still be spread out.
const std::vector<GroupCase> groupCases = {
    {"two text cards on one point", {at(text, 5, 5), at(text, 5, 5)}},
    {"a scatter of every size, time lines too",
     {at(text, -300, 200), at(picture, 40, 20), at(timeline, 0, -30), at(title, 310, 180), at(text, 90, -250),
      at(timeline, -200, 300), at(picture, 500, -100)}},
    {"a stack of mixed cards",
     {at(picture, 0, 0), at(text, 0, 0), at(timeline, 0, 0), at(title, 0, 0), at(text, 0, 0), at(text, 0, 0)}},
    {"a tall column", {at(title, 0, 0), at(title, 0, -70), at(title, 0, -140), at(title, 0, -210), at(text, 0, -400)}},
};

TEST(IdeaBoardArrangementTest, LinesAndGridGiveEveryCardRoomAndKeepTheCentre)
{
    for (const IdeaArrangement arrangement : {IdeaArrangement::lines, IdeaArrangement::grid}) {
        for (const GroupCase &each : groupCases) {
            SCOPED_TRACE(arrangementName(arrangement) + ": " + each.name);
            const IdeaBoardArrangement::Result result = IdeaBoardArrangement::arrange(arrangement, each.frames);
            // Stops the test on a wrong count, since the loop below indexes both lists with the
            // same i.
            ASSERT_EQ(result.frames.size(), each.frames.size());
            EXPECT_TRUE(result.stacking.empty());
            for (std::size_t i = 0; i < each.frames.size(); ++i) {
                EXPECT_EQ(result.frames[i].width, each.frames[i].width);
                EXPECT_EQ(result.frames[i].height, each.frames[i].height);
            }
            // The wanted gap is 10. The 0.05 taken off leaves room for rounding in the frames'
            // coordinates.
            EXPECT_TRUE(arrangementApart(result.frames, 10 - 0.05));
            EXPECT_TRUE(arrangementNear(IdeaBoardArrangement::massCentre(result.frames),
                                        IdeaBoardArrangement::massCentre(each.frames)));
        }
    }
}

// Four cards in a row: one line, in reading order, 10 apart.
TEST(IdeaBoardArrangementTest, LinesSetARowSideBySideInReadingOrder)
{
    // Cards 100 wide with a gap of 10 put neighbouring centres 110 apart. The small differences in
    // height, 3 and -2, must not split the row and must be gone afterwards, so all y values come
    // out equal.
    const CardFrame card{0, 0, 100, 50};
    const Frames frames{at(card, 600, 0), at(card, 0, 0), at(card, 900, 3), at(card, 300, -2)};
    const Frames lines = IdeaBoardArrangement::arrange(IdeaArrangement::lines, frames).frames;
    // Left to right: the second given, the fourth, the first, the third.
    const std::size_t order[] = {1, 3, 0, 2};
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) {
        EXPECT_EQ(lines[order[k + 1]].x - lines[order[k]].x, 110) << k;
        EXPECT_EQ(lines[order[k + 1]].y, lines[order[k]].y) << k;
    }
}

// Two rows of two: the rows' upper edges 10 below the row above, the columns 10 apart, each card at the
// head of its column.
TEST(IdeaBoardArrangementTest, GridSetsRowsAndColumns)
{
    const CardFrame card{0, 0, 100, 50};
    // The first two cards form the upper row and the last two the lower one, though their places
    // are only roughly aligned.
    const Frames frames{at(card, 0, 0), at(card, 150, 10), at(card, 5, -100), at(card, 160, -95)};
    const Frames grid = IdeaBoardArrangement::arrange(IdeaArrangement::grid, frames).frames;
    // Offsets from the first card cancel any shift of the whole group. A column step is 100 + 10 =
    // 110, and a row step is 50 + 10 = 60 downwards, hence -60.
    const QPointF a = arrangementCentre(grid[0]);
    EXPECT_EQ(arrangementCentre(grid[1]) - a, QPointF(110, 0));
    EXPECT_EQ(arrangementCentre(grid[2]) - a, QPointF(0, -60));
    EXPECT_EQ(arrangementCentre(grid[3]) - a, QPointF(110, -60));
    EXPECT_TRUE(arrangementNear(IdeaBoardArrangement::massCentre(grid), IdeaBoardArrangement::massCentre(frames)));
}

// --- Cascade

struct CascadeCase
{
    const char *name;
    Frames frames;
    std::vector<std::size_t> stacking;
    // Each card's centre relative to the first card's, after.
    std::vector<QPointF> offsets;
};

TEST(IdeaBoardArrangementTest, CascadeStepsDownFromTheHighestCard)
{
    const CardFrame card{0, 0, 200, 100};
    // Stacking lists the given cards' indexes from the highest to the lowest. In the third case
    // the offset (100, -25) moves the left edge from -50 to 0 and the upper edge from 50 to 0: the
    // corner goes 50 right and 50 down whatever the sizes. In the last case equal height means
    // equal y, and x must not decide the order.
    const std::vector<CascadeCase> cases = {
        {"the anchor on top", {at(card, 0, 300), at(card, 100, 150), at(card, -50, 0)}, {0, 1, 2},
         {{0, 0}, {50, -50}, {100, -100}}},
        // The highest card takes the anchor's place, the anchor one step on, the lowest two more.
        {"the anchor in the middle", {at(card, 100, 150), at(card, 0, 300), at(card, -50, 0)}, {1, 0, 2},
         {{0, 0}, {-50, 50}, {100, -100}}},
        {"cards of another size centred on the steps", {CardFrame{0, 0, 100, 100}, CardFrame{0, -100, 200, 50}},
         {0, 1}, {{0, 0}, {100, -25}}},
        {"cards of equal height keep their order", {at(card, 0, 0), at(card, 500, 0), at(card, -500, 0)}, {0, 1, 2},
         {{0, 0}, {50, -50}, {100, -100}}},
    };
    for (const CascadeCase &each : cases) {
        SCOPED_TRACE(each.name);
        const IdeaBoardArrangement::Result result = IdeaBoardArrangement::arrange(IdeaArrangement::cascade, each.frames);
        EXPECT_EQ(result.stacking, each.stacking);
        ASSERT_EQ(result.frames.size(), each.offsets.size());
        for (std::size_t i = 0; i < each.offsets.size(); ++i)
            EXPECT_TRUE(arrangementNear(arrangementCentre(result.frames[i]) - arrangementCentre(result.frames[0]),
                                        each.offsets[i], 0.001))
                << i << ' ' << ::testing::PrintToString(result.frames[i]);
        EXPECT_TRUE(arrangementNear(IdeaBoardArrangement::massCentre(result.frames),
                                    IdeaBoardArrangement::massCentre(each.frames)));
    }
}

TEST(IdeaBoardArrangementTest, CardsWithoutSizeAreNotRecentredToNowhere)
{
    // Cards without any area give a centre weighted by size nothing to divide by, so the
    // coordinates must be shown to stay finite.
    const Frames frames{CardFrame{0, 0, 0, 0}, CardFrame{100, 100, 0, 0}};
    for (const IdeaArrangement arrangement : {IdeaArrangement::lines, IdeaArrangement::grid, IdeaArrangement::cascade}) {
        SCOPED_TRACE(arrangementName(arrangement));
        for (const CardFrame &frame : IdeaBoardArrangement::arrange(arrangement, frames).frames)
            EXPECT_TRUE(std::isfinite(frame.x) && std::isfinite(frame.y)) << ::testing::PrintToString(frame);
    }
}

// --- Tree: a root with two children, the first with a child of its own (squares of 100).

struct TreeCase
{
    IdeaArrangement direction;
    QPointF first;
    QPointF second;
    QPointF grandchild;
};

TEST(IdeaBoardArrangementTest, TreeGrowsLevelByLevelInEachDirection)
{
    const CardFrame square{0, 0, 100, 100};
    // The scattered starting places of the other three cards must not matter; only the root's
    // place and the sizes lead to the expected centres.
    const Frames frames{at(square, 0, 0), at(square, -300, 500), at(square, 400, 100), at(square, 7, -9)};
    // Entry i lists the children of card i by index. The list may be shorter than the frames:
    // cards 2 and 3 have no entry and count as leaves.
    const std::vector<std::vector<std::size_t>> children{{1, 2}, {3}};
    // Levels 20 + 50 + 50 apart; siblings 120 apart by their subtrees, the parent centred over them.
    const std::vector<TreeCase> cases = {
        {IdeaArrangement::treeUp, {-60, 120}, {60, 120}, {-60, 240}},
        {IdeaArrangement::treeRight, {120, -60}, {120, 60}, {240, -60}},
        {IdeaArrangement::treeDown, {-60, -120}, {60, -120}, {-60, -240}},
        {IdeaArrangement::treeLeft, {-120, -60}, {-120, 60}, {-240, -60}},
    };
    for (const TreeCase &each : cases) {
        SCOPED_TRACE(arrangementName(each.direction));
        const IdeaBoardArrangement::Result result = IdeaBoardArrangement::arrange(each.direction, frames, children);
        // Guards the fixed indexes 0 to 3 below.
        ASSERT_EQ(result.frames.size(), frames.size());
        EXPECT_EQ(arrangementCentre(result.frames[0]), QPointF(0, 0));
        EXPECT_EQ(arrangementCentre(result.frames[1]), each.first);
        EXPECT_EQ(arrangementCentre(result.frames[2]), each.second);
        EXPECT_EQ(arrangementCentre(result.frames[3]), each.grandchild);
        EXPECT_TRUE(arrangementApart(result.frames, 20));
    }
}

// The level beyond a card lies past the widest card of that card's own level, not just past the card.
TEST(IdeaBoardArrangementTest, TreeLevelsClearTheWidestCardOfTheLevelBefore)
{
    const Frames frames{CardFrame{0, 0, 100, 40}, CardFrame{0, 0, 100, 200}, CardFrame{0, 0, 100, 40},
                        CardFrame{0, 0, 100, 40}};
    // The tall card 1 is a leaf, and its low sibling 2 has the child, so the child's level shows
    // whose height was used.
    const std::vector<std::vector<std::size_t>> children{{1, 2}, {}, {3}};
    const Frames tree = IdeaBoardArrangement::tree(frames, children, IdeaArrangement::treeUp);
    // Half the root's height, the gap of 20 and half the level's greatest height make 140, the
    // centre line for both siblings. The child of card 2 then lies at 140 + 100 + 20 + 20 = 280;
    // measured from card 2's own height it would be at 200, beside the tall card, which reaches up
    // to 240.
    EXPECT_EQ(tree[1].y, 20 + 20 + 100);
    EXPECT_EQ(tree[2].y, 20 + 20 + 100);
    // Past the tall sibling's level (200 high): 20 + 100 + 20 beyond the second card.
    EXPECT_EQ(tree[3].y, tree[2].y + 20 + 100 + 20);
}

TEST(IdeaBoardArrangementTest, NothingAndOneCardStayAsTheyAre)
{
    // Compared exactly, so a single card must not even pick up rounding from being moved away and
    // back. The trees are asked without a list of children.
    const Frames one{CardFrame{12.5, -7, 216, 160}};
    for (const IdeaArrangement arrangement :
         {IdeaArrangement::lines, IdeaArrangement::grid, IdeaArrangement::cascade, IdeaArrangement::treeUp,
          IdeaArrangement::treeRight, IdeaArrangement::treeDown, IdeaArrangement::treeLeft}) {
        SCOPED_TRACE(arrangementName(arrangement));
        EXPECT_TRUE(IdeaBoardArrangement::arrange(arrangement, {}).frames.empty());
        EXPECT_EQ(IdeaBoardArrangement::arrange(arrangement, one).frames, one);
    }
}

TEST(IdeaBoardArrangementTest, TheLoneliestCardInEachDirection)
{
    // The expected card lies furthest back against the direction of growth: lowest for up,
    // leftmost for right, highest for down, rightmost for left. Cards 2 and 3 tie for lowest and
    // cards 1 and 3 for leftmost. Card 3 loses both ties; it is about 58 from the middle card,
    // card 1 about 64 and card 2 about 67.
    const Frames frames{CardFrame{0, 0, 10, 10}, CardFrame{-50, 40, 10, 10}, CardFrame{60, -30, 10, 10},
                        CardFrame{-50, -30, 10, 10}};
    EXPECT_EQ(IdeaBoardArrangement::loneliest(frames, IdeaArrangement::treeUp), 2u);
    EXPECT_EQ(IdeaBoardArrangement::loneliest(frames, IdeaArrangement::treeRight), 1u);
    EXPECT_EQ(IdeaBoardArrangement::loneliest(frames, IdeaArrangement::treeDown), 1u);
    EXPECT_EQ(IdeaBoardArrangement::loneliest(frames, IdeaArrangement::treeLeft), 2u);
    EXPECT_EQ(IdeaBoardArrangement::loneliest({}, IdeaArrangement::treeUp), std::nullopt);
}

} // namespace
