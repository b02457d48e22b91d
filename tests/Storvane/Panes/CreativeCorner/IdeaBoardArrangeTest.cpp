/*
 * Runs the idea board's arrangements (lines, grid, cascade and trees in four directions) on small
 * boards and checks where the cards end up. A test fills a fresh BoardWorld with cards and
 * relations, shows it, selects cards and then calls arrange() or the glide step. Two sets of
 * coordinates meet here: a card's own x and y, floats with y growing upwards, and the pixel
 * position of its layer. A plain setX() changes the first but not the second, and several tests
 * use that gap to see what a call really touched.
 */
#include "IdeaBoardTestSupport.h"

#include "Selection/CardOrderer.h"

#include "support/QtTestRegistry.h"

#include <QTest>

#include <cmath>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

// A card's x and y already are its centre, not a corner, so no half size is added here.
QPointF arrangeCentre(const Card *card)
{
    return {card->x(), card->y()};
}

// Compares each axis on its own. Coordinates are stored as floats and shifted after the layout, so
// an exact comparison would fail on rounding alone.
bool arrangeNear(QPointF a, QPointF b, qreal tolerance = 0.01)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

} // namespace

class IdeaBoardArrangeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupingKeepsTheMassCentre()
    {
        // Arranging moves the cards, so each style starts from a new board with the same scattered
        // positions.
        for (const IdeaArrangement style : {IdeaArrangement::lines, IdeaArrangement::grid}) {
            BoardWorld board;
            Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), -500, 300, 200, 100});
            Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 30, 20, 300, 120});
            Card *c = board.card({CardKind::image, QStringLiteral("C"), 700, -400, 100, 200});
            board.show();
            board.select(Kind::ideaCard, {a, b});
            // A selection call replaces only the cards of its own kind, so the two text cards stay
            // selected beside the picture.
            board.select(Kind::ideaImage, {c});
            const QPointF before = Card::massCenter({a, b, c});
            // Keeping the old places guards against an arrangement that does nothing: it would
            // leave the mass centre untouched and pass the first check.
            const std::vector<QPointF> places{arrangeCentre(a), arrangeCentre(b), arrangeCentre(c)};
            board.view.arranging().arrange(style);
            QVERIFY(arrangeNear(Card::massCenter({a, b, c}), before, 0.05));
            QVERIFY(places != (std::vector<QPointF>{arrangeCentre(a), arrangeCentre(b), arrangeCentre(c)}));
            // The layer sits on whole pixels: the converted position is cut towards zero, not
            // rounded, so 12.7 becomes 12 and -12.7 becomes -12.
            QCOMPARE(board.view.cardViewOf(a)->position(),
                     QPointF(std::trunc(board.view.internalValToPx(a->x(), a->y()).x()),
                             std::trunc(board.view.internalValToPx(a->x(), a->y()).y())));
        }
    }

    // Arranged in lines or in a grid, text cards, a picture and a time line all take room of their own
    // by their real sizes: none lies under another afterwards, and the group keeps its centre.
    void linesAndGridArrangeEveryCardByItsSize()
    {
        for (const IdeaArrangement style : {IdeaArrangement::lines, IdeaArrangement::grid}) {
            BoardWorld board;
            // The four boxes overlap in all six pairs at the start. For example A spans x -100 to
            // 100 and B spans x 50 to 250, while their y ranges share -20 to 80, so the check
            // below can't pass without real movement.
            Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0, 200, 160});
            Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 150, 60, 200, 160});
            Card *picture = board.card({CardKind::image, QStringLiteral("P"), 60, 20, 400, 266});
            Card *line = board.card({CardKind::timeline, QStringLiteral("T"), 40, -40, 600, 45});
            board.show();
            board.select(Kind::ideaCard, {a, b});
            board.select(Kind::ideaImage, {picture});
            board.select(Kind::ideaTimeline, {line});
            const std::vector<Card *> cards{a, b, picture, line};
            const QPointF before = Card::massCenter(cards);
            board.view.arranging().arrange(style);
            // Builds the rectangle from the centre and the card's own size. Rectangles that merely
            // share an edge don't intersect for QRectF, so cards may touch but not overlap.
            const auto box = [](const Card *card) {
                return QRectF(card->x() - card->width() / 2.0, card->y() - card->height() / 2.0, card->width(),
                              card->height());
            };
            // Starting j after i tests each pair once and never a card against itself.
            for (std::size_t i = 0; i < cards.size(); ++i)
                for (std::size_t j = i + 1; j < cards.size(); ++j)
                    QVERIFY2(!box(cards[i]).intersects(box(cards[j])),
                             qPrintable(QStringLiteral("style %1: %2 over %3")
                                            .arg(int(style))
                                            .arg(cards[i]->title(), cards[j]->title())));
            QVERIFY(arrangeNear(Card::massCenter(cards), before, 0.05));
        }
    }

    void cascadeFromTheTopCard()
    {
        BoardWorld board;
        // Equal sizes make the mass centre the plain mean, here (16.67, 150). A cascade of three
        // has its mean one step from the first card, so A should end near (-33.33, 200), B near
        // (16.67, 150) and C near (66.67, 100).
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 300, 200, 100});
        Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 100, 150, 200, 100});
        Card *c = board.card({CardKind::vanilla, QStringLiteral("C"), -50, 0, 200, 100});
        board.show();
        board.select(Kind::ideaCard, {a, b, c});
        const QPointF before = Card::massCenter({a, b, c});
        board.view.arranging().arrange(IdeaArrangement::cascade);
        // One step is 50 to the right and 50 down. Only differences are compared because the whole
        // group is shifted afterwards to keep its centre.
        QVERIFY(arrangeNear(arrangeCentre(b) - arrangeCentre(a), QPointF(50, -50)));
        QVERIFY(arrangeNear(arrangeCentre(c) - arrangeCentre(a), QPointF(100, -100)));
        QVERIFY(arrangeNear(Card::massCenter({a, b, c}), before));
        // Stacking follows the cascade: a card further down gets a higher z, so it covers the one
        // before it and leaves that card's upper left part visible.
        QCOMPARE(a->zPosition(), 20.0);
        QCOMPARE(b->zPosition(), 30.0);
        QCOMPARE(c->zPosition(), 40.0);
        // The layer must take over the new z as well, or the board would go on drawing the old
        // stacking.
        QCOMPARE(board.view.cardViewOf(c)->zPosition(), 40.0);
    }

    void cascadeFromAMiddleAnchorMovesTheAnchor()
    {
        BoardWorld board;
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 300, 200, 100});
        Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 100, 150, 200, 100});
        Card *c = board.card({CardKind::vanilla, QStringLiteral("C"), -50, 0, 200, 100});
        board.show();
        // The order of this list matters: B comes first and becomes the anchor, though A lies
        // higher.
        board.select(Kind::ideaCard, {b, a, c});
        const QPointF before = Card::massCenter({a, b, c});
        board.view.arranging().arrange(IdeaArrangement::cascade);
        // The top card takes the anchor's place, the anchor one step on, the lowest card two more.
        QVERIFY(arrangeNear(arrangeCentre(b) - arrangeCentre(a), QPointF(50, -50)));
        // Measured from A the offsets are 0, 50 and 150, so the mean offset is 66.67. With the
        // centre kept at (16.67, 150), A ends near (-50, 216.67), B near (0, 166.67) and C near
        // (100, 66.67).
        QVERIFY(arrangeNear(arrangeCentre(c) - arrangeCentre(a), QPointF(150, -150)));
        QVERIFY(arrangeNear(Card::massCenter({a, b, c}), before));
    }

    void treeInAllFourDirections()
    {
        // The index fixes both axis and sign: 0 grows towards larger y, 1 towards larger x, 2
        // towards smaller y and 3 towards smaller x. The order of ideaTreeArrangements has to
        // match this.
        for (int treeStyle = 0; treeStyle < 4; ++treeStyle) {
            const bool vertical = treeStyle % 2 == 0;
            const qreal sign = treeStyle < 2 ? 1 : -1;
            // Describes a card relative to the tree instead of to x and y: spreadAt is its place
            // along the row of siblings, across its size in the direction of growth. The size
            // along the row is fixed at 100, which lets one set of expected numbers serve all four
            // directions.
            auto sized = [&](const QString &title, qreal spreadAt, qreal across) {
                BoardCard values{CardKind::vanilla, title};
                values.x = vertical ? spreadAt : 0;
                values.y = vertical ? 0 : spreadAt;
                values.width = vertical ? 100 : across;
                values.height = vertical ? across : 100;
                return values;
            };
            BoardWorld board;
            Card *root = board.card(sized(QStringLiteral("Root"), 0, 80));
            root->setX(0);
            root->setY(0);
            Card *first = board.card(sized(QStringLiteral("First"), -300, 40));
            Card *second = board.card(sized(QStringLiteral("Second"), 300, 60));
            Card *loose = board.card(sized(QStringLiteral("Loose"), 900, 60));
            // One relation leaves the root and the other enters it, yet both cards must become
            // children: the tree ignores which way an arrow points.
            board.relate(root, second);
            board.relate(first, root);
            board.show();
            board.select(Kind::ideaCard, {root});
            board.view.arranging().arrange(ideaTreeArrangements[treeStyle]);

            // Distance between the levels: a gap of 20, half of the root's 80 and half of the
            // deepest child's 60, so 90. First is only 40 deep but stands at 90 too, since
            // siblings share one centre line.
            const qreal growth = sign * (20 + 40 + 30);
            // Two siblings of 100 with a gap of 20 between them lie 50 + 10 = 60 to either side of
            // the root.
            const QPointF firstExpected = vertical ? QPointF(-60, growth) : QPointF(growth, -60);
            const QPointF secondExpected = vertical ? QPointF(60, growth) : QPointF(growth, 60);
            QVERIFY2(arrangeNear(arrangeCentre(root), QPointF(0, 0)), qPrintable(QString::number(treeStyle)));
            QVERIFY2(arrangeNear(arrangeCentre(first), firstExpected), qPrintable(QString::number(treeStyle)));
            QVERIFY2(arrangeNear(arrangeCentre(second), secondExpected), qPrintable(QString::number(treeStyle)));
            // Loose has no relation to the root, so it stays exactly where it was.
            QCOMPARE(arrangeCentre(loose), vertical ? QPointF(900, 0) : QPointF(0, 900));
            // First leads although Second was related earlier: siblings keep the order of their
            // places along the row, -300 before 300.
            QCOMPARE(board.view.arranging().children().at(root), (std::vector<Card *>{first, second}));
            // Only the root was selected beforehand; arranging a tree widens the selection to the
            // cards it placed.
            QCOMPARE(board.view.selectedCards(), (std::vector<Card *>{root, first, second}));
            QCOMPARE(board.view.arranging().lastRootCards(), std::vector<Card *>{root});
        }
    }

    void aCycleIsCutWhereItIsFirstReached()
    {
        BoardWorld board;
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 500, 0});
        Card *c = board.card({CardKind::vanilla, QStringLiteral("C"), -500, 0});
        board.relate(a, b);
        board.relate(b, c);
        board.relate(c, a);
        board.show();
        board.select(Kind::ideaCard, {a});
        board.view.arranging().arrange(IdeaArrangement::treeUp);
        // One entry means that only A has children. B and C are both direct neighbours of A and
        // are taken at the first level, so the relation between them adds no further branch;
        // following B to its end first would have put C below B.
        QCOMPARE(board.view.arranging().children().size(), size_t(1));
        // C stands before B because it lay further left, -500 against 500.
        QCOMPARE(board.view.arranging().children().at(a), (std::vector<Card *>{c, b}));
    }

    void theRootIsTheSingleCardThenTheLastRootThenTheLoneliest()
    {
        BoardWorld board;
        Card *low = board.card({CardKind::vanilla, QStringLiteral("Low"), 0, -500});
        Card *high = board.card({CardKind::vanilla, QStringLiteral("High"), 0, 500});
        Card *middle = board.card({CardKind::title, QStringLiteral("Middle"), 400, 0, 200, 60});
        board.relate(low, middle);
        board.relate(high, middle);
        board.show();

        // No root is remembered yet, so position decides: for a tree growing up that is the lowest
        // card, Low at -500.
        board.select(Kind::ideaCard, {low, high});
        board.view.arranging().arrange(IdeaArrangement::treeUp);
        QCOMPARE(board.view.arranging().lastRootCards(), std::vector<Card *>{low});

        board.select(Kind::ideaCard, {high});
        // The previous arrangement also selected Middle, which is of another kind than the text
        // cards. Without emptying that kind, High would not be the single selected card.
        board.select(Kind::ideaTitleCard, {});
        board.view.arranging().arrange(IdeaArrangement::treeUp);
        QCOMPARE(board.view.arranging().lastRootCards().back(), high);

        // Two selected, one of them an earlier root: the most recent root still selected wins over
        // the loneliest card.
        board.select(Kind::ideaCard, {low, high});
        // The last tree grew upwards from High through Middle to Low, so Low is now the highest.
        // Position alone would pick it for a tree growing down, which makes High's win proof that
        // the remembered root goes first.
        board.view.arranging().arrange(IdeaArrangement::treeDown);
        QCOMPARE(board.view.arranging().lastRootCards().back(), high);

        // Without an earlier root the loneliest card in the style's direction: the highest for a tree
        // growing down, though it is not the first selected.
        board.view.arranging().forgetRootCards();
        // The earlier trees moved the cards, so their heights are put back before position is
        // tested again.
        low->setY(-500);
        high->setY(500);
        middle->setY(0);
        board.select(Kind::ideaTitleCard, {});
        board.select(Kind::ideaCard, {low, high});
        board.view.arranging().arrange(IdeaArrangement::treeDown);
        // The whole list is compared, not just its end: after forgetting, it must hold this one
        // root and nothing older.
        QCOMPARE(board.view.arranging().lastRootCards(), std::vector<Card *>{high});
    }

    void timelinesAreLaidOutButNotSelected()
    {
        BoardWorld board;
        Card *root = board.card({CardKind::vanilla, QStringLiteral("Root"), 0, 0});
        Card *timeline = board.card({CardKind::timeline, QStringLiteral("Line"), 900, 900, 400, 60});
        board.relate(root, timeline);
        board.show();
        board.select(Kind::ideaCard, {root});
        board.view.arranging().arrange(IdeaArrangement::treeUp);
        // The gap of 20, half of the root's height (75) and half of the time line's 60 give 125.
        // The card keeps y as a float, hence the cast.
        QCOMPARE(timeline->y(), float(0 + 20 + 75 + 30));
        // The time line was moved from 900 to its place in the tree, yet it stays out of the
        // widened selection.
        QCOMPARE(board.view.selectedCards(), std::vector<Card *>{root});
    }

    void glidingOnlyReplacesTheLayers()
    {
        BoardWorld board;
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 300, 0});
        board.show();
        board.select(Kind::ideaCard, {a, b});
        // Changes the card alone; its layer still stands at the old place until the glide is asked
        // for.
        a->setX(-200);
        board.view.arranging().glideCardViewsToTheirPlaces();
        QCOMPARE(a->x(), -200.f);
        QCOMPARE(b->x(), 300.f);
        QCOMPARE(board.view.cardViewOf(a)->position().x(), std::trunc(board.view.internalXValToPx(-200)));
    }

    void theLayersGlideToTheirNewPlaces()
    {
        BoardWorld board;
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        board.show();
        board.select(Kind::ideaCard, {a});
        // What is seen on screen during an animation differs from position(), which already names
        // the goal. This keeps the seen place from before the move.
        const QPointF shown = board.view.cardViewOf(a)->presentedPosition();
        a->setX(300);
        board.view.arranging().glideCardViewsToTheirPlaces();
        const IdeaComponent *layer = board.view.cardViewOf(a);
        QCOMPARE(layer->presentedPosition(), shown);
        // Time comes from the test's own queue, so nothing really waits; the extra 50 ms carry it
        // safely past the end of the glide.
        board.world.queue.advance(Layer::glideMs + 50);
        QCOMPARE(layer->presentedPosition(), layer->position());
        // The switch is static and shared by the layers. Left on, it would make later position
        // changes elsewhere animate too.
        QVERIFY(!Layer::doAnimation);
    }

    void nothingSelectedDoesNothing()
    {
        BoardWorld board;
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        board.show();
        const QPointF before = board.view.cardViewOf(a)->position();
        // Moving the card without its layer opens a gap between the two. An arrangement that
        // glided the layers despite the empty selection would close that gap and fail the last
        // check.
        a->setX(500);
        for (const IdeaArrangement style : {IdeaArrangement::lines, IdeaArrangement::cascade, IdeaArrangement::treeUp})
            board.view.arranging().arrange(style);
        QCOMPARE(a->x(), 500.f);
        QCOMPARE(board.view.cardViewOf(a)->position(), before);
    }

    void cardsWithoutSizeAreNotRecentredToNowhere()
    {
        BoardWorld board;
        // Weights taken from 0 by 0 cards add up to zero, and dividing by that sum gives NaN or
        // infinity. Such a value would pass into x and y and stay there, so only finiteness is
        // asked for, not a place.
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0, 0, 0});
        Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 100, 100, 0, 0});
        board.show();
        board.select(Kind::ideaCard, {a, b});
        board.view.arranging().arrange(IdeaArrangement::cascade);
        QVERIFY(std::isfinite(a->x()) && std::isfinite(a->y()));
        QVERIFY(std::isfinite(b->x()) && std::isfinite(b->y()));
    }
};

STORVANE_QTEST(IdeaBoardArrangeTest)

#include "IdeaBoardArrangeTest.moc"
