/*
 * Runs the location inspector against a live script and checks the pane, its outline and the model
 * behind them. A test builds a world, usually has places() tie three locations to the first
 * scenes, and then brings up the locations tab with show(). The selection held by the world links
 * the parts: a test sets it through selectLocation(), the pane reads it and the tree marks it.
 * Changes reach the widgets by way of settle(), so a check normally comes after it. Menus are
 * opened through the tree's controller, and their entries are triggered directly.
 */
#include "PlanningPaneTestSupport.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "../../../Kit/ScreenGrab.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Controls/SVTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Panes/Write/Inspector/LocationOutline.h"
#include "Components/Locations/LocationOutlineViewController.h"
#include "Panes/Write/Inspector/WriteLocationsViewController.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "ObjectStore/ObjectContext.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Package/PackageManager.h"
#include "Templates/Template.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"

#include <QLabel>
#include <QMenu>

using namespace InspectorTestSupport;
using namespace PlanningPaneTestSupport;

namespace {

// Eight pages are asked for because places() aborts on a script with fewer than three scenes. The
// template decides the kind of document: the default is a screenplay, and "Novel" gives a book,
// where the inspector speaks of sections and shows no arc.
WriteWorld::Options locationsScript(const QString &templateName = QStringLiteral("Screenplay"))
{
    WriteWorld::Options options;
    options.templateName = templateName;
    options.pages = 8;
    return options;
}

// Goes through the world's selection and not through the pane, so the pane has to follow it as it
// would follow any other part of the window. A null location clears the selection.
void selectLocation(WriteWorld &world, Location *location)
{
    // Both arms of the conditional must come to one type, hence the explicit optional around the
    // location; nullopt stands for no location.
    selectionOf(world).select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                              location ? std::optional<SelectedObject>(static_cast<ManagedObject *>(location))
                                       : std::nullopt,
                              true);
    world.settle();
}

// The places of the script's first three scenes: HARBOUR with the sublocation OFFICE, and LIGHTHOUSE.
// The first scene is set in the office, the second in the lighthouse, the third on the harbour.
struct Places
{
    // These pointers own nothing. The objects are made in the object context of the revision that
    // was current when places() ran.
    Location *harbour = nullptr;
    Location *office = nullptr;
    Location *lighthouse = nullptr;
    // Every scene of the script in the story bible's order, not just the three that get a place.
    std::vector<Scene *> scenes;
};
// Works on the revision that is current at the time of the call. Called again after a change of
// revision, it makes a second, separate set of locations, which anOlderRevisionIsReadOnly() relies
// on.
Places places(WriteWorld &world)
{
    Revision &revision = world.controller->revision();
    Places made;
    made.scenes = world.controller->storyBible().allScenes();
    // Without this check the indexes 0 to 2 below could run past the end. It is qFatal() and not
    // QVERIFY(), because QVERIFY() returns without a value and this function has to return one.
    if (made.scenes.size() < 3)
        qFatal("The script has fewer than three scenes");
    // A sublocation is tied from both sides: it is given its parent when made, and the parent then
    // takes it into its own locations. With a null parent the second step falls away and the
    // location is a top-level one.
    const auto location = [&revision](const QString &name, Location *parent) {
        Location *place = newLocation(*revision.context(), &revision, name, true, parent);
        if (parent)
            parent->addToLocations(place);
        return place;
    };
    // The harbour has to come before the office, which takes it as its parent.
    made.harbour = location(QStringLiteral("HARBOUR"), nullptr);
    made.office = location(QStringLiteral("OFFICE"), made.harbour);
    made.lighthouse = location(QStringLiteral("LIGHTHOUSE"), nullptr);
    // The first scene is tied to the office alone and never directly to the harbour. Tests depend
    // on this: the harbour's chooser must refuse the scene, yet the scene stays chosen when the
    // selection moves from the office up to the harbour.
    made.office->addToScenes(made.scenes[0]);
    made.lighthouse->addToScenes(made.scenes[1]);
    made.harbour->addToScenes(made.scenes[2]);
    world.settle();
    return made;
}

} // namespace

// Each slot builds its own WriteWorld as a local, so no location, caret or selection carries over
// from one test to the next.
class WriteLocationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstTopLevelLocationIsSelected()
    {
        WriteWorld world(locationsScript());
        places(world);
        // With nothing selected, the pane has to pick a location by itself.
        selectLocation(world, nullptr);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        // The expected location is read from the model and not named, so the test doesn't depend
        // on the order in which places() made HARBOUR and LIGHTHOUSE.
        const std::vector<Location *> roots = Location::rootChildren(world.controller->revision());
        QVERIFY(!roots.empty());
        QCOMPARE(pane.selectedLocation(), roots.front());
        QCOMPARE(pane.locationName()->stringValue(), roots.front()->name());
        QVERIFY(!pane.locationName()->isHidden());
        // A selection made before is kept.
        selectLocation(world, roots.back());
        // places() made two top-level locations, so roots.back() differs from roots.front(), the
        // one the pane picks unasked. Finding it here shows that an existing selection wins over
        // the default.
        auto &again = show<WriteLocationsViewController>(world, locationsTab);
        QCOMPARE(again.selectedLocation(), roots.back());
        // The tree marks it.
        OutlineView &tree = *again.outline()->outline();
        QCOMPARE(int(tree.selectedRowObjects().size()), 1);
        QCOMPARE(LocationOutlineViewController::locationOf(tree.selectedRowObjects().front()), roots.back());
    }

    // The second row is used, since the pane starts on the first top-level location and choosing
    // that one again might change nothing. Which location stands there is read from the row
    // itself.
    void aClickInTheTreeSelectsTheLocation()
    {
        WriteWorld world(locationsScript());
        places(world);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        OutlineView &tree = *pane.outline()->outline();
        QVERIFY(tree.numberOfRows() >= 2);
        Location *clicked = LocationOutlineViewController::locationOf(tree.itemAtRow(1));
        QVERIFY(clicked);
        tree.selectRowIndexes({1}, false);
        world.settle();
        QCOMPARE(pane.selectedLocation(), clicked);
        // Reloading on a caret move keeps the mark and selects nothing anew.
        moveCaret(world, paragraphIn(*world.controller->storyBible().allScenes().at(0)));
        QCOMPARE(pane.selectedLocation(), clicked);
        QCOMPARE(LocationOutlineViewController::locationOf(tree.selectedRowObjects().front()), clicked);
    }

    void theEmptyStatesCreateFocusesTheName()
    {
        // No pages are asked for, and whatever locations the revision still holds are deleted as
        // well: the placeholder is expected only when there is none at all.
        WriteWorld::Options options = locationsScript();
        options.pages = 0;
        WriteWorld world(options);
        for (Location *location : Location::find(world.controller->revision()))
            world.controller->revision().context()->deleteObject(location);
        world.settle();
        QVERIFY(Location::rootChildren(world.controller->revision()).empty());
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        // Qt gives keyboard focus only within the active window, so the window is activated and
        // waited for before the click that should move the focus.
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        QVERIFY(!pane.selectedLocation());
        QVERIFY(pane.locationName()->isHidden());
        auto *placeholder = pane.view()->findChild<NothingToSeeHereView *>();
        QVERIFY(placeholder);
        QVERIFY(placeholder->isVisible());
        QVERIFY(placeholder->actionButton());
        QCOMPARE(placeholder->actionButton()->text(), loc(LocalizedString::WRITE_CREATE_LOCATION));
        // The picture has to be taken before the click, which makes the first location and so
        // removes the placeholder.
        QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-locations-empty")).isEmpty());
        placeholder->actionButton()->click();
        world.settle();
        const std::vector<Location *> roots = Location::rootChildren(world.controller->revision());
        QCOMPARE(int(roots.size()), 1);
        QCOMPARE(pane.selectedLocation(), roots.front());
        QCOMPARE(world.window->focusWidget(), static_cast<QWidget *>(pane.locationName()));
        // The placeholder must have left the widget tree. Hiding it would not do, because
        // findChild() finds hidden widgets too.
        QVERIFY(!pane.view()->findChild<NothingToSeeHereView *>());
    }

    // The inspector's tree asks, as the Organize pane's does, whether a new location goes inside the
    // selected one or after it; the new one is selected and its name field takes the keyboard.
    void theCreateMenuPlacesTheNewLocation()
    {
        WriteWorld world(locationsScript());
        const Places made = places(world);
        selectLocation(world, made.office);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        // The cast is to a reference, so an outline of another type throws here and no null
        // pointer reaches the lines below.
        auto &tree = dynamic_cast<LocationOutlineViewController &>(*pane.outline());
        // The tree took over the selection made before the pane was shown. This is the location
        // that the menu's first entry has to name.
        QCOMPARE(tree.elements(), std::vector<Location *>{made.office});
        // Counted and not assumed, as the script may hold locations besides the three from
        // places().
        const std::size_t before = Location::find(world.controller->revision()).size();
        // With a location selected, this opens a menu and returns while it is still visible, so
        // the test can look it up by its object name and trigger an entry itself.
        tree.createLocation();
        auto *menu = tree.view()->findChild<QMenu *>(QStringLiteral("locationCreateMenu"));
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        // The entry gives the full name, outermost location first: OFFICE inside HARBOUR reads
        // "HARBOUR - OFFICE".
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Add Location Inside HARBOUR - OFFICE"));
        menu->actions().at(0)->trigger();
        // Triggering an action from code doesn't close the menu that shows it, as a click would.
        menu->close();
        world.settle();
        QCOMPARE(Location::find(world.controller->revision()).size(), before + 1);
        Location *created = pane.selectedLocation();
        QVERIFY(created && created != made.office);
        // The first entry means inside, so the new location's parent is the office itself and not
        // the harbour, which would be the parent of a location placed after the office.
        QCOMPARE(created->parent(), made.office);
        QCOMPARE(tree.elements(), std::vector<Location *>{created});
        // The name field shows the name in capitals, so the untitled name is raised to capitals
        // before the comparison.
        QCOMPARE(pane.locationName()->stringValue(), loc(LocalizedString::UNTITLED_LOCATION).toUpper());
        QCOMPARE(world.window->focusWidget(), static_cast<QWidget *>(pane.locationName()));
    }

    // The gear menu of the inspector's tree writes the location's full name into the script as a scene
    // heading: into an empty heading at the caret as it is, elsewhere as a new heading at the caret.
    void theGearMenuInsertsTheLocationAsAHeading()
    {
        WriteWorld world(locationsScript());
        const Places made = places(world);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        auto &tree = dynamic_cast<LocationOutlineViewController &>(*pane.outline());
        // Counts the scenes whose title, without its interior or exterior part, contains the name.
        // Asked for "HARBOUR - OFFICE", it counts a heading with that full name but not one that
        // says only "HARBOUR". A scene without a title counts as empty text.
        const auto headingsNaming = [&world](const QString &name) {
            int count = 0;
            for (Scene *scene : world.controller->storyBible().allScenes())
                count += scene->titleWithoutIntExt().value_or(QString()).contains(name) ? 1 : 0;
            return count;
        };
        // Finds the entry by its localized text and gives null if the menu has none, which is why
        // the first use checks the pointer.
        const auto insertEntry = [](QMenu &menu) -> QAction * {
            for (QAction *action : menu.actions())
                if (action->text() == loc(LocalizedString::OUTLINE_LOCATION_INSERT_IN_DOCUMENT))
                    return action;
            return nullptr;
        };
        const int scenesBefore = int(world.controller->storyBible().allScenes().size());
        // places() has already tied the first scene to the office, but that leaves the text of the
        // headings alone. The count therefore starts at 0, and a 1 later can only come from the
        // insertion.
        QCOMPARE(headingsNaming(QStringLiteral("HARBOUR - OFFICE")), 0);

        // Elsewhere: a new heading at the caret.
        moveCaret(world, paragraphIn(*made.scenes[1]));
        // The caller takes over the menu that gearMenu() returns, so it is held in a unique_ptr.
        std::unique_ptr<QMenu> menu(tree.gearMenu(made.office));
        QAction *insert = insertEntry(*menu);
        QVERIFY(insert && insert->isEnabled());
        insert->trigger();
        world.settle();
        QCOMPARE(headingsNaming(QStringLiteral("HARBOUR - OFFICE")), 1);
        QCOMPARE(int(world.controller->storyBible().allScenes().size()), scenesBefore + 1);
        // The caret must end up in a heading item, not in the paragraph where it stood before.
        QVERIFY(world.controller->selecting().startItem() && world.controller->selecting().startItem()->type() == ItemType::intExt);

        // An empty heading at the caret takes the name; no other heading is made.
        moveCaret(world, paragraphIn(*made.scenes[2]));
        const std::shared_ptr<Template> shape = world.controller->packageManager().documentTemplate();
        // Prepares the empty heading, either by turning the paragraph into one or by inserting
        // one. The check of atEmptyIntExt() below makes sure that this worked before the menu is
        // used.
        world.controller->insertion().transformOrInsert(*shape->findItemByNameOrExtends(QStringLiteral("IntExt")));
        world.settle();
        QVERIFY(world.controller->typing().atEmptyIntExt());
        // Counted only now, because making the empty heading may itself add a scene. The
        // comparison at the end then measures the menu entry alone.
        const int scenesWithEmptyHeading = int(world.controller->storyBible().allScenes().size());
        // The first menu is deleted here, and the entry is looked up anew in the second one.
        menu.reset(tree.gearMenu(made.lighthouse));
        insertEntry(*menu)->trigger();
        world.settle();
        // One heading with the name and an unchanged number of scenes together show that the name
        // went into the waiting heading.
        QCOMPARE(headingsNaming(QStringLiteral("LIGHTHOUSE")), 1);
        QCOMPARE(int(world.controller->storyBible().allScenes().size()), scenesWithEmptyHeading);
    }

    // The gear menu lists the scenes of the location and its sub-locations with their pages; choosing
    // one puts the caret there. A book offers its sections and no insertion.
    void theGearMenuJumpsToAScene()
    {
        WriteWorld world(locationsScript());
        // The places as the headings name them, so that leaving a heading asks nothing.
        Revision &script = world.controller->revision();
        // Locations are cleared first and then made again from the headings, so that scenes and
        // locations agree.
        for (Location *location : Location::find(script))
            script.context()->deleteObject(location);
        for (Scene *scene : world.controller->storyBible().allScenes())
            LocationSync::createLocationsFor(*scene, script);
        world.settle();
        Scene *first = world.controller->storyBible().allScenes().front();
        QVERIFY(!first->locations().empty());
        Location *place = first->locations().front();
        // Climbs to the top-level location. Its list takes in the scenes of its sublocations, so
        // the first scene is among them however deep its own location lies.
        while (place->parent())
            place = place->parent();
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        auto &tree = dynamic_cast<LocationOutlineViewController &>(*pane.outline());
        // The caret starts in the last scene. If it already stood in the first one, the test would
        // pass without any jump.
        moveCaret(world, paragraphIn(*world.controller->storyBible().allScenes().back()));
        std::unique_ptr<QMenu> menu(tree.gearMenu(place));
        auto *scenes = menu->findChild<QMenu *>(QStringLiteral("locationScenesMenu"));
        QVERIFY(scenes && scenes->isEnabled());
        QCOMPARE(scenes->title(), loc(LocalizedString::WRITE_CHARACTER_FIND_SCENES));
        // The submenu follows this order entry by entry, so action 0 belongs to listed.front(),
        // which must be the script's first scene.
        const std::vector<Scene *> listed = place->orderedScenesAndSubscenesAsArray();
        QCOMPARE(scenes->actions().size(), qsizetype(listed.size()));
        QCOMPARE(listed.front(), first);
        // An entry ends with its page in brackets: for a scene on page "1" the text must end in "
        // (1)".
        const QString page = world.controller->pageQueries().pageFor(first);
        QVERIFY2(scenes->actions().at(0)->text().endsWith(QStringLiteral(" (") + page + QStringLiteral(")")),
                 qPrintable(scenes->actions().at(0)->text()));
        scenes->actions().at(0)->trigger();
        world.settle();
        BaseItem *caret = world.controller->selecting().startItem();
        QVERIFY(caret);
        bool inFirstScene = false;
        // The caret may stand in any item of the scene, so the whole scene is walked. The walk
        // doesn't stop at a hit, and the "or" keeps the flag from being reset by later items.
        first->forSelfAndEachDescendant([&](BaseItem &item) { inFirstScene = inFirstScene || &item == caret; });
        QVERIFY(inFirstScene);
    }

    // Counterpart to the two gear menu tests above, on a book.
    void aBooksGearMenuListsSectionsAndInsertsNothing()
    {
        // In a book the entry lists sections, disabled for a location none names.
        WriteWorld book(locationsScript(QStringLiteral("Novel")));
        Revision &revision = book.controller->revision();
        // The island is given no section, which is what should leave the submenu disabled.
        Location *island = newLocation(*revision.context(), &revision, QStringLiteral("ISLAND"), true, nullptr);
        book.settle();
        auto &bookPane = show<WriteLocationsViewController>(book, locationsTab);
        auto &bookTree = dynamic_cast<LocationOutlineViewController &>(*bookPane.outline());
        std::unique_ptr<QMenu> menu(bookTree.gearMenu(island));
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << action->text();
        QVERIFY(!titles.contains(loc(LocalizedString::OUTLINE_LOCATION_INSERT_IN_DOCUMENT)));
        // The submenu keeps the same object name in a book; only its title changes from scenes to
        // sections.
        auto *sections = menu->findChild<QMenu *>(QStringLiteral("locationScenesMenu"));
        QVERIFY(sections && !sections->isEnabled());
        QCOMPARE(sections->title(), loc(LocalizedString::WRITE_CHARACTER_FIND_SECTIONS));
    }

    void theChooserOffersTheLocationsScenesAndClearsOnAChange()
    {
        WriteWorld world(locationsScript());
        const Places made = places(world);
        selectLocation(world, made.harbour);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        ScenePopover &chooser = *pane.scenePopover();
        // The chooser lists the location's own scenes only.
        Scene *own = made.scenes[2];
        Scene *foreign = made.scenes[1];
        // The first scene belongs to the office inside the harbour. The chooser leaves it out,
        // unlike the gear menu's list, which includes the scenes of sublocations.
        QVERIFY(!chooser.filter(made.scenes[0]));
        QVERIFY(chooser.filter(own));
        QVERIFY(!chooser.filter(foreign));
        QVERIFY(pane.growableScrollView()->isHidden());
        // Stands for a pick in the chooser's list. Until then no scene is chosen and the scroll
        // view stays hidden.
        chooser.sceneSelected(own);
        world.settle();
        QCOMPARE(chooser.selectedScene, own);
        QVERIFY(!pane.growableScrollView()->isHidden());
        // The chosen scene is not one of the lighthouse's, so the change of location has to drop
        // it.
        selectLocation(world, made.lighthouse);
        QCOMPARE(pane.selectedLocation(), made.lighthouse);
        QCOMPARE(chooser.selectedScene, nullptr);
        QVERIFY(pane.growableScrollView()->isHidden());
        QCOMPARE(chooser.sceneNameLabel->text(), loc(LocalizedString::NO_SCENE_SELECTED));
    }

    // The arc text is stored on the scene and not on the location, so two locations that share a
    // scene show and edit the same text.
    void theArcBelongsToTheScene()
    {
        WriteWorld world(locationsScript());
        // The office's scene is also the harbour's: both show that scene's arc.
        const Places made = places(world);
        Location *parent = made.harbour;
        Location *child = made.office;
        Scene *scene = made.scenes[0];
        scene->setLocationArc(QStringLiteral("rain all day"));
        world.settle();
        selectLocation(world, child);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        // A location alone gives no arc to show; a scene has to be chosen first.
        pane.scenePopover()->sceneSelected(scene);
        world.settle();
        QCOMPARE(pane.locationaArcTextView()->toPlainText(), QStringLiteral("rain all day"));
        selectLocation(world, parent);
        // The choice survives the step up to the harbour, although the harbour's chooser would not
        // offer this scene. In theChooserOffersTheLocationsScenesAndClearsOnAChange() it is
        // dropped, because there the scene has nothing to do with the new location.
        QCOMPARE(pane.scenePopover()->selectedScene, scene);
        QCOMPARE(pane.locationaArcTextView()->toPlainText(), QStringLiteral("rain all day"));
        // Editing ends: the arc goes into the scene.
        pane.locationaArcTextView()->setPlainText(QStringLiteral("dry by night"));
        pane.locationaArcTextView()->mainAction();
        world.settle();
        QCOMPARE(scene->locationArc(), QStringLiteral("dry by night"));
    }

    void aRenameRewritesTheHeadingsOfTheScenes()
    {
        WriteWorld world(locationsScript());
        const Places made = places(world);
        selectLocation(world, made.lighthouse);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        // Gathered before the rename, so the loop below runs over the scenes that were tied to the
        // location under its old name. An empty list would let that loop pass without checking
        // anything.
        const std::vector<Scene *> scenes = made.lighthouse->allScenes();
        QVERIFY(!scenes.empty());
        BoundTextField &name = *pane.locationName();
        name.setStringValue(QStringLiteral("BEACON"));
        // Writes the field's text to the location, the step that turns the typed name into a
        // rename.
        name.controlToObjectState();
        world.settle();
        QCOMPARE(made.lighthouse->name(), QStringLiteral("BEACON"));
        // contains() is used because a heading may hold more than the place. A missing heading
        // reads as empty text and fails.
        for (Scene *scene : scenes)
            QVERIFY2(scene->heading().value_or(QString()).contains(QStringLiteral("BEACON")),
                     qPrintable(scene->heading().value_or(QString())));
    }

    void booksShowNoArcAndAShortDetailArea()
    {
        WriteWorld world(locationsScript(QStringLiteral("Novel")));
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        // places() is not used here, so the book may have no location. The measurements below need
        // one selected, and one is made if the pane found none.
        if (!pane.selectedLocation()) {
            Location *made = Location::create(world.controller->revision());
            selectLocation(world, made);
        }
        world.settle();
        QVERIFY(pane.selectedLocation());
        QCOMPARE(pane.innerView()->height(), WriteLocationsViewController::bookDetailsHeight);
        // The chooser's own flag and the widget's real state are both checked, as either could be
        // set without the other.
        QVERIFY(pane.scenePopover()->xhidden);
        QVERIFY(pane.scenePopover()->isHidden());
        QVERIFY(pane.locationArcTitle()->isHidden());
        // Besides being hidden, the title is held to height 0, so that it can take up no room.
        QCOMPARE(pane.locationArcTitle()->maximumHeight(), 0);
        QVERIFY(pane.growableScrollView()->isHidden());
        QVERIFY(!pane.locationName()->isHidden());
    }

    void anOlderRevisionIsReadOnly()
    {
        WriteWorld::Options options = locationsScript();
        options.furtherRevisions = 1;
        WriteWorld world(options);
        // Steps back first, so that the first call of places() fills the older revision. Each
        // revision gets its own HARBOUR, and the two are different objects.
        QVERIFY(world.controller->revisions().previousRevision().ok());
        world.settle();
        Location *older = places(world).harbour;
        // Goes forward until no revision follows, whatever their number.
        while (world.controller->revision().next())
            QVERIFY(world.controller->revisions().nextRevision().ok());
        world.settle();
        Location *newest = places(world).harbour;
        selectLocation(world, newest);
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        // The newest revision can be edited. This shows that the read-only state found below comes
        // from the older revision and not from the way the pane was set up.
        QVERIFY(!pane.locationName()->isReadOnly());
        QVERIFY(world.controller->revisions().previousRevision().ok());
        world.settle();
        // The pane follows no revision change: the next selection brings the gate.
        selectLocation(world, older);
        QVERIFY(pane.locationName()->isReadOnly());
        QVERIFY(pane.locationDescription()->isReadOnly());
        QVERIFY(pane.locationaArcTextView()->isReadOnly());
    }

    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Declared before the world, so it is destroyed after it: the window is built,
            // pictured and torn down under one appearance.
            ApplicationAppearance look(appearance);
            WriteWorld world(locationsScript());
            const Places made = places(world);
            made.harbour->setDetails(QStringLiteral("Salt-stained windows over the quay."));
            // The harbour's own scene, which its chooser accepts.
            Scene *scene = made.scenes[2];
            scene->setLocationArc(QStringLiteral("The storm breaks the window."));
            world.settle();
            selectLocation(world, made.harbour);
            auto &pane = show<WriteLocationsViewController>(world, locationsTab);
            pane.scenePopover()->sceneSelected(scene);
            world.settle();
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            // Gives one picture for each appearance, such as "inspector-locations-dark". Only a
            // non-empty result is asked for; no picture is compared here.
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-locations-") + suffix).isEmpty());
        }
    }
};

// The Q_OBJECT class lives in a .cpp file, so moc's output is included below, after the class it
// describes.
STORVANE_QTEST(WriteLocationsTest)

#include "WriteLocationsTest.moc"
