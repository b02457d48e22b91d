/*
 * Node layers are built one at a time, without a physics model, and their geometry, colours and
 * pixels are compared with fixed numbers. Each slot creates a SociogramWorld for the model objects
 * and a TestLabCanvas for the layer tree, obtains a layer from show() and then reads it back
 * directly, after a refresh or from a rendered picture. The world is declared before the canvas,
 * so the layers are gone before the nodes they were built on. The last slot lays out all three
 * sizes of both kinds of node and saves a picture for each appearance.
 */
#include "SociogramLayersTestSupport.h"

#include "Components/Sociogram/SociogramImages.h"

#include "Services/ColorExtensions.h"
#include "Text/Font.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QFontMetricsF>
#include <QTest>

using namespace SociogramLayersTesting;

namespace NodeLayerTesting {

// The node's picture at the centre of the disc, in a picture of the layer alone.
QColor nodeLayerPixelAt(const NodeLayer &layer, QPointF point)
{
    // The picture covers the layer's frame at one pixel a unit, so a point in the superlayer's
    // coordinates becomes a pixel once the frame's corner is subtracted.
    const QImage picture = LayerRenderer::image(layer, layer.frame(), 1, Qt::white);
    // The picture is y-down; the layer's coordinates are y-up.
    const QPointF inFrame = point - layer.frame().topLeft();
    // With a frame 30 high, a point 15 above the lower edge lies in row 30 - 1 - 15 = 14. Without
    // the - 1 a point on the lower edge would ask for a row past the end of the picture.
    return picture.pixelColor(int(inFrame.x()), int(picture.height() - 1 - inFrame.y()));
}

class NodeLayerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A one-letter label is 60 wide; everything else follows the size factor f.
    void theSizeClassesLayOutTheNode()
    {
        // The rows fit f = 0.8, 1 and 1.2. The font is 11f, the label starts at 40f, the layer is
        // 60 + 80f wide and 30f high, and the disc is 20f across and starts 25f before the right
        // edge. For size 2 that gives 156 × 36 with the disc at 156 - 30 = 126.
        const struct
        {
            qint64 size;
            bool character;
            qreal fontSize;
            QRectF label;
            QRectF avatar;
            qreal width;
            qreal height;
            QRectF disc;
        } cases[] = {
            {0, false, 8.8, {32, 5, 60, 16}, {2, 1, 21, 22}, 124, 24, {104, 4, 16, 16}},
            {1, false, 11, {40, 5, 60, 20}, {2, 2, 26, 26}, 140, 30, {115, 5, 20, 20}},
            {2, false, 13.2, {48, 7, 60, 24}, {2, 2, 32, 32}, 156, 36, {126, 6, 24, 24}},
            {0, true, 8.8, {32, 5, 60, 16}, {2, 1, 21, 22}, 124, 24, {104, 4, 16, 16}},
            {1, true, 11, {40, 5, 60, 20}, {2, 2, 26, 26}, 140, 30, {115, 5, 20, 20}},
            {2, true, 13.2, {48, 7, 60, 24}, {2, 2, 32, 32}, 156, 36, {126, 6, 24, 24}},
        };
        SociogramWorld world;
        TestLabCanvas canvas;
        for (const auto &each : cases) {
            // Every check carries this name, because a failure inside the loop would otherwise not
            // tell which size and kind it belongs to.
            const QByteArray name = QByteArray::number(each.size) + (each.character ? " character" : " free");
            SociogramNode *node = each.character ? world.characterNode(QStringLiteral("A"), each.size, 3)
                                                 : world.freeNode(QStringLiteral("A"), each.size, 3);
            NodeLayer &layer = canvas.show(*node);
            // A failed check leaves the slot, so the lines below can dereference the label.
            QVERIFY2(layer.label(), name);
            QVERIFY2(qFuzzyCompare(*layer.label()->fontSize, each.fontSize), name);
            QVERIFY2(layer.label()->frame() == each.label, name);
            QVERIFY2(layer.label()->string == QStringLiteral("A"), name);
            // The frame is checked for free nodes too: their avatar layer exists and is laid out
            // although it is not in the tree.
            QVERIFY2(layer.avatarLayer()->frame() == each.avatar, name);
            // Only a character's node shows its picture.
            QVERIFY2((layer.avatarLayer()->superlayer() == &layer) == each.character, name);
            QVERIFY2(layer.bounds() == QRectF(0, 0, each.width, each.height), name);
            QVERIFY2(layer.targetDiscArea() == each.disc, name);
            QVERIFY2(layer.cornerRadius() == (each.character ? 6 : 0), name);
            // The unselected look thins the border that the refresh drew; the next refresh draws it again.
            QVERIFY2(layer.borderWidth() == 0.5, name);
            // One colour index, 3, is looked up in three different sets: pastel for the fill,
            // background for the border and text for the label.
            QVERIFY2(layer.backgroundColor() == color(3, CGColorSet::pastelColors), name);
            QVERIFY2(layer.borderColor() == color(3, CGColorSet::backgroundColors), name);
            QVERIFY2(layer.label()->foregroundColor == color(3, CGColorSet::textColors), name);
            QVERIFY2(layer.zPosition() == sociogramNodeZPosition, name);
            QVERIFY2(layer.label()->zPosition() == sociogramNodeLabelZPosition, name);
            QVERIFY2(layer.avatarLayer()->zPosition() == sociogramNodeAvatarZPosition, name);
            QVERIFY2(!layer.cgImage()->isNull(), name);
            Layer::t([&] { layer.updateFrom(*node, 1, std::nullopt); });
            QVERIFY2(layer.borderWidth() == 1, name);
            // The second refresh reads the same node, so it must bring back the border without
            // moving the label.
            QVERIFY2(layer.label()->frame() == each.label, name);
        }
    }

    void theLabelIsClampedAndCut()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        const QString longName = QStringLiteral("Margarethe Wilhelmina von Schattenberg-Hohenfels, the elder");
        // This precondition depends on the system font. With the 2 units to spare, a name wider
        // than 248 needs more than the 250 that the last row expects as the upper limit.
        QVERIFY(QFontMetricsF(Font::systemFont(11).toQFont()).horizontalAdvance(longName) > 248);
        // An empty shown text marks the row whose label is cut. Where the cut falls depends on the
        // font, so that row is checked by its form and not against a fixed string.
        const struct
        {
            QString label;
            qreal labelWidth;
            QString shown;
        } cases[] = {
            {QStringLiteral("A"), 60, QStringLiteral("A")},
            {QString(), 60, QStringLiteral("-")},
            {longName, 250, QString()},
        };
        for (const auto &each : cases) {
            NodeLayer &layer = canvas.show(*world.freeNode(each.label));
            QCOMPARE(layer.label()->bounds().width(), each.labelWidth);
            // At the default size 1 there are 40 units before the label and 40 after it, hence 80
            // on top of the label's width.
            QCOMPARE(layer.bounds().width(), each.labelWidth + 80);
            if (!each.shown.isEmpty()) {
                QCOMPARE(layer.label()->shownText(), each.shown);
                continue;
            }
            const QString shown = layer.label()->shownText();
            QVERIFY(shown.endsWith(QChar(0x2026)));
            // The ellipsis is a single character, so removing one character must leave an
            // unchanged beginning of the name.
            QVERIFY(longName.startsWith(shown.chopped(1)));
        }
        // A middle-sized name is as wide as it needs, with 2 to spare.
        NodeLayer &middle = canvas.show(*world.freeNode(QStringLiteral("Jonathan Abernathy")));
        // The width is rounded up to a whole unit: a preferred width of 120.3 would give
        // ceil(122.3) = 123.
        QCOMPARE(middle.label()->bounds().width(), std::ceil(middle.label()->preferredWidth() + 2));
        // This shows that the name is really in the middle range and did not just get the minimum
        // width.
        QVERIFY(middle.label()->bounds().width() > 60);
    }

    // The model size is the layer's size divided by the zoom at creation, whatever the zoom after.
    void theTransientSizeFollowsTheZoomAtCreation()
    {
        SociogramWorld world;
        // The layer measures 140 × 30, so a zoom of 60 gives 140 / 60 by 0.5. The last two rows
        // show the zoom being limited before the division: 0 counts as 6 and 200 counts as 60.
        const struct
        {
            qreal zoom;
            qreal ideaZoom;
            double width;
            double height;
        } cases[] = {{30, 30, 140.0 / 30, 1}, {60, 60, 140.0 / 60, 0.5}, {0, 6, 140.0 / 6, 5}, {200, 60, 140.0 / 60, 0.5}};
        for (const auto &each : cases) {
            // Each case needs its own zoom in place before show(), which passes it to the layer's
            // constructor.
            TestLabCanvas canvas;
            canvas.canvasZoom = each.zoom;
            SociogramNode *node = world.freeNode(QStringLiteral("A"));
            NodeLayer &layer = canvas.show(*node);
            QCOMPARE(*layer.ideaZoom(), each.ideaZoom);
            QCOMPARE(node->transientWidth, each.width);
            QCOMPARE(node->transientHeight, each.height);
            // If the refresh used the current zoom, the width would become 140 / 45, about 3.11,
            // and the comparison below would fail in every row.
            layer.zoom(45);
            Layer::t([&] { layer.updateFrom(*node, 1, std::nullopt); });
            QCOMPARE(node->transientWidth, each.width);
        }
    }

    void theDiscIsHitWhereItIsShown()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        canvas.canvasZoom = 60;
        NodeLayer &layer = canvas.show(*world.freeNode(QStringLiteral("A")));
        layer.centerAt(Vector(500, 500), 2);
        QCOMPARE(layer.bounds().width(), 140.0);
        // The layer's own disc centre is (125, 15), which is 55 right of the layer's centre. At
        // zoom 60 it is shown at twice its size, so the disc is centred on 500 + 110 = 610 and
        // reaches 20 to each side: x from 590 to 630, y from 480 to 520. The first two points are
        // near corners, so the whole square counts as a hit and not only the circle inside it.
        const struct
        {
            QPointF point;
            bool hit;
        } cases[] = {{{590.5, 480.5}, true}, {{629.5, 519.5}, true}, {{610, 500}, true}, {{589.5, 500}, false},
                     {{630.5, 500}, false}, {{610, 479.5}, false}, {{610, 520.5}, false}, {{500, 500}, false}};
        for (const auto &each : cases)
            QVERIFY2(layer.targetDiscContains(each.point, 60) == each.hit,
                     qPrintable(QStringLiteral("%1, %2").arg(each.point.x()).arg(each.point.y())));
        // The drag line starts at the disc's centre on screen.
        QCOMPARE(layer.centerOfDraggedLine(2), QPointF(610, 500));
    }

    void centringSnapsToWholePointsBelowScale2()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        NodeLayer &layer = canvas.show(*world.freeNode(QStringLiteral("A")));
        // The two values together fix the direction of the snapping: 10.7 becomes 10, so it is not
        // rounding to the nearest, and -3.2 becomes -3, so it is not rounding down. The fraction
        // is dropped.
        layer.centerAt(Vector(10.7, -3.2), 1);
        QCOMPARE(layer.position(), QPointF(10, -3));
        layer.centerAt(Vector(10.7, -3.2), 2);
        QCOMPARE(layer.position(), QPointF(10.7, -3.2));
        // One NaN coordinate rejects the whole point. The valid 4 is not taken over either, and
        // the position from the call before stays.
        layer.centerAt(Vector(qQNaN(), 4), 1);
        QCOMPARE(layer.position(), QPointF(10.7, -3.2));
    }

    void theDiscIsDrawnOnlyWhileAsked()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        NodeLayer &layer = canvas.show(*world.freeNode(QStringLiteral("A")));
        const QRectF disc = *layer.targetDiscArea();
        // The disc area is in the layer's own coordinates and the pixel helper expects the
        // superlayer's, so the frame's corner is added.
        const QPointF centre = layer.frame().topLeft() + disc.center();
        const QColor background = *layer.backgroundColor();
        const QImage picture = SociogramImages::nodeRelationDisc();
        // The sample is taken up and left of the centre in both places: minus 8 rows in the y-down
        // picture, plus 4 units in the y-up layer.
        const QColor discColour = picture.pixelColor(picture.width() / 2 - 8, picture.height() / 2 - 8);
        QCOMPARE(nodeLayerPixelAt(layer, centre + QPointF(-4, 4)), background);
        layer.setShowArrowSource(true);
        const QColor shown = nodeLayerPixelAt(layer, centre + QPointF(-4, 4));
        // Red and blue may each differ by up to 23, because the disc is compared after being drawn
        // into the layer and not as the original picture.
        QVERIFY2(std::abs(shown.blue() - discColour.blue()) < 24 && std::abs(shown.red() - discColour.red()) < 24,
                 qPrintable(shown.name()));
        layer.setShowArrowSource(false);
        QCOMPARE(nodeLayerPixelAt(layer, centre + QPointF(-4, 4)), background);
    }

    // A copy is what a picture of the whole sociogram takes: the look and sublayers, no node, no disc, and
    // labels in plain black.
    void aCopyKeepsTheLookButNotTheNode()
    {
        SociogramWorld world;
        TestLabCanvas canvas;
        NodeLayer &layer = canvas.show(*world.characterNode(QStringLiteral("Anna"), 2, 4));
        // The disc and the shadow are switched on before cloning, so that their absence from the
        // copy is a result of the cloning and not just the default.
        layer.setShowArrowSource(true);
        layer.label()->setShadowRadius(3);
        const std::unique_ptr<Layer> copied = layer.clone();
        auto *copy = dynamic_cast<NodeLayer *>(copied.get());
        QVERIFY(copy);
        QCOMPARE(copy->node(), nullptr);
        QVERIFY(!copy->showArrowSource());
        QVERIFY(!copy->targetDiscArea());
        QCOMPARE(copy->bounds(), layer.bounds());
        QCOMPARE(copy->backgroundColor(), layer.backgroundColor());
        QCOMPARE(copy->sublayers().size(), layer.sublayers().size());
        // The copy's label is looked up among its sublayers by type, which also proves that the
        // copy has a text layer of its own in its tree.
        const KTextLayer *label = nullptr;
        for (const auto &sublayer : copy->sublayers())
            if (const auto *text = dynamic_cast<const KTextLayer *>(sublayer.get()))
                label = text;
        QVERIFY(label);
        QCOMPARE(label->string, std::optional<QString>(QStringLiteral("ANNA")));
        QCOMPARE(label->fontSize, layer.label()->fontSize);
        QCOMPARE(label->foregroundColor, std::optional<QColor>(QColor(Qt::black)));
        // The original must keep its colour. This also shows that black on the copy is a change
        // and not the label's usual colour.
        QVERIFY(*layer.label()->foregroundColor != QColor(Qt::black));
        QCOMPARE(label->borderColor()->alpha(), 0);
        QCOMPARE(label->shadowRadius(), 0.0);
        // Refreshing a copy has no node to read and changes nothing.
        const QRectF bounds = copy->bounds();
        Layer::t([&] { copy->updateFrom(*world.freeNode(QStringLiteral("Other name, long")), 1, std::nullopt); });
        QCOMPARE(copy->bounds(), bounds);
    }

    void nodeLayersOfEachSizeAndKind_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::newRow("light") << int(Appearance::Light);
        QTest::newRow("dark") << int(Appearance::Dark);
    }

    void nodeLayersOfEachSizeAndKind()
    {
        QFETCH(int, appearance);
        ApplicationAppearance applied{Appearance(appearance)};
        SociogramWorld world;
        TestLabCanvas canvas;
        // The sheet takes its size from the root's frame when it is constructed, so the frame has
        // to be set first.
        Layer::t([&] { canvas.root.setFrame(QRectF(0, 0, 760, 300)); });
        const QString names[] = {QStringLiteral("Anna"), QStringLiteral("Benedikt Brandauer"),
                                 QStringLiteral("Clara, the neighbour's daughter from across the river valley")};
        for (qint64 size = 0; size <= 2; ++size) {
            NodeLayer &character = canvas.show(*world.characterNode(names[size], size, size * 3));
            // A layer's position is its centre, so adding half the width puts the left edges in
            // line at x = 20. The rows are at y = 250, 160 and 70, which places the smallest size
            // at the top because y points up.
            Layer::t([&] { character.setPosition(QPointF(20 + character.bounds().width() / 2, 250 - 90 * qreal(size))); });
            // In each row one of the two nodes shows its disc and the other does not, so the
            // pictures contain both states for each size.
            character.setShowArrowSource(size == 1);
            NodeLayer &free = canvas.show(*world.freeNode(size == 2 ? QStringLiteral("The village") : names[size], size, size * 3 + 1));
            Layer::t([&] { free.setPosition(QPointF(420 + free.bounds().width() / 2, 250 - 90 * qreal(size))); });
            free.setShowArrowSource(size != 1);
        }
        SociogramSheet sheet(canvas.root);
        sheet.setPalette(ApplicationAppearance::paletteFor(Appearance(appearance)));
        const QString file = saveScreen(sheet, appearance == int(Appearance::Dark) ? QStringLiteral("SociogramNodeLayers-dark")
                                                                                    : QStringLiteral("SociogramNodeLayers-light"));
        // This slot compares no pixels itself; it only requires that a picture was saved.
        QVERIFY(!file.isEmpty());
    }
};

STORVANE_QTEST(NodeLayerTest)

} // namespace NodeLayerTesting

#include "NodeLayerTest.moc"
