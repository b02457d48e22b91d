/*
 * Checks the two resize handles that a ResizeHandles object adds to the board's root layer: their
 * look, where handleRect puts them, when they show, and how their dots pulse. The tests place card
 * and timeline layers on a fake board, pass the selected ones to refresh, and read the handle
 * layers and dot animations back. The handles exist from construction on and are shown or hidden
 * by opacity, so a refresh has to undo what the one before it showed. Frames are in board pixels
 * with y growing upwards.
 */
#include "BoardPartsTestSupport.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"

#include "support/QtTestRegistry.h"

#include <QTest>
#include <QVariantAnimation>

using namespace BoardPartsTesting;
using namespace IdeaCardsTesting;

namespace {

// The centre and size are in the board's own units, before zoom. The centre goes in as floats; the
// whole numbers used here survive that exactly, so no rounding creeps into the frames derived from
// them.
Card *resizeHandlesTestCard(PaneWorld &world, CardKind kind, QPointF centre, QSizeF size)
{
    CardValues values;
    values.kind = kind;
    values.title = kind == CardKind::timeline ? QString() : QStringLiteral("A card");
    values.width = size.width();
    values.height = size.height();
    Card *card = makeCard(world, values);
    card->setX(float(centre.x()));
    card->setY(float(centre.y()));
    return card;
}

} // namespace

class ResizeHandlesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHandlesAreGreySquaresWithAWhiteDotAboveTheCards()
    {
        FakeBoard board;
        ResizeHandles handles(board.root);
        QCOMPARE(int(board.root.sublayers().size()), 2);
        for (int i = 0; i < 2; ++i) {
            const ResizeLayer &outer = handles.handleLayer(i);
            QCOMPARE(outer.superlayer(), &board.root);
            QCOMPARE(outer.zPosition(), ResizeHandles::handleZ);
            QCOMPARE(outer.opacity(), 0.0);
            QCOMPARE(outer.backgroundColor(), std::optional(QColor::fromRgbF(0.38, 0.38, 0.38)));
            QCOMPARE(outer.cornerRadius(), 5.0);
            QCOMPARE(outer.borderWidth(), 0.0);
            QCOMPARE(outer.shadowOpacity(), 0.0);
            // A 5 × 5 dot at 2.5 is centred in a 10 × 10 handle, and a radius of half the side
            // makes both of them round.
            const ResizeLayer &dot = handles.dot(i);
            QCOMPARE(dot.superlayer(), &outer);
            QCOMPARE(dot.backgroundColor(), std::optional(QColor(Qt::white)));
            QCOMPARE(dot.cornerRadius(), 2.5);
            QCOMPARE(dot.frame(), QRectF(2.5, 2.5, 5, 5));
        }
    }

    void handleSquaresLieJustOutsideTheCard()
    {
        PaneWorld world;
        FakeBoard board;
        // At zoom 0.5 the text card's centre (400, 600) lands on (200, 300) and its 200 × 160
        // shrinks to 100 × 80, which gives the frame checked below. The handle's 10 pixels are not
        // halved with it.
        board.zoom = 0.5;
        auto *text = board.place(std::make_unique<CardLayer>(
            &board, resizeHandlesTestCard(world, CardKind::vanilla, QPointF(400, 600), QSizeF(200, 160)), 1, 0, testDisc()));
        auto *timeline = board.place(std::make_unique<TimeLineLayer>(
            &board, resizeHandlesTestCard(world, CardKind::timeline, QPointF(1000, 200), QSizeF(600, 45)), 1, 0));
        // The text card's frame is (150, 260, 100, 80): the square centres on (250 + 6, 260 − 6).
        QCOMPARE(text->frame(), QRectF(150, 260, 100, 80));
        QCOMPARE(handleRect(0, *text), QRectF(251, 249, 10, 10));
        // The timeline's frame is (350, 88.75, 300, 22.5): squares 10.5 outside both sides.
        const QRectF frame = timeline->frame();
        QCOMPARE(frame, QRectF(350, 88.75, 300, 22.5));
        // The left square centres on 350 − 10.5 = 339.5 and the right one on 650 + 10.5 = 660.5,
        // both at the middle height of 100. There is no third handle, so index 2 gives an empty
        // rectangle.
        QCOMPARE(handleRect(0, *timeline), QRectF(frame.left() - 10.5 - 5, frame.center().y() - 5, 10, 10));
        QCOMPARE(handleRect(1, *timeline), QRectF(frame.right() + 10.5 - 5, frame.center().y() - 5, 10, 10));
        QCOMPARE(handleRect(2, *timeline), QRectF());
    }

    void theyShowForExactlyOneSelectedCard()
    {
        PaneWorld world;
        FakeBoard board;
        auto *text = board.place(std::make_unique<CardLayer>(
            &board, resizeHandlesTestCard(world, CardKind::vanilla, QPointF(300, 300), QSizeF(200, 160)), 1, 0, testDisc()));
        auto *timeline = board.place(std::make_unique<TimeLineLayer>(
            &board, resizeHandlesTestCard(world, CardKind::timeline, QPointF(500, 100), QSizeF(600, 45)), 1, 0));
        // The same handles go through all the selections below, so each step also shows that the
        // last one was cleared: the timeline turns the second handle on, and selecting both cards
        // has to turn both off.
        ResizeHandles handles(board.root);
        // Collects the frames of the visible handles in index order. A pulse must run exactly
        // while its handle is visible; if one disagrees, the result is a single impossible
        // rectangle, which fails the comparisons with expected frames and the checks for empty
        // alike.
        const auto shown = [&] {
            std::vector<QRectF> frames;
            for (int i = 0; i < 2; ++i) {
                if (handles.handleLayer(i).opacity() > 0)
                    frames.push_back(handles.handleLayer(i).frame());
                const bool pulsing = handles.dotAnimation(i).state() == QAbstractAnimation::Running;
                if (pulsing != (handles.handleLayer(i).opacity() > 0))
                    return std::vector<QRectF>{QRectF(-1, -1, -1, -1)};
            }
            return frames;
        };

        handles.refresh({});
        QVERIFY(shown().empty());
        handles.refresh({text});
        // The expected frames come from handleRect, whose numbers the test above pins down; here
        // the question is which handles show.
        QCOMPARE(shown(), std::vector<QRectF>{handleRect(0, *text)});
        handles.refresh({timeline});
        QCOMPARE(shown(), (std::vector<QRectF>{handleRect(0, *timeline), handleRect(1, *timeline)}));
        handles.refresh({text, timeline});
        QVERIFY(shown().empty());
        // A list of one that holds a null pointer counts as no selection, so looking at the length
        // is not enough.
        handles.refresh({nullptr});
        QVERIFY(shown().empty());
    }

    void theDotPulsesFromFullToHalfAndBackForever()
    {
        PaneWorld world;
        FakeBoard board;
        auto *text = board.place(std::make_unique<CardLayer>(
            &board, resizeHandlesTestCard(world, CardKind::vanilla, QPointF(300, 300), QSizeF(200, 160)), 1, 0, testDisc()));
        ResizeHandles handles(board.root);
        handles.refresh({text});
        // This reference is used again after the selection is cleared, so refresh has to stop the
        // animation and keep the object alive.
        const QVariantAnimation &pulse = handles.dotAnimation(0);
        QCOMPARE(pulse.state(), QAbstractAnimation::Running);
        QCOMPARE(pulse.startValue().toReal(), 1.0);
        QCOMPARE(pulse.keyValueAt(0.5).toReal(), 0.5);
        QCOMPARE(pulse.endValue().toReal(), 1.0);
        // A quarter second each way at half speed.
        QCOMPARE(pulse.duration(), 1000);
        QCOMPARE(pulse.loopCount(), -1);
        // The pulse drives the dot.
        QTRY_VERIFY(handles.dot(0).opacity() < 0.95);
        // The wait above runs the event loop, without which the animation would not advance. The
        // dot may be anywhere in its cycle by now, so all that can be tested is the lower bound.
        QVERIFY(handles.dot(0).opacity() >= 0.5);
        handles.refresh({});
        QCOMPARE(pulse.state(), QAbstractAnimation::Stopped);
        QCOMPARE(handles.handleLayer(0).opacity(), 0.0);
    }
};

STORVANE_QTEST(ResizeHandlesTest)

#include "ResizeHandlesTest.moc"
