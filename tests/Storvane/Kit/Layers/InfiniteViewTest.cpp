/*
 * Checks how InfiniteView converts internal units to pixels, fits its frame round the elements,
 * keeps the viewport in the middle, and builds the grid and the selection band. A typical case
 * builds a CardCanvas, sets zoom, viewport or cards, runs one of the two refits and reads offset,
 * frame size and layer positions back. The expected pixels follow from px = internal × zoom +
 * offset. Cases about the visible area show the canvas, while the printing refit works without a
 * window. Qt Test runs a slot once per row of its _data partner, and the cases share no state
 * because they build their own canvas.
 */
#include "CardCanvas.h"

#include "Kit/Layers/InfiniteView.h"
#include "Kit/Layers/Layer.h"

#include "support/FatalErrors.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// The visible area the cases reckon with: the viewport is exactly 800 × 600 (no frame, no scroll bars taking room).
void makeVisibleArea(InfiniteView &canvas, QSize size = QSize(800, 600))
{
    // Both policies go off before the size is checked: a bar that appeared would take room from
    // the viewport and the sums with 400 and 300 would no longer hold.
    canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.resize(size);
    canvas.show();
    // QVERIFY and QCOMPARE leave the enclosing function with a plain return, so this helper has to
    // stay void.
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QCOMPARE(canvas.viewport()->size(), size);
}

// The tolerance is absolute. QCOMPARE compares doubles relative to their size, which near zero
// amounts to exact equality, too strict for centres that went through whole-pixel scrolling. A NaN
// on either side gives false.
bool nearlyEqual(qreal a, qreal b, qreal tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

// The internal point under the middle of the visible area.
QPointF internalCentre(const InfiniteView &canvas)
{
    // The visible rectangle is in the root layer's pixels, so its middle still has to go back
    // through zoom and offset, one axis at a time.
    const QPointF centre = canvas.documentVisibleRect().center();
    return {canvas.pxToInternalXVal(centre.x()), canvas.pxToInternalYVal(centre.y())};
}

// Overrides nothing, unlike PlainCanvas, so that a refit runs into the hook the base class leaves
// to its subclasses.
class BaseCanvas : public InfiniteView
{
};

} // namespace

class InfiniteViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversionsUseZoomAndOffset()
    {
        CardCanvas canvas;
        canvas.setOffset(QPointF(30, -40));
        QVERIFY(canvas.setInfiniteViewZoom(2));
        // With zoom 2 and offset (30, -40): 5 × 2 + 30 = 40 and 10 × 2 - 40 = -20. The next two
        // lines take the same point back.
        QCOMPARE(canvas.internalValToPx(5, 10), QPointF(40, -20));
        QCOMPARE(canvas.pxToInternalXVal(40), 5.0);
        QCOMPARE(canvas.pxToInternalYVal(-20), 10.0);
        // The pixel origin lies at internal -offset / zoom, here -30 / 2 = -15 and 40 / 2 = 20.
        QCOMPARE(canvas.internalXValToPx(-15), 0.0);
        QCOMPARE(canvas.internalYValToPx(20), 0.0);
    }

    void emptyCanvasTakesTheVisibleArea()
    {
        CardCanvas canvas;
        makeVisibleArea(canvas);
        canvas.resizeViewToContainAllElementsAndAMargin();
        // With no cards the frame is just the visible area, and internal (0, 0) sits in its
        // middle: half of 800 and half of 600.
        QCOMPARE(canvas.offset(), QPointF(400, 300));
        QCOMPARE(canvas.frameSize(), QSizeF(800, 600));
        QCOMPARE(canvas.rootLayer().frame(), QRectF(0, 0, 800, 600));
        QCOMPARE(canvas.documentVisibleRect(), QRectF(0, 0, 800, 600));
        // The refit asks for the elements to be placed even when there are none, and does so once.
        QCOMPARE(canvas.placings, 1);
        QCOMPARE(canvas.semiVisibleWidth(), 400.0);
        // The same area in internal units at zoom 1: pixel 0 minus the offset gives -400 and -300.
        QCOMPARE(canvas.visibleBoundingBoxInInternalCandidates(), QRectF(-400, -300, 800, 600));
    }

    void elementsReachingLeftStayPutOnScreen()
    {
        CardCanvas canvas;
        makeVisibleArea(canvas);
        canvas.addCard(QPointF(100, 50), QStringLiteral("seen"));
        canvas.resizeViewToContainAllElementsAndAMargin();
        Layer *seen = canvas.cards.front().layer;
        // The position is taken in viewport coordinates. Room added on the left raises the offset
        // and with it the card's scene position, so comparing scene positions would show a shift
        // the user does not see.
        const QPoint before = canvas.mapFromScene(seen->position());
        const QPointF centreBefore = internalCentre(canvas);

        // This card's left edge is at -1000 - 75 = -1075, far outside the 400 pixels the visible
        // area reaches to the left of the viewport, so the offset has to grow.
        canvas.addCard(QPointF(-1000, -40), QStringLiteral("far left"));
        canvas.resizeViewToContainAllElementsAndAMargin();
        const QRectF box = canvas.elementsBoundingBoxInInternalUnits();
        // On the side where the elements reach furthest, the box's edge lands exactly one padding
        // inside the frame.
        QCOMPARE(canvas.internalXValToPx(box.left()), canvas.padding);
        QCOMPARE(canvas.mapFromScene(seen->position()), before);
        QVERIFY(nearlyEqual(internalCentre(canvas).x(), centreBefore.x()));
        QVERIFY(nearlyEqual(internalCentre(canvas).y(), centreBefore.y()));
        // The frame holds the elements with their padding, and the visible area around the viewport, here
        // the larger.
        QCOMPARE(canvas.frameSize().width(), canvas.internalXValToPx(canvas.viewportX) + 400);
        // The box ends at 100 + 75 = 175, while the visible area reaches 400 to the right of the
        // viewport at 0. That leaves 225 pixels after the last card, more than the padding, so the
        // visible area decides the width.
        QVERIFY(canvas.frameSize().width() > canvas.internalXValToPx(box.right()) + canvas.padding);
    }

    void zoomingKeepsTheViewportInTheMiddle()
    {
        CardCanvas canvas;
        makeVisibleArea(canvas);
        for (int i = 0; i < 6; ++i)
            canvas.addCard(QPointF(i * 400 - 900, i * 250 - 600), QStringLiteral("card %1").arg(i));
        // The viewport is the internal point wanted in the middle. It is set directly, and the
        // refit below scrolls to it.
        canvas.viewportX = 130;
        canvas.viewportY = -70;
        canvas.resizeViewToContainAllElementsAndAMargin();
        // Scroll bars hold whole pixels, so the middle can miss the viewport by a fraction. Half a
        // unit allows for that.
        QVERIFY(nearlyEqual(internalCentre(canvas).x(), 130, 0.5));
        QVERIFY(nearlyEqual(internalCentre(canvas).y(), -70, 0.5));
        QVERIFY(canvas.setInfiniteViewZoom(2));
        // The second refit works with the new zoom: offset, frame and card places all change, yet
        // the same internal point has to come out in the middle.
        canvas.resizeViewToContainAllElementsAndAMargin();
        QVERIFY2(nearlyEqual(internalCentre(canvas).x(), 130, 0.5), qPrintable(QString::number(internalCentre(canvas).x())));
        QVERIFY(nearlyEqual(internalCentre(canvas).y(), -70, 0.5));
        // The cards grew with the zoom and sit at their converted places.
        const CardCanvas::Card &card = canvas.cards[2];
        QCOMPARE(card.layer->frame().size(), QSizeF(2 * CardCanvas::cardWidth, 2 * CardCanvas::cardHeight));
        QCOMPARE(card.layer->position(), canvas.internalValToPx(card.centre.x(), card.centre.y()));
    }

    void printingSizeNeedsNoScreen()
    {
        CardCanvas canvas; // never shown
        QVERIFY(canvas.setInfiniteViewZoom(1.5));
        canvas.viewportX = 10;
        canvas.viewportY = -20;
        canvas.resizeViewToContainAllElementsAndAMarginForPrinting();
        QVERIFY(!canvas.isVisible());
        // The printing refit reckons with an area of 400 × 400 instead of a viewport, and puts the
        // viewport at its middle (200, 200). The offset is therefore 200 - 10 × 1.5 = 185 across
        // and 200 + 20 × 1.5 = 230 up.
        QCOMPARE(canvas.offset(), QPointF(200 - 15, 200 + 30));
        QCOMPARE(canvas.frameSize(), QSizeF(400, 400));

        canvas.addCard(QPointF(500, 0), QStringLiteral("right"));
        canvas.resizeViewToContainAllElementsAndAMarginForPrinting();
        const QPointF centre = canvas.internalValToPx(10, -20);
        // The whole 400 × 400 area round the viewport must stay inside the frame after the card
        // has enlarged it.
        QVERIFY(centre.x() - 200 >= 0 && centre.y() - 200 >= 0);
        QVERIFY(centre.x() + 200 <= canvas.frameSize().width());
        QVERIFY(centre.y() + 200 <= canvas.frameSize().height());
        // The card's right edge is 500 + 75 = 575 internal units. It now lies beyond the area
        // round the viewport, so edge plus padding sets the width.
        QCOMPARE(canvas.frameSize().width(), canvas.internalXValToPx(575) + canvas.padding);
        // One placing for each of the two refits. addCard() places its card directly and does not
        // raise the counter.
        QCOMPARE(canvas.placings, 2);
        QVERIFY(!canvas.isVisible());
    }

    void boxesThatAreNotFiniteCountAsEmpty_data()
    {
        QTest::addColumn<QRectF>("box");
        const qreal inf = std::numeric_limits<qreal>::infinity();
        // One row each for NaN, an infinite size and an infinite origin, as each could otherwise
        // spread through the sums into offset and frame.
        QTest::newRow("NaN origin") << QRectF(qQNaN(), 0, 10, 10);
        QTest::newRow("infinite width") << QRectF(0, 0, inf, 10);
        QTest::newRow("minus infinite y") << QRectF(0, -inf, 10, 10);
    }
    void boxesThatAreNotFiniteCountAsEmpty()
    {
        QFETCH(QRectF, box);
        CardCanvas canvas;
        canvas.box = box;
        canvas.resizeViewToContainAllElementsAndAMarginForPrinting();
        // The same result as for a canvas with no elements and its viewport at (0, 0): half of 400
        // both ways.
        QCOMPARE(canvas.offset(), QPointF(200, 200));
        QCOMPARE(canvas.frameSize(), QSizeF(400, 400));
    }

    void refusedZoomsKeepTheZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("NaN") << qreal(qQNaN());
        QTest::newRow("infinite") << std::numeric_limits<qreal>::infinity();
    }
    void refusedZoomsKeepTheZoom()
    {
        QFETCH(qreal, zoom);
        CardCanvas canvas;
        // A zoom other than 1 is set first, so that a refusal which fell back to a default would
        // be noticed.
        QVERIFY(canvas.setInfiniteViewZoom(1.5));
        QVERIFY(!canvas.setInfiniteViewZoom(zoom));
        QCOMPARE(canvas.infiniteViewZoom(), 1.5);
        canvas.setFrameSize(QSizeF(300, 300));
        // The grid divides by the zoom and so shows that the kept value is still usable: at 1.5
        // the lines are 75 pixels apart in a frame of 300.
        canvas.updateGridLines(true);
        QVERIFY(!canvas.gridLines().empty());
    }

    void gridLines_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QList<qreal>>("rows"); // pixels
        QTest::addColumn<QList<qreal>>("columns");
        // Lines lie 50 internal units apart. They run from one spacing before the truncated start
        // to one after the truncated end: for a frame of 120 at zoom 1, 120 / 50 truncates to 2,
        // so the multiples go from -1 to 3, that is -50 to 150.
        QTest::newRow("origin") << QPointF(0, 0) << 1.0 << QList<qreal>{-50, 0, 50, 100, 150}
                                << QList<qreal>{-50, 0, 50, 100, 150};
        // −70 / 50 truncates to −1, not −2: the first line is one spacing before −50.
        QTest::newRow("positive offset truncates toward zero")
            << QPointF(70, 70) << 1.0 << QList<qreal>{-30, 20, 70, 120, 170} << QList<qreal>{-30, 20, 70, 120, 170};
        // The columns cover internal 30 to 150. 30 / 50 truncates to 0 and the first line is at
        // -50, or -80 in pixels; 150 / 50 is 3 and the last is at 200, or 170 in pixels.
        QTest::newRow("negative offset") << QPointF(-30, 0) << 1.0 << QList<qreal>{-50, 0, 50, 100, 150}
                                         << QList<qreal>{-80, -30, 20, 70, 120, 170};
        // At zoom 2 the spacing is 100 pixels. The rows cover internal -5 to 55, giving multiples
        // -1 to 2: -50 × 2 + 10 = -90 up to 100 × 2 + 10 = 210.
        QTest::newRow("zoom 2") << QPointF(0, 10) << 2.0 << QList<qreal>{-90, 10, 110, 210}
                                << QList<qreal>{-100, 0, 100, 200};
    }
    void gridLines()
    {
        QFETCH(QPointF, offset);
        QFETCH(qreal, zoom);
        QFETCH(QList<qreal>, rows);
        QFETCH(QList<qreal>, columns);
        CardCanvas canvas;
        canvas.setFrameSize(QSizeF(120, 120));
        canvas.setOffset(offset);
        QVERIFY(canvas.setInfiniteViewZoom(zoom));
        canvas.updateGridLines(true);
        QList<qreal> seenRows, seenColumns;
        for (Layer *line : canvas.gridLines()) {
            const QRectF frame = line->frame();
            // A line is a layer one pixel thick, so its thin side tells its direction.
            if (frame.height() == 1) {
                QVERIFY(seenColumns.isEmpty()); // horizontal lines come first
                QCOMPARE(frame.x(), 0.0);
                QCOMPARE(frame.width(), 120.0);
                seenRows.append(frame.y());
            } else {
                QCOMPARE(frame.width(), 1.0);
                QCOMPARE(frame.height(), 120.0);
                seenColumns.append(frame.x());
            }
            // Below the cards' default depth, so the grid stays behind the elements.
            QCOMPARE(line->zPosition(), -1.0);
            QCOMPARE(line->backgroundColor(), std::optional<QColor>(QColor::fromRgbF(0, 0, 0, 0.2)));
            QCOMPARE(line->superlayer(), &canvas.rootLayer());
        }
        QCOMPARE(seenRows, rows);
        QCOMPARE(seenColumns, columns);
    }

    void gridComesAndGoes()
    {
        CardCanvas canvas;
        canvas.setFrameSize(QSizeF(120, 120));
        // Counted before any grid exists, so the later comparisons show whether lines were left
        // behind in the root layer.
        const size_t layersWithout = canvas.rootLayer().sublayers().size();
        canvas.updateGridLines(std::nullopt);
        QVERIFY(canvas.gridLines().empty());
        canvas.updateGridLines(true);
        const size_t oneSet = canvas.gridLines().size();
        // Five rows and five columns, as in the "origin" row above.
        QCOMPARE(oneSet, size_t(10));
        canvas.updateGridLines(true);
        // Building again replaces the old set; if it added to it, both counts would double.
        QCOMPARE(canvas.gridLines().size(), oneSet);
        QCOMPARE(canvas.rootLayer().sublayers().size(), layersWithout + oneSet);
        canvas.updateGridLines(false);
        QVERIFY(canvas.gridLines().empty());
        QCOMPARE(canvas.rootLayer().sublayers().size(), layersWithout);
        canvas.updateGridLines(true);
        // With a grid present, an absent setting clears it just as false does.
        canvas.updateGridLines(std::nullopt);
        QCOMPARE(canvas.rootLayer().sublayers().size(), layersWithout);
    }

    void gridTooDenseIsNotBuilt_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<bool>("built");
        // 50 × 0.08 is exactly the 4 pixels still allowed, while 50 × 0.079 = 3.95 falls short.
        QTest::newRow("lines 4 pixels apart") << 0.08 << QSizeF(400, 400) << true;
        QTest::newRow("lines closer than 4 pixels") << 0.079 << QSizeF(400, 400) << false;
        // The zoom itself is accepted, but its spacing of 5e-8 pixels would mean billions of
        // lines, so the grid has to be refused before any layer is made.
        QTest::newRow("a tiny stored zoom") << 1e-9 << QSizeF(400, 400) << false;
        // 49800 / 50 = 996, and with the extra lines at the ends that is 999 each way, 1998 in
        // all. 50000 gives 1003 each way, 2006 in all.
        QTest::newRow("2,000 lines or fewer") << 1.0 << QSizeF(49800, 49800) << true;
        QTest::newRow("more than 2,000 lines") << 1.0 << QSizeF(50000, 50000) << false;
    }
    void gridTooDenseIsNotBuilt()
    {
        QFETCH(qreal, zoom);
        QFETCH(QSizeF, frame);
        QFETCH(bool, built);
        CardCanvas canvas;
        canvas.setFrameSize(frame);
        QVERIFY(canvas.setInfiniteViewZoom(zoom));
        canvas.updateGridLines(true);
        QCOMPARE(!canvas.gridLines().empty(), built);
        QVERIFY(canvas.gridLines().size() <= size_t(InfiniteView::maximumGridLines));
    }

    void rubberBandFollowsTheDrag()
    {
        CardCanvas canvas;
        canvas.setFrameSize(QSizeF(400, 400));
        // Without a selection layer the drag must neither make a band nor report a selection.
        canvas.mouseDraggedSelecting(QPointF(5, 5)); // no drag yet: nothing happens
        QVERIFY(canvas.selections.empty());

        canvas.addSelectionLayer(QPointF(100, 100));
        Layer *band = canvas.selectionLayer();
        QVERIFY(band);
        QCOMPARE(band->frame(), QRectF(100, 100, 0, 0));
        QCOMPARE(band->zPosition(), 1000000.0);
        QCOMPARE(band->borderWidth(), 1.0);
        QCOMPARE(band->borderColor(), std::optional<QColor>(QColor::fromRgbF(0.5, 0.5, 0.5, 1)));
        QCOMPARE(band->backgroundColor(), std::optional<QColor>(QColor::fromRgbF(0.5, 0.5, 0.5, 0.4)));
        QCOMPARE(band->superlayer(), &canvas.rootLayer());

        // The pointer goes left of and above the start, so the rectangle has to be normalised: x
        // from 40 to 100 and y from 100 to 160, both 60 long.
        canvas.mouseDraggedSelecting(QPointF(40, 160));
        QCOMPARE(band->frame(), QRectF(40, 100, 60, 60));
        QCOMPARE(canvas.selections, std::vector<QRectF>({QRectF(40, 100, 60, 60)}));
        // The start stays fixed during the drag, since every new rectangle is measured from it.
        QCOMPARE(canvas.firstDragPosPx, QPointF(100, 100));
        // The band is no element: hit tests look through it.
        QVERIFY(canvas.layersAt(QPointF(50, 110)).empty());

        canvas.removeSelectionLayer();
        QCOMPARE(canvas.selectionLayer(), nullptr);
        for (const auto &layer : canvas.rootLayer().sublayers())
            QVERIFY(layer->name != QLatin1String("selection"));
    }

    void onlyTheUsersScrollingMovesTheViewport()
    {
        CardCanvas canvas;
        canvas.resize(800, 600);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        for (int i = 0; i < 4; ++i)
            canvas.addCard(QPointF(i * 900 - 1500, i * 700 - 1000), QStringLiteral("card %1").arg(i));
        canvas.resizeViewToContainAllElementsAndAMargin();
        QScrollBar *across = canvas.horizontalScrollBar();
        QScrollBar *down = canvas.verticalScrollBar();
        // Without room to scroll both ways, the steps below would change nothing and prove
        // nothing.
        QVERIFY(across->maximum() > across->minimum() && down->maximum() > down->minimum());

        // Not yet listening: a user's scroll leaves the viewport.
        across->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(canvas.viewportX, 0.0);

        // From here on the bars' user actions are heard. triggerAction() stands for the user
        // because it emits actionTriggered(), which a plain setValue() does not.
        canvas.hearScrollChanges();
        const auto tracked = [&] {
            const QPointF centre = internalCentre(canvas);
            return nearlyEqual(canvas.viewportX, centre.x(), 1e-6) && nearlyEqual(canvas.viewportY, centre.y(), 1e-6);
        };
        // The step moves one bar, but tracked() compares both axes with the middle of the visible
        // area.
        across->triggerAction(QAbstractSlider::SliderPageStepSub);
        QVERIFY(tracked());
        const qreal afterBar = canvas.viewportX;

        // The program's scrolling is not live.
        canvas.scrollClipViewTo(canvas.documentVisibleRect().topLeft() + QPointF(120, 90));
        QCOMPARE(canvas.viewportX, afterBar);
        // The view has moved by (120, 90) while the stored viewport stayed, so the two now differ;
        // centerViewPort() brings them together again.
        QVERIFY(!tracked());
        canvas.centerViewPort();
        QVERIFY(tracked());

        // The wheel, downwards on screen: towards smaller y on the y-up canvas.
        const qreal yBefore = canvas.viewportY;
        const QPointF inside(400, 300);
        QWheelEvent wheel(inside, canvas.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.viewport(), &wheel);
        QVERIFY(canvas.viewportY < yBefore);
        QVERIFY(tracked());

        // A drag of the thumb.
        const qreal xBefore = canvas.viewportX;
        // With the slider held down, setSliderPosition() behaves like a hand on the thumb and
        // emits sliderMoved().
        across->setSliderDown(true);
        across->setSliderPosition(across->value() + 40);
        across->setSliderDown(false);
        QVERIFY(canvas.viewportX > xBefore);
        QVERIFY(tracked());
    }

    // A viewport between two pixels of the visible area: centring again, as the board does on every model
    // notice, scrolls nothing.
    void centringAgainScrollsNothing()
    {
        // Odd sizes put the middle on half a pixel, 801 / 2 = 400.5, which is where rounding could
        // go one way and then the other.
        for (const QSize size : {QSize(800, 600), QSize(801, 600), QSize(800, 711), QSize(1087, 711)}) {
            CardCanvas canvas;
            makeVisibleArea(canvas, size);
            for (int i = 0; i < 4; ++i)
                canvas.addCard(QPointF(i * 900 - 1500, i * 700 - 1000), QStringLiteral("card %1").arg(i));
            canvas.viewportX = 10.25;
            canvas.viewportY = -20.5;
            const auto scrolls = [&canvas] {
                return QPoint(canvas.horizontalScrollBar()->value(), canvas.verticalScrollBar()->value());
            };
            canvas.resizeViewToContainAllElementsAndAMargin();
            // The first refit may round. What it settles on is the reference that later refits and
            // centrings must not leave.
            const QPoint settled = scrolls();
            const QPointF centre = internalCentre(canvas);
            QVERIFY2(nearlyEqual(centre.x(), canvas.viewportX, 0.5) && nearlyEqual(centre.y(), canvas.viewportY, 0.5),
                     qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
            for (int again = 0; again < 3; ++again) {
                canvas.resizeViewToContainAllElementsAndAMargin();
                QCOMPARE(scrolls(), settled);
                canvas.centerViewPort();
                QCOMPARE(scrolls(), settled);
            }
        }
    }

    // Scroll bars that come later (here when the canvas is first shown, its frame set before) take room
    // from the visible area without resizing the canvas: the viewport stays in the middle of what is
    // left, and the next refit scrolls nothing.
    void scrollBarsThatComeKeepTheViewportInTheMiddle()
    {
        CardCanvas canvas;
        canvas.resize(800, 600);
        for (int i = 0; i < 4; ++i)
            canvas.addCard(QPointF(i * 900 - 1500, i * 700 - 1000), QStringLiteral("card %1").arg(i));
        canvas.viewportX = 10;
        canvas.viewportY = -20;
        canvas.resizeViewToContainAllElementsAndAMargin();
        // The refit came first on purpose: showing the canvas brings the bars, and the middle has
        // to be kept without another refit.
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        // Makes sure that both bars really took room, as the case says nothing otherwise.
        QVERIFY(canvas.viewport()->width() < 800 && canvas.viewport()->height() < 600);
        const QPointF centre = internalCentre(canvas);
        QVERIFY2(nearlyEqual(centre.x(), 10, 0.5) && nearlyEqual(centre.y(), -20, 0.5),
                 qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
        const QPoint settled(canvas.horizontalScrollBar()->value(), canvas.verticalScrollBar()->value());
        canvas.resizeViewToContainAllElementsAndAMargin();
        QCOMPARE(QPoint(canvas.horizontalScrollBar()->value(), canvas.verticalScrollBar()->value()), settled);
    }

    void scrollTrackingEndsWithTheCanvas()
    {
        // Declared outside the block, so it is destroyed after the canvas and can keep the bar
        // alive.
        QWidget keeper;
        QPointer<QScrollBar> bar;
        {
            CardCanvas canvas;
            canvas.resize(300, 200);
            canvas.setFrameSize(QSizeF(3000, 2000));
            canvas.hearScrollChanges();
            bar = canvas.horizontalScrollBar();
            bar->setParent(&keeper); // the scroll bar outlives its canvas
        }
        // A QPointer turns null when its object is deleted, so this confirms that the bar survived
        // before it is used.
        QVERIFY(bar);
        bar->setRange(0, 100);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // AddressSanitizer: nothing touches the canvas
        bar->setValue(50);
        QCOMPARE(bar->value(), 50);
    }

    void placingIsEverySubclassesDuty()
    {
        BaseCanvas canvas;
        FatalErrorsThrow throwing;
        QString message;
        try {
            // The printing refit reaches the placing step without a window. If nothing is thrown,
            // the message stays empty and the comparison fails.
            canvas.resizeViewToContainAllElementsAndAMarginForPrinting();
        } catch (const FatalErrorThrown &error) {
            message = error.message;
        }
        QCOMPARE(message, QStringLiteral("not implemented"));
    }
};

STORVANE_QTEST(InfiniteViewTest)

#include "InfiniteViewTest.moc"
