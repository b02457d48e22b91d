/*
 * Drives the inspector's tab switching from the outside: a tab number is selected in the shared
 * selection, the inspector reacts, and the tests read back the pane, the storyboard and the group
 * and position remembered in the WriterDescription. Further tests follow a pane's life, from being
 * made at a switch to leaving the controller and the selection when it is destroyed. RecordingPane
 * logs the hooks that reach a pane, and a selection delegate samples the remembered position in
 * the middle of a switch. World changes that are delivered later need settle() before they are
 * checked; selectTab() already includes it.
 */
#include "InspectorTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Panes/Write/Inspector/EmptyInspectorPane.h"
#include "Panes/Write/Inspector/WriteCharaktersPaneController.h"
#include "Panes/Write/Inspector/WriteLocationsViewController.h"
#include "Panes/Write/Inspector/WritePropsViewController.h"
#include "Panes/Write/Inspector/InspectorPaneView.h"
#include "Panes/Write/Inspector/TextController.h"
#include "Panes/Write/Inspector/WriteAttributesController.h"
#include "Panes/Write/Inspector/WriteNotesController.h"
#include "Panes/Write/Inspector/WriterCardsController.h"

#include "Editor/EditorController.h"
#include "Editor/EditorTraits.h"
#include "Model/BaseItem.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Templates/Traits.h"

#include <QPointer>

using namespace InspectorTestSupport;

namespace {

using Id = SimpleToolbarItemIdentifier;

// A pane that writes down which hook was called.
class RecordingPane final : public InspectorPaneController
{
public:
    // Hook names in the order of the calls. Showing the pane already adds entries, so tests clear
    // the log before the action they count.
    QStringList log;

    void selectionChanged(BaseItem *, BaseItem *) override { log << QStringLiteral("selection"); }
    void coreDataChanged(const CoreDataNotificationObject &) override { log << QStringLiteral("coreData"); }
    void revisionChanged() override { log << QStringLiteral("revision"); }
    void traitsChanged() override { log << QStringLiteral("traits"); }
};

// Writes down the remembered tab of a group each time the selection announces the kind `nothing`, which
// the Write pane does while it fills its tab bar for a group.
class RememberedWhenTabsAreFilled final : public SelectionObjectsDelegate
{
public:
    RememberedWhenTabsAreFilled(WriterDescription &description, int group)
        : m_description(description)
        , m_group(std::size_t(group))
    {
    }
    // One entry for each announcement of the kind `nothing`, so the first entry tells what was
    // remembered when the first of them arrived.
    QList<int> positions;
    void selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind, const SelectedObjects &,
                                   bool) override
    {
        if (kind == SelectionObjectsKind::nothing)
            positions << m_description.selectedSimpleToolbarItemInGroup[m_group];
    }

private:
    WriterDescription &m_description;
    std::size_t m_group;
};

// Names the pane by its class, and for notes also by the note type, since script and general notes
// share one class. A null pane fails every cast and ends as "none"; a class not listed here ends
// as "other".
QString paneKind(InspectorPaneController *pane)
{
    if (auto *notes = dynamic_cast<WriteNotesController *>(pane))
        return notes->noteType() == NoteType::generalNote ? QStringLiteral("general notes")
                                                          : QStringLiteral("script notes");
    if (dynamic_cast<WriteAttributesController *>(pane))
        return QStringLiteral("attributes");
    if (dynamic_cast<WriterCardsController *>(pane))
        return QStringLiteral("cards");
    if (dynamic_cast<TextController *>(pane))
        return QStringLiteral("text");
    if (dynamic_cast<WriteCharaktersPaneController *>(pane))
        return QStringLiteral("characters");
    if (dynamic_cast<WriteLocationsViewController *>(pane))
        return QStringLiteral("locations");
    if (dynamic_cast<WritePropsViewController *>(pane))
        return QStringLiteral("props");
    if (auto *empty = dynamic_cast<EmptyInspectorPane *>(pane))
        return QStringLiteral("empty ") + empty->storyboard();
    return pane ? QStringLiteral("other") : QStringLiteral("none");
}

} // namespace

class InspectorSwitcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tabs are numbered straight through, positions start again in each group: tabs 0 to 2 are
    // group 0, tabs 3 to 5 are group 1, and tabs 6 and 7 have groups 2 and 3 to themselves. Tab 4
    // is therefore group 1, position 1.
    void aTabShowsItsPaneGroupAndRemembersIt_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("remembersFirst");
        QTest::newRow("0 characters") << 0 << 0 << 0 << int(Id::charactersx) << "WriteCharacters"
                                      << "characters" << false;
        QTest::newRow("1 locations") << 1 << 0 << 1 << int(Id::locations) << "WriteLocations"
                                     << "locations" << false;
        QTest::newRow("2 props") << 2 << 0 << 2 << int(Id::props) << "WriteProps" << "props" << false;
        QTest::newRow("3 script notes") << 3 << 1 << 0 << int(Id::notes) << "WriteNotes" << "script notes" << false;
        QTest::newRow("4 general notes") << 4 << 1 << 1 << int(Id::generalNotes) << "WriteNotes" << "general notes"
                                         << false;
        QTest::newRow("5 attributes") << 5 << 1 << 2 << int(Id::attributes) << "WriteAttributes" << "attributes"
                                      << false;
        QTest::newRow("6 text") << 6 << 2 << 0 << int(Id::text) << "Text" << "text" << true;
        QTest::newRow("7 cards") << 7 << 3 << 0 << int(Id::cards) << "WriterCards" << "cards" << true;
    }
    void aTabShowsItsPaneGroupAndRemembersIt()
    {
        QFETCH(int, tab);
        QFETCH(int, group);
        QFETCH(int, position);
        QFETCH(int, id);
        QFETCH(QString, storyboard);
        QFETCH(QString, kind);
        QFETCH(bool, remembersFirst);
        WriteWorld world;
        WriterDescription &description = *world.writer()->paneDescription();
        // Start from a group that is none of the tab's: tab 7's group 3, or tab 0's group 0 for tab 7.
        selectTab(world, tab == 7 ? 0 : 7);
        // Guards the starting point: if the group were already the expected one, the later check
        // of selectedGroup would prove nothing.
        QVERIFY(description.selectedGroup != group);
        // Positions no tab has, so that the spy sees whether the tab's position was written yet.
        constexpr int unwritten = 9;
        // One entry per group, so the spy can index with any group from 0 to 3.
        description.selectedSimpleToolbarItemInGroup = {unwritten, unwritten, unwritten, unwritten};

        RememberedWhenTabsAreFilled spy(description, group);
        // Added only after the starting tab was selected, so that the spy records the switch under
        // test and not the one before it.
        selectionOf(world).add(spy);
        selectTab(world, tab);
        // The spy is destroyed before the world, being declared after it, so it leaves the
        // selection first.
        selectionOf(world).remove(spy);

        InspectorController &inspector = inspectorOf(world);
        QCOMPARE(inspector.shownStoryboard(), storyboard);
        QCOMPARE(paneKind(inspector.activeController()), kind);
        QCOMPARE(description.selectedGroup, group);
        QCOMPARE(description.selectedSimpleToolbarItemInGroup[std::size_t(group)], position);
        auto *band = dynamic_cast<SVToolbar *>(world.writer()->toolbar());
        QVERIFY(band);
        QCOMPARE(band->indexOfSelectedGroup(), group);
        QVERIFY(band->groupSimpleToolbar()->items().at(group)->selected);
        SimpleToolbarItem *selectedTab = world.writer()->inspectorSimpleToolbar()->firstSelectedItem();
        // The id is optional and is dereferenced on the next line, so both the item and its id are
        // checked here.
        QVERIFY(selectedTab && selectedTab->id);
        QCOMPARE(int(*selectedTab->id), id);
        // The pane fills the host view.
        QCOMPARE(inspector.activeController()->view()->geometry(), inspector.paneView()->rect());
        // Tabs 6 and 7 write the remembered group before the Write pane fills its tab bar; the others after.
        QVERIFY(!spy.positions.isEmpty());
        // For tab 6 the first sample is already its position 0. For tab 4 it is still 9, although
        // the position reads 1 once the switch is over.
        QCOMPARE(spy.positions.front(), remembersFirst ? position : unwritten);
    }

    void aRepeatedTabKeepsThePane()
    {
        WriteWorld world;
        selectTab(world, 5);
        // A QPointer becomes null when its pane is destroyed. A raw pointer could match by
        // accident if a new pane were made at the same address.
        QPointer<InspectorPaneController> pane = inspectorOf(world).activeController();
        QVERIFY(pane);
        selectTab(world, 5);
        QCOMPARE(inspectorOf(world).activeController(), pane.data());
        QCOMPARE(inspectorOf(world).shownStoryboard(), QStringLiteral("WriteAttributes"));
    }

    void theKindNothingForgetsTheLastTab()
    {
        WriteWorld world;
        selectTab(world, 4);
        // The category is search, not the stateCategory that tabs use, and the last tab is
        // forgotten all the same.
        selectionOf(world).select(SelectionObjectsCategory::search, SelectionObjectsKind::nothing,
                                  SelectedObject(QStringLiteral("x")), true, SelectionMode::set, true);
        QCOMPARE(inspectorOf(world).lastTab(), qint64(-1));
        // The same number switches again; its pane is still on show and stays.
        QPointer<InspectorPaneController> pane = inspectorOf(world).activeController();
        selectTab(world, 4);
        QCOMPARE(inspectorOf(world).activeController(), pane.data());
        // The group still belongs to tab 4, so selecting the number again left the description in
        // step with the pane.
        QCOMPARE(world.writer()->paneDescription()->selectedGroup, 1);
    }

    void anEmptyOrOddStateShowsTheCharacters_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("no state object") << true;
        QTest::newRow("a state object that is no number") << false;
    }
    void anEmptyOrOddStateShowsTheCharacters()
    {
        QFETCH(bool, empty);
        WriteWorld world;
        // Starting from tab 5 makes a wrong reading visible: a state that was ignored, or a text
        // "5" taken as a number, would leave the attributes on show instead of the characters.
        selectTab(world, 5);
        selectionOf(world).select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                                  empty ? SelectedObjects{} : SelectedObjects{SelectedObject(QStringLiteral("5"))},
                                  false, SelectionMode::set, true);
        world.settle();
        QCOMPARE(inspectorOf(world).shownStoryboard(), QStringLiteral("WriteCharacters"));
        QCOMPARE(world.writer()->paneDescription()->selectedGroup, 0);
    }

    void numbersOutsideTheTabsChangeNothing_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::newRow("8") << qint64(8);
        QTest::newRow("-1") << qint64(-1);
        QTest::newRow("far beyond") << qint64(40);
    }
    void numbersOutsideTheTabsChangeNothing()
    {
        QFETCH(qint64, number);
        WriteWorld world;
        selectTab(world, 5);
        WriterDescription &description = *world.writer()->paneDescription();
        QPointer<InspectorPaneController> pane = inspectorOf(world).activeController();
        // A copy, not a reference, so that a position written during the switch shows up as a
        // difference.
        const std::vector<int> remembered = description.selectedSimpleToolbarItemInGroup;
        selectTab(world, number);
        // The number is remembered even though it shows nothing. The show() helper builds on this:
        // it selects -1 first, so that the tab it wants is not taken for a repeat of the last one.
        QCOMPARE(inspectorOf(world).lastTab(), number);
        QCOMPARE(inspectorOf(world).activeController(), pane.data());
        QCOMPARE(inspectorOf(world).shownStoryboard(), QStringLiteral("WriteAttributes"));
        QCOMPARE(description.selectedGroup, 1);
        QCOMPARE(description.selectedSimpleToolbarItemInGroup, remembered);
    }

    void everySwitchMakesANewPane()
    {
        WriteWorld world;
        selectTab(world, 3);
        QPointer<InspectorPaneController> scriptNotes = inspectorOf(world).activeController();
        QCOMPARE(paneKind(scriptNotes), QStringLiteral("script notes"));
        // Tabs 3 and 4 share the storyboard "WriteNotes", so the storyboard name alone cannot
        // decide whether a pane may stay; the note type differs and a new pane is needed.
        selectTab(world, 4);
        QPointer<InspectorPaneController> generalNotes = inspectorOf(world).activeController();
        QCOMPARE(paneKind(generalNotes), QStringLiteral("general notes"));
        // The pane switched away from is gone, and so is its view.
        QVERIFY(!scriptNotes);
        selectTab(world, 3);
        QVERIFY(!generalNotes);
        QCOMPARE(paneKind(inspectorOf(world).activeController()), QStringLiteral("script notes"));
        // Only direct children are counted, one view per pane. A second one would mean that a pane
        // switched away from had left its view in the host.
        QCOMPARE(inspectorOf(world).paneView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    }

    void leavingTheWritePaneLetsTheSameTabBuildANewPane()
    {
        WriteWorld world;
        selectTab(world, 5);
        InspectorController &inspector = inspectorOf(world);
        QPointer<InspectorPaneController> pane = inspector.activeController();
        // Taken while the pane is on show, as the level from which the count has to fall by at
        // least two.
        const int delegates = selectionOf(world).delegateCount();
        // Leaving clears the last id and detaches the pane from the controller and the host view,
        // but does not destroy it yet: the checks below still use the pane.
        inspector.willDisappear();
        QVERIFY(!inspector.lastId());
        QVERIFY(!world.controller->delegates().contains(*pane));
        QVERIFY(selectionOf(world).delegateCount() <= delegates - 2);
        QVERIFY(!pane->view()->parentWidget());
        inspector.reappear();
        world.settle();
        // Once the inspector has reappeared the old pane is gone, so from here on only
        // activeController() may be used.
        QVERIFY(!pane);
        // Selects by identifier rather than by tab number. With the last id cleared, the same tab
        // counts as new and gets a pane again.
        inspector.select(Id::attributes);
        QVERIFY(inspector.activeController());
        QCOMPARE(paneKind(inspector.activeController()), QStringLiteral("attributes"));
    }

    void objectStoreChangesReachThePaneOnlyWhileTheDocumentIsShown()
    {
        WriteWorld world;
        // Replaces the maker of the "Text" storyboard, which tab 6 shows. It has to come before
        // selectTab, because the pane is made during the switch.
        inspectorOf(world).setPane(QStringLiteral("Text"), [] { return std::make_unique<RecordingPane>(); });
        selectTab(world, 6);
        auto *pane = shown<RecordingPane>(world);
        QVERIFY(pane);
        EditorController &controller = *world.controller;
        BaseItem *item = controller.selection().startItem();
        QVERIFY(item);

        // Set before the note is made and kept through settle(), so that the change is both made
        // and delivered while the document counts as hidden.
        controller.docShown = false;
        pane->log.clear();
        Note::create(*item->context(), item, &controller.revision(), NoteType::scriptNote);
        world.settle();
        QVERIFY(!pane->log.contains(QStringLiteral("coreData")));

        controller.docShown = true;
        Note::create(*item->context(), item, &controller.revision(), NoteType::scriptNote);
        world.settle();
        // Exactly one entry, for the second note: the change made while the document was hidden is
        // not handed on later as a call of its own.
        QCOMPARE(pane->log.count(QStringLiteral("coreData")), 1);
    }

    void traitsAndRevisionReachThePaneTwice()
    {
        WriteWorld world;
        inspectorOf(world).setPane(QStringLiteral("Text"), [] { return std::make_unique<RecordingPane>(); });
        selectTab(world, 6);
        auto *pane = shown<RecordingPane>(world);
        QVERIFY(pane);
        // Right after it was shown, the pane heard of the caret's item.
        QCOMPARE(pane->log.value(0), QStringLiteral("selection"));
        pane->log.clear();
        // Setting the revision that is already set still notifies. There is no settle() before the
        // count, so both calls arrive within set() itself.
        world.controller->set(world.controller->revision());
        QCOMPARE(pane->log.count(QStringLiteral("revision")), 2);
        world.controller->traits().set(world.controller->currentTraits, false, false);
        QCOMPARE(pane->log.count(QStringLiteral("traits")), 2);
        // The recording pane is this inspector's only: another inspector makes the application's.
        InspectorController other;
        // The pane made here belongs to the temporary pointer and is destroyed at the end of the
        // statement; only its class matters.
        QVERIFY(dynamic_cast<TextController *>(other.makePane(QStringLiteral("Text")).get()));
    }

    void aDestroyedPaneLeavesTheControllerAndTheSelection()
    {
        WriteWorld world;
        SelectionObjects &selection = selectionOf(world);
        // A pane that no inspector owns. The test enters it in the selection and the controller
        // itself, so nothing but its own destruction can take it out again.
        auto pane = std::make_unique<RecordingPane>();
        InspectorPaneReferences references;
        references.selectionObjects = &selection;
        references.controller = world.controller;
        pane->setReferences(references);
        const int before = selection.delegateCount();
        selection.add(*pane);
        world.controller->delegates().add(*pane, false);
        QCOMPARE(selection.delegateCount(), before + 1);
        // Destroying the pane has to end both registrations; otherwise the set() at the end would
        // call into a pane that no longer exists.
        pane.reset();
        QCOMPARE(selection.delegateCount(), before);
        // Nothing of the pane is called any more.
        world.controller->set(world.controller->revision());
    }

    void theHostViewFillsItsOnlyChild()
    {
        InspectorPaneView host;
        host.resize(250, 400);
        // The host has to be visible, since Qt holds back the resize event of a hidden widget
        // until it is shown.
        host.show();
        // Without a child it lays out and paints.
        QVERIFY(!host.grab().isNull());
        // A child added to a visible widget stays hidden until it is shown itself, so this also
        // checks that the host lays out a hidden child. The host owns it and deletes it.
        auto *child = new QWidget(&host);
        // Both sides differ from the 250 by 400 before, so the child can only reach 260 by 500
        // through the layout that this resize sets off.
        host.resize(260, 500);
        QCOMPARE(child->geometry(), QRect(0, 0, 260, 500));
        QVERIFY(!host.grab().isNull());
    }

    void theDescriptionNamesTheSwitcher()
    {
        InspectorController inspector;
        // Only the beginning is compared, because the digits after "0x" can differ from run to
        // run.
        QVERIFY(inspector.description().startsWith(QStringLiteral("InspectorController 0x")));
        // The inspector is a delegate of the editor and of the selection. Each cast picks the
        // interface whose id is asked for, and both must give the same one.
        QCOMPARE(static_cast<EditorDelegate &>(inspector).editorDelegateId(),
                 static_cast<SelectionObjectsDelegate &>(inspector).selectionObjectsDelegateId());
    }
};

STORVANE_QTEST(InspectorSwitcherTest)

#include "InspectorSwitcherTest.moc"
