/*
 * Checks the eight find and format menu items through the entries registered with the window's
 * MenuManager, not through menu widgets. Each test method builds its own FindWorld, so no
 * selection, search text or panel carries over to the next. The helpers look an item up by its id,
 * then either ask its checker or call its action, and the results are read back as a string of
 * marks, as the selected text or as the state of the panel.
 */
#include "FindToolsTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Menu/MenuManager.h"
#include "Model/BaseItem.h"
#include "ViewControllers/Editor/EditorView.h"
#include "ViewControllers/Editor/Find.h"
#include "ViewControllers/Editor/FindTools.h"
#include "ViewControllers/Editor/FormatAssistant.h"
#include "ViewControllers/Editor/FormatProblems.h"

#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The offsets in the tests count into these texts: in the first general text "hen" is 4 to 7 and
// "Hen" is 19 to 22, and in the second the "hen" of "henhouse" is 2 to 5. A change of wording
// moves them.
const QString oneSceneHenScript = uR"x(
S
  H "INT. KITCHEN - DAY"
  G "The hen pecks. The Hen sleeps."
  G "A henhouse stands by the hen."
)x"_s;

// The order fixes the position of each mark in the expected strings, and the length is the number
// of entries that the install test expects to lose.
const QList<MenuItemId> findItems{MenuItemId::menuSearchProblems,    MenuItemId::menuFind,
                                  MenuItemId::menuFindNext,          MenuItemId::menuFindPrevious,
                                  MenuItemId::menuFindSelection,     MenuItemId::menuFindJumpToSelection,
                                  MenuItemId::menuFindAndReplace,    MenuItemId::menuFastFormatter};

// A missing manager or item ends the whole process through qFatal, so callers get a valid entry
// and need no check.
ManagedMenuEntry &entry(FindWorld &world, MenuItemId item)
{
    MenuManager *menus = MenuManager::existing(*world.window);
    ManagedMenuEntry *found = menus ? menus->firstEntry(item) : nullptr;
    if (!found)
        qFatal("The item %d is not registered", int(item));
    return *found;
}

// An entry without a checker counts as enabled.
bool enabled(FindWorld &world, MenuItemId item)
{
    ManagedMenuEntry &registered = entry(world, item);
    return !registered.checker || registered.checker();
}

// The enabled items among the find and format items, by their position in findItems.
QString enabledItems(FindWorld &world)
{
    QString marks;
    for (MenuItemId item : findItems)
        marks += enabled(world, item) ? u'+' : u'-';
    return marks;
}

// Calls the action without asking the checker, so a test can also trigger an item that is
// disabled.
void run(FindWorld &world, MenuItemId item)
{
    entry(world, item).action();
}

} // namespace

class FindMenuItemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Order of the marks: Search Problems, Find, Find Next, Find Previous, Use Selection, Jump to
    // Selection, Find and Replace, Fast Formatter.
    void enablingFollowsTheDocumentAndTheSelection_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("olderRevision");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("expected");
        // With only a caret, the third to fifth marks are off: Find Next, Find Previous and Use
        // Selection.
        QTest::newRow("screenplay, caret, no search text") << u"Screenplay"_s << false << false << QString() << u"++---+++"_s;
        QTest::newRow("a search text enables the steps") << u"Screenplay"_s << false << false << u"hen"_s << u"++++-+++"_s;
        QTest::newRow("a selected range enables Use Selection") << u"Screenplay"_s << false << true << QString()
                                                                  << u"++--++++"_s;
        // Compared with the first row, Search Problems and Fast Formatter are off as well, while
        // Find and Find and Replace stay on.
        QTest::newRow("an older revision") << u"Screenplay"_s << true << false << QString() << u"-+---++-"_s;
        QTest::newRow("a book") << u"Novel"_s << false << false << QString() << u"++---++-"_s;
    }
    void enablingFollowsTheDocumentAndTheSelection()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, olderRevision);
        QFETCH(bool, range);
        QFETCH(QString, searchText);
        QFETCH(QString, expected);
        // Only the older revision row passes 1 here; it then steps back and settles before the
        // item is looked up and selected, so the marks are read in that state.
        FindWorld world(oneSceneHenScript, olderRevision ? 1 : 0, templateName);
        if (olderRevision) {
            world.controller->previousRevision();
            world.settle();
        }
        BaseItem *general = world.item(ItemType::general);
        QVERIFY(general);
        // The last argument is an end offset, not a length: 4 to 7 selects "hen", and 4 to 4 is a
        // caret.
        world.select(*general, 4, range ? 7 : 4);
        world.find().searchField->setText(searchText);
        QCOMPARE(enabledItems(world), expected);
    }

    void everyItemIsDisabledWithoutAShownView()
    {
        FindWorld world(oneSceneHenScript);
        world.find().searchField->setText(u"hen"_s);
        world.select(*world.item(ItemType::general), 4, 7);
        // Search text and selected range together enable all eight, so the minus marks further
        // down can only come from the view being gone.
        QCOMPARE(enabledItems(world), u"++++++++"_s);
        // The pane left the window.
        world.view->scrollArea()->setParent(nullptr);
        QCOMPARE(enabledItems(world), u"--------"_s);
        // The action itself has to hold back here, because run() skips the checker.
        run(world, MenuItemId::menuFind);
        QVERIFY(!world.find().panel->isVisible());
        world.view->scrollArea()->setParent(world.window.get());
        QCOMPARE(enabledItems(world), u"++++++++"_s);
        // The second way to have no view: the scroll area is still in the window, but the valve
        // names no active view.
        world.valve.activeView = nullptr;
        QCOMPARE(enabledItems(world), u"--------"_s);
    }

    void theActionsReachTheActiveView()
    {
        FindWorld world(oneSceneHenScript);
        Find &find = world.find();
        run(world, MenuItemId::menuFindAndReplace);
        QVERIFY(find.panel->isVisible());
        // Both items use the same panel: it is 155 high with the replace part and shrinks to 100
        // when plain Find is chosen.
        QCOMPARE(find.panel->size(), QSize(550, 155));
        run(world, MenuItemId::menuFind);
        QCOMPARE(find.panel->size(), QSize(550, 100));

        BaseItem &first = *world.item(ItemType::general, 0);
        world.select(first, 4, 7);
        // Use Selection does two things: it copies "hen" into the search field and moves on from 4
        // to 7 to the next match, "Hen" at 19 to 22.
        run(world, MenuItemId::menuFindSelection);
        QCOMPARE(find.searchField->text(), u"hen"_s);
        // Whole words in any case.
        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[19,22]"_s);
        run(world, MenuItemId::menuFindNext);
        // The step crosses into the next text and stops inside "henhouse", so Find Next is not
        // limited to whole words.
        QCOMPARE(world.selectionText(), u"A henhouse stands by the hen.[2,5]"_s);
        run(world, MenuItemId::menuFindPrevious);
        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[19,22]"_s);

        run(world, MenuItemId::menuFastFormatter);
        FormatAssistant *assistant = FormatAssistant::existing(*world.view);
        QVERIFY(assistant);
        QVERIFY(assistant->formatAssistantWindow->isVisible());
        run(world, MenuItemId::menuSearchProblems);
        QVERIFY(FormatProblems::existing(*world.view));
    }

    // With n entries at the start, the count goes n, n, n - 8, n. The Find object of the view has
    // to stay the same one throughout.
    void aSecondInstallAddsNothingUntilTheEntriesAreRemoved()
    {
        FindWorld world(oneSceneHenScript);
        MenuManager &menus = *MenuManager::existing(*world.window);
        const std::size_t registered = menus.entries().size();
        Find *find = world.view->find();
        installFindTools(*world.window, *world.window, world.valve, {world.view}, &world.handler);
        QCOMPARE(menus.entries().size(), registered);
        QCOMPARE(world.view->find(), find);
        // Entries are removed by their owner, the window; a drop of exactly eight shows that the
        // other registered entries stay.
        menus.removeEntries(world.window.get());
        QCOMPARE(menus.entries().size(), registered - std::size_t(findItems.size()));
        installFindTools(*world.window, *world.window, world.valve, {world.view}, &world.handler);
        QCOMPARE(menus.entries().size(), registered);
        QCOMPARE(world.view->find(), find);
    }
};

STORVANE_QTEST(FindMenuItemsTest)

#include "FindMenuItemsTest.moc"
