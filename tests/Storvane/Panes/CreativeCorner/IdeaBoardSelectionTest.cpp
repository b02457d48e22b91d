/*
 * Checks what clicks do to the selection and how the board shows it. The tests call the view's and
 * its input's handlers directly instead of sending mouse events, then read back the selected cards
 * and relations, the recorded aggregation and the owner's log. The selection keeps separate lists
 * for text cards, titles and relations, so several tests fill more than one to see which are
 * replaced. Looks and handles change only after the matching refresh call.
 */
#include "IdeaBoardTestSupport.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"
#include "Kit/Layers/ArrowLayers.h"

#include "support/QtTestRegistry.h"

#include <QLineF>
#include <QTest>

#include <set>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

// Three text cards, a title and a timeline in a row, arrows from the first to the second and the
// second to the third.
struct SelectionBoard
{
    BoardWorld board;
    Card *a = nullptr;
    Card *b = nullptr;
    Card *c = nullptr;
    Card *title = nullptr;
    Card *timeline = nullptr;
    CardRelation *ab = nullptr;
    CardRelation *bc = nullptr;

    SelectionBoard()
    {
        a = board.card({CardKind::vanilla, QStringLiteral("A"), -400, 0});
        b = board.card({CardKind::vanilla, QStringLiteral("B"), 0, 0});
        c = board.card({CardKind::vanilla, QStringLiteral("C"), 400, 0});
        title = board.card({CardKind::title, QStringLiteral("T"), 0, 300, 200, 60});
        timeline = board.card({CardKind::timeline, QStringLiteral("L"), 0, -300, 600, 60});
        ab = board.relate(a, b, QStringLiteral("ab"));
        bc = board.relate(b, c, QStringLiteral("bc"));
        // The layers exist from here on. A card that a test adds later is in the model but has no
        // layer.
        board.show();
    }

    IdeaComponent *layer(Card *card) const { return board.view.cardViewOf(card); }
    std::vector<Card *> selected() const { return board.view.selectedCards(); }
    void selectRelation(CardRelation *relation)
    {
        board.selection.select(SelectionObjectsCategory::select, Kind::ideaRelation,
                               std::optional<SelectedObject>(static_cast<ManagedObject *>(relation)), true);
    }
    // A board point at `distance` pixels beside the middle of the arrow, square to it.
    QPointF besideArrow(int index, qreal distance) const
    {
        const IdeaArrow &arrow = *board.view.arrows()[size_t(index)];
        const QLineF line(arrow.start(), arrow.end());
        const QPointF middle = line.center();
        // The normal starts at the arrow's first point and has length 1, so the difference of its
        // ends is a pure direction. For an arrow running right along x it is (0, -1); a negative
        // distance gives the other side.
        const QLineF normal = line.normalVector().unitVector();
        return middle + (normal.p2() - normal.p1()) * distance;
    }
};

} // namespace

class IdeaBoardSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainClicks()
    {
        SelectionBoard s;
        // An arrow is selected first, so the test also shows that a plain click on a card clears
        // the arrows.
        s.selectRelation(s.ab);
        // The first flag stands for a press on the card's disc, the second for a double click.
        s.board.view.selected(s.layer(s.a), false, false, Qt::NoModifier);
        QCOMPARE(s.selected(), std::vector<Card *>{s.a});
        QVERIFY(s.board.view.selectedRelations().empty());
        QCOMPARE(s.board.aggregation(), std::optional<qint64>(1));

        // Another unselected card replaces the selection.
        s.board.view.selected(s.layer(s.title), false, false, Qt::NoModifier);
        QCOMPARE(s.selected(), std::vector<Card *>{s.title});

        // A press on one card of a multiple selection keeps all of them.
        s.board.select(Kind::ideaCard, {s.a, s.b});
        s.selectRelation(s.bc);
        s.board.view.selected(s.layer(s.b), false, false, Qt::NoModifier);
        // The title is still selected from the click before: select() replaced only the list of
        // text cards. The result names the text cards first, although the title was chosen
        // earlier.
        QCOMPARE(s.selected(), (std::vector<Card *>{s.a, s.b, s.title}));
        QCOMPARE(s.board.view.selectedRelations(), std::vector<CardRelation *>{s.bc});
    }

    void shiftAndCtrlClicks()
    {
        struct Case
        {
            const char *name;
            Qt::KeyboardModifiers modifiers;
            bool clickSelected;
            std::vector<int> expected; // 0 a, 1 b, 2 c
        };
        // Each case starts with a and b selected and clicks b or c. Shift only ever adds, while
        // Ctrl toggles, so the two differ just on a card that is already selected.
        const std::vector<Case> cases{
            {"shift on selected keeps it", Qt::ShiftModifier, true, {0, 1}},
            {"shift on unselected adds it", Qt::ShiftModifier, false, {0, 1, 2}},
            {"ctrl on selected removes it", Qt::ControlModifier, true, {0}},
            {"ctrl on unselected adds it", Qt::ControlModifier, false, {0, 1, 2}},
        };
        for (const Case &each : cases) {
            SelectionBoard s;
            const std::vector<Card *> cards{s.a, s.b, s.c};
            s.board.select(Kind::ideaCard, {s.a, s.b});
            s.board.view.selected(s.layer(each.clickSelected ? s.b : s.c), false, false, each.modifiers);
            std::vector<Card *> expected;
            for (int index : each.expected)
                expected.push_back(cards[size_t(index)]);
            // Shift adds a selected card a second time, which the selection allows; what counts is which
            // cards are selected.
            const std::vector<Card *> chosen = s.selected();
            QVERIFY2(std::set<Card *>(chosen.begin(), chosen.end()) == std::set<Card *>(expected.begin(), expected.end()),
                     each.name);
        }
    }

    void aDoubleClickRaisesTheCardUnlessShiftIsHeld()
    {
        SelectionBoard s;
        // Cards are made at depth 10; setting all to 0 gives the raised card a known starting
        // point.
        for (Card *card : s.board.cards)
            card->setZPosition(0);
        s.board.view.selected(s.layer(s.a), false, true, Qt::NoModifier);
        // With all cards at 0 the raised card gets 20, not 10.
        QCOMPARE(s.a->zPosition(), 20.0);
        s.b->setZPosition(70);
        s.board.view.selected(s.layer(s.c), false, true, Qt::NoModifier);
        // The highest card is now b at 70, and the raised card lands ten above it.
        QCOMPARE(s.c->zPosition(), 80.0);
        s.board.view.selected(s.layer(s.title), false, true, Qt::ShiftModifier);
        QCOMPARE(s.title->zPosition(), 0.0);
        // A single click raises nothing.
        s.board.view.selected(s.layer(s.timeline), false, false, Qt::NoModifier);
        QCOMPARE(s.timeline->zPosition(), 0.0);
    }

    void aPressOnTheDiscClearsOnlyTheArrows()
    {
        SelectionBoard s;
        s.board.select(Kind::ideaCard, {s.a, s.c});
        s.selectRelation(s.ab);
        // With the disc flag set, b does not join or replace the selected cards; only the selected
        // arrow goes.
        s.board.view.selected(s.layer(s.b), true, false, Qt::NoModifier);
        QCOMPARE(s.selected(), (std::vector<Card *>{s.a, s.c}));
        QVERIFY(s.board.view.selectedRelations().empty());
    }

    void aClickOnTheEmptyBoardTellsTheOwnerAndRecordsZero()
    {
        SelectionBoard s;
        s.board.view.selected(s.layer(s.a), false, false, Qt::NoModifier);
        s.board.view.clickedBackground();
        // The earlier click on a card left no entry, so the log holds this single one. The
        // recording owner merely notes the call, which is why the test does not ask whether the
        // card is still selected.
        QCOMPARE(s.board.owner.log, QStringList{QStringLiteral("selectedBackground")});
        QCOMPARE(s.board.aggregation(), std::optional<qint64>(0));
    }

    void arrowHits()
    {
        SelectionBoard s;
        IdeaView &view = s.board.view;
        // The reach is the same on both sides and ends just short of 2.5 pixels: 2.4 hits, while
        // exactly 2.5 misses.
        QCOMPARE(view.input().shouldSelectArrow(s.besideArrow(0, 2.4)), s.ab);
        QCOMPARE(view.input().shouldSelectArrow(s.besideArrow(0, -2.4)), s.ab);
        QCOMPARE(view.input().shouldSelectArrow(s.besideArrow(0, 2.5)), nullptr);
        QCOMPARE(view.input().shouldSelectArrow(s.besideArrow(1, 1)), s.bc);
        // Beyond the ends of a segment nothing is hit, even on its line.
        const IdeaArrow &first = *view.arrows()[0];
        // The point lies a tenth of the arrow's length before its start. Its distance to the
        // endless line is 0, so only the limit at the segment's ends can reject it.
        const QPointF beyond = first.start() - (first.end() - first.start()) * 0.1;
        QVERIFY(!first.distToSegment(beyond));
        QCOMPARE(view.input().shouldSelectArrow(beyond), nullptr);
    }

    void theNearerOfTwoArrowsWinsAndTheEarlierOnATie()
    {
        BoardWorld board;
        Card *left = board.card({CardKind::vanilla, QStringLiteral("Left"), -300, 0});
        Card *right = board.card({CardKind::vanilla, QStringLiteral("Right"), 300, 0});
        Card *upperLeft = board.card({CardKind::vanilla, QStringLiteral("UL"), -300, 3});
        Card *upperRight = board.card({CardKind::vanilla, QStringLiteral("UR"), 300, 3});
        CardRelation *lower = board.relate(left, right, QStringLiteral("lower"));
        CardRelation *upper = board.relate(upperLeft, upperRight, QStringLiteral("upper"));
        board.relate(upperLeft, upperRight, QStringLiteral("twin"));
        board.show();
        const qreal lowerY = board.view.arrows()[0]->start().y();
        const qreal upperY = board.view.arrows()[1]->start().y();
        // The second pair of cards sits 3 lower in y, and the points below count on that gap
        // surviving the placing of the layers.
        QCOMPARE(upperY - lowerY, 3.0);
        const qreal x = board.view.arrows()[0]->start().x() + 100;
        // One pixel from the first arrow and two from the second: both are in reach, and the
        // nearer wins.
        QCOMPARE(board.view.input().shouldSelectArrow(QPointF(x, lowerY + 1)), lower);
        // Here the second arrow is nearer, at 1 against 2. Its twin runs along the same line at
        // the same distance, so the earlier of the two is expected.
        QCOMPARE(board.view.input().shouldSelectArrow(QPointF(x, lowerY + 2)), upper);
    }

    void aClickOnAnArrowSelectsItThroughTheOwnerOnce()
    {
        SelectionBoard s;
        s.board.view.input().clickedArrow(s.besideArrow(1, 1));
        QCOMPARE(s.board.owner.log, QStringList{QStringLiteral("selected relation bc")});
        // The click only informs the owner, and the recording owner selects nothing, so the test
        // selects the arrow itself. The second click then finds it selected and must not report it
        // again.
        s.selectRelation(s.bc);
        s.board.view.input().clickedArrow(s.besideArrow(1, 1));
        QCOMPARE(s.board.owner.log.size(), 1);
    }

    void looksOfCardsAndArrows()
    {
        SelectionBoard s;
        s.board.select(Kind::ideaCard, {s.b});
        s.selectRelation(s.ab);
        s.board.view.updateBorderOfSelectedElements();
        const IdeaComponent *plain = s.layer(s.a);
        // These are the values of an unselected card; the selected one is only required to have a
        // stronger shadow.
        QCOMPARE(plain->shadowRadius(), 2.0);
        QCOMPARE(plain->shadowOpacity(), 0.2);
        QCOMPARE(plain->shadowOffset(), QPointF(-2, -2));
        QVERIFY(s.layer(s.b)->shadowOpacity() > 0.2);
        QVERIFY(s.board.view.arrows()[0]->isSelected());
        QVERIFY(!s.board.view.arrows()[1]->isSelected());
        // The layer pointers are kept, so the comparison below notices layers that were thrown
        // away and built anew.
        const std::vector<Layer *> highlights = s.board.view.arrows()[0]->selected();
        QVERIFY(!highlights.empty());
        // Showing again keeps the same highlight layers.
        s.board.view.updateBorderOfSelectedElements();
        QCOMPARE(s.board.view.arrows()[0]->selected(), highlights);

        s.board.select(Kind::ideaCard, {});
        // Cards and relations are cleared separately, since emptying one list leaves the other as
        // it is.
        s.board.selection.select(SelectionObjectsCategory::select, Kind::ideaRelation, SelectedObjects(), true);
        s.board.view.updateBorderOfSelectedElements();
        QCOMPARE(s.layer(s.b)->shadowOpacity(), 0.2);
        QVERIFY(!s.board.view.arrows()[0]->isSelected());
        QVERIFY(s.board.view.arrows()[0]->selected().empty());
    }

    void cardsOfAnotherCollectionAreSelectedButHaveNoLayer()
    {
        SelectionBoard s;
        // The card is made after show(), so it can be selected in the model while the view has no
        // layer for it. selectedCards() reports it; selectedCardViews() leaves it out instead of
        // returning a null entry.
        Card *elsewhere = s.board.card({CardKind::vanilla, QStringLiteral("Elsewhere"), 0, 0});
        s.board.select(Kind::ideaCard, {s.a, elsewhere});
        QCOMPARE(s.board.view.selectedCards(), (std::vector<Card *>{s.a, elsewhere}));
        QCOMPARE(s.board.view.selectedCardViews(), std::vector<IdeaComponent *>{s.layer(s.a)});
    }

    void handlesShowForASingleSelectedCard()
    {
        SelectionBoard s;
        s.board.select(Kind::ideaCard, {s.a});
        s.board.view.refreshResizeHandles();
        // The handles are judged by opacity: 1 with one selected card, 0 with two. Handle 0 stands
        // in for the set.
        QCOMPARE(s.board.view.resizeHandles().handleLayer(0).opacity(), 1.0);
        s.board.select(Kind::ideaCard, {s.a, s.b});
        s.board.view.refreshResizeHandles();
        QCOMPARE(s.board.view.resizeHandles().handleLayer(0).opacity(), 0.0);
    }
};

STORVANE_QTEST(IdeaBoardSelectionTest)

#include "IdeaBoardSelectionTest.moc"
