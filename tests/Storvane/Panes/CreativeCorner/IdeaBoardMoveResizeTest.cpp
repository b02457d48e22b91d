/*
 * Moves and resizes cards with mouse events and checks selection, snapping, the written model and
 * the undo boundaries. A test makes its cards, calls showBoard, takes pointer positions from the
 * laid out layers, then presses, drags and releases. Layers are measured in board pixels with y
 * up, while the model holds a card's centre and size in units, so the two differ by zoom and
 * offset. During a drag the layers change; the model is compared after the release. Ctrl turns
 * snapping off where a test needs the plain pointer distance.
 */
#include "IdeaBoardMouseSupport.h"

#include "Components/IdeaCards/Snapping/SnapLineContainer.h"

#include "support/QtTestRegistry.h"

#include <cmath>
#include <set>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

// The guides shown now.
int moveResizeVisibleGuides(const IdeaView &view)
{
    int shown = 0;
    // The input may keep guides at opacity 0, so the number of layers alone would not tell how
    // many are seen.
    for (const Layer *guide : view.input().snapLines().staLayers())
        if (guide->opacity() > 0)
            ++shown;
    return shown;
}

// A set, so that comparisons do not depend on the order of selection. The local vector makes both
// iterators belong to the same container.
std::set<Card *> moveResizeSelected(const IdeaView &view)
{
    const std::vector<Card *> cards = view.selectedCards();
    return {cards.begin(), cards.end()};
}

} // namespace

// Qt Test runs the private slots as test functions. They build their own boards, so none relies on
// what another left behind.
class IdeaBoardMoveResizeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aMoveWritesTheCardAtTheReleaseWithOneUndoBoundary()
    {
        MouseBoard m;
        Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        // Its left edge is at 250 and the moved card's right edge ends at 137, well beyond the
        // distance at which edges snap, so the move needs no Ctrl.
        Card *far = m.board.card({CardKind::vanilla, QStringLiteral("Far"), 350, 250});
        m.showBoard();
        m.board.world.queue.advance(100);
        const QPointF start = m.centre(a);
        const QPointF before = m.layer(a)->position();
        m.markUndo();

        m.press(start);
        QCOMPARE(m.view().input().draggingType(), DraggingType::movingCards);
        m.drag(start + QPointF(20, 10));
        // Offsets count from the press and do not add up: after 20, 10 and then 37, 23 the card
        // has moved by 37, 23.
        m.drag(start + QPointF(37, 23));
        // The layer follows the pointer; the model waits for the release.
        QCOMPARE(m.layer(a)->position(), before + QPointF(37, 23));
        QCOMPARE(a->x(), 0.0f);
        QCOMPARE(a->y(), 0.0f);
        m.release(start + QPointF(37, 23));

        // Turns the layer's position back into units by taking off the offset and dividing by the
        // zoom, so this check is exact. The checks against 37 and 23 leave room for the layer's
        // rounding to pixels.
        const float expectedX = float((m.layer(a)->position().x() - m.view().offset().x()) / m.view().infiniteViewZoom());
        QCOMPARE(a->x(), expectedX);
        QVERIFY(std::abs(a->x() - 37) < 1);
        QVERIFY(std::abs(a->y() - 23) < 1);
        QCOMPARE(far->x(), 350.0f);
        QVERIFY(m.notchedSinceMark());

        // A single undo has to bring back both coordinates, which shows that the move is one step.
        m.board.world.undo();
        QCOMPARE(a->x(), 0.0f);
        QCOMPARE(a->y(), 0.0f);
    }

    void aPressWithoutADragWritesNothingAndSetsNoBoundary()
    {
        MouseBoard m;
        // The fractions matter: a release that wrote the pixel position back to the model could
        // round them away.
        Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), 10.5, -7.25});
        m.showBoard();
        m.markUndo();
        m.press(m.centre(a));
        m.release(m.centre(a));
        QCOMPARE(a->x(), 10.5f);
        QCOMPARE(a->y(), -7.25f);
        QVERIFY(!m.notchedSinceMark());
        // The press still selects the card, although nothing is written.
        QCOMPARE(moveResizeSelected(m.view()), std::set<Card *>{a});
    }

    void aPressOnASelectedCardMovesTheSelectionAndOnAnotherOnlyThatCard()
    {
        struct Case
        {
            const char *name;
            int pressed; // index of the pressed card
            // Indexes of the cards that should move, which are also the ones expected to be
            // selected afterwards.
            std::set<int> moved;
        };
        const std::vector<Case> cases{
            {"selected card moves the three", 1, {0, 1, 2}},
            {"unselected card becomes the only one", 3, {3}},
        };
        for (const Case &each : cases) {
            MouseBoard m;
            std::vector<Card *> cards;
            // The centres are 230 apart, at -350, -120, 110 and 340, so the 200 wide cards do not
            // overlap and a press at a centre hits one card.
            for (int i = 0; i < 4; ++i)
                cards.push_back(m.board.card({CardKind::vanilla, QStringLiteral("C%1").arg(i), i * 230.0 - 350, 0}));
            m.showBoard();
            m.board.select(Kind::ideaCard, {cards[0], cards[1], cards[2]});
            std::vector<QPointF> before;
            for (Card *card : cards)
                before.push_back(m.layer(card)->position());
            const QPointF start = m.centre(cards[size_t(each.pressed)]);
            m.press(start);
            // Far from every resting line: nothing snaps.
            m.drag(start + QPointF(3, 111), Qt::ControlModifier);
            m.release(start + QPointF(3, 111), Qt::ControlModifier);
            for (size_t i = 0; i < cards.size(); ++i) {
                const bool moved = each.moved.count(int(i)) > 0;
                // Comparing with moved tests both groups in one line: the moved cards must show
                // exactly this shift and the others must not.
                QVERIFY2((m.layer(cards[i])->position() - before[i] == QPointF(3, 111)) == moved, each.name);
                // The cards start at y 0, so a moved one ends near 111 in the model too.
                QVERIFY2((std::abs(cards[i]->y() - 111) < 1) == moved, each.name);
            }
            std::set<Card *> expected;
            for (int index : each.moved)
                expected.insert(cards[size_t(index)]);
            QVERIFY2(moveResizeSelected(m.view()) == expected, each.name);
        }
    }

    void aMovingEdgeSnapsToARestingEdgeCloserThanTheRadius()
    {
        // At zoom 10 a pixel is a tenth of a unit, so distances of 14.9 and 15 units are whole pixels.
        struct Case
        {
            const char *name;
            // Negative when the moving edge stops short of the resting one, so the last row comes
            // at the line from its other side.
            qreal distance; // moving left edge minus resting right edge, in units, where the pointer leaves it
            Qt::KeyboardModifiers modifiers;
            bool snaps;
        };
        const std::vector<Case> cases{
            {"14.9 snaps", 14.9, Qt::NoModifier, true},
            {"15 does not", 15, Qt::NoModifier, false},
            {"ctrl switches snapping off", 14.9, Qt::ControlModifier, false},
            {"from the other side", -14.9, Qt::NoModifier, true},
        };
        for (const Case &each : cases) {
            MouseBoard m;
            // 600 × 300 pixels each, the moving one above the other, far from its horizontal lines.
            Card *resting = m.board.card({CardKind::vanilla, QStringLiteral("R"), 0, 0, 60, 30});
            Card *moving = m.board.card({CardKind::vanilla, QStringLiteral("M"), 0, 40, 60, 30});
            // At zoom 10 the two stacked cards are about 700 pixels high and the drag goes several
            // hundred sideways. The size is set before showBoard, which centres the viewport.
            m.board.view.resize(1600, 1200);
            m.showBoard(10);
            const qreal zoom = m.view().infiniteViewZoom();
            const QRectF restingFrame = m.layer(resting)->frame();
            const QRectF movingFrame = m.layer(moving)->frame();
            // Near the lower left corner, away from the arrow-source disc.
            const QPointF start = movingFrame.topLeft() + QPointF(15, 15);
            // Makes sure that the press will take hold of the moving card itself; on the disc it
            // would not test a move.
            QCOMPARE(m.view().input().cardViewAt(start), m.layer(moving));
            QVERIFY(!m.layer(moving)->targetDiscContains(start));
            // Sideways to the distance, and up so that no horizontal line comes near.
            const qreal dx = restingFrame.right() + each.distance * zoom - movingFrame.left();
            // 200 pixels up are 20 units, which puts the moving card's bottom edge 30 units above
            // the resting top edge. One guide at most is then expected.
            const QPointF end = start + QPointF(std::round(dx), 200);
            m.press(start);
            m.drag(end, each.modifiers);
            QCOMPARE(moveResizeVisibleGuides(m.view()), each.snaps ? 1 : 0);
            // Read while the button is still held, so it shows where the drag itself put the
            // layer.
            const QRectF dropped = m.layer(moving)->frame();
            if (each.snaps)
                QVERIFY2(std::abs(dropped.left() - restingFrame.right()) <= 1, each.name);
            else
                QVERIFY2(std::abs(dropped.left() - restingFrame.right() - each.distance * zoom) <= 1, each.name);
            // On a screen of scale 1 the layer lands on whole pixels.
            QCOMPARE(m.layer(moving)->position().x(), std::trunc(m.layer(moving)->position().x()));
            m.release(end, each.modifiers);
            // The release removes the guides altogether instead of making them transparent.
            QVERIFY(m.view().input().snapLines().staLayers().empty());
            // The model holds centres, so half the width of 60 leads to the edge.
            const qreal restingRight = resting->x() + 30;
            const qreal expectedLeft = each.snaps ? restingRight : restingRight + each.distance;
            // One pixel is 0.1 unit at this zoom, so the tolerance is just over a pixel.
            QVERIFY2(std::abs((moving->x() - 30) - expectedLeft) <= 0.11, each.name);
        }
    }

    // The selected cards snap as one block, and the correction is applied to both so that they
    // keep their distance.
    void aGroupSnapsByItsOuterEdges()
    {
        MouseBoard m;
        Card *resting = m.board.card({CardKind::vanilla, QStringLiteral("R"), -300, 300, 200, 100});
        Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0, 200, 100});
        Card *b = m.board.card({CardKind::vanilla, QStringLiteral("B"), 250, 0, 200, 100});
        m.showBoard();
        m.board.select(Kind::ideaCard, {a, b});
        const QPointF start = m.centre(a);
        // The group's left edge (a's) comes 10 right of the resting right edge; b alone would not be near.
        const qreal dx = (m.layer(resting)->frame().right() + 10) - m.layer(a)->frame().left();
        m.press(start);
        // Going down by 150 leads away from the resting card above, so one vertical guide is
        // expected.
        m.drag(start + QPointF(dx, -150));
        QCOMPARE(moveResizeVisibleGuides(m.view()), 1);
        QCOMPARE(m.layer(a)->frame().left(), m.layer(resting)->frame().right());
        QCOMPARE(m.layer(b)->frame().left() - m.layer(a)->frame().left(), 250.0);
        m.release(start + QPointF(dx, -150));
        // The same meeting of edges in the model: half of each 200 wide card is taken from a's
        // centre and added to the resting one's.
        QCOMPARE(a->x() - 100, resting->x() + 100);
        QCOMPARE(b->x() - a->x(), 250.0f);
    }

    void theCornerSquareStartsAResizeEvenWithHandlesHidden()
    {
        MouseBoard m;
        Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), -200, 0});
        Card *b = m.board.card({CardKind::title, QStringLiteral("B"), 200, 0, 200, 80});
        m.showBoard();
        m.board.select(Kind::ideaCard, {a});
        m.board.select(Kind::ideaTitleCard, {b});
        m.view().refreshResizeHandles();
        // The square is found by its place on the card, not by being visible: its opacity is 0
        // before the press and 1 after it, when b alone is selected.
        QCOMPARE(m.view().resizeHandles().handleLayer(0).opacity(), 0.0);
        m.press(m.handleCentre(b));
        QCOMPARE(m.view().input().draggingType(), DraggingType::resizingCard);
        QCOMPARE(m.view().input().resizedComponent(), m.layer(b));
        QCOMPARE(moveResizeSelected(m.view()), std::set<Card *>{b});
        QCOMPARE(m.view().resizeHandles().handleLayer(0).opacity(), 1.0);
    }

    void aResizeFollowsThePointerDownToTheMinimalSize()
    {
        struct Case
        {
            const char *name;
            // The handle is at the lower right, so a positive x widens the card and a negative y
            // makes it higher: 40, -30 turns 200 × 150 into 240 × 180.
            QPointF pull; // board pixels, y up
            // A side that would fall below the minimum keeps its size and is not cut to 100. A
            // pull of -150 asks for a width of 50, so the width stays 200, while the height still
            // grows to 160.
            float width;
            float height;
        };
        // A 200 × 150 card; the base's minimal size is 100 each way.
        const std::vector<Case> cases{
            {"grows", {40, -30}, 240, 180},
            {"shrinks", {-60, 20}, 140, 130},
            {"not below the minimal width", {-150, -10}, 200, 160},
            {"not below the minimal height", {20, 80}, 220, 150},
        };
        for (const Case &each : cases) {
            MouseBoard m;
            Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
            m.showBoard();
            const QRectF frame = m.layer(a)->frame();
            const QPointF start = m.handleCentre(a);
            m.markUndo();
            m.press(start);
            // Ctrl: no snapping to the card's own resting lines.
            m.drag(start + each.pull, Qt::ControlModifier);
            m.release(start + each.pull, Qt::ControlModifier);
            QVERIFY2(a->width() == each.width, each.name);
            QVERIFY2(a->height() == each.height, each.name);
            // The top edge and the side opposite the handle stay.
            const QRectF resized = m.layer(a)->frame();
            QVERIFY2(resized.left() == frame.left(), each.name);
            // With y up, QRectF's bottom is the larger y and so the card's top edge on the screen.
            QVERIFY2(resized.bottom() == frame.bottom(), each.name);
            // The centre follows from the fixed edges, left at -100 and top at 75. A size of 240 ×
            // 180 gives 20 and -15.
            QVERIFY2(std::abs(a->x() - (-100 + each.width / 2)) <= 1, each.name);
            QVERIFY2(std::abs(a->y() - (75 - each.height / 2)) <= 1, each.name);
            QVERIFY(m.notchedSinceMark());
        }
    }

    void anImageCardKeepsItsProportions()
    {
        MouseBoard m;
        Card *image = m.board.card({CardKind::image, QStringLiteral("Picture"), 0, 0, 300, 200});
        // Without a title bar the picture alone gives the card its height, as the document then stores it.
        image->setShowTitle(false);
        m.showBoard();
        const float height = float(m.layer(image)->bounds().height());
        QVERIFY(height > 100);
        // Stores the height that is really shown, so the proportions checked below start from
        // matching values.
        image->setHeight(height);
        const QPointF start = m.handleCentre(image);
        m.press(start);
        // The pointer's height plays no part.
        m.drag(start + QPointF(60, 35), Qt::ControlModifier);
        m.release(start + QPointF(60, 35), Qt::ControlModifier);
        // The pull of 60 makes 300 into 360, a factor of 1.2, and the height must grow by the same
        // factor. The upward 35 would have made the card lower if it counted.
        QCOMPARE(image->width(), 360.0f);
        QCOMPARE(image->height(), height * 1.2f);
    }

    // Handle 1 is the side handle. It ignores vertical movement and, like the corner, leaves the
    // width as it was when a step would pass the minimum.
    void aTimelineSideHandleChangesOnlyTheWidthAndStopsAtItsMinimum()
    {
        MouseBoard m;
        Card *timeline = m.board.card({CardKind::timeline, QStringLiteral("L"), 0, 0, 600, 60});
        m.showBoard();
        const float height = timeline->height();
        const QPointF start = m.handleCentre(timeline, 1);
        m.press(start);
        QCOMPARE(m.view().input().draggingType(), DraggingType::resizingCard);
        QPointF pointer = start;
        std::vector<float> widths;
        // The steps ask for 520, 440 and 360. The last is refused, so the width stays at 440,
        // while the pointer's 25 up in each step never touches the height.
        for (int step = 0; step < 3; ++step) {
            pointer += QPointF(-80, 25);
            m.drag(pointer, Qt::ControlModifier);
            widths.push_back(float(m.layer(timeline)->bounds().width()));
            QCOMPARE(m.layer(timeline)->bounds().height(), qreal(height));
        }
        m.release(pointer, Qt::ControlModifier);
        QCOMPARE(widths, (std::vector<float>{520, 440, 440}));
        QCOMPARE(timeline->width(), 440.0f);
        QCOMPARE(timeline->height(), height);
    }

    void aHandlePressWithoutADragWritesNothingAndLeavesNoUndoStep()
    {
        MouseBoard m;
        // Fractions again, so that a needless write of rounded values would show.
        Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), 0.5, 0.25});
        m.showBoard();
        m.markUndo();
        m.press(m.handleCentre(a));
        m.release(m.handleCentre(a));
        QCOMPARE(a->x(), 0.5f);
        QCOMPARE(a->y(), 0.25f);
        QCOMPARE(a->width(), 200.0f);
        // An Undo would otherwise take back nothing the user sees.
        QVERIFY(!m.notchedSinceMark());
    }

    // The dragged edge snaps as in a move, but the card grows to meet the line instead of
    // shifting.
    void aResizeSnapsItsCornerToARestingEdge()
    {
        MouseBoard m;
        Card *resting = m.board.card({CardKind::vanilla, QStringLiteral("R"), 400, 0});
        Card *a = m.board.card({CardKind::vanilla, QStringLiteral("A"), 0, 200});
        m.showBoard();
        const QPointF start = m.handleCentre(a);
        // The right edge would end 9 short of the resting card's left edge.
        const qreal dx = m.layer(resting)->frame().left() - 9 - m.layer(a)->frame().right();
        m.press(start);
        m.drag(start + QPointF(dx, 0));
        QCOMPARE(moveResizeVisibleGuides(m.view()), 1);
        m.release(start + QPointF(dx, 0));
        // Both sides are 300: a keeps its left edge at -100 and becomes 400 wide with its centre
        // at 100.
        QCOMPARE(a->x() + a->width() / 2, resting->x() - resting->width() / 2);
    }
};

STORVANE_QTEST(IdeaBoardMoveResizeTest)

#include "IdeaBoardMoveResizeTest.moc"
