/*
 * Tests the controller behind the Organize pane on whole documents: which page a tab, a stored
 * number or a jump brings up, and how help and menu entries go with it. A test makes a
 * DocumentWorld and a document, shows the pane and then acts on it by clicks, jumps or menu
 * entries. The tab number in the pane description's dynamicValues outlives the controller: it is
 * read when the pane appears and written by clicks, jumps and leaving. An OrganizePageSpy has to
 * be set up before the pane is shown, since showing it already makes a page. Index 1 is Organize;
 * showing pane 0 leaves it.
 */
#include "OrganizeTestSupport.h"
#include "Kit/CardStrip/CardFriendlyController.h"
#include "Panes/Organize/Props/OrganizePropsViewController.h"
#include "Panes/Organize/Props/PropsSections.h"
#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Components/Sociogram/Page/SociogramSaveChooser.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramPrinting.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"

#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/HelpSections.h"
#include "Kit/Panes/Jumps.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Sociogram.h"
#include "Selection/SelectionObjects.h"

#include "support/QtTestRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Records the help sections asked for.
class OrganizerHelpSpy final : public HelpSections
{
public:
    // Only records and opens nothing, so a test can compare the whole sequence of requests at
    // once.
    void showSection(const QString &section) override { sections << section; }
    QStringList sections;
};

// The key under which the tab number lies in dynamicValues, turned into the QString that the map
// is asked with.
const QString organizerKey = QString::fromLatin1(Jumps::organizerPageKey);

// Answers the one selected object of the kind. With nothing selected, several objects, or one that
// is not held as a ManagedObject, the answer is null, so a comparison with the expected object
// fails in each of these cases.
ManagedObject *organizerSelected(PaneDescription &description, SelectionObjectsKind kind)
{
    const SelectedObjects &objects = description.selectionObjects().objectsFor(SelectionObjectsCategory::select, kind);
    if (objects.size() != 1)
        return nullptr;
    // get_if answers a pointer to the pointer held in the variant, or null if the variant holds
    // another type. That is why the result is tested and then dereferenced once.
    const auto *object = std::get_if<ManagedObject *>(&objects.front());
    return object ? *object : nullptr;
}

} // namespace

class OrganizerViewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSwitchBuildsAFreshPageAndTheShownTabDoesNothing()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        // Set up before the pane is shown; otherwise the first sociogram page would be made
        // uncounted and its context would not be recorded.
        OrganizePageSpy pages(document);
        OrganizerPane *pane = showOrganize(world, document);
        QVERIFY(pane && pane->mainViewController());
        OrganizerViewController &organizer = *pane->mainViewController();
        // Nothing stored: the sociogram tab.
        QCOMPARE(organizer.selectedTab(), std::optional<int>(0));
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"SociogramSplit"_s));
        QCOMPARE(pages.made[u"SociogramSplit"_s], 1);
        QCOMPARE(pages.lastContext.paneDescription, document.descriptions()[1].get());
        QCOMPARE(pages.lastContext.controller, document.mainEditorController());
        QCOMPARE(pages.lastContext.organizer, &organizer);
        // The window's services: the idea board's layers for the card strips, the browser for links, the
        // print and save dialogs for the sociogram, which the sociogram page takes.
        QVERIFY(dynamic_cast<IdeaCardStripLayers *>(pages.lastContext.cardStripLayers));
        QVERIFY(dynamic_cast<DesktopLinkOpener *>(pages.lastContext.linkOpener));
        QVERIFY(dynamic_cast<SociogramPrintDialogChooser *>(pages.lastContext.printerChooser));
        QVERIFY(dynamic_cast<SociogramSaveDialogChooser *>(pages.lastContext.saveChooser));
        auto *split = dynamic_cast<SociogramSplitViewController *>(organizer.currentPage());
        QVERIFY(split);
        // The context only offers the choosers. These two checks prove that the page's factory
        // passed them on to the split and to the sociogram page inside it.
        QCOMPARE(split->printerChooser, pages.lastContext.printerChooser);
        QCOMPARE(split->page()->saveChooser, pages.lastContext.saveChooser);

        // A QPointer turns null when its widget is destroyed, so the page's end can be checked
        // below without touching a dangling pointer.
        QPointer<QWidget> first = organizer.currentPage();
        clickOrganizeTab(organizer, 2);
        QCOMPARE(pages.made[u"Locations"_s], 1);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"Locations"_s));
        auto *locationsPage = dynamic_cast<CardFriendlyController *>(organizer.currentPage());
        QVERIFY(locationsPage);
        // Compared with the context of the latest making, which by now is that of the Locations
        // page.
        QCOMPARE(locationsPage->layers, pages.lastContext.cardStripLayers);
        QVERIFY(organizer.currentPage() != first.data());
        QCOMPARE(organizer.currentPage()->parentWidget(), &organizer.mainView());
        // The number is written by the click itself and not only when the pane is left.
        QCOMPARE(document.descriptions()[1]->dynamicValues.value(organizerKey).toInt(), 2);
        // A widget given to deleteLater lives until its DeferredDelete event is delivered. The
        // test does not return to an event loop here, so it delivers these events itself, for all
        // receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first); // the old page is gone

        QWidget *locations = organizer.currentPage();
        // A click on the shown tab must neither call the factory nor replace the page: the count
        // stays at 1 and the pointer stays the same.
        clickOrganizeTab(organizer, 2);
        QCOMPARE(pages.made[u"Locations"_s], 1);
        QCOMPARE(organizer.currentPage(), locations);

        // Going away and back shows that pages are not kept for reuse: Props is made once, and
        // Locations goes from 1 to 2.
        clickOrganizeTab(organizer, 3);
        clickOrganizeTab(organizer, 2);
        QCOMPARE(pages.made[u"Props"_s], 1);
        QCOMPARE(pages.made[u"Locations"_s], 2);
        // Two pages have been swapped out since the deferred deletes were last sent by the test.
        // They have to be out of the main view as soon as the click returns, and not only once
        // they are destroyed.
        QCOMPARE(organizer.mainView().findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    // A page replaced for one document's pane is that pane's only: another document's pane makes its own.
    void eachDocumentsPaneMakesItsOwnPages()
    {
        DocumentWorld world;
        Document &first = *world.newDocument();
        Document &second = *world.newDocument();
        // The spy changes the page factories reached through the first document's description
        // only, which is what the second document is compared against.
        OrganizePageSpy pages(first);
        pages.replacements[u"Props"_s] = [](const OrganizePageContext &) -> QWidget * {
            return new QLabel(u"replaced"_s);
        };
        OrganizerViewController &one = *showOrganize(world, first)->mainViewController();
        clickOrganizeTab(one, 3);
        QVERIFY(qobject_cast<QLabel *>(one.currentPage()));
        OrganizerViewController &two = *showOrganize(world, second)->mainViewController();
        clickOrganizeTab(two, 3);
        QVERIFY(dynamic_cast<OrganizePropsViewController *>(two.currentPage()));
        // Still 1 after both panes have shown Props, so the second pane's page was not made
        // through the first document's factories.
        QCOMPARE(pages.made[u"Props"_s], 1);
    }

    void aClickDuringASwapIsRefused()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizePageSpy pages(document);
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        // Optional, so that a hook that never ran (empty) is told apart from one that was answered
        // false.
        std::optional<bool> ignoring;
        pages.duringMaking = [&](const QString &name, const OrganizePageContext &) {
            // The hook runs for every page made, so it has to pick out the one swap that is to be
            // disturbed.
            if (name != u"Locations"_s)
                return;
            ignoring = organizer.ignoreClick();
            // A click on Props from within the making of Locations. If it were accepted, a second
            // swap would run inside the first, and the checks below would find a Props page made.
            clickOrganizeTab(organizer, 3);
        };
        clickOrganizeTab(organizer, 2);
        QCOMPARE(ignoring, std::optional<bool>(true));
        // For a page that was never made, operator[] adds the name with a count of 0, so the
        // comparison needs no lookup first.
        QCOMPARE(pages.made[u"Props"_s], 0);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"Locations"_s));
        QCOMPARE(organizer.selectedTab(), std::optional<int>(2));
        // The refusal has to end with the swap; if it stayed on, no tab could be clicked any more.
        QVERIFY(!organizer.ignoreClick());
        // After the swap clicks count again.
        pages.duringMaking = {};
        clickOrganizeTab(organizer, 3);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"Props"_s));
    }

    void aPageThatCannotBeMadeLeavesTheOldOne()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizePageSpy pages(document);
        // A factory that answers null stands for a page that cannot be made.
        pages.replacements[u"Props"_s] = [](const OrganizePageContext &) -> QWidget * { return nullptr; };
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        QWidget *sociogram = organizer.currentPage();
        // Calls the swap by page name, without a click, so only the page and its name are in
        // question here and not the marking of the tab.
        organizer.setViewController(u"Props"_s);
        QCOMPARE(organizer.currentPage(), sociogram);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"SociogramSplit"_s));
        // The failed swap must also end the refusal of clicks, although no new page came of it.
        // The click on Characters below proves that the controller still works.
        QVERIFY(!organizer.ignoreClick());
        clickOrganizeTab(organizer, 1);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"Characters"_s));
    }

    void theStoredTabIsShownOnAppearance_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("absent") << QVariant() << 0;
        QTest::newRow("characters") << QVariant(1) << 1;
        QTest::newRow("locations") << QVariant(2) << 2;
        // An integer of another width than int has to be accepted too.
        QTest::newRow("props, 64-bit") << QVariant(qlonglong(3)) << 3;
        // Numbers outside 0 to 3 fall back to the first tab; -1 and 4 are the nearest ones on
        // either side.
        QTest::newRow("negative") << QVariant(-1) << 0;
        QTest::newRow("past the last tab") << QVariant(4) << 0;
        // QVariant::toInt() would turn this text into 2, and would make a whole number of the 2.5
        // in the next row. As 0 is expected for both, the stored type has to be looked at, not
        // only the result of a conversion.
        QTest::newRow("text") << QVariant(u"2"_s) << 0;
        QTest::newRow("fraction") << QVariant(2.5) << 0;
    }

    void theStoredTabIsShownOnAppearance()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        DocumentWorld world;
        Document &document = *world.newDocument();
        PaneDescription &organize = *document.descriptions()[1];
        // An invalid variant is not inserted, so the "absent" row runs with the key really missing
        // and not with an empty value under it.
        if (stored.isValid())
            organize.dynamicValues.insert(organizerKey, stored);
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        QCOMPARE(organizer.selectedTab(), std::optional<int>(shown));
        QCOMPARE(organizer.currentChild(), std::optional<QString>(OrganizerViewController::pageName(shown)));
        // Showing the pane also writes back the tab that was really shown: a stored -1 or a text
        // is replaced by 0.
        QCOMPARE(organize.dynamicValues.value(organizerKey), QVariant(shown));
    }

    void theTabIsWrittenOnDisappearanceAndTakenToAFurtherWindow()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        PaneDescription &organize = *document.descriptions()[1];
        OrganizerViewController *organizer = showOrganize(world, document)->mainViewController();
        clickOrganizeTab(*organizer, 3);
        // A tab marked without its callback (as a jump marks it) is what the pane keeps on leaving.
        for (SimpleToolbarItem *item : organizer->simpleToolbar().items())
            item->selected = false;
        // The click above stored 3 and the Props page is still shown, so a 2 after leaving can
        // come only from the mark in the bar.
        organizer->simpleToolbar().items()[2]->selected = true;
        showPaneOf(world, document, 0);
        QCOMPARE(organize.dynamicValues.value(organizerKey), QVariant(2));

        // A fresh controller: the one before is gone (its address may well be reused, so it is not compared).
        const QPointer<OrganizerViewController> before(organizer);
        OrganizerPane *again = showOrganize(world, document);
        QVERIFY(!before);
        QVERIFY(again->mainViewController());
        QCOMPARE(again->mainViewController()->selectedTab(), std::optional<int>(2));

        // Opens the further window through the menu action, as a user does; the settle after it
        // lets the window and its pane be made before they are looked for.
        document.mainWindow()->menuAction(MenuItemId::menuCloneWindow).trigger();
        world.settle();
        QCOMPARE(document.secondaryWindows().size(), std::size_t(1));
        SVWindow &further = *document.secondaryWindows().front();
        auto *container = further.contentView().findChild<PaneContainer *>();
        QVERIFY(container);
        auto *furtherPane = dynamic_cast<OrganizerPane *>(container->pane());
        QVERIFY(furtherPane && furtherPane->mainViewController());
        QCOMPARE(furtherPane->mainViewController()->selectedTab(), std::optional<int>(2));
        QCOMPARE(furtherPane->mainViewController()->currentChild(), std::optional<QString>(u"Locations"_s));
        // The further window has a pane description of its own, so the tab 2 found there must have
        // been carried over from the first window's.
        QVERIFY(&furtherPane->mainViewController()->paneDescription() != &organize);
        // The further window's pane makes its pages as the main window's does.
        QCOMPARE(&OrganizePages::of(furtherPane->mainViewController()->paneDescription()),
                 &OrganizePages::of(organize));
    }

    void jumpsFromTheWritePaneLandOnTheirTab_data()
    {
        QTest::addColumn<QString>("jump");
        QTest::addColumn<int>("tab");
        // The kind goes through the table as an int and is cast back to the enum where the
        // selection is checked.
        QTest::addColumn<int>("kind");
        QTest::newRow("character") << u"character"_s << 1 << int(SelectionObjectsKind::character);
        QTest::newRow("location") << u"location"_s << 2 << int(SelectionObjectsKind::location);
        QTest::newRow("props") << u"props"_s << 3 << int(SelectionObjectsKind::organizeProps);
        QTest::newRow("sociogram") << u"sociogram"_s << 0 << int(SelectionObjectsKind::sociogram);
    }

    void jumpsFromTheWritePaneLandOnTheirTab()
    {
        QFETCH(QString, jump);
        QFETCH(int, tab);
        QFETCH(int, kind);
        DocumentWorld world;
        Document &document = *world.newDocument();
        // Organize was shown on another tab before: the jump's tab wins.
        PaneDescription &organize = *document.descriptions()[1];
        // Any other tab will do. One further, taken modulo the tab count, differs from the jump's
        // tab in each row: props (3) starts from 0, and sociogram (0) starts from 1.
        organize.dynamicValues.insert(organizerKey, (tab + 1) % OrganizerViewController::tabCount);
        ObjectContext &context = DocumentWorld::context(document);
        Revision *revision = &document.mainEditorController()->revision();
        ManagedObject *object = nullptr;
        // Each kind of object has a jump of its own on the document. The pane is not shown
        // beforehand, so the jump itself has to bring it up, choose the tab and select the object.
        if (jump == u"character"_s) {
            auto *character = newCharakter(context, revision);
            object = character;
            document.jumpToOrganize(*character);
        } else if (jump == u"location"_s) {
            auto *location = newLocation(context, revision, u"Kitchen"_s, true, nullptr);
            object = location;
            document.jumpTo(*location);
        } else if (jump == u"props"_s) {
            auto *props = newProps(context, revision, u"Knife"_s);
            object = props;
            document.jumpToProps(*props);
        } else {
            auto *sociogram = newSociogram(context, revision, u"Family"_s);
            object = sociogram;
            document.jumpTo(*sociogram);
        }
        // The same advance as in showOrganize, since the jump shows the pane by its own means and
        // the slide has to be over before the pane is looked at.
        world.queue.advance(500);
        auto *pane = dynamic_cast<OrganizerPane *>(document.shownPane());
        QVERIFY(pane && pane->mainViewController());
        QCOMPARE(pane->mainViewController()->selectedTab(), std::optional<int>(tab));
        QCOMPARE(pane->mainViewController()->currentChild(), std::optional<QString>(OrganizerViewController::pageName(tab)));
        // The pointer itself is compared, so the selection must be this very object and not merely
        // one of the right kind.
        QCOMPARE(organizerSelected(organize, SelectionObjectsKind(kind)), object);
    }

    void pageJumpsMarkTheTabsWithoutSwappingTwice()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizePageSpy pages(document);
        PaneDescription &organize = *document.descriptions()[1];
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        // The sociogram page's jump, as the pane handed it over.
        const OrganizePageContext sociogramContext = pages.lastContext;
        QVERIFY(sociogramContext.goToChar);
        ObjectContext &context = DocumentWorld::context(document);
        Revision *revision = &document.mainEditorController()->revision();
        Charakter *character = newCharakter(context, revision);
        // Called from outside a page, as the sociogram page would call it. The context was copied
        // because lastContext is overwritten by the Characters page that this call makes.
        sociogramContext.goToChar(*character);
        // Exactly one: marking the tab in the bar must not run the tab's callback as well, which
        // would make a second page.
        QCOMPARE(pages.made[u"Characters"_s], 1);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"Characters"_s));
        QCOMPARE(organizer.selectedTab(), std::optional<int>(1));
        QCOMPARE(organize.dynamicValues.value(organizerKey), QVariant(1));
        QCOMPARE(organizerSelected(organize, SelectionObjectsKind::character), character);

        // Copied again, as this page's jump is still called after the page has been replaced and
        // the pane left.
        const OrganizePageContext charactersContext = pages.lastContext;
        QVERIFY(charactersContext.sociogramSelectedInArcBeat);
        Sociogram *sociogram = newSociogram(context, revision, u"Family"_s);
        charactersContext.sociogramSelectedInArcBeat(*sociogram);
        // The first sociogram page came from showing the pane, the second from this jump.
        QCOMPARE(pages.made[u"SociogramSplit"_s], 2);
        QCOMPARE(pages.made[u"Characters"_s], 1);
        QCOMPARE(organizer.currentChild(), std::optional<QString>(u"SociogramSplit"_s));
        QCOMPARE(organizer.selectedTab(), std::optional<int>(0));
        QCOMPARE(organizerSelected(organize, SelectionObjectsKind::sociogram), sociogram);
        // Once the pane is left, a page's jump that comes late changes nothing.
        showPaneOf(world, document, 0);
        world.settle();
        // The callback is still in the test's hands after the pane has gone, so it must not swap
        // pages any more; the count stays at 2.
        charactersContext.sociogramSelectedInArcBeat(*sociogram);
        QCOMPARE(pages.made[u"SociogramSplit"_s], 2);
    }

    void theHelpOpensAtTheSelectedTabsSection()
    {
        // Declared before the world, so it outlives the document, whose pane description is given
        // a pointer to it below.
        OrganizerHelpSpy help;
        DocumentWorld world;
        Document &document = *world.newDocument();
        document.descriptions()[1]->setHelpSections(&help);
        OrganizerPane &pane = *showOrganize(world, document);
        OrganizerViewController &organizer = *pane.mainViewController();
        // Starts with 1 because tab 0 is already shown and a click on it would do nothing. Coming
        // back to it last makes the sociogram's section follow from a click as well.
        for (const int tab : {1, 2, 3, 0}) {
            clickOrganizeTab(organizer, tab);
            pane.showHelp();
        }
        for (SimpleToolbarItem *item : organizer.simpleToolbar().items())
            item->selected = false;
        // With no tab marked, the help falls back to the sociogram's section, which is the fifth
        // and last entry expected below.
        pane.showHelp();
        QCOMPARE(help.sections, QStringList({u"OrganizeCharacters"_s, u"OrganizeLocations"_s, u"OrganizeProps"_s,
                                             u"OrganizeSociogram"_s, u"OrganizeSociogram"_s}));
    }

    void revisionCommandsFollowTheShownRevision()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        EditorController &controller = *document.mainEditorController();
        // A second revision is needed, or there would be nowhere to step to. It is the one shown
        // afterwards, so at first only the step back is available.
        QVERIFY(controller.revisions().newRevision().ok());
        world.settle();
        showOrganize(world, document);
        SVWindow &window = *document.mainWindow();
        MenuManager *menus = MenuManager::existing(window);
        QVERIFY(menus);
        ManagedMenuEntry *next = menus->firstEntry(MenuItemId::menuNextRevision);
        ManagedMenuEntry *previous = menus->firstEntry(MenuItemId::menuPreviousRevision);
        QVERIFY(next && previous && next->checker && previous->checker);
        // Another part of the window could have registered the same menu item, so the entry found
        // must be shown to belong to the Organize controller.
        QVERIFY(dynamic_cast<OrganizerViewController *>(next->client.data()));
        QVERIFY(!next->checker());
        QVERIFY(previous->checker());
        // Runs the entry's action directly. With two revisions one step back reaches the first, so
        // the two checkers have to change places.
        previous->action();
        world.settle();
        QVERIFY(controller.revisions().isFirstRevision());
        QVERIFY(next->checker());
        QVERIFY(!previous->checker());
        next->action();
        world.settle();
        QVERIFY(controller.revisions().isLastRevision());

        // Leaving the pane takes its entries away.
        showPaneOf(world, document, 0);
        for (const auto &entry : menus->entries())
            QVERIFY(!dynamic_cast<OrganizerViewController *>(entry->client.data()));
    }

    void copyCutAndPasteGoOnlyToAFocusedTextField()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizerViewController &organizer = *showOrganize(world, document)->mainViewController();
        SVWindow &window = *document.mainWindow();
        QWidget &page = *organizer.currentPage();
        // Both widgets are children of the current page, so they lie inside the controller's view
        // and are deleted with the page.
        auto *field = new QLineEdit(u"Anna"_s, &page);
        auto *button = new QPushButton(u"Other"_s, &page);
        button->setFocusPolicy(Qt::StrongFocus);
        field->show();
        button->show();
        MenuManager &menus = *MenuManager::existing(window);
        // Runs an entry as the menu would, once its checker allows it; an entry without a checker
        // counts as available. QVERIFY returns only from the lambda here, so after a failure the
        // test is marked as failed but goes on with its next line.
        const auto run = [&menus](MenuItemId item) {
            ManagedMenuEntry *entry = menus.firstEntry(item);
            QVERIFY(entry && entry->action);
            QVERIFY(!entry->checker || entry->checker());
            entry->action();
        };
        QClipboard &clipboard = *QGuiApplication::clipboard();

        button->setFocus();
        // focusWidget() answers the window's own idea of its focused child, so the check does not
        // depend on the window being the active one.
        QCOMPARE(window.focusWidget(), button);
        // A known text, so that an unwanted copy or cut would show on the clipboard. The field is
        // fully selected but not focused: it has something to take, and only the missing focus
        // keeps it from being taken.
        clipboard.setText(u"before"_s);
        field->selectAll();
        run(MenuItemId::menuCopy);
        run(MenuItemId::menuCut);
        QCOMPARE(clipboard.text(), u"before"_s);
        QCOMPARE(field->text(), u"Anna"_s);

        field->setFocus();
        QCOMPARE(window.focusWidget(), field);
        field->selectAll();
        // Copying leaves the selection in place, so the cut that follows can take the same text
        // without selecting it again.
        run(MenuItemId::menuCopy);
        QCOMPARE(clipboard.text(), u"Anna"_s);
        run(MenuItemId::menuCut);
        QCOMPARE(field->text(), QString());
        // The cut has left the field empty, so after pasting it must hold exactly the clipboard's
        // text.
        clipboard.setText(u"Ben"_s);
        run(MenuItemId::menuPaste);
        QCOMPARE(field->text(), u"Ben"_s);
    }

    void registrationsEndWhenTheControllerGoes()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        OrganizerPane &pane = *showOrganize(world, document);
        QPointer<OrganizerViewController> organizer = pane.mainViewController();
        MenuManager &menus = *MenuManager::existing(*document.mainWindow());
        QVERIFY(menus.firstEntry(MenuItemId::menuCopy));
        // Deletes the controller directly and not by leaving the pane, so its entries and its
        // place among the delegates have to be given up by its own destruction.
        delete organizer.data();
        for (const auto &entry : menus.entries())
            QVERIFY(!entry->client || !dynamic_cast<OrganizerViewController *>(entry->client.data()));
        // Another client may still have a copy entry, so either none is left or the first one
        // found must not be armed.
        QVERIFY(!menus.firstEntry(MenuItemId::menuCopy) || !menus.firstEntry(MenuItemId::menuCopy)->armed());
        // The controller tells its delegates of a new revision: the one gone must not be among them.
        QVERIFY(document.mainEditorController()->revisions().newRevision().ok());
        // Gives notices that were queued by the new revision the chance to arrive; a controller
        // still listed as a delegate would be called here, or in the line before, after its end.
        world.settle();
        QVERIFY(document.mainEditorController()->revisions().isLastRevision());
    }
};

STORVANE_QTEST(OrganizerViewControllerTest)
#include "OrganizerViewControllerTest.moc"
