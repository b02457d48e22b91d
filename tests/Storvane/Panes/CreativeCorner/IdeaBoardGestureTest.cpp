/*
 * Plays mouse gestures on a shown idea board and checks what reaches the cards, the selection, the
 * owner and the notification centre. GestureBoard supplies three text cards and one arrow, and the
 * tests send press, drag, release and hover at points in the view's pixels. What lies under the
 * press decides the kind of drag: a card's disc starts a relation, empty board a rubber band, an
 * arrow nothing. The owner's log records the calls made to it, so tests clear it where earlier
 * calls would get in the way.
 */
#include "IdeaBoardMouseSupport.h"

#include "Components/IdeaCards/CardTypes/CardBehaviours.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/ImageLayer.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Window/SVWindow.h"

#include "Foundation/NotificationCenter.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/Localization.h"

#include "support/QtTestRegistry.h"
#include "Editor/EditorRevisions.h"

#include <QLineF>

#include <set>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

// Two text cards side by side and a third below, an arrow from the first to the third.
struct GestureBoard
{
    MouseBoard m;
    Card *a = nullptr;
    Card *b = nullptr;
    Card *c = nullptr;
    CardRelation *ac = nullptr;

    // The only relation has to exist before the board is shown, and it runs from A to C; A and B
    // are left unrelated for the tests to join.
    GestureBoard()
    {
        a = m.board.card({CardKind::vanilla, QStringLiteral("A"), -250, 100});
        b = m.board.card({CardKind::vanilla, QStringLiteral("B"), 250, 100});
        c = m.board.card({CardKind::vanilla, QStringLiteral("C"), -250, -200});
        ac = m.board.relate(a, c, QStringLiteral("ac"));
        m.showBoard();
    }

    // The cast holds because the three cards here are text cards, whose layers are CardLayers.
    ArrowSourceBehaviour &disc(const Card *card) const
    {
        return static_cast<CardLayer *>(m.layer(card))->arrowSourceBehaviour();
    }
    // Scales the disc's place from the layer's own units to the view's before adding the frame's
    // corner. Without the zoom the press would miss the disc at any zoom but 1.
    QPointF discCentre(const Card *card) const
    {
        const QRectF target = disc(card).targetPos();
        const qreal zoom = m.board.view.infiniteViewZoom();
        return m.layer(card)->frame().topLeft() + target.center() * zoom;
    }
    // A set, so that tests don't depend on the order in which cards were selected.
    std::set<Card *> selected() const
    {
        const std::vector<Card *> cards = m.board.view.selectedCards();
        return {cards.begin(), cards.end()};
    }
    // Direction counts: the arrow from A to C doesn't make C related to A.
    bool related(const Card *source, const Card *target) const
    {
        for (const CardRelation *relation : m.board.relations)
            if (relation->sourceCard() == source && relation->targetCard() == target)
                return true;
        return false;
    }
};

// Counts the board's two drag notifications while it lives.
struct GestureNotifications
{
    int started = 0;
    int stopped = 0;
    // Declared after the counters and so destroyed before them: the observers are gone before the
    // numbers they write to.
    ObserverRegistration start;
    ObserverRegistration stop;

    explicit GestureNotifications(const IdeaView &view)
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        // Naming the view as sender keeps other boards' drags out of the count. The handler
        // captures this, so the object must stay where it was built.
        start = ObserverRegistration(
            center, center.addObserver(ideaViewMouseDraggedStart, &view, [this](const Notification &) { ++started; }));
        stop = ObserverRegistration(
            center, center.addObserver(ideaViewMouseDraggedStop, &view, [this](const Notification &) { ++stopped; }));
    }
};

} // namespace

class IdeaBoardGestureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDragFromTheDiscToAnotherCardAsksTheOwnerForARelation()
    {
        GestureBoard g;
        // Starts with both an arrow and a card selected, to show which of the two the press on the
        // disc lets go.
        g.m.board.selection.select(SelectionObjectsCategory::select, Kind::ideaRelation,
                                   std::optional<SelectedObject>(static_cast<ManagedObject *>(g.ac)), true);
        g.m.board.select(Kind::ideaCard, {g.c});
        const QPointF from = g.discCentre(g.a);
        // Checks the computed point first, so that a wrong disc position fails here and not as a
        // puzzling drag type later.
        QVERIFY(g.m.layer(g.a)->targetDiscContains(from));
        g.m.press(from);
        QCOMPARE(g.m.view().input().draggingType(), DraggingType::relatingCards);
        // The disc press only clears the selected arrows.
        QVERIFY(g.m.view().selectedRelations().empty());
        QCOMPARE(g.selected(), std::set<Card *>{g.c});
        IdeaArrow *arrow = g.m.view().input().temporaryArrow();
        QVERIFY(arrow);
        QCOMPARE(arrow->arrowBody().backgroundColor(), std::optional<QColor>(FixedColors::red()));
        // Above B's layer, so the arrow stays visible when it is pulled over the target card.
        QVERIFY(arrow->arrowBody().zPosition() > g.m.layer(g.b)->zPosition());

        const QPointF to = g.m.centre(g.b);
        g.m.drag(to);
        // The arrow begins at the middle of A, though the press was on the disc; its other end
        // follows the pointer.
        QCOMPARE(arrow->start(), g.m.layer(g.a)->frame().center());
        QCOMPARE(arrow->end(), to);
        // Counted while the temporary arrow is still on the board. On release one layer goes and
        // one comes, so the number must be the same afterwards.
        const std::size_t layersBefore = g.m.view().rootLayer().sublayers().size();
        g.m.release(to);
        QCOMPARE(g.m.board.owner.log.last(), QStringLiteral("createRelation A B"));
        QVERIFY(g.related(g.a, g.b));
        QVERIFY(!g.m.view().input().temporaryArrow());
        // The provisional bar left the board; the new relation's arrow came.
        QCOMPARE(g.m.view().rootLayer().sublayers().size(), layersBefore);
        QCOMPARE(g.m.view().arrows().back()->cardRelation()->targetCard(), g.b);
    }

    void aRelateEndingElsewhereMakesNoRelation()
    {
        struct Case
        {
            const char *name;
            int end; // 0 the source itself, 1 empty board, 2 a hidden card
            const char *logged; // the owner's last call, or empty
        };
        const std::vector<Case> cases{
            {"the source itself: the owner refuses", 0, "createRelation A A"},
            {"empty board", 1, ""},
            {"a hidden card", 2, ""},
        };
        for (const Case &each : cases) {
            GestureBoard g;
            // Highlighting A and C alone hides B, and a hidden card is no target even with the
            // pointer right over it.
            if (each.end == 2)
                g.m.view().highlight({g.a, g.c});
            const std::size_t relations = g.m.board.relations.size();
            // For the empty board the point is 260 away from B's centre, well outside the card,
            // and C is far off to the left.
            const QPointF end = each.end == 0 ? g.m.centre(g.a)
                              : each.end == 1 ? g.m.centre(g.b) + QPointF(0, -260)
                                              : g.m.centre(g.b);
            // Building the board may have logged calls already; only those of this gesture are to
            // be compared.
            g.m.board.owner.log.clear();
            g.m.press(g.discCentre(g.a));
            g.m.drag(end);
            g.m.release(end);
            // An empty text stands for no call at all, so it becomes an empty list and not a list
            // holding one empty string.
            const QStringList expected = QString::fromLatin1(each.logged).isEmpty()
                ? QStringList()
                : QStringList{QString::fromLatin1(each.logged)};
            QVERIFY2(g.m.board.owner.log == expected, each.name);
            // This holds for the source itself too: there the owner is asked, but it adds nothing.
            QVERIFY2(g.m.board.relations.size() == relations, each.name);
            QVERIFY2(!g.m.view().input().temporaryArrow(), each.name);
        }
    }

    void aRubberBandGrowsAndSelectsWhatItMeets()
    {
        GestureBoard g;
        g.m.board.select(Kind::ideaCard, {g.c});
        // Left of A and beyond its edge, so the press meets empty board. C is selected beforehand
        // to show that such a press drops the old selection.
        const QPointF from = g.m.centre(g.a) + QPointF(-150, 120);
        g.m.board.owner.log.clear();
        g.m.press(from);
        QCOMPARE(g.m.view().input().draggingType(), DraggingType::selectingCards);
        QCOMPARE(g.m.board.owner.log, QStringList{QStringLiteral("selectedBackground")});
        QVERIFY(g.m.view().selectionLayer());
        // Over a only.
        g.m.drag(g.m.centre(g.a));
        QCOMPARE(g.selected(), std::set<Card *>{g.a});
        // The pointer went 150 right but 120 towards smaller y, which gives a rectangle of height
        // -120. normalized() turns it into the proper frame the layer is expected to have.
        QCOMPARE(g.m.view().selectionLayer()->frame(), QRectF(from, g.m.centre(g.a)).normalized());
        // Over a and b.
        g.m.drag(g.m.centre(g.b));
        // The selection is worked out anew as the band grows: B joins A, while C stays out because
        // it lies below the band.
        QCOMPARE(g.selected(), (std::set<Card *>{g.a, g.b}));
        QCOMPARE(g.m.board.aggregation(), std::optional<qint64>(1));
        g.m.release(g.m.centre(g.b));
        QVERIFY(!g.m.view().selectionLayer());
    }

    void aDragAfterAPressOnAnArrowDoesNothing()
    {
        GestureBoard g;
        const IdeaArrow &arrow = *g.m.view().arrows().front();
        const QPointF onArrow = QLineF(arrow.start(), arrow.end()).center();
        // Makes sure that the middle of the arrow isn't covered by a card, which would take the
        // press instead.
        QVERIFY(!g.m.view().input().cardViewAt(onArrow));
        const QPointF before = g.m.layer(g.a)->position();
        g.m.press(onArrow);
        QCOMPARE(g.m.board.owner.log.last(), QStringLiteral("selected relation ac"));
        // With no drag type set, the moves that follow neither shift a card nor open a band,
        // though the press did select the arrow.
        QCOMPARE(g.m.view().input().draggingType(), DraggingType::none);
        g.m.drag(onArrow + QPointF(120, 40));
        g.m.release(onArrow + QPointF(120, 40));
        QCOMPARE(g.m.layer(g.a)->position(), before);
        QVERIFY(!g.m.view().selectionLayer());
        QCOMPARE(g.a->x(), -250.0f);
    }

    void dragNotificationsComeWithEveryDragStepAndRelease()
    {
        GestureBoard g;
        GestureNotifications heard(g.m.view());
        const QPointF start = g.m.centre(g.b);
        g.m.press(start);
        g.m.release(start);
        // A plain click sends a stop without a start, so an observer can't count on the two coming
        // in pairs.
        QCOMPARE(heard.started, 0);
        QCOMPARE(heard.stopped, 1);
        g.m.press(start);
        g.m.drag(start + QPointF(5, 5));
        g.m.drag(start + QPointF(9, 5));
        g.m.drag(start + QPointF(12, 5));
        g.m.release(start + QPointF(12, 5));
        // Three drag steps give three starts, not one for the gesture. The stops are one from the
        // click and one from this release, so 2.
        QCOMPARE(heard.started, 3);
        QCOMPARE(heard.stopped, 2);
    }

    void hoverShowsTheDiscAndTheTooltip()
    {
        GestureBoard g;
        ImageLayer &discA = g.disc(g.a).imageLayer();
        // Over the disc it is half visible and the card gives the board its tooltip; B's disc
        // stays hidden.
        g.m.hover(g.discCentre(g.a));
        QCOMPARE(discA.opacity(), 0.5);
        QCOMPARE(g.disc(g.b).imageLayer().opacity(), 0.0);
        QCOMPARE(g.m.view().input().toolTippedCardView(), g.m.layer(g.a));
        QCOMPARE(g.m.view().toolTip(), loc(LocalizedString::SOCIOGRAM_TOOLTIP));
        // Still over the same card but off the disc: that is enough to hide the disc and to take
        // the tooltip away.
        g.m.hover(g.m.centre(g.a));
        QCOMPARE(discA.opacity(), 0.0);
        QVERIFY(!g.m.view().input().toolTippedCardView());
        QVERIFY(g.m.view().toolTip().isEmpty());
    }

    void withoutAnOwnerOrOnAnOlderRevisionTheMouseDoesNothing()
    {
        for (const bool olderRevision : {false, true}) {
            GestureBoard g;
            if (olderRevision) {
                EditorController &controller = g.m.board.world.mainController();
                // Adding a revision and stepping back leaves the editor on one that isn't the
                // last. The third check confirms this, since the rest would mean nothing on the
                // newest revision.
                QVERIFY(controller.revisions().newRevision().ok());
                QVERIFY(controller.revisions().previousRevision().ok());
                QVERIFY(!controller.revisions().isLastRevision());
            } else {
                // Only the owner and the last argument become null. The selection stays attached,
                // so selected() can still be asked afterwards.
                g.m.view().attach(nullptr, &g.m.board.selection, nullptr);
            }
            GestureNotifications heard(g.m.view());
            const QPointF start = g.m.centre(g.b);
            const QPointF before = g.m.layer(g.b)->position();
            g.m.press(start);
            g.m.drag(start + QPointF(40, 40));
            g.m.release(start + QPointF(40, 40));
            g.m.hover(g.discCentre(g.a));
            QCOMPARE(g.m.layer(g.b)->position(), before);
            QVERIFY(g.selected().empty());
            QCOMPARE(g.m.view().input().draggingType(), DraggingType::none);
            // Even the stop that a plain click would send must be missing here.
            QCOMPARE(heard.started + heard.stopped, 0);
            QCOMPARE(g.disc(g.a).imageLayer().opacity(), 0.0);
        }
    }

    void aPressMakesTheBoardTheWindowsDefaultResponder()
    {
        GestureBoard g;
        // Declared after the board and so destroyed before it. A Qt parent deletes its children,
        // so the view has to be handed back before the window goes, or it would be destroyed
        // twice.
        SVWindow window;
        IdeaView &view = g.m.view();
        view.setParent(&window);
        view.setGeometry(0, 0, 1000, 700);
        window.resize(1000, 700);
        window.show();
        // setParent() hides a widget, so the view needs a show() of its own besides the window's.
        view.show();
        QVERIFY(!window.defaultFirstResponder());
        g.m.press(g.m.centre(g.b));
        g.m.release(g.m.centre(g.b));
        QCOMPARE(window.defaultFirstResponder(), &view);
        // The board belongs to the test's world, not to the window.
        view.setParent(nullptr);
    }

    void aDoubleClickRaisesTheCard()
    {
        GestureBoard g;
        // Nothing was selected before, so the double click itself both selects B and lifts it.
        g.m.doubleClick(g.m.centre(g.b));
        QCOMPARE(g.b->zPosition(), 20.0);
        QCOMPARE(g.selected(), std::set<Card *>{g.b});
    }
};

STORVANE_QTEST(IdeaBoardGestureTest)

#include "IdeaBoardGestureTest.moc"
