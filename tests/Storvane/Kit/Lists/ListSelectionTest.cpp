/*
 * Drives lists with mouse and key events and checks that the table's rows, the document's
 * selection and the delegate's records agree. A click or key proposes a selection, the delegate's
 * limits accept or refuse it, and the result reaches the document. A selection made elsewhere
 * travels the other way, into the table, and must not be sent back. Other tests cover menus,
 * double clicks, buttons under an older revision, and sorting by an order that is not strict.
 */
#include "ListTestSupport.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Lists/SVTableView.h"

#include "Kit/Window/SVWindow.h"

#include "support/QtTestRegistry.h"
#include "Editor/EditorRevisions.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

// A shown list of the document's characters, tall enough to leave an empty area below its rows.
struct ShownList
{
    // The document must outlive this object, so tests declare it first. configure has to hold a
    // function, as it is called without a check. A QVERIFY in here would only return from the
    // constructor and let the test go on with a hidden list, hence the exception.
    ShownList(ListDocument &document, const std::function<void(TestCharacterDelegate &)> &configure)
    {
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        configure(*delegate);
        list = makeList(std::move(delegate), false, QSizeF(300, 500));
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get()))
            throw std::runtime_error("the list was not shown");
    }

    QWidget *viewport() const { return list->tableView->viewport(); }
    QPoint centre(int row) const { return list->tableView->visualRect(list->tableView->model()->index(row, 0)).center(); }
    // The point is empty only while the rows end more than 10 above the viewport's bottom, so a
    // document with many more characters would break the cases that click here.
    QPoint emptyArea() const { return QPoint(150, viewport()->height() - 10); }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, centre(row));
    }
    // Sorted because selectedRows() promises no order, and the tests compare with ascending lists.
    std::vector<int> tableRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex &index : list->tableView->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    TestCharacterDelegate &delegate() const { return testDelegate(*list); }

    std::unique_ptr<ListView<Charakter>> list;
};

// Keeps the order in which the selection holds its objects, so comparisons check that order too.
// std::get throws if an entry is not a managed object.
std::vector<ManagedObject *> selectedObjects(ListDocument &document)
{
    std::vector<ManagedObject *> objects;
    for (const SelectedObject &object : document.selection.selected(SelectionObjectsKind::character))
        objects.push_back(std::get<ManagedObject *>(object));
    return objects;
}

std::vector<ManagedObject *> elementsOfRows(const ShownList &shown, const std::vector<int> &rows)
{
    std::vector<ManagedObject *> elements;
    for (int row : rows)
        elements.push_back(shown.list->elementAt(row));
    return elements;
}

// Callers read through the pointer within the same statement, since it does not keep the row
// alive. The cast needs a delegate that makes default rows.
DefaultListViewRowBase *row(const ShownList &shown, int index)
{
    return static_cast<DefaultListViewRowBase *>(shown.list->rowViewForRow(index).get());
}

void closeMenus()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(top) != nullptr)
            top->close();
}

} // namespace

class ListSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A maximum of 0 stands for no upper bound. The expected rows must be given in ascending
    // order, as tableRows() sorts what it returns.
    void proposals_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("clicks");          // row -1 is the empty area below the rows
        QTest::addColumn<bool>("extending");             // clicks after the first hold Control
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("(1, 1): a click in the empty area keeps the row") << 1 << 1 << QList<int>{1, -1} << false << QList<int>{1};
        QTest::newRow("(0, 0): a click in the empty area empties") << 0 << 0 << QList<int>{1, -1} << false << QList<int>{};
        // With a maximum of one, the Control click on row 3 takes over from row 1 instead of being
        // refused.
        QTest::newRow("(1, 1): a second click replaces") << 1 << 1 << QList<int>{1, 3} << true << QList<int>{3};
        // Rows 0, 2 and 4 use up the maximum of 3, so row 5 is turned away and no earlier row is
        // dropped for it.
        QTest::newRow("(1, 3): a fourth row is refused") << 1 << 3 << QList<int>{0, 2, 4, 5} << true << QList<int>{0, 2, 4};
        QTest::newRow("(0, 0): no upper bound") << 0 << 0 << QList<int>{0, 2, 4, 5} << true << QList<int>{0, 2, 4, 5};
        // A Control click on a selected row would take it off and leave none, which is below the
        // minimum of 1. The next case has a minimum of 0 and allows it.
        QTest::newRow("(1, 3): the last row cannot be cleared") << 1 << 3 << QList<int>{2, 2} << true << QList<int>{2};
        QTest::newRow("(0, 3): the last row can be cleared") << 0 << 3 << QList<int>{2, 2} << true << QList<int>{};
    }

    void proposals()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QList<int>, clicks);
        QFETCH(bool, extending);
        QFETCH(QList<int>, expected);
        ListDocument document;
        ShownList shown(document, [&](TestCharacterDelegate &d) { d.limits = {min, max}; });
        for (int i = 0; i < clicks.size(); ++i) {
            const Qt::KeyboardModifiers modifiers = extending && i > 0 ? Qt::ControlModifier : Qt::NoModifier;
            const QPoint at = clicks[i] < 0 ? shown.emptyArea() : shown.centre(clicks[i]);
            QTest::mouseClick(shown.viewport(), Qt::LeftButton, modifiers, at);
        }
        const std::vector<int> rows(expected.begin(), expected.end());
        QCOMPARE(shown.tableRows(), rows);
        // A refusal must hold on both sides: the table could show the right rows while the
        // document had taken the refused one.
        QCOMPARE(selectedObjects(document), elementsOfRows(shown, rows));
    }

    void keysFollowTheRule()
    {
        ListDocument document;
        ShownList shown(document, [](TestCharacterDelegate &d) { d.limits = {1, 2}; });
        shown.click(1);
        shown.list->tableView->setFocus();
        // Down alone moves the selection from row 1 to row 2. With Shift it then grows to 2 and 3,
        // which fills the maximum of 2.
        QTest::keyClick(shown.list->tableView, Qt::Key_Down);
        QCOMPARE(shown.tableRows(), (std::vector<int>{2}));
        QTest::keyClick(shown.list->tableView, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(shown.tableRows(), (std::vector<int>{2, 3}));
        QTest::keyClick(shown.list->tableView, Qt::Key_Down, Qt::ShiftModifier); // a third row: refused
        QCOMPARE(shown.tableRows(), (std::vector<int>{2, 3}));
        QCOMPARE(selectedObjects(document), elementsOfRows(shown, {2, 3}));
    }

    void checkBoxes_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("accepted"); // of ticking rows 0, 1, 2 in turn
        QTest::newRow("maximum 2: the third tick is refused") << 2 << QList<int>{0, 1};
        QTest::newRow("maximum 0: no upper bound") << 0 << QList<int>{0, 1, 2};
    }

    void checkBoxes()
    {
        QFETCH(int, max);
        QFETCH(QList<int>, accepted);
        ListDocument document;
        ShownList shown(document, [&](TestCharacterDelegate &d) {
            d.attributes = {ListViewDelegateAttribute::checkboxed};
            d.limits = {0, max};
        });
        // The middle of the check box, (25, 15) from the row's corner, for a box 18 wide and high
        // at (16, 6).
        const QPoint box(16 + 9, 6 + 9);
        for (int index = 0; index < 3; ++index) {
            const QPoint at = shown.list->tableView->visualRect(shown.list->tableView->model()->index(index, 0)).topLeft() + box;
            QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // Read after each click, because a refused tick must not stay visible. With a maximum
            // of 2 the boxes answer on, on, off.
            QCOMPARE(row(shown, index)->check.on, accepted.contains(index));
        }
        const std::vector<int> rows(accepted.begin(), accepted.end());
        QCOMPARE(selectedObjects(document), elementsOfRows(shown, rows));
        QVERIFY(shown.tableRows().empty()); // a check-box list never shows a selected row

        // Clearing a box removes its element; clicking a row itself selects nothing.
        const QPoint first = shown.list->tableView->visualRect(shown.list->tableView->model()->index(0, 0)).topLeft() + box;
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, Qt::NoModifier, first);
        QVERIFY(!row(shown, 0)->check.on);
        // Dropping the first entry works only while row 0 leads every accepted list: {0, 1, 2}
        // becomes {1, 2}.
        QCOMPARE(selectedObjects(document), elementsOfRows(shown, std::vector<int>(rows.begin() + 1, rows.end())));
        shown.click(5);
        QVERIFY(shown.tableRows().empty());

        // A new row of an element already selected starts ticked.
        auto second = makeList(std::make_unique<TestCharacterDelegate>(document));
        // The row belongs to another list on the same document, one not given the check-box
        // attribute here. Its tick must therefore come from the document's selection, not from the
        // list that was clicked.
        auto fresh = std::make_shared<DefaultListViewRow<Charakter>>(second->delegate(), shown.list->elementAt(1), false);
        QVERIFY(fresh->check.on);
    }

    void aSelectionMadeElsewhereSelectsItsRowWithoutEcho()
    {
        ListDocument document;
        ShownList shown(document, [](TestCharacterDelegate &d) { d.limits = {0, 3}; });
        SelectionRecorder recorder;
        // Added once the list is shown, so the counts below leave out anything announced while it
        // was set up.
        document.selection.add(recorder);
        Charakter *a = shown.list->elementAt(1);
        Charakter *b = shown.list->elementAt(4);
        document.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character, SelectedObjects{a, b}, true);
        QCOMPARE(shown.tableRows(), (std::vector<int>{1, 4}));
        // The one entry is the select() call above. A list that answered with its own rows would
        // add a second.
        QCOMPARE(recorder.heard.size(), size_t(1)); // the list sent nothing back
        QCOMPARE(shown.delegate().selectedElements.back(), a);

        // The table mirrors the selection exactly: rows no longer selected are deselected...
        document.selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::character, SelectedObject(b), true);
        QCOMPARE(shown.tableRows(), (std::vector<int>{4}));
        // ...so the next click does not send a stale row back.
        shown.click(4, Qt::ControlModifier);
        // The first Control click takes row 4 off, as the minimum of 0 allows, and this one puts
        // it back. Had row 1 stayed marked in the table, its element would now be in the
        // document's selection again.
        shown.click(4, Qt::ControlModifier);
        QCOMPARE(selectedObjects(document), (std::vector<ManagedObject *>{b}));
        // The recorder is destroyed before the document, so it is taken off the selection first.
        document.selection.remove(recorder);
    }

    // A pane torn down after its document closed: the window's selection is gone before the list.
    void aListThatOutlivesItsSelectionLetsItGo()
    {
        ListDocument document;
        auto selection = std::make_unique<SelectionObjects>();
        selection->activate();
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document, *selection));
        // enable() and disable() put the list on the selection and take it off: the count goes 1,
        // 0, 1.
        QCOMPARE(selection->delegateCount(), 1);
        list->disable();
        QCOMPARE(selection->delegateCount(), 0);
        list->enable();
        QCOMPARE(selection->delegateCount(), 1);
        // The selection goes while the list is still registered with it. Nothing is compared
        // afterwards: the test passes by disabling, enabling and destroying the list without
        // touching the lost object.
        selection.reset();
        list->disable();
        list->enable();
        list.reset();
    }

    void aLeftClickReannouncesASingleSelection()
    {
        ListDocument document;
        ShownList shown(document, [](TestCharacterDelegate &d) { d.limits = {0, 3}; });
        SelectionRecorder recorder;
        document.selection.add(recorder);
        // The user's selection, then its announcement again after the click.
        shown.click(2);
        // The counts add up over the whole test. The first click gives one for the selection and
        // one for its repeat, the second click adds one, and the Control click adds one, making 4.
        QCOMPARE(recorder.heard.size(), size_t(2));
        shown.click(2); // the same row again: the selection is unchanged, and announced again
        QCOMPARE(recorder.heard.size(), size_t(3));
        shown.click(3, Qt::ControlModifier); // two rows: announced once
        QCOMPARE(recorder.heard.size(), size_t(4));
        // Called directly while two rows are selected, it announces nothing.
        shown.list->monoClick();
        QCOMPARE(recorder.heard.size(), size_t(4));
        document.selection.remove(recorder);
    }

    void aClickMakesTheTableTheDocumentWindowsDefaultFirstResponder()
    {
        ListDocument document;
        SVWindow window;
        // The list is destroyed with the window and was made from the document, so the document is
        // declared before the window.
        auto *list = makeList(std::make_unique<TestCharacterDelegate>(document)).release();
        list->setParent(&window.contentView()); // the window owns it from here on
        list->setGeometry(0, 40, 300, 400);
        window.resize(320, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Without this check, a table that was the default responder from the start would pass the
        // test too.
        QVERIFY(window.defaultFirstResponder() != list->tableView);
        const QPoint row = list->tableView->visualRect(list->tableView->model()->index(1, 0)).center();
        QTest::mouseClick(list->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QCOMPARE(window.defaultFirstResponder(), static_cast<QWidget *>(list->tableView));
        QCOMPARE(list->selectedIndex(), 1);
    }

    void aClickListReportsClicksOnly()
    {
        ListDocument document;
        ShownList shown(document, [](TestCharacterDelegate &d) { d.clickList = true; });
        shown.click(1);
        QCOMPARE(shown.delegate().clickedElements, (std::vector<Charakter *>{shown.list->elementAt(1)}));
        QVERIFY(selectedObjects(document).empty());
    }

    void aRightClickOpensTheRowsMenuWithoutSelecting()
    {
        ListDocument document;
        std::vector<Charakter *> asked;
        ShownList shown(document, [&asked](TestCharacterDelegate &d) {
            d.actionsOf = [&asked](Charakter *element) {
                asked.push_back(element);
                return std::vector<Action>{Action(QStringLiteral("Rename"), true, false, [] {})};
            };
        });
        // Row 1 is selected first, so that a right click that wrongly selected row 4 would show.
        shown.click(1);
        QTest::mouseClick(shown.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(250, shown.centre(4).y()));
        // The single entry shows that the actions are asked for once, and for the row under the
        // pointer instead of the selected one.
        QCOMPARE(asked, (std::vector<Charakter *>{shown.list->elementAt(4)}));
        QCOMPARE(shown.tableRows(), (std::vector<int>{1}));
        QCOMPARE(selectedObjects(document), elementsOfRows(shown, {1}));
        closeMenus();
    }

    void doubleClicks()
    {
        ListDocument document;
        ShownList without(document, [](TestCharacterDelegate &) {});
        // A double click: press and release, then the second press as a double click.
        without.click(2);
        QTest::mouseDClick(without.viewport(), Qt::LeftButton, Qt::NoModifier, without.centre(2));
        QCOMPARE(without.tableRows(), (std::vector<int>{2}));
        // Without the delegate's flag a double click is not reported, and the row simply stays
        // selected.
        QVERIFY(without.delegate().doubleClickedElements.empty());

        ShownList with(document, [](TestCharacterDelegate &d) { d.doubleClicks = true; });
        with.click(3);
        QTest::mouseDClick(with.viewport(), Qt::LeftButton, Qt::NoModifier, with.centre(3));
        QCOMPARE(with.delegate().doubleClickedElements, (std::vector<Charakter *>{with.list->elementAt(3)}));
    }

    void anOlderRevisionDisablesTheButtons()
    {
        ListDocument document(ScriptOptions{3, 3, 12}, 1);
        // The step back comes before the list is made, so that its first display already belongs
        // to an older revision.
        QVERIFY(document.controller->revisions().previousRevision().ok());
        document.packages.advance(10);
        QVERIFY(!document.controller->revisions().isLastRevision());
        ShownList shown(document, [](TestCharacterDelegate &d) {
            d.attributes = {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
            d.gear = true;
            d.actionsOf = [](Charakter *) { return std::vector<Action>{Action(QStringLiteral("Rename"), true, false, [] {})}; };
        });
        // An older revision is only read: nothing is made or removed there, from the first display on.
        QVERIFY(!shown.list->createButton->isEnabled());
        QVERIFY(!shown.list->destroyButton->isEnabled());
        shown.click(1);
        // A row is selected and its element has an action, so it is the older revision that keeps
        // the gear disabled.
        QVERIFY(!shown.list->gear->isEnabled());
        QVERIFY(!shown.list->createButton->isEnabled());
        QVERIFY(!shown.list->destroyButton->isEnabled());
        shown.list->reload(); // the next redisplay
        QVERIFY(!shown.list->createButton->isEnabled());
        QVERIFY(!shown.list->destroyButton->isEnabled());

        QVERIFY(document.controller->revisions().nextRevision().ok());
        document.packages.advance(10);
        // The predicate is built again with the revision that is now current. The two buttons must
        // then come back, as must the gear once a row is selected.
        shown.list->setPredicate(Predicate(QStringLiteral("revision == %@"), {&document.controller->revision()}));
        QVERIFY(shown.list->createButton->isEnabled());
        QVERIFY(shown.list->destroyButton->isEnabled());
        shown.click(2);
        QVERIFY(shown.list->gear->isEnabled());
    }

    void aSortWithoutAStrictOrderStaysInTheList_data()
    {
        QTest::addColumn<int>("answer"); // 0: never smaller, 1: always smaller, 2: by parity of the name's length
        QTest::newRow("never smaller keeps the fetch order") << 0;
        QTest::newRow("always smaller") << 1;
        QTest::newRow("not transitive") << 2;
    }

    // Two of these answers break what std::sort requires of a comparison, and it could then read
    // outside its range. Whatever the answer, the list must neither lose nor double an element.
    void aSortWithoutAStrictOrderStaysInTheList()
    {
        QFETCH(int, answer);
        ListDocument document(ScriptOptions{5, 3, 40});
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->order = [answer](Charakter *a, Charakter *b) {
            // True when both lengths are odd or both are even. Lengths 3 and 5 add up to 8, so
            // each name counts as smaller than the other, and a name even as smaller than itself.
            if (answer == 2)
                return (a->name().size() + b->name().size()) % 2 == 0;
            return answer == 1;
        };
        auto list = makeList(std::move(delegate));
        QStringList shown = names(list->rows());
        QStringList fetched;
        for (ManagedObject *object : list->rawData)
            fetched << static_cast<Charakter *>(object)->name();
        // The order is compared before both lists are sorted in place below. For the other answers
        // no order is expected, only the same names.
        if (answer == 0)
            QCOMPARE(shown, fetched);
        shown.sort();
        fetched.sort();
        QCOMPARE(shown, fetched);
    }
};

STORVANE_QTEST(ListSelectionTest)

#include "ListSelectionTest.moc"
