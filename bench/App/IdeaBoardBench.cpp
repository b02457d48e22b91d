#include "BenchPaintCounter.h"

#include "Storvane/Panes/CreativeCorner/IdeaBoardTestSupport.h"
#include "Storvane/Panes/CreativeCorner/IdeaCollection/IdeaCollectionTestSupport.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/ResizeHandles.h"
#include "Components/IdeaCards/Snapping/SnapLineContainer.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>

#include <benchmark/benchmark.h>

namespace {

using namespace IdeaBoardTesting;

// A 1400 × 900 board of 300 cards (text cards with a title card and a picture card in every ten) in 20
// columns and 15 rows, and 300 relations, each card to its right and lower neighbours.
struct IdeaBoardBenchBoard
{
    BoardWorld board;
    BenchPaintCounter counter;

    explicit IdeaBoardBenchBoard(qreal zoom = 1)
    {
        for (int i = 0; i < 300; ++i) {
            const CardKind kind = i % 10 == 3 ? CardKind::title : i % 10 == 7 ? CardKind::image : CardKind::vanilla;
            board.card({kind, QStringLiteral("Card %1: the market at dawn").arg(i + 1), (i % 20) * 240.0 - 2280,
                        (i / 20) * 190.0 - 1330, 200, 150, 10});
        }
        for (int i = 0; board.relations.size() < 300; ++i) {
            const int right = i % 20 < 19 ? i + 1 : -1;
            const int below = i + 20 < 300 ? i + 20 : -1;
            if (right >= 0)
                board.relate(board.cards[size_t(i)], board.cards[size_t(right)]);
            if (below >= 0 && board.relations.size() < 300)
                board.relate(board.cards[size_t(i)], board.cards[size_t(below)]);
        }
        board.view.InfiniteView::setInfiniteViewZoom(zoom);
        board.view.resize(1400, 900);
    }
};

void BM_IdeaBoardChangeCollection(benchmark::State &state)
{
    IdeaBoardBenchBoard bench;
    IdeaView &view = bench.board.view;
    for (auto _ : state) {
        view.changeCollection(bench.board.cards, bench.board.relations);
        view.moveCardViewsToTheirPositions();
        view.refreshArrows();
    }
    if (view.cardViews().size() != 300 || view.arrows().size() != 300)
        state.SkipWithError("the board does not show 300 cards and 300 arrows");
}
BENCHMARK(BM_IdeaBoardChangeCollection)->Unit(benchmark::kMillisecond);

void BM_IdeaBoardRefreshArrowsAndMoveCards(benchmark::State &state)
{
    IdeaBoardBenchBoard bench;
    IdeaView &view = bench.board.view;
    view.changeCollection(bench.board.cards, bench.board.relations);
    Card *first = bench.board.cards.front();
    float shift = 1;
    for (auto _ : state) {
        first->setX(first->x() + shift);
        shift = -shift;
        view.moveCardViewsToTheirPositions();
        view.refreshArrows();
    }
    const QPointF centre = view.cardViewOf(first)->frame().center();
    if (view.arrows().front()->start() != centre)
        state.SkipWithError("the first arrow does not start at its moved card");
}
BENCHMARK(BM_IdeaBoardRefreshArrowsAndMoveCards)->Unit(benchmark::kMillisecond);

// A tree of 200 cards: a root with eleven children, each the head of a chain of up to 19.
void BM_IdeaBoardTreeLayout(benchmark::State &state)
{
    BoardWorld board;
    Card *root = board.card({CardKind::vanilla, QStringLiteral("Root"), 0, 0});
    for (int branch = 0; branch < 11; ++branch) {
        Card *parent = root;
        for (int depth = 0; depth < 19 && board.cards.size() < 200; ++depth) {
            Card *child = board.card({CardKind::vanilla, QStringLiteral("Card"), branch * 230.0, depth * 170.0 + 200});
            board.relate(parent, child);
            parent = child;
        }
    }
    board.show();
    board.select(SelectionObjectsKind::ideaCard, {root});
    for (auto _ : state)
        board.view.arranging().arrange(IdeaArrangement::treeUp);
    std::size_t inTree = 0;
    for (const auto &[parent, kids] : board.view.arranging().children())
        inTree += kids.size();
    if (board.cards.size() != 200 || inTree != 199)
        state.SkipWithError("the tree does not hold the 200 cards");
}
BENCHMARK(BM_IdeaBoardTreeLayout)->Unit(benchmark::kMillisecond);

// The whole board, every card in view at zoom 0.3, painted again.
void BM_IdeaBoardPaint(benchmark::State &state)
{
    IdeaBoardBenchBoard bench(0.3);
    IdeaView &view = bench.board.view;
    view.changeCollection(bench.board.cards, bench.board.relations);
    view.moveCardViewsToTheirPositions();
    view.refreshArrows();
    view.show();
    QCoreApplication::processEvents();
    view.centerViewPort();
    view.viewport()->installEventFilter(&bench.counter);
    const int before = bench.counter.paints;
    for (auto _ : state)
        view.viewport()->repaint();
    if (bench.counter.paints - before < int(state.iterations()))
        state.SkipWithError("the viewport was not painted on every iteration");
}
BENCHMARK(BM_IdeaBoardPaint)->Unit(benchmark::kMillisecond);

// --- Mouse gestures on a shown board of 1400 × 900 at zoom 0.3, every card in view.

struct IdeaBoardMouseBench
{
    IdeaBoardBenchBoard bench{0.3};
    IdeaView &view = bench.board.view;

    IdeaBoardMouseBench()
    {
        view.changeCollection(bench.board.cards, bench.board.relations);
        view.show();
        QCoreApplication::processEvents();
        const QPointF middle = view.elementsBoundingBoxInInternalUnits().center();
        view.viewportX = middle.x();
        view.viewportY = middle.y();
        view.resizeViewToContainAllElementsAndAMargin();
        view.centerViewPort();
    }

    void send(QEvent::Type type, const QPointF &boardPx, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *viewport = view.viewport();
        const QPointF local = view.mapFromScene(boardPx);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    void press(const QPointF &at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void drag(const QPointF &at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF &at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // A point of the card's body, away from its disc and its handle.
    QPointF body(const Card *card) const
    {
        const QRectF frame = view.cardViewOf(card)->frame();
        return frame.topLeft() + QPointF(frame.width() * 0.25, frame.height() * 0.25);
    }
};

// One drag step of a card among 299 resting ones (more than the 200 asked for): snap search, layer moves,
// arrows, handles and the repaint request.
void BM_IdeaBoardMoveDragStep(benchmark::State &state)
{
    IdeaBoardMouseBench mouse;
    Card *moved = mouse.bench.board.cards[150];
    const QPointF start = mouse.body(moved);
    mouse.press(start);
    const QPointF before = mouse.view.cardViewOf(moved)->position();
    qreal step = 7;
    for (auto _ : state) {
        mouse.drag(start + QPointF(step, step / 2));
        step = step == 7 ? 23 : 7;
    }
    const bool moving = mouse.view.input().draggingType() == DraggingType::movingCards
        && mouse.view.cardViewOf(moved)->position() != before && !mouse.view.input().snapLines().staHorizontalSnapLines().empty();
    mouse.release(start);
    if (!moving)
        state.SkipWithError("the card did not move among resting snap lines");
}
BENCHMARK(BM_IdeaBoardMoveDragStep)->Unit(benchmark::kMillisecond);

void BM_IdeaBoardResizeDragStep(benchmark::State &state)
{
    IdeaBoardMouseBench mouse;
    Card *resized = mouse.bench.board.cards[150];
    const QPointF start = handleRect(0, *mouse.view.cardViewOf(resized)).center();
    mouse.press(start);
    const qreal widthBefore = mouse.view.cardViewOf(resized)->bounds().width();
    qreal step = 9;
    for (auto _ : state) {
        mouse.drag(start + QPointF(step, -step));
        step = step == 9 ? 31 : 9;
    }
    const bool resizing = mouse.view.input().draggingType() == DraggingType::resizingCard
        && mouse.view.cardViewOf(resized)->bounds().width() != widthBefore;
    mouse.release(start);
    if (!resizing)
        state.SkipWithError("the card was not resized");
}
BENCHMARK(BM_IdeaBoardResizeDragStep)->Unit(benchmark::kMillisecond);

// A press on a card of a board of 300: the selection and every resting card's snap lines.
void BM_IdeaBoardPress(benchmark::State &state)
{
    IdeaBoardMouseBench mouse;
    Card *pressed = mouse.bench.board.cards[150];
    const QPointF at = mouse.body(pressed);
    std::size_t resting = 0;
    for (auto _ : state) {
        mouse.press(at);
        state.PauseTiming();
        resting = mouse.view.input().snapLines().staHorizontalSnapLines().size();
        mouse.release(at);
        state.ResumeTiming();
    }
    if (resting < 299 * 3 || mouse.view.selectedCards() != std::vector<Card *>{pressed})
        state.SkipWithError("the press did not select the card among the resting snap lines");
}
BENCHMARK(BM_IdeaBoardPress)->Unit(benchmark::kMillisecond);

} // namespace

// --- The board screen: its controller, toolbar and model notices.

namespace {


using namespace IdeaCollectionTesting;

// The area that the watched widgets painted (as their event filter).
class BenchPaintRegion final : public QObject
{
public:
    QRegion region;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
    qint64 pixels() const
    {
        qint64 sum = 0;
        for (const QRect &rect : region)
            sum += qint64(rect.width()) * rect.height();
        return sum;
    }
};

// The board screen shown in its window with "Plot": 200 cards (a title card and a picture card in every
// ten) in 20 columns and 10 rows, and 150 arrows, each card to its right neighbour, and an empty board
// "Empty". Each timed step ends with the canvas painted.
struct IdeaCollectionBenchBoard
{
    BoardScreenWorld w;
    BenchPaintCounter counter;
    IdeaCollection *empty = nullptr;

    IdeaCollectionBenchBoard()
    {
        std::vector<Card *> cards;
        for (int i = 0; i < 200; ++i) {
            const CardKind kind = i % 10 == 3 ? CardKind::title : i % 10 == 7 ? CardKind::image : CardKind::vanilla;
            cards.push_back(w.card({kind, QStringLiteral("Card %1: the market at dawn").arg(i + 1),
                                    (i % 20) * 240.0 - 2280, (i / 20) * 190.0 - 850, double(10 + i)}));
        }
        int arrows = 0;
        for (int i = 0; i < 200 && arrows < 150; ++i)
            if (i % 20 < 19) {
                w.relate(cards[std::size_t(i)], cards[std::size_t(i + 1)]);
                ++arrows;
            }
        empty = newIdeaCollection(w.context(), &w.revision(), QStringLiteral("Empty"), 1);
        w.settle();
        w.open();
        w.choose(w.plot);
        w.board().viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();
    }

    bool complete() const { return w.board().cardViews().size() >= 200 && w.board().arrows().size() == 150; }

    void paint() { w.board().viewport()->repaint(); }
};

void BM_IdeaCollectionAssignZoom(benchmark::State &state)
{
    IdeaCollectionBenchBoard bench;
    if (!bench.complete())
        state.SkipWithError("the board does not show 200 cards and 150 arrows");
    const int before = bench.counter.paints;
    double zoom = 0.5;
    for (auto _ : state) {
        bench.w.controller->assign(zoom);
        bench.paint();
        zoom = zoom == 0.5 ? 1.0 : 0.5;
    }
    if (bench.counter.paints - before < int(state.iterations()))
        state.SkipWithError("the canvas was not painted on every iteration");
    const qreal zoomNow = bench.w.board().infiniteViewZoom();
    if (bench.w.board().cardViews().front()->affineTransform().m11() != zoomNow)
        state.SkipWithError("the cards did not take the zoom");
}
BENCHMARK(BM_IdeaCollectionAssignZoom)->Unit(benchmark::kMillisecond);

// From the add pop-up's text card item through the model's notice to the new layer painted: the paint is
// the one Qt schedules for what changed (the scene's dirty items), as on screen, and it must cover the new
// card where it lies in the view.
void BM_IdeaCollectionAddCard(benchmark::State &state)
{
    IdeaCollectionBenchBoard bench;
    if (!bench.complete())
        state.SkipWithError("the board does not show 200 cards and 150 arrows");
    QAction *textCard = bench.w.controller->addAction(IdeaCollectionViewController::itemTextCard);
    IdeaView &view = bench.w.board();
    BenchPaintRegion painted;
    view.viewport()->installEventFilter(&painted);
    std::size_t shown = view.cardViews().size();
    qint64 paintedPixels = 0;
    for (auto _ : state) {
        painted.region = QRegion();
        textCard->trigger();
        bench.w.settle();
        const int paints = painted.paints;
        for (int pass = 0; pass < 10 && painted.paints == paints; ++pass)
            QCoreApplication::processEvents();
        if (view.cardViews().size() != ++shown) {
            state.SkipWithError("the new card was not shown");
            break;
        }
        const QGraphicsItem *added = view.cardViews().back()->item();
        const QRect place = view.mapFromScene(added->sceneBoundingRect()).boundingRect() & view.viewport()->rect();
        if (place.isEmpty() || !QRegion(place).subtracted(painted.region).isEmpty()) {
            state.SkipWithError("the new card's place was not painted");
            break;
        }
        paintedPixels += painted.pixels();
    }
    // How much of the view each addition painted, in pixels.
    state.counters["painted_px"] = benchmark::Counter(double(paintedPixels), benchmark::Counter::kAvgIterations);
}
// A fixed count keeps the board near its 200 cards, and every new card of the cascade in the view.
BENCHMARK(BM_IdeaCollectionAddCard)->Unit(benchmark::kMillisecond)->Iterations(30);

// Choosing "Plot" in the outline while the empty board is shown, to the board painted.
void BM_IdeaCollectionSwitchFromEmpty(benchmark::State &state)
{
    IdeaCollectionBenchBoard bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.w.choose(bench.empty);
        if (!bench.w.board().cardViews().empty())
            state.SkipWithError("the empty board shows cards");
        const int before = bench.counter.paints;
        state.ResumeTiming();
        bench.w.choose(bench.w.plot);
        bench.paint();
        if (!bench.complete() || bench.counter.paints == before) {
            state.SkipWithError("the board was not shown and painted");
            break;
        }
    }
}
BENCHMARK(BM_IdeaCollectionSwitchFromEmpty)->Unit(benchmark::kMillisecond);

} // namespace
