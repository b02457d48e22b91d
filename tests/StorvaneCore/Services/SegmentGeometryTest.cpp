/*
 * Checks functions that find where a segment meets another segment, a quarter circle or the
 * outline of a box, and that shorten or shift segments. The cases go from single crossings to
 * clipping at one box, clipping between two boxes, and pulling back an arrow tip until its head
 * clears a box. Where nothing is crossed, the crossing functions give an empty optional, while the
 * functions that return a segment or a tip keep the points they were given.
 */
#include "Services/SegmentGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <numbers>
#include <ostream>

using namespace SegmentGeometry;

// The printer must live in the namespace of QPointF for GoogleTest to find it. Qt can be built
// inside a namespace of its own; in a default build these macros expand to nothing.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

namespace {

qreal distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

TEST(SegmentGeometry, SegmentCrossings)
{
    // In the sixth case the lines meet at (1.5, 1.5), past the end (1, 1) of the first segment.
    // The degenerate segment does lie on the other one and still gives nothing, as does an
    // overlap, which has no single crossing.
    const struct
    {
        const char *name;
        QPointF p0, q0, p1, q1;
        std::optional<QPointF> crossing;
    } cases[] = {
        {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, QPointF(1, 1)},
        {"touching at end points", {0, 0}, {1, 1}, {1, 1}, {2, 0}, QPointF(1, 1)},
        {"end point on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 5}, QPointF(1, 0)},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, std::nullopt},
        {"overlapping on one line", {0, 0}, {2, 0}, {1, 0}, {3, 0}, std::nullopt},
        {"lines cross beyond the segments", {0, 0}, {1, 1}, {3, 0}, {2, 1}, std::nullopt},
        {"degenerate segment", {1, 1}, {1, 1}, {0, 2}, {2, 0}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(segmentIntersection(c.p0, c.q0, c.p1, c.q1), c.crossing) << c.name;
}

TEST(SegmentGeometry, QuarterCircleCrossings)
{
    const QPointF centre(0, 0);
    // A horizontal segment through the circle of radius 5 crosses at (-5, 0) first, then (5, 0).
    EXPECT_EQ(segmentIntersection(QPointF(-10, 0), QPointF(10, 0), centre, 5, 1), QPointF(-5, 0));
    EXPECT_EQ(segmentIntersection(QPointF(-10, 0), QPointF(10, 0), centre, 5, 0), QPointF(5, 0))
        << "the first candidate lies outside quadrant 0, the second counts";
    EXPECT_EQ(segmentIntersection(QPointF(-10, 1), QPointF(10, 1), centre, 5, 3), std::nullopt)
        << "y = 1 lies above the centre, so never in quadrant 3";
    EXPECT_EQ(segmentIntersection(QPointF(-10, 5), QPointF(10, 5), centre, 5, 0), std::nullopt)
        << "a tangent does not cross";
    EXPECT_EQ(segmentIntersection(QPointF(-10, 0), QPointF(-6, 0), centre, 5, 1), std::nullopt)
        << "the crossing lies beyond the segment";
    // Quadrants run from 0 to 3, so 4 gives an empty result although the segment crosses the
    // circle twice.
    EXPECT_EQ(segmentIntersection(QPointF(-10, 0), QPointF(10, 0), centre, 5, 4), std::nullopt);
    EXPECT_EQ(segmentIntersection(QPointF(3, 3), QPointF(3, 3), centre, 5, 0), std::nullopt)
        << "a segment of length 0 has no direction";
}

TEST(SegmentGeometry, ClipDestinationOnEdgesAndArcs)
{
    const QRectF box(0, 0, 10, 10);
    EXPECT_EQ(clipDestination(QPointF(5, 5), QPointF(5, 20), box, 0), QPointF(5, 10));
    EXPECT_EQ(clipDestination(QPointF(5, 5), QPointF(-20, 5), box, 0), QPointF(0, 5));
    EXPECT_EQ(clipDestination(QPointF(1, 1), QPointF(2, 2), box, 0), std::nullopt) << "never meets the outline";

    // The diagonal meets the arc where both coordinates are 7 plus 3 divided by the root of 2,
    // about 9.12, before it reaches the square corner (10, 10).
    const qreal r = 3;
    const auto onArc = clipDestination(QPointF(5, 5), QPointF(10, 10), box, r);
    ASSERT_TRUE(onArc.has_value());
    EXPECT_NEAR(distance(*onArc, QPointF(10 - r, 10 - r)), r, 1e-9) << "on the arc around (maxX - r, maxY - r)";
    EXPECT_GT(onArc->x(), 10 - r);
    EXPECT_GT(onArc->y(), 10 - r);
}

// Seen from p, the crossings lie 5 and 15 points away, and the farther one is the answer. Changing
// the order in which the edges are tried would change results for a start outside the box.
TEST(SegmentGeometry, ClipDestinationTakesTheFirstPieceNotTheNearestCrossing)
{
    // The segment crosses the minX edge first (seen from p) and the maxX edge later; the maxX edge is
    // tried before the minX edge and answers.
    EXPECT_EQ(clipDestination(QPointF(-5, 5), QPointF(15, 5), QRectF(0, 0, 10, 10), 0), QPointF(10, 5));
}

TEST(SegmentGeometry, SimpleClipSegmentBetweenBoxes)
{
    // Each end is cut at the outline of its own box: the line leaves the first box at x = 10 and
    // enters the second at x = 30.
    const AnchoredPoint a{{5, 5}, {0, 0, 10, 10}};
    const AnchoredPoint b{{35, 5}, {30, 0, 10, 10}};
    EXPECT_EQ(simpleClipSegment(a, b), (Segment{{10, 5}, {30, 5}}));

    // Both points lie deep inside their boxes, so the line between them meets no outline and keeps
    // its ends.
    const AnchoredPoint bothInside{{32, 5}, {0, 0, 100, 100}};
    const AnchoredPoint target{{35, 5}, {0, 0, 100, 100}};
    EXPECT_EQ(simpleClipSegment(bothInside, target), (Segment{{32, 5}, {35, 5}}));
}

TEST(SegmentGeometry, ClipSegmentWithoutCrossingKeepsThePoints)
{
    EXPECT_EQ(clipSegment(QPointF(1, 1), AnchoredPoint{{2, 2}, {0, 0, 10, 10}}, 2), (Segment{{1, 1}, {2, 2}}));
}

TEST(SegmentGeometry, ShortenedTipNeverMovesForOnePointOrLess)
{
    const QRectF box(0, 0, 10, 10);
    // The lengths are 1, about 0.71 and 0. A step back of one point would land on the start or
    // pass it.
    for (const QPointF &q : {QPointF(1, 0), QPointF(0.5, 0.5), QPointF(0, 0)})
        EXPECT_EQ(segmentShortenedToNotTouchEdges(QPointF(0, 0), q, box, 0), q);
}

TEST(SegmentGeometry, ShortenedTipStopsWhereTheHeadClearsTheBox)
{
    // A tall box, the arrow arrives horizontally. A tip on the edge leaves the head's corners outside;
    // a tip deep inside is pulled back, one point at a time, until the corners clear the minX edge.
    const QRectF box(0, -20, 10, 50);
    const QPointF p(-100, 5);
    EXPECT_EQ(segmentShortenedToNotTouchEdges(p, QPointF(0, 5), box, 0), QPointF(0, 5));

    // With the tip at x = 9 the head's corners lie at about x = 3.87, inside the box. Four steps
    // back, with the tip at x = 5, they lie at about -0.14 and clear the edge at 0; at x = 6 they
    // would still be at about 0.86.
    const QPointF q(9, 5);
    const QPointF tip = segmentShortenedToNotTouchEdges(p, q, box, 0);
    EXPECT_DOUBLE_EQ(tip.y(), 5) << "stays on the line";
    const qreal movedBy = distance(q, tip);
    EXPECT_GT(movedBy, 0.5);
    EXPECT_NEAR(movedBy, std::round(movedBy), 1e-9) << "moves in whole points";

    // Works out the corners independently of the tested function: both lie len - 5 from p, turned
    // to either side by asin(5 / (len - 10)). A corner touches if the line from p to it meets the
    // outline.
    auto touches = [&](const QPointF &t) {
        const qreal len = distance(p, t);
        const qreal angle = std::atan2(t.y() - p.y(), t.x() - p.x());
        const qreal delta = std::asin(5 / (len - 10));
        for (qreal side : {angle + delta, angle - delta}) {
            const QPointF corner = p + (len - 5) * QPointF(std::cos(side), std::sin(side));
            if (clipDestination(p, corner, box, 0))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(touches(tip));
    EXPECT_TRUE(touches(QPointF(tip.x() + 1, 5))) << "one point further the head would touch";
}

TEST(SegmentGeometry, ShortenedTipMovesBackWhileTheHeadAngleIsUndefined)
{
    // Between 5 and 15 points the head's side direction is undefined and counts as touching, even with
    // the box far away; at 5 points it is defined again.
    const QPointF tip = segmentShortenedToNotTouchEdges(QPointF(0, 0), QPointF(12, 0), QRectF(100, 100, 10, 10), 0);
    // At length 12 asin gets 5 / 2, which is outside its domain; at 6 it gets -1.25, and at 5
    // exactly -1, which is allowed. Seven steps therefore lead from 12 to 5.
    EXPECT_EQ(tip, QPointF(5, 0));
    EXPECT_EQ(segmentShortenedToNotTouchEdges(QPointF(0, 0), QPointF(40, 0), QRectF(100, 100, 10, 10), 0),
              QPointF(40, 0));
}

TEST(SegmentGeometry, ShortenedTipEndsForHugeDistances)
{
    // Near 1e300 neighbouring doubles lie far more than 1 apart, so taking off one point changes
    // nothing. A loop that waited for the length to shrink would not end.
    const QPointF q(1e300, 0);
    EXPECT_EQ(segmentShortenedToNotTouchEdges(QPointF(0, 0), q, QRectF(-1, -1e301, 2e300, 2e301), 0), q);
}

TEST(SegmentGeometry, ParallelSegments)
{
    const QPointF p(0, 0);
    const QPointF q(10, 0);
    const Segment onLine = parallelSegment(p, q, 2, 0);
    EXPECT_NEAR(onLine.start.x(), 2, 1e-12);
    EXPECT_NEAR(onLine.start.y(), 0, 1e-12);
    EXPECT_NEAR(onLine.end.x(), 8, 1e-12);
    EXPECT_NEAR(onLine.end.y(), 0, 1e-12);

    // The sign of the last argument picks the side. For 1 the start is turned by pi / 5, or 36
    // degrees, around p at distance 2, which puts it at y = 2 * sin(36 degrees), about 1.18.
    const Segment plus = parallelSegment(p, q, 2, 1);
    const Segment minus = parallelSegment(p, q, 2, -1);
    EXPECT_GT(plus.start.y(), 0);
    EXPECT_GT(plus.end.y(), 0);
    EXPECT_LT(minus.start.y(), 0);
    EXPECT_LT(minus.end.y(), 0);
    EXPECT_NEAR(plus.start.y(), 2 * std::sin(std::numbers::pi / 5), 1e-12);
    EXPECT_NEAR(distance(plus.start, p), 2, 1e-12);
}
