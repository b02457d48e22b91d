/*
 * Drives a SnapLineContainer on a fake board and checks which lines it pairs, how far it pulls,
 * and which guides it shows. Lines are vertical or horizontal, and stationary (from resting cards)
 * or dynamic (from the moving one). Tests add them directly or through addSnapLinesMoving;
 * calcCorrection then picks for each axis one stationary and one dynamic line less than the radius
 * apart, or none, and pullInPixels turns the choice into a shift of the moving card. Line
 * coordinates are in board units, guides and pulls in pixels. The lines of a step have to be in
 * before calcCorrection runs.
 */
#include "BoardPartsTestSupport.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/Snapping/GuideLineLayer.h"
#include "Services/ColorExtensions.h"

#include "support/QtTestRegistry.h"

#include <QTest>

#include <algorithm>

using namespace BoardPartsTesting;
using namespace IdeaCardsTesting;

namespace {

// A text card layer of the given size with its centre at an internal point.
std::unique_ptr<CardLayer> snapTestCard(PaneWorld &world, FakeBoard &board, QPointF centre, QSizeF size)
{
    CardValues values;
    values.width = size.width();
    values.height = size.height();
    Card *card = makeCard(world, values);
    card->setX(float(centre.x()));
    card->setY(float(centre.y()));
    // The layer is not on the board yet: the caller hands it to board.place, which takes it over.
    return std::make_unique<CardLayer>(&board, card, 1, 0, testDisc());
}

// A hidden guide stays in the container's list at opacity 0, so the length of that list says
// nothing about what shows.
std::vector<const Layer *> snapTestShownGuides(const SnapLineContainer &container)
{
    std::vector<const Layer *> shown;
    for (const Layer *layer : container.staLayers())
        if (layer->opacity() > 0)
            shown.push_back(layer);
    return shown;
}

} // namespace

class SnapLineContainerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLineGetsADashedRedGuideAcrossTheVisibleBoard()
    {
        FakeBoard board;
        board.zoom = 2;
        board.offsetPx = QPointF(100, 50);
        SnapLineContainer snap(board);
        QCOMPARE(snap.radius, 15.0);
        snap.addSnapLine(SnapKind::vertical, SnapMovementKind::stationary, 30);
        snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::dynamic, 20);
        QCOMPARE(int(snap.staVerticalSnapLines().size()), 1);
        QCOMPARE(int(snap.dynHorizontalSnapLines().size()), 1);
        // Each of the two lines brings a layer into the root, the dynamic one too, though guideOf
        // gives none for it below.
        QCOMPARE(int(board.root.sublayers().size()), 2);

        auto *vertical = dynamic_cast<GuideLineLayer *>(snap.guideOf(snap.staVerticalSnapLines()[0].get()));
        QVERIFY(vertical);
        QCOMPARE(vertical->name, QStringLiteral("DashedTopLine"));
        QCOMPARE(vertical->strokeColor(), FixedColors::red());
        QCOMPARE(vertical->lineWidth(), 1.0);
        QCOMPARE(vertical->dashPattern(), (QList<qreal>{4, 4}));
        QCOMPARE(vertical->opacity(), 0.0);
        // x = 30 × 2 + 100, from the bottom of the board to its top.
        QCOMPARE(vertical->path().boundingRect(), QRectF(160, 0, 1, 700));
        auto *horizontal = dynamic_cast<GuideLineLayer *>(snap.dynLayers()[0]);
        QVERIFY(horizontal);
        // y = 20 × 2 + 50 = 90, over the full width of 1000. The layer is taken from dynLayers
        // because guideOf answers null for a dynamic line.
        QCOMPARE(horizontal->path().boundingRect(), QRectF(0, 90, 1000, 1));
        // Moving lines have no guide to show.
        QVERIFY(!snap.guideOf(snap.dynHorizontalSnapLines()[0].get()));
    }

    // Qt Test runs the slot of the same name without _data once for each row; the column names and
    // types have to match its QFETCH lines. Distances are in pixels and the radius of 15 in units,
    // so a distance is divided by the zoom first: 29.8 / 2 = 14.9 snaps, 30 / 2 = 15 lies on the
    // limit and does not, 7.4 / 0.5 = 14.8 does, and 8 / 0.5 = 16 does not.
    void snapsStrictlyInsideTheRadius_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<qreal>("distancePx");
        QTest::addColumn<bool>("snaps");
        QTest::newRow("14.9 units") << 1.0 << 14.9 << true;
        QTest::newRow("15 units") << 1.0 << 15.0 << false;
        QTest::newRow("zoom 2, 29.8 pixels") << 2.0 << 29.8 << true;
        QTest::newRow("zoom 2, 30 pixels") << 2.0 << 30.0 << false;
        QTest::newRow("zoom 0.5, 7.4 pixels") << 0.5 << 7.4 << true;
        QTest::newRow("zoom 0.5, 8 pixels") << 0.5 << 8.0 << false;
    }

    void snapsStrictlyInsideTheRadius()
    {
        QFETCH(qreal, zoom);
        QFETCH(qreal, distancePx);
        QFETCH(bool, snaps);
        PaneWorld world;
        FakeBoard board;
        board.zoom = zoom;
        // The resting card's left edge at internal x 0; the moving card, far off vertically, is
        // dragged so that its left edge lies the distance to the right.
        IdeaComponent *resting = board.place(snapTestCard(world, board, QPointF(100, 100), QSizeF(200, 100)));
        IdeaComponent *moving = board.place(snapTestCard(world, board, QPointF(100, 1000), QSizeF(200, 100)));
        // Both cards have the same size and the same x, so before the drag their side edges
        // coincide, and distancePx is then the gap between matching edges. Their centres are 900
        // units apart vertically, which keeps the horizontal lines out of each other's reach.
        moving->draggingPos = moving->position() + QPointF(distancePx, 0);
        SnapLineContainer snap(board);
        // The flag says whose lines these are: false adds a resting card's stationary lines, true
        // the moving card's dynamic ones.
        resting->addSnapLinesMoving(false, snap, {});
        moving->addSnapLinesMoving(true, snap, {});
        const SnapCorrection correction = snap.calcCorrection();
        QCOMPARE(bool(correction.xstat), snaps);
        QCOMPARE(bool(correction.xdyn), snaps);
        QVERIFY(!correction.ystat && !correction.ydyn);
        const QPointF pull = snap.pullInPixels(correction);
        // The card was dragged to the right, so the pull back is negative. The distance goes from
        // pixels to units and back, hence the tolerance.
        QVERIFY(std::abs(pull.x() - (snaps ? -distancePx : 0)) < 1e-4);
        QCOMPARE(pull.y(), 0.0);
    }

    void twoRestingLeftEdgesNearTheMovingOneGiveTheSmallerX()
    {
        // Left edges at 146 and 156, the moving one at 150: both within the radius.
        PaneWorld world;
        FakeBoard board;
        IdeaComponent *left = board.place(snapTestCard(world, board, QPointF(196, 100), QSizeF(100, 100)));
        IdeaComponent *right = board.place(snapTestCard(world, board, QPointF(306, 400), QSizeF(300, 100)));
        IdeaComponent *moving = board.place(snapTestCard(world, board, QPointF(0, 700), QSizeF(500, 60)));
        // The dragged position, not the card's own x of 0, decides where its lines fall: 400 − 500
        // / 2 = 150.
        moving->draggingPos = QPointF(400, 700);  // left edge at 150
        SnapLineContainer snap(board);
        left->addSnapLinesMoving(false, snap, {});
        right->addSnapLinesMoving(false, snap, {});
        moving->addSnapLinesMoving(true, snap, {});
        const SnapCorrection correction = snap.calcCorrection();
        QVERIFY(correction.xstat && correction.xdyn);
        // The gaps are 4 and 6. The differing widths keep right edges and centres well away from
        // each other, so the left edges are the sole candidates. The pull is 146 − 150 = −4.
        QCOMPARE(correction.xstat->coordinate, 146.0);
        QCOMPARE(correction.xdyn->coordinate, 150.0);
        QCOMPARE(snap.pullInPixels(correction), QPointF(-4, 0));
    }

    void theVisitingOrderDecidesNotTheSmallestDistance()
    {
        FakeBoard board;
        SnapLineContainer snap(board);
        // Resting lines at 100 and 300; the moving centre at 98 is closest to 100, but 112 is met
        // later. Horizontally the resting line at 300 comes last.
        for (const qreal c : {100.0, 300.0}) {
            snap.addSnapLine(SnapKind::vertical, SnapMovementKind::stationary, c);
            snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::stationary, c);
        }
        for (const qreal c : {112.0, 98.0, 310.0}) {
            snap.addSnapLine(SnapKind::vertical, SnapMovementKind::dynamic, c);
            snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::dynamic, c);
        }
        const SnapCorrection correction = snap.calcCorrection();
        // Three pairs lie within the radius on each axis: 100 with 112, 100 with 98, and 300 with
        // 310. The vertical lines settle on the first of these and the horizontal ones on the
        // last, though 100 with 98 is just 2 apart. Picking the nearest pair would pull by +2 on
        // both axes instead of −12 and −10.
        QCOMPARE(correction.xstat->coordinate, 100.0);
        QCOMPARE(correction.xdyn->coordinate, 112.0);
        QCOMPARE(correction.ystat->coordinate, 300.0);
        QCOMPARE(correction.ydyn->coordinate, 310.0);
        QCOMPARE(snap.pullInPixels(correction), QPointF(-12, -10));
    }

    void onlyTheChosenGuidesShowAndAStepWithoutAPairHidesThemAll()
    {
        FakeBoard board;
        SnapLineContainer snap(board);
        for (const qreal c : {100.0, 200.0, 300.0}) {
            snap.addSnapLine(SnapKind::vertical, SnapMovementKind::stationary, c);
            snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::stationary, c);
        }
        snap.addSnapLine(SnapKind::vertical, SnapMovementKind::dynamic, 205);
        snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::dynamic, 290);
        SnapCorrection correction = snap.calcCorrection();
        const Layer *verticalGuide = snap.guideOf(correction.xstat);
        const Layer *horizontalGuide = snap.guideOf(correction.ystat);
        const std::vector<const Layer *> shown = snapTestShownGuides(snap);
        // 205 is 5 away from 200, and 290 is 10 away from 300. That gives one guide for each axis,
        // and the other four stay hidden.
        QCOMPARE(int(shown.size()), 2);
        QVERIFY(std::find(shown.begin(), shown.end(), verticalGuide) != shown.end());
        QVERIFY(std::find(shown.begin(), shown.end(), horizontalGuide) != shown.end());
        QCOMPARE(verticalGuide->zPosition(), SnapLineContainer::shownGuideZ);
        QCOMPARE(correction.xstat->coordinate, 200.0);
        QCOMPARE(correction.ystat->coordinate, 300.0);

        // The next step moves the cards away from every line.
        snap.removeDynamic();
        // The correction of the last step still names dynamic lines that have just left the
        // container, so it must not be used until calcCorrection fills it again.
        QVERIFY(snap.dynVerticalSnapLines().empty() && snap.dynHorizontalSnapLines().empty());
        QVERIFY(snap.dynLayers().empty());
        // The six guides of the stationary lines stay for the next step; the two dynamic layers
        // are gone from the root.
        QCOMPARE(int(board.root.sublayers().size()), 6);
        snap.addSnapLine(SnapKind::vertical, SnapMovementKind::dynamic, 150);
        snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::dynamic, 250);
        correction = snap.calcCorrection();
        // 150 and 250 are 50 away from the nearest line. Finding no pair, calcCorrection also has
        // to hide the two guides shown before, or they would linger on the board.
        QVERIFY(!correction.xstat && !correction.xdyn && !correction.ystat && !correction.ydyn);
        QVERIFY(snapTestShownGuides(snap).empty());
        // A correction without pairs is valid input and pulls by nothing, so a caller need not
        // test for it first.
        QCOMPARE(snap.pullInPixels(correction), QPointF(0, 0));
    }

    void resetEmptiesTheLinesAndTakesEveryGuideAway()
    {
        FakeBoard board;
        auto other = std::make_unique<Layer>();
        // This layer shares the root with the guides but is not the container's own, so reset has
        // to leave it. The pointer is kept for the identity check at the end, since the move gave
        // the layer away.
        const Layer *kept = board.root.addSublayer(std::move(other));
        SnapLineContainer snap(board);
        snap.addSnapLine(SnapKind::vertical, SnapMovementKind::stationary, 10);
        snap.addSnapLine(SnapKind::horizontal, SnapMovementKind::stationary, 10);
        snap.addSnapLine(SnapKind::vertical, SnapMovementKind::dynamic, 12);
        // Run for its effect: 10 and 12 are close enough to pair, so a guide is visible when reset
        // takes it away.
        snap.calcCorrection();
        snap.reset();
        QVERIFY(snap.staVerticalSnapLines().empty() && snap.staHorizontalSnapLines().empty());
        QVERIFY(snap.dynVerticalSnapLines().empty() && snap.dynHorizontalSnapLines().empty());
        QVERIFY(snap.staLayers().empty() && snap.dynLayers().empty());
        QCOMPARE(int(board.root.sublayers().size()), 1);
        QCOMPARE(board.root.sublayers()[0].get(), kept);
    }
};

STORVANE_QTEST(SnapLineContainerTest)

#include "SnapLineContainerTest.moc"
