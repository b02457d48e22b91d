#include "IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardGeometry.h"

#include "support/QtTestRegistry.h"

#include <QTest>

using namespace IdeaCollectionTesting;

class IdeaBoardGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        const std::vector<QPointF> expected{{45, -55}, {65, -35}, {85, -15}, {105, 5},
                                            {125, 25}, {150, -50}, {170, -30}};
        for (const QPointF &offset : expected)
            QCOMPARE(cascade.next(viewport), offset);
        QCOMPARE(cascade.addC, 7);
    }

    void cascadeRestartsAfterTheViewportMoved()
    {
        IdeaCardCascade cascade;
        for (int i = 0; i < 3; ++i)
            cascade.next(QPointF(0, 0));
        // The diagonal starts again at 20, 20; the count goes on (3 is no multiple of 5: no jump).
        QCOMPARE(cascade.next(QPointF(500, 200)), QPointF(40, 40));
        QCOMPARE(cascade.next(QPointF(500, 200)), QPointF(60, 60));
        // The sixth step (count 5) jumps.
        QCOMPARE(cascade.next(QPointF(500, 200)), QPointF(85, -15));
    }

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
        for (int index : selected)
            chosen.push_back(cards[std::size_t(index)]);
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
        ideaBoardRestack({}, {elsewhere}, 100000);
        QCOMPARE(elsewhere->zPosition(), 77.0);
    }
};

STORVANE_QTEST(IdeaBoardGeometryTest)

#include "IdeaBoardGeometryTest.moc"
