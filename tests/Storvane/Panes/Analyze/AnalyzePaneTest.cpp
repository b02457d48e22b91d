/*
 * Drives the Analyze screen, alone or inside its pane, over a small generated document with fake
 * renderers, so no report is really printed. The tests click through the screen's own toolbar and
 * then compare three things that must agree: the group shown, the selected position and the
 * position stored in the window's description. That stored position is what links one showing to
 * the next, since screens are thrown away and only the description remains. The pane tests add the
 * order of calls around a showing: willAppear, then parenting into the window and didAppear where
 * menus matter, then willDisappear.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzeGroups.h"
#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeDocumentViewController.h"
#include "Panes/Analyze/CommonClasses/EmptyViewController.h"

#include "../../Kit/Panes/PaneTestSupport.h"

#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/HelpSections.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "support/QtTestRegistry.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Services/Localization.h"

#include <QTest>

namespace {

// Answers -1 when nothing is stored, so a missing entry can't pass for tab 0.
int storedAnalyzeTab(const AnalyzeWorld &world)
{
    return world.description().dynamicValues.value(AnalyzeViewController::selectedTabKey, -1).toInt();
}

// The click goes through the toolbar, not straight to the screen, so the toolbar's callback and
// its refusals are part of what is tested. The position is not checked and must be 0 to 5.
void clickAnalyzeTab(AnalyzeViewController &screen, int position)
{
    screen.simpleToolbar()->clicked(screen.simpleToolbar()->items()[position]);
}

// Writes every section asked for.
class RecordingHelpSections final : public HelpSections
{
public:
    void showSection(const QString &section) override { sections << section; }
    QStringList sections;
};

} // namespace

class AnalyzePaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no stored value the screen falls back to position 0 and also writes it back, so merely
    // showing the screen leaves a valid entry in the description.
    void withoutStoredTabTheCharactersTabShows()
    {
        AnalyzeWorld world;
        AnalyzeViewController screen(world.description(), world.fakeRenderers());
        screen.viewWillAppear();
        QCOMPARE(screen.currentChild(), QStringLiteral("AnalyzeCharacters"));
        QVERIFY(qobject_cast<AnalyzeCharactersViewController *>(screen.currentGroup()));
        QCOMPARE(screen.selectedTab(), 0);
        QVERIFY(screen.simpleToolbar()->items()[0]->selected);
        QCOMPARE(storedAnalyzeTab(world), 0);
        QCOMPARE(screen.description(), QStringLiteral("AnalyzeVC"));
    }

    // Each row would slip through a careless reading. The text "4" converts to a valid position
    // with toInt, and 4.5 also converts to a number within range, so the type has to be checked
    // and not just the converted value. With six tabs at 0 to 5, 6 is the first position too far.
    void aStoredValueThatIsNoTabOpensTheFirstTab_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << QVariant(QStringLiteral("4"));
        QTest::newRow("past the last") << QVariant(6);
        QTest::newRow("negative") << QVariant(-1);
        QTest::newRow("fraction") << QVariant(4.5);
    }
    void aStoredValueThatIsNoTabOpensTheFirstTab()
    {
        QFETCH(QVariant, stored);
        AnalyzeWorld world(QStringLiteral("Screenplay"), 0);
        world.description().dynamicValues.insert(AnalyzeViewController::selectedTabKey, stored);
        AnalyzeViewController screen(world.description(), world.fakeRenderers());
        screen.viewWillAppear();
        QCOMPARE(screen.currentChild(), QStringLiteral("AnalyzeCharacters"));
    }

    // The position has to survive the end of the screen that stored it, and be carried over when
    // the description is cloned for another window.
    void theStoredTabComesBackAfterLeavingAndInAClonedWindow()
    {
        AnalyzeWorld world;
        {
            // The inner block destroys this screen before the next one is made, so the next can
            // learn the position only from the description.
            AnalyzeViewController screen(world.description(), world.fakeRenderers());
            screen.viewWillAppear();
            clickAnalyzeTab(screen, 1);
            QCOMPARE(storedAnalyzeTab(world), 1);
            QCOMPARE(screen.currentChild(), QStringLiteral("AnalyzeLocations"));
            clickAnalyzeTab(screen, 2);
            QCOMPARE(storedAnalyzeTab(world), 2);
            // Leaving drops the group but must not touch the stored 2.
            screen.viewWillDisappear();
            QVERIFY(!screen.currentGroup());
        }
        AnalyzeViewController again(world.description(), world.fakeRenderers());
        again.viewWillAppear();
        QCOMPARE(again.currentChild(), QStringLiteral("AnalyzeProps"));
        QCOMPARE(again.selectedTab(), 2);

        QWidget secondWindow;
        // The clone gets the second controller of the same session. Both screens then show Props
        // at once, each with its own description.
        const std::unique_ptr<PaneDescription> clone = world.description().clone(secondWindow, world.secondController());
        AnalyzeViewController cloned(*clone, world.fakeRenderers());
        cloned.viewWillAppear();
        QCOMPARE(cloned.currentChild(), QStringLiteral("AnalyzeProps"));
        again.viewWillDisappear();
        cloned.viewWillDisappear();
    }

    void choosingTheShownTabAgainReloadsNothing()
    {
        AnalyzeWorld world;
        AnalyzeViewController screen(world.description(), world.fakeRenderers());
        screen.viewWillAppear();
        clickAnalyzeTab(screen, 4);
        QWidget *cast = screen.currentGroup();
        QVERIFY(qobject_cast<AnalyzeDocumentViewController *>(cast));
        QCOMPARE(cast->objectName(), QStringLiteral("AnalyzeCast"));
        world.queue.advance(5);
        const int jobs = world.jobsStarted();
        // Without a job already started, the later comparison of job counts would hold even if
        // nothing ever ran.
        QVERIFY(jobs > 0);
        const int renderers = int(world.renderers.size());
        // 99 is no tab, so the 4 found at the end can only have been written by the second click.
        world.description().dynamicValues.insert(AnalyzeViewController::selectedTabKey, 99);
        clickAnalyzeTab(screen, 4);
        world.queue.advance(5);
        QCOMPARE(screen.currentGroup(), cast);
        QCOMPARE(world.jobsStarted(), jobs);
        // No group is made again: the characters group shown first and the cast group have theirs.
        QCOMPARE(int(world.renderers.size()), renderers);
        QCOMPARE(renderers, 2);
        // The callback stores the position again, as a click on any tab does.
        QCOMPARE(storedAnalyzeTab(world), 4);
        screen.viewWillDisappear();
    }

    // The group's maker runs in the middle of a switch, which makes it the place to try a second
    // click. If that nested click got through, Props would be shown and 2 stored instead of
    // Locations and 1.
    void aClickDuringASwitchIsRefused()
    {
        AnalyzeWorld world(QStringLiteral("Screenplay"), 0);
        AnalyzeViewController *shown = nullptr;
        bool refusedInside = false;
        AnalyzeGroups groups = AnalyzeGroups::standard();
        // The maker reads the screen through a pointer that is still null here. That works because
        // it first runs on the click on tab 1, after the pointer is set; the first showing opens
        // Characters.
        groups.set(QStringLiteral("AnalyzeLocations"), [&](const AnalyzeGroupContext &) {
            refusedInside = shown->ignoreClick() && !shown->simpleToolbar()->switchAllowed();
            clickAnalyzeTab(*shown, 2);
            return new EmptyViewController;
        });
        AnalyzeViewController screen(world.description(), world.fakeRenderers(), nullptr, std::move(groups));
        shown = &screen;
        screen.viewWillAppear();
        clickAnalyzeTab(screen, 1);
        QVERIFY(refusedInside);
        QCOMPARE(screen.currentChild(), QStringLiteral("AnalyzeLocations"));
        QCOMPARE(storedAnalyzeTab(world), 1);
        // The refusal must end with the switch, or the toolbar would stay dead; the next click
        // proves that it works again.
        QVERIFY(!screen.ignoreClick());
        clickAnalyzeTab(screen, 2);
        QCOMPARE(screen.currentChild(), QStringLiteral("AnalyzeProps"));
    }

    void theSixthTabIsNamedByTheKindOfDocument_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("label");
        QTest::newRow("screenplay") << QStringLiteral("Screenplay") << loc(LocalizedString::ANALYZE_REPORTER_SCENES);
        QTest::newRow("book") << QStringLiteral("Novel") << loc(LocalizedString::ANALYZE_REPORTER_SECTIONS);
    }
    // Only the label depends on the template. The group behind position 5 is named AnalyzeScenes
    // for a novel too, so code that looks it up by name needs no second case. The labels are read
    // before the screen appears, so the toolbar must be complete once the screen is constructed.
    void theSixthTabIsNamedByTheKindOfDocument()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, label);
        AnalyzeWorld world(templateName, 2);
        AnalyzeViewController screen(world.description(), world.fakeRenderers());
        QCOMPARE(screen.simpleToolbar()->items().size(), 6);
        QCOMPARE(screen.simpleToolbar()->items()[5]->label, label);
        QCOMPARE(screen.simpleToolbar()->items()[4]->label, loc(LocalizedString::ANALYZE_TOOLBAR_CAST));
        for (SimpleToolbarItem *item : screen.simpleToolbar()->items())
            QCOMPARE(item->itemImage.size(), 2);
        screen.viewWillAppear();
        clickAnalyzeTab(screen, 5);
        QVERIFY(qobject_cast<AnalyzeDocumentViewController *>(screen.currentGroup()));
        QCOMPARE(screen.currentGroup()->objectName(), QStringLiteral("AnalyzeScenes"));
        screen.viewWillDisappear();
    }

    // Seven sections are expected after the ignored first call: Characters for the tab shown at
    // the start, then one for each of the six clicks, so Characters comes twice in a row.
    void helpOpensTheSelectedTabsSection()
    {
        RecordingHelpSections help;
        AnalyzeWorld world(QStringLiteral("Screenplay"), 0);
        world.description().setHelpSections(&help);
        AnalyzePane pane(world.fakeRenderers());
        // Not shown yet: the pane has no window whose help it could open.
        pane.showHelp();
        QVERIFY(help.sections.isEmpty());
        QStringList log;
        RecordingToolbar toolbar(log);
        pane.willAppear(world.description(), toolbar, world.session().dispatcher(), false);
        pane.showHelp();
        QStringList expected{QStringLiteral("AnalyzeCharacters")};
        // Listed in tab order, since the loop uses the position as index. Section names can differ
        // from group names: position 3 asks for AnalyzeChangeLog while its group is AnalyzeDiff.
        const QStringList suffixes{QStringLiteral("Characters"), QStringLiteral("Locations"), QStringLiteral("Props"),
                                   QStringLiteral("ChangeLog"),  QStringLiteral("Cast"),      QStringLiteral("Scenes")};
        for (int tab = 0; tab < 6; ++tab) {
            clickAnalyzeTab(*pane.mainViewController(), tab);
            pane.showHelp();
            expected << QStringLiteral("Analyze") + suffixes[tab];
        }
        pane.willDisappear(true);
        QCOMPARE(help.sections, expected);
        QVERIFY(pane.tabGroups().images.isEmpty());
    }

    void menuEntriesGoToTheWindowTheScreenIsShownIn()
    {
        AnalyzeWorld world(QStringLiteral("Screenplay"), 0);
        AnalyzePane pane(world.fakeRenderers());
        QStringList log;
        RecordingToolbar toolbar(log);
        // Stored before the pane appears, so the cast report is the first group shown and no click
        // is needed.
        world.description().dynamicValues.insert(AnalyzeViewController::selectedTabKey, 4);
        pane.willAppear(world.description(), toolbar, world.session().dispatcher(), false);
        // Not yet in the window: the pane's own root is no place for menu entries.
        const MenuManager *early = MenuManager::existing(pane.rootView());
        QVERIFY(!early || !early->firstEntry(MenuItemId::menuPrint));
        // The root must have its window before didAppear, because the entries are looked up on
        // that window below.
        pane.rootView().setParent(&world.window());
        world.window().show();
        pane.didAppear(world.description(), false);
        // A repeated didAppear must not add a second print entry; the count of armed entries has
        // to stay at 1.
        pane.didAppear(world.description(), false);
        MenuManager *menus = MenuManager::existing(world.window());
        QVERIFY(menus);
        int printEntries = 0;
        for (const auto &entry : menus->entries())
            printEntries += entry->menuItem == MenuItemId::menuPrint && entry->armed() ? 1 : 0;
        QCOMPARE(printEntries, 1);
        pane.willDisappear(true);
        QVERIFY(!menus->firstEntry(MenuItemId::menuPrint));
    }

    // A pane can be shown again after it was hidden, but its screen can't: the old one is deleted
    // and a new one takes the tab from the description.
    void everyShowingMakesANewScreen()
    {
        AnalyzeWorld world(QStringLiteral("Screenplay"), 0);
        AnalyzePane pane(world.fakeRenderers());
        QStringList log;
        RecordingToolbar toolbar(log);
        Dispatcher &dispatcher = world.session().dispatcher();
        pane.willAppear(world.description(), toolbar, dispatcher, false);
        // The guarded pointer turns null when the screen is deleted, which lets the test see the
        // deletion without touching freed memory.
        QPointer<AnalyzeViewController> first = pane.mainViewController();
        clickAnalyzeTab(*first, 3);
        pane.willDisappear(true);
        pane.willAppear(world.description(), toolbar, dispatcher, true);
        QVERIFY(!first);
        QVERIFY(pane.mainViewController());
        QCOMPARE(pane.mainViewController()->currentChild(), QStringLiteral("AnalyzeDiff"));
        QCOMPARE(pane.mainViewController()->parentWidget(), &pane.rootView());
        pane.willDisappear(true);
    }
};

STORVANE_QTEST(AnalyzePaneTest)
#include "AnalyzePaneTest.moc"
