/*
 * Checks how the Write outline turns the items of a script into rows and how those rows follow
 * changes to the script. Each test builds its own WriteWorld, takes the pane's outline from it and
 * compares rows and nodes with the items found in the controller's tree. Changes reach the outline
 * either through the model or the editor, followed by settle(), or as a notification handed
 * straight to the outline's controller. Signal spies on the outline model tell a patched outline
 * from a reset one, so they are set up after the preparing steps and count only what the tested
 * change causes.
 */
#include "WriteOutlineTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/Outline/OutlineModel.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTyping.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"

#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"

#include <QSignalSpy>

namespace {

// A change that updates the texts of `count` items (the first ones in tree order that have one).
CoreDataNotificationObject textUpdates(EditorController &controller, int count)
{
    ObjectChanges changes;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // The walk has no early end, so the size is tested for each item: once `count` texts are
        // collected the rest are passed over. A script with fewer texts gives a shorter list
        // without any error, so a caller that needs an exact number has to check it.
        if (int(changes.updated.size()) < count && item.text())
            changes.updated.push_back(item.text());
    });
    return CoreDataNotificationObject(changes, {});
}

} // namespace

class WriteOutlineDataSourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spacersStandBetweenStructuralRowsOnly()
    {
        WriteWorld world;
        WriteOutline &outline = outlineOf(world);
        const QString top = rowKinds(outline.outlineView());
        // A thin gap before the title page, a gap between two structural rows.
        QVERIFY2(top.startsWith(QStringLiteral("itgs")), qPrintable(top));
        // Two scenes side by side would mean a missing gap, two gaps side by side a doubled one.
        QVERIFY2(!top.contains(QStringLiteral("ss")) && !top.contains(QStringLiteral("gg")), qPrintable(top));
        // Gaps stand between rows and not after the last one, so there is one fewer than
        // structural rows: "itgsgs" has one title page, two scenes and two gaps, 2 = 2 + 1 - 1.
        // The thin gap in front has its own letter and is not counted.
        QCOMPARE(top.count(QLatin1Char('g')), top.count(QLatin1Char('s')) + top.count(QLatin1Char('t')) - 1);
        // Inside a scene the paragraph rows have no spacers.
        auto *scene = outline.tree().nodeFor(*findItem(*world.controller, ItemType::scene));
        // The children are asked of the controller and not read from the view, so the scene's row
        // does not have to be expanded.
        const std::vector<OutlineRow> rows = outline.outlineController().childrenWithGaps(scene);
        QVERIFY(!rows.empty());
        for (const OutlineRow &row : rows)
            QVERIFY(dynamic_cast<OutlineNode *>(row.get()));
        // A paragraph row is a leaf: it has neither children nor a spacer of its own.
        QVERIFY(outline.outlineController().childrenWithGaps(rows.front().get()).empty());
    }

    void anEmptyScriptShowsNoRows()
    {
        WriteWorld::Options options;
        options.pages = 0;
        WriteWorld world(options);
        const QString kinds = rowKinds(outlineOf(world).outlineView());
        // Only item rows such as paragraphs are ruled out; gaps and title page, act or scene rows
        // would not fail this.
        QVERIFY2(!kinds.contains(QLatin1Char('p')), qPrintable(kinds));
    }

    void aTypedCharacterRedrawsOneRow()
    {
        WriteWorld world;
        WriteOutline &outline = outlineOf(world);
        BaseItem *dialogue = findItem(*world.controller, ItemType::dialog);
        QVERIFY(dialogue);
        BaseItem *block = dialogue->parent();
        // The block has a row only while its parent is expanded, and that row is the one expected
        // to be redrawn.
        outline.outlineView().expandNode(*outline.tree().nodeFor(*block->parent()));
        world.controller->selecting().select(*dialogue, 1, false);
        world.settle();
        OutlineModel &model = outline.outlineView().outlineModel();
        // The spies start after expanding and selecting, so signals from those two steps are not
        // counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy redrawn(&model, &QAbstractItemModel::dataChanged);
        world.controller->typing().insert(QStringLiteral("x"));
        world.settle();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(redrawn.size(), 1);
        // The first argument of dataChanged is the top left index. It must belong to the row of
        // the block, the parent of the dialogue typed into.
        QCOMPARE(model.rowObject(redrawn.front().front().value<QModelIndex>()), outline.tree().nodeFor(*block));
    }

    // A scene's own attribute changes what its row shows, not the outline's shape: no rebuild, and the
    // row, its node and the selection stay.
    void aChangedSceneAttributeKeepsTheOutlineAndItsSelection()
    {
        WriteWorld::Options options;
        options.pages = 8;
        WriteWorld world(options);
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        BaseItem *first = findItem(*world.controller, ItemType::scene);
        // The address comparison skips the first scene, so the search ends at the next one in tree
        // order.
        BaseItem *second = findItem(*world.controller, ItemType::scene, [first](BaseItem &item) { return &item != first; });
        QVERIFY(second);
        view.selectRowIndexes({view.rowForItem(outline.tree().nodeFor(*second))}, false);
        QCOMPARE(selectedItem(view), second);
        // The node's address is kept, as a node made anew for the same scene must fail the last
        // comparison.
        OutlineNode *before = outline.tree().nodeFor(*second);
        QSignalSpy resets(&view.outlineModel(), &QAbstractItemModel::modelReset);
        const int rebuilds = outline.tree().refreshes().rebuilds;
        static_cast<Scene *>(second)->setSpaceBefore(4);
        world.settle();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(outline.tree().refreshes().rebuilds, rebuilds);
        QCOMPARE(selectedItem(view), second);
        QCOMPARE(outline.tree().nodeFor(*second), before);
    }

    void fiveHundredChangesArePatchedAndMoreAreRebuilt()
    {
        WriteWorld::Options options;
        options.pages = 40;
        WriteWorld world(options);
        WriteOutline &outline = outlineOf(world);
        QSignalSpy resets(&outline.outlineView().outlineModel(), &QAbstractItemModel::modelReset);
        outline.outlineController().coreDataNotification(textUpdates(*world.controller, 500));
        QCOMPARE(resets.size(), 0);
        QVERIFY(!outline.tree().hasTextsToReload());
        const CoreDataNotificationObject large = textUpdates(*world.controller, 501);
        // textUpdates() may return fewer texts than asked for; without this check a script that is
        // too short would never cross the limit and the reset below would be missed for the wrong
        // reason.
        QCOMPARE(large.updated().size(), std::size_t(501));
        outline.outlineController().coreDataNotification(large);
        // The 500 changes left the spy at 0, so this one reset belongs to the 501 alone.
        QCOMPARE(resets.size(), 1);
    }

    void expansionFollowsTheItemsIntoAnotherRevision()
    {
        WriteWorld::Options options;
        options.furtherRevisions = 1;
        WriteWorld world(options);
        WriteOutline &outline = outlineOf(world);
        Revision &last = world.controller->revision();
        BaseItem *scene = findItem(*world.controller, ItemType::scene);
        outline.outlineView().expandNode(*outline.tree().nodeFor(*scene));
        const QString sharedId = scene->sharedId();
        // The shared id is what links the scene to its counterpart; an empty one would match any
        // scene without an id.
        QVERIFY(!sharedId.isEmpty());
        ObjectContext &context = *world.controller->objectContext();
        // Takes whichever end of the list of revisions is not the current one.
        Revision *earlier = Revision::first(context) == &last ? Revision::last(context) : Revision::first(context);
        QVERIFY(earlier && earlier != &last);
        world.controller->set(*earlier);
        world.settle();
        BaseItem *counterpart = findItem(*world.controller, ItemType::scene,
                                         [&](BaseItem &item) { return item.sharedId() == sharedId; });
        // A different object with the same shared id shows that the search ran in the other
        // revision's tree.
        QVERIFY(counterpart && counterpart != scene);
        QVERIFY(outline.outlineView().isItemExpanded(outline.tree().nodeFor(*counterpart)));
        // The nodes of the revision left are let go of.
        for (const OutlineNode *node : outline.tree().allNodes())
            QCOMPARE(node->item->revision(), earlier);
    }
};

STORVANE_QTEST(WriteOutlineDataSourceTest)

#include "WriteOutlineDataSourceTest.moc"
