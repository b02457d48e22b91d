/*
 * Checks the arithmetic helpers for rectangles, points and sizes, the Roman numerals and the
 * Vector type against results worked out by hand. Most comparisons are exact, and a tolerance
 * appears where floating-point rounding would get in the way. Rectangle helpers return a new
 * value, while dx() and dy() of Vector change the object they are called on.
 */
#include "Services/Geometry.h"
#include "Services/Vector.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace GeometryUtilities;

TEST(Geometry, RectangleHelpers)
{
    const QRectF r(10, 20, 30, 40);
    EXPECT_EQ(x(r, 1), QRectF(1, 20, 30, 40));
    EXPECT_EQ(height(r, 5), QRectF(10, 20, 30, 5));
    EXPECT_EQ(size(r, QSizeF(1, 2)), QRectF(10, 20, 1, 2));
    EXPECT_EQ(dp(r, QPointF(1, -2)), QRectF(11, 18, 30, 40));
    EXPECT_EQ(wider(r, 5), QRectF(10, 20, 35, 40));
    // The Multiplier type selects scaling, 30 * 2 = 60, where a plain number is taken as an
    // absolute size, as in height(r, 5).
    EXPECT_EQ(width(r, Multiplier{2}), QRectF(10, 20, 60, 40));
    EXPECT_EQ(size(r, Multiplier{0.5}), QRectF(10, 20, 15, 20)) << "origin must stay";
    EXPECT_EQ(augmented(r, 2), QRectF(20, 40, 60, 80)) << "origin scales too";
    // Grows by one on every side: the origin moves from 10 to 9 and the width from 30 to 32.
    EXPECT_EQ(expanded(r), QRectF(9, 19, 32, 42));
    EXPECT_EQ(midPoint(r), QPointF(25, 40));
    EXPECT_EQ(collapse(r, CollapseEdge::Left), QRectF(10, 20, 0, 40));
    // The collapsed rectangle sits on the chosen edge, here at 10 + 30 = 40.
    EXPECT_EQ(collapse(r, CollapseEdge::Right), QRectF(40, 20, 0, 40));
}

TEST(Geometry, ContainsVerticallyIncludesBothEdgesAndIgnoresX)
{
    const QRectF r(10, 20, 30, 40);
    const struct
    {
        QPointF point;
        bool inside;
    } cases[] = {
        {{25, 20}, true}, {{25, 60}, true}, {{-1000, 30}, true}, {{25, 19.999}, false}, {{25, 60.001}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(containsVertically(r, c.point), c.inside) << c.point.x() << "," << c.point.y();
    EXPECT_TRUE(containsVertically(QRectF(0, 60, 10, -40), QPointF(0, 30))) << "a negative height spans 20 to 60";
}

TEST(Geometry, PointsAndSizes)
{
    // The point becomes the centre: 10 - 4 / 2 = 8 and 10 - 6 / 2 = 7.
    EXPECT_EQ(toRect(QPointF(10, 10), 4, 6), QRectF(8, 7, 4, 6));
    EXPECT_EQ(integral(QPointF(-2.7, 2.7)), QPointF(-2, 2));
    EXPECT_EQ(reversedY(QPointF(3, 4)), QPointF(3, -4));
    EXPECT_EQ(minus(QPointF(3, 4), QPointF(1, 1)), QPointF(2, 3));
    EXPECT_EQ(united(QSizeF(3, 10), QSizeF(5, 2)), QSizeF(5, 10));
    EXPECT_EQ(augmentedByY(QSizeF(3, 10), 2), QSizeF(3, 20));
    // Length and angle in radians; the tolerance absorbs the rounding of pi / 2.
    EXPECT_NEAR(vector(2, std::numbers::pi / 2).y(), 2, 1e-12);
    // An inch counts 72 units, so 1.5 inches give 108.
    EXPECT_EQ(inch(1.5), 108);
}

TEST(Geometry, InvalidPointNeedsBothCoordinates)
{
    // The lowest finite double marks an invalid point; one marked coordinate is not enough, and
    // the origin is a valid point.
    constexpr qreal marker = -1.7976931348623157e308;
    EXPECT_TRUE(isInvalid(invalidPoint()));
    EXPECT_EQ(invalidPoint(), QPointF(marker, marker));
    EXPECT_FALSE(isInvalid(QPointF(marker, 0)));
    EXPECT_FALSE(isInvalid(QPointF(0, marker)));
    EXPECT_FALSE(isInvalid(QPointF()));
}

TEST(Geometry, TimesCallsInSequenceAndNeverForZeroOrLess)
{
    for (qint64 count : {-3, 0, 1, 5}) {
        qint64 calls = 0;
        times(count, [&] { ++calls; });
        EXPECT_EQ(calls, std::max<qint64>(0, count));
    }
}

TEST(Geometry, ToRoman)
{
    const struct
    {
        qint64 value;
        const char *roman;
    } cases[] = {
        {1994, "mcmxciv"}, {4, "iv"}, {9, "ix"}, {14, "xiv"}, {40, "xl"}, {90, "xc"}, {400, "cd"},
        {3999, "mmmcmxcix"}, {4000, "mmmm"}, {1, "i"}, {0, ""}, {-7, ""},
    };
    // Zero and negative values have no numeral and give an empty text; from 4000 on the m simply
    // repeats.
    for (const auto &c : cases)
        EXPECT_EQ(toRoman(c.value), QString::fromLatin1(c.roman)) << c.value;
}

TEST(Geometry, CGIntFloatTruncatesTowardZero)
{
    EXPECT_EQ(CGIntFloat(-2.7), -2.0);
    EXPECT_EQ(CGIntFloat(2.7), 2.0);
    // Truncating -0.2 may leave a negative zero, which still compares equal to 0.0.
    EXPECT_EQ(CGIntFloat(-0.2), 0.0);
}

TEST(Vector, Description)
{
    EXPECT_EQ(Vector(1, 2.5).description(), QStringLiteral("(1.0,2.5)"));
    EXPECT_EQ(Vector(-3, 0.1).description(), QStringLiteral("(-3.0,0.1)"));
    // Whole numbers keep one decimal, and very large ones switch to exponent notation.
    EXPECT_EQ(Vector(1e16, 0).description(), QStringLiteral("(1e+16,0.0)"));
}

TEST(Vector, Arithmetic)
{
    const Vector v(3, 4);
    EXPECT_EQ(v.magnitude(), 5);
    EXPECT_EQ(v.minus(Vector(1, 1)), Vector(2, 3));
    EXPECT_EQ(v.add(Vector(1, 1)), Vector(4, 5));
    EXPECT_EQ(v.distance(Vector(0, 0)), 5);
    EXPECT_EQ(v.ponderate(2), Vector(6, 8));
    EXPECT_EQ(v.normalize(), Vector(0.6, 0.8));
    EXPECT_EQ(Vector(-2.7, 2.7).integral(), Vector(-2, 2));
    EXPECT_EQ(Vector(1, 1).point(), QPointF(1, 1));
}

TEST(Vector, ZeroDivisorAndZeroVectorGiveZero)
{
    EXPECT_EQ(Vector(3, 4).divide(0), Vector(0, 0));
    EXPECT_EQ(Vector(0, 0).normalize(), Vector(0, 0));
}

TEST(Vector, TruncShortensOnlyLongerVectors)
{
    const Vector v(3, 4);
    EXPECT_EQ(v.trunc(10), v);
    EXPECT_EQ(v.trunc(5), v);
    // The length 5 is halved to 2.5, so both coordinates are halved too: (1.5, 2).
    const Vector shorter = v.trunc(2.5);
    EXPECT_DOUBLE_EQ(shorter.magnitude(), 2.5);
    EXPECT_EQ(shorter, Vector(1.5, 2));
}

TEST(Vector, DxAndDyMoveTheReceiver)
{
    Vector v(1, 1);
    // Both calls return the receiver by reference, so the chain works on v itself: 1 + 2 = 3, then
    // 1 - 3 = -2.
    Vector &same = v.dx(2).dy(-3);
    EXPECT_EQ(&same, &v);
    EXPECT_EQ(v, Vector(3, -2));
}
