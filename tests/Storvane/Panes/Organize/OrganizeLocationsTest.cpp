// The Organize pane's locations page and its location tree, in a document window: the filter and sort of
// the tree, the search's expansion, the selection kept in step both ways, the commands, the saved
// expansion, the page's form and its empty state, and pictures of them (screens/OrganizeLocations*.png).
#include "OrganizeTestSupport.h"

#include "Components/Locations/LocationOutlineViewController.h"
#include "Components/Locations/LocationPictures.h"
#include "Panes/Organize/Locations/LocationsSections.h"
#include "Panes/Organize/Locations/OrganizeLocationsViewController.h"
#include "Panes/Organize/Locations/UppercaseFormatter.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Lists/BoundCheckbox.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaViewController.h"
#include "Kit/Media/GMediaViewItem.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/StackedRows/StackedRowsViewController.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Media.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "StorvaneTestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Drives the locations tab of a real document window and checks what the tree, the form and the
// model hold afterwards. The test slots fill the model through make() or
// appendLocationsScreenplayAct, call show() to open the tab, then act through the widgets or the
// shared selection and compare both sides. organizer is null until show(), so page(), tree(),
// selection() and the helpers built on them have to come after it. Acts are followed by settle()
// before their results are read, except where a menu is wanted straight after the click.
constexpr int organizeLocationsTab = 2;

// Appends an act of a screenplay to the document's script: one scene per entry, its heading, then its
// paragraphs. A screenplay's act has no act line.
void appendLocationsScreenplayAct(Document &document, const QList<QStringList> &headingsAndParagraphs)
{
    // The revision is taken once, before anything is created, so that the act, its scenes and the
    // places derived from them all belong to the revision that is current at the call.
    EditorController &controller = *document.mainEditorController();
    ObjectContext &context = DocumentWorld::context(document);
    Revision *revision = &controller.revision();
    // An absent text and an empty one are different here: the act and the scenes are created
    // without touching the creation's text, while a heading or paragraph passes its string on even
    // when that string is empty.
    const auto make = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
        ItemCreation creation;
        if (text)
            creation.text = *text;
        return createItem(context, revision, type, creation);
    };
    BaseItem *act = make(ItemType::act);
    for (const QStringList &scene : headingsAndParagraphs) {
        BaseItem *sceneItem = make(ItemType::scene);
        // value(0) yields an empty string for an entry without strings, where scene[0] would be
        // out of range, so such an entry still becomes a scene with a heading item.
        sceneItem->append(*make(ItemType::intExt, scene.value(0)));
        // Counting starts at 1 because entry 0 has become the heading. {"HARBOUR - NIGHT",
        // "Gulls."} gives one heading and one paragraph; an entry with a heading alone skips the
        // loop.
        for (qsizetype index = 1; index < scene.size(); ++index)
            sceneItem->append(*make(ItemType::general, scene[index]));
        act->append(*sceneItem);
    }
    // The finished act goes into the script before the places are made, because the loop after it
    // asks the story bible for the scenes instead of keeping its own list. It therefore also
    // visits scenes that were in the script before this call.
    controller.rootItem().append(*act);
    // The places follow the headings as they do when a heading is typed.
    for (Scene *scene : controller.storyBible().allScenes())
        LocationSync::createLocationsFor(*scene, *revision);
}

// Stands in for the picture cache to count how often the whole cache is emptied. cache() answers
// with no image and does not run the process it is given, so nothing shown through it can come
// from an earlier entry.
class LocationsRecordingImageCache final : public ImageCache
{
public:
    std::optional<QImage> cache(const Key &, CacheVersion, const Process &) override { return std::nullopt; }
    void clear(const Key &) override { }
    void clearAll() override { ++clearAlls; }
    void forget(const ObjectContext *) override { }
    int clearAlls = 0;
};

// A document with its Organize pane on the locations tab.
struct LocationsPageWorld
{
    DocumentWorld world;
    Document *document = nullptr;
    // Null until show() sets it. A test that switches panes has to fetch it again from the shown
    // pane before it uses page(), tree() or selection(), since they all go through this pointer.
    OrganizerViewController *organizer = nullptr;

    explicit LocationsPageWorld(const QString &templateName = u"Screenplay"_s)
    {
        document = world.newDocument(templateName);
        // Locations that come with the template are deleted, so the counts and row lists in the
        // tests hold just what the test itself makes, and the empty state can be tested at all.
        for (Location *location : Location::find(controller().revision()))
            DocumentWorld::context(*document).deleteObject(location);
        world.settle();
    }
    EditorController &controller() const { return *document->mainEditorController(); }
    SelectionObjects &selection() const { return organizer->paneDescription().selectionObjects(); }
    void show()
    {
        // The pane has to be shown before its tab can be clicked, and the page is looked up only
        // after settling. What a test makes before show() is therefore already in the model when
        // the tree is first read.
        organizer = showOrganize(world, *document)->mainViewController();
        clickOrganizeTab(*organizer, organizeLocationsTab);
        world.settle();
    }
    OrganizeLocationsViewController &page() const
    {
        // The page is looked up at each call, so a test sees the page now shown and not one kept
        // from before a tab change. The cast fails when another tab is in front, and because a
        // reference is returned, QVERIFY cannot be used here; qFatal ends the run with a clear
        // message instead.
        auto *page = dynamic_cast<OrganizeLocationsViewController *>(organizer->currentPage());
        if (!page)
            qFatal("The locations tab shows no locations page");
        return *page;
    }
    LocationOutlineViewController &tree() const
    {
        return *dynamic_cast<LocationOutlineViewController *>(page().tree());
    }
    Location *make(const QString &name, Location *parent = nullptr, bool userCreated = true)
    {
        // Works on the model directly, past the create button and its question, and keeps the
        // name's case as given: "boathouse" stays in small letters. It does not settle, so the
        // caller settles, selects or calls show() before reading the tree.
        Revision &revision = controller().revision();
        Location *made = newLocation(*revision.context(), &revision, name, userCreated, parent);
        if (parent)
            parent->addToLocations(made);
        return made;
    }
    void select(Location *location)
    {
        // Goes through the pane's shared selection and not through the tree, which is how a
        // selection made elsewhere arrives. A null location passes no object and so clears the
        // selection. The cast to ManagedObject picks the alternative of SelectedObject that
        // selected() looks for.
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                           location ? std::optional<SelectedObject>(static_cast<ManagedObject *>(location))
                                    : std::nullopt,
                           true);
        world.settle();
    }
    std::vector<Location *> selected() const
    {
        // Entries that hold something other than a managed object are skipped, but a managed
        // object that is no Location enters the list as null. A comparison with the expected
        // locations then fails instead of overlooking it.
        std::vector<Location *> locations;
        for (const SelectedObject &object : selection().selected(SelectionObjectsKind::location))
            if (const auto *held = std::get_if<ManagedObject *>(&object))
                locations.push_back(dynamic_cast<Location *>(*held));
        return locations;
    }
    OutlineRowObject *rowOf(const Location *location) const
    {
        // Searches the rows now shown, so the result is null for a location below a closed parent
        // or one the search filters out. Callers that need a row must have it revealed first.
        OutlineView &outline = *tree().outline();
        for (int row = 0; row < outline.numberOfRows(); ++row)
            if (LocationOutlineViewController::locationOf(outline.itemAtRow(row)) == location)
                return outline.itemAtRow(row);
        return nullptr;
    }
    // The names of the tree's rows, top to bottom, children indented by two blanks.
    QStringList rows() const
    {
        QStringList names;
        OutlineView &outline = *tree().outline();
        for (int row = 0; row < outline.numberOfRows(); ++row) {
            OutlineRowObject *item = outline.itemAtRow(row);
            Location *location = LocationOutlineViewController::locationOf(item);
            // The indent comes from the location's depth in the model, not from the outline: DESK
            // at depth 2 reads as four blanks and the name. A row without a location reads "?", so
            // it shows up in a failed comparison instead of being dropped.
            names << QString(2 * (location ? location->depth() : 0), u' ') + (location ? location->name() : u"?"_s);
        }
        return names;
    }
};

// Types the name into the page's name field over its text, as a writer does, and ends the editing.
void typeLocationName(OrganizeLocationsViewController &page, const QString &typed)
{
    BoundTextField &field = *page.nameField();
    // Selecting the text first makes the first key replace the old name; otherwise "office" would
    // be added to "PIER". The helper does not settle after committing, so the caller does that
    // before it looks at the model or at an alert.
    field.selectAll();
    QTest::keyClicks(&field, typed);
    page.commitName();
}

// Types into the field and leaves it, as a writer does: a field writes its text when it loses the focus.
void typeAndLeave(LocationsPageWorld &world, QWidget &field, const QString &typed)
{
    // Unlike typeLocationName this selects nothing first, so it suits a field that is still empty.
    // The tests use it on empty arcs and details.
    field.setFocus();
    QTest::keyClicks(&field, typed);
    // The focus loss is delivered by hand, so the write does not depend on the window being active
    // or on another widget taking the focus. sendEvent returns after the handlers have run, which
    // is also why the event may live on the stack; a posted event would have to be allocated.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &out);
    world.world.settle();
}

// HARBOUR > OFFICE > DESK, HARBOUR > PIER, LIGHTHOUSE. The pier alone came from a heading rather than the
// user, so only its branch can go without losing anything.
struct LocationsThreeLevels
{
    Location *harbour, *office, *desk, *pier, *lighthouse;
    explicit LocationsThreeLevels(LocationsPageWorld &world)
    {
        // Parents are made before their children because make() hangs a child into a parent that
        // already exists. With everything open the tree reads HARBOUR, OFFICE, DESK, PIER,
        // LIGHTHOUSE, which the tests below use as the full list.
        harbour = world.make(u"HARBOUR"_s);
        office = world.make(u"OFFICE"_s, harbour);
        desk = world.make(u"DESK"_s, office);
        pier = world.make(u"PIER"_s, harbour, false);
        lighthouse = world.make(u"LIGHTHOUSE"_s);
        world.world.settle();
    }
};

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The class has no fields and
// the documents are locals of the slots, so a test cannot lean on what an earlier one left.
class OrganizeLocationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void siblingsSortByCodePointsStably()
    {
        // The page is never shown here: filtered() is static and gets the locations as a list, so
        // the order under test owes nothing to the outline or to how the model stores siblings.
        LocationsPageWorld world;
        Location *lowerB = world.make(u"b"_s);
        Location *upperB = world.make(u"B"_s);
        Location *unnamed = world.make(QString());
        Location *umlaut = world.make(u"\u00c4RZTIN"_s);
        Location *firstA = world.make(u"A"_s);
        Location *secondA = world.make(u"A"_s);
        Location *underscoreZ = world.make(u"Z"_s);
        // secondA is passed before firstA although it was made later, so a sort that fell back on
        // creation order would be noticed. The umlaut, U+00C4, has to come after "b", U+0062; an
        // order by the user's language would put it beside "A".
        const std::vector<Location *> sorted = LocationOutlineViewController::filtered(
            {lowerB, upperB, unnamed, umlaut, secondA, firstA, underscoreZ}, QString());
        // Capitals before "_" before small letters, code points beyond ASCII last; equal names keep their order.
        const std::vector<Location *> expected{secondA, firstA, upperB, underscoreZ, unnamed, lowerB, umlaut};
        QCOMPARE(sorted, expected);
        // Linked ones lead, each part by name.
        const auto linked = [&](const Location &location) { return &location == lowerB || &location == upperB; };
        // Without the predicate the same four would come as A, B, the unnamed one, b. With it B
        // and b move to the front, sorted between themselves, and A and the unnamed one follow in
        // their own order.
        const std::vector<Location *> linkedFirst =
            LocationOutlineViewController::filtered({lowerB, upperB, unnamed, firstA}, QString(), linked);
        QCOMPARE(linkedFirst, (std::vector<Location *>{upperB, lowerB, firstA, unnamed}));
    }

    void theSearchKeepsAncestorsWithOnlyMatchingDescendants_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing") << QString() << QStringList{u"HARBOUR"_s, u"LIGHTHOUSE"_s};
        // Of the five names only DESK contains a "d", so HARBOUR stays merely as its ancestor. The
        // tree remains closed, which is why the match itself is not in the list. The small letter
        // finding a capital also shows that case is ignored.
        QTest::newRow("one character") << u"d"_s << QStringList{u"HARBOUR"_s};
        QTest::newRow("two characters") << u"de"_s << QStringList{u"HARBOUR"_s};
        // Three characters are the length from which the branches open down to the match. PIER is
        // gone from under the open HARBOUR, so siblings are filtered as well as top-level places.
        QTest::newRow("three characters")
            << u"des"_s << QStringList{u"HARBOUR"_s, u"  OFFICE"_s, u"    DESK"_s};
        QTest::newRow("a top level name") << u"light"_s << QStringList{u"LIGHTHOUSE"_s};
        QTest::newRow("no match") << u"xyz"_s << QStringList{};
    }
    void theSearchKeepsAncestorsWithOnlyMatchingDescendants()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        world.show();
        world.tree().searchField()->setText(search);
        world.world.settle();
        QCOMPARE(world.rows(), rows);
        // Applies to "d" and "de". Opening HARBOUR by hand shows OFFICE, kept for the sake of
        // DESK, but not PIER; DESK stays out of sight because OFFICE itself is still closed.
        if (search.size() > 0 && search.size() < 3 && !rows.isEmpty()) {
            // Short texts filter without opening: the hidden children are only those that match.
            world.tree().outline()->expandItem(world.tree().outline()->itemAtRow(0));
            QCOMPARE(world.rows(), (QStringList{u"HARBOUR"_s, u"  OFFICE"_s}));
        }
    }

    void theSelectionFollowsBothWays()
    {
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        world.show();
        // The page selects the first row when nothing is selected.
        QCOMPARE(world.selected(), std::vector<Location *>{places.harbour});
        // A selection from elsewhere reveals a location below collapsed parents.
        world.select(places.desk);
        // elements() is the tree's own idea of what is selected, compared apart from the shared
        // selection. Together with the row list and the name field it shows that the change
        // reached the tree, its expansion and the form.
        QCOMPARE(world.tree().elements(), std::vector<Location *>{places.desk});
        QVERIFY(world.rows().contains(u"    DESK"_s));
        QCOMPARE(world.page().nameField()->stringValue(), u"DESK"_s);
        // A click on a row selects its location.
        OutlineView &outline = *world.tree().outline();
        // The index is looked up because it depends on what is open: with HARBOUR and OFFICE
        // opened for DESK, LIGHTHOUSE is row 4, while in a closed tree it would be row 1. The
        // search is for the unindented text, so it matches a top-level row only.
        const int lighthouseRow = int(world.rows().indexOf(u"LIGHTHOUSE"_s));
        outline.selectRowIndexes({lighthouseRow}, false);
        world.world.settle();
        QCOMPARE(world.selected(), std::vector<Location *>{places.lighthouse});
        QCOMPARE(world.page().bigTitle()->toPlainText(), u"LIGHTHOUSE"_s);
        // A location the search hides leaves no row selected rather than a wrong one.
        world.tree().searchField()->setText(u"harb"_s);
        world.world.settle();
        // The filter takes the row away, yet the shared selection must still hold LIGHTHOUSE. If
        // the tree passed its emptied row selection on, typing a search would clear the form of
        // the place being edited.
        QVERIFY(outline.selectedRowIndexes().empty());
        QCOMPARE(world.selected(), std::vector<Location *>{places.lighthouse});
        // No selection at all, as after a click below the rows, does not claim the document has no locations.
        world.tree().searchField()->setText(QString());
        world.world.settle();
        // This empties the row selection as a click would, with the search cleared before it, so
        // here the empty selection has to be passed on. Form and empty-state notice are then both
        // hidden: nothing is selected, but locations exist.
        outline.selectRowIndexes({}, false);
        world.world.settle();
        QVERIFY(world.selected().empty());
        QVERIFY(!world.page().noLocations()->isVisible());
        QVERIFY(!world.page().form()->isVisible());
    }

    void theExpansionSurvivesPaneSwitches()
    {
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        world.show();
        // LIGHTHOUSE is selected so that the selection does not itself account for an open HARBOUR
        // branch. Were DESK selected, revealing it after the switch would open the same rows and
        // hide a lost expansion.
        world.select(places.lighthouse);
        world.tree().ensureSelectedIsExpanded(places.office);
        // ensureSelectedIsExpanded opens the location it is given as well as its parents: OFFICE
        // is listed next to HARBOUR, and that is what makes DESK visible.
        QCOMPARE(world.tree().listSerialisation(), (std::vector<Location *>{places.harbour, places.office}));
        // Pane 1 is the Organize pane, as the cast two lines on requires. Going to pane 0 and back
        // makes the tree recover its expansion from what was saved, and organizer is fetched anew
        // because the pane coming back may have another controller.
        showPaneOf(world.world, *world.document, 0);
        showPaneOf(world.world, *world.document, 1);
        world.organizer = dynamic_cast<OrganizerPane *>(world.document->shownPane())->mainViewController();
        world.world.settle();
        QVERIFY(world.rows().contains(u"    DESK"_s));
        QVERIFY(!world.rows().contains(u"    NOTHING"_s));
        // A deleted location is skipped on restore.
        clickOrganizeTab(*world.organizer, 1);
        world.world.settle();
        // DESK is deleted while another tab is in front, so the saved expansion has to cope with a
        // change the tree was not showing. PIER in the list below proves that HARBOUR was still
        // opened.
        world.controller().structuralEdit(QStringLiteral("Change"), [&] { DocumentWorld::context(*world.document).deleteObject(places.desk); });
        clickOrganizeTab(*world.organizer, organizeLocationsTab);
        world.world.settle();
        QCOMPARE(world.rows(), (QStringList{u"HARBOUR"_s, u"  OFFICE"_s, u"  PIER"_s, u"LIGHTHOUSE"_s}));
    }

    void createSelectsAndFocusesTheName()
    {
        LocationsPageWorld world;
        world.show();
        QVERIFY(world.page().noLocations()->isVisible());
        QVERIFY(!world.page().form()->isVisible());
        // A widget reports hasFocus() only while its window is the active one, so the window is
        // activated and waited for; otherwise the focus check further down would fail whatever the
        // page did.
        world.document->mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.document->mainWindow()));
        // There is no location yet, so there is nothing to add inside or after, and the click
        // makes one at once without the question that createPlacesTheLocation deals with.
        world.tree().createButton()->click();
        world.world.settle();
        const std::vector<Location *> all = Location::find(world.controller().revision());
        QCOMPARE(int(all.size()), 1);
        QCOMPARE(world.selected(), all);
        QCOMPARE(world.tree().elements(), all);
        QVERIFY(world.page().form()->isVisible());
        QVERIFY(world.page().nameField()->hasFocus());
        // Lower case is stored upper case.
        QTest::keyClicks(world.page().nameField(), u"attic"_s);
        // No selectAll comes before the typing. That the field reads exactly ATTIC means the
        // placeholder name was selected when the field got the focus and the first key replaced
        // it. The capitals are already there before the commit.
        QCOMPARE(world.page().nameField()->stringValue(), u"ATTIC"_s);
        world.page().commitName();
        world.world.settle();
        QCOMPARE(all.front()->name(), u"ATTIC"_s);
        QCOMPARE(world.rows(), QStringList{u"ATTIC"_s});
    }

    void aSiblingsNameIsRefused()
    {
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        world.show();
        world.select(places.pier);
        // The comparison has to ignore the case typed: "office" collides with the stored OFFICE,
        // the other child of HARBOUR. Refusal means both the model and the field return to PIER,
        // so the field does not go on showing a name that was not stored.
        typeLocationName(world.page(), u"office"_s);
        world.world.settle();
        QCOMPARE(places.pier->name(), u"PIER"_s);
        QCOMPARE(world.page().nameField()->stringValue(), u"PIER"_s);
        QMessageBox *box = DocumentWorld::shownMessageBox(*world.document);
        QVERIFY(box);
        // The system's words, naming the location in full as a heading would.
        QCOMPARE(box->text(), loc(LocalizedString::ANALYZE_LOCATIONS_ALREADY_EXISTS));
        QCOMPARE(box->informativeText(), u"HARBOUR - OFFICE"_s);
        // The order of a message box's buttons depends on the platform, so both lists are sorted
        // and only their texts are compared.
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        buttons.sort();
        QStringList expected{loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_BUTTON),
                             loc(LocalizedString::ANALYZE_LOCATIONS_CONFLICT)};
        expected.sort();
        QCOMPARE(buttons, expected);
        QVERIFY(box->windowModality() == Qt::WindowModal);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        // Either button only closes it.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == loc(LocalizedString::ANALYZE_LOCATIONS_CONFLICT))
                button->click();
        world.world.settle();
        QVERIFY(!DocumentWorld::shownMessageBox(*world.document));
        QCOMPARE(places.pier->name(), u"PIER"_s);
        QCOMPARE(places.office->name(), u"OFFICE"_s);
        // A top-level namesake is named by its name alone.
        world.select(places.lighthouse);
        // The collision now lies between two top-level places. The alert's informative text has no
        // parent to put in front, in contrast to "HARBOUR - OFFICE" above.
        typeLocationName(world.page(), u"harbour"_s);
        world.world.settle();
        box = DocumentWorld::shownMessageBox(*world.document);
        QVERIFY(box);
        QCOMPARE(box->informativeText(), u"HARBOUR"_s);
        box->close();
        world.world.settle();
        QCOMPARE(places.lighthouse->name(), u"LIGHTHOUSE"_s);
        // The same name is free at the top level.
        world.select(places.lighthouse);
        // Names have to be unique among siblings, not in the whole tree. OFFICE exists below
        // HARBOUR, but LIGHTHOUSE has only HARBOUR as its sibling, so the rename goes through.
        typeLocationName(world.page(), u"office"_s);
        world.world.settle();
        QCOMPARE(places.lighthouse->name(), u"OFFICE"_s);
    }

    // Where the create button puts a new location, as seen by the user: the question a screenplay asks
    // when a location is selected, the new row selected and revealed, one undo step.
    void createPlacesTheLocation_data()
    {
        // The menu entry is the index of the answer: 0 adds inside the selected place, 1 adds
        // after it.
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("selectedName"); // empty: no row selected
        QTest::addColumn<int>("menuEntry");        // -1: no question is asked
        QTest::addColumn<QString>("parentName");   // empty: top level
        QTest::newRow("nothing selected") << u"Screenplay"_s << QString() << -1 << QString();
        QTest::newRow("inside, revealed") << u"Screenplay"_s << u"OFFICE"_s << 0 << u"OFFICE"_s;
        // After OFFICE means next to it, so the new place gets OFFICE's parent HARBOUR; after the
        // top-level LIGHTHOUSE there is no parent to share and it stays at the top.
        QTest::newRow("after") << u"Screenplay"_s << u"OFFICE"_s << 1 << u"HARBOUR"_s;
        QTest::newRow("after a top-level one") << u"Screenplay"_s << u"LIGHTHOUSE"_s << 1 << QString();
        // Same selection and same resulting parent as in the "after" row, but a book gets there
        // without the question, hence -1.
        QTest::newRow("a book adds after at once") << u"Novel"_s << u"OFFICE"_s << -1 << u"HARBOUR"_s;
    }
    void createPlacesTheLocation()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, selectedName);
        QFETCH(int, menuEntry);
        QFETCH(QString, parentName);
        LocationsPageWorld world(templateName);
        LocationsThreeLevels places(world);
        world.show();
        OutlineView &outline = *world.tree().outline();
        Location *selected = nullptr;
        // Only OFFICE and LIGHTHOUSE can be selected by name; another name in the table would
        // leave the pointer null and silently run the case without a selection. An empty name
        // matches neither, which is what the first row of the table wants.
        for (Location *location : {places.office, places.lighthouse})
            if (location->name() == selectedName)
                selected = location;
        if (selected) {
            world.select(selected);
        } else {
            // The page selects the first row by itself when it opens, so the case without a
            // selection has to clear it; otherwise HARBOUR would be selected and the question
            // would be asked.
            outline.selectRowIndexes({}, false);
            world.world.settle();
        }
        QCOMPARE(world.tree().elements(), selected ? std::vector<Location *>{selected} : std::vector<Location *>{});
        // Kept to find the new location afterwards by comparing pointers. Its name would be a
        // weaker handle, since it is just the standard name for an untitled place.
        const std::vector<Location *> before = Location::find(world.controller().revision());
        const QStringList rowsBefore = world.rows();

        // Makes sure OFFICE is closed beforehand, so that the check of the opened parents at the
        // end cannot pass merely because it had been open all along.
        if (menuEntry == 0)
            QVERIFY(!outline.isItemExpanded(world.rowOf(selected)));
        world.tree().createButton()->click();
        // Looked up directly after the click, without settling: the menu is a child of the tree's
        // view and is opened without blocking, so click() has already returned while the question
        // still stands.
        auto *menu = world.tree().view()->findChild<QMenu *>(u"locationCreateMenu"_s);
        QCOMPARE(menu != nullptr, menuEntry >= 0);
        if (menu) {
            QVERIFY(menu->isVisible());
            const QStringList expected{u"Add Location Inside "_s + selected->fullName(),
                                       u"Add Location After "_s + selected->fullName()};
            QStringList titles;
            for (QAction *action : menu->actions())
                titles << action->text();
            QCOMPARE(titles, expected);
            // Nothing is made until the user answers.
            QCOMPARE(Location::find(world.controller().revision()).size(), before.size());
            // Triggering the action stands for the user's choice but does not close the menu as a
            // mouse click would, so it is closed by hand.
            menu->actions().at(menuEntry)->trigger();
            menu->close();
        }
        world.world.settle();

        const std::vector<Location *> after = Location::find(world.controller().revision());
        QCOMPARE(after.size(), before.size() + 1);
        Location *made = nullptr;
        for (Location *location : after)
            if (std::find(before.begin(), before.end(), location) == before.end())
                made = location;
        QVERIFY(made);
        QCOMPARE(made->name(), loc(LocalizedString::UNTITLED_LOCATION).toUpper());
        QCOMPARE(made->parent() ? made->parent()->name() : QString(), parentName);
        QVERIFY(made->userCreated());
        // Selected, its row marked and in view below opened parents, its name ready to be typed.
        QCOMPARE(world.selected(), std::vector<Location *>{made});
        QCOMPARE(world.tree().elements(), std::vector<Location *>{made});
        // Walks from the new location's parent to the top. For "inside" that is OFFICE and then
        // HARBOUR, and both must have a row that is open; a row that is missing because something
        // above it is closed fails too. A top-level location has nothing to walk.
        for (Location *above = made->parent(); above; above = above->parent()) {
            OutlineRowObject *row = world.rowOf(above);
            QVERIFY2(row && outline.isItemExpanded(row), qPrintable(above->name()));
        }
        QCOMPARE(world.page().location(), made);
        QCOMPARE(world.page().nameField()->stringValue(), made->name());

        // One undo step takes it away, redo brings it back.
        world.world.undo(*world.document);
        world.world.settle();
        // The object is asked itself after the undo, so it must outlive its removal from the
        // context. Redo is expected to bring back this same object, with its parent, and not a new
        // one of the same name.
        QVERIFY(made->removedFromContext());
        QCOMPARE(Location::find(world.controller().revision()).size(), before.size());
        QVERIFY(!world.rows().contains(made->name()));
        world.world.redo(*world.document);
        world.world.settle();
        QVERIFY(!made->removedFromContext());
        QCOMPARE(made->parent() ? made->parent()->name() : QString(), parentName);
        // Only a lower bound is checked, because the parents opened for the new location can leave
        // more rows than there were before it was made.
        QVERIFY(rowsBefore.size() <= world.rows().size());
    }

    // On an older revision the command makes nothing and asks nothing, whatever is selected.
    void createOnAnOlderRevisionDoesNothing()
    {
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        // Adding a revision and stepping back makes the earlier one current, and that is what
        // turns editing off. The page is opened after this, so it has to start out blocked.
        QVERIFY(world.controller().revisions().newRevision().ok());
        world.world.settle();
        QVERIFY(world.controller().revisions().previousRevision().ok());
        world.world.settle();
        world.show();
        QVERIFY(!world.controller().editable());
        QVERIFY(!world.tree().createButton()->isEnabled());
        for (bool withSelection : {false, true}) {
            if (withSelection)
                world.select(Location::rootChildren(world.controller().revision()).front());
            else
                world.tree().outline()->selectRowIndexes({}, false);
            world.world.settle();
            const std::size_t before = Location::find(world.controller().revision()).size();
            // The command is called directly because the disabled button would swallow a click,
            // and the command has to refuse on its own account. create(), the step below it, is
            // checked as well and must answer null.
            world.tree().createLocation();
            world.world.settle();
            QVERIFY(!world.tree().view()->findChild<QMenu *>(u"locationCreateMenu"_s));
            QCOMPARE(Location::find(world.controller().revision()).size(), before);
            // QCOMPARE needs the same type on both sides, so the null pointer is cast to Location.
            QCOMPARE(world.tree().create(LocationOutlineViewController::Placement::topLevel, nullptr),
                     static_cast<Location *>(nullptr));
        }
    }

    void deleteTakesUnusedSubtreesOnly()
    {
        LocationsPageWorld world;
        // HARBOUR > OFFICE > DAY names the scene; LIGHTHOUSE > DESK were made by the user, one with details.
        appendLocationsScreenplayAct(*world.document, {{u"HARBOUR - OFFICE - DAY"_s, u"Rain."_s}});
        Location *lighthouse = world.make(u"LIGHTHOUSE"_s);
        Location *desk = world.make(u"DESK"_s, lighthouse);
        // The details show that text written by the user does not keep a branch from being
        // deleted; what counts is whether a scene heading names it. They also have to return with
        // the undo.
        desk->setDetails(u"An oak desk by the window"_s);
        world.world.settle();
        world.show();
        Location *harbour = nullptr;
        for (Location *location : Location::rootChildren(world.controller().revision()))
            if (location->name() == u"HARBOUR"_s)
                harbour = location;
        QVERIFY(harbour);
        Location *office = harbour->locationsAsArray().front();
        QCOMPARE(office->name(), u"OFFICE"_s);
        // Counted before the refused deletion, so that a partial one, such as a child gone while
        // the selected place stays, would be seen as well.
        const std::size_t all = Location::find(world.controller().revision()).size();
        // A sub-location names a scene: nothing goes, and the alert names the selected location in full.
        world.select(office);
        world.tree().deleteButton()->click();
        world.world.settle();
        QCOMPARE(Location::find(world.controller().revision()).size(), all);
        QMessageBox *box = DocumentWorld::shownMessageBox(*world.document);
        QVERIFY(box);
        QCOMPARE(box->text(), loc(LocalizedString::DELETE_LOCATION_TEXT));
        // The localized sentence carries the placeholder %@ for the name. The test fills it in
        // itself, so it checks the whole sentence with the full path and not just that the name
        // appears.
        QCOMPARE(box->informativeText(),
                 loc(LocalizedString::DELETE_LOCATION_INFO_TEXT).replace(u"%@"_s, u"HARBOUR - OFFICE"_s));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().front()->text(), loc(LocalizedString::DELETE_LOCATION_OK_TEXT));
        box->close();
        world.world.settle();
        // A branch no scene names goes whole, details and all, in one undo step.
        world.select(lighthouse);
        world.tree().deleteButton()->click();
        world.world.settle();
        QVERIFY(!DocumentWorld::shownMessageBox(*world.document));
        QVERIFY(lighthouse->removedFromContext() && desk->removedFromContext());
        QVERIFY(!harbour->removedFromContext());
        // The rows are joined into one text so that the name would be found in an indented row
        // too, where an exact match of a list entry would miss it.
        QVERIFY(!world.rows().join(u',').contains(u"LIGHTHOUSE"_s));
        // A location is selected again.
        QCOMPARE(world.selected(), std::vector<Location *>{harbour});
        world.world.undo(*world.document);
        world.world.settle();
        QVERIFY(!lighthouse->removedFromContext() && !desk->removedFromContext());
        QCOMPARE(desk->parent(), lighthouse);
        QCOMPARE(desk->details(), u"An oak desk by the window"_s);
        QVERIFY(world.rows().contains(u"LIGHTHOUSE"_s));
    }

    void theGearMenuFollowsTheEmbedding()
    {
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        world.show();
        // The caller owns the menu that gearMenu() returns, hence the unique_ptr. The menu is
        // built for the location passed in, not for the selection, which is still HARBOUR here.
        std::unique_ptr<QMenu> menu(world.tree().gearMenu(places.office));
        QVERIFY(menu);
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << action->text();
        QVERIFY(titles.contains(u"New Location"_s));
        QVERIFY(!titles.contains(loc(LocalizedString::OUTLINE_LOCATION_INSERT_IN_DOCUMENT)));
        auto *scenes = menu->findChild<QMenu *>(u"locationScenesMenu"_s);
        QVERIFY(scenes);
        // These places were made without a script, so no scene uses OFFICE. The submenu is still
        // present, but disabled; thePageAsSeen covers a place with a scene.
        QVERIFY(!scenes->isEnabled());
    }

    void renameRewritesTheSubLocationsHeadings()
    {
        LocationsPageWorld world;
        appendLocationsScreenplayAct(*world.document, {{u"HARBOUR - OFFICE - DAY"_s, u"Rain."_s}});
        world.world.settle();
        world.show();
        Location *harbour = nullptr;
        for (Location *location : Location::rootChildren(world.controller().revision()))
            if (location->name() == u"HARBOUR"_s)
                harbour = location;
        QVERIFY(harbour);
        world.select(harbour);
        // The page's scene rows show the headings as they are, before and at once after the rename.
        const auto rowHeadings = [&world] {
            // The rows are searched anew at each call, because a change of heading may replace the
            // row widgets and pointers kept from before the rename could dangle.
            QStringList shown;
            for (QWidget *row : world.page().scenesStack()->rows()->findChildren<QWidget *>(u"locationSceneRow"_s))
                if (auto *label = row->findChild<QLabel *>(u"locationSceneHeading"_s))
                    shown << label->text();
            return shown;
        };
        QCOMPARE(rowHeadings().size(), 1);
        QVERIFY2(rowHeadings().front().contains(u"HARBOUR - OFFICE"_s), qPrintable(rowHeadings().join(u'|')));
        typeLocationName(world.page(), u"port"_s);
        world.world.settle();
        const std::vector<Scene *> scenes = world.controller().storyBible().allScenes();
        QVERIFY(!scenes.empty());
        // The act was appended at the end of the script, so the last scene is the one from the
        // heading above. HARBOUR is only the first part of that heading; the part for OFFICE has
        // to survive the rename.
        const QString heading = scenes.back()->titleWithoutIntExt().value_or(QString());
        QVERIFY2(heading.startsWith(u"PORT - OFFICE"_s), qPrintable(heading));
        QCOMPARE(rowHeadings().size(), 1);
        QVERIFY2(rowHeadings().front().contains(u"PORT - OFFICE"_s), qPrintable(rowHeadings().join(u'|')));
    }

    void aBookHidesTheShootingLocation()
    {
        LocationsPageWorld world(u"Novel"_s);
        LocationsThreeLevels places(world);
        world.show();
        world.select(places.harbour);
        QVERIFY(world.page().form()->isVisible());
        // isHidden() asks for the widget's own state, so this holds whether or not its parents are
        // on screen. The form is checked as visible first, which leaves the field itself as what
        // is hidden.
        QVERIFY(world.page().shootingField()->isHidden());
        // A screenplay is opened beside the book as the counterpart. Without it the test would
        // also pass on a page that hides the field in both kinds of document.
        LocationsPageWorld screenplay;
        LocationsThreeLevels more(screenplay);
        screenplay.show();
        screenplay.select(more.harbour);
        QVERIFY(!screenplay.page().shootingField()->isHidden());
    }

    // One row per scene of the location and of its sub-locations, own scenes first: the heading, and the
    // scene's arc of the place, which the row's field stores in the scene.
    void theScenesSectionShowsHeadingsAndStoresArcs()
    {
        LocationsPageWorld world;
        appendLocationsScreenplayAct(*world.document, {{u"HARBOUR - OFFICE - DAY"_s, u"Rain."_s},
                                                       {u"HARBOUR - NIGHT"_s, u"Gulls."_s},
                                                       {u"LIGHTHOUSE - DAY"_s, u"Lamp."_s}});
        world.world.settle();
        world.show();
        Location *harbour = nullptr;
        for (Location *location : Location::rootChildren(world.controller().revision()))
            if (location->name() == u"HARBOUR"_s)
                harbour = location;
        QVERIFY(harbour);
        world.select(harbour);
        const auto sceneRows = [&world] {
            return world.page().scenesStack()->rows()->findChildren<QWidget *>(u"locationSceneRow"_s);
        };
        QStringList headings;
        for (QWidget *row : sceneRows())
            headings << row->findChild<QLabel *>(u"locationSceneHeading"_s)->text();
        // OFFICE's scene stands before HARBOUR's own night scene, as in the script. The headings
        // were created without a prefix and are shown with "INT.", while LIGHTHOUSE's scene is
        // left out altogether.
        QCOMPARE(headings, (QStringList{u"INT. HARBOUR - OFFICE - DAY"_s, u"INT. HARBOUR - NIGHT"_s}));
        // The rows follow from the scene headings, so the section offers no button to add one.
        QVERIFY(world.page().scenesStack()->addButton()->isHidden());
        QCOMPARE(world.page().scenesStack()->nameTextField()->text(), loc(LocalizedString::ANALYZE_LOCATIONS_ARCS));

        // Writing an arc stores it in that row's scene only; the rows stay while the user writes.
        std::vector<Scene *> scenes = harbour->orderedScenesAndSubscenesAsArray();
        auto *arc = sceneRows().at(1)->findChild<BoundTextField *>(u"locationSceneArc"_s);
        QVERIFY(arc);
        typeAndLeave(world, *arc, u"Empty at night"_s);
        QCOMPARE(scenes.at(1)->locationArc(), u"Empty at night"_s);
        QVERIFY(scenes.at(0)->locationArc().isEmpty());
        QCOMPARE(sceneRows().size(), 2);
        // The arc is an undo step of its own, after the place's details: one Undo takes back the arc
        // alone, and Redo writes it again.
        QCOMPARE(DocumentWorld::chunkUndo(*world.document).undoActionName(), u"Change Location Arc"_s);
        // The details are written between the two arcs to tell undo steps apart. If the next arc
        // joined the step before it, the undo below would also take "Cranes" away. The arc of the
        // night scene, two steps back, has to stay as well.
        typeAndLeave(world, *world.page().detailsField(), u"Cranes"_s);
        auto *firstArc = sceneRows().at(0)->findChild<BoundTextField *>(u"locationSceneArc"_s);
        QVERIFY(firstArc);
        typeAndLeave(world, *firstArc, u"Rain on the glass"_s);
        QCOMPARE(scenes.at(0)->locationArc(), u"Rain on the glass"_s);
        world.world.undo(*world.document);
        world.world.settle();
        QVERIFY(scenes.at(0)->locationArc().isEmpty());
        QCOMPARE(harbour->details(), u"Cranes"_s);
        QCOMPARE(scenes.at(1)->locationArc(), u"Empty at night"_s);
        world.world.redo(*world.document);
        world.world.settle();
        QCOMPARE(scenes.at(0)->locationArc(), u"Rain on the glass"_s);

        // Another location shows its own scenes; one without scenes shows none.
        Location *lighthouse = nullptr;
        for (Location *location : Location::rootChildren(world.controller().revision()))
            if (location->name() == u"LIGHTHOUSE"_s)
                lighthouse = location;
        world.select(lighthouse);
        QCOMPARE(sceneRows().size(), 1);
        // QUAY comes from make() and not from a heading, so it has no scenes. Selecting it
        // straight after LIGHTHOUSE also shows that the old row is removed and not just left
        // standing.
        world.select(world.make(u"QUAY"_s));
        QCOMPARE(sceneRows().size(), 0);
    }

    // On an older revision the page shows that revision's namesake of the location, blocked: nothing of
    // the form edits.
    void anOlderRevisionIsShownBlocked()
    {
        LocationsPageWorld world;
        world.make(u"HARBOUR"_s);
        world.make(u"LIGHTHOUSE"_s);
        // Both places are made before the new revision, so each exists in both revisions and the
        // page can find the namesake when the revision changes.
        QVERIFY(world.controller().revisions().newRevision().ok());
        world.world.settle();
        world.show();
        OrganizeLocationsViewController &page = world.page();
        world.select(Location::rootChildren(world.controller().revision()).back());
        QCOMPARE(page.location()->name(), u"LIGHTHOUSE"_s);
        // The unblocked state is checked first on the latest revision. Without that, a page that
        // was blocked from the start would pass the second half of the test.
        QVERIFY(page.blocked->isHidden());
        QVERIFY(page.nameField()->isEnabled());
        QVERIFY(world.controller().revisions().previousRevision().ok());
        world.world.settle();
        QVERIFY(page.location());
        // The name alone would not tell the revisions apart, since LIGHTHOUSE exists in both; the
        // location's revision shows that the page moved on to the older object.
        QCOMPARE(page.location()->revision(), &world.controller().revision());
        QCOMPARE(page.location()->name(), u"LIGHTHOUSE"_s);
        QCOMPARE(page.bigTitle()->toPlainText(), u"LIGHTHOUSE"_s);
        QVERIFY(!page.blocked->isHidden());
        // These fields are switched off as widgets. The details are checked for being read-only
        // instead, and the gallery has its own switch, so both are asserted separately below.
        const QList<QWidget *> fixed{page.nameField(), page.kindField(), page.shootingField(), page.pictureView()};
        for (QWidget *field : fixed)
            QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
        QVERIFY(page.detailsField()->isReadOnly());
        QVERIFY(!page.mediaVC->galleryEnabled());
        // Looking is no attempt to edit: no notice says the revision is locked.
        QVERIFY(!DocumentWorld::shownMessageBox(*world.document));
    }

    void anOlderRevisionsArcsAreShownBlocked_data()
    {
        // Qt Test pairs this table with its test by name, so it serves
        // anOlderRevisionsArcsAreShownBlocked, although another test stands between them.
        QTest::addColumn<bool>("fromWrite");
        QTest::newRow("the page shown") << false;
        QTest::newRow("the revision changed in Write") << true;
    }

    // The page first opened on an older revision: its scenes' arcs take no typing.
    void aPageOpenedOnAnOlderRevisionTakesNoArc()
    {
        LocationsPageWorld world;
        appendLocationsScreenplayAct(*world.document, {{u"HARBOUR - NIGHT"_s, u"Gulls."_s}});
        world.world.settle();
        QVERIFY(world.controller().revisions().newRevision().ok());
        world.world.settle();
        QVERIFY(world.controller().revisions().previousRevision().ok());
        world.world.settle();
        world.show();
        // Nothing is selected by the test; the page picks the first location by itself when it
        // opens, and it has to take it from the older revision, as the next check confirms.
        Location *harbour = world.page().location();
        QVERIFY(harbour);
        QCOMPARE(harbour->revision(), &world.controller().revision());
        const QList<QWidget *> rows = world.page().scenesStack()->rows()->findChildren<QWidget *>(u"locationSceneRow"_s);
        QCOMPARE(rows.size(), 1);
        auto *arc = rows.front()->findChild<BoundTextField *>(u"locationSceneArc"_s);
        QVERIFY(arc);
        QVERIFY(!arc->isEnabled());
        // typeAndLeave sends the focus loss by hand, which is what makes a field write its text.
        // The scene's arc must stay empty even so.
        typeAndLeave(world, *arc, u"zzz"_s);
        QVERIFY(harbour->orderedScenesAndSubscenesAsArray().front()->locationArc().isEmpty());
    }

    // The scenes' arcs of an older revision are shown as that revision keeps them, and none of them
    // edits, whether the page saw the revision change or was shown after it.
    void anOlderRevisionsArcsAreShownBlocked()
    {
        QFETCH(bool, fromWrite);
        LocationsPageWorld world;
        appendLocationsScreenplayAct(*world.document, {{u"HARBOUR - NIGHT"_s, u"Gulls."_s}});
        world.world.settle();
        QVERIFY(world.controller().revisions().newRevision().ok());
        world.world.settle();
        world.show();
        // Looks HARBOUR up in the revision current at the moment of the call, so the same lambda
        // gives a different object after the revision changes. The null at the end is cast because
        // both returns of a lambda need the same type.
        const auto harbourOf = [&world] {
            for (Location *location : Location::rootChildren(world.controller().revision()))
                if (location->name() == u"HARBOUR"_s)
                    return location;
            return static_cast<Location *>(nullptr);
        };
        world.select(harbourOf());
        const auto arcField = [&world] {
            const QList<QWidget *> rows = world.page().scenesStack()->rows()->findChildren<QWidget *>(u"locationSceneRow"_s);
            // Gives null unless there is exactly one row, so a missing or doubled row fails at the
            // QVERIFY after each call instead of a field being picked at random.
            return rows.size() == 1 ? rows.front()->findChild<BoundTextField *>(u"locationSceneArc"_s) : nullptr;
        };
        BoundTextField *arc = arcField();
        QVERIFY(arc);
        // Written after the new revision was made, so only the latest scene has this arc. The
        // older scene must show an empty one; the text appearing there would mean that the field
        // was still bound to the latest scene.
        typeAndLeave(world, *arc, u"Empty at night"_s);
        Scene *latest = harbourOf()->orderedScenesAndSubscenesAsArray().front();
        QCOMPARE(latest->locationArc(), u"Empty at night"_s);

        // With fromWrite the Organize pane is left before the revision changes and shown again
        // after it; without it the open page has to follow the change on the spot. From there on
        // both ways are held to the same checks.
        if (fromWrite)
            showPaneOf(world.world, *world.document, 0);
        QVERIFY(world.controller().revisions().previousRevision().ok());
        world.world.settle();
        if (fromWrite) {
            showPaneOf(world.world, *world.document, 1);
            world.organizer = dynamic_cast<OrganizerPane *>(world.document->shownPane())->mainViewController();
            world.world.settle();
        }
        QCOMPARE(world.page().location()->revision(), &world.controller().revision());
        Scene *older = world.page().location()->orderedScenesAndSubscenesAsArray().front();
        QVERIFY(older != latest);
        arc = arcField();
        QVERIFY(arc);
        // Reads the scene the field is bound to, not just its text. An empty text alone could also
        // come from a field that was cleared but still pointed to the latest scene.
        QCOMPARE(arc->object, static_cast<ManagedObject *>(older));
        QCOMPARE(arc->stringValue(), QString());
        QVERIFY(!arc->isEnabled());
        QVERIFY(!DocumentWorld::shownMessageBox(*world.document));
    }

    // After the revision shown changed, the reloaded tree's rows are that revision's, and a click on one
    // selects its location at once.
    void aClickAfterARevisionChangeSelectsAtOnce()
    {
        LocationsPageWorld world;
        world.make(u"HARBOUR"_s);
        world.make(u"LIGHTHOUSE"_s);
        QVERIFY(world.controller().revisions().newRevision().ok());
        world.world.settle();
        world.show();
        QVERIFY(world.controller().revisions().previousRevision().ok());
        world.world.settle();
        // The index is taken after the revision change, from the reloaded rows, and checked for
        // -1, since a missing name would otherwise reach the outline as a row number.
        const int lighthouseRow = int(world.rows().indexOf(u"LIGHTHOUSE"_s));
        QVERIFY(lighthouseRow >= 0);
        world.tree().outline()->selectRowIndexes({lighthouseRow}, false);
        world.world.settle();
        const std::vector<Location *> selected = world.selected();
        QCOMPARE(int(selected.size()), 1);
        QCOMPARE(selected.front()->name(), u"LIGHTHOUSE"_s);
        // LIGHTHOUSE has the same name in both revisions, so the checks of name and title would
        // pass on a stale row too. Only this one tells that the row clicked belongs to the
        // revision shown.
        QCOMPARE(selected.front()->revision(), &world.controller().revision());
        QCOMPARE(world.page().bigTitle()->toPlainText(), u"LIGHTHOUSE"_s);
    }

    // A change of a location's pictures empties the whole picture cache (a file may have changed under
    // its old name) and the tree is built again.
    void aPictureChangeEmptiesTheCache()
    {
        LocationsPageWorld world;
        auto recording = std::make_shared<LocationsRecordingImageCache>();
        // Registered for this document's package manager before the page is shown, so the page's
        // requests meet the recording cache from the start. The shared pointer stays in this
        // scope, which keeps the counter readable to the end.
        ImageCache::use(world.document->packageManager(), recording);
        const LocationsRecordingImageCache &cache = *recording;
        Location *harbour = world.make(u"HARBOUR"_s);
        world.show();
        world.select(harbour);
        // Opening the page and selecting may already have emptied the cache, so the count is taken
        // here and the check below asks for an increase, not for a fixed number.
        const int before = cache.clearAlls;
        Media *media = world.page().createMedia(u"harbour.png"_s);
        QVERIFY(media);
        world.world.settle();
        QVERIFY(cache.clearAlls > before);
        QCOMPARE(harbour->mediaAsArray().size(), size_t(1));
        QCOMPARE(world.rows(), QStringList{u"HARBOUR"_s});
        // The file is missing: the picture stays the kind's sign.
        QCOMPARE(world.page().pictureView()->image(), LocationPictures::named(harbour->nameOfImageBig()));
    }

    // The gallery shows the shown location's pictures, also after a picture came or went while another
    // location without pictures was shown before.
    void theGalleryFollowsTheShownLocation()
    {
        LocationsPageWorld world;
        Location *harbour = world.make(u"HARBOUR"_s);
        Location *pier = world.make(u"PIER"_s);
        world.show();
        const auto pictures = [&world] {
            int count = 0;
            // The grid also has an item for its placeholder, which carries no media. Only items
            // with a picture are counted, so an empty gallery gives 0 although an item is there.
            for (GMediaViewItem *item : world.page().mediaVC->mediaCV()->visibleItems())
                count += item->media ? 1 : 0;
            return count;
        };
        // The place without pictures is shown first and HARBOUR after it, so the gallery has gone
        // from one empty list to another before a picture is added. It must follow HARBOUR's list
        // from then on.
        world.select(pier);
        QCOMPARE(pictures(), 0);
        world.select(harbour);
        QCOMPARE(pictures(), 0);
        QVERIFY(world.page().createMedia(u"harbour.png"_s));
        world.world.settle();
        QCOMPARE(pictures(), 1);
        world.select(pier);
        QCOMPARE(pictures(), 0);
        world.select(harbour);
        QCOMPARE(pictures(), 1);
        // The undo takes the picture away while HARBOUR is shown, so the gallery has to drop it
        // without a new selection. The change back to PIER then checks that nothing returns.
        world.world.undo(*world.document);
        world.world.settle();
        QCOMPARE(pictures(), 0);
        world.select(pier);
        QCOMPARE(pictures(), 0);
    }

    // The bound-item navigator lists a book's items bound to the place; a screenplay binds none, so
    // it does not show there, where its "Not used in the script yet" would deny the scene headings.
    void theNavigatorShowsInABookOnly_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("book");
        QTest::newRow("screenplay") << u"Screenplay"_s << false;
        QTest::newRow("novel") << u"Novel"_s << true;
    }
    void theNavigatorShowsInABookOnly()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, book);
        LocationsPageWorld world(templateName);
        Location *harbour = world.make(u"HARBOUR"_s);
        world.show();
        world.select(harbour);
        // Checks the premise first: if the template did not yield the expected kind of document,
        // the failure is reported here and not blamed on the navigator.
        QCOMPARE(world.controller().pageQueries().bookBased(), book);
        QCOMPARE(world.page().navigator->isVisible(), book);
        QCOMPARE(world.page().navigatorGo->isVisible(), book);
    }

    // In a large window the gallery shows every row whole, the placeholder with its "Drop a picture
    // here" too: it takes the height its rows need and the form scrolls, never the gallery alone.
    void theGalleryShowsItsRowsWhole()
    {
        LocationsPageWorld world;
        Location *harbour = world.make(u"HARBOUR"_s);
        // The size is set before the page is shown, so there is ample room and a gallery that
        // still scrolls does so by its own fault and not for want of space.
        world.document->mainWindow()->resize(1920, 1080);
        world.show();
        world.select(harbour);
        GMediaCollectionView &grid = *world.page().mediaVC->mediaCV();
        for (const int pictures : {0, 1, 9}) {
            // The pictures add up over the rounds: none, then one more, then eight more for nine.
            // They all use the same file name, since only the number of items matters for the
            // height.
            while (int(harbour->mediaAsArray().size()) < pictures)
                QVERIFY(world.page().createMedia(u"harbour.png"_s));
            world.world.settle();
            // The layouts pass the new height up a level per pass of the event loop.
            for (int pass = 0; pass < 3; ++pass)
                QApplication::processEvents();
            // One more than the pictures, for the placeholder. It comes last, so with indexes
            // counted from 0 its index equals the number of pictures, which is what itemRect() is
            // asked for next.
            QCOMPARE(grid.numberOfItemsShown(), pictures + 1);
            const QRect last = grid.itemRect(pictures);
            // QRect::bottom() is the last pixel row inside the rectangle, so the height needed is
            // one more: an item ending at row 119 needs 120 pixels.
            QVERIFY2(grid.viewport()->height() >= last.bottom() + 1,
                     qPrintable(u"%1 rows need %2, shown %3"_s.arg(pictures).arg(last.bottom() + 1)
                                    .arg(grid.viewport()->height())));
            // A maximum of 0 means that the grid has nothing to scroll, which catches spare
            // content below the last item that the height check would not see.
            QCOMPARE(grid.verticalScrollBar()->maximum(), 0);
        }
    }

    // The start window's example, as the build makes it: its places list the scenes whose headings
    // name them.
    void theExampleScreenplaysPlacesListTheirScenes()
    {
        const QString example = STORVANE_EXAMPLES_DIR + u"/Small Example.storvane"_s;
        DocumentWorld world;
        auto opened = Document::openExample(example, example);
        // error() is asked for only when opening failed; the condition in the message keeps it
        // from being read on a successful result.
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error().message()));
        Document &document = *opened.value();
        document.showWindow();
        world.settle();
        OrganizerViewController *organizer = showOrganize(world, document)->mainViewController();
        clickOrganizeTab(*organizer, organizeLocationsTab);
        world.settle();
        auto *page = dynamic_cast<OrganizeLocationsViewController *>(organizer->currentPage());
        QVERIFY(page);
        QStringList seen;
        // The list follows the order of the top-level places, and a place without scenes adds no
        // line. The place's name stands before the heading, so a scene listed under the wrong
        // place changes the text.
        for (Location *place : Location::rootChildren(document.mainEditorController()->revision())) {
            organizer->paneDescription().selectionObjects().select(
                SelectionObjectsCategory::select, SelectionObjectsKind::location,
                std::optional<SelectedObject>(static_cast<ManagedObject *>(place)), true);
            world.settle();
            for (QWidget *row : page->scenesStack()->rows()->findChildren<QWidget *>(u"locationSceneRow"_s))
                seen << place->name() + u": "_s + row->findChild<QLabel *>(u"locationSceneHeading"_s)->text();
        }
        QCOMPARE(seen, (QStringList{u"HARBOUR CAFÉ: INT. HARBOUR CAFÉ - MORNING"_s,
                                    u"HARBOUR WALL: EXT. HARBOUR WALL - DAWN"_s}));
        QVERIFY(!saveScreen(*document.mainWindow(), u"OrganizeLocationsExample"_s).isEmpty());
    }

    // Without a picture of its own a location shows the big sign of its kind; the kind pop-up offers
    // the kinds in the order of their stored values, each with its sign.
    void thePictureAndTheKindsShowTheKind()
    {
        LocationsPageWorld world;
        Location *place = world.make(u"HARBOUR"_s);
        world.show();
        world.select(place);
        QComboBox &kinds = *world.page().kindField();
        QCOMPARE(kinds.count(), 3);
        // The position in this array is the kind's stored value: 0 location, 1 sub-location, 2
        // state. The loop uses the same number for the pop-up's entry and for the value expected
        // in the model.
        const LocalizedString words[] = {LocalizedString::ANALYZE_LOCATIONS_LOCATION,
                                         LocalizedString::ANALYZE_LOCATIONS_SUBLOCATION,
                                         LocalizedString::ANALYZE_LOCATIONS_STATE};
        QList<QImage> pictures;
        for (int kind = 0; kind < 3; ++kind) {
            QCOMPARE(kinds.itemText(kind), loc(words[kind]));
            QVERIFY(!kinds.itemIcon(kind).isNull());
            // setCurrentIndex changes the entry but does not emit activated, which Qt sends for a
            // choice by the user. The signal is therefore emitted by hand, or the page would not
            // take this for an edit.
            kinds.setCurrentIndex(kind);
            Q_EMIT kinds.activated(kind);
            world.world.settle();
            QCOMPARE(place->kind(), qint64(kind));
            const QImage shown = world.page().pictureView()->image();
            QVERIFY(!shown.isNull());
            QCOMPARE(shown, LocationPictures::named(place->nameOfImageBig()));
            // Each sign must differ from the earlier ones. Otherwise a page that kept showing the
            // same picture could pass whenever named() gave that picture for all three kinds.
            QVERIFY(!pictures.contains(shown));
            pictures << shown;
        }
        QVERIFY(!LocationPictures::named(u"NoLocations"_s).isNull());
        // A name without a picture gives a null image, so the comparisons with named() above mean
        // something only together with the check that the shown image is not null.
        QVERIFY(LocationPictures::named(u"IconBigNothing"_s).isNull());
    }

    // The name shows upper-cased whatever its stored case; the typed text is handed back unchanged.
    void theUppercaseFormatterShowsCapitals()
    {
        const struct
        {
            QVariant value;
            QString shown;
        } cases[] = {
            {QVariant(u"harbour - office"_s), u"HARBOUR - OFFICE"_s},
            {QVariant(u"stra\u00dfe"_s), u"STRASSE"_s},
            {QVariant(u"PIER"_s), u"PIER"_s},
            {QVariant(QString()), QString()},
            {QVariant(qint64(4)), QString()},
            {QVariant(), QString()},
        };
        // The sharp s becomes two letters, so the shown text can be longer than the stored one:
        // six characters turn into seven. A number gives an empty text, not "4", although QVariant
        // could convert it.
        for (const auto &row : cases)
            QCOMPARE(UppercaseFormatter::string(row.value), row.shown);
        QCOMPARE(UppercaseFormatter::objectValue(u"lower"_s), QVariant(u"lower"_s));

        LocationsPageWorld world;
        // make() stores the small letters as they are, which gives a name that typing into the
        // field would not produce, and so lets the shown and the stored text differ.
        Location *older = world.make(u"boathouse"_s);
        world.show();
        world.select(older);
        QCOMPARE(world.page().nameField()->stringValue(), u"BOATHOUSE"_s);
        QCOMPARE(older->name(), u"boathouse"_s); // showing writes nothing
    }

    // Each field shows the stored value whoever changed it, and each edit is one undo step: the rename
    // with the headings that follow it, the kind, the details, the shooting mark.
    void theFormIsBoundToTheLocation()
    {
        LocationsPageWorld world;
        appendLocationsScreenplayAct(*world.document, {{u"HARBOUR - OFFICE - DAY"_s, u"Rain."_s}});
        world.world.settle();
        world.show();
        // HARBOUR is the only top-level place in the appended headings, and the next line makes
        // sure that the first one is really it before the edits begin.
        Location *harbour = Location::rootChildren(world.controller().revision()).front();
        QCOMPARE(harbour->name(), u"HARBOUR"_s);
        world.select(harbour);
        OrganizeLocationsViewController &page = world.page();
        const auto heading = [&world] {
            return world.controller().storyBible().allScenes().back()->titleWithoutIntExt().value_or(QString());
        };

        typeLocationName(page, u"port"_s);
        world.world.settle();
        QCOMPARE(harbour->name(), u"PORT"_s);
        QVERIFY2(heading().startsWith(u"PORT - OFFICE"_s), qPrintable(heading()));
        QCOMPARE(page.bigTitle()->toPlainText(), u"PORT"_s);
        // One undo has to take back both the name and the heading that followed it. Were they two
        // steps, one of the two would still say PORT here.
        world.world.undo(*world.document);
        world.world.settle();
        QCOMPARE(harbour->name(), u"HARBOUR"_s);
        QVERIFY2(heading().startsWith(u"HARBOUR - OFFICE"_s), qPrintable(heading()));
        QCOMPARE(page.nameField()->stringValue(), u"HARBOUR"_s);
        QCOMPARE(page.bigTitle()->toPlainText(), u"HARBOUR"_s);

        // As in thePictureAndTheKindsShowTheKind, the choice is made in two parts, because
        // changing the index does not emit activated.
        page.kindField()->setCurrentIndex(2);
        Q_EMIT page.kindField()->activated(2);
        world.world.settle();
        QCOMPARE(harbour->kind(), qint64(2));
        typeAndLeave(world, *page.detailsField(), u"Cranes and fog"_s);
        QCOMPARE(harbour->details(), u"Cranes and fog"_s);
        page.shootingField()->click();
        world.world.settle();
        QVERIFY(harbour->shootingLocation());
        // The three edits are undone in reverse order: shooting mark, details, kind. After each
        // undo the model and the field are both checked, so a field that kept its edited value
        // would be noticed.
        world.world.undo(*world.document);
        world.world.settle();
        QVERIFY(!harbour->shootingLocation());
        QVERIFY(!page.shootingField()->isChecked());
        world.world.undo(*world.document);
        world.world.settle();
        QVERIFY(harbour->details().isEmpty());
        QVERIFY(page.detailsField()->stringValue().isEmpty());
        world.world.undo(*world.document);
        world.world.settle();
        QCOMPARE(harbour->kind(), qint64(0));
        QCOMPARE(page.kindField()->currentIndex(), 0);

        // A change by another hand shows at once.
        world.controller().structuralEdit(QStringLiteral("Change"), [harbour] { harbour->setDetails(u"Quiet"_s); });
        world.world.settle();
        QCOMPARE(page.detailsField()->stringValue(), u"Quiet"_s);
    }

    // The page frames the tree itself: the tree's own hairlines are off there and on in the inspector.
    void theTreesLinesFollowTheEmbedding()
    {
        LocationsPageWorld world;
        LocationsThreeLevels places(world);
        world.show();
        QWidget *view = world.tree().view();
        for (const QString &name : {u"locationLineTop"_s, u"locationLineBottom"_s}) {
            QFrame *line = view->findChild<QFrame *>(name);
            QVERIFY2(line, qPrintable(name));
            QVERIFY2(line->isHidden(), qPrintable(name));
        }
        // A second tree outside the page, given the same controller, selection and pane. The
        // pointers are set before setup(), which builds the tree from them. No embedding is
        // chosen, so its lines appear by default.
        LocationOutlineViewController lined;
        lined.controller = &world.controller();
        lined.selectionObjects = &world.selection();
        lined.packageManager = &world.document->packageManager();
        lined.paneDescription = &world.organizer->paneDescription();
        lined.setup();
        // Declared after the controller, so the view is destroyed before it at the end of the
        // test.
        std::unique_ptr<QWidget> owned(lined.view());
        owned->resize(260, 400);
        owned->show();
        QFrame *top = owned->findChild<QFrame *>(u"locationLineTop"_s);
        QFrame *bottom = owned->findChild<QFrame *>(u"locationLineBottom"_s);
        QVERIFY(top && bottom && top->isVisible() && bottom->isVisible());
        QVERIFY(top->geometry().bottom() <= owned->findChild<QLineEdit *>(u"locationSearch"_s)->parentWidget()->geometry().top());
        // bottom() is the last pixel row of the line, so in a view 400 pixels high it must be 399,
        // flush with the lower edge.
        QCOMPARE(bottom->geometry().bottom(), owned->height() - 1);
    }

    void thePageAsSeen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void thePageAsSeen()
    {
        QFETCH(bool, dark);
        // Set before any window is built and declared first, so it outlives both documents of this
        // test and each picture is taken in the same appearance.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        const QString suffix = dark ? u"Dark"_s : u"Light"_s;
        {
            // The empty document has its own block so that its window is gone before the next one
            // opens and cannot get into the later pictures.
            LocationsPageWorld world;
            world.show();
            QVERIFY(world.page().noLocations()->isVisible());
            QVERIFY(!saveScreen(*world.document->mainWindow(), u"OrganizeLocationsEmpty"_s + suffix).isEmpty());
        }
        LocationsPageWorld world;
        appendLocationsScreenplayAct(*world.document,
                                     {{u"HARBOUR - OFFICE - DAY"_s, u"Rain on the glass."_s},
                               {u"HARBOUR - PIER - NIGHT"_s, u"Gulls."_s},
                               {u"LIGHTHOUSE - LAMP ROOM - NIGHT"_s, u"The lamp turns."_s}});
        world.world.settle();
        world.show();
        Location *office = nullptr;
        // OFFICE lies below HARBOUR, so it is searched for among all the locations; rootChildren()
        // would not contain it.
        for (Location *location : Location::find(world.controller().revision()))
            if (location->name() == u"OFFICE"_s)
                office = location;
        QVERIFY(office);
        Revision &revision = world.controller().revision();
        Location *desk = newLocation(*revision.context(), &revision, u"DESK"_s, true, office);
        office->addToLocations(desk);
        world.world.settle();
        world.select(office);
        // Selecting OFFICE opens its parents but need not open OFFICE itself. Passing DESK opens
        // the way down to it, so that the picture shows three levels while OFFICE stays selected.
        world.tree().ensureSelectedIsExpanded(desk);
        QVERIFY(world.rows().contains(u"    DESK"_s));
        QVERIFY(world.page().form()->isVisible());
        QCOMPARE(world.page().scenesStack()->rows()->findChildren<QWidget *>(u"locationSceneRow"_s).size(), 1);
        // The tree lies left of the form, both inside the page.
        const QRect treeRect(world.tree().view()->mapTo(&world.page(), QPoint()), world.tree().view()->size());
        const QRect formRect(world.page().form()->mapTo(&world.page(), QPoint()), world.page().form()->size());
        QVERIFY(treeRect.right() < formRect.left());
        QVERIFY(world.page().rect().contains(treeRect) && world.page().rect().contains(formRect));
        QVERIFY(!saveScreen(*world.document->mainWindow(), u"OrganizeLocationsTree"_s + suffix).isEmpty());
        world.tree().searchField()->setText(u"lamp"_s);
        world.world.settle();
        // "lamp" has more than two characters, so the branch opens by itself. LIGHTHOUSE does not
        // contain the word and is there only as the parent of LAMP ROOM.
        QCOMPARE(world.rows(), (QStringList{u"LIGHTHOUSE"_s, u"  LAMP ROOM"_s}));
        QVERIFY(!saveScreen(*world.document->mainWindow(), u"OrganizeLocationsSearch"_s + suffix).isEmpty());

        // The gear menu of the place with a scene, and its scenes submenu beside it.
        world.tree().searchField()->setText(QString());
        world.world.settle();
        std::unique_ptr<QMenu> gear(world.tree().gearMenu(office));
        QVERIFY(gear);
        // popup() returns at once where exec() would wait for a choice, so the test can go on to
        // inspect the open menu and take its picture.
        gear->popup(world.tree().gearButton()->mapToGlobal(QPoint(0, world.tree().gearButton()->height())));
        QMenu *scenes = gear->findChild<QMenu *>(u"locationScenesMenu"_s);
        QVERIFY(scenes && scenes->isEnabled());
        QCOMPARE(scenes->actions().size(), 1);
        QVERIFY(scenes->actions().front()->text().startsWith(u"HARBOUR - OFFICE - DAY"_s));
        QVERIFY(gear->sizeHint().width() >= gear->fontMetrics().horizontalAdvance(gear->actions().front()->text()));
        QVERIFY(!saveScreen(*gear, u"OrganizeLocationsGearMenu"_s + suffix).isEmpty());
        // The submenu is opened by hand at the right edge of the gear menu, where it would appear
        // when pointed at, so its picture does not depend on a hover and its delay.
        scenes->popup(gear->mapToGlobal(QPoint(gear->width(), 0)));
        QVERIFY(!saveScreen(*scenes, u"OrganizeLocationsScenesMenu"_s + suffix).isEmpty());
        scenes->hide();
        gear->hide();

        // The question of the create button about the selected place.
        world.tree().createButton()->click();
        auto *create = world.tree().view()->findChild<QMenu *>(u"locationCreateMenu"_s);
        QVERIFY(create && create->isVisible());
        QCOMPARE(create->actions().size(), 2);
        // The entries carry the full path of the place and can be long. Each text's width is
        // measured against the menu's size hint, because a menu too narrow for it would cut the
        // name off.
        for (QAction *action : create->actions())
            QVERIFY(create->sizeHint().width() >= create->fontMetrics().horizontalAdvance(action->text()));
        QVERIFY(!saveScreen(*create, u"OrganizeLocationsCreateMenu"_s + suffix).isEmpty());
        create->close();
        world.world.settle();
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after the class; without that include its meta-object, and with it the list of test slots, would
// be undefined.
STORVANE_QTEST(OrganizeLocationsTest)
#include "OrganizeLocationsTest.moc"
