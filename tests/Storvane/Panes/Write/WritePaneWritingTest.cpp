// The Write pane as a writer uses it, in a document window: an imported script exported, edited and
// taken back, and a new scene heading typed over its prefix.
#include "WriterTestSupport.h"
#include "WriterMenusTestSupport.h"
#include "Outline/WriteOutlineTestSupport.h"

#include "../../EditorView/EditorInputTestSupport.h"
#include "support/ObjectSnapshot.h"
#include "support/QtTestRegistry.h"

#include "Kit/ElidedLabel.h"
#include "Kit/Menu/MenuDescription.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/Find.h"
#include "EditorView/PageView.h"
#include "Panes/Write/Outline/OutlineItemView.h"
#include "Panes/Write/Outline/OutlineNode.h"
#include "Panes/Write/Outline/OutlineTree.h"
#include "Panes/Write/Outline/WriteOutline.h"
#include "Panes/Write/Outline/WriteOutlineView.h"
#include "EditorView/Popups/CompletionTable.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/ItemType.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Foundation/UndoManager.h"
#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;
using namespace EditorInputTestSupport;

namespace {

// Four scenes of a short screenplay, each long enough that the outline has rows below it.
QByteArray fountainScript()
{
    QByteArray text = "Title: The Harbour\nAuthor: Ann Writer\n\n";
    const char *places[] = {"INT. KITCHEN - NIGHT", "EXT. HARBOUR - DAY", "INT. BOAT - DAY", "EXT. PIER - NIGHT"};
    for (const char *place : places) {
        text += QByteArray(place) + "\n\n";
        for (int i = 0; i < 6; ++i) {
            text += "The tide comes in, slowly, and the boats rise with it while the gulls wait on the posts.\n\n";
            text += "MAYA\nWe should go before the light changes.\n\n";
        }
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The document's title as the window's toolbar band shows it, with the revision shown.
QString shownTitle(WriteWorld &world)
{
    return world.window->svToolbar()->toolbarTitle().text();
}

// The leftmost and rightmost x of the canvases the item's text is drawn in.
std::pair<double, double> drawnSpan(EditorController &controller, const BaseItem &item)
{
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    if (Proxy *proxy = controller.proxies().forItem(item)) {
        for (const auto &canvas : controller.canvases().canvasesForProxy(*proxy).toVector()) {
            left = std::min(left, canvas->rectMinX());
            right = std::max(right, canvas->rectMaxX());
        }
    }
    return {left, right};
}

// In the script's dual dialogue BEN speaks in the first column and ANNA in the second: each cue is
// drawn within its own column, the second right of the first column's speech.
void verifyCuesInTheirColumns(EditorController &controller)
{
    std::vector<const BaseItem *> cues;
    std::vector<const BaseItem *> speeches;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!item.insideDualStatement())
            return;
        if (item.type() == ItemType::persona)
            cues.push_back(&item);
        else if (item.type() == ItemType::dialog)
            speeches.push_back(&item);
    });
    QCOMPARE(cues.size(), std::size_t(2));
    QCOMPARE(speeches.size(), std::size_t(2));
    QCOMPARE(textOf(*cues[0]), u"BEN"_s);
    QCOMPARE(textOf(*cues[1]), u"ANNA"_s);
    const auto [firstLeft, firstRight] = drawnSpan(controller, *cues[0]);
    const auto [secondLeft, secondRight] = drawnSpan(controller, *cues[1]);
    const auto [speechLeft, speechRight] = drawnSpan(controller, *speeches[0]);
    QVERIFY(firstLeft < firstRight);
    QVERIFY(secondLeft < secondRight);
    QVERIFY(speechLeft < speechRight);
    QVERIFY2(firstRight <= secondLeft, qPrintable(u"first cue %1-%2, second cue %3-%4"_s.arg(firstLeft)
                                                      .arg(firstRight).arg(secondLeft).arg(secondRight)));
    QVERIFY(firstRight <= speechRight);
    QVERIFY(secondLeft >= speechRight);
}

// The texts of the script's paragraphs, in order: what a writer would read.
QString scriptText(EditorController &controller)
{
    QStringList texts;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.textString())
            texts << textOf(item);
    });
    return texts.join(u'\n');
}

// The script's scenes, in order, acts' scenes included.
std::vector<BaseItem *> everySceneOf(EditorController &controller)
{
    std::vector<BaseItem *> scenes;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == ItemType::scene)
            scenes.push_back(&item);
    });
    return scenes;
}

// The outline's nodes reached from its root (made on the way, as a view opening every row makes them),
// each linked to a node the tree holds, and the items of the shown revision that should have one (every
// item but the headings and act lines, down to the paragraphs of scenes).
bool outlineMatchesTheItems(WriteWorld &world)
{
    OutlineTree &tree = outlineOf(world).tree();
    std::set<const BaseItem *> linked;
    std::vector<const OutlineNode *> open{tree.rootNode()};
    while (!open.empty()) {
        const OutlineNode *node = open.back();
        open.pop_back();
        if (!node || !tree.pointerOf(*node) || tree.nodeFor(*node->item) != node)
            return false;
        linked.insert(node->item);
        for (const OutlineNode *child : node->children())
            open.push_back(child);
    }
    std::set<const BaseItem *> expected;
    const std::function<void(BaseItem &)> visit = [&](BaseItem &item) {
        expected.insert(&item);
        if (!OutlineTree::isContainer(item))
            return;
        for (BaseItem *child = item.firstChild(); child; child = child->next()) {
            if (!OutlineTree::isSkipped(*child))
                visit(*child);
        }
    };
    visit(world.controller->rootItem());
    if (linked != expected)
        qWarning("The outline has %zu nodes, the item tree %zu", linked.size(), expected.size());
    return linked == expected && tree.nodeCount() == linked.size();
}

bool focusEditor(WriteWorld &world)
{
    world.window->activateWindow();
    world.editor().setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return QApplication::focusWidget() == &world.editor();
}

// A key to whatever has the keyboard (the editor, or the insertor over it), then the passes.
void key(WriteWorld &world, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &world.editor();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    world.settle();
}

void typeInEditor(WriteWorld &world, const QString &text)
{
    QTest::keyClicks(&world.editor(), text);
    world.settle();
}

// In a new document: a scene heading, an action line, and a dual dialogue typed as a writer does it,
// BEN's line in the first column and ANNA's in the second. False when the editor took no focus.
bool typeADualDialogue(WriteWorld &world)
{
    EditorController &controller = *world.controller;
    BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
    if (!last || !focusEditor(world))
        return false;
    controller.selecting().select(*last, last->lastValidCaretOffset(), false);
    world.settle();
    key(world, Qt::Key_Return);
    key(world, Qt::Key_S);
    typeInEditor(world, u"KITCHEN"_s);
    key(world, Qt::Key_Return);
    typeInEditor(world, u"Gulls."_s);
    key(world, Qt::Key_Return);
    key(world, Qt::Key_U); // the insertor's key for a dual dialogue
    typeInEditor(world, u"BEN"_s);
    key(world, Qt::Key_Return);
    key(world, Qt::Key_D);
    typeInEditor(world, u"Hello."_s);
    key(world, Qt::Key_Right);
    typeInEditor(world, u"ANNA"_s);
    key(world, Qt::Key_Return);
    key(world, Qt::Key_D);
    typeInEditor(world, u"Hi."_s);
    world.settle();
    return true;
}

// The regions painted on a widget while it is watched.
class PaintRecorder final : public QObject
{
public:
    explicit PaintRecorder(QWidget &widget) { widget.installEventFilter(this); }
    std::vector<QRegion> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent *>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

// The texts an outline row shows for the item.
QString rowText(const BaseItem &item)
{
    QStringList texts;
    for (const OutlineRowPiece &piece : OutlineItemView::layout(item, OutlineRowContext{}))
        texts << piece.text;
    return texts.join(u'|');
}

// The items of the outline's node rows, top to bottom, as the view shows them.
std::vector<const BaseItem *> shownItems(WriteOutlineView &view)
{
    std::vector<const BaseItem *> items;
    for (int row = 0; row < view.numberOfRows(); ++row) {
        if (const auto *node = dynamic_cast<const OutlineNode *>(view.itemAtRow(row)))
            items.push_back(node->item);
    }
    return items;
}

// The rows the tree asks for: the filtered children of the root, and below each expanded node its own.
std::vector<const BaseItem *> rowsOfTheTree(OutlineTree &tree, WriteOutlineView &view)
{
    std::vector<const BaseItem *> items;
    const std::function<void(const OutlineNode &)> visit = [&](const OutlineNode &node) {
        for (const OutlineNode *child : node.filteredChildren()) {
            items.push_back(child->item);
            if (view.isItemExpanded(child))
                visit(*child);
        }
    };
    if (const OutlineNode *root = tree.rootNode())
        visit(*root);
    return items;
}

// The items whose rows are expanded, in a stable order.
std::vector<const BaseItem *> expandedItems(OutlineTree &tree)
{
    const std::vector<BaseItem *> open = tree.serialize();
    std::vector<const BaseItem *> items(open.begin(), open.end());
    std::sort(items.begin(), items.end());
    return items;
}

} // namespace

class WritePaneWritingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The outline used to free the node of a paragraph that undo took away while its scene still listed
    // it, and the rebuild that followed walked into the freed node: the application aborted.
    void undoAfterSplittingAndTypingInAnImportedScript()
    {
        QTemporaryDir folder;
        const QString script = folder.filePath(u"Harbour.fountain"_s);
        QVERIFY(writeFile(script, fountainScript()));
        WriteWorld::Options options;
        options.newDocument = true;
        options.importUrl = script;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        Writer &writer = *world.writer();
        const QString imported = scriptText(controller);
        QVERIFY(imported.contains(u"EXT. PIER - NIGHT"_s));
        QVERIFY(outlineMatchesTheItems(world));

        // Every export.
        for (const QString &type : Writer::allowedTypes(false)) {
            const QString file = folder.filePath(u"Harbour."_s + type);
            writer.exportTo(file, type);
            world.settle();
            if (type == u"epub"_s) {
                QVERIFY(WriterMenus::answer(*world.window, loc(LocalizedString::EPUB_EXPORT_WITHOUT_COVER)));
                world.settle();
            }
            QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        }
        QCOMPARE(scriptText(controller), imported);

        // A paragraph of the third scene split with Return and the insertor, and a line typed.
        BaseItem *paragraph = nullptr;
        int scenes = 0;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::scene)
                ++scenes;
            if (scenes == 3 && !paragraph && item.type() == ItemType::general)
                paragraph = &item;
        });
        QVERIFY(paragraph);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*paragraph, 30, true);
        world.settle();
        key(world, Qt::Key_Return);
        key(world, Qt::Key_Space); // the insertor's preselected kind: an action paragraph
        QVERIFY(controller.selecting().startItem() != paragraph);
        typeInEditor(world, u"A gull lands."_s);
        QVERIFY(scriptText(controller).contains(u"A gull lands."_s));
        QVERIFY(outlineMatchesTheItems(world));

        // Three undos: the line, the split, and nothing more to take back.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&world.editor(), Qt::Key_Z, Qt::ControlModifier);
            world.settle();
            QVERIFY(outlineMatchesTheItems(world));
        }
        QCOMPARE(scriptText(controller), imported);
        QVERIFY(world.window->isVisible());
    }

    // Undo of a new revision used to end the program: the outline looked for the root of the revision
    // being taken back between the single steps of the Undo, when its items were gone already. And the
    // editor kept the views of the pages shown before the new revision, blank above the script.
    void undoOfANewRevisionAfterTypingKeepsTheTyping()
    {
        QTemporaryDir folder;
        const QString script = folder.filePath(u"Harbour.fountain"_s);
        QVERIFY(writeFile(script, fountainScript()));
        WriteWorld::Options options;
        options.newDocument = true;
        options.importUrl = script;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        const QString imported = scriptText(controller);
        BaseItem *paragraph = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!paragraph && item.type() == ItemType::general)
                paragraph = &item;
        });
        QVERIFY(paragraph);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*paragraph, paragraph->textString().value_or(QString()).size(), true);
        world.settle();
        typeInEditor(world, u" Gulls."_s);
        const QString typed = scriptText(controller);
        QVERIFY(typed.contains(u"Gulls."_s));
        Revision &first = controller.revision();

        QVERIFY(controller.revisions().newRevision().ok());
        world.settle();
        QCOMPARE(first.next(), &controller.revision());
        QVERIFY(outlineMatchesTheItems(world));
        // The editor shows the new revision's pages only: no view of the pages shown before is left.
        QVERIFY(!world.editor().pageViews().empty());
        for (PageView *view : world.editor().pageViews())
            QCOMPARE(view->page().revision(), &controller.revision());

        QTest::keyClick(&world.editor(), Qt::Key_Z, Qt::ControlModifier);
        world.settle();
        QCOMPARE(&controller.revision(), &first);
        QCOMPARE(first.next(), nullptr);
        QCOMPARE(scriptText(controller), typed);
        QVERIFY(outlineMatchesTheItems(world));

        QTest::keyClick(&world.editor(), Qt::Key_Z, Qt::ControlModifier);
        world.settle();
        QCOMPARE(scriptText(controller), imported);
        QVERIFY(outlineMatchesTheItems(world));
    }

    // The keys of the Edit menu: Ctrl+Z takes the typing back and Ctrl+Shift+Z brings it again, with the
    // caret behind it.
    void theRedoKeyBringsBackWhatTheUndoKeyTookBack()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        QVERIFY(world.window->menuAction(MenuItemId::redo).shortcuts().contains(
            QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z)));
        BaseItem *paragraph = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!paragraph && item.type() == ItemType::general)
                paragraph = &item;
        });
        QVERIFY(paragraph);
        const QString before = scriptText(controller);
        const qsizetype end = paragraph->textString().value_or(QString()).size();
        controller.selecting().select(*paragraph, end, true);
        world.settle();
        QVERIFY(focusEditor(world));
        typeInEditor(world, u" Gulls."_s);
        const QString typed = scriptText(controller);
        QVERIFY(typed != before);

        key(world, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(scriptText(controller), before);
        key(world, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(scriptText(controller), typed);
        QCOMPARE(controller.selection().startItem(), paragraph);
        QCOMPARE(controller.selection().startOffset(), end + 7);
    }

    // A character typed into a paragraph, or into a scene heading, redraws the one outline row that shows
    // it (the paragraph's, the scene's), which then shows the new text; the outline is neither rebuilt
    // nor reloaded nor redrawn as a whole. A new paragraph changes the outline's shape and gets its row.
    void typingRedrawsTheRowOfTheEditedItemOnly()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        WriteOutline &outline = outlineOf(world);
        OutlineTree &tree = outline.tree();
        WriteOutlineView &view = outline.outlineView();
        BaseItem *heading = firstOf(controller, ItemType::intExt);
        QVERIFY(heading && heading->parent() && heading->parent()->type() == ItemType::scene);
        BaseItem *scene = heading->parent();
        BaseItem *paragraph = nullptr;
        for (BaseItem *child = scene->firstChild(); child && !paragraph; child = child->next()) {
            if (child->type() == ItemType::general || child->type() == ItemType::dialog)
                paragraph = child;
        }
        QVERIFY(paragraph);
        QVERIFY(tree.nodeFor(*scene) && tree.nodeFor(*paragraph));
        view.expandNode(*tree.nodeFor(*scene));
        world.settle();
        QVERIFY(focusEditor(world));

        const struct
        {
            const char *name;
            BaseItem *edited;
            BaseItem *row;
        } cases[] = {{"a paragraph", paragraph, paragraph}, {"a scene heading", heading, scene}};
        for (const auto &each : cases) {
            controller.selecting().select(*each.edited, textOf(*each.edited).size(), true);
            world.settle();
            const int row = view.rowForItem(tree.nodeFor(*each.row));
            QVERIFY2(row >= 0, each.name);
            const QRect rowRect = view.rectOfRow(row);
            const OutlineTree::Refreshes before = tree.refreshes();
            PaintRecorder paints(*view.viewport());

            typeInEditor(world, u"Q"_s);
            QVERIFY2(textOf(*each.edited).endsWith(u'Q'), each.name);
            QVERIFY2(rowText(*each.row).contains(textOf(*each.edited)), qPrintable(rowText(*each.row)));
            QCOMPARE(tree.refreshes().rebuilds, before.rebuilds);
            QCOMPARE(tree.refreshes().reloads, before.reloads);
            QCOMPARE(tree.refreshes().wholeRedraws, before.wholeRedraws);
            QVERIFY2(tree.refreshes().rowRedraws > before.rowRedraws, each.name);
            QVERIFY2(!paints.painted.empty(), each.name);
            for (const QRegion &region : paints.painted)
                QVERIFY2(rowRect.contains(region.boundingRect()), each.name);
            QVERIFY(outlineMatchesTheItems(world));
        }

        // A new paragraph after the first one: rows come, so the outline is brought to the tree.
        const OutlineTree::Refreshes before = tree.refreshes();
        controller.selecting().select(*paragraph, textOf(*paragraph).size(), true);
        world.settle();
        key(world, Qt::Key_Return);
        key(world, Qt::Key_Space); // the insertor's preselected kind
        BaseItem *made = controller.selecting().startItem();
        QVERIFY(made && made != paragraph);
        QVERIFY(tree.refreshes().wholeRedraws + tree.refreshes().reloads > before.wholeRedraws + before.reloads);
        QVERIFY(outlineMatchesTheItems(world));
        QVERIFY(view.rowForItem(tree.nodeFor(*made)) >= 0);
    }

    // Return in the middle of a scene, at its end, and in a scene whose row is closed: the new paragraph
    // patches its scene's branch instead of rebuilding or reloading the outline. The rows are the tree's,
    // the rows that were open stay open, the caret's row is the selected one, and Undo and Redo bring
    // the outline back each time.
    void aNewParagraphPatchesItsSceneInTheOutline()
    {
        // Return after a paragraph with text puts the next paragraph at once: one step to take back.
        UserDefaults::standard().setString(u"fast"_s, u"1"_s);
        const auto fastOff = qScopeGuard([] { UserDefaults::standard().remove(u"fast"_s); });
        WriteWorld world(scriptOf(8));
        EditorController &controller = *world.controller;
        WriteOutline &outline = outlineOf(world);
        OutlineTree &tree = outline.tree();
        WriteOutlineView &view = outline.outlineView();
        const std::vector<BaseItem *> scenes = everySceneOf(controller);
        QVERIFY(scenes.size() >= 2);
        const auto paragraphsOf = [](BaseItem &scene) {
            std::vector<BaseItem *> paragraphs;
            for (BaseItem *child = scene.firstChild(); child; child = child->next()) {
                if (child->type() == ItemType::general)
                    paragraphs.push_back(child);
            }
            return paragraphs;
        };
        const auto lastChildOf = [](BaseItem &scene) {
            BaseItem *last = scene.firstChild();
            while (last && last->next())
                last = last->next();
            return last;
        };
        // The open scene ends with an action paragraph, so that Return can be pressed at its very end.
        BaseItem *open = nullptr;
        BaseItem *closed = nullptr;
        for (BaseItem *scene : scenes) {
            if (paragraphsOf(*scene).size() < 2)
                continue;
            if (!open && lastChildOf(*scene)->type() == ItemType::general)
                open = scene;
            else if (!closed)
                closed = scene;
        }
        QVERIFY(open && closed);
        BaseItem *lastInOpen = lastChildOf(*open);
        view.expandNode(*tree.nodeFor(*open));
        world.settle();
        QVERIFY(view.isItemExpanded(tree.nodeFor(*open)));
        QVERIFY(!view.isItemExpanded(tree.nodeFor(*closed)));
        QVERIFY(focusEditor(world));

        const struct
        {
            const char *name;
            BaseItem *paragraph;
            BaseItem *scene;
        } cases[] = {
            {"the middle of an open scene", paragraphsOf(*open).front(), open},
            {"the end of an open scene", lastInOpen, open},
            {"a closed scene", paragraphsOf(*closed).front(), closed},
        };
        for (const auto &each : cases) {
            controller.selecting().select(*each.paragraph, textOf(*each.paragraph).size(), true);
            world.settle();
            const std::vector<const BaseItem *> openBefore = expandedItems(tree);
            const std::vector<const BaseItem *> rowsBefore = shownItems(view);
            const OutlineTree::Refreshes before = tree.refreshes();
            const QString textBefore = scriptText(controller);
            const QRect sceneRow = view.rectOfRow(view.rowForItem(tree.nodeFor(*each.scene)));
            const bool openBranch = view.isItemExpanded(tree.nodeFor(*each.scene));
            std::optional<PaintRecorder> paints(std::in_place, *view.viewport());

            key(world, Qt::Key_Return);
            BaseItem *made = controller.selecting().startItem();
            QVERIFY2(made && made != each.paragraph && made->parent() == each.scene, each.name);
            QCOMPARE(tree.refreshes().rebuilds, before.rebuilds);
            QCOMPARE(tree.refreshes().reloads, before.reloads);
            // Rows move only below a new row that is shown: a closed scene repaints its own row alone.
            QCOMPARE(tree.refreshes().wholeRedraws > before.wholeRedraws, openBranch);
            if (!openBranch) {
                QVERIFY2(!paints->painted.empty(), each.name);
                for (const QRegion &region : paints->painted)
                    QVERIFY2(sceneRow.contains(region.boundingRect()), each.name);
            }
            paints.reset();
            QVERIFY2(outlineMatchesTheItems(world), each.name);
            QCOMPARE(shownItems(view), rowsOfTheTree(tree, view));
            QCOMPARE(expandedItems(tree), openBefore);
            const bool shown = view.isItemExpanded(tree.nodeFor(*each.scene));
            QCOMPARE(shownItems(view).size(), rowsBefore.size() + (shown ? 1 : 0));
            const OutlineNode *caretRow = shown ? tree.nodeFor(*made) : tree.nodeFor(*each.scene);
            QCOMPARE(view.selectedRowIndexes(), std::vector<int>{view.rowForItem(caretRow)});

            key(world, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(scriptText(controller), textBefore);
            QVERIFY2(outlineMatchesTheItems(world), each.name);
            QCOMPARE(shownItems(view), rowsBefore);
            QCOMPARE(expandedItems(tree), openBefore);

            key(world, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(scriptText(controller) != textBefore, each.name);
            QVERIFY2(outlineMatchesTheItems(world), each.name);
            QCOMPARE(shownItems(view), rowsOfTheTree(tree, view));
            QCOMPARE(shownItems(view).size(), rowsBefore.size() + (shown ? 1 : 0));
            QCOMPARE(expandedItems(tree), openBefore);
        }
    }

    // The outline makes a scene's paragraph rows when they are first wanted. A Replace All that edits
    // scenes never opened, opening one of them afterwards, the caret moving into another and Undo across
    // them all keep the rows those of the item tree, and the caret's paragraph selected.
    void scenesNeverOpenedFollowEditsCaretAndUndo()
    {
        WriteWorld world(scriptOf(8));
        EditorController &controller = *world.controller;
        WriteOutline &outline = outlineOf(world);
        OutlineTree &tree = outline.tree();
        WriteOutlineView &view = outline.outlineView();
        const std::vector<BaseItem *> scenes = everySceneOf(controller);
        const auto firstParagraph = [](BaseItem &scene) -> BaseItem * {
            for (BaseItem *child = scene.firstChild(); child; child = child->next()) {
                if (child->type() == ItemType::general && !textOf(*child).isEmpty())
                    return child;
            }
            return nullptr;
        };
        // Two scenes far from the caret, at the start: their rows were never wanted.
        BaseItem *edited = nullptr;
        BaseItem *visited = nullptr;
        for (auto it = scenes.rbegin(); it != scenes.rend() && !(edited && visited); ++it) {
            if (!firstParagraph(**it))
                continue;
            (edited ? visited : edited) = *it;
        }
        QVERIFY(edited && visited);
        QVERIFY(!tree.madeNodeFor(*edited)->childrenMade());
        QVERIFY(!tree.madeNodeFor(*visited)->childrenMade());
        QVERIFY(view.isExpandable(tree.madeNodeFor(*edited)));
        BaseItem *paragraph = firstParagraph(*edited);
        const QString before = textOf(*paragraph);
        QString word;
        for (const QString &each : before.split(u' ', Qt::SkipEmptyParts)) {
            if (each.size() > word.size() && each.at(each.size() - 1).isLetter())
                word = each;
        }
        QVERIFY(word.size() > 2);

        Find *find = world.editor().find();
        QVERIFY(find);
        find->show();
        find->searchField->setText(word);
        find->replaceField->setText(u"Zebrafish"_s);
        find->replaceAll();
        for (int pass = 0; pass < 5; ++pass)
            world.settle();
        QVERIFY2(textOf(*paragraph).contains(u"Zebrafish"_s), qPrintable(word + u" | "_s + textOf(*paragraph)));
        QCOMPARE(shownItems(view), rowsOfTheTree(tree, view));

        // Opened after the edit: its rows are its paragraphs, the edited one among them.
        view.expandNode(*tree.nodeFor(*edited));
        world.settle();
        QCOMPARE(shownItems(view), rowsOfTheTree(tree, view));
        QVERIFY(view.rowForItem(tree.nodeFor(*paragraph)) > view.rowForItem(tree.nodeFor(*edited)));

        // The caret in a scene never opened selects the scene's row; opening the scene selects the
        // caret's paragraph.
        BaseItem *target = firstParagraph(*visited);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*target, 0, true);
        world.settle();
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>{view.rowForItem(tree.nodeFor(*visited))});
        view.expandNode(*tree.nodeFor(*visited));
        world.settle();
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>{view.rowForItem(tree.nodeFor(*target))});
        typeInEditor(world, u"Gulls. "_s);
        QVERIFY(textOf(*target).startsWith(u"Gulls. "_s));

        // Undo of the typing and of the Replace All, then Redo of both.
        const auto undoRedo = [&](Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(&world.editor(), Qt::Key_Z, modifiers);
            world.settle();
            QCOMPARE(shownItems(view), rowsOfTheTree(tree, view));
        };
        while (textOf(*paragraph) != before) {
            QVERIFY(controller.objectContext()->undoManager()->canUndo());
            undoRedo(Qt::ControlModifier);
        }
        QVERIFY(!textOf(*target).startsWith(u"Gulls. "_s));
        QVERIFY(outlineMatchesTheItems(world));
        while (controller.objectContext()->undoManager()->canRedo())
            undoRedo(Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(textOf(*paragraph).contains(u"Zebrafish"_s));
        QVERIFY(textOf(*target).startsWith(u"Gulls. "_s));
        QVERIFY(outlineMatchesTheItems(world));
    }

    // In a document made new, not imported, Undo of New Revision from the menu goes back to the revision
    // typed in, with its text, caret and title; Redo shows the new revision again.
    void undoOfANewRevisionInANewDocumentShowsThePreviousRevision()
    {
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*last, last->lastValidCaretOffset(), false);
        world.settle();
        key(world, Qt::Key_Return);
        key(world, Qt::Key_S);
        typeInEditor(world, u"KITCHEN"_s);
        key(world, Qt::Key_Return);
        typeInEditor(world, u"Gulls cry."_s);
        world.settle();
        const QString typed = scriptText(controller);
        QVERIFY(typed.contains(u"KITCHEN"_s));
        QVERIFY(typed.contains(u"Gulls cry."_s));
        Revision &first = controller.revision();
        const QString caretText = textOf(*controller.selecting().startItem());
        const qsizetype caretOffset = controller.selection().startOffset();
        const QString titleBefore = shownTitle(world);

        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuNewRevision));
        QVERIFY(WriterMenus::answer(*world.window, loc(LocalizedString::WRITE_ALERT_NEW_REVISION)));
        world.settle();
        Revision *made = first.next();
        QCOMPARE(made, &controller.revision());
        const QString titleAfter = shownTitle(world);
        QVERIFY(titleAfter != titleBefore);

        // The question has closed and the window is active again; Ctrl+Z reaches whatever has the focus.
        world.window->activateWindow();
        QApplication::processEvents();
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        world.settle();
        QCOMPARE(&controller.revision(), &first);
        QCOMPARE(first.next(), nullptr);
        QCOMPARE(scriptText(controller), typed);
        QCOMPARE(textOf(*controller.selecting().startItem()), caretText);
        QCOMPARE(controller.selection().startOffset(), caretOffset);
        QCOMPARE(shownTitle(world), titleBefore);

        QVERIFY(world.window->validateMenuItem(MenuItemId::redo));
        world.window->menuAction(MenuItemId::redo).trigger();
        world.settle();
        QVERIFY(first.next());
        QCOMPARE(&controller.revision(), first.next());
        QCOMPARE(scriptText(controller), typed);
        QCOMPARE(shownTitle(world), titleAfter);
    }

    // A dual dialogue typed the way a writer does it: each cue stands over its own column.
    void aTypedDualDialogueKeepsEachCueInItsColumn()
    {
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        QVERIFY(typeADualDialogue(world));
        verifyCuesInTheirColumns(controller);
    }

    // A cue of a dual dialogue given its kind again in the toolbar's pop-up restyles every cue of the
    // script; those of the dual dialogue stay over their columns, on screen and in a fresh layout, and
    // Undo and Redo give back the whole document before and after.
    void aDualCueTurnedInTheToolbarKeepsBothCuesInTheirColumns()
    {
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        QVERIFY(typeADualDialogue(world));
        const QStringList before = objectSnapshot(*controller.objectContext());
        BaseItem *cue = nullptr;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (!cue && item.insideDualStatement() && item.type() == ItemType::persona)
                cue = &item;
        });
        QVERIFY(cue);
        controller.selecting().select(*cue, 1, false);
        world.settle();
        Writer &writer = *world.writer();
        QCOMPARE(writer.transformButton()->itemText(0), locDirectlyItemName(cue->templateItem()));
        writer.transformButton()->mainAction(0);
        world.settle();
        verifyCuesInTheirColumns(controller);
        const QStringList after = objectSnapshot(*controller.objectContext());
        QVERIFY(after != before);

        controller.proxies().recreateProxiesAndRebootCanvases();
        controller.proxies().relayout();
        world.settle();
        verifyCuesInTheirColumns(controller);

        world.window->menuAction(MenuItemId::undo).trigger();
        world.settle();
        QCOMPARE(objectSnapshot(*controller.objectContext()), before);
        world.window->menuAction(MenuItemId::redo).trigger();
        world.settle();
        QCOMPARE(objectSnapshot(*controller.objectContext()), after);
        verifyCuesInTheirColumns(controller);
    }

    // A cue completed from the list, then a line, undone and redone step by step: every redo reaches
    // the script (no list opens to take the keyboard) and the cue comes back with the accepted name.
    void redoReplaysAnAcceptedCompletion()
    {
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*last, last->lastValidCaretOffset(), false);
        world.settle();
        const auto listShown = [] {
            const QWidgetList widgets = QApplication::allWidgets();
            return std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
                return dynamic_cast<CompletionTable *>(widget) && widget->isVisible();
            });
        };
        key(world, Qt::Key_Return);
        key(world, Qt::Key_S);
        typeInEditor(world, u"KITCHEN"_s);
        key(world, Qt::Key_Return);
        typeInEditor(world, u"Gulls."_s);
        key(world, Qt::Key_Return);
        key(world, Qt::Key_C);
        typeInEditor(world, u"AMOS"_s);
        key(world, Qt::Key_Return);
        key(world, Qt::Key_D);
        typeInEditor(world, u"Hello."_s);
        key(world, Qt::Key_Return);
        key(world, Qt::Key_C);
        const QString before = scriptText(controller);

        typeInEditor(world, u"AM"_s);
        QVERIFY(listShown());
        key(world, Qt::Key_Return);
        QVERIFY(!listShown());
        typeInEditor(world, u"Again."_s);
        const QString typed = scriptText(controller);
        QVERIFY2(typed.endsWith(u"AMOS\nAgain."_s), qPrintable(typed));

        int undos = 0;
        while (scriptText(controller) != before && undos < 8) {
            key(world, Qt::Key_Z, Qt::ControlModifier);
            ++undos;
        }
        QCOMPARE(scriptText(controller), before);
        for (int redo = 0; redo < undos; ++redo) {
            key(world, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(!listShown(), qPrintable(u"a list after redo %1"_s.arg(redo + 1)));
        }
        QCOMPARE(scriptText(controller), typed);
    }

    // Return at the end of the first column's speech, then a kind from the insertor (instead of Right
    // into the second column). "c" and a name fill the second column; another kind ends the block
    // and takes the untouched column with it. Either way no nameless cue is left behind, and no
    // character without a name appears.
    void returnAfterTheFirstColumnLeavesNoStrayCue_data()
    {
        QTest::addColumn<int>("kindKey");
        QTest::addColumn<bool>("dual");
        QTest::newRow("a cue fills the second column") << int(Qt::Key_C) << true;
        QTest::newRow("action ends the block") << int(Qt::Key_A) << false;
    }
    void returnAfterTheFirstColumnLeavesNoStrayCue()
    {
        QFETCH(int, kindKey);
        QFETCH(bool, dual);
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*last, last->lastValidCaretOffset(), false);
        world.settle();
        key(world, Qt::Key_Return);
        key(world, Qt::Key_S);
        typeInEditor(world, u"KITCHEN"_s);
        key(world, Qt::Key_Return);
        typeInEditor(world, u"Gulls."_s);
        key(world, Qt::Key_Return);
        key(world, Qt::Key_U);
        typeInEditor(world, u"BEN"_s);
        key(world, Qt::Key_Return);
        typeInEditor(world, u"Hello."_s);
        key(world, Qt::Key_Return);
        key(world, kindKey);
        if (dual) {
            typeInEditor(world, u"ANNA"_s);
            key(world, Qt::Key_Return);
            typeInEditor(world, u"Hi."_s);
        } else {
            typeInEditor(world, u"She leaves."_s);
        }
        world.settle();

        if (dual)
            verifyCuesInTheirColumns(controller);
        bool anyDual = false;
        QStringList cues;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            anyDual = anyDual || item.type() == ItemType::dualStatement;
            if (item.type() == ItemType::persona)
                cues << textOf(item);
        });
        QCOMPARE(anyDual, dual);
        const QStringList expectedCues = dual ? QStringList{u"BEN"_s, u"ANNA"_s} : QStringList{u"BEN"_s};
        QCOMPARE(cues, expectedCues);
        QStringList names;
        for (Charakter *charakter : Charakter::find(&controller.revision()))
            names << charakter->name();
        names.sort();
        const QStringList expectedNames = dual ? QStringList{u"ANNA"_s, u"BEN"_s} : QStringList{u"BEN"_s};
        QCOMPARE(names, expectedNames);
        if (!dual) {
            // The action follows the speech, as the last paragraph of the script.
            BaseItem *end = controller.rootItem().lastItemWithCaretPlaces();
            QVERIFY(end);
            QCOMPARE(end->type(), ItemType::general);
            QCOMPARE(textOf(*end), u"She leaves."_s);
        }
    }

    // The same for a dual dialogue imported from Fountain's "^".
    void anImportedDualDialogueKeepsEachCueInItsColumn()
    {
        QTemporaryDir folder;
        const QString script = folder.filePath(u"Kitchen.fountain"_s);
        QVERIFY(writeFile(script, "INT. KITCHEN - DAY\n\nGulls.\n\nBEN\nHello.\n\nANNA ^\nHi.\n"));
        WriteWorld::Options options;
        options.newDocument = true;
        options.importUrl = script;
        WriteWorld world(options);
        verifyCuesInTheirColumns(*world.controller);
    }

    // A new scene heading shows "INT. " before a word is typed; a prefix typed there replaces it.
    void aPrefixTypedIntoANewHeadingReplacesTheShownOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("heading");
        QTest::newRow("the same prefix") << u"INT. KITCHEN"_s << u"INT. KITCHEN"_s;
        QTest::newRow("in small letters") << u"int. kitchen"_s << u"INT. KITCHEN"_s;
        QTest::newRow("another prefix") << u"EXT. GARDEN"_s << u"EXT. GARDEN"_s;
        QTest::newRow("the combined prefix") << u"INT./EXT. CAR"_s << u"INT./EXT. CAR"_s;
        QTest::newRow("a place only") << u"KITCHEN"_s << u"INT. KITCHEN"_s;
        QTest::newRow("a prefix later in the text stays") << u"HALL INT. "_s << u"INT. HALL INT. "_s;
    }
    void aPrefixTypedIntoANewHeadingReplacesTheShownOne()
    {
        QFETCH(QString, typed);
        QFETCH(QString, heading);
        WriteWorld world;
        EditorController &controller = *world.controller;
        BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        QVERIFY(focusEditor(world));
        controller.selecting().select(*last, last->lastValidCaretOffset(), false);
        world.settle();
        key(world, Qt::Key_Return);
        key(world, Qt::Key_S); // the insertor's key for a scene heading
        BaseItem *made = controller.selecting().startItem();
        QVERIFY(made && made->type() == ItemType::intExt);
        QCOMPARE(textOf(*made), u"INT. "_s);
        typeInEditor(world, typed);
        QCOMPARE(textOf(*made).toUpper(), heading);
        QCOMPARE(controller.selecting().startItem(), made);
        QCOMPARE(controller.selection().startOffset(), qsizetype(heading.size()));
        // Undo takes the typing back to the prefilled heading.
        QTest::keyClick(&world.editor(), Qt::Key_Z, Qt::ControlModifier);
        world.settle();
        QCOMPARE(textOf(*made), u"INT. "_s);
    }
};

STORVANE_QTEST(WritePaneWritingTest)

#include "WritePaneWritingTest.moc"
