/*
 * Tests the ruler above the page editor at two levels: the arithmetic of RulerScale, which turns
 * unit, zoom, paper width and start into ticks and numbers, and a RulerView in an editor window
 * whose markers are dragged with synthetic mouse events. A drag runs in the order press, move,
 * release: the press picks a marker and brings up the editor's guide line, moves shift the marker
 * and the paragraph's indent, and the release takes the line away. Layout work is settled before
 * an indent is read back. The last test checks the ruler that the Write pane brings itself.
 */
#include "../../Panes/Write/WriterTestSupport.h"
#include "../../EditorView/EditorInputTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Services/Constants.h"
#include "EditorView/EditorCaret.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "EditorView/RulerMarks.h"
#include "EditorView/RulerView.h"
#include "EditorView/VerticalYellowLine.h"
#include "Panes/Write/Writer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace EditorInputTestSupport;
using RulerScale::Unit;

namespace {

using Ints = std::vector<int>;
using Labels = std::vector<RulerScale::Label>;

RulerScale::Label lab(int x, const char *text)
{
    return {x, QString::fromLatin1(text)};
}

// Lists are compared as text so that a failed QCOMPARE prints every position. Order counts: 10 and
// 46 give "10 46", not "46 10".
QString rulerText(const Ints &xs)
{
    QStringList parts;
    for (int x : xs)
        parts << QString::number(x);
    return parts.join(u' ');
}

// Each number is written with its place, so "0.0" at 10 and "1.0" at 82 become "0.0@10 1.0@82".
QString rulerText(const Labels &labels)
{
    QStringList parts;
    for (const RulerScale::Label &label : labels)
        parts << QStringLiteral("%1@%2").arg(label.text).arg(label.x);
    return parts.join(u' ');
}

// Sets the "inches" preference (0 inches, 1 centimetres) for its lifetime.
struct RulerUnit
{
    // Declare it before the RulerWorld when the ruler has to start out in this unit.
    explicit RulerUnit(Unit unit)
    {
        UserDefaults::standard().setInteger(QStringLiteral("inches"), unit == Unit::inches ? 0 : 1);
    }
    // The key is removed, not set back to an earlier value, so two of these must not be nested:
    // the end of the inner one would drop the outer one's unit as well.
    ~RulerUnit() { UserDefaults::standard().remove(QStringLiteral("inches")); }
};

// An editor world with the ruler above its editor, as the Write pane places it.
struct RulerWorld
{
    // The editor world is built first, with a window of 900 by 500, because the ruler needs that
    // window as its parent.
    explicit RulerWorld(int zoomIndex = 5, const EditorTestSupport::DocumentSpec &spec = screenplay())
        : world(spec, QSize(900, 500), zoomIndex)
    {
        ruler = new RulerView(world.window.get());
        ruler->setGeometry(0, 0, 900, 22);
        // The scroll area moves down by the ruler's height and the window grows by the same 22
        // pixels, so the ruler neither covers the pages nor takes room from them.
        world.view->scrollArea()->move(0, 22);
        world.window->resize(900, 522);
        ruler->show();
        ruler->setup(*world.controller, world.valve);
        // The view gets the ruler after setup() has bound it to the controller, so it is not
        // handed an unbound one.
        world.view->setRuler(ruler);
        world.view->adjustRuler();
        world.settle();
    }
    // A destructor's body runs before the members are destroyed, so the view lets go of the ruler
    // while both still exist. The ruler itself is a child of the window and is deleted with it.
    ~RulerWorld() { world.view->setRuler(nullptr); }

    static EditorTestSupport::DocumentSpec screenplay()
    {
        EditorTestSupport::DocumentSpec spec;
        spec.script = ScriptOptions{1, 3, 6};
        return spec;
    }

    // A dialogue paragraph with indents of its own (100 from the left, 150 from the right), the caret in it
    // and the markers on its indents.
    BaseItem &caretInDialogue()
    {
        BaseItem *item = firstOf(*world.controller, ItemType::dialog, 10);
        // QVERIFY leaves a function with a plain return, which a method returning a reference
        // cannot use, so a missing paragraph ends the whole run.
        if (!item)
            qFatal("no dialogue");
        item->setLeft(100);
        item->setRight(150);
        // The new indents are settled before the caret goes into the paragraph, and the selection
        // is settled again so that the markers have caught up when the caller reads them.
        world.settle();
        world.controller->selecting().select(*item, 2, false);
        world.settle();
        return *item;
    }

    // Turns a distance in points from the paper's left edge into a pixel position on the ruler.
    // With the paper starting at 10 and a zoom of 2, a marker at 100 points stands at 10 + 100 × 2
    // = 210.
    double markerX(double markerInPts) const { return ruler->startX() + markerInPts * ruler->zoom(); }

    // Sends the event straight to the ruler and returns once it has been handled, so a test can
    // check the markers on its next line. The y of 11 is half the ruler's height.
    void send(QEvent::Type type, double x, Qt::MouseButtons buttons)
    {
        const QPointF at(x, 11);
        // Qt's rule for mouse events: a move is caused by no button and reports the held ones in
        // buttons, while a release names its button but no longer counts it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, ruler->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    }
    void press(double x) { send(QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void drag(double x) { send(QEvent::MouseMove, x, Qt::LeftButton); }
    void release(double x) { send(QEvent::MouseButtonRelease, x, Qt::NoButton); }

    EditorViewWorld world;
    RulerView *ruler = nullptr;
};

} // namespace

class RulerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticksAndNumbersFollowUnitZoomAndStart_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("paperWidth");
        QTest::addColumn<double>("startX");
        QTest::addColumn<Ints>("shortTicks");
        QTest::addColumn<Ints>("unitTicks");
        QTest::addColumn<Labels>("labels");
        // There can be fewer lines than numbers, because a number at or left of 0 gets no line.
        // With the start at -100, four numbers are expected but lines only at 44 and 116.
        QTest::addColumn<Ints>("labelLines");
        const auto in = int(Unit::inches);
        const auto cm = int(Unit::centimetres);
        // 72 points an inch, wider than 20: half-inch ticks, a number at every inch.
        QTest::newRow("inches at 1") << in << 1.0 << 216.0 << 10.0 << Ints{10, 46, 82, 118, 154, 190, 226}
                                     << Ints{10, 82, 154, 226}
                                     << Labels{lab(10, "0.0"), lab(82, "1.0"), lab(154, "2.0"), lab(226, "3.0")}
                                     << Ints{10, 82, 154, 226};
        // 18 points an inch: whole inches only, a number every third.
        QTest::newRow("inches at 0.25") << in << 0.25 << 720.0 << 10.0
                                        << Ints{10, 28, 46, 64, 82, 100, 118, 136, 154, 172, 190}
                                        << Ints{10, 28, 46, 64, 82, 100, 118, 136, 154, 172, 190}
                                        << Labels{lab(10, "0.0"), lab(64, "3.0"), lab(118, "6.0"), lab(172, "9.0")}
                                        << Ints{64, 118, 172, 10};
        // 28.35 points a centimetre: half-centimetre ticks, a number every second; x = 0 is no tick.
        QTest::newRow("centimetres at 1") << cm << 1.0 << 172.0 << 0.0
                                          << Ints{14, 28, 42, 56, 70, 85, 99, 113, 127, 141, 155, 170}
                                          << Ints{28, 56, 85, 113, 141, 170}
                                          << Labels{lab(0, "0.0"), lab(56, "2.0"), lab(113, "4.0"), lab(170, "6.0")}
                                          << Ints{56, 113, 170};
        // At 14.17 points a centimetre there are no half ticks, and a number stands at every
        // fourth centimetre. Positions are cut to whole pixels, not rounded: the first centimetre
        // lies at 3.7 + 14.17 = 17.87 and is expected at 17, the fourth at 60.39 and is expected
        // at 60.
        QTest::newRow("centimetres at 0.5") << cm << 0.5 << 300.0 << 3.7
                                            << Ints{3, 17, 32, 46, 60, 74, 88, 102, 117, 131, 145}
                                            << Ints{3, 17, 32, 46, 60, 74, 88, 102, 117, 131, 145}
                                            << Labels{lab(3, "0.0"), lab(60, "4.0"), lab(117, "8.0")} << Ints{3, 60, 117};
        // Left of the ruler's edge no tick is drawn, but every number is.
        QTest::newRow("ticks left of 0 skipped, numbers kept")
            << in << 1.0 << 216.0 << -100.0 << Ints{8, 44, 80, 116} << Ints{44, 116}
            << Labels{lab(-100, "0.0"), lab(-28, "1.0"), lab(44, "2.0"), lab(116, "3.0")} << Ints{44, 116};
    }
    void ticksAndNumbersFollowUnitZoomAndStart()
    {
        QFETCH(int, unit);
        QFETCH(double, zoom);
        QFETCH(double, paperWidth);
        QFETCH(double, startX);
        QFETCH(Ints, shortTicks);
        QFETCH(Ints, unitTicks);
        QFETCH(Labels, labels);
        QFETCH(Ints, labelLines);
        // The paper's end is included: 216 points at zoom 1 from a start of 10 end at 226, and a
        // tick is expected exactly there.
        const RulerScale::Marks marks = RulerScale::marks(Unit(unit), zoom, paperWidth, startX);
        QCOMPARE(rulerText(marks.shortTicks), rulerText(shortTicks));
        QCOMPARE(rulerText(marks.unitTicks), rulerText(unitTicks));
        QCOMPARE(rulerText(marks.labels), rulerText(labels));
        // The order of the lines is left open, so both sides are sorted; the row for inches at
        // 0.25 lists 10 last. Ticks and numbers above are compared in their given order.
        Ints lines = marks.labelLines;
        std::sort(lines.begin(), lines.end());
        std::sort(labelLines.begin(), labelLines.end());
        QCOMPARE(rulerText(lines), rulerText(labelLines));
    }

    void theLoopsAreBounded_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("paperWidth");
        // The used columns hold the ordinary values that must give the same marks as the extreme
        // ones, so no positions have to be written out.
        QTest::addColumn<double>("usedZoom");
        QTest::addColumn<double>("usedWidth");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("a huge paper") << 1.0 << 1e300 << 1.0 << 14'400.0;
        // An infinite width is not treated as a very large one: it falls back to the smallest
        // width, 72, while the finite 1e300 above is cut to the largest, 14,400.
        QTest::newRow("an endless paper") << 1.0 << inf << 1.0 << 72.0;
        QTest::newRow("no paper") << 1.0 << 0.0 << 1.0 << 72.0;
        QTest::newRow("a negative paper") << 1.0 << -500.0 << 1.0 << 72.0;
        QTest::newRow("zoom 0") << 0.0 << 612.0 << 0.1 << 612.0;
        QTest::newRow("a negative zoom") << -2.0 << 612.0 << 0.1 << 612.0;
        // Every comparison with NaN is false, so this row checks that it still ends at the lower
        // limit of 0.1, like zero and negative zooms.
        QTest::newRow("zoom not a number") << nan << 612.0 << 0.1 << 612.0;
        QTest::newRow("a huge zoom") << 1e9 << 612.0 << 8.0 << 612.0;
    }
    void theLoopsAreBounded()
    {
        QFETCH(double, zoom);
        QFETCH(double, paperWidth);
        QFETCH(double, usedZoom);
        QFETCH(double, usedWidth);
        const RulerScale::Marks marks = RulerScale::marks(Unit::centimetres, zoom, paperWidth, 1);
        const RulerScale::Marks expected = RulerScale::marks(Unit::centimetres, usedZoom, usedWidth, 1);
        QCOMPARE(rulerText(marks.shortTicks), rulerText(expected.shortTicks));
        QCOMPARE(rulerText(marks.labels), rulerText(expected.labels));
        // Two empty results would compare equal, so at least one number is required. The step must
        // be 1 or more because counting on by 0 would never reach the end of the paper.
        QVERIFY(!marks.labels.empty());
        QVERIFY(marks.labelStep >= 1);
    }

    void numbersStandRightOfTheirLinesWithoutTouching()
    {
        // This ruler has no controller and is never shown; the place of a number is worked out
        // here from the label and the ruler's size alone.
        RulerView ruler;
        ruler.resize(900, 22);
        const QFontMetricsF metrics(RulerView::labelFont());
        QCOMPARE(RulerView::labelFont().pixelSize(), 10);
        for (Unit unit : {Unit::inches, Unit::centimetres}) {
            for (double zoom : {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0}) {
                const RulerScale::Marks marks = RulerScale::marks(unit, zoom, 612, 0);
                for (std::size_t i = 0; i < marks.labels.size(); ++i) {
                    const QPointF at = ruler.labelPosition(marks.labels[i]);
                    // y-up 17 from the bottom edge, two points right of the line.
                    QCOMPARE(at, QPointF(marks.labels[i].x + 2, 22 - 17));
                    // The last number has no neighbour to run into. For the others the text's full
                    // width counts from its shifted start: with inches at zoom 1, a number on the
                    // line at 72 starts at 74 and must end before 144.
                    if (i + 1 < marks.labels.size()) {
                        const double end = at.x() + metrics.horizontalAdvance(marks.labels[i].text);
                        QVERIFY2(end < marks.labels[i + 1].x,
                                 qPrintable(QStringLiteral("%1 at zoom %2").arg(marks.labels[i].text).arg(zoom)));
                    }
                }
            }
        }
    }

    void theMarkersStandOnTheIndentsAtTheBottomEdge()
    {
        const RulerUnit inches(Unit::inches);
        RulerWorld world;
        BaseItem &dialogue = world.caretInDialogue();
        RulerView &ruler = *world.ruler;
        EditorController &controller = *world.world.controller;
        QCOMPARE(ruler.markerLeftInPts(), controller.pageFrame().leftMarkerPos());
        // The page frame measures the right indent from the paper's right edge, while both markers
        // count from the left edge, hence the subtraction. On paper 612 points wide an indent of
        // 150 puts the marker at 462.
        QCOMPARE(ruler.markerRightInPts(), controller.paperWidthPts() - controller.pageFrame().rightMarkerPos());
        // The fixed values tie the markers to the indents set in caretInDialogue(), so the ruler
        // and the page frame cannot merely agree on a wrong place.
        QCOMPARE(ruler.markerLeftInPts(), 100.0);
        QCOMPARE(ruler.markerRightInPts(), controller.paperWidthPts() - 150);
        // The marker picture is 20 pixels square, drawn at half its size, centred on the indent.
        const QRect left = ruler.markerRect(ruler.markerLeftInPts());
        QCOMPARE(left.size(), QSize(10, 10));
        // QRect::bottom() is the last row inside the rectangle. The ruler's own last row is 21, so
        // an expected 20 leaves one row free below the marker.
        QCOMPARE(left.bottom(), 22 - 1 - 1);
        // QRect::center() is a whole pixel and falls short of the middle when the width is even,
        // so half a pixel is added and a difference of up to one is allowed for rounding.
        QVERIFY(std::abs(left.center().x() + 0.5 - world.markerX(ruler.markerLeftInPts())) <= 1);
        // The ruler's zero is the first page's left edge.
        QCOMPARE(ruler.startX(), double(world.world.orderedPageViews().front()->x() - world.world.view->visibleRect().x()));
        Q_UNUSED(dialogue)
    }

    void aPressGrabsAMarkerWithinFourPointsNotFive_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("grabbed");
        QTest::newRow("4 points right") << 4.0 << true;
        QTest::newRow("4 points left") << -4.0 << true;
        QTest::newRow("5 points right") << 5.0 << false;
        QTest::newRow("5 points left") << -5.0 << false;
    }
    void aPressGrabsAMarkerWithinFourPointsNotFive()
    {
        QFETCH(double, distance);
        QFETCH(bool, grabbed);
        RulerWorld world;
        world.caretInDialogue();
        RulerView &ruler = *world.ruler;
        // Both positions are read before the first press, so the right marker is tried at the
        // place it had when the caret was set.
        for (const auto &[marker, moving] : {std::pair{ruler.markerLeftInPts(), RulerView::left},
                                            std::pair{ruler.markerRightInPts(), RulerView::right}}) {
            // The distance is added after the conversion to pixels, so the reach of a press is
            // tested in ruler pixels and does not grow with the zoom.
            const double x = world.markerX(marker) + distance;
            world.press(x);
            QCOMPARE(ruler.moving(), grabbed ? moving : RulerView::none);
            // A grabbed marker jumps to the pointer; a missed one stays.
            const double now = moving == RulerView::left ? ruler.markerLeftInPts() : ruler.markerRightInPts();
            QCOMPARE(world.markerX(now), grabbed ? x : world.markerX(marker));
            // Either way the editor has its guide line until the release, of no width yet.
            QVERIFY(world.world.view->ruleLine());
            QCOMPARE(world.world.view->ruleLine()->width(), 0);
            world.release(x);
            QCOMPARE(ruler.moving(), RulerView::none);
            QVERIFY(!world.world.view->ruleLine());
            // The press may have moved the left marker off its indent, so the markers are read
            // afresh before the right one has its turn.
            world.ruler->updateMarkers();
        }
    }

    void aDragIsClampedBothWaysAndChangesTheIndents_data()
    {
        QTest::addColumn<bool>("rightMarker");
        // An overshoot of 2000 pixels is meant to lie past the bound on either side, so the
        // marker's own limit decides where it stops.
        QTest::addColumn<double>("beyond");
        QTest::newRow("left marker, far left") << false << -2000.0;
        QTest::newRow("left marker, far right") << false << 2000.0;
        QTest::newRow("right marker, far left") << true << -2000.0;
        QTest::newRow("right marker, far right") << true << 2000.0;
    }
    void aDragIsClampedBothWaysAndChangesTheIndents()
    {
        QFETCH(bool, rightMarker);
        QFETCH(double, beyond);
        RulerWorld world;
        BaseItem &dialogue = world.caretInDialogue();
        RulerView &ruler = *world.ruler;
        EditorController &controller = *world.world.controller;
        // All four bounds count from the paper's left edge, those of the right marker too, so they
        // can be compared with the marker positions without conversion.
        const double lowest = rightMarker ? controller.pageFrame().minXForRightMarker() : controller.pageFrame().minXForLeftMarker();
        const double highest = rightMarker ? controller.pageFrame().maxXForRightMarker() : controller.pageFrame().maxXForLeftMarker();
        // Without room between the bounds, the midpoint used below would not be an inside
        // position.
        QVERIFY(lowest < highest);
        const double start = rightMarker ? ruler.markerRightInPts() : ruler.markerLeftInPts();
        world.press(world.markerX(start));
        QCOMPARE(ruler.moving(), rightMarker ? RulerView::right : RulerView::left);

        // Inside the bounds the marker and the indent follow the pointer.
        const double inside = (lowest + highest) / 2;
        world.drag(world.markerX(inside));
        const double marker = rightMarker ? ruler.markerRightInPts() : ruler.markerLeftInPts();
        // The pointer's place goes from points to pixels and back, so a tiny rounding difference
        // is allowed.
        QVERIFY(std::abs(marker - inside) < 1e-9);
        // The marker has already moved when the drag returns; the indent is read from the page
        // frame after the world has settled.
        world.world.settle();
        if (rightMarker)
            QCOMPARE(controller.paperWidthPts() - controller.pageFrame().rightMarkerPos(), marker);
        else
            QCOMPARE(controller.pageFrame().leftMarkerPos(), marker);

        // Beyond them it stops at the bound.
        world.drag(world.markerX(start) + beyond);
        const double clamped = rightMarker ? ruler.markerRightInPts() : ruler.markerLeftInPts();
        // Dragging left ends at the lowest bound and dragging right at the highest, for either
        // marker.
        QVERIFY2(std::abs(clamped - (beyond < 0 ? lowest : highest)) < 1e-9, qPrintable(QString::number(clamped)));
        world.world.settle();
        if (rightMarker)
            QCOMPARE(controller.paperWidthPts() - controller.pageFrame().rightMarkerPos(), clamped);
        else
            QCOMPARE(dialogue.left(), clamped);
        // The guide line stands at the marker, one point wide.
        QWidget *line = world.world.view->ruleLine();
        QVERIFY(line);
        QCOMPARE(line->width(), 1);
        // The line lives in the view's scrolling coordinates while markerX() counts from the
        // ruler's edge, so the scrolled offset is added. The position is cut to a whole pixel
        // before that.
        QCOMPARE(line->x(), world.world.view->visibleRect().x() + int(world.markerX(clamped)));
        world.release(world.markerX(clamped));
    }

    void theCaretFollowsItsTextWhileTheIndentMoves()
    {
        RulerWorld world;
        world.caretInDialogue();
        EditorView &view = *world.world.view;
        view.setFocus(Qt::OtherFocusReason);
        world.world.settle();
        const std::optional<QRect> before = view.caretRectInView();
        QVERIFY(before);
        // Two sources are compared here and after the drag: the place the layout gives the caret,
        // and the bar that is drawn.
        QCOMPARE(view.caret().geometry(), *before);

        // A step of the drag: once the layout has answered, the bar stands where the text put the caret,
        // without a selection change or a blink to move it.
        const double start = world.ruler->markerLeftInPts();
        world.press(world.markerX(start));
        world.drag(world.markerX(start + 30));
        world.world.settle();
        const std::optional<QRect> after = view.caretRectInView();
        QVERIFY(after);
        // If the caret's place had not moved, the comparison below would also hold for a bar that
        // never follows.
        QVERIFY2(after->x() > before->x(), "the indent did not move the caret's place");
        QCOMPARE(view.caret().geometry(), *after);
        world.release(world.markerX(start + 30));
    }

    void theGuideLineStaysAtTheTopWhileTheEditorScrolls()
    {
        RulerWorld world;
        world.caretInDialogue();
        RulerView &ruler = *world.ruler;
        EditorView &view = *world.world.view;
        world.press(world.markerX(ruler.markerLeftInPts()));
        // Here 20 is added outside markerX(), so the step is in pixels, not in points as in the
        // caret test above.
        world.drag(world.markerX(ruler.markerLeftInPts()) + 20);
        QWidget *line = view.ruleLine();
        QVERIFY(line);
        QCOMPARE(line->y(), view.visibleRect().y());
        const int x = line->x();
        QScrollBar *bar = view.scrollArea()->verticalScrollBar();
        bar->setValue(bar->value() + 300);
        QApplication::processEvents();
        QCOMPARE(view.visibleRect().y(), bar->value());
        // To stand still on the screen, the line has to move within the view by as much as the
        // view scrolls: scrolled from 0 to 300, its y must be 300 as well.
        QCOMPARE(line->y(), view.visibleRect().y());
        QCOMPARE(line->x(), x);
        QCOMPARE(line->width(), 1);
        world.release(world.markerX(ruler.markerLeftInPts()));
        QVERIFY(!view.ruleLine());
    }

    void theInchesNotificationRedrawsTheRuler()
    {
        RulerWorld world;
        world.world.settle();
        int paints = 0;
        // Counts paint events as they pass on their way to the ruler. Returning false lets the
        // ruler still handle them, so it is watched without being changed.
        struct Counter : QObject
        {
            int *count;
            explicit Counter(int *c) : count(c) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&paints);
        world.ruler->installEventFilter(&counter);
        // Paints left over from building the window are let through first and the count is set
        // back to 0, so they cannot pass for the answer to the notification.
        QApplication::processEvents();
        paints = 0;
        {
            const RulerUnit centimetres(Unit::centimetres);
            // The ruler reports the new unit before anything is posted; what the notification
            // still has to bring is the repaint. That comes through the event loop, so the check
            // below keeps trying for a while.
            QCOMPARE(world.ruler->unit(), Unit::centimetres);
            NotificationCenter::defaultCenter().post(inchesNotification);
            QTRY_VERIFY(paints > 0);
        }
        world.ruler->removeEventFilter(&counter);
    }

    void aNonEditableRevisionKeepsItsIndentsWhileTheMarkerFollows()
    {
        EditorTestSupport::DocumentSpec spec = RulerWorld::screenplay();
        spec.furtherRevisions = 1;
        RulerWorld world(5, spec);
        EditorController &controller = *world.world.controller;
        QVERIFY(controller.revisions().previousRevision().ok());
        world.world.settle();
        // A revision that follows this one shows that the document now stands on an earlier
        // revision, which is the case being tested.
        QVERIFY(controller.revision().next());
        BaseItem &dialogue = world.caretInDialogue();
        // The indent is set directly on the item and read back here, so the test compares the drag
        // with what the item really holds.
        const double before = dialogue.left();
        RulerView &ruler = *world.ruler;
        const double start = ruler.markerLeftInPts();
        world.press(world.markerX(start));
        world.drag(world.markerX(start) + 15);
        world.world.settle();
        QCOMPARE(dialogue.left(), before);
        // The pointer moved 15 pixels, which is 15 / zoom in points: at a zoom of 1.5 the marker
        // would have moved by 10.
        QVERIFY(std::abs(ruler.markerLeftInPts() - (start + 15 / ruler.zoom())) < 1e-9);
        QCOMPARE(world.world.view->ruleLine()->x(), world.world.view->visibleRect().x() + int(world.markerX(start) + 15));
        world.release(world.markerX(start) + 15);
        // The indent never changed, so reading the markers afresh takes this one back from the
        // pointer to its starting place.
        ruler.updateMarkers();
        QCOMPARE(ruler.markerLeftInPts(), start);
        // Message boxes still open at this point are closed so that they do not stay on the screen
        // during later tests.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(top))
                box->close();
        }
    }

    void screensOfTheRulerMidDrag_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("name");
        QTest::newRow("inches") << int(Unit::inches) << QStringLiteral("RulerInchesDragging");
        QTest::newRow("centimetres") << int(Unit::centimetres) << QStringLiteral("RulerCentimetresDragging");
    }
    void screensOfTheRulerMidDrag()
    {
        QFETCH(int, unit);
        QFETCH(QString, name);
        // The unit is set before the world is built, so the ruler is in that unit from its first
        // paint.
        const RulerUnit chosen{Unit(unit)};
        RulerWorld world;
        world.caretInDialogue();
        RulerView &ruler = *world.ruler;
        world.press(world.markerX(ruler.markerLeftInPts()));
        world.drag(world.markerX(ruler.markerLeftInPts()) - 30);
        world.world.settle();
        QVERIFY(world.world.view->ruleLine());
        // The picture has to be taken before the release, which would remove the guide line from
        // it.
        QVERIFY(!saveScreen(*world.world.window, name).isEmpty());
        world.release(world.markerX(ruler.markerLeftInPts()));
    }
    void theWritePaneKeepsItsRulerAboveTheEditor()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        EditorView &editor = world.editor();
        QVERIFY(writer.ruler());
        // QCOMPARE needs the same type on both sides, so the ruler is cast up to each base.
        // Together the two checks show that the pane's widget and the editor's ruler are one
        // object.
        QCOMPARE(writer.rulerView(), static_cast<QWidget *>(writer.ruler()));
        QCOMPARE(editor.ruler(), static_cast<EditorRuler *>(writer.ruler()));
        QCOMPARE(writer.rulerView()->height(), 22);
        EditorController &controller = *world.controller;
        BaseItem *dialogue = firstOf(controller, ItemType::dialog, 10);
        QVERIFY(dialogue);
        dialogue->setLeft(120);
        world.settle();
        controller.selecting().select(*dialogue, 2, false);
        world.settle();
        // Nothing in this test touches the ruler directly: the indent of 120 reaches it through
        // the selection alone.
        QCOMPARE(writer.ruler()->markerLeftInPts(), 120.0);
        std::vector<PageView *> pages = editor.pageViews();
        // The list of page views is not taken to be in page order, so the first page is found by
        // its lowest number. Its left edge is the ruler's zero.
        const PageView *first = *std::min_element(pages.begin(), pages.end(), [](PageView *a, PageView *b) {
            return a->page().managedNumber() < b->page().managedNumber();
        });
        QCOMPARE(writer.ruler()->startX(), double(first->x() - editor.visibleRect().x()));
        QCOMPARE(writer.ruler()->zoom(), editor.zoomFactor());
    }
};

STORVANE_QTEST(RulerTest)

#include "RulerTest.moc"
