#include "IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArranger.h"

#include "Editor/ChunkUndoManager.h"

#include "support/QtTestRegistry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <cmath>

using namespace IdeaCollectionTesting;

namespace {

using Kind = SelectionObjectsKind;

// A board of `count` cards, more than the arranger computes at once: text cards, pictures, title cards
// and time lines of their own sizes, scattered, every fifth on one stacked point; arrows make them a
// tree, each card the parent of three, from the first card down. Every card is selected.
struct ArrangerBoard
{
    BoardScreenWorld w;
    std::vector<Card *> cards;

    explicit ArrangerBoard(int count = int(IdeaBoardArranger::backgroundCards) + 60)
    {
        for (int i = 0; i < count; ++i) {
            const CardKind kind = i % 11 == 4 ? CardKind::timeline
                : i % 7 == 3                  ? CardKind::image
                : i % 5 == 1                  ? CardKind::title
                                              : CardKind::vanilla;
            const double width = kind == CardKind::timeline ? 600 : kind == CardKind::image ? 400 : 220;
            const double height = kind == CardKind::timeline ? 45 : kind == CardKind::image ? 266 : 150;
            const bool stacked = i % 5 == 0;
            cards.push_back(w.card({kind, QStringLiteral("Card %1").arg(i), stacked ? 40.0 : (i * 7919 % 3000) - 1500.0,
                                    stacked ? -20.0 : (i * 104729 % 2000) - 1000.0, 30, width, height}));
        }
        for (int i = 1; i < count; ++i)
            w.relate(cards[std::size_t(i - 1) / 3], cards[std::size_t(i)]);
        w.settle();
        w.open();
        w.choose(w.plot);
        selectAll();
    }

    void selectAll()
    {
        std::map<Kind, std::vector<Card *>> byKind;
        for (Card *card : cards)
            byKind[card->selectionKind()].push_back(card);
        for (const auto &[kind, list] : byKind)
            w.selectCards(kind, list);
        w.settle();
    }

    // The first card alone, the root of a tree.
    void selectTheRoot()
    {
        for (const Kind kind : {Kind::ideaImage, Kind::ideaTitleCard, Kind::ideaTimeline})
            w.selectCards(kind, {});
        w.selectCards(Kind::ideaCard, {cards.front()});
        w.settle();
    }

    std::vector<CardFrame> frames() const
    {
        std::vector<CardFrame> result;
        for (const Card *card : cards)
            result.push_back({card->x(), card->y(), card->width(), card->height()});
        return result;
    }

    // Lets the worker's answer in, as the event loop would.
    bool waitForTheArranger()
    {
        QElapsedTimer waited;
        waited.start();
        while (w.controller->arranger().isRunning() && waited.elapsed() < 20000) {
            QThread::msleep(2);
            w.world.queue.runPending();
        }
        return !w.controller->arranger().isRunning();
    }
};

QString arrangerFramesDiffer(const std::vector<CardFrame> &a, const std::vector<CardFrame> &b)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 frames against %2").arg(a.size()).arg(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return QStringLiteral("card %1: (%2, %3) against (%4, %5)")
                .arg(i)
                .arg(a[i].x)
                .arg(a[i].y)
                .arg(b[i].x)
                .arg(b[i].y);
    return {};
}

const IdeaArrangement arrangerArrangements[] = {IdeaArrangement::lines, IdeaArrangement::grid, IdeaArrangement::cascade,
                                                IdeaArrangement::treeRight};

} // namespace

class IdeaBoardArrangerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A large board arranged on the worker ends exactly where the board's own arrangement, all on the
    // main thread, puts it; as one undo step that undo takes back whole.
    void aLargeBoardEndsWhereTheBoardsOwnArrangementPutsIt()
    {
        for (const IdeaArrangement arrangement : arrangerArrangements) {
            const QByteArray name = QByteArray::number(int(arrangement));
            std::vector<CardFrame> expected;
            std::vector<double> expectedZ;
            {
                ArrangerBoard direct;
                if (IdeaBoardArrangement::isTree(arrangement))
                    direct.selectTheRoot();
                direct.w.board().arranging().arrange(arrangement);
                expected = direct.frames();
                for (const Card *card : direct.cards)
                    expectedZ.push_back(card->zPosition());
            }
            ArrangerBoard s;
            if (IdeaBoardArrangement::isTree(arrangement))
                s.selectTheRoot();
            const std::vector<CardFrame> before = s.frames();
            QVERIFY2(expected != before, name);
            s.w.world.chunkUndo().addNotch(NotchKind::click);
            s.w.controller->group(arrangement);
            QVERIFY2(s.w.controller->arranger().isRunning(), name);
            QVERIFY2(s.waitForTheArranger(), name);
            const QString differs = arrangerFramesDiffer(s.frames(), expected);
            QVERIFY2(differs.isEmpty(), qPrintable(QString::fromUtf8(name) + QStringLiteral(": ") + differs));
            for (std::size_t i = 0; i < s.cards.size(); ++i)
                QCOMPARE(s.cards[i]->zPosition(), expectedZ[i]);
            QCOMPARE(s.w.world.chunkUndo().undoActionName(), QStringLiteral("Arrange Cards"));
            s.w.world.undo();
            QVERIFY2(arrangerFramesDiffer(s.frames(), before).isEmpty(), name);
        }
    }

    // A card moved while the worker computes: the answer, made for the card where it was, is not
    // written; the board is arranged again from where the card now is.
    void aCardMovedMeanwhileIsArrangedFromItsNewPlace()
    {
        ArrangerBoard s;
        s.w.controller->group(IdeaArrangement::grid);
        QVERIFY(s.w.controller->arranger().isRunning());
        s.cards[3]->setX(s.cards[3]->x() + 333);
        s.cards[3]->setY(s.cards[3]->y() - 77);
        const std::optional<IdeaArrangementPlan> now = s.w.board().arranging().planArrangement(IdeaArrangement::grid);
        QVERIFY(now);
        const std::vector<CardFrame> expected =
            IdeaBoardArrangement::arrange(IdeaArrangement::grid, now->frames).frames;
        QVERIFY(s.waitForTheArranger());
        std::vector<CardFrame> arranged;
        for (const Card *card : now->cards)
            arranged.push_back({card->x(), card->y(), card->width(), card->height()});
        const QString differs = arrangerFramesDiffer(arranged, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The cards of a board cleared of its selection meanwhile stay where they are.
    void aSelectionGoneMeanwhileArrangesNothing()
    {
        ArrangerBoard s;
        const std::vector<CardFrame> before = s.frames();
        s.w.controller->group(IdeaArrangement::lines);
        s.w.board().clickedBackground();
        QVERIFY(s.waitForTheArranger());
        QVERIFY(arrangerFramesDiffer(s.frames(), before).isEmpty());
    }

    // A small board is arranged at once, within the command.
    void aSmallBoardIsArrangedAtOnce()
    {
        ArrangerBoard s(12);
        const std::vector<CardFrame> before = s.frames();
        s.w.controller->group(IdeaArrangement::grid);
        QVERIFY(!s.w.controller->arranger().isRunning());
        QVERIFY(!arrangerFramesDiffer(s.frames(), before).isEmpty());
    }
};

STORVANE_QTEST(IdeaBoardArrangerTest)

#include "IdeaBoardArrangerTest.moc"
