/*
 * Tests the controller behind the script outline: which drops it accepts, which drag payloads it
 * reads, how its selected row follows caret and clicks, and what is rebuilt, redrawn or dropped
 * after an edit. A typical test builds a WriteWorld, takes the outline's tree, view and controller
 * from it, acts through the controller, the editor's selection or key events, and compares rows
 * with items by pointer. After an edit or a caret move the tests call settle() before they read
 * the outline. Many checks use fixed row numbers, which count the spacer rows between the nodes.
 */
#include "WriteOutlineTestSupport.h"

#include "support/QtTestRegistry.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Model/Scene.h"
#include "Services/Constants.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "EditorView/EditorView.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Window/SVWindow.h"
#include "Layout/PageRect.h"
#include "Model/Page.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QMimeData>
#include <QPaintEvent>

#include <set>

namespace {

// Takes bare ids, so a test can also name an item that does not exist or pass too many. The ids a
// and b become the JSON array ["a","b"] under outlineDraggingType, the only format set here.
std::unique_ptr<QMimeData> payload(const QStringList &ids)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(outlineDraggingType, QJsonDocument(QJsonArray::fromStringList(ids)).toJson());
    return data;
}

// Every pointer is read for its id, so the list must hold no null. The order of the items is the
// order of the ids.
std::unique_ptr<QMimeData> payloadOf(const std::vector<BaseItem *> &items)
{
    QStringList ids;
    for (BaseItem *item : items)
        ids.push_back(item->uniqueId());
    return payload(ids);
}

// The children of an item of the kind, in order.
std::vector<BaseItem *> childrenOfKind(BaseItem &parent, ItemType type)
{
    // Only direct children are walked. In a script with acts, the scenes of an act are not found
    // from the root, so a caller has to pass the act as the parent.
    std::vector<BaseItem *> found;
    for (BaseItem *child = parent.firstChild(); child; child = child->next()) {
        if (child->type() == type)
            found.push_back(child);
    }
    return found;
}

// The row index among the parent's rows (spacers included) of the node's row.
int indexAmong(WriteOutlineController &controller, OutlineNode *parent, const OutlineNode *node)
{
    // A null parent asks for the top-level rows.
    const std::vector<OutlineRow> rows = controller.childrenWithGaps(parent);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Compared by address, with spacers counted: for the rows i, title page, g, scene 0 the
        // node of scene 0 gives 3.
        if (rows[i].get() == node)
            return int(i);
    }
    // Index -1 also has a meaning for canDrag, a drop onto a row, so callers check the result
    // before they pass it on.
    return -1;
}

// Notes the regions painted on a widget while it lives.
class OutlineControllerTestPaints final : public QObject
{
public:
    // Keeps a reference to the caller's list, so the list must be declared before this object and
    // outlive it. Qt takes the filter off the widget when this object is destroyed.
    OutlineControllerTestPaints(QWidget &widget, std::vector<QRegion> &painted) : m_painted(painted)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only notes the region. The base class returns false, so the event goes on to the widget
        // and it paints as usual.
        if (event->type() == QEvent::Paint)
            m_painted.push_back(static_cast<QPaintEvent *>(event)->region());
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QRegion> &m_painted;
};

// The first node row of the outline that is not the node of a live item of the shown tree, or -1. The
// rows are matched against the tree's nodes before they are read, so that a row of a node the tree
// has let go of is caught, not followed.
int firstStaleRow(WriteWorld &world)
{
    WriteOutline &outline = outlineOf(world);
    std::set<const OutlineRowObject *> live;
    // Collected afresh on each call, so the rows are held against the tree as it is after the
    // latest edit. Items without a node add nothing.
    world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (OutlineNode *node = outline.tree().nodeFor(item))
            live.insert(node);
    });
    const WriteOutlineView &view = outline.outlineView();
    for (int row = 0; row < view.numberOfRows(); ++row) {
        OutlineRowObject *shown = view.itemAtRow(row);
        if (!dynamic_cast<OutlineNode *>(shown))
            continue;
        if (!live.count(shown))
            return row;
    }
    return -1;
}

} // namespace

// The slots share no fields, so each can run alone and in any order. A slot ending in _data fills
// a table, and Qt Test runs the slot of the same name once for each row of it.
class WriteOutlineControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropsInADocumentWithoutActs()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineController &controller = outline.outlineController();
        BaseItem &root = world.controller->rootItem();
        const std::vector<BaseItem *> scenes = childrenOfKind(root, ItemType::scene);
        // The cases below drag scenes[2] and use scenes[0] and scenes[1] as places to drop, so
        // three scenes are needed.
        QVERIFY(scenes.size() >= 3);
        OutlineNode *firstScene = outline.tree().nodeFor(*scenes[0]);
        BaseItem *paragraph = firstScene->children().front()->item;
        // The payloads stay in locals because the table holds only bare pointers to them.
        const auto dragScene = payloadOf({scenes[2]});
        const auto dragParagraph = payloadOf({paragraph});
        const auto unknown = payload({QStringLiteral("nobody")});
        // Top-level rows: i, title page, g, scene 0, g, scene 1, g, scene 2 ...
        const int sceneRow = indexAmong(controller, nullptr, outline.tree().nodeFor(*scenes[0]));
        // The indexes in the table rest on this layout. With scene 0 at row 3, scene 1 is at 5 and
        // the dragged scene 2 at 7, with a spacer between each two. Index 3 is thus the place just
        // above scene 0, and 4 the place between scene 0 and the spacer below it.
        QCOMPARE(sceneRow, 3);

        // The reference and position are compared only when feasible is true; in a refused case
        // their values are not looked at.
        struct Case
        {
            const char *name;
            const QMimeData *data;
            OutlineRowObject *parent;
            int index;
            bool feasible;
            BaseItem *reference;
            DraggingPosition position;
        };
        const Case cases[] = {
            {"onto a row", dragScene.get(), nullptr, -1, false, nullptr, DraggingPosition::before},
            {"index 0 of the top level", dragScene.get(), nullptr, 0, false, nullptr, DraggingPosition::before},
            {"before scene 0", dragScene.get(), nullptr, 3, true, scenes[0], DraggingPosition::before},
            {"after scene 0", dragScene.get(), nullptr, 4, true, scenes[0], DraggingPosition::after},
            {"right after its previous sibling", dragScene.get(), nullptr, 6, false, nullptr, DraggingPosition::after},
            {"right before its next sibling", dragScene.get(), nullptr, 7, false, nullptr, DraggingPosition::before},
            {"onto itself", dragScene.get(), nullptr, 9, false, nullptr, DraggingPosition::before},
            {"a scene into a scene", dragScene.get(), firstScene, 1, false, nullptr, DraggingPosition::before},
            {"a paragraph into a scene", dragParagraph.get(), outline.tree().nodeFor(*scenes[1]), 0, true,
             outline.tree().nodeFor(*scenes[1])->children().front()->item, DraggingPosition::before},
            {"a paragraph to the top", dragParagraph.get(), nullptr, 3, false, nullptr, DraggingPosition::before},
            {"past the rows", dragScene.get(), nullptr, 400, false, nullptr, DraggingPosition::before},
            {"an unknown id", unknown.get(), nullptr, 3, false, nullptr, DraggingPosition::before},
        };
        for (const Case &each : cases) {
            const DragFeasibility drop = controller.canDrag(*each.data, each.parent, each.index);
            QVERIFY2(drop.feasible == each.feasible, each.name);
            // Set by a refused drop too, as the first case shows: the flag says that a drag was
            // tried, not that it worked. A deferred click reads it and then leaves the caret
            // alone.
            QVERIFY2(controller.triedToDrag, each.name);
            if (each.feasible) {
                QVERIFY2(drop.destinationReference == each.reference, each.name);
                QVERIFY2(drop.before == each.position, each.name);
            }
        }

        // The accepted drop moves the scene before scene 0 and renumbers.
        QVERIFY(controller.acceptDrop(*dragScene, nullptr, 3));
        world.settle();
        // The vector still has the order from before the drop, so scenes[2] is the item that was
        // third and must now come first.
        QCOMPARE(childrenOfKind(root, ItemType::scene).front(), scenes[2]);
        // A refused drop changes nothing.
        QVERIFY(!controller.acceptDrop(*dragScene, nullptr, 0));
        QCOMPARE(childrenOfKind(root, ItemType::scene).front(), scenes[2]);
    }

    void dropsInAnActBasedDocument()
    {
        WriteWorld world(scriptOf(40, QStringLiteral("Screenplay with Acts")));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineController &controller = outline.outlineController();
        QVERIFY(world.controller->pageQueries().actBased());
        BaseItem &root = world.controller->rootItem();
        const std::vector<BaseItem *> acts = childrenOfKind(root, ItemType::act);
        QVERIFY(!acts.empty());
        const std::vector<BaseItem *> scenes = childrenOfKind(*acts[0], ItemType::scene);
        // The last scene is dragged to before the first, so they must be two different scenes for
        // the drop to change anything.
        QVERIFY(scenes.size() >= 2);
        const auto dragScene = payloadOf({scenes.back()});
        // The weight grows by one with each level towards the root: scene 2, act 3, root 4.
        QCOMPARE(controller.weight(*scenes[0]), 2);
        QCOMPARE(controller.weight(*acts[0]), 3);
        QCOMPARE(controller.weight(root), 4);
        // Beside an act at the top level: refused.
        const int actRow = indexAmong(controller, nullptr, outline.tree().nodeFor(*acts[0]));
        // Rules out -1 as well. With it the next refusal would pass for another reason, since
        // index -1 is refused as a drop onto a row.
        QVERIFY(actRow > 0);
        QVERIFY(!controller.canDrag(*dragScene, nullptr, actRow).feasible);
        QVERIFY(!controller.canDrag(*dragScene, nullptr, actRow + 1).feasible);
        // Between two scenes of an act: accepted; index 0 goes before the act's first scene.
        OutlineNode *act = outline.tree().nodeFor(*acts[0]);
        // canDrag only answers and moves nothing; the same arguments go to acceptDrop below, which
        // does the move.
        const DragFeasibility first = controller.canDrag(*dragScene, act, 0);
        QVERIFY(first.feasible);
        QCOMPARE(first.destinationReference, scenes[0]);
        QVERIFY(first.before == DraggingPosition::before);
        QVERIFY(controller.acceptDrop(*dragScene, act, 0));
        world.settle();
        QCOMPARE(childrenOfKind(*acts[0], ItemType::scene).front(), scenes.back());
    }

    // Reading a payload is all or nothing: the data must be a JSON array holding only strings, no
    // more than maxDraggedIds of them, under the outline's own format. Otherwise the list of ids
    // is empty, not cut down to its good part.
    void foreignPayloadsAreRefused()
    {
        WriteWorld world(scriptOf(10));
        WriteOutlineController &controller = outlineOf(world).outlineController();
        BaseItem *scene = findItem(*world.controller, ItemType::scene);
        QMimeData plain;
        // The id of a real scene, but as plain text without the JSON array around it.
        plain.setData(outlineDraggingType, scene->uniqueId().toUtf8());
        QVERIFY(WriteOutlineController::idsInPasteboard(plain).isEmpty());
        QMimeData object;
        // An array inside an object is not searched for.
        object.setData(outlineDraggingType, "{\"ids\":[\"a\"]}");
        QVERIFY(WriteOutlineController::idsInPasteboard(object).isEmpty());
        QMimeData mixed;
        // One number among the strings voids the whole list; "a" is not returned alone.
        mixed.setData(outlineDraggingType, "[\"a\", 3]");
        QVERIFY(WriteOutlineController::idsInPasteboard(mixed).isEmpty());
        QMimeData text;
        // The text itself would be a good array, but setText stores it as plain text and not under
        // outlineDraggingType.
        text.setText(QStringLiteral("[\"a\"]"));
        QVERIFY(WriteOutlineController::idsInPasteboard(text).isEmpty());
        // The limit is inclusive: maxDraggedIds ids are read, one more gives none. All the ids are
        // the same here, so the full count below also shows that duplicates are not merged.
        const QStringList many(WriteOutlineController::maxDraggedIds + 1, QStringLiteral("a"));
        QVERIFY(WriteOutlineController::idsInPasteboard(*payload(many)).isEmpty());
        const QStringList most(WriteOutlineController::maxDraggedIds, QStringLiteral("a"));
        QCOMPARE(WriteOutlineController::idsInPasteboard(*payload(most)).size(), WriteOutlineController::maxDraggedIds);
        QVERIFY(!controller.canDrag(plain, nullptr, 3).feasible);
        // What the outline writes, it reads back; spacer rows give "-".
        Gap gap;
        // The caller owns the data that mimeDataFor returns. The "-" keeps an entry for the
        // spacer, so the list has as many ids as rows were dragged.
        std::unique_ptr<QMimeData> written(controller.mimeDataFor({outlineOf(world).tree().nodeFor(*scene), &gap}));
        QCOMPARE(WriteOutlineController::idsInPasteboard(*written), QStringList({scene->uniqueId(), QStringLiteral("-")}));
    }

    void extendingTheSelectionStaysUnderOneParent()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineController &controller = outline.outlineController();
        const std::vector<BaseItem *> scenes = childrenOfKind(world.controller->rootItem(), ItemType::scene);
        OutlineNode *first = outline.tree().nodeFor(*scenes[0]);
        OutlineNode *second = outline.tree().nodeFor(*scenes[1]);
        // A child of the first scene, so its parent is the scene and not the root that holds the
        // two selected scenes.
        OutlineNode *inside = first->children().front();
        QVERIFY(controller.shouldSelect(*first, Qt::NoModifier));
        QCOMPARE(controller.lastSelectedNode(), first);
        QVERIFY(controller.shouldSelect(*second, Qt::ShiftModifier));
        QVERIFY(controller.shouldSelect(*second, Qt::ControlModifier));
        QVERIFY(!controller.shouldSelect(*inside, Qt::ControlModifier));
        // A plain selection sets this node. Neither the extensions that were allowed nor the
        // refused one moved it, so later picks are still measured against the first scene.
        QCOMPARE(controller.lastSelectedNode(), first);
        Gap gap;
        // A spacer cannot be selected even without a modifier.
        QVERIFY(!controller.shouldSelect(gap, Qt::NoModifier));
    }

    void previousAndNextStepOverSpacers()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineController &controller = outline.outlineController();
        WriteOutlineView &view = outline.outlineView();
        // Starts with no last selected node. From there previous() does nothing, while next()
        // begins at the top: row 0 is a spacer, so it lands on row 1.
        controller.setLastSelectedNode(nullptr);
        controller.previous();
        QVERIFY(!controller.lastSelectedNode());
        controller.next();
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>({1})); // after the thin gap
        // Above row 1 there is only the spacer at row 0, so the selection stays where it is.
        controller.previous();
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>({1}));
        // Row 2 is a spacer and is stepped over, from row 1 to row 3.
        controller.next();
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>({3}));
        QCOMPARE(controller.lastSelectedNode()->item->type(), ItemType::scene);
    }

    void theCaretSelectsTheRowThatShowsIt()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        BaseItem *scene = childrenOfKind(world.controller->rootItem(), ItemType::scene)[1];
        BaseItem *paragraph = outline.tree().nodeFor(*scene)->children().back()->item;
        world.controller->selecting().select(*paragraph, 0, false);
        world.settle();
        // The scene is closed and its paragraph has no row, so the row of the scene stands for the
        // caret.
        QCOMPARE(selectedItem(view), scene);
        view.expandNode(*outline.tree().nodeFor(*scene));
        // The same paragraph at another offset. Now that the scene is open the paragraph has a row
        // of its own, and that one is selected.
        world.controller->selecting().select(*paragraph, 1, false);
        world.settle();
        QCOMPARE(selectedItem(view), paragraph);
        // Collapsing the scene selects its row again.
        view.collapseItem(outline.tree().nodeFor(*scene));
        // Read without settle(): the selection goes back to the scene within the collapse itself.
        QCOMPARE(selectedItem(view), scene);
    }

    // The caret in a scene far below the rows in view: the row that shows it (the scene's, the scene being
    // closed) is selected alone and scrolled into view, and the same on the way back up.
    void theCaretsRowComesIntoViewInALongOutline()
    {
        WriteWorld world(scriptOf(40));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        std::vector<BaseItem *> scenes;
        for (BaseItem *scene : childrenOfKind(world.controller->rootItem(), ItemType::scene)) {
            OutlineNode *node = outline.tree().nodeFor(*scene);
            // Keeps the closed scenes that have a paragraph to put the caret in. In an open scene
            // the paragraph's own row would be selected, not the scene's.
            if (node && !view.isItemExpanded(node) && !childrenOfKind(*scene, ItemType::general).empty())
                scenes.push_back(scene);
        }
        QVERIFY(scenes.size() > 2);
        // Worked out anew on each call, because the rectangle of a row moves when the view
        // scrolls.
        const auto rowRect = [&](BaseItem *scene) { return view.rectOfRow(view.rowForItem(outline.tree().nodeFor(*scene))); };
        const auto inView = [&](BaseItem *scene) { return view.viewport()->rect().contains(rowRect(scene)); };
        // Without this, every row could be in view from the start and the checks below would pass
        // with no scrolling at all.
        QVERIFY2(!inView(scenes.back()), "the outline must be longer than its view");
        // Goes to the bottom, back to the top, to the middle and down again, so the view has to
        // scroll both ways.
        for (BaseItem *scene : {scenes.back(), scenes.front(), scenes[scenes.size() / 2], scenes.back()}) {
            world.controller->selecting().select(*childrenOfKind(*scene, ItemType::general).front(), 0, false);
            world.settle();
            QCOMPARE(selectedItem(view), scene);
            QVERIFY(inView(scene));
        }
    }

    // Only a change of the item tree's links moves rows; a container's other attributes change its row.
    void aContainerChangesTheOutlinesShapeOnlyThroughItsLinks_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("shape");
        QTest::newRow("the cast list shown") << QStringList{QStringLiteral("showCastList")} << false;
        QTest::newRow("its cards and location") << QStringList{QStringLiteral("cards"), QStringLiteral("location")} << false;
        QTest::newRow("a lock") << QStringList{QStringLiteral("lockInfo")} << false;
        QTest::newRow("its children") << QStringList{QStringLiteral("children"), QStringLiteral("firstChild")} << true;
        QTest::newRow("moved among its siblings") << QStringList{QStringLiteral("previous")} << true;
        // One link among the keys is enough, whatever else changed with it.
        QTest::newRow("a lock and a move") << QStringList{QStringLiteral("lockInfo"), QStringLiteral("next")} << true;
        QTest::newRow("moved to another parent") << QStringList{QStringLiteral("parent")} << true;
        // An empty list means that nobody knows what changed, so it has to count as a change of
        // shape. Taking it for no change could leave rows out of date.
        QTest::newRow("attributes unknown") << QStringList{} << true;
    }

    void aContainerChangesTheOutlinesShapeOnlyThroughItsLinks()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, shape);
        // A static function of the keys alone, so no document is needed.
        QCOMPARE(WriteOutlineController::changesTheShape(keys), shape);
    }

    // A scene's own attribute changed in the document: the outline redraws the scene's row and nothing
    // else, and builds nothing again.
    void aScenesOwnAttributeRedrawsItsRowOnly()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        OutlineTree &tree = outline.tree();
        WriteOutlineView &view = outline.outlineView();
        // The cast gives null for an item that is not a Scene, which the next check catches before
        // the setter is used.
        auto *scene = dynamic_cast<Scene *>(childrenOfKind(world.controller->rootItem(), ItemType::scene)[1]);
        QVERIFY(scene && tree.nodeFor(*scene));
        const int row = view.rowForItem(tree.nodeFor(*scene));
        QVERIFY(row >= 0);
        const QRect rowRect = view.rectOfRow(row);
        // A copy of the counters, so that the later counts can be held against the state before
        // the change.
        const OutlineTree::Refreshes before = tree.refreshes();
        std::vector<QRegion> painted;
        // Watches the viewport, where the rows are painted. It is installed just before the
        // change, so that the paints of setting up are not noted.
        OutlineControllerTestPaints paints(*view.viewport(), painted);

        // Flips the value, whatever it was, so that the attribute really changes.
        scene->setShowCastList(!scene->showCastList());
        world.settle();
        QCOMPARE(tree.refreshes().rebuilds, before.rebuilds);
        QCOMPARE(tree.refreshes().reloads, before.reloads);
        QCOMPARE(tree.refreshes().wholeRedraws, before.wholeRedraws);
        // Asks for more redraws than before, not for exactly one; the regions below limit where
        // they may fall.
        QVERIFY(tree.refreshes().rowRedraws > before.rowRedraws);
        // With nothing painted the loop below would check nothing and pass.
        QVERIFY(!painted.empty());
        for (const QRegion &region : painted)
            QVERIFY2(rowRect.contains(region.boundingRect()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                           .arg(region.boundingRect().x())
                                                                           .arg(region.boundingRect().y())
                                                                           .arg(region.boundingRect().width())
                                                                           .arg(region.boundingRect().height())));
        QCOMPARE(view.rowForItem(tree.nodeFor(*scene)), row);
    }

    // A scene heading made at the end of the script and taken back by Undo: the Undo changes the top
    // level of the script, and the outline, filtered or not, then shows no row of the deleted scene.
    void undoingANewSceneLeavesNoRowOfIt_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("without filter") << QString();
        QTest::newRow("filtered") << QStringLiteral("int");
    }
    void undoingANewSceneLeavesNoRowOfIt()
    {
        QFETCH(QString, filter);
        WriteWorld world(scriptOf(3));
        EditorController &controller = *world.controller;
        // The filter is in place before the scene is made, so the new rows reach an outline that
        // is already filtered.
        world.writer()->searchField()->setText(filter);
        world.settle();
        BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        // The key events below go to the widget with the focus, so the window must be active and
        // the editor focused, and the events that bring this about handled first.
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        controller.selecting().select(*last, last->lastValidCaretOffset(), false);
        world.settle();
        QTest::keyClick(&world.editor(), Qt::Key_Return);
        world.settle();
        // Return may hand the focus to another widget, which then has to get the next key. The
        // editor is used when nothing has the focus.
        QWidget *insertor = QApplication::focusWidget() ? QApplication::focusWidget() : &world.editor();
        QTest::keyClick(insertor, Qt::Key_S); // the insertor's key for a scene heading
        world.settle();
        BaseItem *heading = controller.selecting().startItem();
        QVERIFY(heading && heading->type() == ItemType::intExt);
        BaseItem *scene = heading->parent();
        QVERIFY(scene && scene->type() == ItemType::scene && scene->parent() == &controller.rootItem());
        // The new scene must have its node before the Undo, otherwise finding no row of it
        // afterwards would prove nothing.
        QVERIFY(outlineOf(world).tree().nodeFor(*scene));
        QCOMPARE(firstStaleRow(world), -1);

        // Making the scene may have taken more than one undo step, so Undo is repeated until the
        // scene is out of the document. The limit of 4 ends the loop if that never happens.
        for (int undos = 0; !scene->removedFromContext() && undos < 4; ++undos) {
            QVERIFY(world.window->validateMenuItem(MenuItemId::undo));
            world.window->menuAction(MenuItemId::undo).trigger();
            world.settle();
        }
        QVERIFY(scene->removedFromContext());
        QCOMPARE(firstStaleRow(world), -1);
    }

    // Under a filter a speech's row passes through its lines. The one line that held the word turned
    // into an action leaves the speech: the speech's row goes, though neither the speech nor its cue
    // changed an answer of their own.
    void aSpeechWhoseMatchingLineLeftItLeavesTheFilteredRows()
    {
        WriteWorld world(scriptOf(3));
        EditorController &controller = *world.controller;
        // A line that follows the cue directly and has nothing after it is the only line of its
        // speech. With a second line the speech could still pass the filter through that one.
        BaseItem *line = findItem(controller, ItemType::dialog, [](BaseItem &item) {
            return item.parent()->type() == ItemType::statement && !item.next() && item.previous()
                && item.previous()->type() == ItemType::persona;
        });
        QVERIFY(line);
        BaseItem *speech = line->parent();
        world.window->activateWindow();
        world.editor().setFocus(Qt::OtherFocusReason);
        controller.selecting().select(*line, line->lastValidCaretOffset(), false);
        world.settle();
        QTest::keyClicks(&world.editor(), QStringLiteral(" zebra"));
        world.settle();
        world.writer()->searchField()->setText(QStringLiteral("zebra"));
        world.settle();
        OutlineTree &tree = outlineOf(world).tree();
        const WriteOutlineView &view = outlineOf(world).outlineView();
        QVERIFY(tree.nodeFor(*speech) && tree.nodeFor(*speech)->passesFilter());

        // The button changes the kind of the item that holds the caret, so the caret goes back
        // into the line after the search.
        controller.selecting().select(*line, 0, false);
        world.settle();
        SVPopUpButton &kinds = *world.writer()->transformButton();
        int action = -1;
        QStringList offered;
        // The entry is found by its text, not by a fixed position. The texts are collected so that
        // a failure can tell what was offered.
        for (int position = 0; position < kinds.count(); ++position) {
            offered << kinds.itemText(position);
            if (kinds.itemText(position) == QStringLiteral("Action"))
                action = position;
        }
        if (action < 0)
            QFAIL(qPrintable(QStringLiteral("no Action among %1").arg(offered.join(QStringLiteral(", ")))));
        kinds.mainAction(action);
        world.settle();
        BaseItem *made = controller.selecting().startItem();
        QVERIFY(made && made->type() == ItemType::general && made->parent() != speech);
        // The speech is still in the document, so it is the filter that takes its row away and not
        // a deletion.
        QVERIFY(!speech->removedFromContext());
        QVERIFY(!tree.nodeFor(*speech)->passesFilter());
        QCOMPARE(view.rowForItem(tree.nodeFor(*speech)), -1);
        // The new action took the word with it, so it now passes the filter itself and has a row.
        QVERIFY(view.rowForItem(tree.nodeFor(*made)) >= 0);
    }

    // A title that goes over to another title page in a change of its own, as a paste into a title page
    // moves the lines after it: each title page's row lists its own titles, whichever branch is open.
    void aTitleMovedToAnotherTitlePageIsListedUnderIt()
    {
        WriteWorld::Options options;
        options.outline = uR"(
TP
  Ti "THE LONG WAY HOME"
  Ti "Mary-Ann Smith"
S
  H "INT. GARAGE - NIGHT"
  G "Rain on the ramp."
TP
  Ti "PART TWO"
S
  H "EXT. ROAD - DAY"
  G "Dust."
)"_s;
        WriteWorld world(options);
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        const std::vector<BaseItem *> pages = childrenOfKind(world.controller->rootItem(), ItemType::titlePage);
        QCOMPARE(pages.size(), std::size_t(2));
        for (BaseItem *page : pages) {
            OutlineNode *node = outline.tree().nodeFor(*page);
            QVERIFY(node);
            // Both title pages are opened, since the titles under a closed one would have no rows
            // to compare.
            view.expandNode(*node);
        }
        world.settle();
        BaseItem *author = pages[0]->firstChild()->next();
        QVERIFY(author && author->type() == ItemType::title);

        // Taken out and put in again without a settle() between, so the outline is first read when
        // the title is already under its new page.
        author->unlink();
        pages[1]->append(*author);
        world.settle();

        QStringList rows;
        for (int row = 0; row < view.numberOfRows(); ++row) {
            auto *node = dynamic_cast<OutlineNode *>(view.itemAtRow(row));
            if (!node)
                continue;
            auto *above = dynamic_cast<OutlineNode *>(view.parentForItem(node));
            // The view may give no parent or the root's node for a top-level row; both count as
            // the top level.
            const bool topLevel = !above || above->item == &world.controller->rootItem();
            QVERIFY2((topLevel ? &world.controller->rootItem() : above->item) == node->item->parent(),
                     qPrintable(u"row %1, %2, is under the wrong row"_s.arg(row).arg(textOf(*node->item))));
            if (node->item->type() == ItemType::title)
                rows << textOf(*node->item);
        }
        // The moved title comes last because append puts it after the one the second page already
        // had.
        QCOMPARE(rows, (QStringList{u"THE LONG WAY HOME"_s, u"PART TWO"_s, u"Mary-Ann Smith"_s}));
    }

    // The outline's view asks for the top rows while the tree still shows the revision the window left
    // (an Undo that shows two revisions in turn asks so): the answer for a root without a node is not
    // kept, so the rows come back once the tree is built for the revision shown.
    void topRowsAskedBeforeTheTreeIsBuiltAreAskedAgain()
    {
        WriteWorld world(scriptOf(3));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineController &controller = outline.outlineController();
        OutlineTree &tree = outline.tree();
        const std::size_t shown = controller.childrenWithGaps(nullptr).size();
        QVERIFY(shown > 0);

        // A root the tree has made no node for yet.
        TestDocument other(QStringLiteral("Screenplay"));
        // Kept so that the tree can be given its own root again. The replacement refers to the
        // local document and must not be called once that is gone.
        const std::function<BaseItem *()> rootItem = tree.rootItem;
        tree.rootItem = [&other]() -> BaseItem * { return other.root(); };
        // Otherwise the rows kept from the first question would answer the next one, and the
        // missing root node would never be met.
        controller.cacheForChildrenAndGaps.clear();
        QVERIFY(!tree.rootNode());
        QVERIFY(controller.childrenWithGaps(nullptr).empty());

        tree.rootItem = rootItem;
        tree.buildFromScratch();
        // The test does not clear the kept rows a second time; the full count must come back
        // without its help.
        QCOMPARE(controller.childrenWithGaps(nullptr).size(), shown);
        QVERIFY(outline.outlineView().numberOfRows() > 0);
    }

    void aJustInsertedOnlyChildOpensItsParent()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineController &controller = outline.outlineController();
        BaseItem *scene = childrenOfKind(world.controller->rootItem(), ItemType::scene)[0];
        OutlineNode *sceneNode = outline.tree().nodeFor(*scene);
        // The scene keeps one row below it.
        sceneNode->setChildren({sceneNode->children().front()});
        BaseItem *only = sceneNode->children().front()->item;
        controller.justInserted = {only};
        controller.selectionWasChanged(only, 0, nullptr, std::nullopt, false);
        // The list is used up by the call, so a later change of the selection does not open the
        // scene again on its account.
        QVERIFY(controller.justInserted.empty());
        QVERIFY(outline.outlineView().isItemExpanded(sceneNode));
        // This row exists only because the scene was opened first; in a closed scene the selection
        // would fall on the scene's row.
        QCOMPARE(selectedItem(outline.outlineView()), only);
    }

    // A click on a scene's row at a zoom where a page is taller than the view: the scene's heading comes
    // into view, also for a scene that goes on over the next page.
    void aClickedSceneShowsItsHeadingAtAHighZoom()
    {
        WriteWorld::Options options;
        options.pages = 12;
        WriteWorld world(options);
        WriteOutline &outline = outlineOf(world);
        EditorView &editor = world.editor();
        editor.zoom(2); // 200 %
        world.settle();
        int spanning = 0;
        for (BaseItem *scene : childrenOfKind(world.controller->rootItem(), ItemType::scene)) {
            // A set, because a scene can have several rectangles on one page; only the number of
            // different pages counts.
            std::set<const Page *> pages;
            for (const PageRect &rect : world.controller->pageQueries().pageRectsFor(*scene))
                pages.insert(rect.page);
            if (pages.size() < 2)
                continue;
            ++spanning;
            BaseItem *heading = scene->firstChild();
            QVERIFY(heading && heading->type() == ItemType::intExt);
            OutlineNode *node = outline.tree().nodeFor(*scene);
            QVERIFY(node);
            outline.outlineController().mouseClicked(*node);
            world.settle();
            // The rectangles come in page coordinates and toView turns them into those of the
            // view, so this has to be done after the click has scrolled.
            const std::vector<PageRect> headingRects = world.controller->pageQueries().pageRectsFor(*heading);
            QVERIFY(!headingRects.empty());
            const QRectF shown = editor.toView(headingRects.front());
            // Up and down: at this zoom the page is wider than the view as well.
            const QRect visible = editor.visibleRect();
            // The 1 allows for how QRect counts: its bottom() is top + height - 1. A view from 0
            // with a height of 600 has its bottom at 599, while a QRectF that just fits ends at
            // 600.
            QVERIFY2(shown.top() >= visible.top() && shown.bottom() <= visible.bottom() + 1,
                     qPrintable(u"heading at %1, view %2..%3"_s.arg(shown.top()).arg(editor.visibleRect().top())
                                    .arg(editor.visibleRect().bottom())));
            // Three scenes that run over a page are enough; the check after the loop makes sure
            // that there was at least one.
            if (spanning == 3)
                break;
        }
        QVERIFY(spanning > 0);
    }

    void aDeferredClickDoesNothingOnceTheControllerIsGone()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        BaseItem *scene = childrenOfKind(world.controller->rootItem(), ItemType::scene)[1];
        // Puts the caret outside the clicked scene, so that a click that took effect would show as
        // another start item.
        world.controller->selecting().select(*findItem(*world.controller, ItemType::general), 0, false);
        world.settle();
        BaseItem *before = world.controller->selecting().startItem();
        {
            // Wired by hand to the same tree, view and editor as the real controller. Its click is
            // only queued, and the block ends before the queue is run, so the call comes due after
            // its controller is destroyed.
            WriteOutlineController doomed;
            doomed.tree = &outline.tree();
            doomed.writeOutline = &outline.outlineView();
            doomed.controller = world.controller;
            doomed.leftClicked(*outline.tree().nodeFor(*scene));
        }
        world.documents->queue.advance(5);
        QCOMPARE(world.controller->selecting().startItem(), before);
        // A live controller's click moves the caret unless a drag was tried.
        outline.outlineController().triedToDrag = true;
        outline.outlineController().leftClicked(*outline.tree().nodeFor(*scene));
        world.documents->queue.advance(5);
        QCOMPARE(world.controller->selecting().startItem(), before);
        outline.outlineController().triedToDrag = false;
        // The same click with the flag cleared does move the caret, which shows that the two
        // checks above did not pass merely because the click has no effect.
        outline.outlineController().leftClicked(*outline.tree().nodeFor(*scene));
        world.documents->queue.advance(5);
        world.settle();
        QVERIFY(world.controller->selecting().startItem() != before);
    }
};

// The class is declared in a source file and has Q_OBJECT, so the moc output must be included
// below it; the test runner finds the slots through that.
STORVANE_QTEST(WriteOutlineControllerTest)

#include "WriteOutlineControllerTest.moc"
