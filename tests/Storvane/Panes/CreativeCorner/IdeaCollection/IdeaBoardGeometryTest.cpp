/*
 * Checks the arithmetic behind the idea board: zoom values, places for new cards, sizes of picture
 * cards and the stacking order. Most tests are tables, where a slot ending in _data supplies the
 * rows and the slot of the same name runs once for each row. The geometry functions get plain
 * numbers and rectangles and need no board; only the restacking tests build a world, because they
 * write to real cards. Board coordinates grow upwards, so "below" means a smaller y.
 */
#include "IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardGeometry.h"

#include "support/QtTestRegistry.h"

#include <QTest>

using namespace IdeaCollectionTesting;

class IdeaBoardGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The slider has two straight halves that meet at 50 and zoom 1. The lower one covers 0.2 to
    // 1, so 25 gives 0.2 + 0.8 × 25 / 50 = 0.6; the upper one covers 1 to 2, so 75 gives 1.5.
    // Values past the end are held at 2.
    void zoomForSlider_data()
    {
        QTest::addColumn<double>("slider");
        QTest::addColumn<double>("zoom");
        QTest::newRow("left end") << 0.0 << 0.2;
        QTest::newRow("lower half") << 25.0 << 0.6;
        QTest::newRow("middle") << 50.0 << 1.0;
        QTest::newRow("upper half") << 75.0 << 1.5;
        QTest::newRow("right end") << 100.0 << 2.0;
        QTest::newRow("beyond the end") << 120.0 << 2.0;
    }
    void zoomForSlider()
    {
        QFETCH(double, slider);
        QFETCH(double, zoom);
        QVERIFY2(qAbs(IdeaBoardZoom::zoomForSlider(slider) - zoom) < 1e-6,
                 qPrintable(QString::number(IdeaBoardZoom::zoomForSlider(slider))));
    }

    // The inverse of the table above, within the range 0.2 to 2, where each zoom has one slider
    // position and the way back must give the same zoom.
    void sliderForZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("slider");
        QTest::newRow("smallest") << 0.2 << 0.0;
        QTest::newRow("lower half") << 0.6 << 25.0;
        QTest::newRow("one") << 1.0 << 50.0;
        QTest::newRow("upper half") << 1.5 << 75.0;
        QTest::newRow("largest") << 2.0 << 100.0;
    }
    void sliderForZoom()
    {
        QFETCH(double, zoom);
        QFETCH(double, slider);
        QVERIFY(qAbs(IdeaBoardZoom::sliderForZoom(zoom) - slider) < 1e-9);
        // And back again.
        QVERIFY(qAbs(IdeaBoardZoom::zoomForSlider(IdeaBoardZoom::sliderForZoom(zoom)) - zoom) < 1e-6);
    }

    // A positive delta multiplies by 1 + delta / 500 and a negative one divides by 1 + |delta| /
    // 500, so equal steps in and out cancel: 5 gives 1.01 and −5 gives 100 / 101. The result is
    // then held within 0.2 and 2: 0.3 / 2 = 0.15 becomes 0.2, and 1.5 × 2 = 3 becomes 2.
    void gesture_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("expected");
        QTest::newRow("pinch out halves") << 1.0 << -500.0 << 0.5;
        QTest::newRow("pinch in doubles") << 0.8 << 500.0 << 1.6;
        QTest::newRow("one wheel line in") << 1.0 << 5.0 << 1.01;
        QTest::newRow("one wheel line out") << 1.0 << -5.0 << 100 / 101.0;
        QTest::newRow("clamped below") << 0.3 << -500.0 << 0.2;
        QTest::newRow("clamped above") << 1.5 << 500.0 << 2.0;
    }
    void gesture()
    {
        QFETCH(double, zoom);
        QFETCH(double, delta);
        QFETCH(double, expected);
        QVERIFY2(qAbs(IdeaBoardZoom::afterGesture(zoom, delta) - expected) < 1e-9,
                 qPrintable(QString::number(IdeaBoardZoom::afterGesture(zoom, delta))));
    }

    void cascadeFromAFreshController()
    {
        IdeaCardCascade cascade;
        const QPointF viewport(300, -40);
        // Each step adds 20 to both coordinates, but a step at a count divisible by 5 adds 25 to x
        // and takes 75 from y. Count 0 is such a step, so the start at (20, 20) gives (45, −55)
        // first; count 5 turns (125, 25) into (150, −50).
        const std::vector<QPointF> expected{{45, -55}, {65, -35}, {85, -15}, {105, 5},
                                            {125, 25}, {150, -50}, {170, -30}};
        for (const QPointF &offset : expected)
            QCOMPARE(cascade.next(viewport), offset);
        QCOMPARE(cascade.addC, 7);
    }

    void cascadeRestartsAfterTheViewportMoved()
    {
        IdeaCardCascade cascade;
        // Three steps at one viewport bring the count to 3 before the viewport changes.
        for (int i = 0; i < 3; ++i)
            cascade.next(QPointF(0, 0));
        // The diagonal starts again at 20, 20; the count goes on (3 is no multiple of 5: no jump).
        QCOMPARE(cascade.next(QPointF(500, 200)), QPointF(40, 40));
        QCOMPARE(cascade.next(QPointF(500, 200)), QPointF(60, 60));
        // The sixth step (count 5) jumps.
        QCOMPARE(cascade.next(QPointF(500, 200)), QPointF(85, -15));
    }

    // A new card goes to the free place nearest the visible centre, `gap` (20) away from every card.
    void aNewCardCoversNoOtherCard_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<QRectF>>("cards");
        QTest::addColumn<QPointF>("expected");
        QTest::addColumn<QRectF>("visible");
        const QSizeF text(200, 160);
        QTest::newRow("an empty board: the centre") << text << QList<QRectF>{} << QPointF(0, 0) << QRectF();
        QTest::newRow("far cards leave the centre free")
            << text << QList<QRectF>{{500, 500, 200, 160}, {-900, 0, 100, 100}} << QPointF(0, 0) << QRectF();
        // A card centred on the centre: the nearest free side is below/above (160 + 20 away) rather than
        // beside it (200 + 20); below comes first on a tie.
        QTest::newRow("one card on the centre")
            << text << QList<QRectF>{{-100, -80, 200, 160}} << QPointF(0, -180) << QRectF();
        QTest::newRow("a touching gap is free")
            << text << QList<QRectF>{{-100, 100, 200, 160}} << QPointF(0, 0) << QRectF();
        // The card above begins at 99, only 19 from the upper edge of a new card centred at 0.
        // Moving the new card down by 1 restores the 20.
        QTest::newRow("less than the gap is not")
            << text << QList<QRectF>{{-100, 99, 200, 160}} << QPointF(0, -1) << QRectF();
        // A wide picture over the centre with a timeline above and below: the card goes past the nearer
        // timeline (300 away) rather than beside the picture (420 away).
        QTest::newRow("clear of a picture and two timelines")
            << text << QList<QRectF>{{-300, -150, 600, 300}, {-300, -200, 600, 45}, {-300, 170, 600, 45}}
            << QPointF(0, -300) << QRectF();
        // Below and above would leave the board's view (400 high); beside the card stays in it.
        QTest::newRow("a free place in view before a nearer one out of it")
            << text << QList<QRectF>{{-100, -80, 200, 160}} << QPointF(-220, 0) << QRectF(-400, -200, 800, 400);
        // Nothing free in view: the nearest free place all the same.
        QTest::newRow("no free place in view")
            << text << QList<QRectF>{{-100, -80, 200, 160}} << QPointF(0, -180) << QRectF(-110, -90, 220, 180);
    }
    void aNewCardCoversNoOtherCard()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<QRectF>, cards);
        QFETCH(QPointF, expected);
        QFETCH(QRectF, visible);
        const std::vector<QRectF> occupied(cards.begin(), cards.end());
        // The function returns the centre of the new card, not a corner, so the rectangle for the
        // check is built from half the size on each side.
        const QPointF centre = ideaFreeCardCentre(QPointF(0, 0), size, occupied, visible);
        QCOMPARE(centre, expected);
        const QRectF placed(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
        // Widened by 19.9 and not by 20, so that a gap of exactly 20 passes whatever the rounding.
        for (const QRectF &card : occupied)
            QVERIFY(!placed.adjusted(-19.9, -19.9, 19.9, 19.9).intersects(card));
    }

    // Cards added one after another each find a place of their own, never on one another, and the
    // places stay near the centre; a board too crowded near the centre still gets a free place.
    void manyNewCardsNeverOverlap()
    {
        // Each placed card joins the occupied list before the next one is sought. Leaving that out
        // would put cards of the same size on the same spot.
        std::vector<QRectF> occupied;
        const QSizeF sizes[] = {{200, 160}, {400, 266}, {600, 45}, {133, 400}};
        for (int i = 0; i < 60; ++i) {
            const QSizeF size = sizes[i % 4];
            const QPointF centre = ideaFreeCardCentre(QPointF(10, -20), size, occupied);
            const QRectF placed(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                                size.height());
            for (const QRectF &card : occupied)
                QVERIFY2(!placed.intersects(card), qPrintable(QStringLiteral("card %1").arg(i)));
            occupied.push_back(placed);
        }
        // The second card is 400 by 266 and finds the first, 200 by 160, on the centre. The
        // nearest free place is 80 + 20 + 133 = 233 below, well inside the 500 allowed.
        QVERIFY(qAbs(occupied[1].center().x() - 10) + qAbs(occupied[1].center().y() + 20) < 500);
    }

    // The longer side is brought down to 400 and the other follows in proportion: 300 by 900
    // becomes about 133 by 400. A picture that already fits, such as 100 by 50, is not enlarged.
    void imageCardSize_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("card");
        QTest::newRow("wide") << QSizeF(1200, 800) << QSizeF(400, 800 * 400 / 1200.0);
        QTest::newRow("tall") << QSizeF(300, 900) << QSizeF(300 * 400 / 900.0, 400);
        QTest::newRow("small stays") << QSizeF(100, 50) << QSizeF(100, 50);
        QTest::newRow("tall and wide") << QSizeF(2000, 1000) << QSizeF(400, 200);
    }
    void imageCardSize()
    {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, card);
        const QSizeF size = ideaImageCardSize(picture);
        QVERIFY2(qAbs(size.width() - card.width()) < 1e-9 && qAbs(size.height() - card.height()) < 1e-9,
                 qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
    }

    // Board A (z 20), B (z 109), C (z 30), in this board order.
    void restack_data()
    {
        // The delta is added to the z of the selected cards, then all are sorted and numbered 0,
        // 10, 20 from the back. Sending B back turns 109 into −99891, so the order is B, A, C and
        // the result in board order is 10, 0, 20. The delta must be larger than any spread of z
        // values to pass every other card, and the sort must be stable for equal ones.
        QTest::addColumn<QList<double>>("zPositions");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<double>("delta");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("B to the back") << QList<double>{20, 109, 30} << QList<int>{1} << -100000.0
                                       << QList<double>{10, 0, 20};
        QTest::newRow("A to the front") << QList<double>{20, 109, 30} << QList<int>{0} << 100000.0
                                        << QList<double>{20, 10, 0};
        QTest::newRow("two to the back keep their order") << QList<double>{20, 109, 30} << QList<int>{1, 2}
                                                          << -100000.0 << QList<double>{20, 10, 0};
        QTest::newRow("two to the front keep their order") << QList<double>{20, 109, 30} << QList<int>{0, 1}
                                                           << 100000.0 << QList<double>{10, 20, 0};
        QTest::newRow("equal places keep the board order") << QList<double>{50, 50, 50} << QList<int>{}
                                                           << 100000.0 << QList<double>{0, 10, 20};
        QTest::newRow("nothing selected only renumbers") << QList<double>{300, 100, 200} << QList<int>{}
                                                         << -100000.0 << QList<double>{20, 0, 10};
    }
    void restack()
    {
        QFETCH(QList<double>, zPositions);
        QFETCH(QList<int>, selected);
        QFETCH(double, delta);
        QFETCH(QList<double>, expected);
        BoardScreenWorld w;
        std::vector<Card *> cards;
        for (double z : zPositions)
            cards.push_back(w.card({CardKind::vanilla, QStringLiteral("Card"), 0, 0, z}));
        std::vector<Card *> chosen;
        // Rows name selected cards by index because the cards do not exist until the test runs.
        for (int index : selected)
            chosen.push_back(cards[std::size_t(index)]);
        // The new z positions are written into the cards themselves, so the result is read back
        // from them in board order.
        ideaBoardRestack(cards, chosen, delta);
        QList<double> result;
        for (const Card *card : cards)
            result << card->zPosition();
        QCOMPARE(result, expected);
    }

    void restackOfAnEmptyBoardDoesNothing()
    {
        BoardScreenWorld w;
        Card *elsewhere = w.card({CardKind::vanilla, QStringLiteral("Elsewhere"), 0, 0, 77});
        // The card is passed as selected but is not in the board's list, so its z of 77 must stay:
        // neither the delta nor the numbering may reach it.
        ideaBoardRestack({}, {elsewhere}, 100000);
        QCOMPARE(elsewhere->zPosition(), 77.0);
    }
};

STORVANE_QTEST(IdeaBoardGeometryTest)

#include "IdeaBoardGeometryTest.moc"
