/*
 * Tests the pane through its whole life: creation by the registry, repeated showing, a second
 * window, column widths, the opening selection, and the changes of revision. Most tests fill a
 * CreativeCornerWorld with collections and cards, settle, show the pane, act on it, settle again
 * and then read the selection, the rows or the menu entries. The order matters, since the screen
 * and outline are reached through the shown pane and model notices arrive while settling. Menu
 * state is read from the menu manager of the world's host window.
 */
#include "CreativeCornerTestSupport.h"

#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorViewController.h"

#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "support/QtTestRegistry.h"
#include "Editor/EditorRevisions.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace CreativeCornerTesting;

namespace {

using Kind = SelectionObjectsKind;

// Null when the window has no menu manager or the manager has no entry for the item. Callers that
// use the entry directly therefore need the pane to be shown; the revision test relies on the null
// after hiding.
ManagedMenuEntry *creativeCornerPaneEntry(CreativeCornerWorld &w, MenuItemId item)
{
    MenuManager *menus = MenuManager::existing(*w.host);
    return menus ? menus->firstEntry(item) : nullptr;
}

// The x of each column's left edge and its width, in the screen's coordinates.
QString creativeCornerPaneColumns(CreativeCornerWorld &w)
{
    // Positions are mapped into the screen, so the result does not depend on how deep each column
    // is nested. An outline of 250 at the left edge reads "0+250".
    QStringList columns;
    for (QWidget *column : {static_cast<QWidget *>(w.screen().outline()), static_cast<QWidget *>(w.screen().board()),
                            static_cast<QWidget *>(w.screen().inspector())}) {
        const QRect rect(column->mapTo(&w.screen(), QPoint(0, 0)), column->size());
        columns << QStringLiteral("%1+%2").arg(rect.x()).arg(rect.width());
    }
    return columns.join(u' ');
}

} // namespace

class CreativeCornerPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRegistryMakesThePaneInPlaceOfItsStandIn()
    {
        // Registration comes first: the pane is then asked for by its identifier, as a caller that
        // does not know the class would do, and the cast proves which class answered.
        CreativeCornerPane::registerPane();
        const std::unique_ptr<Pane> pane = PaneRegistry::shared().create(QStringLiteral("Storvane.CreativeCornerPane"));
        QVERIFY(dynamic_cast<CreativeCornerPane *>(pane.get()));
        QVERIFY(pane->tabGroups().images.isEmpty());
    }

    void everyShowingBuildsNewScreensAndKeepsTheOutlineState()
    {
        CreativeCornerWorld w;
        IdeaCollection *plot = w.collection(QStringLiteral("Plot"));
        IdeaCollection *people = w.collection(QStringLiteral("People"));
        w.card(plot, CardKind::vanilla, QStringLiteral("Harbour"));
        w.card(people, CardKind::vanilla, QStringLiteral("Mara at the harbour"));
        w.card(people, CardKind::vanilla, QStringLiteral("Jonas"));
        w.settle();
        w.show();
        // A QPointer turns null once its object is destroyed, which lets the test tell a rebuilt
        // controller from a reused one after the second showing.
        QPointer<CreativeCornerViewController> firstRoot = w.pane.mainViewController();
        QPointer<IdeaCollectionOutlineViewController> firstOutline = &w.outline();
        QCOMPARE(w.description->dynamicValues.value(QStringLiteral("ccViewController")).toInt(), 0);
        QCOMPARE(w.pane.mainViewController()->currentChild(), QStringLiteral("CreativeCornerCards"));
        QCOMPARE(w.pane.mainViewController()->description(), QStringLiteral("CreativeCornerVC"));

        // Only People is expanded. This is the state that has to survive hiding, together with the
        // search text typed next.
        w.outlineView().expandItem(w.outline().rowObjectFor(people));
        QTest::keyClicks(w.outline().searchField(), QStringLiteral("ma"));
        w.settle();
        const QString shown = w.rows();
        // Two characters filter without expanding; the expansion is the user's.
        QCOMPARE(shown, QStringLiteral("People\n  Mara at the harbour"));

        w.hide();
        // Hiding leaves the outline's state in the description, which outlives the controllers;
        // the next showing fills the new outline from it.
        QCOMPARE(w.description->dynamicValues.value(IdeaCollectionOutlineViewController::searchContentKey).toString(),
                 QStringLiteral("ma"));
        // One entry for the one expanded collection.
        QCOMPARE(w.description->dynamicValues.value(IdeaCollectionOutlineViewController::treeSerialisationKey)
                     .toList()
                     .size(),
                 1);
        w.show();
        // The same pane, a new root screen and outline, the same expansion and search.
        QVERIFY(!firstRoot);
        QVERIFY(!firstOutline);
        QCOMPARE(w.outline().searchField()->text(), QStringLiteral("ma"));
        // Equal text means the same filter, the same expansion and the same highlighted rows, all
        // produced by the new outline.
        QCOMPARE(w.rows(), shown);
    }

    // Selection and view state part ways in a clone: the chosen collection goes along, while
    // expansion and search text stay with the first window.
    void aSecondWindowStartsCollapsedWithACopiedSelection()
    {
        CreativeCornerWorld w;
        IdeaCollection *plot = w.collection(QStringLiteral("Plot"));
        IdeaCollection *people = w.collection(QStringLiteral("People"));
        w.card(people, CardKind::vanilla, QStringLiteral("Mara"));
        w.settle();
        w.show();
        w.choose(Kind::kindIdeaCollection, people);
        w.outlineView().expandItem(w.outline().rowObjectFor(people));
        QTest::keyClicks(w.outline().searchField(), QStringLiteral("Mar"));
        // Hidden before cloning, so the first description holds search text and expansion at that
        // moment and the empty values of the clone mean something.
        w.hide();

        QWidget secondWindow;
        std::unique_ptr<PaneDescription> clone = w.description->clone(secondWindow, w.world.secondController());
        QVERIFY(clone->dynamicValues.isEmpty());
        // The very same object is expected, not a copy of it: both controllers belong to one world
        // and one document.
        QCOMPARE(clone->selectionObjects().objectsFor(SelectionObjectsCategory::select, Kind::kindIdeaCollection),
                 SelectedObjects{SelectedObject(static_cast<ManagedObject *>(people))});
        Q_UNUSED(plot);
        {
            CreativeCornerPane secondPane;
            RecordingToolbar toolbar(w.log);
            auto *layout = new QVBoxLayout(&secondWindow);
            secondWindow.resize(1200, 700);
            // The same steps as the world's show(), written out because that one serves its own
            // pane and window. The last argument is false, as this pane has not been shown before.
            secondPane.willAppear(*clone, toolbar, w.world.dispatcher(), false);
            layout->addWidget(&secondPane.rootView());
            secondWindow.show();
            secondPane.didAppear(*clone, false);
            // The world's queue serves the second pane too.
            w.settle();
            IdeaCollectionOutlineViewController &outline = *secondPane.mainViewController()->currentViewController()->outline();
            QCOMPARE(outline.searchField()->text(), QString());
            QVERIFY(!outline.ideaOutline()->isItemExpanded(outline.rowObjectFor(people)));
            // Plot is row 0 and People row 1. With nothing expanded no card row comes between
            // them, so the copied selection highlights exactly row 1.
            QCOMPARE(outline.ideaOutline()->selectedRowIndexes(), std::vector<int>{1});
            secondPane.willDisappear(false);
        }
    }

    void theSideColumnsKeep250PointsAndTheBoardTakesTheGrowth()
    {
        CreativeCornerWorld w;
        w.show();
        // The window is 1300 wide and the two dividers take 1 each: 1300 - 250 - 250 - 2 = 798 for
        // the board, which starts at 251 and ends at 1049, one before the inspector at 1050.
        QCOMPARE(creativeCornerPaneColumns(w), QStringLiteral("0+250 251+798 1050+250"));
        w.host->resize(1600, 800);
        w.settle();
        // All 300 added points go to the board, 798 + 300 = 1098, and the inspector moves from
        // 1050 to 1350 with its width unchanged.
        QCOMPARE(creativeCornerPaneColumns(w), QStringLiteral("0+250 251+1098 1350+250"));
        // A drag on a divider moves nothing.
        QSplitterHandle *handle = w.screen().splitter()->handle(1);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, 100));
        QTest::mouseMove(handle, QPoint(80, 100));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(80, 100));
        w.settle();
        QCOMPARE(creativeCornerPaneColumns(w), QStringLiteral("0+250 251+1098 1350+250"));
    }

    void openingSelectsTheFirstCollection()
    {
        CreativeCornerWorld w;
        IdeaCollection *second = w.collection(QStringLiteral("Second"));
        IdeaCollection *first = w.collection(QStringLiteral("First"));
        // First is made after Second but gets the lower order, so the test separates the
        // collections' order from the order of creation.
        first->setOrder(-3);
        Q_UNUSED(second);
        w.settle();
        w.show();
        QCOMPARE(w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(first));
        // Aggregation 0 stands for the collection tab; choosing a card goes along with 1, as the
        // inspector's test shows.
        QCOMPARE(w.aggregation(), std::optional<qint64>(0));
        QCOMPARE(w.rows(), QStringLiteral("First *\nSecond"));
        QVERIFY(w.selection().active());
    }

    // The inspector column is the idea editor over the screen's own selection and board: the collection
    // chosen at opening, then a card chosen in the screen, fill its form.
    void theInspectorFollowsTheScreensSelection()
    {
        CreativeCornerWorld w;
        IdeaCollection *plot = w.collection(QStringLiteral("Plot"));
        Card *card = w.card(plot, CardKind::vanilla, QStringLiteral("Harbour"), QStringLiteral("Gulls"));
        w.settle();
        w.show();
        IdeaEditorViewController &inspector = *w.screen().inspector();
        // Opening selected the first collection, on the collection tab.
        QCOMPARE(inspector.currentIdentifier, std::optional<SelectionObjectsKind>(Kind::kindIdeaCollection));

        // As a click on the board does: the card, then the card tab.
        w.choose(Kind::ideaCard, card);
        // The kind of object selected and the tab are separate entries in the selection. Choosing
        // the card does not set the tab here, so it is set by hand before the inspector is
        // checked.
        w.selection().select(SelectionObjectsCategory::stateCategory, Kind::aggregation, SelectedObjects{qint64(1)},
                             true);
        w.settle();
        QCOMPARE(inspector.currentIdentifier, std::optional<SelectionObjectsKind>(Kind::ideaCard));
        // The title field is checked for null before its text is read.
        QVERIFY(inspector.controls().title);
        QCOMPARE(inspector.controls().title->text(), QStringLiteral("Harbour"));
        // Inspector and board share one view object, so the editor works on the board that is on
        // screen.
        QCOMPARE(inspector.ideaView.data(), w.screen().board()->ideaView());
    }

    void revisionMenuItemsFollowTheRevisionShown()
    {
        CreativeCornerWorld w;
        w.collection(QStringLiteral("Plot"));
        w.settle();
        // Two new revisions on top of the initial one make three, the smallest number with a
        // middle revision that has neighbours on both sides.
        QVERIFY(w.world.mainController().revisions().newRevision().ok());
        QVERIFY(w.world.mainController().revisions().newRevision().ok());
        w.settle();
        w.show();
        struct Expected
        {
            const char *name;
            bool newRevision, nextRevision, previousRevision;
        };
        // Reads the entries afresh on each call. A new revision is offered only from the last one,
        // so its flag also tells whether the outline may be edited.
        auto check = [&](const Expected &expected) {
            QCOMPARE(creativeCornerPaneEntry(w, MenuItemId::menuNewRevision)->checker(), expected.newRevision);
            QCOMPARE(creativeCornerPaneEntry(w, MenuItemId::menuNextRevision)->checker(), expected.nextRevision);
            QCOMPARE(creativeCornerPaneEntry(w, MenuItemId::menuPreviousRevision)->checker(),
                     expected.previousRevision);
            // The outline's commands follow: editing only in the last revision.
            QCOMPARE(w.outline().createButton()->isEnabled(), expected.newRevision);
        };
        // Showing starts at the last of the three: nothing follows it, one can go back, and a new
        // revision may be made.
        check({"last", true, false, true});
        // Runs the entry's action directly, as choosing it in the menu would.
        creativeCornerPaneEntry(w, MenuItemId::menuPreviousRevision)->action();
        w.settle();
        check({"middle", false, true, true});
        creativeCornerPaneEntry(w, MenuItemId::menuPreviousRevision)->action();
        w.settle();
        check({"first", false, true, false});
        // Two steps forward without settling in between: the second must already start from the
        // middle revision to reach the last.
        creativeCornerPaneEntry(w, MenuItemId::menuNextRevision)->action();
        creativeCornerPaneEntry(w, MenuItemId::menuNextRevision)->action();
        w.settle();
        check({"last again", true, false, true});
        w.hide();
        // The entries belong to the shown pane and have to leave the window's menu with it.
        QVERIFY(!creativeCornerPaneEntry(w, MenuItemId::menuNewRevision));
    }

    // Qt Test calls the function with the _data suffix first and then runs the test once per row,
    // here once for each button of the sheet.
    void theNewRevisionSheetMakesARevisionOnlyOnYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("cancel") << false;
    }
    void theNewRevisionSheetMakesARevisionOnlyOnYes()
    {
        QFETCH(bool, yes);
        CreativeCornerWorld w;
        w.show();
        // Taken as a number before the sheet is answered, since the controller may show another
        // revision afterwards.
        const int before = int(w.world.mainController().revision().version());
        QMessageBox *box = w.screen().askForNewRevision();
        QVERIFY(box);
        QAbstractButton *button = nullptr;
        // The button is found by its localized text, so neither its role nor its place in the box
        // matters. If no text matches, the check after the loop stops the test before the click.
        for (QAbstractButton *each : box->buttons())
            if (each->text() == loc(yes ? LocalizedString::WRITE_ALERT_NEW_REVISION
                                        : LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL))
                button = each;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        w.settle();
        // Yes moves the window to a revision numbered one higher; cancel leaves it where it was.
        QCOMPARE(int(w.world.mainController().revision().version()), yes ? before + 1 : before);
    }

    void theDeleteRevisionSheetDeletesTheRevisionOnlyOnYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("delete") << true;
        QTest::newRow("cancel") << false;
    }
    void theDeleteRevisionSheetDeletesTheRevisionOnlyOnYes()
    {
        QFETCH(bool, yes);
        CreativeCornerWorld w;
        IdeaCollection *first = w.collection(QStringLiteral("Plot"));
        w.settle();
        // A second revision is needed so that there is something to delete and something to fall
        // back to.
        QVERIFY(w.world.mainController().revisions().newRevision().ok());
        w.settle();
        w.show();
        Revision *last = &w.revision();
        IdeaCollection *copied = IdeaCollection::first(*last);
        // A new revision brings its own copy of the collection. The pointers have to differ, or
        // the later check could not tell which revision the selection belongs to.
        QVERIFY(copied && copied != first);
        QCOMPARE(w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(copied));
        QVERIFY(creativeCornerPaneEntry(w, MenuItemId::menuDeleteRevision)->checker());
        // Kept as a number because on yes the revision behind the pointer is the one to be
        // deleted.
        const int before = int(last->version());

        QMessageBox *box = w.screen().askToDeleteRevision();
        QVERIFY(box);
        QAbstractButton *button = nullptr;
        for (QAbstractButton *each : box->buttons())
            if (each->text() == loc(yes ? LocalizedString::WRITE_ALERT_DELETE_BUTTIN
                                        : LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL))
                button = each;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        w.settle();
        // Two separate facts: the window shows the earlier revision, and the earlier revision is
        // also the last one left in the store.
        QCOMPARE(int(w.revision().version()), yes ? before - 1 : before);
        QCOMPARE(int(Revision::last(w.context())->version()), yes ? before - 1 : before);
        // The screen follows the revision shown: the first revision's collection, and no delete there.
        QCOMPARE(w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(yes ? first : copied));
        // The copy has the same name as the collection it came from, so the row reads the same in
        // both cases; only the pointer comparison above tells them apart.
        QCOMPARE(w.rows(), QStringLiteral("Plot *"));
        QCOMPARE(creativeCornerPaneEntry(w, MenuItemId::menuDeleteRevision)->checker(), !yes);
    }

    void aRevisionChangeClearsTheCreativeCornerAndSelectsTheNewFirstCollection()
    {
        CreativeCornerWorld w;
        IdeaCollection *plot = w.collection(QStringLiteral("Plot"));
        Card *title = w.card(plot, CardKind::title, QStringLiteral("Act one"));
        Card *text = w.card(plot, CardKind::vanilla, QStringLiteral("Harbour"));
        CardRelation *relation = w.relate(title, text);
        w.settle();
        w.show();
        // Fills several kinds of selection and the search before the revision changes, since each
        // has to be cleared or renewed.
        w.choose(Kind::ideaTitleCard, title);
        w.choose(Kind::ideaRelation, relation);
        QTest::keyClicks(w.outline().searchField(), QStringLiteral("Har"));
        w.settle();
        // Makes sure there are old hits; without them the check for leftovers below could not fail
        // on account of the old revision.
        QVERIFY(!w.selection().objectsFor(SelectionObjectsCategory::search, Kind::ideaCard).empty());

        // Made while the pane is showing, unlike in the menu test, so the open screen has to react
        // to the change itself.
        QVERIFY(w.world.mainController().revisions().newRevision().ok());
        w.settle();
        IdeaCollection *copied = IdeaCollection::first(w.revision());
        QVERIFY(copied && copied != plot);
        QCOMPARE(w.firstSelected(Kind::kindIdeaCollection), static_cast<ManagedObject *>(copied));
        for (const Kind kind : {Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaImage, Kind::ideaTimeline,
                                Kind::ideaRelation}) {
            // The number of the kind goes into the message, because a failure inside the loop
            // would not show which kind it was.
            QVERIFY2(w.selected(kind).empty(), qPrintable(QString::number(int(kind))));
            // Search hits of the old revision are gone; the search text finds the new revision's card.
            for (const SelectedObject &hit : w.selection().objectsFor(SelectionObjectsCategory::search, kind))
                QCOMPARE(static_cast<Card *>(std::get<ManagedObject *>(hit))->revision(), &w.revision());
        }
        // The tab is back on the collection, matching the newly selected one.
        QCOMPARE(w.aggregation(), std::optional<qint64>(0));
    }
};

STORVANE_QTEST(CreativeCornerPaneTest)

#include "CreativeCornerPaneTest.moc"
