#include "BenchPaintCounter.h"

#include "Storvane/Panes/CreativeCorner/CreativeCornerCards/CreativeCornerTestSupport.h"

#include "Kit/Outline/OutlineModel.h"

#include "Services/Constants.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

using namespace CreativeCornerTesting;

// The Creative Corner of a document with 2,000 text cards in 50 collections of 40, every collection
// expanded, in a window of 1300 × 800.
struct CreativeCornerBenchStory
{
    CreativeCornerWorld w;
    BenchPaintCounter counter;
    std::vector<IdeaCollection *> collections;

    CreativeCornerBenchStory()
    {
        const QString places[] = {QStringLiteral("harbour"), QStringLiteral("lighthouse"), QStringLiteral("market"),
                                  QStringLiteral("ferry"), QStringLiteral("archive")};
        for (int c = 0; c < 50; ++c) {
            IdeaCollection *collection = w.collection(QStringLiteral("Collection %1").arg(c + 1));
            collections.push_back(collection);
            for (int i = 0; i < 40; ++i)
                w.card(collection, CardKind::vanilla, QStringLiteral("Card %1.%2").arg(c + 1).arg(i + 1),
                       QStringLiteral("Someone walks to the %1 at dawn").arg(places[(c + i) % 5]));
        }
        w.settle();
        w.show();
        for (IdeaCollection *collection : collections)
            w.outlineView().expandItem(w.outline().rowObjectFor(collection));
        w.settle();
        // Painting waits for the window to be on the screen.
        if (!QTest::qWaitForWindowExposed(w.host.get()))
            qWarning("The Creative Corner's window was not exposed");
        w.outlineView().viewport()->installEventFilter(&counter);
    }
};

// One keystroke in the search field ("lig" → "ligh"): the filter, the board's matches and the expansion,
// up to the outline painted.
void BM_CreativeCornerSearchKeystroke(benchmark::State &state)
{
    CreativeCornerBenchStory bench;
    QLineEdit *field = bench.w.outline().searchField();
    QTest::keyClicks(field, QStringLiteral("lig"));
    bench.w.settle();
    const int before = bench.counter.paints;
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_H);
        bench.w.outlineView().viewport()->repaint();
        state.PauseTiming();
        QTest::keyClick(field, Qt::Key_Backspace);
        bench.w.settle();
        state.ResumeTiming();
    }
    QTest::keyClick(field, Qt::Key_H);
    // A fifth of the cards, in every collection, is at the lighthouse.
    if (bench.counter.paints - before < int(state.iterations()) || bench.w.outlineView().numberOfRows() != 50 + 400)
        state.SkipWithError(QStringLiteral("the search did not filter, expand and paint the outline (%1 paints, %2 rows)")
                                .arg(bench.counter.paints - before)
                                .arg(bench.w.outlineView().numberOfRows())
                                .toStdString()
                                .c_str());
}
BENCHMARK(BM_CreativeCornerSearchKeystroke)->Unit(benchmark::kMillisecond);

// A card dropped from one collection onto the next, the model's notice delivered to the outline and the
// board, up to the outline painted. The card goes back and forth.
void BM_CreativeCornerCardDropBetweenCollections(benchmark::State &state)
{
    CreativeCornerBenchStory bench;
    OutlineModel &model = bench.w.outlineView().outlineModel();
    IdeaCollection *from = bench.collections[0];
    IdeaCollection *to = bench.collections[1];
    const int before = bench.counter.paints;
    for (auto _ : state) {
        Card *card = from->cardsAsArray().front();
        auto data = std::make_unique<QMimeData>();
        data->setData(outlineDraggingType, card->dragCode().toUtf8());
        const QModelIndex target = model.indexOf(bench.w.outline().rowObjectFor(to));
        if (!model.dropMimeData(data.get(), Qt::MoveAction, 3, 0, target)) {
            state.SkipWithError("the drop was refused");
            break;
        }
        bench.w.settle();
        bench.w.outlineView().viewport()->repaint();
        std::swap(from, to);
    }
    const std::size_t first = bench.collections[0]->cardsAsArray().size();
    const std::size_t second = bench.collections[1]->cardsAsArray().size();
    if (bench.counter.paints - before < int(state.iterations()) || first + second != 80)
        state.SkipWithError(QStringLiteral("the cards did not move or the outline was not painted (%1 paints, %2 cards)")
                                .arg(bench.counter.paints - before)
                                .arg(first + second)
                                .toStdString()
                                .c_str());
}
BENCHMARK(BM_CreativeCornerCardDropBetweenCollections)->Unit(benchmark::kMillisecond);

} // namespace
