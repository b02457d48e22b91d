#include "Components/IdeaCards/Snapping/SnapLineContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>

namespace {

// Lines of one orientation in the order a test adds them, handed to the pair search sorted as the
// container sorts them.
class SnapPairTestLines
{
public:
    explicit SnapPairTestLines(SnapKind kind) : m_kind(kind) {}

    const SnapLine *add(qreal coordinate) { return &m_lines.emplace_back(m_kind, coordinate); }

    std::vector<const SnapLine *> sorted() const
    {
        std::vector<const SnapLine *> lines;
        for (const SnapLine &line : m_lines)
            lines.push_back(&line);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const SnapLine *a, const SnapLine *b) { return a->coordinate < b->coordinate; });
        return lines;
    }

private:
    SnapKind m_kind;
    std::deque<SnapLine> m_lines;
};

struct SnapPairCase
{
    const char *name;
    SnapKind kind;
    std::vector<qreal> stationary;
    std::vector<qreal> moving;
    // Indexes into the lists as added; -1 for no pair.
    int expectedStationary;
    int expectedMoving;
};

class SnapPairChoiceTest : public testing::TestWithParam<SnapPairCase>
{
};

TEST_P(SnapPairChoiceTest, FollowsTheVisitingOrder)
{
    const SnapPairCase &c = GetParam();
    SnapPairTestLines stationary(c.kind);
    SnapPairTestLines moving(c.kind);
    std::vector<const SnapLine *> stationaryAdded;
    std::vector<const SnapLine *> movingAdded;
    for (const qreal coordinate : c.stationary)
        stationaryAdded.push_back(stationary.add(coordinate));
    for (const qreal coordinate : c.moving)
        movingAdded.push_back(moving.add(coordinate));
    const auto [s, d] = chooseSnapPair(c.kind, stationary.sorted(), moving.sorted(), 15);
    EXPECT_EQ(s, c.expectedStationary < 0 ? nullptr : stationaryAdded[size_t(c.expectedStationary)]) << c.name;
    EXPECT_EQ(d, c.expectedMoving < 0 ? nullptr : movingAdded[size_t(c.expectedMoving)]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapPairChoiceTest,
    testing::Values(
        SnapPairCase{"just inside", SnapKind::vertical, {100}, {114.9}, 0, 0},
        SnapPairCase{"at the radius", SnapKind::vertical, {100}, {115}, -1, -1},
        SnapPairCase{"at the radius below", SnapKind::horizontal, {100}, {85}, -1, -1},
        SnapPairCase{"just inside below", SnapKind::horizontal, {100}, {85.1}, 0, 0},
        // Two resting left edges near the moving one: vertical resting lines are visited from the
        // highest down, so the smaller x comes last and wins.
        SnapPairCase{"two resting edges", SnapKind::vertical, {210, 195}, {200}, 1, 0},
        // The same horizontally: visited from the lowest up, the higher one wins.
        SnapPairCase{"two resting edges, horizontal", SnapKind::horizontal, {210, 195}, {200}, 0, 0},
        // A centre line 2 away and an edge 12 away: the order decides, not the distance. Vertical:
        // the resting line at 100 is visited last; of its moving lines, 112 is met after 98.
        SnapPairCase{"centre and edge", SnapKind::vertical, {100, 300}, {98, 112, 310}, 0, 1},
        // Horizontal: the resting line at 300 is visited last and pairs with 310.
        SnapPairCase{"centre and edge, horizontal", SnapKind::horizontal, {100, 300}, {98, 112, 310}, 1, 2},
        // Equal resting coordinates: vertically the one added first wins, horizontally the last.
        SnapPairCase{"equal resting, vertical", SnapKind::vertical, {50, 50}, {55}, 0, 0},
        SnapPairCase{"equal resting, horizontal", SnapKind::horizontal, {50, 50}, {55}, 1, 0},
        // Equal moving coordinates: the one added last wins on both sides.
        SnapPairCase{"equal moving", SnapKind::vertical, {50}, {55, 55}, 0, 1},
        SnapPairCase{"nothing near", SnapKind::vertical, {0, 500}, {200, 250}, -1, -1},
        SnapPairCase{"no resting lines", SnapKind::horizontal, {}, {200}, -1, -1}),
    [](const testing::TestParamInfo<SnapPairCase> &info) {
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(SnapLineSerials, CountUpInTheOrderLinesAreMade)
{
    const SnapLine first(SnapKind::vertical, 1);
    const SnapLine second(SnapKind::horizontal, 1);
    EXPECT_EQ(second.myHash, first.myHash + 1);
}

} // namespace
