#include "IdeaCollectionTestSupport.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Layers/Layer.h"
#include "support/QtTestRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <functional>

using namespace IdeaCollectionTesting;

namespace {

// Gathers the area of every paint of the watched widget.
class IdeaBoardPaintedArea final : public QObject
{
public:
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// "Plot" shown and painted: six cards in two rows, the first three joined by arrows.
struct IdeaBoardRepaintBoard
{
    BoardScreenWorld w;
    std::vector<Card *> cards;
    IdeaBoardPaintedArea area;

    IdeaBoardRepaintBoard()
    {
        for (int i = 0; i < 6; ++i)
            cards.push_back(w.card({CardKind::vanilla, QStringLiteral("Card %1").arg(i + 1), (i % 3) * 260.0 - 260,
                                    (i / 3) * -200.0 + 100, double(10 + i), 200, 140}));
        w.relate(cards[0], cards[1]);
        w.relate(cards[1], cards[2]);
        w.settle();
        w.open();
        w.choose(w.plot);
        // The window's first showing and its activation (the board takes the focus) repaint the whole
        // board; the changes under test come after.
        if (!QTest::qWaitForWindowActive(w.host.get()))
            qWarning("The board's window was not activated");
        deliver();
        w.board().viewport()->installEventFilter(&area);
    }

    // Paints what is waiting to be painted.
    void deliver()
    {
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    QRect viewRectOf(const Card *card) const
    {
        const IdeaComponent *layer = w.board().cardViewOf(card);
        return layer ? w.board().mapFromScene(layer->frame()).boundingRect() : QRect();
    }

    // What the window shows of the board now, and what a paint of the whole board gives.
    QImage shown() const
    {
        QWidget *viewport = w.board().viewport();
        const QPoint at = viewport->mapTo(w.host.get(), QPoint(0, 0));
        return w.host->screen()
            ->grabWindow(w.host->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage wholePaint() const { return w.board().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

class IdeaBoardRepaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After a change the window shows what a paint of the whole board shows: whatever the change asked
    // to repaint covered everything it changed.
    void aChangeLeavesNothingStale()
    {
        struct Case
        {
            const char *name;
            std::function<QRect(IdeaBoardRepaintBoard &)> change;
        };
        const std::vector<Case> cases{
            {"a card's title",
             [](IdeaBoardRepaintBoard &s) {
                 s.cards[4]->setTitle(QStringLiteral("Renamed"));
                 s.w.settle();
                 return s.viewRectOf(s.cards[4]);
             }},
            {"a card added",
             [](IdeaBoardRepaintBoard &s) {
                 s.w.controller->addAction(IdeaCollectionViewController::itemTextCard)->trigger();
                 s.w.settle();
                 return s.w.board().mapFromScene(s.w.board().cardViews().back()->frame()).boundingRect();
             }},
            {"a card with an arrow deleted",
             [](IdeaBoardRepaintBoard &s) {
                 const QRect card = s.viewRectOf(s.cards[2]);
                 const QRect neighbour = s.viewRectOf(s.cards[1]);
                 s.w.context().deleteObject(s.cards[2]);
                 s.w.settle();
                 // The arrow ran from the neighbour's centre to the card's.
                 return card.united(QRect(neighbour.center(), card.center()).normalized());
             }},
            {"a card moved",
             [](IdeaBoardRepaintBoard &s) {
                 const QRect before = s.viewRectOf(s.cards[5]);
                 s.cards[5]->setX(s.cards[5]->x() + 30);
                 s.w.settle();
                 return before.united(s.viewRectOf(s.cards[5]));
             }},
        };
        for (const Case &each : cases) {
            IdeaBoardRepaintBoard s;
            QVERIFY(s.w.board().cardViews().size() == 6);
            s.area.painted = QRegion();
            const QRect touched = each.change(s);
            s.deliver();
            // The card's area was painted, and nothing painted earlier stays stale anywhere.
            // (A card added where the board has no room in view grows the board, whose scroll bars then
            // take a strip of the view: what was painted there counts for nothing.)
            const QRect view = s.w.board().viewport()->rect();
            QVERIFY2(s.area.painted.intersected(view).intersected(touched) == QRegion(touched.intersected(view)),
                     each.name);
            QVERIFY2(s.shown() == s.wholePaint(), each.name);
        }
    }

    // A card added paints its own place and that of the card it takes the selection from (both within one
    // rectangle), nothing else of the board.
    void anAddedCardPaintsItsOwnArea()
    {
        IdeaBoardRepaintBoard s;
        // Zoomed out, the board has room in view for new cards, which therefore neither grow it nor
        // scroll it.
        s.w.controller->assign(0.5);
        s.deliver();
        QAction *textCard = s.w.controller->addAction(IdeaCollectionViewController::itemTextCard);
        textCard->trigger();
        s.w.settle();
        s.deliver();
        const IdeaComponent *before = s.w.board().cardViews().back();
        // Its place with its shadow, and the resize handles at its corners.
        const auto placeOf = [&s](const IdeaComponent *card) {
            const QRectF frame = card->frame().adjusted(-12, -12, 12, 12);
            return s.w.board().mapFromScene(card->item()->sceneBoundingRect().united(frame)).boundingRect();
        };
        const QRect selectedBefore = placeOf(before);
        s.area.painted = QRegion();
        textCard->trigger();
        s.w.settle();
        s.deliver();
        QVERIFY(s.w.board().cardViews().size() == 8);
        const QRect own = placeOf(s.w.board().cardViews().back());
        QVERIFY(s.area.painted.intersected(own) == QRegion(own));
        // The view widens what it repaints by two pixels for antialiasing, and by one more where an edge
        // falls on half a pixel at this zoom; nothing beyond.
        QVERIFY(s.area.painted.subtracted(own.united(selectedBefore).adjusted(-3, -3, 3, 3)).isEmpty());
        QVERIFY(s.shown() == s.wholePaint());
    }

    // After a new zoom every card is drawn from a picture made at that zoom: the window shows what the
    // board paints when every picture is made afresh.
    void aZoomedBoardIsDrawnAtItsNewScale()
    {
        for (const double zoom : {0.5, 1.7}) {
            IdeaBoardRepaintBoard s;
            s.w.controller->assign(1.0);
            s.deliver();
            s.w.controller->assign(zoom);
            s.deliver();
            const QImage zoomed = s.shown();
            s.w.board().rootLayer().forSelfAndEachChild([](Layer &layer) { layer.setNeedsDisplay(); });
            s.deliver();
            QVERIFY2(zoomed == s.shown(), qPrintable(QString::number(zoom)));
            QVERIFY2(zoomed == s.wholePaint(), qPrintable(QString::number(zoom)));
        }
    }

    // A new selection changes two cards' looks; the window shows them as a whole paint does.
    void aNewSelectionLeavesNothingStale()
    {
        IdeaBoardRepaintBoard s;
        s.w.selectCards(SelectionObjectsKind::ideaCard, {s.cards[3]});
        s.w.settle();
        s.deliver();
        s.area.painted = QRegion();
        s.w.selectCards(SelectionObjectsKind::ideaCard, {s.cards[5]});
        s.w.settle();
        s.deliver();
        QVERIFY(!s.area.painted.isEmpty());
        QVERIFY(s.shown() == s.wholePaint());
    }
};

STORVANE_QTEST(IdeaBoardRepaintTest)

#include "IdeaBoardRepaintTest.moc"
