/*
 * Checks how an arrow between two card centres becomes one stretched bar layer on a board, and how
 * that bar is hit, highlighted, coloured and removed. The tests build a fake board first and an
 * arrow on its root layer second, move the arrow by its two end points, and then read back the
 * bar's transform, its print values and the root's sublayers. The root's sublayer count shows
 * whether highlights were added or left behind. Colours are read under a light and a dark
 * application appearance.
 */
#include "BoardPartsTestSupport.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Kit/Layers/ArrowLayers.h"

#include "Model/CardRelation.h"
#include "Services/ColorExtensions.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>

#include <cmath>

using namespace BoardPartsTesting;
using namespace IdeaCardsTesting;

namespace {

// Compares each coordinate with an absolute tolerance. Rotated points can land a rounding error
// away from an exact zero, and a tolerance relative to zero would reject them.
bool ideaArrowTestClose(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

} // namespace

// Qt Test runs the private slots as separate tests. The slot whose name ends in _data is the
// exception: it supplies the rows for the slot it is named after.
class IdeaArrowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewArrowIsATinyGreyBarUnderItsZPosition()
    {
        // The arrow is handed the board and its root layer, so the board is declared first and is
        // destroyed last.
        FakeBoard board;
        // With no relation the bar falls back to grey. The 7 comes back as the bar's z position
        // and the 2 as its contents scale.
        IdeaArrow arrow(&board, board.root, nullptr, QStringLiteral("ignored"), 7, 2);
        const ArrowBody &bar = arrow.arrowBody();
        QCOMPARE(bar.superlayer(), &board.root);
        // The unscaled bar is 70 long and 5 thick, centred on y = 0. With the anchor at the middle
        // of its left edge, it turns and stretches about the arrow's start.
        QCOMPARE(bar.bounds(), QRectF(0, -2.5, 70, 5));
        QCOMPARE(bar.anchorPoint(), QPointF(0, 0.5));
        QCOMPARE(bar.zPosition(), 7.0);
        QCOMPARE(bar.contentsScale(), 2.0);
        QCOMPARE(bar.backgroundColor(), std::optional(FixedColors::gray()));
        // The end points before any move are (1, 3) and (2, 4), about 1.41 apart. Less the 5
        // pixels that makes the length about -3.59, hence the negative scale below.
        QCOMPARE(arrow.start(), QPointF(1, 3));
        QCOMPARE(arrow.end(), QPointF(2, 4));
        // Shorter than the 5 pixels it loses: mirrored, as a placed arrow whose cards overlap.
        QVERIFY(*bar.printScaleX < 0);
    }

    void aVerticalArrowIsRotatedAndStretchedAndThickenedByTheZoom()
    {
        // The zoom is set before moveTo, which works the bar's thickness out from it.
        FakeBoard board;
        board.zoom = 2;
        IdeaArrow arrow(&board, board.root, nullptr, QString(), 0, 1);
        // The end points are pixels and are not multiplied by the zoom: 105 - 5 leaves a bar of
        // 100, so the length scale is 100 / 70 even at zoom 2. The thickness does follow the zoom,
        // 5 × 2 = 10.
        arrow.moveTo(0, 0, 0, 105);
        const ArrowBody &bar = arrow.arrowBody();
        const QTransform transform = bar.affineTransform();
        // The bar's far end reaches 5 short of the end; its thickness runs across, doubled.
        QVERIFY(ideaArrowTestClose(transform.map(QPointF(70, 0)), QPointF(0, 100)));
        // A quarter turn takes the bar's +y side to -x, and half the thickness, 2.5, doubles to 5.
        QVERIFY(ideaArrowTestClose(transform.map(QPointF(0, 2.5)), QPointF(-5, 0)));
        QCOMPARE(bar.position(), QPointF(0, 0));
        QCOMPARE(*bar.printAngle, M_PI / 2);
        QCOMPARE(*bar.printScaleX, 100.0 / 70);
        QCOMPARE(*bar.printScaleY, 2.0);
        const QRectF frame = bar.frame();
        QVERIFY(std::abs(frame.left() - -5) < 1e-9 && std::abs(frame.width() - 10) < 1e-9);
        QVERIFY(std::abs(frame.height() - 100) < 1e-9);
        // The print origin is measured from the frame's corner: the frame starts at x = -5, so the
        // arrow's start lies 5 inside it.
        QVERIFY(std::abs(*bar.printX - 5) < 1e-9);
        QVERIFY(std::abs(*bar.printY) < 1e-9);
        // Printing places the bar from its frame's corner where the canvas shows it.
        for (const QPointF corner : {QPointF(0, -2.5), QPointF(70, 2.5)})
            QVERIFY(ideaArrowTestClose(bar.printTransform()->map(corner) + frame.topLeft(), transform.map(corner)));
    }

    // The distance less 5 is used with its sign and is not clamped at zero, so centres closer than
    // that give a mirrored bar.
    void centresFivePixelsApartCollapseTheBar()
    {
        FakeBoard board;
        IdeaArrow arrow(&board, board.root, nullptr, QString(), 0, 1);
        // The offsets 3 and 4 make a distance of 5, which leaves a length of exactly zero.
        arrow.moveTo(10, 10, 13, 14);
        QCOMPARE(*arrow.arrowBody().printScaleX, 0.0);
        // A distance of 1 gives 1 - 5 = -4, spread over the bar's own 70.
        arrow.moveTo(10, 10, 11, 10);
        QCOMPARE(*arrow.arrowBody().printScaleX, -4.0 / 70);
    }

    // The distance counts only where the point projects onto the segment, both ends included. The
    // segment is the whole stretch between the end points, not the bar that stops 5 short: (100,
    // -3) still answers 3.
    void distToSegment_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<qreal>("expected");  // negative: none
        QTest::newRow("above the middle") << QPointF(0, 0) << QPointF(100, 0) << QPointF(50, 4) << 4.0;
        QTest::newRow("before the start") << QPointF(0, 0) << QPointF(100, 0) << QPointF(-1, 0) << -1.0;
        // This point is about 2.06 from the end, yet it gets no distance, because its projection
        // falls at 100.5. The distance to the nearest end is not a fallback.
        QTest::newRow("past the end") << QPointF(0, 0) << QPointF(100, 0) << QPointF(100.5, 2) << -1.0;
        QTest::newRow("over the end") << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, -3) << 3.0;
        // A segment without length has no direction to project onto, so the answer is the plain
        // distance to the point: 3 and 4 give 5.
        QTest::newRow("zero length") << QPointF(0, 0) << QPointF(0, 0) << QPointF(3, 4) << 5.0;
        // The point projects onto (5, 5), and the distance is the root of 25 + 25.
        QTest::newRow("diagonal") << QPointF(0, 0) << QPointF(10, 10) << QPointF(0, 10) << std::sqrt(50.0);
    }

    void distToSegment()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QPointF, point);
        QFETCH(qreal, expected);
        FakeBoard board;
        IdeaArrow arrow(&board, board.root, nullptr, QString(), 0, 1);
        arrow.moveTo(from.x(), from.y(), to.x(), to.y());
        const std::optional<qreal> distance = arrow.distToSegment(point);
        // A negative expectation stands for an empty optional, since a real distance can't be
        // below zero.
        if (expected < 0) {
            QVERIFY(!distance);
        } else {
            QVERIFY(distance);
            QVERIFY(std::abs(*distance - expected) < 1e-9);
        }
    }

    // Highlights are separate layers in the board's root, beside the bar, so a move has to replace
    // them as well as the bar's transform.
    void selectingAddsTwoDarkerBarsThatFollowAMove()
    {
        FakeBoard board;
        board.zoom = 1.5;
        IdeaArrow arrow(&board, board.root, nullptr, QString(), 10, 1);
        arrow.moveTo(100, 100, 300, 200);
        arrow.select();
        QVERIFY(arrow.isSelected());
        QCOMPARE(int(arrow.selected().size()), 2);
        // The bar and its two highlights. A move that kept the old pair would leave five layers
        // here.
        QCOMPARE(int(board.root.sublayers().size()), 3);
        const QColor barColour = *arrow.arrowBody().backgroundColor();

        arrow.moveTo(50, 400, 250, 50);
        QVERIFY(arrow.isSelected());
        QCOMPARE(int(arrow.selected().size()), 2);
        // The old highlights are gone, the new ones lie at the new place.
        QCOMPARE(int(board.root.sublayers().size()), 3);
        const QTransform bar = arrow.arrowBody().affineTransform();
        // Offsets across the bar in its own units, so they grow with its thickness scale: 0.5 is
        // 0.75 pixels at this zoom of 1.5.
        const qreal offsets[] = {0.5, -0.5};
        for (size_t i = 0; i < 2; ++i) {
            const Layer &highlight = *arrow.selected()[i];
            QCOMPARE(highlight.superlayer(), &board.root);
            // One below the bar's 10, so the bar covers the middle of its highlights.
            QCOMPARE(highlight.zPosition(), 9.0);
            QCOMPARE(highlight.backgroundColor(), std::optional(darker(barColour, 0.4)));
            // The midpoint of each highlight, 35 of 70 along, must fall on the bar's midpoint
            // shifted sideways by half a unit.
            QVERIFY(ideaArrowTestClose(highlight.affineTransform().map(QPointF(35, 0)), bar.map(QPointF(35, offsets[i]))));
        }

        arrow.deselect();
        QVERIFY(!arrow.isSelected());
        QVERIFY(arrow.selected().empty());
        QCOMPARE(int(board.root.sublayers().size()), 1);
    }

    void aRelationIsDrawnInItsColourDarkerInDarkMode()
    {
        PaneWorld world;
        CardValues values;
        Card *source = makeCard(world, values);
        Card *target = makeCard(world, values);
        CardRelation *relation = newCardRelation(*world.context(), nullptr, nullptr, source, target, QStringLiteral("loves"));
        for (const int index : {0, 4}) {
            relation->setColor(index);
            for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
                // The appearance is set before the arrow is made and refreshed, so the colour is
                // worked out under it.
                ApplicationAppearance look(appearance);
                FakeBoard board;
                IdeaArrow arrow(&board, board.root, relation, relation->name(), 0, 1);
                arrow.refresh(relation, 1);
                const QColor palette = color(index, CGColorSet::backgroundColors);
                const QColor expected = appearance == Appearance::Dark ? darker(palette, 0.8) : palette;
                QCOMPARE(arrow.arrowBody().backgroundColor(), std::optional(expected));
            }
        }
    }

    // Three layers are on the root before the removal. Taking off just the bar would leave the two
    // highlights.
    void removingTakesTheBarAndItsHighlightsOffTheBoard()
    {
        FakeBoard board;
        IdeaArrow arrow(&board, board.root, nullptr, QString(), 0, 1);
        arrow.select();
        arrow.removeFromBoard();
        QVERIFY(board.root.sublayers().empty());
    }
};

STORVANE_QTEST(IdeaArrowTest)

#include "IdeaArrowTest.moc"
