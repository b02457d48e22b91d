/*
 * Checks the geometry of Layer: how bounds, position, anchor and transforms give the frame, how
 * sublayers are carried along, and whether hit tests agree with the frames. The cases set a
 * layer's model values and compare both the frame it reports and the rectangle its graphics item
 * covers in the scene, so that model and drawing cannot drift apart. The last case uses a
 * PlainCanvas, whose layers keep the places the test gives them, and asks the same points of the
 * scene's index and of the layer tree.
 */
#include "CardCanvas.h"
#include "Kit/Layers/InfiniteView.h"
#include "Kit/Layers/Layer.h"

#include "support/QtTestRegistry.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QTest>

#include <cmath>

namespace {

// Rectangles from transformed arithmetic differ in the last bits.
bool nearlySameRect(const QRectF &a, const QRectF &b)
{
    // The tolerance is absolute, so coordinates that should be zero may be off in the last bits. A
    // NaN makes the comparison fail.
    const auto close = [](qreal x, qreal y) { return std::abs(x - y) < 1e-9; };
    return close(a.x(), b.x()) && close(a.y(), b.y()) && close(a.width(), b.width()) && close(a.height(), b.height());
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 × %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class LayerGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameFollowsPositionAnchorBoundsAndTransform_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<QRectF>("frame");
        // The frame's origin is position - anchor × size: here 50 - 0.5 × 100 = 0 and 25 - 0.5 ×
        // 50 = 0.
        QTest::newRow("centred") << QRectF(0, 0, 100, 50) << QPointF(50, 25) << QPointF(0.5, 0.5) << QTransform()
                                 << QRectF(0, 0, 100, 50);
        QTest::newRow("anchor at the lower left") << QRectF(0, 0, 100, 50) << QPointF(10, 20) << QPointF(0, 0)
                                                  << QTransform() << QRectF(10, 20, 100, 50);
        // The anchor is the far corner, so the whole size is taken off: 10 - 100 = -90 and 20 - 50
        // = -30.
        QTest::newRow("anchor at the upper right") << QRectF(0, 0, 100, 50) << QPointF(10, 20) << QPointF(1, 1)
                                                   << QTransform() << QRectF(-90, -30, 100, 50);
        // The origin (5, 7) concerns what lies inside the layer; the result equals that of the
        // "centred" row.
        QTest::newRow("bounds origin moves no frame") << QRectF(5, 7, 100, 50) << QPointF(50, 25) << QPointF(0.5, 0.5)
                                                      << QTransform() << QRectF(0, 0, 100, 50);
        // The anchor is the fixed point of the transform: -5 to 5 becomes -10 to 10 on both axes.
        QTest::newRow("scaled around the anchor") << QRectF(0, 0, 10, 10) << QPointF(0, 0) << QPointF(0.5, 0.5)
                                                  << QTransform::fromScale(2, 2) << QRectF(-10, -10, 20, 20);
        // Width and height change places round the centre, so 20 × 10 becomes 10 × 20, starting at
        // (-5, -10).
        QTest::newRow("turned a quarter") << QRectF(0, 0, 20, 10) << QPointF(0, 0) << QPointF(0.5, 0.5)
                                          << QTransform().rotate(90) << QRectF(-5, -10, 10, 20);
        // With the anchor in the corner, the corner stays at (100, 100) and the growth goes one
        // way, 10 × 3 = 30 across.
        QTest::newRow("scaled around a corner") << QRectF(0, 0, 10, 10) << QPointF(100, 100) << QPointF(0, 0)
                                                << QTransform::fromScale(3, 1) << QRectF(100, 100, 30, 10);
    }
    void frameFollowsPositionAnchorBoundsAndTransform()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QPointF, position);
        QFETCH(QPointF, anchor);
        QFETCH(QTransform, transform);
        QFETCH(QRectF, frame);
        // The scene comes before the layers so that it is destroyed after them; a QGraphicsScene
        // deletes the items still in it.
        QGraphicsScene scene;
        Layer root;
        // With its anchor at the corner and its position at zero, the root adds no shift, and a
        // sublayer's frame can be compared directly with scene coordinates.
        Layer::t([&] { root.setAnchorPoint(QPointF(0, 0)); });
        scene.addItem(root.item());
        Layer *layer = root.addSublayer(std::make_unique<Layer>());
        Layer::t([&] {
            layer->setBounds(bounds);
            layer->setAnchorPoint(anchor);
            layer->setPosition(position);
            layer->setAffineTransform(transform);
        });
        QVERIFY2(nearlySameRect(layer->frame(), frame), qPrintable(rectText(layer->frame())));
        // The item covers the frame in the scene: what is drawn is where the model says.
        const QRectF shown = layer->item()->mapRectToScene(layer->bounds());
        QVERIFY2(nearlySameRect(shown, frame), qPrintable(rectText(shown)));
    }

    void settingTheFrameSetsPositionAndSize()
    {
        Layer layer;
        Layer::t([&] {
            layer.setBounds(QRectF(3, 4, 1, 1));
            layer.setAnchorPoint(QPointF(0.25, 1));
            // The anchor must be set before the frame, because setFrame() works the position out
            // from it: 10 + 0.25 × 40 = 20 and 20 + 1 × 80 = 100.
            layer.setFrame(QRectF(10, 20, 40, 80));
        });
        // The origin (3, 4) of the bounds is kept and the size alone is replaced.
        QCOMPARE(layer.bounds(), QRectF(3, 4, 40, 80));
        QCOMPARE(layer.position(), QPointF(20, 100));
        QCOMPARE(layer.frame(), QRectF(10, 20, 40, 80));
    }

    void boundsOriginShiftsSublayers()
    {
        QGraphicsScene scene;
        Layer parent;
        scene.addItem(parent.item());
        Layer::t([&] {
            parent.setAnchorPoint(QPointF(0, 0));
            parent.setBounds(QRectF(10, 20, 100, 100));
        });
        Layer *child = parent.addSublayer(std::make_unique<Layer>());
        // The child's frame is in the parent's inner coordinates, which begin at the bounds'
        // origin (10, 20).
        Layer::t([&] { child->setFrame(QRectF(10, 20, 5, 5)); });
        // A sublayer at the bounds' origin sits at the parent's lower left corner.
        QCOMPARE(child->item()->mapRectToScene(child->bounds()), QRectF(0, 0, 5, 5));
        Layer::t([&] { parent.setBounds(QRectF(-10, 0, 100, 100)); });
        // Moving the origin carries the child without touching its frame: 10 - (-10) = 20 across
        // and 20 - 0 = 20 up.
        QCOMPARE(child->item()->mapRectToScene(child->bounds()), QRectF(20, 20, 5, 5));
    }

    void sublayerTransformActsAroundTheAnchor()
    {
        QGraphicsScene scene;
        Layer parent;
        scene.addItem(parent.item());
        Layer::t([&] {
            parent.setBounds(QRectF(0, 0, 100, 100));
            parent.setPosition(QPointF(50, 50));
            parent.setSublayerTransform(QTransform::fromScale(2, 2));
        });
        Layer *child = parent.addSublayer(std::make_unique<Layer>());
        Layer::t([&] { child->setFrame(QRectF(50, 50, 10, 10)); });
        // The fixed point is the parent's anchor in the middle, (50, 50). The child's corner lies
        // exactly there and stays, while its size doubles to 20 × 20.
        QVERIFY(nearlySameRect(child->item()->mapRectToScene(child->bounds()), QRectF(50, 50, 20, 20)));
        QCOMPARE(child->frame(), QRectF(50, 50, 10, 10)); // the superlayer's transform is not the frame's
    }

    // Layers at known frames; points around them answer the same layer from the scene's index, from
    // Layer::hitTest and from the frames themselves.
    void hitTestsAgreeWithFrames()
    {
        PlainCanvas canvas;
        canvas.setFrameSize(QSizeF(400, 300));
        const auto add = [&](const QString &name, const QRectF &frame, qreal z, bool hidden = false) {
            auto layer = std::make_unique<Layer>();
            layer->name = name;
            Layer::t([&] {
                layer->setFrame(frame);
                layer->setZPosition(z);
                layer->setHidden(hidden);
                layer->setBackgroundColor(QColor(Qt::gray));
            });
            return canvas.rootLayer().addSublayer(std::move(layer));
        };
        // The frames overlap on purpose: z decides between "low" and "high", and the order of
        // adding decides between the two layers at z 2.
        add(QStringLiteral("low"), QRectF(10, 10, 100, 100), 0);
        add(QStringLiteral("high"), QRectF(60, 60, 100, 100), 2);
        add(QStringLiteral("later, same z"), QRectF(90, 90, 100, 100), 2);
        // Covers the whole canvas at the highest z, so it would win at every probe if hidden
        // layers were not passed over.
        add(QStringLiteral("hidden"), QRectF(0, 0, 400, 300), 5, true);
        Layer *turned = add(QStringLiteral("turned"), QRectF(250, 100, 100, 20), 0);
        Layer::t([&] { turned->setAffineTransform(QTransform().rotate(90)); }); // frame (290, 60, 20, 100)

        struct Probe
        {
            QPointF point;
            QString expected;
        };
        // (300, 150) lies inside "turned" just because of the rotation, and (260, 110) lies in its
        // unrotated frame but no longer hits. An empty name means that no sublayer is there.
        const Probe probes[] = {{{20, 20}, "low"},       {{70, 70}, "high"},
                                {{100, 100}, "later, same z"}, {{150, 150}, "later, same z"},
                                {{105, 65}, "high"},     {{300, 150}, "turned"},
                                {{300, 110}, "turned"},  {{260, 110}, ""},
                                {{5, 5}, ""},            {{200, 250}, ""}};
        for (const Probe &probe : probes) {
            const std::vector<Layer *> hits = canvas.layersAt(probe.point);
            // The first entry is the topmost layer.
            const QString fromIndex = hits.empty() ? QString() : hits.front()->name;
            QVERIFY2(fromIndex == probe.expected,
                     qPrintable(QStringLiteral("(%1, %2): %3").arg(probe.point.x()).arg(probe.point.y()).arg(fromIndex)));
            Layer *hit = canvas.rootLayer().hitTest(probe.point);
            // The tree search may answer with the root itself, which counts as no hit here, since
            // layersAt() leaves the root out.
            const QString fromTree = hit && hit != &canvas.rootLayer() ? hit->name : QString();
            QCOMPARE(fromTree, probe.expected);
            if (!hits.empty())
                QVERIFY(hits.front()->frame().contains(probe.point));
        }
        QCOMPARE(turned->frame(), QRectF(290, 60, 20, 100));

        // The hidden layer overlaps this rectangle as well and must not be in the answer.
        std::vector<Layer *> inRect = canvas.layersIn(QRectF(0, 0, 50, 50));
        QCOMPARE(inRect.size(), size_t(1));
        QCOMPARE(inRect.front()->name, QStringLiteral("low"));
        inRect = canvas.layersIn(QRectF(95, 95, 10, 10));
        QStringList names;
        for (Layer *layer : inRect)
            names.append(layer->name);
        // All three overlap the small square at (95, 95), and they come topmost first, with the
        // later of two equal z values in front.
        QCOMPARE(names, QStringList({"later, same z", "high", "low"}));
    }
};

STORVANE_QTEST(LayerGeometryTest)

#include "LayerGeometryTest.moc"
