/*
 * Checks how the board view turns cards and relations into layers, arrows, colours and saved pane
 * state. A test fills a fresh board's model, usually calls show() to build the layers, acts on the
 * view directly and then compares frames, depths, the selection or the owner's log. Arrow ends
 * come from the frames of the card layers, so a test that moves cards by hand repositions the
 * layers before it refreshes the arrows. The expected numbers rest on a card's x and y being its
 * centre.
 */
#include "IdeaBoardTestSupport.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Panes/SerialKiller.h"

#include "Services/ColorExtensions.h"

#include "support/QtTestRegistry.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace IdeaBoardTesting;

namespace {

// One card of every kind, a card of a kind no version writes, and arrows between them.
struct PictureBoard
{
    BoardWorld board;
    Card *text = nullptr;
    Card *title = nullptr;
    Card *image = nullptr;
    Card *timeline = nullptr;
    Card *unknown = nullptr;

    PictureBoard()
    {
        text = board.card({CardKind::vanilla, QStringLiteral("Text"), -300, 100});
        title = board.card({CardKind::title, QStringLiteral("Title"), 0, 100});
        image = board.card({CardKind::image, QStringLiteral("Image"), -300, -400});
        timeline = board.card({CardKind::timeline, QStringLiteral("Timeline"), 300, -200, 400, 60});
        unknown = board.card({CardKind::vanilla, QStringLiteral("Unknown"), 300, -400});
        // The card is created as a text card, so card() gives it content, and takes the number 7
        // afterwards. This happens before show(), because the layer class is chosen when the
        // layers are built.
        unknown->setKind(7);
        // The order matters: tests read arrows()[0] as the arrow from text to title, whose two
        // ends they compare with those cards.
        board.relate(text, title, QStringLiteral("a"));
        board.relate(title, image, QStringLiteral("b"));
        board.relate(unknown, text, QStringLiteral("c"));
    }
};

} // namespace

class IdeaBoardPictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeCollectionShowsExactlyTheNewCardsAndArrowsInOrder()
    {
        PictureBoard picture;
        BoardWorld &board = picture.board;
        board.show();
        Card *second = board.card({CardKind::vanilla, QStringLiteral("Second"), 500, 500});
        Card *first = board.card({CardKind::title, QStringLiteral("First"), 100, 500});
        CardRelation *relation = board.relate(first, second);
        // By now board.cards holds seven cards and five of them are on show. Passing just these
        // two proves that the call replaces the earlier content instead of adding to it, and that
        // the views keep the order of the list.
        board.view.changeCollection({second, first}, {relation});

        QCOMPARE(board.view.cardViews().size(), size_t(2));
        QCOMPARE(board.view.cardViews()[0]->card(), second);
        QCOMPARE(board.view.cardViews()[1]->card(), first);
        QCOMPARE(board.view.arrows().size(), size_t(1));
        QCOMPARE(board.view.arrows()[0]->cardRelation(), relation);
        // Nothing of the earlier collection is left in the board's layer.
        int cardLayers = 0;
        int arrowBodies = 0;
        // The lists checked above could be right while old layers still hang in the layer tree and
        // get painted, so the tree itself is walked too.
        for (const auto &sublayer : board.view.rootLayer().sublayers()) {
            if (const auto *card = dynamic_cast<const IdeaComponent *>(sublayer.get())) {
                QVERIFY(card->card() == first || card->card() == second);
                ++cardLayers;
            }
            if (dynamic_cast<const ArrowBody *>(sublayer.get()))
                ++arrowBodies;
        }
        QCOMPARE(cardLayers, 2);
        QCOMPARE(arrowBodies, 1);
    }

    void layerClassFollowsTheKindAndAnUnknownKindIsAText()
    {
        PictureBoard picture;
        picture.board.show();
        const IdeaView &view = picture.board.view;
        // cardViewOf() gives the layer as its base type; the cast yields null for a layer of
        // another class, which fails the check.
        QVERIFY(dynamic_cast<CardLayer *>(view.cardViewOf(picture.text)));
        QVERIFY(dynamic_cast<TitleCardLayer *>(view.cardViewOf(picture.title)));
        QVERIFY(dynamic_cast<ImageCardLayer *>(view.cardViewOf(picture.image)));
        QVERIFY(dynamic_cast<TimeLineLayer *>(view.cardViewOf(picture.timeline)));
        QVERIFY(dynamic_cast<CardLayer *>(view.cardViewOf(picture.unknown)));
    }

    void changeCollectionZoomsTheNewLayers()
    {
        PictureBoard picture;
        // The zoom is set before show() and no layer is zoomed by hand, so the layers can have it
        // only from changeCollection().
        picture.board.view.InfiniteView::setInfiniteViewZoom(0.5);
        picture.board.show();
        const IdeaComponent *layer = picture.board.view.cardViewOf(picture.text);
        QCOMPARE(layer->affineTransform().m11(), 0.5);
        QCOMPARE(layer->affineTransform().m22(), 0.5);
        // The frame is measured after the transform: the default width of 200 at zoom 0.5 gives
        // 100.
        QCOMPARE(layer->frame().width(), 100.0);
    }

    void arrowsRunBetweenTheCardCentresUnderTheLowerCard()
    {
        PictureBoard picture;
        BoardWorld &board = picture.board;
        // The two ends get different depths, 40 and 25, to show which one decides. The arrow body
        // must lie 0.001 below the smaller, at 24.999, and so under both cards.
        picture.title->setZPosition(40);
        picture.text->setZPosition(25);
        board.show();
        const IdeaArrow &arrow = *board.view.arrows()[0];
        QCOMPARE(arrow.start(), board.view.cardViewOf(picture.text)->frame().center());
        QCOMPARE(arrow.end(), board.view.cardViewOf(picture.title)->frame().center());
        QCOMPARE(arrow.arrowBody().zPosition(), 25 - 0.001);
    }

    void aRefitOfTheCanvasTakesTheArrowsAlong()
    {
        PictureBoard picture;
        BoardWorld &board = picture.board;
        board.show();
        const QPointF offset = board.view.offset();
        // Moving the viewport far from the cards forces the canvas to grow, which changes the
        // offset that all layer positions include. The test does not call refreshArrows(), so the
        // refit has to bring the arrows along itself.
        board.view.viewportX = 3000;
        board.view.viewportY = -2000;
        board.view.resizeViewToContainAllElementsAndAMargin();
        // Guards the test itself: with an unchanged offset the comparisons below would pass
        // without proving anything.
        QVERIFY(board.view.offset() != offset);
        const IdeaArrow &arrow = *board.view.arrows()[0];
        QCOMPARE(arrow.start(), board.view.cardViewOf(picture.text)->frame().center());
        QCOMPARE(arrow.end(), board.view.cardViewOf(picture.title)->frame().center());
    }

    void anArrowWithoutItsSourceLayerKeepsItsPlaceButTakesItsDepth()
    {
        PictureBoard picture;
        BoardWorld &board = picture.board;
        board.show();
        const IdeaArrow &arrow = *board.view.arrows()[0];
        // The ends are copied as values, since the arrow reference keeps pointing at the live
        // arrow, which has to outlast the removal of its source card's layer.
        const QPointF start = arrow.start();
        const QPointF end = arrow.end();
        board.view.removeCard(picture.text);
        // The target still has a layer and moves to -1000, yet the arrow's end must not follow:
        // with one layer gone, both ends stay.
        picture.title->setX(-1000);
        picture.text->setZPosition(3);
        board.view.moveCardViewsToTheirPositions();
        board.view.refreshArrows();
        QCOMPARE(arrow.start(), start);
        QCOMPARE(arrow.end(), end);
        // The depth is read from the cards, not from their layers. The text card has no layer any
        // more, but its 3 is still below the title's 10 and decides.
        QCOMPARE(arrow.arrowBody().zPosition(), 3 - 0.001);
    }

    void layersAreCutTowardZeroOnOrdinaryScreens()
    {
        BoardWorld board;
        Card *right = board.card({CardKind::vanilla, QStringLiteral("Right"), 10.7, 10.3});
        Card *left = board.card({CardKind::vanilla, QStringLiteral("Left"), -10.7, -10.3});
        board.show();
        // A fixed offset replaces the one show() worked out, so the expected positions depend on
        // the card coordinates alone.
        board.view.setOffset(QPointF(0, 0));
        board.view.moveCardViewsToTheirPositions();
        // Cutting toward zero turns -10.7 into -10, where rounding down would give -11. The
        // negative card is what tells the two apart.
        QCOMPARE(board.view.cardViewOf(left)->position(), QPointF(-10, -10));
        QCOMPARE(board.view.cardViewOf(right)->position(), QPointF(10, 10));
        board.view.setOffset(QPointF(0.5, 0.5));
        board.view.moveCardViewsToTheirPositions();
        // The offset is added before the cut: -10.7 + 0.5 = -10.2 becomes -10 and -10.3 + 0.5 =
        // -9.8 becomes -9. On the other card 11.2 becomes 11 and 10.8 becomes 10.
        QCOMPARE(board.view.cardViewOf(left)->position(), QPointF(-10, -9));
        QCOMPARE(board.view.cardViewOf(right)->position(), QPointF(11, 10));
    }

    void theBoundingBoxJoinsEveryCardAndIsSmallWhenEmpty()
    {
        BoardWorld board;
        // With no cards the box is a 50 by 50 square around the origin rather than an empty
        // rectangle, so callers get a usable size and centre.
        QCOMPARE(board.view.elementsBoundingBoxInInternalUnits(), QRectF(-25, -25, 50, 50));
        board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0, 200, 100});
        board.card({CardKind::title, QStringLiteral("B"), 500, -300, 100, 40});
        board.show();
        // Card A covers -100 to 100 by -50 to 50, card B 450 to 550 by -320 to -280. Joined they
        // run from -100 to 550 and from -320 to 50, which is 650 wide and 370 high.
        QCOMPARE(board.view.elementsBoundingBoxInInternalUnits(), QRectF(-100, -320, 650, 370));
    }

    void rubberBandSelectsByKindAndRecordsTheAggregation()
    {
        struct Case
        {
            const char *name;
            std::vector<int> covered; // indices into the picture's text, title, image, timeline
            // The recorded number is 1 when the chosen cards are of one kind and 0 when kinds are
            // mixed.
            qint64 aggregation;
        };
        const std::vector<Case> cases{{"text and image", {0, 2}, 0}, {"text alone", {0}, 1}, {"timeline", {3}, 1}};
        for (const Case &each : cases) {
            PictureBoard picture;
            BoardWorld &board = picture.board;
            board.show();
            const std::vector<Card *> all{picture.text, picture.title, picture.image, picture.timeline};
            // A thin band through the centres of the covered cards only.
            QRectF band;
            // Text and image share x = -300, so their band is 2 wide and passes left of the title
            // and the timeline. A pair that is not in line would make a broad band that could
            // touch other cards.
            for (int index : each.covered) {
                const QPointF centre = board.view.cardViewOf(all[size_t(index)])->frame().center();
                // Uniting with the null rectangle of the first round returns the other rectangle
                // unchanged, so the origin does not slip into the band.
                band = band.united(QRectF(centre - QPointF(1, 1), QSizeF(2, 2)));
            }
            board.view.selectElementsUnderSelectionLayer(band);
            std::vector<Card *> expected;
            for (int index : each.covered)
                expected.push_back(all[size_t(index)]);
            const std::vector<Card *> chosen = board.view.selectedCards();
            // The order of the selection is left open here. The form with four iterators also
            // fails when the two lists differ in length.
            QVERIFY2(std::is_permutation(chosen.begin(), chosen.end(), expected.begin(), expected.end()), each.name);
            QCOMPARE(board.aggregation(), std::optional<qint64>(each.aggregation));
        }
    }

    void twoTextCardsInTheBandCountAsOneKind()
    {
        BoardWorld board;
        Card *a = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        Card *b = board.card({CardKind::vanilla, QStringLiteral("B"), 300, 0});
        Card *far = board.card({CardKind::image, QStringLiteral("Far"), 0, 900});
        board.show();
        // The band spans both whole frames, 500 wide, in the same layer coordinates the view
        // expects.
        const QRectF band = board.view.cardViewOf(a)->frame().united(board.view.cardViewOf(b)->frame());
        board.view.selectElementsUnderSelectionLayer(band);
        QCOMPARE(board.view.selectedCards(), (std::vector<Card *>{a, b}));
        QCOMPARE(board.aggregation(), std::optional<qint64>(1));
        // Confirms the setup: had the image card touched the band, the results above would mean
        // something else.
        QVERIFY(!board.view.cardViewOf(far)->frame().intersects(band));
    }

    void highlightDimsTheCardsOutsideTheFilter()
    {
        PictureBoard picture;
        picture.board.show();
        IdeaView &view = picture.board.view;
        // An empty list means that no card passes, not that filtering is switched off; showing all
        // cards undimmed takes a list of all of them.
        view.highlight({});
        for (const IdeaComponent *layer : view.cardViews())
            QVERIFY(!layer->passesFilter);
        view.highlight({picture.title});
        for (const IdeaComponent *layer : view.cardViews())
            QCOMPARE(layer->passesFilter, layer->card() == picture.title);
        // highlight() takes managed objects, and a vector of Card pointers does not convert as a
        // whole, so the pointers are copied one by one.
        std::vector<ManagedObject *> all(picture.board.cards.begin(), picture.board.cards.end());
        view.highlight(all);
        for (const IdeaComponent *layer : view.cardViews())
            QVERIFY(layer->passesFilter);
    }

    void theBackgroundIsTheCollectionsColourAndDarkerWhileSearching()
    {
        BoardWorld board;
        board.collection->setBackgroundColor(4);
        board.view.setDarker(false);
        QCOMPARE(board.view.backgroundColour(), color(4, CGColorSet::canvasColors));
        QCOMPARE(board.view.rootLayer().backgroundColor(), std::optional<QColor>(color(4, CGColorSet::canvasColors)));
        board.view.setDarker(true);
        QCOMPARE(board.view.backgroundColour(), darker(color(4, CGColorSet::canvasColors), 0.8));
        // Rules out a palette colour that darkening leaves as it is, for which the comparison
        // above would prove little.
        QVERIFY(board.view.backgroundColour() != color(4, CGColorSet::canvasColors));
        QCOMPARE(board.view.rootLayer().zPosition(), IdeaView::boardZ);
        // Without an owner the first colour is used.
        board.view.attach(nullptr, &board.selection, nullptr);
        // The selection passed to attach() still holds the collection with colour 4, so colour 0
        // comes from the missing owner alone.
        board.view.setDarker(false);
        QCOMPARE(board.view.backgroundColour(), color(0, CGColorSet::canvasColors));
    }

    void zoomGesturesGoToTheOwner()
    {
        BoardWorld board;
        const QPointF at(100, 100);
        // Only the Ctrl modifier makes the wheel a zoom: a vertical delta of -240 reaches the
        // owner as -10, while the same turn without Ctrl must leave no entry in the log.
        QWheelEvent zoomWheel(at, board.view.mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(board.view.viewport(), &zoomWheel);
        QWheelEvent plainWheel(at, board.view.mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(board.view.viewport(), &plainWheel);
        // A pinch is sent to the view itself, not to its viewport. Its value of 0.05 arrives as 5,
        // a hundred times as much.
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  board.view.mapToGlobal(at), 0.05, QPointF());
        QApplication::sendEvent(&board.view, &pinch);
        QCOMPARE(board.owner.log, (QStringList{QStringLiteral("gesture -10"), QStringLiteral("gesture 5")}));

        board.view.attach(nullptr, &board.selection, nullptr);
        // Without an owner the same event must be harmless, and the log stays at the two earlier
        // entries.
        QApplication::sendEvent(board.view.viewport(), &zoomWheel);
        QCOMPARE(board.owner.log.size(), 2);
    }

    void paneStateRoundTrips()
    {
        PictureBoard picture;
        BoardWorld &board = picture.board;
        board.show();
        board.view.InfiniteView::setInfiniteViewZoom(1.5);
        board.view.viewportX = 120;
        board.view.viewportY = -80;
        NamedDescription saved(QStringLiteral("CreativeCorner"), board.world, nullptr);
        // Through the registry, as the pane framework saves and restores the pane.
        SerialKiller::serialize(board.view, saved);

        BoardWorld other;
        // The second board shows the first one's cards. They belong to the first board's world,
        // which is declared earlier and therefore destroyed later.
        other.cards = board.cards;
        other.show();
        SerialKiller::deserialize(other.view, saved);
        QCOMPARE(other.view.infiniteViewZoom(), 1.5);
        QCOMPARE(other.view.viewportX, 120.0);
        QCOMPARE(other.view.viewportY, -80.0);
        // Restoring tells the owner once, so that its slider can follow the zoom.
        QCOMPARE(other.owner.log, QStringList{QStringLiteral("zoomToSlider")});
        // These layers were built at zoom 1 before the state was read, so restoring has to zoom
        // existing layers as well.
        QCOMPARE(other.view.cardViews().front()->affineTransform().m11(), 1.5);
    }

    void paneStateWithMissingOrDamagedValues()
    {
        struct Case
        {
            const char *name;
            QVariantHash values;
            qreal zoom;
            qreal viewportX;
            qreal viewportY;
            // Whether the owner has to hear zoomToSlider, which happens only when the description
            // held a usable zoom.
            bool slider;
        };
        const qreal nan = std::nan("");
        const qreal infinity = std::numeric_limits<qreal>::infinity();
        // A missing, non-finite or textual value leaves the current one alone, which is why 7 and
        // 9 reappear; even the text "1.5" is not converted. A finite zoom outside the range is
        // pulled to its nearer end, 0.01 to 0.2 and 40 to 2, and still counts as a zoom for the
        // slider.
        const std::vector<Case> cases{
            {"nothing", {}, 1, 7, 9, false},
            {"only y", {{IdeaView::viewportYKey, 30.0}}, 1, 7, 30, false},
            {"zoom not finite", {{IdeaView::zoomKey, nan}, {IdeaView::viewportXKey, infinity}}, 1, 7, 9, false},
            {"zoom too small", {{IdeaView::zoomKey, 0.01}}, 0.2, 7, 9, true},
            {"zoom too large", {{IdeaView::zoomKey, 40.0}}, 2, 7, 9, true},
            {"text", {{IdeaView::zoomKey, QStringLiteral("1.5")}, {IdeaView::viewportXKey, QStringLiteral("3")}}, 1,
             7, 9, false},
        };
        for (const Case &each : cases) {
            BoardWorld board;
            // Values other than 0 make it visible whether a coordinate was kept or reset.
            board.view.viewportX = 7;
            board.view.viewportY = 9;
            NamedDescription description(QStringLiteral("CreativeCorner"), board.world, nullptr);
            description.dynamicValues = each.values;
            board.view.deserialize(description);
            QVERIFY2(board.view.infiniteViewZoom() == each.zoom, each.name);
            QVERIFY2(board.view.viewportX == each.viewportX, each.name);
            QVERIFY2(board.view.viewportY == each.viewportY, each.name);
            QVERIFY2(board.owner.log.contains(QStringLiteral("zoomToSlider")) == each.slider, each.name);
        }
    }

    void aLaterLayoutPassWithOtherBoundsReplacesTheCards()
    {
        BoardWorld board;
        Card *card = board.card({CardKind::vanilla, QStringLiteral("A"), 0, 0});
        board.show();
        // This shows the widget, unlike board.show() above, which fills it. The queue is then
        // emptied so that the later run belongs to the resize alone.
        board.view.show();
        board.world.queue.runPending();
        card->setX(400);
        // The size has to differ from the 1000 by 700 set up by BoardWorld. No positioning method
        // is called here, so the layout pass must pick up the new x.
        board.view.resize(1100, 760);
        board.world.queue.runPending();
        QCOMPARE(board.view.cardViewOf(card)->position().x(), std::trunc(board.view.offset().x() + 400));
    }
};

STORVANE_QTEST(IdeaBoardPictureTest)

#include "IdeaBoardPictureTest.moc"
