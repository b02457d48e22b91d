/*
 * Checks the Write pane's toolbar controls against the document behind them: the group tabs and
 * the inspector they open, the page buttons and field, the list of paragraph kinds and the insert
 * pull-down. A test opens a WriteWorld, acts through the pane or a real click or key, and calls
 * settle() before it reads the result, because much of the pane's reaction is queued. Results are
 * read on both sides, from the widgets and from the pane description or the controller's
 * selection, so a control that only looks right still fails. The helpers turn toolbar and combo
 * box contents into plain lists that can be compared whole.
 */
#include "WriterTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Panes/Write/Inspector/InspectorController.h"
#include "Panes/Write/PaneView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <QMenu>
#include <QTest>

namespace {

using Id = SimpleToolbarItemIdentifier;

// An item without an identifier is listed as -1, so it still takes its place in the list and shows
// up in a comparison.
QList<int> ids(const SimpleToolbar &bar)
{
    QList<int> list;
    for (const SimpleToolbarItem *item : bar.items())
        list << (item->id ? int(*item->id) : -1);
    return list;
}

// Returns a list and not one index, so that no selected item, or two at once, fails a comparison
// with a single position.
QList<int> selectedPositions(const SimpleToolbar &bar)
{
    QList<int> list;
    for (int i = 0; i < bar.items().size(); ++i) {
        if (bar.items()[i]->selected)
            list << i;
    }
    return list;
}

// The cast is to a reference, so a column of another class throws std::bad_cast at this point and
// does not hand back a null pointer.
InspectorController &inspector(Writer &writer)
{
    return dynamic_cast<InspectorController &>(*writer.inspectorColumn());
}

QStringList toolbarTitles(const QComboBox &box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

// Finds the first editable item, in the order of the walk, whose template item name is accepted by
// wanted. The walk is not stopped at a hit; the test of found keeps later items from replacing it.
// Returns null if nothing matches.
BaseItem *firstOfTemplateItem(EditorController &controller, const std::function<bool(const QString &)> &wanted)
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.isEditable() && !item.templateItem().isEmpty() && wanted(item.templateItem()))
            found = &item;
    });
    return found;
}

} // namespace

// The test slots make their own WriteWorld, once for each data row, so remembered tabs, the caret
// and the selection do not carry over from one run to the next.
class WriterToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectingAGroupFillsTheInspectorTabBar_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<int>>("tabs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("barShown");
        const QList<int> scene{int(Id::charactersx), int(Id::locations), int(Id::props)};
        const QList<int> notes{int(Id::notes), int(Id::generalNotes), int(Id::attributes)};
        // The remembered tabs are {1, 2, 0, 0}.
        QTest::newRow("0: scene") << 0 << scene << 1 << "WriteLocations" << true;
        // Group 1 looks up index 1 of the remembered tabs, which holds 2, so the third tab,
        // attributes, is selected.
        QTest::newRow("1: notes") << 1 << notes << 2 << "WriteAttributes" << true;
        // A group with a single tab leaves nothing to choose, so its bar is hidden; the tab is
        // still filled in and selected.
        QTest::newRow("2: text") << 2 << QList<int>{int(Id::text)} << 0 << "Text" << false;
        QTest::newRow("3: cards") << 3 << QList<int>{int(Id::cards)} << 0 << "WriterCards" << false;
        // A group past the end falls back to the notes tabs but takes the last remembered entry:
        // index 3 holds 0, which selects the first tab.
        QTest::newRow("beyond: notes, the last remembered tab") << 7 << notes << 0 << "WriteNotes" << true;
        // A negative group takes the first remembered entry, which holds 1, so general notes is
        // selected. It shares the WriteNotes screen with notes, so only the selected position
        // tells this row from the one above.
        QTest::newRow("negative: notes, the first remembered tab") << -2 << notes << 1 << "WriteNotes" << true;
    }
    void selectingAGroupFillsTheInspectorTabBar()
    {
        QFETCH(int, group);
        QFETCH(QList<int>, tabs);
        QFETCH(int, selected);
        QFETCH(QString, screen);
        QFETCH(bool, barShown);
        WriteWorld world;
        Writer &writer = *world.writer();
        // Set before the group is selected, since select() reads the remembered tab from here. The
        // entries differ, so a lookup at the wrong index shows in the selected tab.
        writer.paneDescription()->selectedSimpleToolbarItemInGroup = {1, 2, 0, 0};
        writer.paneDescription()->selectionObjects().select(SelectionObjectsCategory::select,
                                                            SelectionObjectsKind::nothing,
                                                            SelectedObject(QStringLiteral("held")), true);
        writer.select(group);
        world.settle();
        SimpleToolbar &bar = *writer.inspectorSimpleToolbar();
        // The number is kept as it was given, even 7 or -2; the fallback concerns only the tabs
        // shown.
        QCOMPARE(writer.paneDescription()->selectedGroup, group);
        QCOMPARE(ids(bar), tabs);
        QCOMPARE(selectedPositions(bar), QList<int>{selected});
        QCOMPARE(inspector(writer).shownStoryboard(), screen);
        QCOMPARE(!bar.isHidden(), barShown);
        // The inspector pane takes the height the bar leaves, and ends at the bottom of its column.
        const int pane = writer.paneView()->height();
        // With a pane 600 high and a bar of 30 the inspector must be 570 high, or the full 600
        // when the bar is hidden. QRect::bottom() is the top plus the height minus one, hence 599
        // for the end of the column.
        QCOMPARE(writer.inspectorPaneView()->height(), pane - (barShown ? bar.height() : 0));
        QCOMPARE(writer.inspectorPaneView()->geometry().bottom(), pane - 1);
        // The planning objects' "nothing" list is emptied, and the window toolbar marks the group.
        QVERIFY(writer.paneDescription()->selectionObjects().selected(SelectionObjectsKind::nothing).empty());
        SVToolbar *band = world.window->svToolbar();
        QVERIFY(band);
        QList<int> marked = selectedPositions(*band->groupSimpleToolbar());
        // A group outside 0 to 3 has no tab of its own in the window toolbar, so nothing may be
        // marked there.
        QCOMPARE(marked, group >= 0 && group < 4 ? QList<int>{group} : QList<int>{});
    }

    // The group tabs at the right of the window toolbar are pictures only: each must have its picture,
    // grey and in the accent colour, or the writer sees an empty band and cannot reach the inspector's
    // notes, text or cards.
    void everyGroupTabShowsItsPicture()
    {
        WriteWorld world;
        SVToolbar *band = world.window->svToolbar();
        QVERIFY(band);
        world.settle();
        const QList<SimpleToolbarItem *> &tabs = band->groupSimpleToolbar()->items();
        QCOMPARE(tabs.size(), int(world.writer()->tabGroups().images.size()));
        for (const SimpleToolbarItem *tab : tabs) {
            QCOMPARE(tab->itemImage.size(), 2);
            for (const QImage &image : tab->itemImage) {
                QVERIFY(!image.isNull());
                // Counts the pixels that are more than half opaque. For a picture of 20 by 20 the
                // count has to lie above 20 and below 400 * 3 / 4 = 300, which rules out both an
                // empty picture and a solid block.
                int opaque = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        opaque += qAlpha(image.pixel(x, y)) > 128;
                // Drawn, and not a filled square.
                QVERIFY2(opaque > 20 && opaque < image.width() * image.height() * 3 / 4, qPrintable(QString::number(opaque)));
            }
        }
    }

    void aClickedTabSwitchesTheInspectorAndIsRemembered()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        // Group 0 has three tabs, so position 2 below exists and is the props tab.
        writer.select(0);
        SimpleToolbarItem *props = writer.inspectorSimpleToolbar()->items().at(2);
        QTest::mouseClick(props, Qt::LeftButton);
        world.settle();
        QCOMPARE(inspector(writer).shownStoryboard(), QStringLiteral("WriteProps"));
        // The click is stored in the slot of the group shown, index 0; the slots of the other
        // groups keep their 0.
        QCOMPARE(writer.paneDescription()->selectedSimpleToolbarItemInGroup, std::vector<int>({2, 0, 0, 0}));
        const SelectedObjects &state = writer.paneDescription()->selectionObjects().objectsFor(
            SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation);
        QCOMPARE(state.size(), std::size_t(1));
        // The position is kept as a 64-bit integer in a variant. std::get throws if another type
        // was stored, so this checks the type along with the value.
        QCOMPARE(std::get<qint64>(state.front()), qint64(2));
    }

    void thePageButtonsAndTheFieldFollowTheCaret()
    {
        WriteWorld::Options options;
        options.pages = 4;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        // The generator meets the wanted number of pages only roughly, so the expectations are
        // built from the real count.
        const qsizetype pages = controller.statistics().numberOfPages();
        QVERIFY(pages >= 3);
        const auto pageField = [&](qsizetype page) {
            return QString::number(page) + QStringLiteral(" / ") + QString::number(pages);
        };
        // goTo() and the field count pages from 1, while managedNumber() counts from 0: goTo(1)
        // gives number 0 and, with four pages, the text "1 / 4".
        controller.find().goTo(1);
        world.settle();
        QCOMPARE(controller.selection().page()->managedNumber(), 0);
        QVERIFY(!writer.previousPage()->isEnabled());
        QVERIFY(writer.nextPage()->isEnabled());
        QCOMPARE(writer.goToPageTF()->text(), pageField(1));

        writer.nextPage()->click();
        world.settle();
        QCOMPARE(controller.selection().page()->managedNumber(), 1);
        QVERIFY(writer.previousPage()->isEnabled());
        QCOMPARE(writer.goToPageTF()->text(), pageField(2));

        controller.find().goTo(int(pages));
        world.settle();
        QVERIFY(!writer.nextPage()->isEnabled());
        writer.previousPage()->click();
        world.settle();
        // One page back from the last: with four pages the last has number 3, and the button leads
        // to number 2.
        QCOMPARE(controller.selection().page()->managedNumber(), pages - 2);

        // Typed text that is not a number, or nothing, only rewrites the field.
        for (const QString &typed : {QStringLiteral("abc"), QString(), QStringLiteral("2")}) {
            writer.goToPageTF()->setFocus();
            QTest::keyClicks(writer.goToPageTF(), typed);
            QTest::keyClick(writer.goToPageTF(), Qt::Key_Return);
            world.settle();
        }
        // Only the last entry, "2", names a page, and it leads to number 1. The checks follow the
        // whole loop, so they also show that the two entries before it left the field usable.
        QCOMPARE(controller.selection().page()->managedNumber(), 1);
        QCOMPARE(writer.goToPageTF()->text(), pageField(2));
    }

    void theTransformListFollowsTheParagraphKind()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        const auto shape = controller.packageManager().documentTemplate();
        const auto transformable = [&](const QString &name) {
            const auto item = shape->findItemByNameOrExtends(name);
            return item && item->transformable();
        };
        // Names of the template's transformable items, in the order in which the list is expected
        // to offer them.
        QStringList others;
        for (const auto &item : controller.pageQueries().templateItems()) {
            if (item->transformable())
                others << item->name;
        }

        BaseItem *free = firstOfTemplateItem(controller, transformable);
        QVERIFY(free);
        controller.selecting().select(*free, 0, false);
        world.settle();
        // The paragraph's own kind comes first and is not repeated among the rest: with kinds A, B
        // and C and the caret in a B, the list reads B, A, C.
        QStringList expected{locDirectlyItemName(free->templateItem())};
        for (const QString &name : others) {
            if (name != free->templateItem())
                expected << locDirectlyItemName(name);
        }
        QCOMPARE(toolbarTitles(*writer.transformButton()), expected);
        QVERIFY(writer.transformButton()->isEnabled());

        // Choosing an entry transforms the paragraph at the caret.
        controller.selecting().select(*free, 0, false);
        world.settle();
        // Takes the first kind that differs from the paragraph's own, so that the transform has a
        // visible effect. With A, B and C and a paragraph of kind B the target is A, at position 1
        // of the expected list. The template needs a second transformable kind if the first is the
        // paragraph's own.
        const QString target = others.at(others.front() == free->templateItem() ? 1 : 0);
        const int position = int(expected.indexOf(locDirectlyItemName(target)));
        writer.transformButton()->mainAction(position);
        world.settle();
        // The item is asked for again and free is not reused, so the check holds whether the
        // transform changes the item or puts another in its place.
        QVERIFY(controller.selecting().startItem());
        QCOMPARE(controller.selecting().startItem()->templateItem(), target);
    }

    void theInsertPullDownOffersATableOfContentsInBooksOnly_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("last");
        // The count includes the pull-down's own title, which is its first action: five actions
        // are the title and four entries. A book has one more, at the end.
        QTest::newRow("screenplay") << "Screenplay" << 5 << loc(LocalizedString::WRITE_TOOLBAR_ATTRIBUTE);
        QTest::newRow("book") << "Novel" << 6 << "TOC";
    }
    void theInsertPullDownOffersATableOfContentsInBooksOnly()
    {
        QFETCH(QString, templateName);
        QFETCH(int, items);
        QFETCH(QString, last);
        WriteWorld::Options options;
        options.templateName = templateName;
        WriteWorld world(options);
        const QList<QAction *> actions = world.writer()->insertButton()->pullDownMenu()->actions();
        QCOMPARE(actions.size(), items);
        QCOMPARE(actions.front()->text(), loc(LocalizedString::WRITE_TOOLBAR_INSERT));
        QCOMPARE(actions.back()->text(), last);
    }

    void insertedNotesSwitchTheInspector_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("screen");
        // Positions count the title as 0, as in the menu's list of actions, so 4 is the attribute
        // entry that ends the screenplay's menu.
        QTest::newRow("general note") << 2 << int(SelectionObjectsKind::noteGeneral) << "WriteNotes";
        QTest::newRow("script note") << 3 << int(SelectionObjectsKind::noteScript) << "WriteNotes";
        QTest::newRow("attribute") << 4 << int(SelectionObjectsKind::noteAttribute) << "WriteAttributes";
    }
    void insertedNotesSwitchTheInspector()
    {
        QFETCH(int, position);
        QFETCH(int, kind);
        QFETCH(QString, screen);
        WriteWorld world;
        Writer &writer = *world.writer();
        // Starts from the cards, a screen that no row expects, so that the inspector has to switch
        // in all three rows.
        writer.select(3);
        QCOMPARE(inspector(writer).shownStoryboard(), QStringLiteral("WriterCards"));
        writer.insertAction(position);
        world.settle();
        QCOMPARE(inspector(writer).shownStoryboard(), screen);
        // The kind travels through the data table as an int and is turned back into the
        // enumeration here.
        const SelectedObjects &notes =
            writer.paneDescription()->selectionObjects().selected(SelectionObjectsKind(kind));
        QCOMPARE(notes.size(), std::size_t(1));
        // Being in the right list is not enough: the selected entry must hold a managed object,
        // and that object must be a Note.
        QVERIFY(dynamic_cast<Note *>(std::get<ManagedObject *>(notes.front())));
    }
};

STORVANE_QTEST(WriterToolbarTest)

#include "WriterToolbarTest.moc"
