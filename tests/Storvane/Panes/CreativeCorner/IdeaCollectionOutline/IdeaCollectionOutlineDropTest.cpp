/*
 * Checks dragging rows in the outline of idea collections: the text code a drag carries, the
 * places where a drop is offered, and what a finished drop does to the cards. A test builds its
 * own boards, takes mime data from the outline's model or writes a code by hand, and passes it
 * back to that model as a question or as a real drop. The outcome is read from the tree of
 * collections and cards, from the order numbers and from the rows on screen. Cards must be
 * expanded into rows before they are dragged, and the undo history starts empty so that a single
 * undo takes back just the drop.
 */
#include "../CreativeCornerCards/CreativeCornerTestSupport.h"

#include "Kit/Outline/OutlineModel.h"

#include "Editor/ChunkUndoManager.h"

#include "Services/Constants.h"

#include "support/QtTestRegistry.h"

#include <QLineEdit>
#include <QMimeData>

using namespace CreativeCornerTesting;

namespace {

using Kind = SelectionObjectsKind;

// Plot: the title cards T1, T2 and the text cards A, B, C; People: Mara; Empty: no cards. Arrow A → B.
struct IdeaOutlineDropBoards
{
    CreativeCornerWorld w;
    IdeaCollection *plot = nullptr;
    IdeaCollection *people = nullptr;
    IdeaCollection *empty = nullptr;
    Card *t1 = nullptr;
    Card *t2 = nullptr;
    Card *a = nullptr;
    Card *b = nullptr;
    Card *c = nullptr;
    Card *mara = nullptr;
    CardRelation *aToB = nullptr;

    // The order of creation gives the order that the tests count on: in Plot, T1 is at 0, T2 at 1,
    // A at 2, B at 3 and C at 4. Settling comes before the undo reset, so that whatever it brings
    // about is not left in the history either.
    IdeaOutlineDropBoards()
    {
        plot = w.collection(QStringLiteral("Plot"));
        people = w.collection(QStringLiteral("People"));
        empty = w.collection(QStringLiteral("Empty"));
        t1 = w.card(plot, CardKind::title, QStringLiteral("T1"));
        t2 = w.card(plot, CardKind::title, QStringLiteral("T2"));
        a = w.card(plot, CardKind::vanilla, QStringLiteral("A"), QStringLiteral("the boat"));
        b = w.card(plot, CardKind::vanilla, QStringLiteral("B"), QStringLiteral("the ledger"));
        c = w.card(plot, CardKind::vanilla, QStringLiteral("C"), QStringLiteral("the boat again"));
        mara = w.card(people, CardKind::vanilla, QStringLiteral("Mara"));
        aToB = w.relate(a, b);
        w.settle();
        // The boards are the document's content as it opens, not an edit to undo: the opening's own
        // reset of the undo history has run before they were made.
        w.world.chunkUndo().reset();
        w.show();
    }

    // What a drag of the row carries, as the outline's model writes it.
    std::unique_ptr<QMimeData> dragOf(ManagedObject *object)
    {
        OutlineModel &model = w.outlineView().outlineModel();
        const QModelIndex index = model.indexOf(w.outline().rowObjectFor(object));
        // The model hands over a new object that the caller must delete, so it goes straight into
        // a unique_ptr.
        return std::unique_ptr<QMimeData>(model.mimeData({index}));
    }
    // Writes a code by hand under the outline's own drag type, for texts that belong to no row and
    // for cards whose row is hidden.
    static std::unique_ptr<QMimeData> code(const QString &text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(outlineDraggingType, text.toUtf8());
        return data;
    }
    // A null parent gives the invalid index, which Qt models read as the root, so childIndex then
    // counts among the collections.
    QModelIndex indexOf(ManagedObject *parent) const
    {
        return parent ? w.outlineView().outlineModel().indexOf(w.outline().rowObjectFor(parent)) : QModelIndex();
    }
    // Asks without dropping. The childIndex is the gap the row would go into, with the dragged row
    // still counted in its old place; -1 means onto the parent itself.
    bool canDrop(const QMimeData &data, ManagedObject *parent, int childIndex) const
    {
        return w.outlineView().outlineModel().canDropMimeData(&data, Qt::MoveAction, childIndex, 0, indexOf(parent));
    }
    bool drop(const QMimeData &data, ManagedObject *parent, int childIndex)
    {
        const bool done
            = w.outlineView().outlineModel().dropMimeData(&data, Qt::MoveAction, childIndex, 0, indexOf(parent));
        // Settles after a refused drop too, so that callers can compare the tree and the rows at
        // once in both cases.
        w.settle();
        return done;
    }
    // Tests that drag a card call this first; the ones that drag only collections or handwritten
    // codes do without it.
    void expandAll()
    {
        for (IdeaCollection *collection : {plot, people, empty})
            w.outlineView().expandItem(w.outline().rowObjectFor(collection));
        w.settle();
    }
    // Joins the order numbers in the sequence of the cards, so "0,1,2" means numbering from zero
    // without gaps or duplicates.
    QString orders(IdeaCollection *collection) const
    {
        QStringList list;
        for (Card *card : collection->cardsAsArray())
            list << QString::number(card->order());
        return list.join(u',');
    }
};

} // namespace

class IdeaCollectionOutlineDropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDragCarriesTheCodeOfTheRow()
    {
        IdeaOutlineDropBoards s;
        s.expandAll();
        QCOMPARE(QString::fromUtf8(s.dragOf(s.a)->data(outlineDraggingType)), QStringLiteral("Card ") + s.a->uniqueId());
        QCOMPARE(QString::fromUtf8(s.dragOf(s.plot)->data(outlineDraggingType)),
                 QStringLiteral("IC ") + s.plot->uniqueId());
        // The board reads the same code back.
        QCOMPARE(Card::card(QString::fromUtf8(s.dragOf(s.a)->data(outlineDraggingType)), s.w.revision()), s.a);
    }

    // The rule behind the table is that title cards come before text cards within a collection. At
    // gap 1, A would stand before T2 and is refused; gap 2 lies just after T2 and is allowed. T1
    // at gap 3 would follow A and is refused.
    void dropsKeepTheKindOrder_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("childIndex");
        QTest::addColumn<bool>("allowed");
        // Plot's cards: T1, T2, A, B, C.
        QTest::newRow("text card between two title cards") << "A" << "Plot" << 1 << false;
        QTest::newRow("text card after the last title card") << "C" << "Plot" << 2 << true;
        QTest::newRow("text card among text cards") << "A" << "Plot" << 4 << true;
        QTest::newRow("text card at the end") << "A" << "Plot" << 5 << true;
        QTest::newRow("text card before the title cards") << "A" << "Plot" << 0 << false;
        QTest::newRow("title card after a text card") << "T1" << "Plot" << 3 << false;
        QTest::newRow("title card among title cards") << "T2" << "Plot" << 0 << true;
        // A drop onto a collection names no gap. It is refused where cards already have an order
        // and accepted where there is none to disturb.
        QTest::newRow("onto a collection with cards") << "A" << "Plot" << -1 << false;
        QTest::newRow("onto an empty collection") << "A" << "Empty" << -1 << true;
        QTest::newRow("into another collection") << "A" << "People" << 1 << true;
        QTest::newRow("a card at the top level") << "A" << "" << 1 << false;
        QTest::newRow("a card onto a card") << "A" << "Mara" << -1 << false;
        QTest::newRow("a collection at the top level") << "Plot" << "" << 2 << true;
        QTest::newRow("a collection into a collection") << "Plot" << "People" << 0 << false;
        // At the top level the offer is made even for a code that names no row here; the refusal
        // comes only with the drop itself, as anotherOutlinesCodeIsOfferedButFails shows.
        QTest::newRow("another outline's code at the top level") << "Scene 12" << "" << 0 << true;
        QTest::newRow("another outline's code in a collection") << "Scene 12" << "People" << 0 << false;
    }
    void dropsKeepTheKindOrder()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, parent);
        QFETCH(int, childIndex);
        QFETCH(bool, allowed);
        IdeaOutlineDropBoards s;
        s.expandAll();
        // The empty name stands for the top level. A dragged name that is not in the map, such as
        // "Scene 12", is passed on as a raw code.
        std::map<QString, ManagedObject *> named{{"Plot", s.plot}, {"People", s.people}, {"Empty", s.empty},
                                                 {"T1", s.t1},     {"T2", s.t2},         {"A", s.a},
                                                 {"B", s.b},       {"C", s.c},           {"Mara", s.mara},
                                                 {"", nullptr}};
        // The lookup must ask contains first, because operator[] on a map would insert a null
        // object for an unknown name.
        const std::unique_ptr<QMimeData> data
            = named.contains(dragged) ? s.dragOf(named[dragged]) : IdeaOutlineDropBoards::code(dragged);
        QCOMPARE(s.canDrop(*data, named[parent], childIndex), allowed);
    }

    void anotherOutlinesCodeIsOfferedButFails()
    {
        IdeaOutlineDropBoards s;
        const QString before = s.w.tree();
        QVERIFY(!s.drop(*IdeaOutlineDropBoards::code(QStringLiteral("Scene 12")), nullptr, 0));
        // This code has the prefix of a real card code but an id that none of the boards' cards
        // answers to, so the form alone is not enough for a drop.
        QVERIFY(!s.drop(*IdeaOutlineDropBoards::code(QStringLiteral("Card E2229")), nullptr, 0));
        QCOMPARE(s.w.tree(), before);
    }

    void aCollectionDroppedFirstRenumbersTheTopLevel()
    {
        IdeaOutlineDropBoards s;
        // Widely spaced numbers make the renumbering visible: Empty goes from 90 to 0, Plot from
        // 40 to 1 and People from 41 to 2. With 0, 1 and 2 from the start, less would have to
        // change.
        s.plot->setOrder(40);
        s.people->setOrder(41);
        s.empty->setOrder(90);
        s.w.settle();
        // The temporary mime data lives until the end of the whole statement, so it outlasts the
        // drop that reads it.
        QVERIFY(s.drop(*s.dragOf(s.empty), nullptr, 0));
        QCOMPARE(s.w.tree(), QStringLiteral("Empty: \nPlot: T1, T2, A, B, C\nPeople: Mara"));
        QCOMPARE(QStringList({QString::number(s.empty->order()), QString::number(s.plot->order()),
                              QString::number(s.people->order())}),
                 QStringList({"0", "1", "2"}));
        // A highlighted row ends in " *" in this text, so the bare name also shows that the
        // dropped row did not take the highlight.
        QCOMPARE(s.w.rows().section(u'\n', 0, 0), QStringLiteral("Empty"));
        // The selection is not changed.
        QCOMPARE(s.w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(s.plot));
    }

    void aCardMovedWithinItsCollectionStaysTheSameObject()
    {
        IdeaOutlineDropBoards s;
        s.expandAll();
        const QString id = s.a->uniqueId();
        // Gap 5 lies after C while A still counts at 2; once A has left its place it ends up last,
        // at 4.
        QVERIFY(s.drop(*s.dragOf(s.a), s.plot, 5));
        QCOMPARE(s.w.tree().section(u'\n', 0, 0), QStringLiteral("Plot: T1, T2, B, C, A"));
        QVERIFY(!s.a->removedFromContext());
        QCOMPARE(s.a->uniqueId(), id);
        // The arrow from A to B survives only because the card is reordered in place. A move to
        // another collection replaces the card and loses the arrow, as the next test shows.
        QVERIFY(!s.aToB->removedFromContext());
        QCOMPARE(s.orders(s.plot), QStringLiteral("0,1,2,3,4"));
        // The former collection's row is the highlighted one.
        QCOMPARE(s.w.outlineView().selectedRowIndexes(), std::vector<int>{0});

        // One undo restores the old sequence, so the move and the renumbering form a single step.
        s.w.world.undo();
        QCOMPARE(s.w.tree().section(u'\n', 0, 0), QStringLiteral("Plot: T1, T2, A, B, C"));
    }

    void aCardMovedAcrossIsACopyWithoutItsArrows()
    {
        IdeaOutlineDropBoards s;
        s.expandAll();
        const QString content = s.a->cardContent()->text();
        // Gap 0 in People is before Mara, which is why the copy is later fetched as the front
        // card.
        QVERIFY(s.drop(*s.dragOf(s.a), s.people, 0));
        QCOMPARE(s.w.tree(), QStringLiteral("Plot: T1, T2, B, C\nPeople: A, Mara\nEmpty: "));
        QVERIFY(s.a->removedFromContext());
        QVERIFY(s.aToB->removedFromContext());
        Card *moved = s.people->cardsAsArray().front();
        QVERIFY(moved != s.a);
        QCOMPARE(moved->cardContent()->text(), content);
        QVERIFY(moved->relationsAsArray().empty());
        QCOMPARE(s.orders(s.people), QStringLiteral("0,1"));
        // Both collections are renumbered: People gains a card and counts 0 to 1, Plot loses one
        // and closes the gap to 0 to 3.
        QCOMPARE(s.orders(s.plot), QStringLiteral("0,1,2,3"));
        QCOMPARE(s.w.rows().section(u'\n', 0, 0), QStringLiteral("Plot *"));

        QCOMPARE(s.w.rows(), QStringLiteral("Plot *\n  T1\n  T2\n  B\n  C\nPeople\n  A\n  Mara\nEmpty"));

        // The same single undo brings back the original card, removes the copy and restores the
        // arrow.
        s.w.world.undo();
        QCOMPARE(s.w.tree(), QStringLiteral("Plot: T1, T2, A, B, C\nPeople: Mara\nEmpty: "));
        QVERIFY(!s.aToB->removedFromContext());
        // The rows follow the undo: the card is back in its collection, the copy gone.
        QCOMPARE(s.w.rows(), QStringLiteral("Plot *\n  T1\n  T2\n  A\n  B\n  C\nPeople\n  Mara\nEmpty"));
    }

    void aCardDroppedOnAnEmptyCollectionGoesIn()
    {
        IdeaOutlineDropBoards s;
        s.expandAll();
        // The dragged card is a title card here. An empty collection has no cards whose kind it
        // could conflict with.
        QVERIFY(s.drop(*s.dragOf(s.t2), s.empty, -1));
        QCOMPARE(s.w.tree(), QStringLiteral("Plot: T1, A, B, C\nPeople: Mara\nEmpty: T2"));
    }

    void duringASearchTheShownIndexCountsAmongAllCards()
    {
        IdeaOutlineDropBoards s;
        s.expandAll();
        // The texts of A and C contain "boat" and that of B does not, so B and both title cards
        // lose their rows while they keep their places in Plot.
        QTest::keyClicks(s.w.outline().searchField(), QStringLiteral("boat"));
        s.w.settle();
        // Plot shows A and C only.
        QCOMPARE(s.w.rows(), QStringLiteral("Plot *\n  A\n  C"));
        // A title card dragged before the first shown row lands after the hidden title cards, which the kind
        // order allows; past the shown rows it would follow C, which it does not.
        const std::unique_ptr<QMimeData> title = IdeaOutlineDropBoards::code(QStringLiteral("Card ") + s.t1->uniqueId());
        QVERIFY(s.canDrop(*title, s.plot, 0));
        QVERIFY(!s.canDrop(*title, s.plot, 2));
        // Shown index 1 is before C: among all cards, between B and C.
        QVERIFY(s.canDrop(*s.dragOf(s.a), s.plot, 1));
        // Shown gap 1 is the gap before C, which is gap 4 among all cards. A leaves position 2,
        // everything behind it moves up by one, and A lands at 3, between B and C.
        QVERIFY(s.drop(*s.dragOf(s.a), s.plot, 1));
        QCOMPARE(s.w.tree().section(u'\n', 0, 0), QStringLiteral("Plot: T1, T2, B, A, C"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
STORVANE_QTEST(IdeaCollectionOutlineDropTest)

#include "IdeaCollectionOutlineDropTest.moc"
