#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Exact segment geometry for arrows between boxes (the sociogram, the idea board): where a line
// between two boxes leaves one and enters the other (boxes may have rounded corners), how far an
// arrow's tip must be pulled back so that its head does not touch the target, and how to bend a second
// arrow between the same two boxes. Pure computation; any thread.
namespace SegmentGeometry {

struct Segment
{
    QPointF start;
    QPointF end;
    bool operator==(const Segment &other) const { return start == other.start && end == other.end; }
};

// A point inside (normally at the centre of) the box it belongs to.
struct AnchoredPoint
{
    QPointF point;
    QRectF box;
};

// Where the segments p0–q0 and p1–q1 cross. End points count, so segments that only touch at an end
// cross there; parallel segments (overlapping ones too) never cross.
std::optional<QPointF> segmentIntersection(const QPointF &p0, const QPointF &q0, const QPointF &p1, const QPointF &q1);

// The first crossing of the segment p–q with one quarter of the circle: quadrant 0 holds the points
// with x >= centre.x and y >= centre.y, 1 those with x <= and y >=, 2 those with both <=, 3 those with
// x >= and y <=. Another quadrant number matches nothing. A line that only touches the circle, and a
// segment of length 0, cross nothing.
std::optional<QPointF> segmentIntersection(const QPointF &p, const QPointF &q, const QPointF &circleCenter,
                                           qreal radius, int quadrant);

// Where the segment p–q meets the outline of the rectangle whose corners are rounded with the radius.
// The pieces of the outline are tried in a fixed order (the maxY, maxX, minY and minX edges, then the
// arcs at maxX/maxY, minX/maxY, minX/minY, maxX/minY) and the first that crosses answers, which is not
// necessarily the crossing nearest to p. With radius 0 the outline is the plain rectangle.
std::optional<QPointF> clipDestination(const QPointF &p, const QPointF &q, const QRectF &rect, qreal radius);

// The part of the line between the two points that lies outside both boxes (square corners). When the
// line does not leave one of the boxes, the two points themselves.
Segment simpleClipSegment(const AnchoredPoint &p, const AnchoredPoint &q);

// The segment from p to the outline of q's box, its end pulled back so that an arrow head drawn there
// does not touch the box. When the line does not meet the box, p and q's point.
Segment clipSegment(const QPointF &p, const AnchoredPoint &q, qreal radius);

// The tip q moved toward p, one point at a time, until the back corners of an arrow head at the tip
// (5 points behind it and 5 to each side) lie outside the rounded rectangle. q itself when p and q are
// one point apart or less, or when the head does not touch the rectangle.
QPointF segmentShortenedToNotTouchEdges(const QPointF &p, const QPointF &q, const QRectF &rect, qreal radius);

// The segment p–q with both ends turned by sign × 36 degrees away from the line and moved by the
// radius, for a second arrow between the same boxes: sign +1 and -1 lie on opposite sides, sign 0 moves
// each end toward the other along the line.
Segment parallelSegment(const QPointF &p, const QPointF &q, qreal radius, qreal sign);

} // namespace SegmentGeometry
