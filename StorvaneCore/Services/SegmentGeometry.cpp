/*
 * Computes where lines meet box outlines and where arrows between boxes start and end.
 * clipDestination() splits a rounded outline into four straight edges and four quarter circles and
 * hands each to the matching segmentIntersection(). clipSegment() first finds the meeting point
 * with that, then lets segmentShortenedToNotTouchEdges() pull it back, which in turn tests the
 * arrow head with clipDestination(). The functions keep no state between calls.
 */
#include "Services/SegmentGeometry.h"

#include "Services/Geometry.h"

#include <QLineF>

#include <cmath>
#include <numbers>

namespace SegmentGeometry {
namespace {

qreal length(const QPointF &v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

qreal dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The bounds are inclusive, so a point level with the centre belongs to two neighbouring quadrants
// and no gap opens where an arc meets an edge.
bool liesInQuadrant(const QPointF &x, const QPointF &c, int quadrant)
{
    switch (quadrant) {
    case 0:
        return x.x() >= c.x() && x.y() >= c.y();
    case 1:
        return x.x() <= c.x() && x.y() >= c.y();
    case 2:
        return x.x() <= c.x() && x.y() <= c.y();
    case 3:
        return x.x() >= c.x() && x.y() <= c.y();
    default:
        return false;
    }
}

QPointF polar(const QPointF &origin, qreal distance, qreal angle)
{
    return origin + GeometryUtilities::vector(distance, angle);
}

} // namespace

std::optional<QPointF> segmentIntersection(const QPointF &p0, const QPointF &q0, const QPointF &p1, const QPointF &q1)
{
    const QPointF d0 = q0 - p0;
    const QPointF d1 = q1 - p1;
    const QPointF w = p1 - p0;
    // The cross product of the two directions: 0 for parallel segments and also for a segment of
    // length 0.
    const qreal den = d1.y() * d0.x() - d1.x() * d0.y();
    if (den == 0)
        return std::nullopt;
    // The crossing as a fraction of p0–q0; ub below is the same for p1–q1, and both must lie in 0
    // to 1. For (0,0)–(10,0) and (4,-5)–(4,5), den is 100, ua 0.4 and ub 0.5, which gives (4,0).
    const qreal ua = (d1.y() * w.x() - d1.x() * w.y()) / den;
    if (ua < 0 || ua > 1)
        return std::nullopt;
    const qreal ub = (d0.y() * w.x() - d0.x() * w.y()) / den;
    if (ub < 0 || ub > 1)
        return std::nullopt;
    return p0 + ua * d0;
}

std::optional<QPointF> segmentIntersection(const QPointF &p, const QPointF &q, const QPointF &circleCenter,
                                           qreal radius, int quadrant)
{
    const qreal segmentLength = length(q - p);
    if (segmentLength == 0)
        return std::nullopt;
    const QPointF u = (q - p) / segmentLength;
    // The signed distance from p to the point of the line nearest the centre; it may lie before p
    // or beyond q.
    const qreal t = dot(circleCenter - p, u);
    const QPointF foot = p + t * u;
    const qreal dist = length(foot - circleCenter);
    // Radius 0 ends here too, so the arcs of square corners yield nothing.
    if (!(radius > dist))
        return std::nullopt;
    // Half the chord: radius 5 at distance 3 gives 4. The candidates lie that far on either side
    // of the foot, the one nearer p first.
    const qreal s = std::sqrt(radius * radius - dist * dist);
    for (const QPointF &candidate : {p + (t - s) * u, p + (t + s) * u}) {
        // On the segment, the distances to both ends add up to its length; the tolerance absorbs
        // rounding.
        const bool onSegment = std::abs(length(p - candidate) + length(candidate - q) - segmentLength) < 0.00001;
        if (onSegment && liesInQuadrant(candidate, circleCenter, quadrant))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QPointF> clipDestination(const QPointF &p, const QPointF &q, const QRectF &rect, qreal radius)
{
    const qreal minX = GeometryUtilities::minX(rect);
    const qreal maxX = GeometryUtilities::maxX(rect);
    const qreal minY = GeometryUtilities::minY(rect);
    const qreal maxY = GeometryUtilities::maxY(rect);
    const qreal r = radius;

    // Each edge is shortened by the radius at both ends, where the arcs take over: with x from 0
    // to 100 and radius 10, the maxY edge runs from 10 to 90.
    const QLineF edges[] = {
        {minX + r, maxY, maxX - r, maxY},
        {maxX, maxY - r, maxX, minY + r},
        {maxX - r, minY, minX + r, minY},
        {minX, minY + r, minX, maxY - r},
    };
    for (const QLineF &edge : edges)
        if (auto crossing = segmentIntersection(p, q, edge.p1(), edge.p2()))
            return crossing;

    struct Arc
    {
        QPointF centre;
        int quadrant;
    };
    const Arc arcs[] = {
        {{maxX - r, maxY - r}, 0},
        {{minX + r, maxY - r}, 1},
        {{minX + r, minY + r}, 2},
        {{maxX - r, minY + r}, 3},
    };
    for (const Arc &arc : arcs)
        if (auto crossing = segmentIntersection(p, q, arc.centre, r, arc.quadrant))
            return crossing;
    return std::nullopt;
}

Segment simpleClipSegment(const AnchoredPoint &p, const AnchoredPoint &q)
{
    const auto end = clipDestination(p.point, q.point, q.box, 0);
    if (!end)
        return {p.point, q.point};
    // The ends are swapped to find the point on p's box. Either both ends are clipped or neither
    // is.
    const auto start = clipDestination(q.point, p.point, p.box, 0);
    if (!start)
        return {p.point, q.point};
    return {*start, *end};
}

Segment clipSegment(const QPointF &p, const AnchoredPoint &q, qreal radius)
{
    const auto end = clipDestination(p, q.point, q.box, radius);
    if (!end)
        return {p, q.point};
    return {p, segmentShortenedToNotTouchEdges(p, *end, q.box, radius)};
}

QPointF segmentShortenedToNotTouchEdges(const QPointF &p, const QPointF &q, const QRectF &rect, qreal radius)
{
    constexpr qreal headLength = 5;
    constexpr qreal headHalfWidth = 5;
    QPointF tip = q;
    // Each pass moves the tip one point toward p, so the loop ends after about |q - p| passes; a length
    // so large that one point is lost in rounding stops it at once.
    for (;;) {
        const qreal len = length(tip - p);
        // The second condition fails when subtracting 1 no longer changes the length, which would
        // keep the loop from ending.
        if (!(len - 1 > 0) || !(len - 1 < len))
            return tip;
        const qreal angle = std::atan2(tip.y() - p.y(), tip.x() - p.x());
        const qreal delta = std::asin(headHalfWidth / (len - 10));
        // Both back corners lie at this distance from p. Each is tested by the line from p to it,
        // which reveals a corner inside the box because p lies outside; with p inside too, nothing
        // would be crossed.
        const qreal back = len - headLength;
        // Close to the target (len between 5 and 15) the head's corners have no defined direction:
        // that counts as touching.
        const bool touches = std::isnan(delta) || clipDestination(p, polar(p, back, angle + delta), rect, radius)
                             || clipDestination(p, polar(p, back, angle - delta), rect, radius);
        if (!touches)
            return tip;
        tip = polar(p, len - 1, angle);
    }
}

Segment parallelSegment(const QPointF &p, const QPointF &q, qreal radius, qreal sign)
{
    // For p at (0,0), q at (100,0) and sign 1, alpha is 36 and beta 144 degrees, so both ends move
    // to the same side. With p and q exchanged, the same sign gives the opposite side.
    const qreal theta = sign * std::numbers::pi / 5;
    const qreal alpha = std::atan2(q.y() - p.y(), q.x() - p.x()) + theta;
    const qreal beta = std::atan2(p.y() - q.y(), p.x() - q.x()) - theta;
    return {polar(p, radius, alpha), polar(q, radius, beta)};
}

} // namespace SegmentGeometry
