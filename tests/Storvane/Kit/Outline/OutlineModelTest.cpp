/*
 * Checks an outline view and its model against a data source held in a table of names. A case
 * fills the table, builds the view over it, changes the table and asks for a reload, then compares
 * the shown rows written as one string such as "A| a1|B". Table changes reach the view through
 * those reload calls. Rows are matched by object identity, so the source hands out the same object
 * for a name each time. The source also records what it was asked and which drops it took.
 */
#include "support/QtTestRegistry.h"

#include "Kit/Outline/OutlineModel.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/OutlineViewUtilities.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace {

// A row with a name; rows are made once per name, so a name is always the same row object.
class NamedRow final : public OutlineRowObject
{
public:
    explicit NamedRow(QString name) : name(std::move(name)) { }
    QString name;
};

// A data source over a table of names: the rows under each name (empty for the top level).
class TableSource final : public OutlineDataSource
{
public:
    // Lookups use operator[], so asking for a name without an entry adds an empty list, which
    // reads as a row without children.
    std::map<QString, QStringList> children;
    // Shares ownership of the row objects, so the raw pointers the cases take from row().get()
    // stay valid as long as the source lives, even for rows that have left the table.
    std::map<QString, OutlineRow> made;
    // Names that a click may not select.
    QStringList refused;
    // Names that may not be opened even though they have children.
    QStringList unexpandable;
    std::vector<std::pair<QString, int>> drops;
    // Counts the calls of childrenOf, which shows whether a query made the outline load rows.
    int childrenAsked = 0;

    // A first request for a name finds a null pointer in the map and fills it through the
    // reference; later ones return that object. Selection and expansion can survive a reload only
    // because of this.
    OutlineRow row(const QString &name)
    {
        OutlineRow &row = made[name];
        if (!row)
            row = std::make_shared<NamedRow>(name);
        return row;
    }
    // Null stands for the top level and gives the empty name, which is its key in the table. The
    // cast holds because row() makes nothing but NamedRow objects.
    static QString nameOf(const OutlineRowObject *row)
    {
        return row ? static_cast<const NamedRow *>(row)->name : QString();
    }

    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override
    {
        ++childrenAsked;
        std::vector<OutlineRow> rows;
        for (const QString &name : children[nameOf(parent)])
            rows.push_back(row(name));
        return rows;
    }
    // Reads the table directly, so asking whether a row can open does not raise childrenAsked.
    bool isExpandable(OutlineRowObject &row) override { return !children[nameOf(&row)].isEmpty(); }
    QVariant itemOf(OutlineRowObject &row) override { return nameOf(&row); }
    // A leading '-' marks a low row: "-gap" is 6 high, "A" is 20.
    qreal heightOf(OutlineRowObject &row) override { return nameOf(&row).startsWith(QLatin1Char('-')) ? 6 : 20; }
    void paint(QPainter &, const QRectF &, OutlineRowObject &, const OutlineRowState &) override { }
    bool shouldSelect(OutlineRowObject &row, Qt::KeyboardModifiers) override { return !refused.contains(nameOf(&row)); }
    bool shouldExpand(OutlineRowObject &row) override { return !unexpandable.contains(nameOf(&row)); }
    // Joins the names with commas, so the rows for A and leaf give "A,leaf". The caller owns the
    // returned object.
    QMimeData *mimeDataFor(const std::vector<OutlineRowObject *> &rows) override
    {
        QStringList names;
        for (OutlineRowObject *each : rows)
            names.push_back(nameOf(each));
        auto *data = new QMimeData;
        data->setText(names.join(QLatin1Char(',')));
        return data;
    }
    // Refuses a drop under "leaf" and one at child index 0. An index of -1, a drop on the parent
    // itself, passes.
    bool validateDrop(const QMimeData &, OutlineRowObject *parent, int childIndex) override
    {
        return nameOf(parent) != QStringLiteral("leaf") && childIndex != 0;
    }
    // Records the drop as parent name and child index; the empty name means the top level.
    bool acceptDrop(const QMimeData &, OutlineRowObject *parent, int childIndex) override
    {
        drops.emplace_back(nameOf(parent), childIndex);
        return true;
    }
};

// The shown rows' names, top to bottom, children indented by a blank per level.
QString shownRows(const OutlineView &outline)
{
    QStringList rows;
    for (int i = 0; i < outline.numberOfRows(); ++i) {
        OutlineRowObject *row = outline.itemAtRow(i);
        int depth = 0;
        // Climbs from the row to the top level and counts the parents: x under a1 under A has two,
        // so it is written with two blanks.
        for (OutlineRowObject *up = outline.parentForItem(row); up; up = outline.parentForItem(up))
            ++depth;
        rows.push_back(QString(depth, QLatin1Char(' ')) + TableSource::nameOf(row));
    }
    return rows.join(QLatin1Char('|'));
}

} // namespace

class OutlineModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsComeFromTheDataSourceAndAnswerTheirItems()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("B")};
        source.children[QStringLiteral("A")] = {QStringLiteral("a1"), QStringLiteral("a2")};
        // The source is declared before the outline in these cases, so it is destroyed after it
        // and outlives the view that draws on it.
        OutlineView outline(source);
        outline.resize(200, 300);
        QCOMPARE(shownRows(outline), QStringLiteral("A|B"));
        outline.expandItem(source.row(QStringLiteral("A")).get());
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1| a2|B"));
        // Rows are numbered over all the shown rows: A is 0, a1 is 1 and a2 is 2.
        QCOMPARE(outline.rowForItem(source.row(QStringLiteral("a2")).get()), 2);
        // Model indexes count within one parent instead, so B is row 1 of the top level although
        // two rows of A are shown above it.
        QCOMPARE(outline.model()->data(outline.model()->index(1, 0), outlineItemRole).toString(), QStringLiteral("B"));
        // For the same reason a1 answers 0, its place under A.
        QCOMPARE(indexOfItem(outline, QStringLiteral("a1")).row(), 0);
        QVERIFY(!outline.isExpandable(source.row(QStringLiteral("B")).get()));
        QCOMPARE(outline.model()->data(outline.model()->index(0, 0), Qt::SizeHintRole).toSize().height(), 20);
    }

    void aCollapsedRowThatGainsItsFirstRowsAnnouncesThem()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("B")};
        OutlineView outline(source);
        outline.resize(200, 300);
        outline.show();
        QCOMPARE(shownRows(outline), QStringLiteral("A|B"));
        OutlineRowObject *a = source.row(QStringLiteral("A")).get();
        QVERIFY(!outline.isExpandable(a));

        // A's first row comes while A is collapsed and was never opened: the view hears of it (and draws
        // A's disclosure triangle), and opening A shows it.
        source.children[QStringLiteral("A")] = {QStringLiteral("a1")};
        // The spy is set up after the first rows were read, so it counts the insertion made by the
        // reload alone.
        QSignalSpy inserted(outline.model(), &QAbstractItemModel::rowsInserted);
        outline.outlineModel().reloadChildrenOf(a);
        QCOMPARE(inserted.count(), 1);
        // The signal's first argument is the parent index, which must be A's.
        QCOMPARE(inserted.front().at(0).value<QModelIndex>(), outline.model()->index(0, 0));
        QCOMPARE(shownRows(outline), QStringLiteral("A|B"));
        outline.expandItem(a);
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1|B"));
    }

    void aPatchKeepsTheRowsThatStayWithTheirExpansionAndSelection()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        source.children[QStringLiteral("B")] = {QStringLiteral("b1")};
        OutlineView outline(source);
        outline.resize(200, 300);
        outline.expandItem(source.row(QStringLiteral("B")).get());
        // The shown rows are A, B and b1, so this selects b1.
        outline.selectRowIndexes({2}, false);
        // A persistent index follows its row through insertions and removals and turns invalid
        // once the row is removed, or the model is reset.
        const QPersistentModelIndex b1 = outline.outlineModel().indexOf(source.row(QStringLiteral("b1")).get());
        QSignalSpy resets(&outline.outlineModel(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(&outline.outlineModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&outline.outlineModel(), &QAbstractItemModel::rowsInserted);

        // A goes, B and C stay, and N and M come in at the two ends.
        source.children[QString()] = {QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("M")};
        outline.reloadItem(nullptr, true);

        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 1);  // A
        // The new rows are not neighbours, so they cannot be announced as one range.
        QCOMPARE(inserted.size(), 2); // N, then M
        QCOMPARE(shownRows(outline), QStringLiteral("N|B| b1|C|M"));
        QVERIFY(b1.isValid());
        // N has taken A's place at the top, so b1 is still number 2 and still selected.
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>({2}));
        QVERIFY(outline.isItemExpanded(source.row(QStringLiteral("B")).get()));
    }

    void aPatchReachesTheLoadedRowsBelow()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A")};
        source.children[QStringLiteral("A")] = {QStringLiteral("a1")};
        OutlineView outline(source);
        outline.expandItem(source.row(QStringLiteral("A")).get());
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1"));
        source.children[QStringLiteral("A")] = {QStringLiteral("a0"), QStringLiteral("a1")};
        // Without the second argument the patch stops at the top level, which has not changed; a0
        // under A is not noticed.
        outline.reloadItem(nullptr, false);
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1"));
        // With it the patch goes down into A, whose rows are already loaded.
        outline.reloadItem(nullptr, true);
        QCOMPARE(shownRows(outline), QStringLiteral("A| a0| a1"));
    }

    void rowsThatChangeTheirOrderAreShownAgainInTheNewOrder()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        OutlineView outline(source);
        QCOMPARE(shownRows(outline), QStringLiteral("A|B|C"));
        // B is dropped and the two that stay swap places, so removals and insertions in the old
        // order would not be enough.
        source.children[QString()] = {QStringLiteral("C"), QStringLiteral("A")};
        outline.reloadItem(nullptr, true);
        QCOMPARE(shownRows(outline), QStringLiteral("C|A"));
        // A row moved under another parent leaves its old place.
        source.children[QString()] = {QStringLiteral("C")};
        // The row object for A is the same as before, now listed under C, so the model has to
        // forget its top-level place.
        source.children[QStringLiteral("C")] = {QStringLiteral("A")};
        outline.reloadItem(nullptr, true);
        outline.expandItem(source.row(QStringLiteral("C")).get());
        QCOMPARE(shownRows(outline), QStringLiteral("C| A"));
    }

    void aFullReloadExpandsTheSameRowObjectsAgain()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("B")};
        source.children[QStringLiteral("A")] = {QStringLiteral("a1")};
        source.children[QStringLiteral("B")] = {QStringLiteral("b1")};
        source.children[QStringLiteral("a1")] = {QStringLiteral("x")};
        OutlineView outline(source);
        outline.expandItem(source.row(QStringLiteral("A")).get());
        // A row is expanded once it is shown.
        outline.expandItem(source.row(QStringLiteral("a1")).get());
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1|B"));
        outline.expandItem(source.row(QStringLiteral("a1")).get());
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1|  x|B"));
        // The rows are asked for anew. Since the source returns the same objects, A and the a1
        // below it are both found open again.
        outline.reloadData();
        QCOMPARE(shownRows(outline), QStringLiteral("A| a1|  x|B"));
    }

    void theDataSourceDecidesSelectionAndExpansion()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("-gap"), QStringLiteral("B")};
        source.children[QStringLiteral("B")] = {QStringLiteral("b1")};
        source.refused = {QStringLiteral("-gap")};
        source.unexpandable = {QStringLiteral("B")};
        OutlineView outline(source);
        outline.resize(200, 300);
        outline.show();
        // Row rectangles and clicks need a view that has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&outline));
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, outline.rectOfRow(0).center());
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>({0}));
        // The source refuses "-gap", so the click changes nothing and the earlier selection stays.
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, outline.rectOfRow(1).center());
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>({0}));
        QCOMPARE(outline.rectOfRow(1).height(), 6);
        // B has a child, yet shouldExpand says no, and that also holds for a request made from
        // code.
        outline.expandItem(source.row(QStringLiteral("B")).get());
        QVERIFY(!outline.isItemExpanded(source.row(QStringLiteral("B")).get()));
        // Programmatic selection does not ask.
        outline.selectRowIndexes({1, 2}, false);
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>({1, 2}));
    }

    // Row numbers of the selection cost a walk over every shown row, which loads them: without a
    // selection there is nothing to number, and a long outline just reloaded is not loaded for it.
    void anEmptySelectionIsAnsweredWithoutWalkingTheRows()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("B")};
        source.children[QStringLiteral("A")] = {QStringLiteral("a1"), QStringLiteral("a2")};
        OutlineView outline(source);
        outline.expandItem(source.row(QStringLiteral("A")).get());
        // The shown rows are A, a1 and a2, so row 2 is a2.
        outline.selectRowIndexes({2}, false);
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>({2}));
        // Extending the selection by nothing keeps it, while the same empty list without
        // extending, below, clears it.
        outline.selectRowIndexes({}, true);
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>({2}));
        outline.selectRowIndexes({}, false);
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>());
        QCOMPARE(outline.selectedRowObjects(), std::vector<OutlineRowObject *>());

        // Reloaded with every row collapsed, the outline has not asked for its rows yet.
        outline.collapseAll();
        // Expanded rows would be opened again by the reload and so loaded, which is why they are
        // collapsed first.
        outline.reloadData();
        // Set to zero after the reload, so that only the queries below are counted.
        source.childrenAsked = 0;
        QCOMPARE(outline.selectedRowIndexes(), std::vector<int>());
        QCOMPARE(source.childrenAsked, 0);
        QCOMPARE(outline.selectedRowObjects(), std::vector<OutlineRowObject *>());
        QCOMPARE(source.childrenAsked, 0);
        outline.selectRowIndexes({}, false);
        QCOMPARE(source.childrenAsked, 0);
        // Walking the rows loads them now, and they are as the table says.
        QCOMPARE(shownRows(outline), QStringLiteral("A|B"));
    }

    void dropsReachTheDataSourceByParentAndChildIndex()
    {
        TableSource source;
        source.children[QString()] = {QStringLiteral("A"), QStringLiteral("leaf")};
        source.children[QStringLiteral("A")] = {QStringLiteral("a1")};
        OutlineView outline(source);
        // The model is called directly, with the arguments a view would pass, so no real drag is
        // needed.
        OutlineModel &model = outline.outlineModel();
        const QModelIndex a = model.indexOf(source.row(QStringLiteral("A")).get());
        const QModelIndex leaf = model.indexOf(source.row(QStringLiteral("leaf")).get());
        // The model hands over ownership of the data, which the pointer takes.
        std::unique_ptr<QMimeData> data(model.mimeData({a, leaf}));
        QCOMPARE(data->text(), QStringLiteral("A,leaf"));
        QVERIFY(model.canDropMimeData(data.get(), Qt::MoveAction, 1, 0, a));
        // The source refuses child index 0, even under a parent that takes drops.
        QVERIFY(!model.canDropMimeData(data.get(), Qt::MoveAction, 0, 0, a));
        QVERIFY(!model.canDropMimeData(data.get(), Qt::MoveAction, 1, 0, leaf));
        // The drop itself is validated again and does not reach acceptDrop; the count of one below
        // depends on that.
        QVERIFY(!model.dropMimeData(data.get(), Qt::MoveAction, 1, 0, leaf));
        // Row -1 with an invalid parent is a drop on no row at all, which the source sees as the
        // top level with index -1.
        QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, QModelIndex()));
        QCOMPARE(source.drops.size(), std::size_t(1));
        QCOMPARE(source.drops.front(), std::make_pair(QString(), -1));
    }
};

STORVANE_QTEST(OutlineModelTest)

#include "OutlineModelTest.moc"
