// The sociogram screen on the Organize pane's first tab: the split's columns, the first appearance, the
// sociogram list (order, search, names, create, destroy, the gear), the revision menu entries and the
// jump to a character. The screen is saved as pictures (screens/OrganizeSociogramSplit*.png).
#include "OrganizeTestSupport.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/Editor/SociogramEditorViewController.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/List/SociogramListViewController.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"

#include "Kit/Inspector/Aggregator.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Menu/MenuManager.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/NotchKind.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "support/QtTestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A screenplay with three sociograms made in code (oldest first: "Alpha", "Beta", an unnamed one), "Alpha"
// with two characters related; the Organize pane shows its first tab.
struct SociogramSplitWorld
{
    // Everything the pointers below refer to is made through this world or its document. They are
    // borrowed and nothing here deletes them.
    DocumentWorld world;
    Document *document = nullptr;
    // Null until open() has run. split(), list(), delegate(), shown(), inspector() and selection()
    // go through it, so a test has to call open() before using them.
    OrganizerViewController *organizer = nullptr;
    // Index 0 is the oldest by the dates the constructor sets. The vector is not changed when a
    // sociogram is destroyed, so an index keeps meaning the same sociogram throughout a test.
    std::vector<Sociogram *> sociograms;
    Charakter *anna = nullptr;
    // Null when the world is made with a count of 0, as is the relation. Both belong to the first
    // sociogram.
    SociogramNode *annaNode = nullptr;
    SociogramRelation *relation = nullptr;

    // With a count of 0 the two characters are still made, but no sociogram, node or relation. The
    // names repeat from the fourth sociogram on: index 3 gives 3 % 3 = 0, "Alpha" again.
    explicit SociogramSplitWorld(int count = 3)
    {
        document = world.newDocument();
        ObjectContext &context = this->context();
        Revision *revision = &controller().revision();
        // The third name is two blanks, not an empty string, so the list has to treat a blank name
        // as unnamed too.
        const QString names[] = {u"Alpha"_s, u"Beta"_s, u"  "_s};
        for (int index = 0; index < count; ++index)
            sociograms.push_back(newSociogram(context, revision, names[index % 3]));
        anna = newCharakter(context, revision);
        anna->setName(u"ANNA"_s);
        Charakter *ben = newCharakter(context, revision);
        ben->setName(u"BEN"_s);
        // Nodes and relations need a sociogram to belong to, and sociograms[0] would be out of
        // range in an empty world.
        if (count > 0) {
            // The 8 is the node's border colour. onePickChangesEverySelectedNodeInOneStep passes 2
            // in the same place and reads it back with borderColor().
            annaNode = newSociogramNode(context, revision, 0, 0, std::nullopt, anna, sociograms[0], 8, 1);
            SociogramNode *benNode = newSociogramNode(context, revision, 6, 0, std::nullopt, ben, sociograms[0], 8, 1);
            relation = newSociogramRelation(context, revision, sociograms[0], annaNode, benNode, u"siblings"_s, 450, 1, 0);
        }
        // The insertion has to be finished before the dates are set below, or its own stamp could
        // replace them.
        world.settle();
        // Stamped on insertion: set afterwards, out of creation order, so that the list must sort.
        for (int index = 0; index < count; ++index)
            sociograms[std::size_t(index)]->setCreatedAt(QDateTime::fromSecsSinceEpoch(1000 * (index + 1)));
        // The sociograms now date from 1000, 2000 and 3000 seconds after the epoch. A test that
        // needs an older one picks a smaller figure, as the list test does with 10.
        world.settle();
    }
    // Kept apart from the constructor so that a test can add or change objects before the screen
    // first appears.
    void open()
    {
        organizer = showOrganize(world, *document)->mainViewController();
        clickOrganizeTab(*organizer, 0);
        world.settle();
    }
    EditorController &controller() const { return *document->mainEditorController(); }
    ObjectContext &context() const { return DocumentWorld::context(*document); }
    // Looks the page up anew on each call and dereferences the cast unchecked, so it may be called
    // only while the sociogram tab is the organizer's current page. After a jump to the characters
    // or a click on another tab, tests must go through organizer or document instead.
    SociogramSplitViewController &split() const
    {
        return *dynamic_cast<SociogramSplitViewController *>(organizer->currentPage());
    }
    ListView<Sociogram> &list() const { return *split().list()->listView; }
    OrganizeSociogramListDelegate &delegate() const { return *split().list()->delegate(); }
    Sociogram *shown() const { return split().page()->currentSociogram(); }
    SociogramEditorViewController &inspector() const { return *split().inspector(); }
    SelectionObjects &selection() const { return split().selectionObjects(); }
    // Sets two parts of the shared selection: the chosen nodes, and the inspector's tab, which is
    // stored as a number under the aggregation kind. Tab 1 shows elements, tab 0 the sociogram and
    // tab 2 a relation. The order of the nodes matters, because the first one decides which rows
    // the element tab shows.
    void selectNodes(const std::vector<SociogramNode *> &nodes)
    {
        SelectedObjects objects;
        // The cast to the base class gives the pointer type that the tests also use when they
        // compare selected objects.
        for (SociogramNode *node : nodes)
            objects.emplace_back(static_cast<ManagedObject *>(node));
        selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, objects, true);
        selection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                           std::optional<SelectedObject>(qint64(1)), true);
        world.settle();
    }
    // The rows of the inspector's current tab that show.
    QStringList shownRowTitles() const
    {
        QStringList titles;
        for (const Row &row : inspector().currentRows) {
            const bool shows = row.comp ? row.comp->isVisibleTo(&inspector()) : true;
            if (shows)
                titles << row.text.value_or(QString());
        }
        return titles;
    }
    // Goes through the delegate's labels instead of name(), so a test compares what the user
    // reads, including the text that stands in for a blank name.
    QStringList rows() const
    {
        QStringList labels;
        for (Sociogram *sociogram : list().rows())
            labels << delegate().labelValue(sociogram);
        return labels;
    }
};

} // namespace

// Each test builds its own SociogramSplitWorld, so none depends on what another left behind. A
// slot ending in _data is run by Qt Test before the slot of the same name and supplies the rows
// that QFETCH reads.
class SociogramSplitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstTabShowsTheScreenWithTheFirstSociogram()
    {
        SociogramSplitWorld w;
        w.open();
        // The cast is checked here before w.shown() and w.split() are used, since those
        // dereference the same cast without a check.
        auto *split = dynamic_cast<SociogramSplitViewController *>(w.organizer->currentPage());
        QVERIFY(split);
        QCOMPARE(w.shown(), w.sociograms[0]);
        // The lab holds what the page draws: the two nodes and the one relation the constructor
        // gave "Alpha".
        QCOMPARE(w.split().page()->lab()->nodes().size(), size_t(2));
        QCOMPARE(w.split().page()->lab()->relations().size(), size_t(1));
        // The inspector's tab is part of the selection, so the first appearance must have stored
        // tab 0 there.
        QCOMPARE(split->selectionObjects().objectsFor(SelectionObjectsCategory::stateCategory,
                                                      SelectionObjectsKind::aggregation),
                 (SelectedObjects{SelectedObject(qint64(0))}));
        // The list holds the keyboard focus.
        auto *window = qobject_cast<SVWindow *>(w.document->mainWindow());
        QVERIFY(window && window->defaultFirstResponder());
        // The responder may be a widget inside the list, so ancestry is checked and not equality.
        QVERIFY(w.list().isAncestorOf(window->defaultFirstResponder()));
    }

    void theSideColumnsKeepTheirWidthAndTheHandlesStay()
    {
        SociogramSplitWorld w;
        w.open();
        SociogramSplitViewController &split = w.split();
        for (int width : {1000, 1400}) {
            split.resize(width, 700);
            // The new size reaches the columns through the layout, which may need pending events
            // to run before the widths can be read.
            QApplication::processEvents();
            QCOMPARE(split.list()->width(), SociogramSplitViewController::sideWidth);
            QCOMPARE(split.inspector()->width(), SociogramSplitViewController::sideWidth);
            // The page takes what the two side columns and the two handles leave. From 1000 to
            // 1400 the sides stay as they are, so the page alone grows by 400.
            QCOMPARE(split.page()->width(), width - 2 * SociogramSplitViewController::sideWidth - 2 * split.splitter()->handleWidth());
        }
        // Starts at 1 because QSplitter keeps a handle 0 that is always hidden. With three
        // columns, handles 1 and 2 are the ones between them, and disabling them stops the user
        // from dragging a column to another width.
        for (int handle = 1; handle < split.splitter()->count(); ++handle)
            QVERIFY(!split.splitter()->handle(handle)->isEnabled());
    }

    // Without any sociogram the page shows its empty state; the screen still fills the window as it grows.
    void anEmptyScreenFillsTheWindow()
    {
        SociogramSplitWorld w(0);
        w.open();
        QWidget *window = w.document->mainWindow();
        SociogramSplitViewController &split = w.split();
        for (const int width : {1100, 1500}) {
            // Here the window is resized, not the split as in the previous test, so the new width
            // has to pass down through the parents to reach the split.
            window->resize(width, 900);
            QApplication::processEvents();
            w.world.settle();
            QCOMPARE(split.splitter()->count(), 3);
            // The page keeps its own message beside the inspector's cover.
            auto *message = split.page()->findChild<NothingToSeeHereView *>();
            QVERIFY(message && message->isVisible());
            // The split must fill its parent first; the next check then divides that width among
            // the columns.
            QCOMPARE(split.width(), split.parentWidget()->width());
            QCOMPARE(split.page()->width(), split.width() - 2 * SociogramSplitViewController::sideWidth
                                                - 2 * split.splitter()->handleWidth());
        }
    }

    void theListIsOldestFirstSearchableAndNamesTheUnnamed()
    {
        SociogramSplitWorld w;
        // Made last, yet the oldest.
        Sociogram *oldest = newSociogram(w.context(), &w.controller().revision(), u"Zeta"_s);
        w.world.settle();
        // Ten seconds is before the 1000 of "Alpha", so the sociogram inserted fourth has to come
        // first. A list in insertion order would put it last.
        oldest->setCreatedAt(QDateTime::fromSecsSinceEpoch(10));
        w.world.settle();
        w.open();
        // The blank name shows as the text for unnamed sociograms and keeps its place by date; it
        // is not sorted by its label.
        QCOMPARE(w.rows(), (QStringList{u"Zeta"_s, u"Alpha"_s, u"Beta"_s, loc(LocalizedString::ORGANIZE_SOCIOGRAM_UNNAMED)}));
        // A node's character is found, as the name is.
        QVERIFY(w.delegate().shouldBeShown(w.sociograms[0], u"anna"_s));
        // "Beta" has no nodes, so the character's name cannot lead to it. The lower-case search
        // terms also show that case is ignored, as the names are "ANNA" and "Beta".
        QVERIFY(!w.delegate().shouldBeShown(w.sociograms[1], u"anna"_s));
        QVERIFY(w.delegate().shouldBeShown(w.sociograms[1], u"bet"_s));
        QVERIFY(w.delegate().icon(w.sociograms[0]).has_value());
    }

    void aNewSociogramGetsACounterWhenItsNameIsTaken()
    {
        SociogramSplitWorld w;
        const QString unnamed = loc(LocalizedString::ORGANIZE_SOCIOGRAM_UNNAMED);
        // Gives "Beta" the very text a new sociogram would be named with, so that create() finds
        // it taken.
        w.sociograms[1]->setName(unnamed);
        w.world.settle();
        w.open();
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*w.document);
        // Marks where the step begins, so that the undo at the end takes back the creation and not
        // the set-up before it.
        undo.addNotch(NotchKind::click);
        Sociogram *made = w.delegate().create();
        w.world.settle();
        QVERIFY(made);
        QVERIFY(made->name() != unnamed);
        // Together with the check above, this asks for the default text with something after it.
        // The exact form of the counter is left open.
        QVERIFY(made->name().startsWith(unnamed));
        QCOMPARE(w.shown(), made);
        QVERIFY(w.split().page()->lab()->nodes().empty());
        // The latest notch is no longer the click added above: creating has left a structural one
        // behind.
        QVERIFY(undo.lastKind() == NotchKind::structural);
        w.world.undo(*w.document);
        // An undone object stays readable and reports itself as removed, which is why the pointer
        // can still be asked here.
        QVERIFY(made->removedFromContext());
    }

    // The selection passes to the next sociogram, or to the previous one if the last was
    // destroyed. Of three, destroying index 1 selects 2, while destroying index 2 has no successor
    // and selects 1. With a single one nothing is left to select.
    void destroyingSelectsANeighbour_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("destroyed");
        QTest::addColumn<int>("selectedAfter"); // -1: none
        QTest::newRow("the only one") << 1 << 0 << -1;
        QTest::newRow("the last of several") << 3 << 2 << 1;
        QTest::newRow("the first") << 3 << 0 << 1;
        QTest::newRow("one in the middle") << 3 << 1 << 2;
    }
    void destroyingSelectsANeighbour()
    {
        QFETCH(int, count);
        QFETCH(int, destroyed);
        QFETCH(int, selectedAfter);
        SociogramSplitWorld w(count);
        w.open();
        Sociogram *victim = w.sociograms[std::size_t(destroyed)];
        // The victim is shown first, so the check after destroying is about moving on from the
        // shown sociogram and not about one in the background.
        w.list().select(victim, false);
        w.world.settle();
        QCOMPARE(w.shown(), victim);
        w.delegate().destroy(w.list(), victim);
        w.world.settle();
        QVERIFY(victim->removedFromContext());
        // selectedAfter is an index into the world's own vector, which keeps the destroyed entry.
        // It is not a row number in the shortened list.
        QCOMPARE(w.shown(), selectedAfter < 0 ? nullptr : w.sociograms[std::size_t(selectedAfter)]);
        // Only the first sociogram has nodes and a relation, so only its rows can check that these
        // are removed along with it.
        if (destroyed == 0) {
            // Its nodes and relations went with it.
            QVERIFY(w.annaNode->removedFromContext());
            QVERIFY(w.relation->removedFromContext());
        }
        QCOMPARE(w.list().rows().size(), std::size_t(count - 1));
    }

    void theGearDuplicatesAndDeletesInOneStepEach()
    {
        SociogramSplitWorld w;
        w.open();
        // The position in this vector is what the test uses to trigger an action: 0 duplicates, 1
        // saves and 2 deletes. Saving is checked by its label only.
        const std::vector<Action> actions = w.delegate().actions(w.sociograms[0]);
        QCOMPARE(actions.size(), std::size_t(3));
        QCOMPARE(actions[0].label, loc(LocalizedString::ORGANIZE_SOCIOGRAM_LIST));
        QCOMPARE(actions[1].label, loc(LocalizedString::ORGANIZE_SOCIOGRAM_SAVE));
        QCOMPARE(actions[2].label, loc(LocalizedString::ORGANIZE_SOCIOGRAM_DELETE));

        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*w.document);
        // Skips removed sociograms, so the count falls back after an undo whether or not all()
        // still lists the removed copy.
        const auto alive = [&w] {
            std::size_t n = 0;
            for (Sociogram *sociogram : Sociogram::all(w.context()))
                n += sociogram->removedFromContext() ? 0 : 1;
            return n;
        };
        // A notch before each action keeps the two apart, so that each undo below takes back
        // exactly one of them.
        undo.addNotch(NotchKind::click);
        actions[0].action();
        w.world.settle();
        QCOMPARE(alive(), std::size_t(4));
        QCOMPARE(w.list().rows().size(), std::size_t(4));
        // A single undo has to bring the count from 4 back to 3, so making the copy must not be
        // split over several steps.
        w.world.undo(*w.document);
        QCOMPARE(alive(), std::size_t(3));

        undo.addNotch(NotchKind::click);
        w.delegate().actions(w.sociograms[0])[2].action();
        w.world.settle();
        QVERIFY(w.sociograms[0]->removedFromContext());
        QVERIFY(w.annaNode->removedFromContext());
        // One undo must restore the sociogram together with its nodes and its relation, so their
        // removal has to belong to the same step.
        w.world.undo(*w.document);
        QVERIFY(!w.sociograms[0]->removedFromContext());
        QVERIFY(!w.annaNode->removedFromContext());
        QVERIFY(!w.relation->removedFromContext());
    }

    void theRevisionEntriesFollowTheShownRevision()
    {
        SociogramSplitWorld w;
        w.open();
        MenuManager *menus = MenuManager::existing(*w.document->mainWindow());
        QVERIFY(menus);
        ManagedMenuEntry *newRevision = menus->firstEntry(MenuItemId::menuNewRevision);
        // The entry must be served by this very screen, as the menu belongs to the window and
        // other screens can register entries too.
        QVERIFY(newRevision && newRevision->client == &w.split());
        QVERIFY(newRevision->checker());
        // Deleting is refused while the document has just its first revision. It becomes possible
        // below, once a second one exists.
        QVERIFY(!menus->firstEntry(MenuItemId::menuDeleteRevision)->checker());

        // Asked first; the test answers the question.
        Revision *first = &w.controller().revision();
        // The action returns while the question is still open. That lets the test look for the box
        // and press its button; a call that waited for the answer would never get there.
        newRevision->action();
        QMessageBox *box = DocumentWorld::shownMessageBox(*w.document);
        QVERIFY(box);
        QVERIFY(DocumentWorld::click(*box, loc(LocalizedString::WRITE_ALERT_NEW_REVISION)));
        w.world.settle();
        // The controller must have moved on to the new revision, which is why the first one was
        // remembered before the action ran.
        QVERIFY(&w.controller().revision() != first);
        // The list shows the new revision's copies and the page its first.
        QCOMPARE(w.list().rows().size(), std::size_t(3));
        // The pointers in w.sociograms still belong to the first revision, so the shown copy is
        // recognised by its revision. The list is limited in the same way: three rows, not six.
        QVERIFY(w.shown() && w.shown()->revision() == &w.controller().revision());
        QVERIFY(menus->firstEntry(MenuItemId::menuDeleteRevision)->checker());

        // On the older revision nothing new is made.
        w.controller().set(*first);
        w.world.settle();
        QVERIFY(!menus->firstEntry(MenuItemId::menuNewRevision)->checker());
        // The page's own button has to follow the same rule as the menu entry.
        QVERIFY(!w.split().page()->addPersonButton()->isEnabled());

        // Leaving the tab takes the entries away.
        clickOrganizeTab(*w.organizer, 2);
        w.world.settle();
        // split() cannot be used any more, since another page is current, so the entries are
        // searched for any client of this type. An entry whose client is null passes, as
        // qobject_cast gives null for it.
        for (const auto &entry : menus->entries())
            QVERIFY(!qobject_cast<SociogramSplitViewController *>(entry->client.data()));
    }

    void theScreenAsksForACharacterThroughThePane()
    {
        SociogramSplitWorld w;
        w.open();
        // The call is made on the split, but the result is read from the organizer: its current
        // child becomes the characters page, and split() must not be called after that.
        w.split().goToChar(*w.anna);
        w.world.settle();
        QCOMPARE(w.organizer->currentChild(), std::optional<QString>(OrganizePages::characters()));
    }

    // --- The inspector

    void theInspectorReadsAndWritesEachKindOfField()
    {
        // The world is not opened: the readers and writers work on the model objects directly and
        // need no inspector.
        SociogramSplitWorld w;
        Sociogram &sociogram = *w.sociograms[0];
        SociogramNode &node = *w.annaNode;
        SociogramRelation &relation = *w.relation;
        // Wraps an object in the form in which the field functions expect their target.
        const auto at = [](ManagedObject &object) { return SelectedObject(&object); };
        // One case: the writer is run on the object with the value, and the attribute must then
        // hold what is in stored.
        struct Write { ObjSetter writer; ManagedObject *object; std::optional<QString> value; QString attribute; QVariant stored; };
        // The rows run in order on the same objects, and the reads after the loop rely on the last
        // write to each attribute. A mood that is no number, or is missing, becomes 1. Other
        // integers are trimmed, so " 4 " gives 4, while "four" and an empty text give 0. Only "1"
        // sets a flag; "yes" clears it. A missing text is stored as an empty one.
        const Write writes[] = {
            {SociogramFields::moodWriter(), &relation, u"7"_s, u"mood"_s, qint64(7)},
            {SociogramFields::moodWriter(), &relation, u"cheerful"_s, u"mood"_s, qint64(1)},
            {SociogramFields::moodWriter(), &relation, std::nullopt, u"mood"_s, qint64(1)},
            {SociogramFields::integerWriter(u"borderColor"_s), &node, u" 4 "_s, u"borderColor"_s, qint64(4)},
            {SociogramFields::integerWriter(u"borderColor"_s), &node, u"four"_s, u"borderColor"_s, qint64(0)},
            {SociogramFields::integerWriter(u"size"_s), &node, QString(), u"size"_s, qint64(0)},
            {SociogramFields::flagWriter(u"freezed"_s), &node, u"1"_s, u"freezed"_s, true},
            {SociogramFields::flagWriter(u"freezed"_s), &node, u"yes"_s, u"freezed"_s, false},
            {SociogramFields::flagWriter(u"grid"_s), &sociogram, u"1"_s, u"grid"_s, true},
            {SociogramFields::textWriter(u"name"_s), &sociogram, std::nullopt, u"name"_s, QString()},
            {SociogramFields::textWriter(u"details"_s), &sociogram, u"Who owes whom"_s, u"details"_s, u"Who owes whom"_s},
        };
        for (const Write &write : writes) {
            write.writer(at(*write.object), write.value);
            // Compared as text, so the integer type an attribute uses does not matter: 7 reads "7"
            // either way. A null and an empty string look alike in this form, so the label's null
            // is checked by itself below.
            QVERIFY2(write.object->value(write.attribute).toString() == write.stored.toString(),
                     qPrintable(write.attribute + u" from "_s + write.value.value_or(u"<none>"_s)));
        }
        // The readers give back text in the form the writers take: the mood left at 1 by the last
        // mood row, and flags as "1" or "0", not as true or false.
        QCOMPARE(SociogramFields::mood()(at(relation)), std::optional<QString>(u"1"_s));
        QCOMPARE(SociogramFields::flag(u"grid"_s)(at(sociogram)), std::optional<QString>(u"1"_s));
        QCOMPARE(SociogramFields::flag(u"freezed"_s)(at(node)), std::optional<QString>(u"0"_s));
        QCOMPARE(SociogramFields::integer(u"borderColor"_s)(at(node)), std::optional<QString>(u"0"_s));
        // A node's label: none stores no label, read back as the empty string.
        SociogramFields::labelWriter()(at(node), std::nullopt);
        QVERIFY(node.value(u"label"_s).isNull());
        QCOMPARE(SociogramFields::label()(at(node)), std::optional<QString>(QString()));

        // Scenes by their uniqueId; an unknown one clears the range's end.
        BaseItem *sceneItem = createItem(w.context(), &w.controller().revision(), ItemType::scene, {});
        // The new scene is put into the script and the world settled before its uniqueId is used
        // for a lookup.
        w.controller().rootItem().append(*sceneItem);
        w.world.settle();
        auto *scene = dynamic_cast<Scene *>(sceneItem);
        SociogramFields::sceneWriter(u"startScene"_s)(at(sociogram), scene->uniqueId());
        QCOMPARE(sociogram.startScene(), scene);
        QCOMPARE(SociogramFields::scene(u"startScene"_s)(at(sociogram)), std::optional<QString>(scene->uniqueId()));
        // An end that was never set reads as an empty string, not as a missing value.
        QCOMPARE(SociogramFields::scene(u"endScene"_s)(at(sociogram)), std::optional<QString>(QString()));
        // startScene holds a real scene at this point, so the check shows that an unknown id
        // clears the old value and does not just leave it.
        SociogramFields::sceneWriter(u"startScene"_s)(at(sociogram), u"no such scene"_s);
        QVERIFY(!sociogram.startScene());
    }

    void theInspectorsTabsFollowTheBarAndTheSelection()
    {
        SociogramSplitWorld w;
        w.open();
        SociogramEditorViewController &inspector = w.inspector();
        QCOMPARE(inspector.currentTab, std::optional<int>(0));
        QCOMPARE(inspector.sociogramName->text(), u"Alpha"_s);
        QCOMPARE(inspector.currentRows.size(), std::size_t(12));
        const QList<SimpleToolbarItem *> &items = inspector.simpleToolbar->items();
        QCOMPARE(items.size(), 3);
        // Triggers the toolbar's click directly, in place of a mouse press on the item.
        inspector.simpleToolbar->clicked(items[2]);
        w.world.settle();
        QCOMPARE(inspector.currentTab, std::optional<int>(2));
        // The click must also reach the shared selection, where the tab is kept. Otherwise the bar
        // and the rest of the screen would disagree about it.
        QCOMPARE(w.selection().objectsFor(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation),
                 (SelectedObjects{SelectedObject(qint64(2))}));
        // No relation has been picked yet, so tab 2 has a message to show in place of its rows.
        QCOMPARE(inspector.notSelectedMessage(2), loc(LocalizedString::ORGANIZE_SOCIOGRAM_EDITOR_NO_RELATION_SELECTED));
        QVERIFY(inspector.notSelectedMessage(1).isEmpty());
        // Picking a relation on the canvas shows it.
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(w.relation)), true);
        w.world.settle();
        // The tab was already 2, so picking the relation only has to fill it: four rows, with the
        // name field reading the relation's name.
        QCOMPARE(inspector.currentRows.size(), std::size_t(4));
        QCOMPARE(inspector.relationName->text(), u"siblings"_s);
        inspector.simpleToolbar->clicked(items[0]);
        w.world.settle();
        QCOMPARE(inspector.currentTab, std::optional<int>(0));
    }

    // Shown again after another pane, the inspector shows what it showed the first time: its tab bar
    // and the chosen tab's rows, or the message that nothing is selected.
    void theInspectorShowsTheSameWhenTheScreenIsShownAgain_data()
    {
        // The empty world covers the case where a message lies over the inspector, the full one
        // the case where rows are shown.
        QTest::addColumn<int>("sociograms");
        QTest::newRow("no sociogram") << 0;
        QTest::newRow("sociograms") << 3;
    }
    void theInspectorShowsTheSameWhenTheScreenIsShownAgain()
    {
        QFETCH(int, sociograms);
        SociogramSplitWorld w(sociograms);
        w.open();
        // What a user sees of the inspector column: its visible texts, top to bottom.
        const auto seen = [&w] {
            QStringList texts;
            SociogramEditorViewController &inspector = w.inspector();
            // Visibility is asked relative to the main window, so a hidden parent anywhere between
            // the two counts as hidden.
            texts << (inspector.simpleToolbar->isVisibleTo(w.document->mainWindow()) ? u"tabs"_s : u"no tabs"_s);
            for (NothingToSeeHereView *cover : w.split().findChildren<NothingToSeeHereView *>()) {
                if (!cover->isVisibleTo(w.document->mainWindow()))
                    continue;
                // The search runs over the whole split and so also finds the page's own message.
                // Both rectangles are mapped to the split's coordinates, and a cover that does not
                // touch the inspector's column is left out.
                const QRect area(cover->mapTo(&w.split(), QPoint(0, 0)), cover->size());
                const QRect column(inspector.mapTo(&w.split(), QPoint(0, 0)), inspector.size());
                if (!area.intersects(column))
                    continue;
                QStringList parts;
                for (QLabel *label : cover->findChildren<QLabel *>())
                    if (label->isVisibleTo(cover) && !label->text().isEmpty())
                        parts << label->text();
                texts << u"cover: "_s + parts.join(u" | "_s);
            }
            texts << u"rows: "_s + QString::number(inspector.currentRows.size());
            return texts;
        };
        const QStringList first = seen();
        // Guards the comparison at the end: without it, a tab bar missing both times would pass as
        // the same. contains() matches whole entries, so "no tabs" does not count as "tabs".
        QVERIFY2(first.contains(u"tabs"_s), qPrintable(first.join(u"; "_s)));
        showPaneOf(w.world, *w.document, 0);
        // The pane may come back with another controller, so the pointer is taken again. The
        // lambda holds the world by reference and therefore looks at the new one.
        w.organizer = showOrganize(w.world, *w.document)->mainViewController();
        w.world.settle();
        QCOMPARE(seen(), first);
    }

    void theElementTabShowsTheRowsOfTheFirstNodesKind()
    {
        SociogramSplitWorld w;
        // A node with a label and no character, the counterpart of annaNode, which has a character
        // and no label.
        SociogramNode *text = newSociogramNode(w.context(), &w.controller().revision(), 3, 3, u"Town"_s, nullptr,
                                               w.sociograms[0], 8, 1);
        w.world.settle();
        w.open();
        SociogramEditorViewController &inspector = w.inspector();
        w.selectNodes({text});
        // currentRows counts hidden rows as well: the tab has 13 in either case, and the kind of
        // node decides which of them are visible.
        QCOMPARE(inspector.currentRows.size(), std::size_t(13));
        QVERIFY(inspector.nodeLabel->isVisibleTo(&inspector));
        QCOMPARE(inspector.nodeLabel->text(), u"Town"_s);
        QVERIFY(!inspector.goToCharacter->isVisibleTo(&inspector));
        // With both kinds selected the first one decides. ANNA leads here, so the label gives way
        // to the button that goes to the character.
        w.selectNodes({w.annaNode, text});
        QVERIFY(!inspector.nodeLabel->isVisibleTo(&inspector));
        QVERIFY(inspector.goToCharacter->isVisibleTo(&inspector));
        // With nothing selected both kinds' rows would show.
        int shownForNothing = 0;
        // Asks each row's own condition with an empty selection. A row without a condition counts
        // as shown, so the sum has to reach the full 13.
        for (const Row &row : inspector.aggregatorsAndLayoutForNodes())
            shownForNothing += !row.showRow || row.showRow({}) ? 1 : 0;
        QCOMPARE(shownForNothing, 13);
    }

    void onePickChangesEverySelectedNodeInOneStep()
    {
        SociogramSplitWorld w;
        w.open();
        // Starts with border colour 2 while ANNA gets 5, so the two selected nodes disagree and
        // the undo has two different values to restore.
        SociogramNode *other = newSociogramNode(w.context(), &w.controller().revision(), 9, 9, u"Harbour"_s, nullptr,
                                                w.sociograms[0], 2, 1);
        w.annaNode->setBorderColor(5);
        w.world.settle();
        w.selectNodes({w.annaNode, other});
        SociogramEditorViewController &inspector = w.inspector();
        // Different borders: the picker shows no choice.
        QVERIFY(!inspector.nodeBorder->enabled);
        // The layout moved the node since it was stored: the edit stores where it is now.
        w.annaNode->position = Vector(11.5, -2.25);
        ChunkUndoManager &undo = DocumentWorld::chunkUndo(*w.document);
        undo.addNotch(NotchKind::click);
        inspector.nodeBorder->action(7);
        w.world.settle();
        QCOMPARE(w.annaNode->borderColor(), qint64(7));
        QCOMPARE(other->borderColor(), qint64(7));
        QCOMPARE(w.annaNode->x(), 11.5f);
        QCOMPARE(w.annaNode->y(), -2.25f);
        // One undo has to bring back 5 and 2 together, which shows that both nodes were changed in
        // a single step.
        w.world.undo(*w.document);
        QCOMPARE(w.annaNode->borderColor(), qint64(5));
        QCOMPARE(other->borderColor(), qint64(2));
    }

    void aRangeEndingBeforeItStartsIsTurnedAround()
    {
        SociogramSplitWorld w;
        std::vector<Scene *> scenes;
        // Each scene gets a heading item of its own before it is appended to the script. The order
        // of appending makes the first scene come before the second.
        for (const QString &heading : {u"INT. ONE - DAY"_s, u"INT. TWO - DAY"_s}) {
            BaseItem *sceneItem = createItem(w.context(), &w.controller().revision(), ItemType::scene, {});
            ItemCreation creation;
            creation.text = heading;
            sceneItem->append(*createItem(w.context(), &w.controller().revision(), ItemType::intExt, creation));
            w.controller().rootItem().append(*sceneItem);
            scenes.push_back(dynamic_cast<Scene *>(sceneItem));
        }
        w.world.settle();
        QVERIFY(scenes[0]->isBefore(*scenes[1]));
        w.open();
        SociogramEditorViewController &inspector = w.inspector();
        Sociogram &alpha = *w.sociograms[0];
        // The range starts at the second scene and has no end yet, so there is nothing to turn
        // around and the start stays as picked.
        inspector.firstScene->sceneSelected(scenes[1]);
        w.world.settle();
        QCOMPARE(alpha.startScene(), scenes[1]);
        // The end picked here lies before the start. Instead of storing the range from two to one,
        // the inspector exchanges them: the start becomes scene one and the end scene two.
        inspector.lastScene->sceneSelected(scenes[0]);
        w.world.settle();
        QCOMPARE(alpha.startScene(), scenes[0]);
        QCOMPARE(alpha.endScene(), scenes[1]);
    }

    void theRelationTabDeletesInAStepOfItsOwn()
    {
        SociogramSplitWorld w;
        w.open();
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(w.relation)), true);
        w.selection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                             std::optional<SelectedObject>(qint64(2)), true);
        w.world.settle();
        SociogramEditorViewController &inspector = w.inspector();
        // Nine entries stand for the moods 0 to 8, with 0 as no mood. The data of an entry is the
        // number as text, the form in which the mood writer takes its value.
        QCOMPARE(inspector.relationMood->count(), 9);
        QCOMPARE(inspector.relationMood->itemText(0), loc(LocalizedString::MOOD_NO_MOOD));
        QCOMPARE(inspector.relationMood->itemData(8).toString(), u"8"_s);
        // Each mood's swatch shows the colour its arrows are drawn in.
        for (int mood = 0; mood < inspector.relationMood->count(); ++mood) {
            // The swatch is sampled at its centre, so that anything drawn at its edge does not
            // matter, and rgb() keeps transparency out of the comparison.
            const QImage swatch = inspector.relationMood->itemIcon(mood).pixmap(QSize(14, 14)).toImage();
            QVERIFY(!swatch.isNull());
            // moodColor() reads the mood from the relation, so it has to be set before the colours
            // are compared.
            w.relation->setMood(mood);
            QCOMPARE(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2).rgb(),
                     Arrow::moodColor(*w.relation).rgb());
        }
        // Typing a name, then deleting: one undo brings the relation back with its new name.
        inspector.relationName->setFocus();
        // The old name has to be selected so that typing replaces it; otherwise the new letters
        // would be added to "siblings".
        inspector.relationName->selectAll();
        QTest::keyClicks(inspector.relationName, u"rivals"_s);
        // Return finishes the edit, so that the rename is stored before the delete button is
        // pressed.
        QTest::keyClick(inspector.relationName, Qt::Key_Return);
        w.world.settle();
        QCOMPARE(w.relation->name(), u"rivals"_s);
        // The test adds no notch itself, so the button has to start a step of its own. If it did
        // not, the undo below could take the rename back as well.
        inspector.deleteRelation->click();
        w.world.settle();
        QVERIFY(w.relation->removedFromContext());
        QVERIFY(w.split().page()->lab()->relations().empty());
        w.world.undo(*w.document);
        QVERIFY(!w.relation->removedFromContext());
        QCOMPARE(w.relation->name(), u"rivals"_s);
    }

    void theGoToCharacterButtonShowsTheCharacter()
    {
        SociogramSplitWorld w;
        w.open();
        w.selectNodes({w.annaNode});
        // Goes through the real button, so the selected node must have made it usable first:
        // click() does nothing on a disabled button.
        w.inspector().goToCharacter->click();
        w.world.settle();
        QCOMPARE(w.organizer->currentChild(), std::optional<QString>(OrganizePages::characters()));
        // The character's selection is read from the document's second description, because the
        // split's selection can no longer be reached through the current page.
        QCOMPARE(w.document->descriptions()[1]->selectionObjects().objectsFor(SelectionObjectsCategory::select,
                                                                            SelectionObjectsKind::character),
                 (SelectedObjects{SelectedObject(static_cast<ManagedObject *>(w.anna))}));
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        // Made before the world, so the appearance is in force when the widgets are built and
        // outlives them at the end of the test.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        SociogramSplitWorld w;
        w.open();
        // Moves the world's queue on, so that work due later has run before the first picture is
        // taken.
        w.world.queue.advance(3000);
        const QString suffix = dark ? u"Dark"_s : u"Light"_s;
        // Only an empty result fails the test. The picture is not compared with an earlier one.
        QVERIFY(!saveScreen(*w.document->mainWindow(), u"OrganizeSociogramSplit"_s + suffix).isEmpty());
        w.selectNodes({w.annaNode});
        QVERIFY(!saveScreen(*w.document->mainWindow(), u"OrganizeSociogramSplitElement"_s + suffix).isEmpty());
        // Picking the relation is not enough for this picture: the tab still stands at elements
        // from selectNodes(), so it is moved to 2 as well.
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(w.relation)), true);
        w.selection().select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                             std::optional<SelectedObject>(qint64(2)), true);
        w.world.settle();
        QVERIFY(!saveScreen(*w.document->mainWindow(), u"OrganizeSociogramSplitRelation"_s + suffix).isEmpty());
        // A second world with its own document stands beside the first one, as the sociogram count
        // is fixed when a world is made.
        SociogramSplitWorld none(0);
        none.open();
        QVERIFY(!saveScreen(*none.document->mainWindow(), u"OrganizeSociogramSplitEmpty"_s + (dark ? u"Dark"_s : u"Light"_s)).isEmpty());
    }
};

// Because a class with Q_OBJECT is declared in a .cpp file here, the moc include below has to
// follow it; without that its meta-object code would be missing when linking.
STORVANE_QTEST(SociogramSplitTest)
#include "SociogramSplitTest.moc"
