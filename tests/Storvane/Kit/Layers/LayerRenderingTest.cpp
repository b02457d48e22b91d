/*
 * Checks how layer trees look as pixels: on a canvas in a window, in an image, on a PDF page and
 * in a card strip. The tree from buildTree() is drawn by several of these routes and one table of
 * probe points is read from the results, which holds the routes to the same look. Other tests draw
 * a scene in two ways, for instance with a stretched and a blurred shadow, and limit how far the
 * two pictures may differ. Canvas coordinates are y-up while image rows run downwards, and
 * pixelAt() converts between them. The last test saves pictures for viewing.
 */
#include "CardCanvas.h"

#include "Kit/Layers/InfiniteView.h"
#include "Kit/Layers/Layer.h"
#include "Kit/Layers/LayerRenderer.h"
#include "Kit/Layers/LayerTreeCardStripLayer.h"
#include "Kit/Layers/TextLayer.h"

#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QPainter>
#include <QPen>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The frames in buildTree() and the probe points are laid out for this size, and pixelAt() works
// out an image's scale from it; a change here means moving those points too.
constexpr int canvasWidth = 200;
constexpr int canvasHeight = 150;

Layer *addLayer(Layer &parent, const QRectF &frame, const QColor &fill)
{
    auto layer = std::make_unique<Layer>();
    Layer::t([&] {
        layer->setFrame(frame);
        layer->setBackgroundColor(fill);
    });
    return parent.addSublayer(std::move(layer));
}

// The small tree whose pixels the rendering table probes, in a 200 × 150 canvas.
void buildTree(Layer &root)
{
    // The border lies inside the bounds: from the left edge at 20 it reaches to 24, so the probes
    // at 21.5 and 23.5 expect blue and the one at 25.5 the red fill.
    Layer *bordered = addLayer(root, QRectF(20, 20, 60, 40), Qt::red);
    bordered->setBorderColor(QColor(Qt::blue));
    bordered->setBorderWidth(4);

    // The arc of radius 20 has its centre at (120, 40). The probe at (101.5, 21.5) is 18.5 away
    // from it both ways, about 26 in a straight line, so it lies outside the rounded corner and
    // shows white.
    Layer *corner = addLayer(root, QRectF(100, 20, 80, 60), Qt::green);
    corner->setCornerRadius(20);
    corner->setMaskedCorners(Layer::Corner::MinXMinY); // the lower left one, the canvas being y-up

    // With its offset the shadow covers about (30, 80) to (80, 120). The probe at (76, 96) is
    // right of the layer, which ends at 70, and still in the shadow; (15, 134) is on the far side.
    Layer *shadowed = addLayer(root, QRectF(20, 90, 50, 40), Qt::white);
    shadowed->setShadowColor(Qt::black);
    shadowed->setShadowOpacity(1);
    shadowed->setShadowRadius(2);
    shadowed->setShadowOffset(QPointF(10, -10)); // right and down

    // Yellow and magenta overlap from (130, 100) to (150, 130), where the probe at (140, 110)
    // tells which is on top. The order of the calls matters as well: a test below takes yellow as
    // sublayer 3 and magenta as sublayer 4.
    Layer *high = addLayer(root, QRectF(110, 90, 40, 40), Qt::yellow);
    high->setZPosition(1);
    addLayer(root, QRectF(130, 100, 40, 40), Qt::magenta); // added later, yet below
}

struct Probe
{
    const char *what;
    QPointF point; // canvas pixels, y-up
    QColor color;  // an invalid colour: darker than middle grey
};

// Coordinates such as 21.5 fall in the middle of a pixel at scale 1, away from the pixel edges,
// where rounding would decide which neighbour is read.
const Probe probes[] = {
    {"fill", {50, 40}, Qt::red},
    {"border inside the bounds", {21.5, 40}, Qt::blue},
    {"border at its inner edge", {23.5, 40}, Qt::blue},
    {"inside the border", {25.5, 40}, Qt::red},
    {"rounded lower left corner", {101.5, 21.5}, Qt::white},
    {"square lower right corner", {178.5, 21.5}, Qt::green},
    {"square upper left corner", {101.5, 78.5}, Qt::green},
    {"square upper right corner", {178.5, 78.5}, Qt::green},
    {"shadow right and below", {76, 96}, QColor()},
    {"no shadow left and above", {15, 134}, Qt::white},
    {"shadowed layer's own fill", {45, 110}, Qt::white},
    {"higher z on top of the later layer", {140, 110}, Qt::yellow},
    {"the later layer where alone", {160, 110}, Qt::magenta},
};

// The scale is taken from the image, so one probe table serves pictures of several sizes: at 400 ×
// 300 the point (50, 40) is column 100 and row (150 - 40) * 2 = 220. A point needs x from 0 to
// just under 200 and y above 0 and at most 150, or it falls outside the picture.
QColor pixelAt(const QImage &image, const QPointF &canvasPoint)
{
    const qreal rowsPerUnit = qreal(image.height()) / canvasHeight;
    const qreal columnsPerUnit = qreal(image.width()) / canvasWidth;
    return image.pixelColor(int(canvasPoint.x() * columnsPerUnit),
                            int((canvasHeight - canvasPoint.y()) * rowsPerUnit));
}

// Gathers the failures of the whole table instead of stopping at the first; an empty text means
// that the picture passed.
QString checkProbes(const QImage &image)
{
    QStringList failures;
    for (const Probe &probe : probes) {
        const QColor seen = pixelAt(image, probe.point);
        bool good;
        // A blurred shadow has no exact colour to compare with, so being darker than middle grey
        // is enough there.
        if (!probe.color.isValid()) {
            good = qGray(seen.rgb()) < 128;
        } else {
            good = std::abs(seen.red() - probe.color.red()) <= 10 && std::abs(seen.green() - probe.color.green()) <= 10
                && std::abs(seen.blue() - probe.color.blue()) <= 10;
        }
        if (!good)
            failures.append(QStringLiteral("%1: %2").arg(QLatin1String(probe.what), seen.name()));
    }
    return failures.join(QStringLiteral("; "));
}

// The box of the pixels darker than middle grey, in image rows and columns.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle, which the union with the first dark pixel replaces; a picture
    // without dark pixels leaves it null.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

void showCanvas(InfiniteView &canvas, QSize size)
{
    // Scroll bars would take room from the viewport, and a grab of it would then not show the
    // canvas at the expected size.
    canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.resize(size);
    canvas.show();
    // The grabs that follow need a window that is really shown. QVERIFY leaves a function with a
    // plain return, so this helper has to be void.
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
}

// The largest difference of one colour channel between two pictures of one size, and where.
std::pair<int, QPoint> largestDifference(const QImage &a, const QImage &b)
{
    // The loops run over the size of a, so b has to be just as large. Equal pictures give 0 at (0,
    // 0), and among equal differences the first in reading order is kept, as the comparison below
    // is strict.
    int worst = 0;
    QPoint worstAt;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha is left out; the pictures compared in this way are drawn on opaque white.
            const int difference = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                             std::abs(qBlue(p) - qBlue(q))});
            if (difference > worst) {
                worst = difference;
                worstAt = QPoint(x, y);
            }
        }
    return {worst, worstAt};
}

// Empty when no colour channel of the two pictures differs by more than `tolerance`; otherwise by how much
// and where they differ most.
QString apartBeyond(const QImage &a, const QImage &b, int tolerance)
{
    const auto [worst, at] = largestDifference(a, b);
    if (worst <= tolerance)
        return {};
    return QStringLiteral("%1 apart at (%2, %3)").arg(worst).arg(at.x()).arg(at.y());
}

} // namespace

// Draws its rules as a card's text does, or as plain antialiased lines.
class RuledLayer final : public Layer
{
public:
    std::vector<QLineF> rules;
    QPen pen;
    // Chooses between the drawing under test and the plain lines it is measured against; rules and
    // pen are the same for both.
    bool asLines = false;

protected:
    void draw(QPainter &painter) const override
    {
        if (!asLines) {
            drawHorizontalRules(painter, rules, pen);
            return;
        }
        // The painter is lent, so the hint and the pen are put back for whatever is drawn with it
        // afterwards.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawLines(rules.data(), int(rules.size()));
        painter.restore();
    }
};

class LayerRenderingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void canvasShowsTheTree()
    {
        PlainCanvas canvas;
        showCanvas(canvas, QSize(canvasWidth, canvasHeight));
        // Document and viewport get the same size, which makes one canvas unit one screen unit;
        // the check of the visible rectangle below confirms this before a probe is read.
        canvas.setFrameSize(QSizeF(canvasWidth, canvasHeight));
        buildTree(canvas.rootLayer());
        QCOMPARE(canvas.documentVisibleRect(), QRectF(0, 0, canvasWidth, canvasHeight));
        // On a dense screen the grab can hold more pixels than units; pixelAt() allows for that
        // through the image's size.
        const QImage shown = canvas.viewport()->grab().toImage();
        const QString failures = checkProbes(shown);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void rendererPaintsTheSameIntoAnImage_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1×") << 1.0;
        QTest::newRow("2×") << 2.0;
    }
    void rendererPaintsTheSameIntoAnImage()
    {
        QFETCH(qreal, scale);
        Layer root;
        Layer::t([&] {
            root.setAnchorPoint(QPointF(0, 0));
            root.setBounds(QRectF(0, 0, canvasWidth, canvasHeight));
        });
        buildTree(root);
        const QImage picture = LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), scale, Qt::white);
        QCOMPARE(picture.size(), QSize(canvasWidth * scale, canvasHeight * scale));
        const QString failures = checkProbes(picture);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    // A layer that draws its subtree into its one picture shows the same tree, its sublayers' items draw
    // nothing, and a change below it (a new fill, a move, the stacking) shows at the next paint.
    void aLayerDrawingItsSubtreeShowsTheTreeAndItsChanges()
    {
        PlainCanvas canvas;
        showCanvas(canvas, QSize(canvasWidth, canvasHeight));
        canvas.setFrameSize(QSizeF(canvasWidth, canvasHeight));
        // The group covers the canvas from (0, 0), so the tree below it keeps its canvas
        // coordinates and the probes hold unchanged.
        Layer *group = addLayer(canvas.rootLayer(), QRectF(0, 0, canvasWidth, canvasHeight), Qt::white);
        buildTree(*group);
        group->setRasterizesSublayers(true);
        const auto grab = [&canvas] {
            // Lets queued events run first, so that updates still waiting are handled before the
            // grab.
            QCoreApplication::processEvents();
            return canvas.viewport()->grab().toImage();
        };
        QString failures = checkProbes(grab());
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        // A graphics scene does not call paint() for an item with ItemHasNoContents, which keeps
        // the sublayers from being drawn a second time over the group's picture.
        for (const auto &sublayer : group->sublayers())
            QVERIFY(sublayer->item()->flags() & QGraphicsItem::ItemHasNoContents);
        QVERIFY(!(group->item()->flags() & QGraphicsItem::ItemHasNoContents));
        // The group's item now paints for its sublayers as well, and a graphics item must stay
        // within its bounding rectangle, or the scene may cut parts off or leave old ones
        // standing.
        QVERIFY(group->item()->boundingRect().contains(group->subtreePaintedRect()));

        Layer *high = group->sublayers()[3].get();
        Layer *later = group->sublayers()[4].get();
        high->setBackgroundColor(QColor(Qt::cyan));
        QCOMPARE(pixelAt(grab(), QPointF(140, 110)), QColor(Qt::cyan));
        // Both layers cover (140, 110); at z 2 magenta rises above the recoloured one, which stays
        // at 1.
        later->setZPosition(2);
        QCOMPARE(pixelAt(grab(), QPointF(140, 110)), QColor(Qt::magenta));
        // Sixty units down takes magenta from y 100 to 140 to y 40 to 80: it uncovers (140, 110)
        // and shows at (160, 50), on top of the green layer there.
        Layer::t([&] { later->setPosition(later->position() + QPointF(0, -60)); });
        const QImage moved = grab();
        QCOMPARE(pixelAt(moved, QPointF(140, 110)), QColor(Qt::cyan));
        QCOMPARE(pixelAt(moved, QPointF(160, 50)), QColor(Qt::magenta));
        // A sublayer added later is drawn into the picture too.
        Layer *added = addLayer(*group, QRectF(5, 65, 10, 10), Qt::blue);
        QVERIFY(added->item()->flags() & QGraphicsItem::ItemHasNoContents);
        QCOMPARE(pixelAt(grab(), QPointF(10, 70)), QColor(Qt::blue));

        // Dimmed, the parts draw themselves again; whole, they go back into the picture.
        Layer::t([&] { group->setOpacity(0.5); });
        // The flags are read right after the change of opacity, with no events handled in between,
        // so the switch has to happen at once, in both directions.
        QVERIFY(!(high->item()->flags() & QGraphicsItem::ItemHasNoContents));
        Layer::t([&] { group->setOpacity(1); });
        QVERIFY(high->item()->flags() & QGraphicsItem::ItemHasNoContents);
        QCOMPARE(pixelAt(grab(), QPointF(140, 110)), QColor(Qt::cyan));
        // Taken out of the tree, a sublayer draws itself.
        std::unique_ptr<Layer> taken = added->removeFromSuperlayer();
        // The caller owns the layer now, which keeps it alive for this check. Where it was, the
        // group's white fill shows again.
        QVERIFY(!(taken->item()->flags() & QGraphicsItem::ItemHasNoContents));
        QCOMPARE(pixelAt(grab(), QPointF(10, 70)), QColor(Qt::white));
    }

    void contentsStandUprightOverTheBounds()
    {
        QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
        picture.setPixelColor(0, 0, Qt::red); // the picture's top row
        picture.setPixelColor(1, 0, Qt::red);
        picture.setPixelColor(0, 1, Qt::blue);
        picture.setPixelColor(1, 1, Qt::blue);
        Layer root;
        Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
        Layer *layer = addLayer(root, QRectF(20, 20, 100, 100), Qt::white);
        layer->setContents(picture);
        const QImage shown = LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), 1, Qt::white);
        // The layer spans 20 to 120 both ways, so red belongs above y = 70 and blue below it. The
        // points keep clear of that middle, where a smooth stretch would mix the two.
        QCOMPARE(pixelAt(shown, QPointF(30, 110)), QColor(Qt::red)); // high on the y-up canvas
        QCOMPARE(pixelAt(shown, QPointF(110, 30)), QColor(Qt::blue));
        QCOMPARE(pixelAt(shown, QPointF(130, 30)), QColor(Qt::white)); // stretched over the bounds only
    }

    void hiddenLayersAndTheirSublayersAreNotPainted()
    {
        Layer root;
        Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
        Layer *parent = addLayer(root, QRectF(10, 10, 100, 100), Qt::red);
        // The child is not hidden itself. It covers canvas (20, 20) to (40, 40), so the point (25,
        // 25) would show blue if hiding the parent did not reach it.
        addLayer(*parent, QRectF(10, 10, 20, 20), Qt::blue);
        parent->setHidden(true);
        const QImage picture = LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), 1, Qt::white);
        QCOMPARE(pixelAt(picture, QPointF(50, 50)), QColor(Qt::white));
        QCOMPARE(pixelAt(picture, QPointF(25, 25)), QColor(Qt::white));
    }

    // A card's shadow is drawn from one small picture stretched in its middle; it must look as the
    // shadow blurred from the card's own shape does, at every size, corner and scale.
    void aStretchedShadowLooksAsTheBlurredShape_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("cornerRadius");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("reshadowed");
        // At whole scales the two agree closely. At others the stretched shadow lands on whole pixels,
        // up to half a pixel from the blurred one: as far apart as the blur's steepest half pixel.
        QTest::addColumn<int>("tolerance");
        QTest::newRow("square corners") << QSizeF(150, 90) << 0.0 << 1.0 << false << 6;
        QTest::newRow("rounded") << QSizeF(150, 90) << 8.0 << 1.0 << false << 6;
        QTest::newRow("rounded at 2x") << QSizeF(150, 90) << 8.0 << 2.0 << false << 6;
        QTest::newRow("tall and narrow") << QSizeF(40, 120) << 6.0 << 1.0 << false << 6;
        QTest::newRow("too small to stretch") << QSizeF(12, 12) << 4.0 << 1.0 << false << 6;
        QTest::newRow("a card's shadow") << QSizeF(150, 90) << 0.0 << 1.0 << true << 6;
        QTest::newRow("a card's shadow at 2x") << QSizeF(160, 100) << 0.0 << 2.0 << true << 6;
        // Scales between whole and half pixels a unit: the board's zooms and the report's card pictures.
        QTest::newRow("rounded at 0.5x") << QSizeF(150, 90) << 8.0 << 0.5 << false << 48;
        QTest::newRow("rounded at 0.37x") << QSizeF(150, 90) << 8.0 << 0.37 << false << 48;
        QTest::newRow("tall and narrow at 1.3x") << QSizeF(40, 120) << 6.0 << 1.3 << false << 48;
        QTest::newRow("a card's shadow at 2.9x") << QSizeF(150, 90) << 0.0 << 2.9 << true << 48;
    }

    void aStretchedShadowLooksAsTheBlurredShape()
    {
        QFETCH(QSizeF, size);
        QFETCH(qreal, cornerRadius);
        QFETCH(qreal, scale);
        QFETCH(bool, reshadowed);
        QFETCH(int, tolerance);
        // Draws the same card either way, differing in ownShape alone: with it the card gets an
        // explicit shadow path to blur, without it the shadow is the stretched picture.
        const auto render = [&](bool ownShape) {
            Layer root;
            Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
            Layer *card = addLayer(root, QRectF(QPointF(25, 15), size), Qt::white);
            card->setCornerRadius(cornerRadius);
            card->setShadowColor(Qt::black);
            card->setShadowOpacity(0.8);
            card->setShadowRadius(5);
            card->setShadowOffset(QPointF(3, -4));
            if (reshadowed) {
                // The card canvases' shadow: a rounded rectangle a unit wider than the card.
                card->reshadow(size.width(), size.height());
                // Sets the path back unchanged: the shape stays the one from reshadow(), and just
                // the way its shadow is drawn differs.
                if (ownShape)
                    card->setShadowPath(card->shadowPath());
            } else if (ownShape) {
                // The path is in the card's own coordinates, so it starts at (0, 0) and not at the
                // frame's (25, 15).
                QPainterPath shape;
                shape.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
                card->setShadowPath(shape);
            }
            return LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), scale, Qt::white);
        };
        const QImage stretched = render(false);
        const QImage blurred = render(true);
        QCOMPARE(stretched.size(), blurred.size());
        const QString apart = apartBeyond(stretched, blurred, tolerance);
        QVERIFY2(apart.isEmpty(), qPrintable(apart));
        // The shadow is there: darker than the white page just beyond the card's lower right edge.
        const QPointF belowRight = QPointF(25 + size.width() + 2, canvasHeight - 15 + 3) * scale;
        // For a card of 150 × 90 the point is (177, 138) before scaling: 2 units right of the
        // card's edge at 175 and 3 rows below its lower edge at row 135. The shadow, moved by (3,
        // -4), reaches there.
        QVERIFY2(stretched.rect().contains(belowRight.toPoint()), "the card's edge lies outside the picture");
        // Without this check two pictures that both lack the shadow would agree and pass.
        QVERIFY(qRed(stretched.pixel(belowRight.toPoint())) < 250);
    }

    void aShadowUnderOpaqueSublayersLooksAsOneDrawnWhole_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QColor>("body");
        QTest::addColumn<qreal>("bodyCorner");
        QTest::addColumn<qreal>("bodyOpacity");
        QTest::newRow("opaque body") << 1.0 << QColor(Qt::white) << 0.0 << 1.0;
        QTest::newRow("opaque body at 0.5x") << 0.5 << QColor(Qt::white) << 0.0 << 1.0;
        QTest::newRow("opaque body at 0.37x") << 0.37 << QColor(Qt::white) << 0.0 << 1.0;
        QTest::newRow("opaque body at 2x") << 2.0 << QColor(Qt::white) << 0.0 << 1.0;
        QTest::newRow("rounded body at 1.3x") << 1.3 << QColor(Qt::yellow) << 9.0 << 1.0;
        // Through this body and the next the shadow can be seen, by the colour's alpha or by the
        // layer's opacity, so none of it may be left out under them.
        QTest::newRow("translucent colour") << 1.0 << QColor(255, 255, 255, 200) << 0.0 << 1.0;
        QTest::newRow("body seen through an opacity") << 0.5 << QColor(Qt::white) << 0.0 << 0.6;
    }

    // The part of a shadow that opaque sublayers cover is not drawn: the picture is the same as with all
    // of the shadow drawn below the same sublayer.
    void aShadowUnderOpaqueSublayersLooksAsOneDrawnWhole()
    {
        QFETCH(qreal, scale);
        QFETCH(QColor, body);
        QFETCH(qreal, bodyCorner);
        QFETCH(qreal, bodyOpacity);
        const QRectF cardFrame(30, 20, 140, 100);
        const QRectF bodyFrame(4, 6, 132, 70);
        const auto render = [&](bool bodyInTheCard) {
            Layer root;
            Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
            auto card = std::make_unique<Layer>();
            Layer::t([&] {
                card->setFrame(cardFrame);
                card->setCornerRadius(6);
                card->ideaSubtleShadow();
                // Set after ideaSubtleShadow(), so that full opacity stands whatever that call
                // chose. The card has no fill of its own, so a piece of shadow missing beside the
                // body would show.
                card->setShadowOpacity(1);
            });
            Layer *shadowed = root.addSublayer(std::move(card));
            // As a sublayer the body can spare the shadow beneath it; as a later sibling it lies
            // over the whole shadow. On the root its frame is moved by the card's origin, to (34,
            // 26), to land on the same pixels.
            Layer *inside = addLayer(bodyInTheCard ? *shadowed : root,
                                     bodyInTheCard ? bodyFrame : bodyFrame.translated(cardFrame.topLeft()), body);
            Layer::t([&] {
                inside->setCornerRadius(bodyCorner);
                inside->setOpacity(bodyOpacity);
            });
            return LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), scale, Qt::white);
        };
        const QImage covered = render(true);
        const QImage whole = render(false);
        QCOMPARE(covered.size(), whole.size());
        // No tolerance: leaving out the covered shadow must not change the colour of a single
        // pixel, along the body's edges included.
        const QString apart = apartBeyond(covered, whole, 0);
        QVERIFY2(apart.isEmpty(), qPrintable(apart));
    }

    void rulesLookAsDrawnLines_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("width");
        // Scale times width is the thickness in pixels. The rows run from 0.37 to 3.25, so rules
        // thinner and thicker than a pixel are both compared.
        QTest::newRow("a unit a pixel") << 1.0 << QColor(128, 128, 128) << 1.0;
        QTest::newRow("half a pixel") << 0.5 << QColor(128, 128, 128) << 1.0;
        QTest::newRow("0.37x, translucent") << 0.37 << QColor::fromRgbF(0.5, 0.5, 0.5, 0.2) << 1.0;
        QTest::newRow("0.75x") << 0.75 << QColor(Qt::darkBlue) << 1.0;
        QTest::newRow("wider than a pixel") << 2.0 << QColor(128, 128, 128) << 1.0;
        QTest::newRow("1.3x, thick") << 1.3 << QColor(Qt::red) << 2.5;
    }

    // The rules come out as QPainter::drawLines() draws the same lines, to a step of the antialiasing.
    void rulesLookAsDrawnLines()
    {
        QFETCH(qreal, scale);
        QFETCH(QColor, colour);
        QFETCH(qreal, width);
        std::vector<QLineF> rules;
        for (int i = 0; i < 8; ++i) {
            // The rules go from y = 128 down to 20.9 in steps of 15.3, so they meet the pixel rows
            // at different fractions.
            const qreal y = 130 - 15.3 * i - 2;
            rules.emplace_back(i == 0 ? 3.7 : 0, y, 170.5, y);
        }
        const auto render = [&](bool asLines) {
            Layer root;
            Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
            auto ruled = std::make_unique<RuledLayer>();
            ruled->rules = rules;
            ruled->pen = QPen(colour, width);
            ruled->asLines = asLines;
            // An origin off the whole pixels shifts the rules by a further fraction, across as
            // well as up.
            Layer::t([&] { ruled->setFrame(QRectF(10.3, 5.6, 180, 140)); });
            root.addSublayer(std::move(ruled));
            return LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), scale, Qt::white);
        };
        const QImage strips = render(false);
        const QImage lines = render(true);
        QCOMPARE(strips.size(), lines.size());
        const QString apart = apartBeyond(strips, lines, 2);
        QVERIFY2(apart.isEmpty(), qPrintable(apart));
        // The rules are there: the first one darkens the picture where it runs.
        const QImage blank = [&] {
            Layer root;
            Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
            return LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), scale, Qt::white);
        }();
        // If neither way drew anything, the two pictures would still agree; comparing with a blank
        // one rules that out.
        QVERIFY(largestDifference(strips, blank).first > 0);
    }

    void masksToBoundsClipsSublayersAndTheShadow()
    {
        Layer root;
        Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
        Layer *parent = addLayer(root, QRectF(20, 20, 60, 60), Qt::white);
        parent->setShadowOpacity(1);
        // Without blur the shadow is a sharp copy of the box moved to x 30 to 90, so (85, 25) lies
        // in it, outside the box, and is exactly black.
        parent->setShadowRadius(0);
        parent->setShadowOffset(QPointF(10, 0));
        addLayer(*parent, QRectF(40, 40, 60, 20), Qt::blue); // canvas (60, 60) to (120, 80): out to the right
        const QImage before = LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), 1, Qt::white);
        QCOMPARE(pixelAt(before, QPointF(90, 70)), QColor(Qt::blue));
        QCOMPARE(pixelAt(before, QPointF(85, 25)), QColor(Qt::black));
        // The clip is the box from 20 to 80. It cuts the blue sublayer off at 80, which keeps (70,
        // 70) and loses (90, 70), and it removes the layer's own shadow outside the box.
        parent->setMasksToBounds(true);
        const QImage after = LayerRenderer::image(root, QRectF(0, 0, canvasWidth, canvasHeight), 1, Qt::white);
        QCOMPARE(pixelAt(after, QPointF(90, 70)), QColor(Qt::white));
        QCOMPARE(pixelAt(after, QPointF(85, 25)), QColor(Qt::white));
        QCOMPARE(pixelAt(after, QPointF(70, 70)), QColor(Qt::blue));
    }

    void textStandsUprightInTheYUpCanvas()
    {
        PlainCanvas canvas;
        showCanvas(canvas, QSize(canvasWidth, canvasHeight));
        canvas.setFrameSize(QSizeF(canvasWidth, canvasHeight));
        auto text = std::make_unique<TextLayer>();
        const Font font{QStringLiteral("DejaVu Sans"), 40};
        text->setFont(font);
        text->setFontSize(40);
        text->setForegroundColor(Qt::black);
        text->setString(QStringLiteral("T"));
        Layer::t([&] { text->setFrame(QRectF(20, 20, 160, 60)); });
        canvas.rootLayer().addSublayer(std::move(text));

        const QImage shown = canvas.viewport()->grab().toImage();
        const QRect ink = inkBox(shown);
        const QFontMetricsF metrics(font.toQFont());
        // This rectangle is relative to the baseline, with a negative top for ink above it, so the
        // checks add it to the baseline's row. The layer's upper edge is row 150 - 80 = 70, and
        // the baseline lies one ascent below that.
        const QRectF glyph = metrics.tightBoundingRect(QStringLiteral("T"));
        const qreal layerTop = canvasHeight - 80; // the layer's upper edge, in screen rows
        const qreal baseline = layerTop + metrics.ascent();
        const auto close = [](qreal a, qreal b) { return std::abs(a - b) <= 2; };
        QVERIFY2(close(ink.top(), baseline + glyph.top()), qPrintable(QStringLiteral("top %1, expected %2")
                                                                          .arg(ink.top())
                                                                          .arg(baseline + glyph.top())));
        // QRect::bottom() is the last row inside the box, one less than the lower edge that QRectF
        // gives.
        QVERIFY2(close(ink.bottom() + 1, baseline + glyph.bottom()), qPrintable(QString::number(ink.bottom())));
        QVERIFY(close(ink.left(), 20 + glyph.left()));
        QVERIFY(close(ink.width(), glyph.width()));
        // Upright: the T's bar, the row with the most ink, is at the top of its box.
        int barRow = -1, most = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            int count = 0;
            for (int x = ink.left(); x <= ink.right(); ++x)
                count += qGray(shown.pixel(x, y)) < 128;
            if (count > most) {
                most = count;
                barRow = y;
            }
        }
        QVERIFY(barRow < ink.top() + ink.height() / 4);
    }

    void textWrapsAndTruncatesAtTheEnd()
    {
        TextLayer text;
        text.setFont(Font{QStringLiteral("DejaVu Sans"), 12});
        text.setFontSize(12);
        text.setString(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
        Layer::t([&] { text.setBounds(QRectF(0, 0, 100, 100)); });
        QCOMPARE(text.shownLines().size(), 1);
        QVERIFY(text.shownLines().front().startsWith(QStringLiteral("one two three")));

        text.setTruncationMode(TextLayer::Truncation::end);
        QVERIFY(text.shownLines().front().endsWith(QChar(0x2026)));
        // The ellipsis counts towards the width as well, so the text has to be cut early enough to
        // leave room for it.
        QVERIFY(QFontMetricsF(Font{QStringLiteral("DejaVu Sans"), 12}.toQFont())
                    .horizontalAdvance(text.shownLines().front())
                <= 100);

        text.setWrapped(true);
        Layer::t([&] { text.setBounds(QRectF(0, 0, 100, 40)); }); // two lines of 12 points fit
        const QStringList lines = text.shownLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.front().trimmed(), QStringLiteral("one two three"));
        // The ellipsis marks the last line that is shown, since the text goes on after it; the
        // first line is simply broken between words.
        QVERIFY(lines.back().endsWith(QChar(0x2026)));

        // The same two lines remain, and what does not fit is dropped without a mark.
        text.setTruncationMode(TextLayer::Truncation::none);
        QCOMPARE(text.shownLines().size(), 2);
        QVERIFY(!text.shownLines().back().endsWith(QChar(0x2026)));
    }

    void treeIntoAPdfKeepsItsTextAndLook()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("layers.pdf"));
        Layer root;
        Layer::t([&] { root.setFrame(QRectF(0, 0, canvasWidth, canvasHeight)); });
        buildTree(root);
        auto text = std::make_unique<TextLayer>();
        text->setString(QStringLiteral("Layers in print"));
        text->setFontSize(10);
        text->setForegroundColor(Qt::black);
        // No probe point falls on this text: the one probe above y = 130 is at x = 15.
        Layer::t([&] { text->setFrame(QRectF(100, 130, 100, 20)); });
        root.addSublayer(std::move(text));
        {
            QPdfWriter writer(file);
            // At 72 dots an inch one device unit is one point, so with a page of 200 × 150 points
            // and no margins the canvas maps onto the page unit for unit.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(canvasWidth, canvasHeight), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            // Declared after the writer and so destroyed before it: the painter ends at the close
            // of this block, and the file is complete before it is loaded.
            QPainter painter(&writer);
            LayerRenderer::render(painter, root, QRectF(0, 0, canvasWidth, canvasHeight),
                                  QRectF(0, 0, canvasWidth, canvasHeight));
        }
        QPdfDocument document;
        QCOMPARE(document.load(file), QPdfDocument::Error::None);
        QCOMPARE(document.pageCount(), 1);
        QCOMPARE(document.pagePointSize(0), QSizeF(canvasWidth, canvasHeight));
        // Finding the string shows that the text went into the file as text and not as a picture
        // of it.
        QVERIFY(document.getAllText(0).text().contains(QStringLiteral("Layers in print")));
        QImage page = document.render(0, QSize(canvasWidth * 2, canvasHeight * 2));
        QVERIFY(!page.isNull());
        // Rendered without a background: paint the page on white as a reader shows it.
        QImage onWhite(page.size(), QImage::Format_ARGB32_Premultiplied);
        onWhite.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the picture is finished
        // before the probes read it.
        QPainter(&onWhite).drawImage(0, 0, page);
        const QString failures = checkProbes(onWhite);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void cardStripLayerPaintsItsTree()
    {
        auto root = std::make_unique<Layer>();
        Layer::t([&] { root->setFrame(QRectF(0, 0, 100, 50)); });
        root->setBackgroundColor(QColor(Qt::red));
        addLayer(*root, QRectF(50, 0, 50, 25), Qt::blue); // lower right quarter, y-up
        // The card takes the tree over, so root is empty from here on; the natural size checked
        // next matches the tree's 100 × 50 frame.
        LayerTreeCardStripLayer card(nullptr, std::move(root), true);
        QCOMPARE(card.naturalSize(), QSizeF(100, 50));
        QVERIFY(card.isTextCard());

        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            card.paint(painter, QRectF(0, 0, 200, 100)); // stretched twice
        }
        // Stretched twice, blue fills columns 100 to 199 and rows 50 to 99. The point (150, 25),
        // straight above it, must still be red; a tree painted upside down would show blue there.
        QCOMPARE(image.pixelColor(50, 25), QColor(Qt::red));
        QCOMPARE(image.pixelColor(150, 75), QColor(Qt::blue)); // lower right on screen too
        QCOMPARE(image.pixelColor(150, 25), QColor(Qt::red));
    }

    // Pictures for a person to look at: the tests above compare geometry and pixels.
    void screens()
    {
        {
            CardCanvas canvas;
            canvas.resize(1000, 700);
            canvas.show();
            QVERIFY(QTest::qWaitForWindowExposed(&canvas));
            // Five columns and four rows: i % 5 gives x from -380 to 380 in steps of 190, and the
            // whole-number division i / 5 gives y from -220 to 230.
            for (int i = 0; i < 20; ++i)
                canvas.addCard(QPointF((i % 5) * 190 - 380, (i / 5) * 150 - 220), QStringLiteral("Card %1: a scene in the "
                                                                                                  "market at dawn")
                                                                                       .arg(i + 1));
            canvas.cards[7].layer->ideaSelectedShadow();
            canvas.resizeViewToContainAllElementsAndAMargin();
            canvas.updateGridLines(true);
            canvas.addSelectionLayer(QPointF(300, 200));
            canvas.mouseDraggedSelecting(QPointF(520, 420));
            QVERIFY(!saveScreen(canvas, QStringLiteral("LayersCanvasWithGrid")).isEmpty());

            for (const qreal zoom : {0.5, 2.0}) {
                // The selection made for the first picture is taken away, so the zoomed pictures
                // show the cards and the grid without it.
                canvas.removeSelectionLayer();
                QVERIFY(canvas.setInfiniteViewZoom(zoom));
                // After a change of zoom the view is fitted to the cards again and then the grid
                // updated, in the same order as for the first picture.
                canvas.resizeViewToContainAllElementsAndAMargin();
                canvas.updateGridLines(true);
                QVERIFY(!saveScreen(canvas, QStringLiteral("LayersCanvasZoom%1").arg(zoom == 0.5 ? "0.5" : "2"))
                             .isEmpty());
            }
        }
        {
            PlainCanvas canvas;
            canvas.resize(600, 220);
            canvas.show();
            QVERIFY(QTest::qWaitForWindowExposed(&canvas));
            canvas.setFrameSize(QSizeF(600, 220));
            const QStringList looks{QStringLiteral("subtle"), QStringLiteral("selected"), QStringLiteral("unselected")};
            for (int i = 0; i < looks.size(); ++i) {
                Layer *card = addLayer(canvas.rootLayer(), QRectF(40 + i * 190, 60, 140, 100), Qt::white);
                card->setBorderColor(QColor(Qt::gray));
                // The branches follow the order of the names in looks, so that the label on a card
                // names the shadow it has.
                if (i == 0)
                    card->ideaSubtleShadow();
                else if (i == 1)
                    card->ideaSelectedShadow();
                else
                    card->unselectedShadow(true);
                auto label = std::make_unique<TextLayer>();
                label->setString(looks[i]);
                label->setFontSize(14);
                label->setForegroundColor(Qt::black);
                label->setAlignmentMode(TextLayer::Alignment::center);
                Layer::t([&] { label->setFrame(QRectF(0, 40, 140, 20)); });
                card->addSublayer(std::move(label));
            }
            QVERIFY(!saveScreen(canvas, QStringLiteral("LayersShadowLooks")).isEmpty());
        }
    }
};

// As the class is declared in this .cpp file, its moc output is included below, after the
// declaration it depends on.
STORVANE_QTEST(LayerRenderingTest)

#include "LayerRenderingTest.moc"
