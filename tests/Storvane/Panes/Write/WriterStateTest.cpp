/*
 * Checks what a Writer pane remembers: across a switch to another pane, in a clone for a further
 * window, and while stepping through revisions. The state lives in a WriterDescription, which is
 * filled when the pane is left and read when it is shown again. For revisions,
 * pushRevisionDescription() keeps the place before a step and popRevisionDescription() restores
 * one after it, so the two must enclose the step. The tests set a distinctive state, usually move
 * it elsewhere in between, and compare after returning, with settle() letting the layout catch up
 * first.
 */
#include "WriterTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Panes/Write/PaneView.h"
#include "Panes/Write/WriteBackgroundView.h"
#include "Panes/Write/WriteOutlineColumn.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Revision.h"
#include "Selection/Selection.h"
#include "Selection/SerializedSelection.h"
#include "Services/Constants.h"
#include "Services/Geometry.h"
#include "Templates/Traits.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The caret's item and offset, and the first editor's zoom and scroll position, in one line.
QString viewState(Writer &writer)
{
    EditorController &controller = *writer.editorController();
    const Selection &selection = controller.selection();
    EditorView &editor = *writer.editorViews().front();
    // One string lets a single QCOMPARE cover the whole state and print both versions on failure,
    // for instance "zoom 6 top 900 caret <id>@2". Without a selection the caret reads "none@-", so
    // a lost caret differs from one at offset 0.
    return QStringLiteral("zoom %1 top %2 caret %3@%4")
        .arg(editor.zoomIndex())
        .arg(editor.visibleRect().top())
        .arg(controller.selecting().startItem() ? controller.selecting().startItem()->uniqueId() : QStringLiteral("none"))
        .arg(selection.exists() ? QString::number(selection.startOffset()) : QStringLiteral("-"));
}

// Puts the caret into the text of the n-th editable item (in tree order), at the offset.
void caretIntoEditable(EditorController &controller, int n, qsizetype offset)
{
    BaseItem *found = nullptr;
    int seen = 0;
    // seen++ comes last in the condition, so only editable items outside the title page are
    // counted. Counting starts at 0: n = 5 finds the sixth such item. After the hit the walk goes
    // on, but !found stops the counting.
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.isEditable() && !item.insideTitlePage() && seen++ == n)
            found = &item;
    });
    // Leaves the helper before a null item is dereferenced when the text has too few editable
    // items.
    QVERIFY(found);
    controller.selecting().select(*found, offset, false);
}

} // namespace

// The slots share no state in the class: they build their own world and description, so they can
// run in any order.
class WriterStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewDescriptionHoldsThePaneOfNeverShown()
    {
        WriteWorld world;
        WriterDescription fresh(world.controller->packageManager(), *world.controller, nullptr, world.window,
                                nullptr, true);
        QCOMPARE(fresh.paneClassName(), QStringLiteral("Storvane.Writer"));
        QCOMPARE(fresh.title(), QStringLiteral("Write"));
        // An empty optional means there is nothing to restore yet, as for traits and
        // serializedSelection below.
        QVERIFY(!fresh.zoomIndex);
        QCOMPARE(fresh.scrollOffset.size(), std::size_t(1));
        // The scroll list is not empty but holds one invalid point, so code reading front() always
        // finds an entry in a new description and must test its validity.
        QVERIFY(GeometryUtilities::isInvalid(fresh.scrollOffset.front()));
        QVERIFY(!fresh.traits);
        QCOMPARE(fresh.splitted, SplitState::none);
        QVERIFY(fresh.rulerHidden);
        QVERIFY(!fresh.twoPages);
        QVERIFY(!fresh.serializedSelection);
        QVERIFY(fresh.spellCheckingEnabled);
        QVERIFY(fresh.openItemsInOutline.empty());
        QCOMPARE(fresh.selectedGroup, 0);
        QCOMPARE(fresh.selectedSimpleToolbarItemInGroup, std::vector<int>({0, 0, 0, 0}));
    }

    // The values set here differ from those of a new description, so a pane that restored nothing
    // would be noticed.
    void aPaneSwitchKeepsTheViewState()
    {
        WriteWorld::Options options;
        options.pages = 8;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        for (EditorView *view : writer.editorViews())
            view->zoom(6);
        caretIntoEditable(*world.controller, 5, 2);
        world.settle();
        // Set after the caret and the settling, so that scrolling caused by either cannot replace
        // the 900.
        world.editor().scrollArea()->verticalScrollBar()->setValue(900);
        // The argument is not the visibility: after showRuler(false) the ruler is shown, as the
        // check after the return expects. A new description has it hidden.
        writer.showRuler(false);
        world.controller->spelling().setSpellChecking(false);
        // An open row: the first scene's (the root has no row of its own).
        BaseItem *open = nullptr;
        world.controller->rootItem().forSelfAndEachDescendant([&open](BaseItem &item) {
            if (!open && item.type() == ItemType::scene)
                open = &item;
        });
        writer.outlineColumn()->unserialize({open});
        writer.select(2);
        const QString before = viewState(writer);

        // Leaving the pane is what writes its state into the description, which is inspected here
        // before the pane comes back.
        QVERIFY(world.show(1));
        WriterDescription &saved = *writer.paneDescription();
        QCOMPARE(saved.zoomIndex, std::optional<int>(6));
        QCOMPARE(saved.scrollOffset.size(), std::size_t(1));
        // The scroll position is kept as a floating-point point, with the bar's value in y.
        QCOMPARE(saved.scrollOffset.front().y(), 900.0);
        QVERIFY(saved.serializedSelection);
        QVERIFY(saved.traits);
        QVERIFY(!saved.spellCheckingEnabled);
        QCOMPARE(saved.openItemsInOutline, std::vector<BaseItem *>({open}));

        // Elsewhere meanwhile: the caret and the zoom move.
        caretIntoEditable(*world.controller, 0, 0);
        QVERIFY(world.show(0));
        // The caret was moved to offset 0 of the first editable item while the pane was away, so
        // equality can only come from restoring the saved selection.
        QCOMPARE(viewState(writer), before);
        QVERIFY(!writer.rulerView()->isHidden());
        QVERIFY(writer.inspectorSimpleToolbar()->isHidden());
        QCOMPARE(writer.outlineColumn()->serialize(), std::vector<BaseItem *>({open}));
        // The saved spelling state comes back instead of spelling being switched on by every showing.
        QVERIFY(!world.controller->spelling().currentlySpellChecking());
    }

    // Showing the pane again is no edit. A line turned into an action, the change undone and a few letters
    // selected: going to Organize and back keeps what Redo brings back.
    void aPaneShownAgainKeepsWhatRedoBringsBack()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        BaseItem *line = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&line](BaseItem &item) {
            if (!line && item.type() == ItemType::dialog)
                line = &item;
        });
        // The walk leaves the pointer null if the text has no dialog line.
        QVERIFY(line);
        controller.selecting().select(*line, 0, false);
        world.settle();
        SVPopUpButton &kinds = *world.writer()->transformButton();
        int action = -1;
        // The entry is found by its text, so the test does not depend on the order of the kinds in
        // the button.
        for (int position = 0; position < kinds.count(); ++position) {
            if (kinds.itemText(position) == QStringLiteral("Action"))
                action = position;
        }
        QVERIFY(action >= 0);
        kinds.mainAction(action);
        world.settle();
        // Asks the window whether Undo is available before triggering it, so a change that was
        // never recorded fails here and not further down.
        QVERIFY(world.window->validateMenuItem(MenuItemId::undo));
        world.window->menuAction(MenuItemId::undo).trigger();
        world.settle();
        QVERIFY(world.window->validateMenuItem(MenuItemId::redo));
        // The menu text names the step that Redo would bring back. The same text after the return
        // shows that this step is still the next one.
        const QString redo = world.window->menuAction(MenuItemId::redo).text();
        // Lines of the kind "Action" have ItemType::general, so turning one dialog line into an
        // action raises this count by one.
        const auto actions = [&controller] {
            int count = 0;
            controller.rootItem().forSelfAndEachDescendant([&count](BaseItem &item) {
                count += item.type() == ItemType::general ? 1 : 0;
            });
            return count;
        };
        // Taken after the undo, so a working Redo must give exactly one more.
        const int before = actions();
        // A few letters of a line selected, as the change left its line selected.
        BaseItem *selected = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&selected](BaseItem &item) {
            // More than three characters are needed for the selection from 0 to 3 to lie inside
            // the text. An item without text counts as empty and is passed over.
            if (!selected && item.type() == ItemType::dialog && item.textString().value_or(QString()).size() > 3)
                selected = &item;
        });
        QVERIFY(selected);
        controller.selection().set(*selected, 0, *selected, 3);
        world.settle();

        // Away and back. Restoring the selection must not be recorded as a new edit, since that
        // would discard the redo step.
        QVERIFY(world.show(1));
        QVERIFY(world.show(0));
        world.settle();
        QVERIFY(world.window->validateMenuItem(MenuItemId::redo));
        QCOMPARE(world.window->menuAction(MenuItemId::redo).text(), redo);
        world.window->menuAction(MenuItemId::redo).trigger();
        world.settle();
        // The enabled menu item and its text are not enough: the redo has to change the text
        // again.
        QCOMPARE(actions(), before + 1);
    }

    void aFurtherWindowStartsFromACloneItCannotChange()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        for (EditorView *view : writer.editorViews())
            view->zoom(7);
        writer.showRuler(false);
        writer.verticalSplitView();
        world.settle();
        // Written straight into the description, to give the clone a list that differs from the
        // default of four zeros.
        writer.paneDescription()->selectedSimpleToolbarItemInGroup = {2, 1, 0, 0};

        world.document->secondaryWindow();
        world.settle();
        const std::vector<SVWindow *> further = world.document->secondaryWindows();
        QCOMPARE(further.size(), std::size_t(1));
        // The document hands out a general description, so the cast also checks that the further
        // window got one for a Writer.
        auto *clone = dynamic_cast<WriterDescription *>(world.document->secondaryDescription(*further.front()));
        QVERIFY(clone);
        QVERIFY(!clone->main());
        QCOMPARE(clone->splitted, SplitState::vertical);
        QVERIFY(!clone->rulerHidden);
        // Not the 7 set above: the vertical split has fitted the width since, and the clone takes
        // the zoom in force when the window opens.
        QCOMPARE(clone->zoomIndex, std::optional<int>(fitWidthIndex()));
        QCOMPARE(clone->selectedSimpleToolbarItemInGroup, std::vector<int>({2, 1, 0, 0}));
        QCOMPARE(clone->serializedSelection, writer.paneDescription()->serializedSelection);
        // The saved selection is equal in value, but the object holding the selection must be the
        // clone's own, or a caret moved in one window would move in the other.
        QVERIFY(&clone->selectionObjects() != &writer.paneDescription()->selectionObjects());

        // The further window's pane shows the split with its own editors and the ruler.
        auto *furtherPane = further.front()->findChild<PaneView *>();
        QVERIFY(furtherPane);
        int editors = 0;
        // dynamic_cast goes by the C++ type of each child widget, whether or not that class
        // declares Q_OBJECT.
        for (QWidget *child : furtherPane->findChildren<QWidget *>())
            editors += dynamic_cast<EditorView *>(child) ? 1 : 0;
        QCOMPARE(editors, 2);

        // Changes a plain value, a flag and an element inside the list. The element shows that the
        // list was copied and is not shared with the first window.
        clone->splitted = SplitState::none;
        clone->rulerHidden = true;
        clone->selectedSimpleToolbarItemInGroup[0] = 0;
        QCOMPARE(writer.paneDescription()->splitted, SplitState::vertical);
        QVERIFY(!writer.paneDescription()->rulerHidden);
        QCOMPARE(writer.paneDescription()->selectedSimpleToolbarItemInGroup, std::vector<int>({2, 1, 0, 0}));
    }

    void steppingThroughRevisionsReturnsToEachOnesPlace()
    {
        WriteWorld::Options options;
        options.pages = 8;
        // One revision besides the first, which gives two places to step between.
        options.furtherRevisions = 1;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        // Starts at the last revision, so the first step can go backwards.
        controller.set(controller.revisions().lastRevision());
        world.settle();
        QVERIFY(controller.revisions().isLastRevision());
        for (EditorView *view : writer.editorViews())
            view->zoom(6);
        caretIntoEditable(controller, 6, 3);
        world.settle();
        world.editor().scrollArea()->verticalScrollBar()->setValue(1200);
        const QString last = viewState(writer);

        // The push must come before the step, while the revision whose place is being kept is
        // still the current one. The pop comes after it and looks up the place of the revision
        // just reached.
        writer.pushRevisionDescription();
        QVERIFY(controller.revisions().previousRevision().ok());
        writer.popRevisionDescription();
        world.settle();
        // Met for the first time: the zoom and the scroll stay, the caret goes to the first editable place.
        QVERIFY(controller.revisions().isFirstRevision());
        QCOMPARE(world.editor().zoomIndex(), 6);
        // No expected item is written down: the caret's item is remembered, the first editable
        // place is then selected explicitly, and both must be the same item.
        BaseItem *firstPlace = controller.selecting().startItem();
        controller.selecting().selectFirstEditable();
        QCOMPARE(controller.selecting().startItem(), firstPlace);

        // A zoom, caret and scroll unlike those of the last revision, so that mixing up the two
        // places would show.
        for (EditorView *view : writer.editorViews())
            view->zoom(3);
        caretIntoEditable(controller, 2, 1);
        world.settle();
        world.editor().scrollArea()->verticalScrollBar()->setValue(300);
        const QString first = viewState(writer);

        writer.pushRevisionDescription();
        QVERIFY(controller.revisions().nextRevision().ok());
        writer.popRevisionDescription();
        world.settle();
        QCOMPARE(viewState(writer), last);

        writer.pushRevisionDescription();
        QVERIFY(controller.revisions().previousRevision().ok());
        writer.popRevisionDescription();
        world.settle();
        QCOMPARE(viewState(writer), first);
        // Three pushes but two entries: the last revision was left once, the first once and then
        // the last again, which replaced its entry instead of adding one.
        QCOMPARE(writer.revisionToStore().size(), std::size_t(2));
    }

    void anInvalidStoredPointLeavesTheScrollAlone()
    {
        WriteWorld::Options options;
        options.pages = 6;
        options.furtherRevisions = 1;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        world.editor().scrollArea()->verticalScrollBar()->setValue(500);
        writer.pushRevisionDescription();
        QVERIFY(controller.revisions().previousRevision().ok());
        // The far points of an invalid or damaged position reach no scroll bar unclamped.
        writer.paneDescription()->scrollOffset = {GeometryUtilities::invalidPoint()};
        writer.popRevisionDescription();
        world.settle();
        // The invalid point is skipped, so the editor stays at the 500 set before the step and
        // does not jump to the top.
        QCOMPARE(world.editor().visibleRect().top(), 500);
        // Far outside the range of an int, and converting such a double to int is undefined in
        // C++. The value must therefore be limited before the conversion, which makes y end at the
        // bar's maximum.
        writer.paneDescription()->scrollOffset = {QPointF(-1e300, 1e300)};
        QVERIFY(controller.revisions().nextRevision().ok());
        writer.popRevisionDescription();
        world.settle();
        QScrollBar *bar = world.editor().scrollArea()->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
    }
};

STORVANE_QTEST(WriterStateTest)

#include "WriterStateTest.moc"
