/*
 * Checks what card layers share: converting between internal units and pixels, centring, snap
 * lines, hit tests, the filtered and selected looks, stacking and zooming. Small fake hosts supply
 * the zoom and offset, and cards come from a PaneWorld where a test needs real ones. Many tests
 * run a table of cases against one layer, so the state left by a case carries into the next. Where
 * the look matters, layers are rendered into images and single pixels are read. The last tests
 * cover the picture layer and the depth-first walk over a layer tree.
 */
#include "IdeaCardsTestSupport.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Components/IdeaCards/Misc/ImageLayer.h"
#include "Components/IdeaCards/Misc/LayerWalk.h"
#include "Kit/Layers/LayerRenderer.h"
#include "Kit/Layers/Printing/LayerPrinting.h"
#include "Kit/Layers/TextLayer.h"

#include "support/QtTestRegistry.h"

#include <QPainter>
#include <QTest>

using namespace IdeaCardsTesting;

namespace {

using Orientation = SnapLineSink::Orientation;
using Kind = SnapLineSink::Kind;

} // namespace

// The worlds and hosts are declared before the layers built on them, so the layers are destroyed
// first.
class IdeaComponentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both hosts are checked in both directions. The board gives offset + internal × zoom, the
    // strip has no offset.
    void theHostsConvertBetweenInternalUnitsAndPixels()
    {
        OffsetIdeaView board;
        board.setInfiniteViewZoom(2);
        board.setOffset(QPointF(100, -50));
        ScalingIdeaView strip;
        strip.setInfiniteViewZoom(2);
        const struct
        {
            const char *name;
            // A reference, so the cases share the two hosts set up above.
            IdeaViewProtocol &host;
            QPointF internal;
            QPointF pixels;
        } cases[] = {
            {"board", board, {10, 20}, {120, -10}},
            {"board, negative", board, {-60, 0}, {-20, -50}},
            {"strip", strip, {10, 20}, {20, 40}},
            {"strip, fractions", strip, {0.25, -3.5}, {0.5, -7}},
        };
        // The numbers are exact in binary, such as -60 × 2 + 100 = -20, so the way back can be
        // compared with == and no tolerance.
        for (const auto &each : cases) {
            QVERIFY2(each.host.internalValToPx(each.internal.x(), each.internal.y()) == each.pixels, each.name);
            QVERIFY2(each.host.pxToInternalXVal(each.pixels.x()) == each.internal.x(), each.name);
            QVERIFY2(each.host.pxToInternalYVal(each.pixels.y()) == each.internal.y(), each.name);
        }
    }

    // At scale 2 the position keeps its fraction. At 1 and 3 the fraction is dropped.
    void aCardIsCentredOnWholePixelsExceptAtScaleTwo()
    {
        PaneWorld world;
        OffsetIdeaView host;
        CardValues values;
        Card *card = makeCard(world, values);
        // The coordinates are given as floats, and 10.7f is not the double 10.7. The expected
        // values below are therefore widened from the same floats.
        card->setX(10.7f);
        card->setY(20.2f);
        IdeaComponent layer(&host, card, 1, 1);
        const struct
        {
            qreal scale;
            QPointF position;
        } cases[] = {
            {1, {10, 20}},
            {2, {qreal(10.7f), qreal(20.2f)}},
            {3, {10, 20}},
        };
        for (const auto &each : cases) {
            layer.centerCard(each.scale);
            QCOMPARE(layer.position(), each.position);
        }
        // Toward zero, not down.
        card->setX(-10.7f);
        layer.centerCard(1);
        QCOMPARE(layer.position().x(), -10.0);
        // Without a card nothing moves.
        IdeaComponent alone(&host, nullptr, 1, 1);
        alone.setPosition(QPointF(3, 4));
        alone.centerCard(1);
        QCOMPARE(alone.position(), QPointF(3, 4));
    }

    // The lines are the centre and the two edges in each direction, given to the sink in internal
    // units although the layer's position is in pixels.
    void aMovedCardOffersItsSixSnapLines()
    {
        FakeIdeaHost host;
        host.zoom = 2;
        IdeaComponent layer(&host, nullptr, 1, 1);
        layer.setSize(100, 50);
        // The host's zoom and the layer's own zoom are separate and have to be set alike. The
        // frame is then 200 × 100 pixels, while the lines are still worked out for 100 × 50.
        layer.zoom(2);
        layer.setPosition(host.internalValToPx(50, 60));
        QCOMPARE(layer.frame().size(), QSizeF(200, 100));
        const struct
        {
            const char *name;
            bool dynamic;
            // In pixels, like a position: (20, 40) at zoom 2 is the internal centre (10, 20).
            std::optional<QPointF> dragging;
            QPointF centre;
        } cases[] = {
            {"static", false, std::nullopt, {50, 60}},
            {"dynamic", true, std::nullopt, {50, 60}},
            {"dragged", true, QPointF(20, 40), {10, 20}},
        };
        for (const auto &each : cases) {
            // While set, this takes the place of the layer's position. Assigning the empty value
            // in the first cases makes the position count.
            layer.draggingPos = each.dragging;
            // A new recorder for each case, since it keeps what it has collected.
            RecordingSnapLines sink;
            layer.addSnapLinesMoving(each.dynamic, sink, {});
            const Kind kind = each.dynamic ? Kind::dynamicLine : Kind::staticLine;
            const qreal cx = each.centre.x();
            const qreal cy = each.centre.y();
            // The order counts as well: horizontal lines first, then vertical, each as centre,
            // lower edge, upper edge. For the centre (50, 60) that is 60, 35, 85 and then 50, 0,
            // 100.
            const std::vector<RecordedSnapLine> expected{
                {Orientation::horizontal, kind, cy},      {Orientation::horizontal, kind, cy - 25},
                {Orientation::horizontal, kind, cy + 25}, {Orientation::vertical, kind, cx},
                {Orientation::vertical, kind, cx - 50},   {Orientation::vertical, kind, cx + 50},
            };
            QVERIFY2(sink.lines == expected, each.name);
        }
        RecordingSnapLines resizing;
        // A resize offers just the two lines through the dragged point, converted from pixels:
        // (30, 80) becomes y = 40 and x = 15. They are dynamic lines.
        layer.addSnapLinesResizing(resizing, QPointF(30, 80));
        QVERIFY((resizing.lines == std::vector<RecordedSnapLine>{{Orientation::horizontal, Kind::dynamicLine, 40},
                                                         {Orientation::vertical, Kind::dynamicLine, 15}}));
    }

    // A plain component has no handles and no disc, so it answers with empty or false rather than
    // needing an override.
    void theBaseAnswersForCardsWithoutParts()
    {
        FakeIdeaHost host;
        IdeaComponent layer(&host, nullptr, 1, 3);
        QCOMPARE(layer.size(), qint64(3));
        QVERIFY(layer.passesFilter);
        QVERIFY(!layer.draggingPos);
        QVERIFY(layer.handle().empty());
        for (const QPointF point : {QPointF(0, 0), QPointF(5, 5), QPointF(-100, 1e6)})
            QVERIFY(!layer.targetDiscContains(point));
        const struct
        {
            qreal zoom;
            QSizeF minimal;
        } cases[] = {{0.5, {50, 50}}, {1, {100, 100}}, {3, {300, 300}}};
        // The minimum is 100 × 100 internal units in pixels, read from the host at each call and
        // not stored.
        for (const auto &each : cases) {
            host.zoom = each.zoom;
            QCOMPARE(layer.minimalSize(), each.minimal);
        }
        layer.setSize(40, 30);
        QCOMPARE(layer.bounds(), QRectF(0, 0, 40, 30));
        layer.setPosition(QPointF(100, 100));
        // The layer is centred on (100, 100), so its frame runs from 80 to 120 and from 85 to 115.
        // This rectangle overlaps its corner, and the next starts 1 past the right edge.
        QVERIFY(layer.intersects(QRectF(115, 110, 10, 10)));
        QVERIFY(!layer.intersects(QRectF(121, 100, 10, 10)));
        layer.zoom(2);
        // Zoomed by 2 the frame reaches from 60 to 140, so the rectangle missed before is now hit.
        // The test goes by the zoomed frame, not the bounds.
        QVERIFY(layer.intersects(QRectF(121, 100, 10, 10)));
    }

    // Filtering dims every layer of a card, hides its body text and keeps the disc hidden; showing it
    // again restores all but the disc, which waits for the pointer.
    void theFilterLookDimsTheCardAndHidesItsText()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.text = AttributedString(QStringLiteral("Body"));
        CardLayer layer(&host, makeCard(world, values), 2, 0, testDisc());
        // Shows the disc first. Otherwise its zero opacity below would prove nothing about the
        // filter.
        layer.arrowSourceBehaviour().showArrowSource = true;
        layer.arrowSourceBehaviour().setImageOpacity();
        // Collects kind and opacity for the card and everything below it. The body is told by its
        // type and the disc by being a transparent ImageLayer, as a picture layer can also be
        // opaque.
        const auto opacities = [&layer] {
            std::vector<std::pair<QString, qreal>> seen;
            forEachChildAndSelf(layer, 0, [&seen](Layer &each, int) {
                QString kind = QStringLiteral("layer");
                if (dynamic_cast<AttributedStringWithLinesLayer *>(&each))
                    kind = QStringLiteral("body");
                else if (auto *image = dynamic_cast<ImageLayer *>(&each); image && image->isTransparent())
                    kind = QStringLiteral("disc");
                seen.emplace_back(kind, each.opacity());
            });
            return seen;
        };
        const struct
        {
            bool visible;
            qreal layer;
            qreal body;
        } cases[] = {{false, 0.4, 0}, {true, 1, 1}};
        // The order matters: the card is filtered first, so the second case shows that the
        // opacities come back.
        for (const auto &each : cases) {
            layer.setVisible(each.visible);
            QCOMPARE(layer.passesFilter, each.visible);
            int discs = 0, bodies = 0;
            for (const auto &[kind, opacity] : opacities()) {
                if (kind == QStringLiteral("disc")) {
                    ++discs;
                    QCOMPARE(opacity, 0.0);
                } else if (kind == QStringLiteral("body")) {
                    ++bodies;
                    QCOMPARE(opacity, each.body);
                } else {
                    QCOMPARE(opacity, each.layer);
                }
            }
            // Without these counts the loop would also pass if the disc or the body were never
            // found.
            QCOMPARE(discs, 1);
            QCOMPARE(bodies, 1);
        }
    }

    // A selected card of every kind wears a ring in the selection colour along its edge, above its own
    // parts; the ring follows a resize, goes with the selection, and never reaches a print.
    void theSelectedLookIsARingThatIsNeverPrinted()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.text = AttributedString(QStringLiteral("Body"));
        values.zPosition = 30;
        // One card of each kind, built from equal values. The image card gets no locator, as the
        // ring doesn't depend on a picture.
        std::vector<std::unique_ptr<IdeaComponent>> cards;
        cards.push_back(std::make_unique<CardLayer>(&host, makeCard(world, values), 1, 0, testDisc()));
        cards.push_back(std::make_unique<TitleCardLayer>(&host, makeCard(world, values), 1, 0, testDisc()));
        cards.push_back(std::make_unique<ImageCardLayer>(&host, makeCard(world, values), 1, 0, nullptr, testDisc()));
        // Renders the card at scale 1 on white and reads the middle of the second row from the
        // bottom, which is close enough to the edge to lie in the ring.
        const auto edgePixel = [](const IdeaComponent &card) {
            const QImage picture = LayerRenderer::image(card, card.frame(), 1, Qt::white);
            return picture.pixelColor(picture.width() / 2, picture.height() - 2);
        };
        // Draws through the printing path instead of the renderer, on a white page the size of the
        // card. The painter is ended before the page is returned.
        const auto printed = [](const IdeaComponent &card) {
            QImage page(card.bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
            page.fill(Qt::white);
            QPainter painter(&page);
            LayerPrinting::drawForPrinting(painter, card);
            painter.end();
            return page;
        };
        const QColor ring = IdeaComponent::selectionRingColor();
        for (const auto &card : cards) {
            QVERIFY(!card->selectionRing());
            // Taken before the selection, so the print of the selected card can be compared with
            // it pixel by pixel.
            const QImage printedBefore = printed(*card);
            // Makes sure that the edge doesn't have the ring's colour anyway, which would make the
            // later check worthless.
            QVERIFY(edgePixel(*card) != ring);
            card->setSelectedLook(true);
            QVERIFY(card->selectionRing());
            QCOMPARE(card->selectionRing()->frame(), card->bounds());
            QVERIFY(card->selectionRing()->zPosition() > card->zPosition() + IdeaComponent::ZOffset::picture);
            QCOMPARE(edgePixel(*card), ring);
            QCOMPARE(printed(*card), printedBefore);
            // The look is not set again after the resize, so the ring has to follow the bounds by
            // itself.
            Layer::t([&] { card->setBounds(QRectF(0, 0, 320, 240)); });
            QCOMPARE(card->selectionRing()->frame(), QRectF(0, 0, 320, 240));
            card->setSelectedLook(false);
            QVERIFY(!card->selectionRing());
            QVERIFY(edgePixel(*card) != ring);
        }
    }

    void thePartsStackAboveTheCardByFixedOffsets()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.zPosition = 40;
        CardLayer text(&host, makeCard(world, values), 2, 0, testDisc());
        values.kind = CardKind::title;
        TitleCardLayer title(&host, makeCard(world, values), 2, 0, testDisc());
        values.kind = CardKind::image;
        ImageCardLayer image(&host, makeCard(world, values), 2, 0, nullptr, testDisc());
        // Reads the z positions in a fixed order: title background, body background, title text,
        // separator line, disc.
        const auto behaviourLayers = [](const TitledCardBehaviour &behaviour, const ArrowSourceBehaviour &disc) {
            return std::vector<qreal>{behaviour.titleBackground().zPosition(), behaviour.bodyBackground().zPosition(),
                                      behaviour.titleText().zPosition(), behaviour.separatorLine().zPosition(),
                                      disc.imageLayer().zPosition()};
        };
        // The card's 40 plus 1, 1, 2, 3 and 8. The two backgrounds may share a level.
        const std::vector<qreal> shared{41, 41, 42, 43, 48};
        for (IdeaComponent *card : {static_cast<IdeaComponent *>(&text), static_cast<IdeaComponent *>(&title),
                                    static_cast<IdeaComponent *>(&image)})
            QCOMPARE(card->zPosition(), 40.0);
        QCOMPARE(behaviourLayers(text.titleBehaviour(), text.arrowSourceBehaviour()), shared);
        QCOMPARE(behaviourLayers(title.titleBehaviour(), title.arrowSourceBehaviour()), shared);
        QCOMPARE(behaviourLayers(image.titleBehaviour(), image.arrowSourceBehaviour()), shared);
        QCOMPARE(text.bodyText().zPosition(), 45.0);
        QCOMPARE(title.bodyText().zPosition(), 45.0);
        QCOMPARE(image.imageLayer().zPosition(), 49.0);
        // The offsets are applied again from the new base: 7 gives 8, 8, 9, 10 and 15 for the
        // shared parts, and 7 + 5 = 12 for the body text.
        text.setZPositionForSelfAndChildren(7);
        QCOMPARE(behaviourLayers(text.titleBehaviour(), text.arrowSourceBehaviour()),
                 (std::vector<qreal>{8, 8, 9, 10, 15}));
        QCOMPARE(text.bodyText().zPosition(), 12.0);
    }

    // Handles inside a card keep their size on screen: the outermost resize layers are scaled back by the
    // host's zoom, those inside them move with them.
    void zoomingScalesTheCardAndKeepsItsHandlesSize()
    {
        FakeIdeaHost host;
        // Set to the same 4 that is passed to card.zoom below, since the handles are scaled back
        // by the host's zoom.
        host.zoom = 4;
        IdeaComponent card(&host, nullptr, 1, 1);
        card.setSize(100, 100);
        Layer *handle = card.addSublayer(std::make_unique<ResizeLayer>());
        Layer *inner = handle->addSublayer(std::make_unique<ResizeLayer>());
        Layer *plain = card.addSublayer(std::make_unique<Layer>());
        card.zoom(4);
        QCOMPARE(card.affineTransform(), QTransform::fromScale(4, 4));
        // On screen 4 × 0.25 = 1, so the handle keeps its size.
        QCOMPARE(handle->affineTransform(), QTransform::fromScale(0.25, 0.25));
        // The inner handle already inherits the outer one's 0.25. Scaling it back again would
        // leave it at a quarter of its size.
        QVERIFY(inner->affineTransform().isIdentity());
        QVERIFY(plain->affineTransform().isIdentity());
        QCOMPARE(card.frame().size(), QSizeF(400, 400));
    }

    // An opaque picture layer lays grey under its picture; the disc's transparent one shows what lies below.
    void aPictureLayerIsGreyUnderItsPictureUnlessTransparent()
    {
        // One red pixel in an otherwise clear picture: it shows which way up the picture is drawn,
        // and the clear part shows what lies beneath.
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        picture.setPixelColor(0, 0, Qt::red);
        const struct
        {
            bool transparent;
            QColor underPicture;
        } cases[] = {
            {false, QColor::fromRgbF(0.7, 0.7, 0.7)},
            {true, QColor(Qt::transparent)},
        };
        for (const auto &each : cases) {
            ImageLayer layer(picture, each.transparent);
            // Each of the 4 × 4 picture pixels covers 10 × 10 here, so (4, 4) falls in the red one
            // and (30, 30) in a clear one.
            layer.setBounds(QRectF(0, 0, 40, 40));
            layer.setPosition(QPointF(20, 20));
            const QImage painted = LayerRenderer::image(layer, layer.frame(), 1, Qt::transparent);
            QCOMPARE(painted.size(), QSize(40, 40));
            const QColor under = painted.pixelColor(30, 30);
            // 0.7 of 255 is 178.5, which can be rounded either way, so a difference of 1 is
            // allowed.
            QVERIFY(qAbs(under.red() - each.underPicture.red()) <= 1);
            QCOMPARE(under.alpha(), each.underPicture.alpha());
            // The picture stands upright: its first pixel at the top left.
            QCOMPARE(painted.pixelColor(4, 4), QColor(Qt::red));
        }
    }

    // The walk reports a layer before its sublayers and finishes one branch before the next, so
    // a1x comes before b.
    void theWalkVisitsDepthFirstWithDepths()
    {
        Layer root;
        Layer *a = root.addSublayer(std::make_unique<Layer>());
        a->name = QStringLiteral("a");
        Layer *a1 = a->addSublayer(std::make_unique<Layer>());
        a1->name = QStringLiteral("a1");
        // addSublayer takes ownership and returns the layer, which lets the name be set after the
        // pointer has been moved in.
        a1->addSublayer(std::make_unique<Layer>())->name = QStringLiteral("a1x");
        root.addSublayer(std::make_unique<Layer>())->name = QStringLiteral("b");
        root.name = QStringLiteral("root");
        QStringList visited;
        // The depth counts up from the number passed in: starting at 3, the root is 3 and a1x,
        // three levels down, is 6.
        forEachChildAndSelf(root, 3, [&visited](Layer &layer, int depth) {
            visited << QStringLiteral("%1@%2").arg(layer.name).arg(depth);
        });
        QCOMPARE(visited, (QStringList{QStringLiteral("root@3"), QStringLiteral("a@4"), QStringLiteral("a1@5"),
                                       QStringLiteral("a1x@6"), QStringLiteral("b@4")}));
    }
};

// The class uses Q_OBJECT inside a source file, so its moc output has to be included in this same
// file, after the class.
STORVANE_QTEST(IdeaComponentTest)

#include "IdeaComponentTest.moc"
