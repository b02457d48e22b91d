/*
 * Qt Test cases for Layer and its relatives: transactions, glides, shadows, cloning and the
 * sublayer tree. A layer holds the value it was set to and a presented value, which trails behind
 * while a glide runs and is moved on by the main queue. The glide tests put a MainQueueTestDriver
 * in place and advance its clock by hand, so they need no real waiting. Layer::doAnimation and
 * Layer::intran are static and shared by the tests, which is why a cleanup step runs between them.
 * The tree tests compare sublayer order, ownership and the matching QGraphicsItem parents.
 */
#include "Kit/Layers/Layer.h"
#include "Kit/Layers/TextLayer.h"

#include "Foundation/MainQueue.h"

#include "support/FatalErrors.h"
#include "support/QtTestRegistry.h"

#include <QGraphicsItem>
#include <QScopeGuard>
#include <QTest>


namespace {

// Builds a detached layer owned by the caller. Passing the result to addSublayer or insertSublayer
// hands it to the tree and gives back a raw pointer that the tests keep for later checks.
std::unique_ptr<Layer> named(const QString &name, qreal z = 0)
{
    auto layer = std::make_unique<Layer>();
    layer->name = name;
    layer->setZPosition(z);
    return layer;
}

// Lists direct sublayers in stored order, not in z order, so a test can tell a sorted list from
// one left as inserted.
QStringList namesOf(const Layer &layer)
{
    QStringList names;
    for (const auto &sublayer : layer.sublayers())
        names.append(sublayer->name);
    return names;
}

// A layer class that keeps its own copy, and one that does not.
class BadgeLayer : public Layer
{
public:
    int badge = 0;

protected:
    // Gives clone() an empty object of the right class, which copyState then fills. Without this
    // override a BadgeLayer in a tree would stop the clone, as UncopiedLayer does.
    std::unique_ptr<Layer> makeCopy() const override { return std::make_unique<BadgeLayer>(); }
    void copyState(Layer &copy) const override
    {
        // The base call carries over what Layer itself keeps; leaving it out would copy the badge
        // but lose the rest.
        Layer::copyState(copy);
        // The cast relies on makeCopy having produced a BadgeLayer, so the two overrides must stay
        // paired.
        static_cast<BadgeLayer &>(copy).badge = badge;
    }
};

// Leaves makeCopy as inherited, so that cloning has a class it cannot reproduce.
class UncopiedLayer : public Layer
{
};

} // namespace

class LayerUtilitiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when the test failed. It
    // turns animation off again for the next test and checks that no transaction was left open.
    void cleanup()
    {
        Layer::doAnimation = false;
        QCOMPARE(Layer::intran, 0);
    }

    // A nested call does not count further: intran reads 1 before, inside and after the inner
    // block, and falls to 0 when the outer one ends.
    void nestedTransactionsOpenOne()
    {
        QList<int> seen;
        QCOMPARE(Layer::intran, 0);
        Layer::t([&] {
            seen.append(Layer::intran);
            Layer::t([&] { seen.append(Layer::intran); });
            seen.append(Layer::intran);
        });
        seen.append(Layer::intran);
        QCOMPARE(seen, QList<int>({1, 1, 1, 0}));
    }

    void transactionClosesWhenTheBlockThrows()
    {
        bool thrown = false;
        try {
            Layer::t([] { throw 1; });
        } catch (int) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(Layer::intran, 0);
    }

    void withAnimationMoveOpensNoTransactionAndGlides()
    {
        MainQueueTestDriver queue;
        Layer layer;
        // Puts the starting point in place without a glide, so that the later move has a known
        // origin.
        Layer::t([&] { layer.setPosition(QPointF(0, 0)); });
        Layer::doAnimation = true;
        int openDuringBlock = -1;
        // With doAnimation set, t() still runs the block but leaves intran at 0. The initial -1
        // would show up if the block had not run at all.
        Layer::t([&] { openDuringBlock = Layer::intran; });
        QCOMPARE(openDuringBlock, 0);

        layer.move(QPointF(100, 40));
        // The set value jumps to the target at once, while the presented one stays at the start
        // until the queue's clock moves.
        QCOMPARE(layer.position(), QPointF(100, 40));
        QCOMPARE(layer.presentedPosition(), QPointF(0, 0));
        // The extra 20 ms carry the clock past the end of the glide, so the last step has surely
        // run.
        queue.advance(Layer::glideMs + 20);
        QCOMPARE(layer.presentedPosition(), QPointF(100, 40));
        QCOMPARE(layer.item()->pos(), layer.frame().topLeft());
    }

    void glideFollowsTheQueueClock_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("position") << QStringLiteral("position");
        QTest::newRow("bounds") << QStringLiteral("bounds");
        QTest::newRow("opacity") << QStringLiteral("opacity");
    }
    // Runs once per row and maps three different properties onto one 0 to 1 scale, so that the
    // same checks fit them all.
    void glideFollowsTheQueueClock()
    {
        QFETCH(QString, key);
        MainQueueTestDriver queue;
        Layer layer;
        // Set while animation is still off, so the width starts at 10 with no glide of its own.
        layer.setBounds(QRectF(0, 0, 10, 10));
        // How far the shown value has come from its start, 0 to 1.
        std::function<qreal()> progress;
        const auto change = [&] {
            if (key == QLatin1String("position")) {
                layer.setPosition(QPointF(200, 0));
                progress = [&] { return layer.presentedPosition().x() / 200; };
            } else if (key == QLatin1String("bounds")) {
                layer.setBounds(QRectF(0, 0, 210, 10));
                // The width goes from 10 to 210, so a presented width of 60 gives (60 - 10) / 200
                // = 0.25.
                progress = [&] { return (layer.presentedBounds().width() - 10) / 200; };
            } else {
                layer.setOpacity(0);
                // Opacity falls from its default of 1 to 0, so the progress is what has been lost.
                progress = [&] { return 1 - layer.presentedOpacity(); };
            }
        };

        Layer::doAnimation = true;
        change();
        QCOMPARE(progress(), 0.0);
        qreal last = 0;
        // Three quarter steps reach at most 75% of the glide, so the value must grow each time and
        // still stay below 1. No easing curve is assumed.
        for (int step = 0; step < 3; ++step) {
            queue.advance(Layer::glideMs / 4);
            const qreal now = progress();
            QVERIFY2(now > last && now < 1, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(now)));
            last = now;
        }
        // Takes the total to about 1.75 glide lengths. The queue must then be empty, since a
        // finished glide may not keep scheduling ticks.
        queue.advance(Layer::glideMs);
        QCOMPARE(progress(), 1.0);
        QVERIFY(!MainQueue::shared().hasPendingTasks());
    }

    void withoutAnimationChangesShowAtOnce()
    {
        MainQueueTestDriver queue;
        Layer layer;
        layer.setPosition(QPointF(30, 30));
        layer.setOpacity(0.5);
        QCOMPARE(layer.presentedPosition(), QPointF(30, 30));
        QCOMPARE(layer.presentedOpacity(), 0.5);
        QVERIFY(!MainQueue::shared().hasPendingTasks());

        // An open transaction stops glides even while animation is wanted.
        Layer::doAnimation = true;
        // The counter is raised by hand because t() opens no transaction while doAnimation is
        // true.
        ++Layer::intran;
        // A failing QCOMPARE returns from the function early; the guard lowers the counter on that
        // path too, so the open transaction cannot leak into later tests.
        const auto close = qScopeGuard([] { --Layer::intran; });
        layer.setPosition(QPointF(60, 60));
        QCOMPARE(layer.presentedPosition(), QPointF(60, 60));
    }

    void noActionsStopPositionAndBoundsGlides()
    {
        const QSet<QString> expected{"onOrderIn", "onOrderOut", "sublayers", "contents", "bounds", "position"};
        QCOMPARE(Layer::noActions(), expected);

        MainQueueTestDriver queue;
        Layer layer;
        // Changes whose keys are in this set take effect at once, even with animation on.
        layer.setActions(Layer::noActions());
        Layer::doAnimation = true;
        layer.setPosition(QPointF(50, 50));
        layer.setBounds(QRectF(0, 0, 80, 20));
        layer.setOpacity(0);
        QCOMPARE(layer.presentedPosition(), QPointF(50, 50));
        QCOMPARE(layer.presentedBounds(), QRectF(0, 0, 80, 20));
        QCOMPARE(layer.presentedOpacity(), 1.0); // opacity is not among the keys: it glides
        queue.advance(Layer::glideMs + 20);
        QCOMPARE(layer.presentedOpacity(), 0.0);
    }

    void aDyingLayerEndsItsGlide()
    {
        MainQueueTestDriver queue;
        auto layer = std::make_unique<Layer>();
        Layer::doAnimation = true;
        layer->setPosition(QPointF(10, 10));
        // Destroys the layer while its glide is still under way.
        layer.reset();
        queue.advance(Layer::glideMs + 20); // AddressSanitizer would see a tick touching the dead layer
        QVERIFY(!MainQueue::shared().hasPendingTasks());
    }

    void reshadowSetsTheRoundedPath()
    {
        Layer layer;
        // The rectangle starts at -1, -1 and ends at 100, 50, hence the size of 101 by 51. With a
        // radius of 10 the first corner's arc is centred on 9, 9: the point 0, 0 lies about 12.7
        // away and falls outside, while 9, -0.5 lies 9.5 away and falls inside.
        layer.reshadow(100, 50);
        QVERIFY(layer.shadowPath());
        const QPainterPath path = *layer.shadowPath();
        QCOMPARE(path.boundingRect(), QRectF(-1, -1, 101, 51));
        QVERIFY(path.contains(QPointF(49, 24)));
        QVERIFY(!path.contains(QPointF(0, 0)));   // cut off by the radius of 10
        QVERIFY(path.contains(QPointF(9, -0.5))); // the straight edge starts 10 in
        QCOMPARE(Layer::intran, 0);
    }

    void shadowLooks_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("pathSet");
        QTest::addColumn<qreal>("borderWidth");
        QTest::addColumn<qreal>("cornerRadius");
        // Whole numbers are written as 2.0 or 0.0 because the streamed type must match the qreal
        // column; a plain int would not.
        QTest::newRow("subtle") << 0 << QColor::fromRgbF(0.5, 0.5, 0.5) << 2.0 << 0.2 << QPointF(-2, -2) << true << 0.0
                                << 0.0;
        QTest::newRow("selected") << 1 << QColor::fromRgbF(0.2, 0.2, 0.2) << 5.0 << 0.6 << QPointF(-2, -2) << true
                                  << 0.0 << 0.0;
        QTest::newRow("unselected") << 2 << QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3) << 2.0 << 1.0 << QPointF(0, 0)
                                    << false << 0.5 << 0.0;
        QTest::newRow("unselected, rounded") << 3 << QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3) << 2.0 << 1.0
                                             << QPointF(0, 0) << false << 0.5 << 6.0;
    }
    void shadowLooks()
    {
        QFETCH(int, look);
        Layer layer;
        // Set before the look is applied, because the shadow path is made from the bounds: 120 by
        // 80 gives a path of 121 by 81 starting at -1, -1.
        layer.setBounds(QRectF(0, 0, 120, 80));
        switch (look) {
        case 0: layer.ideaSubtleShadow(); break;
        case 1: layer.ideaSelectedShadow(); break;
        // Rows 2 and 3 share this call and differ in the argument alone, which rounds the corners
        // to 6.
        default: layer.unselectedShadow(look == 3); break;
        }
        QTEST(layer.shadowColor(), "color");
        QTEST(layer.shadowRadius(), "radius");
        QTEST(layer.shadowOpacity(), "opacity");
        QTEST(layer.shadowOffset(), "offset");
        QTEST(bool(layer.shadowPath()), "pathSet");
        if (layer.shadowPath())
            QCOMPARE(layer.shadowPath()->boundingRect(), QRectF(-1, -1, 121, 81));
        QTEST(layer.borderWidth(), "borderWidth");
        QTEST(layer.cornerRadius(), "cornerRadius");
        // The shadow reaches beyond the bounds: the item must paint there.
        QVERIFY(layer.item()->boundingRect().contains(QRectF(-3, -3, 1, 1)));
    }

    // Only the first level is sorted, by rising z, and equal z keeps insertion order, so "z1
    // first" stays ahead of "z1 second". The deeper pair remains 5 before 4, and the source tree
    // is not reordered.
    void cloneSortsDirectSublayersStablyByZ()
    {
        Layer root;
        root.name = QStringLiteral("root");
        Layer *first = root.addSublayer(named(QStringLiteral("z3"), 3));
        root.addSublayer(named(QStringLiteral("z1 first"), 1));
        root.addSublayer(named(QStringLiteral("z2"), 2));
        root.addSublayer(named(QStringLiteral("z1 second"), 1));
        first->addSublayer(named(QStringLiteral("deep 5"), 5));
        first->addSublayer(named(QStringLiteral("deep 4"), 4));

        const std::unique_ptr<Layer> copy = root.clone();
        QCOMPARE(copy->name, QStringLiteral("root"));
        QCOMPARE(namesOf(*copy), QStringList({"z1 first", "z1 second", "z2", "z3"}));
        QCOMPARE(namesOf(*copy->sublayers().back()), QStringList({"deep 5", "deep 4"}));
        QCOMPARE(namesOf(root), QStringList({"z3", "z1 first", "z2", "z1 second"}));
    }

    void cloneIsAnIndependentCopyOfEachClass()
    {
        Layer root;
        Layer::t([&] {
            root.setFrame(QRectF(10, 20, 300, 200));
            root.setBackgroundColor(QColor(Qt::yellow));
            root.setCornerRadius(7);
            root.setMaskedCorners(Layer::Corner::MinXMinY);
            // Comes after setFrame so that the shadow path is built for the final size.
            root.ideaSelectedShadow();
        });
        auto text = std::make_unique<TextLayer>();
        text->setString(QStringLiteral("Hello"));
        text->setFontSize(17);
        text->setWrapped(true);
        root.addSublayer(std::move(text));
        auto badge = std::make_unique<BadgeLayer>();
        badge->badge = 7;
        root.addSublayer(std::move(badge));

        const std::unique_ptr<Layer> copy = root.clone();
        QCOMPARE(copy->frame(), QRectF(10, 20, 300, 200));
        QCOMPARE(copy->backgroundColor(), std::optional<QColor>(QColor(Qt::yellow)));
        QCOMPARE(copy->maskedCorners(), Layer::Corners(Layer::Corner::MinXMinY));
        QCOMPARE(copy->shadowOpacity(), 0.6);
        QCOMPARE(copy->shadowPath()->boundingRect(), root.shadowPath()->boundingRect());
        QCOMPARE(copy->item()->boundingRect(), root.item()->boundingRect());
        QCOMPARE(copy->sublayers().size(), size_t(2));
        // The dynamic_cast proves that the copy kept its class and was not reduced to a plain
        // Layer.
        const auto *copiedText = dynamic_cast<TextLayer *>(copy->sublayers()[0].get());
        QVERIFY(copiedText);
        QCOMPARE(copiedText->string(), QStringLiteral("Hello"));
        QCOMPARE(copiedText->fontSize(), 17.0);
        QVERIFY(copiedText->isWrapped());
        const auto *copiedBadge = dynamic_cast<BadgeLayer *>(copy->sublayers()[1].get());
        QVERIFY(copiedBadge);
        QCOMPARE(copiedBadge->badge, 7);
        QCOMPARE(copy->sublayers()[0]->item()->parentItem(), copy->item());

        copy->setBackgroundColor(QColor(Qt::red));
        // The returned owner is dropped here, which destroys the copied text layer; copiedText
        // must not be used from this point on. The original tree has to keep both of its
        // sublayers.
        copy->sublayers()[0]->removeFromSuperlayer();
        QCOMPARE(root.backgroundColor(), std::optional<QColor>(QColor(Qt::yellow)));
        QCOMPARE(root.sublayers().size(), size_t(2));
        QCOMPARE(root.sublayers()[0]->item()->parentItem(), root.item());
    }

    void cloneOfAClassWithoutCopyStops()
    {
        Layer root;
        // The class sits below the root, so the test also shows that clone() checks sublayers and
        // not just the layer it is called on.
        root.addSublayer(std::make_unique<UncopiedLayer>());
        // Turns a fatal error into a FatalErrorThrown exception, which lets the test observe the
        // stop and carry on.
        FatalErrorsThrow throwing;
        bool stopped = false;
        try {
            (void)root.clone();
        } catch (const FatalErrorThrown &) {
            stopped = true;
        }
        QVERIFY(stopped);
    }

    // A layer is visited before its sublayers, and a whole branch before the next sibling. The z
    // values of 5 and -5 would put B first if the walk followed z rather than stored order.
    void forSelfAndEachChildVisitsDepthFirst()
    {
        Layer root;
        root.name = QStringLiteral("root");
        Layer *a = root.addSublayer(named(QStringLiteral("A"), 5));
        a->addSublayer(named(QStringLiteral("A1")));
        root.addSublayer(named(QStringLiteral("B"), -5));
        QStringList visited;
        root.forSelfAndEachChild([&](Layer &layer) { visited.append(layer.name); });
        QCOMPARE(visited, QStringList({"root", "A", "A1", "B"}));
    }

    void treeKeepsItemsInStep()
    {
        Layer root;
        Layer *b = root.addSublayer(named(QStringLiteral("b")));
        Layer *a = root.insertSublayer(named(QStringLiteral("a")), 0);
        QCOMPARE(namesOf(root), QStringList({"a", "b"}));
        QCOMPARE(a->superlayer(), &root);
        // Equal z: the items stack in sublayer order, the later on top.
        QCOMPARE(root.item()->childItems(), QList<QGraphicsItem *>({a->item(), b->item()}));

        // Holding the result keeps the layer alive, so the raw pointer a remains valid for the
        // checks below.
        std::unique_ptr<Layer> taken = a->removeFromSuperlayer();
        QCOMPARE(taken.get(), a);
        QCOMPARE(a->superlayer(), nullptr);
        QCOMPARE(a->item()->parentItem(), nullptr);
        QCOMPARE(namesOf(root), QStringList({"b"}));
        // Without a superlayer there is no ownership to hand back, so the call returns null.
        QCOMPARE(a->removeFromSuperlayer(), nullptr);

        Layer *c = root.addSublayer(named(QStringLiteral("c")));
        Layer *d = root.addSublayer(named(QStringLiteral("d")));
        root.removeSublayers({b, d, a}); // a is no sublayer: left alone
        QCOMPARE(namesOf(root), QStringList({"c"}));
        QCOMPARE(root.item()->childItems(), QList<QGraphicsItem *>({c->item()}));
        QCOMPARE(c->superlayer(), &root);
    }
};

STORVANE_QTEST(LayerUtilitiesTest)

#include "LayerUtilitiesTest.moc"
