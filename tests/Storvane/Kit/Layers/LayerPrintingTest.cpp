/*
 * Checks what LayerPrinting puts on paper by letting it paint small layer trees onto a
 * PrintRecorder, a paint device whose recorded calls are then read back. A test builds its tree
 * under a root set at (0, 0), prints it through a painter on the recorder and picks out the fills,
 * strokes, images or text runs it is about. Their order, colours and boxes are compared with
 * values worked out from the layers' frames. The painter has to be finished before the recorded
 * calls are read.
 */
#include "PrintRecorder.h"

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/Printing/LayerPrinting.h"
#include "Kit/Layers/TextLayer.h"

#include "Text/AttributedString.h"

#include "support/QtTestRegistry.h"

#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// The parent owns the new layer; the returned pointer is for further setup and is good while the
// layer stays in the tree. The frame is in the parent's coordinates, so frame origins add up on
// the way down.
Layer *addPrintedLayer(Layer &parent, const QRectF &frame, const QColor &fill, qreal z = 0)
{
    auto layer = std::make_unique<Layer>();
    Layer::t([&] {
        layer->setFrame(frame);
        layer->setZPosition(z);
    });
    layer->setBackgroundColor(fill);
    return parent.addSublayer(std::move(layer));
}

// Puts the root's corner at (0, 0), so that the frame of a direct sublayer can be read as the
// place where it should print.
void rootAtOrigin(Layer &root, const QSizeF &size)
{
    Layer::t([&] {
        root.setAnchorPoint(QPointF(0, 0));
        root.setBounds(QRectF(QPointF(0, 0), size));
    });
}

using PrintedCalls = std::vector<PrintRecorder::Call>;

PrintedCalls printLayerTree(const Layer &root)
{
    PrintRecorder recorder;
    {
        // The inner block ends the painter before the calls are read: a QPainter finishes its work
        // on a device in its destructor, and it must not outlive that device.
        QPainter painter(&recorder);
        LayerPrinting::drawForPrinting(painter, root);
    }
    return recorder.calls;
}

// Filters without reordering: the chosen calls keep the order in which they were printed, which
// fillOrder() and the checks by index below rely on.
PrintedCalls printedOf(const PrintedCalls &calls, PrintRecorder::Kind kind)
{
    PrintedCalls chosen;
    for (const PrintRecorder::Call &call : calls)
        if (call.kind == kind)
            chosen.push_back(call);
    return chosen;
}

// The fill colours in the order they were printed, by name: the layers of a test differ in fill.
QStringList fillOrder(const PrintedCalls &calls)
{
    QStringList names;
    for (const PrintRecorder::Call &call : printedOf(calls, PrintRecorder::Kind::fill))
        names.append(call.color.name());
    return names;
}

// Compares bounding boxes, so a rounded outline passes too when its extent is right; the shape
// itself is not looked at.
bool printedBoxIs(const QPolygonF &printed, const QRectF &expected)
{
    const QRectF box = printed.boundingRect();
    const auto near = [](qreal a, qreal b) { return std::abs(a - b) < 0.01; };
    return near(box.left(), expected.left()) && near(box.top(), expected.top()) && near(box.width(), expected.width())
        && near(box.height(), expected.height());
}

QString printedBoxText(const QPolygonF &printed)
{
    const QRectF box = printed.boundingRect();
    return QStringLiteral("(%1, %2, %3, %4)").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them. A slot ending in _data
// fills a table, and the slot it is named after then runs once for each row. A failed check
// returns from the slot, so a list's size is checked before its elements are used.
class LayerPrintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsInZOrderAcrossTheWholeTree_data()
    {
        QTest::addColumn<int>("tree");
        QTest::addColumn<QStringList>("expected");
        // Layers are named by their fills: root red, then green, blue, yellow, cyan.
        QTest::newRow("a negative z prints before the root") << 0
            << QStringList{"#0000ff", "#ff0000", "#00ff00"};
        QTest::newRow("equal z: depth first, parent before children") << 1
            << QStringList{"#ff0000", "#00ff00", "#0000ff", "#ffff00"};
        // Depth first the order would be red, green, blue, yellow, cyan. Sorting by z, with that
        // order kept among equals, moves blue at 2 past yellow at 0 and cyan at 1.
        QTest::newRow("z compared across levels") << 2
            << QStringList{"#ff0000", "#00ff00", "#ffff00", "#00ffff", "#0000ff"};
    }
    void printsInZOrderAcrossTheWholeTree()
    {
        QFETCH(int, tree);
        QFETCH(QStringList, expected);
        Layer root;
        rootAtOrigin(root, QSizeF(400, 400));
        // The root is filled in this test, so it takes part in the order: in the first tree blue
        // at -1 has to come out ahead of it.
        root.setBackgroundColor(QColor(Qt::red));
        if (tree == 0) {
            addPrintedLayer(root, QRectF(10, 10, 20, 20), Qt::green, 0);
            addPrintedLayer(root, QRectF(40, 10, 20, 20), Qt::blue, -1);
        } else if (tree == 1) {
            Layer *parent = addPrintedLayer(root, QRectF(10, 10, 100, 100), Qt::green);
            addPrintedLayer(*parent, QRectF(10, 10, 20, 20), Qt::blue);
            addPrintedLayer(root, QRectF(200, 10, 20, 20), Qt::yellow);
        } else {
            // A child of z 2 under a parent of z 0 prints after a later sibling of z 1.
            Layer *parent = addPrintedLayer(root, QRectF(10, 10, 100, 100), Qt::green, 0);
            addPrintedLayer(*parent, QRectF(10, 10, 20, 20), Qt::blue, 2);
            addPrintedLayer(*parent, QRectF(40, 10, 20, 20), Qt::yellow, 0);
            addPrintedLayer(root, QRectF(200, 10, 20, 20), Qt::cyan, 1);
        }
        QCOMPARE(fillOrder(printLayerTree(root)), expected);
    }

    void placesEachLayerByTheSumOfFrameOrigins()
    {
        Layer root;
        rootAtOrigin(root, QSizeF(1000, 1000));
        Layer *outer = addPrintedLayer(root, QRectF(100, 200, 300, 300), Qt::green);
        // Transforms are not applied in print: the outer layer's scale must not move the inner one.
        Layer *inner = addPrintedLayer(*outer, QRectF(10, 20, 30, 40), Qt::blue);
        // The offset adds up the frame origins between the layer and the root: 100 + 10 and 200 +
        // 20.
        QCOMPARE(LayerPrinting::printOffset(*inner, root), QPointF(110, 220));
        QCOMPARE(LayerPrinting::printOffset(root, root), QPointF(0, 0));
        outer->setSublayerTransform(QTransform::fromScale(2, 2));

        // The root has no fill here, which leaves the outer layer at index 0 and the inner one at
        // index 1. With the scale applied, the inner box would be 60 by 80 instead of 30 by 40.
        const auto fills = printedOf(printLayerTree(root), PrintRecorder::Kind::fill);
        QCOMPARE(int(fills.size()), 2);
        QVERIFY2(printedBoxIs(fills[0].outline, QRectF(100, 200, 300, 300)), qPrintable(printedBoxText(fills[0].outline)));
        QVERIFY2(printedBoxIs(fills[1].outline, QRectF(110, 220, 30, 40)), qPrintable(printedBoxText(fills[1].outline)));
    }

    // The layer's border width decides whether a border is printed, not how wide: 3 comes out as a
    // pen of 1, and 0 gives no stroke although the colour is still set.
    void borderPrintsOnePointWide()
    {
        Layer root;
        rootAtOrigin(root, QSizeF(200, 200));
        Layer *box = addPrintedLayer(root, QRectF(20, 30, 100, 50), Qt::white);
        box->setBorderColor(QColor(Qt::blue));
        box->setBorderWidth(3);
        const auto strokes = printedOf(printLayerTree(root), PrintRecorder::Kind::stroke);
        QCOMPARE(int(strokes.size()), 1);
        QCOMPARE(strokes[0].penWidth, 1.0);
        QCOMPARE(strokes[0].color, QColor(Qt::blue));
        QVERIFY2(printedBoxIs(strokes[0].outline, QRectF(20, 30, 100, 50)), qPrintable(printedBoxText(strokes[0].outline)));

        box->setBorderWidth(0);
        QVERIFY(printedOf(printLayerTree(root), PrintRecorder::Kind::stroke).empty());
    }

    void contentsAreStretchedOverTheBounds()
    {
        Layer root;
        rootAtOrigin(root, QSizeF(200, 200));
        Layer *pictured = addPrintedLayer(root, QRectF(10, 20, 100, 50), Qt::white);
        // A square picture on a box of 100 by 50: it has to fill the box without keeping its
        // proportions.
        QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        pictured->setContents(picture);
        const auto images = printedOf(printLayerTree(root), PrintRecorder::Kind::image);
        QCOMPARE(int(images.size()), 1);
        QVERIFY2(printedBoxIs(images[0].outline, QRectF(10, 20, 100, 50)), qPrintable(printedBoxText(images[0].outline)));
    }

    void shadowPrintsUnderTheBoxAndIsMadeOncePerShape()
    {
        Layer root;
        rootAtOrigin(root, QSizeF(600, 600));
        const QRectF frames[] = {QRectF(10, 10, 150, 100), QRectF(300, 200, 150, 100), QRectF(10, 300, 80, 80)};
        for (const QRectF &frame : frames) {
            Layer *card = addPrintedLayer(root, frame, Qt::yellow);
            card->setCornerRadius(10);
            card->setShadowOpacity(0.6);
            card->setShadowRadius(5);
        }
        const PrintedCalls printed = printLayerTree(root);
        // Three cards give a shadow image and a fill apiece, and the root, which has no fill, adds
        // nothing: 6 calls.
        QCOMPARE(int(printed.size()), 6);
        std::vector<qint64> keys;
        for (std::size_t i = 0; i < 3; ++i) {
            // Shadow and fill alternate, so card i has its shadow at 2i and its fill at 2i + 1. A
            // shadow printed after the fill would cover the card.
            const PrintRecorder::Call &shadow = printed[2 * i];
            const PrintRecorder::Call &fill = printed[2 * i + 1];
            QVERIFY(shadow.kind == PrintRecorder::Kind::image);
            QVERIFY(fill.kind == PrintRecorder::Kind::fill);
            QVERIFY2(printedBoxIs(fill.outline, frames[i]), qPrintable(printedBoxText(fill.outline)));
            // The blur reaches beyond the box on every side, evenly: the shadow falls straight under it.
            const QRectF reach = shadow.outline.boundingRect();
            // The shadow radius of 5 is the least reach asked for: the first card's image must
            // hold (5, 5, 160, 110).
            QVERIFY2(reach.contains(frames[i].adjusted(-5, -5, 5, 5)), qPrintable(printedBoxText(shadow.outline)));
            QVERIFY(std::abs(reach.center().x() - frames[i].center().x()) < 0.01);
            QVERIFY(std::abs(reach.center().y() - frames[i].center().y()) < 0.01);
            keys.push_back(shadow.imageKey);
        }
        // Two cards of 150 by 100 with the same corner and blur share one image, drawn at two
        // places; the 80 by 80 card needs its own. The keys come from a single print run.
        QCOMPARE(keys[0], keys[1]);
        QVERIFY(keys[2] != keys[0]);
    }

    void whatIsNotShownPrintsNothing_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<qreal>("opacity");
        // Counts the fills of the whole tree: 1 is the red root alone, 3 are the root, the green
        // layer and its yellow child.
        QTest::addColumn<int>("printedFills");
        QTest::newRow("hidden") << true << 1.0 << 1;
        QTest::newRow("opacity 0") << false << 0.0 << 1;
        // Opacities between 0 and 1 are not applied: the layer prints as if opaque.
        QTest::newRow("half transparent") << false << 0.5 << 3;
    }
    void whatIsNotShownPrintsNothing()
    {
        QFETCH(bool, hidden);
        QFETCH(qreal, opacity);
        QFETCH(int, printedFills);
        Layer root;
        rootAtOrigin(root, QSizeF(400, 400));
        root.setBackgroundColor(QColor(Qt::red));
        Layer *layer = addPrintedLayer(root, QRectF(10, 10, 200, 200), Qt::green);
        QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::blue);
        layer->setContents(picture);
        layer->setBorderColor(QColor(Qt::black));
        layer->setBorderWidth(1);
        auto title = std::make_unique<TextLayer>();
        title->setString(QStringLiteral("Title"));
        Layer::t([&] { title->setFrame(QRectF(10, 10, 100, 40)); });
        layer->addSublayer(std::move(title));
        addPrintedLayer(*layer, QRectF(100, 100, 20, 20), Qt::yellow);
        layer->setHidden(hidden);
        Layer::t([&] { layer->setOpacity(opacity); });

        const PrintedCalls printed = printLayerTree(root);
        QCOMPARE(int(printedOf(printed, PrintRecorder::Kind::fill).size()), printedFills);
        // More than the root's own fill means that the layer should print; its image, border and
        // title must then be there too, and otherwise be missing.
        const bool shown = printedFills > 1;
        QCOMPARE(printedOf(printed, PrintRecorder::Kind::image).size(), std::size_t(shown ? 1 : 0));
        QCOMPARE(printedOf(printed, PrintRecorder::Kind::text).size() > 0, shown);
        QCOMPARE(printedOf(printed, PrintRecorder::Kind::stroke).size(), std::size_t(shown ? 1 : 0));
    }

    void layersOutsideThePagesClipAreLeftOut_data()
    {
        QTest::addColumn<QRectF>("clip");
        QTest::addColumn<QStringList>("expected");
        // Green (10, 10, 100, 100) with its title; blue (300, 300, 50, 50).
        QTest::newRow("no clip") << QRectF() << QStringList{"#00ff00", "#0000ff"};
        QTest::newRow("around green") << QRectF(0, 0, 150, 150) << QStringList{"#00ff00"};
        // This clip runs from (100, 100) to (310, 310) and overlaps green, which ends at 110, and
        // blue, which begins at 300, by ten points each way. That is enough for both to print.
        QTest::newRow("a corner of each") << QRectF(100, 100, 210, 210) << QStringList{"#00ff00", "#0000ff"};
        QTest::newRow("between them") << QRectF(150, 150, 100, 100) << QStringList{};
    }
    void layersOutsideThePagesClipAreLeftOut()
    {
        QFETCH(QRectF, clip);
        QFETCH(QStringList, expected);
        Layer root;
        rootAtOrigin(root, QSizeF(400, 400));
        Layer *green = addPrintedLayer(root, QRectF(10, 10, 100, 100), Qt::green);
        auto title = std::make_unique<TextLayer>();
        title->setString(QStringLiteral("Inside green"));
        Layer::t([&] { title->setFrame(QRectF(0, 0, 100, 100)); });
        green->addSublayer(std::move(title));
        addPrintedLayer(root, QRectF(300, 300, 50, 50), Qt::blue);

        // printLayerTree() takes no clip, so the painter is set up here, with the clip in place
        // before the drawing starts.
        PrintRecorder recorder;
        {
            QPainter painter(&recorder);
            if (!clip.isNull())
                painter.setClipRect(clip);
            LayerPrinting::drawForPrinting(painter, root);
        }
        QCOMPARE(fillOrder(recorder.calls), expected);
        QCOMPARE(recorder.of(PrintRecorder::Kind::text).size(), std::size_t(expected.contains("#00ff00") ? 1 : 0));
    }

    void plainTextPrintsOnlyTheLinesThatFitWholly_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QStringList>("expected");
        // One word a line at this width, about 14 points a line. The screen shows the first line of a
        // layer too short for it; print leaves it out.
        QTest::newRow("shorter than a line") << qreal(5) << QStringList{};
        // At about 14 points a line, 20 holds one line and 35 holds two (28), while a third would
        // need 42.
        QTest::newRow("one line") << qreal(20) << QStringList{"Harbour"};
        QTest::newRow("two lines") << qreal(35) << QStringList{"Harbour", "Lantern"};
        QTest::newRow("room for all") << qreal(100) << QStringList{"Harbour", "Lantern", "Quay"};
    }
    void plainTextPrintsOnlyTheLinesThatFitWholly()
    {
        QFETCH(qreal, height);
        QFETCH(QStringList, expected);
        Layer root;
        rootAtOrigin(root, QSizeF(400, 400));
        auto owned = std::make_unique<TextLayer>();
        // Three words at a width of 60 wrap into three lines, so the recorded runs show directly
        // which lines were printed, from the top down.
        owned->setString(QStringLiteral("Harbour Lantern Quay"));
        Layer::t([&] { owned->setFrame(QRectF(50, 100, 60, height)); });
        root.addSublayer(std::move(owned));

        QStringList printed;
        for (const PrintRecorder::Call &run : printedOf(printLayerTree(root), PrintRecorder::Kind::text))
            printed << run.text.trimmed();
        QCOMPARE(printed, expected);
    }

    void plainTextPrintsCentredInTwelvePoints()
    {
        Layer root;
        rootAtOrigin(root, QSizeF(400, 400));
        auto owned = std::make_unique<TextLayer>();
        // Kept because ownership moves to the root below, while the text is changed once more at
        // the end of the test.
        TextLayer *text = owned.get();
        text->setString(QStringLiteral("Harbour"));
        text->setFontSize(30); // the layer's own size and alignment are not used in print
        text->setAlignmentMode(TextLayer::Alignment::left);
        text->setForegroundColor(Qt::red);
        Layer::t([&] { text->setFrame(QRectF(50, 100, 200, 60)); });
        root.addSublayer(std::move(owned));

        const auto runs = printedOf(printLayerTree(root), PrintRecorder::Kind::text);
        QCOMPARE(int(runs.size()), 1);
        const PrintRecorder::Call &run = runs.front();
        QCOMPARE(run.text, QStringLiteral("Harbour"));
        QCOMPARE(run.font.pointSizeF(), 12.0);
        QCOMPARE(run.color, QColor(Qt::black));
        // The frame runs from x 50 to 250, so centred text has its middle at 150.
        const qreal middle = run.baseline.x() + run.width / 2;
        QVERIFY2(std::abs(middle - 150) < 1, qPrintable(QString::number(middle)));
        // The first line hangs from the top of the bounds (y-up: the frame's maximum y, 160), upright.
        QVERIFY2(run.baseline.y() < 160 && run.baseline.y() > 160 - 14, qPrintable(QString::number(run.baseline.y())));

        // The root has no fill, so once the layer holds an attributed string, which is not
        // printed, the recording is empty altogether.
        text->setAttributedString(AttributedString(QStringLiteral("Harbour")));
        QVERIFY(printLayerTree(root).empty());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it, or the
// Q_OBJECT members would stay undefined.
STORVANE_QTEST(LayerPrintingTest)

#include "LayerPrintingTest.moc"
