/*
 * Works the Write outline through its context menu, its delete and undo calls, its keys and its
 * touch bar, and checks both the script and the rows afterwards. Each test starts from a fresh
 * generated world; after a change it calls settle() and looks nodes up again through the outline's
 * tree before it compares them. Small helpers turn menus, items and the root's children into plain
 * values for these comparisons. The last test saves pictures of the outline for a screenplay and a
 * novel and checks row heights, so it depends on window activation and appearance as well.
 */
#include "WriteOutlineTestSupport.h"

#include "../../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "Editor/EditorNumbering.h"
#include "Kit/TouchBar/TouchBar.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Model/IntExt.h"
#include "Model/Scene.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Text/AttributedString.h"

#include <QMenu>

namespace {

// Gives one string per action in menu order and marks disabled ones in the text, so a single list
// comparison covers the entries, their order and whether they can be chosen.
QStringList menuTitles(QMenu &menu)
{
    QStringList shown;
    for (QAction *action : menu.actions())
        shown.push_back(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    return shown;
}

// An item without an attributed string and one with empty text both give an empty string; where
// the difference matters, callers ask attributedString() themselves.
QString shownTextOf(const BaseItem &item)
{
    const std::optional<AttributedString> text = item.attributedString();
    return text ? text->string() : QString();
}

// Walks only the root's direct children, so a scene nested deeper is not listed. Callers index the
// result without checking its size and so need a script with scenes at the top level.
std::vector<BaseItem *> scenesOf(EditorController &controller)
{
    std::vector<BaseItem *> scenes;
    for (BaseItem *child = controller.rootItem().firstChild(); child; child = child->next()) {
        if (child->type() == ItemType::scene)
            scenes.push_back(child);
    }
    return scenes;
}

} // namespace

class WriteOutlineViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theContextMenuFitsTheRowsKind()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        const QString selectAll = loc(LocalizedString::WRITE_OUTLINE_SELECT_ALL);
        const QString deleteItem = loc(LocalizedString::WRITE_OUTLINE_DELETE);
        auto *scene = static_cast<Scene *>(scenesOf(*world.controller)[0]);
        BaseItem *block = findItem(*world.controller, ItemType::statement);

        // The menu is built for the clicked item, so that has to be set before each
        // makeContextMenu().
        view.setClickedItem(outline.tree().nodeFor(*block));
        QCOMPARE(menuTitles(*view.makeContextMenu()), QStringList({selectAll, deleteItem}));

        view.setClickedItem(outline.tree().nodeFor(*scene));
        // The disabled entry expected next depends on the scene having no number yet.
        QVERIFY(!scene->numbered());
        QCOMPARE(menuTitles(*view.makeContextMenu()),
                 QStringList({selectAll, deleteItem, loc(LocalizedString::WRITE_OUTLINE_OMIT_NOT_NUMBERED) + " (disabled)"}));

        // The number is given through the scene's heading, its first child, and not through the
        // scene itself.
        world.controller->sceneNumbering().number(*static_cast<IntExt *>(scene->firstChild()), QStringLiteral("1"));
        world.settle();
        QVERIFY(scene->numbered());
        view.setClickedItem(outline.tree().nodeFor(*scene));
        // This menu is kept in a variable because one of its actions is triggered further down;
        // the others live only for their comparison.
        std::unique_ptr<QMenu> menu = view.makeContextMenu();
        QCOMPARE(menuTitles(*menu), QStringList({selectAll, deleteItem, loc(LocalizedString::WRITE_OUTLINE_OMIT)}));

        // Omitting collapses the scene's row; its menu then offers to show it again.
        view.expandNode(*outline.tree().nodeFor(*scene));
        // The row must be open first, or the collapse checked below would prove nothing.
        QVERIFY(view.isItemExpanded(outline.tree().nodeFor(*scene)));
        // Index 2 is the third entry, after "select all" and "delete": the omit action just
        // compared.
        menu->actions().at(2)->trigger();
        world.settle();
        QVERIFY(scene->omitted());
        QVERIFY(!view.isItemExpanded(outline.tree().nodeFor(*scene)));
        // An omitted scene is not merely closed, its row can no longer be opened.
        QVERIFY(!view.isExpandable(outline.tree().nodeFor(*scene)));
        view.setClickedItem(outline.tree().nodeFor(*scene));
        QCOMPARE(menuTitles(*view.makeContextMenu()),
                 QStringList({selectAll, deleteItem, loc(LocalizedString::WRITE_OUTLINE_UNOMIT)}));
    }

    void deleteRemovesExactlyItsItem()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        // Both neighbours must carry text, so that a deletion which also touched or merged them
        // would show in the comparisons below.
        BaseItem *general = findItem(*world.controller, ItemType::general, [](BaseItem &item) {
            return item.previous() && item.next() && item.previous()->attributedString() && item.next()->attributedString()
                && !shownTextOf(item).isEmpty();
        });
        QVERIFY(general);
        BaseItem *before = general->previous();
        BaseItem *after = general->next();
        const QString beforeText = shownTextOf(*before);
        const QString afterText = shownTextOf(*after);
        outline.outlineView().setClickedItem(outline.tree().nodeFor(*general));
        outline.outlineView().deleteNode();
        world.settle();
        QVERIFY(!general->attached());
        // The two neighbours must now be linked directly, with nothing left in the gap.
        QCOMPARE(before->next(), after);
        QCOMPARE(shownTextOf(*before), beforeText);
        QCOMPARE(shownTextOf(*after), afterText);
        QVERIFY(!outline.tree().nodeFor(*general));
        // Undo brings it back.
        outline.outlineView().undo();
        world.settle();
        // Undo may attach the same object again or leave a general item standing after the old
        // neighbour; either is accepted.
        QVERIFY(general->attached() || findItem(*world.controller, ItemType::general, [&](BaseItem &item) {
            return item.previous() == before;
        }));
    }

    void aLetterTypedInTheOutlineLandsInTheScript()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        BaseItem *general = findItem(*world.controller, ItemType::general, [](BaseItem &item) { return !shownTextOf(item).isEmpty(); });
        // With the caret at offset 0 the typed letter must come out in front of the old text.
        world.controller->selecting().select(*general, 0, false);
        world.settle();
        const QString before = shownTextOf(*general);
        world.window->activateWindow();
        view.setFocus();
        // An arrow key belongs to the outline and must leave the script as it is; only the letter
        // after it is passed on.
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(shownTextOf(*general), before);
        QTest::keyClick(&view, Qt::Key_Q, Qt::ShiftModifier, 0);
        world.settle();
        QCOMPARE(shownTextOf(*general), QStringLiteral("Q") + before);
        // The typed letter also moves the keyboard focus from the outline to the editor, so
        // further typing goes on there.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&world.editor()));
    }

    void theSelectionIsAnInsetRoundedBarGreyWhenInactive()
    {
        WriteWorld world(scriptOf(10));
        const OpaqueTableRowViewForSelectionHack &painter = outlineOf(world).outlineView().selectionPainter;
        // The bar is inset by 10 on the left and right only: x goes from 0 to 10 and the width
        // from 200 to 200 - 2 * 10 = 180, while y and height stay 26.
        QCOMPARE(OpaqueTableRowViewForSelectionHack::selectionRect(QRectF(0, 26, 200, 26)), QRectF(10, 26, 180, 26));
        QCOMPARE(painter.fillColor(true), painter.accent);
        const QColor grey = painter.fillColor(false);
        QCOMPARE(grey, grayscale(painter.accent, true));
        // Equal red, green and blue show that the inactive colour really is a grey, whatever the
        // accent of the platform.
        QCOMPARE(grey.red(), grey.green());
        QCOMPARE(grey.green(), grey.blue());
        QCOMPARE(painter.accent, toStrongAccent(QGuiApplication::palette().color(QPalette::Highlight)));
    }

    void theTouchBarStepsAndDeletes()
    {
        WriteWorld world(scriptOf(10));
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        const std::shared_ptr<TouchBarBuilder> bar = view.makeTouchBar();
        QCOMPARE(bar->identifiers(), (QStringList{"writerCards0", "writerCards1", "writerCards2", "writerCards3"}));
        // Looks the item up by identifier on each press. QVERIFY inside the lambda leaves only the
        // lambda, not the test.
        const auto press = [&](int button) {
            auto *item = dynamic_cast<CustomTouchBarItem *>(bar->touchbar().itemForIdentifier(
                QStringLiteral("writerCards%1").arg(button)));
            QVERIFY(item);
            item->button().press();
        };
        outline.outlineController().setLastSelectedNode(nullptr);
        // Delete without a last selected row does nothing.
        const QString before = rowKinds(view);
        press(2);
        world.settle();
        QCOMPARE(rowKinds(view), before);
        press(1);
        // The rows begin with thin gap, title page, gap, scene. Stepping forward from no selection
        // lands on row 1, then jumps over the gap at row 2 to row 3; stepping back returns to 1.
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>({1}));
        press(1);
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>({3}));
        press(0);
        QCOMPARE(view.selectedRowIndexes(), std::vector<int>({1}));
        // Delete removes the last selected row's item.
        BaseItem *scene = scenesOf(*world.controller).back();
        BaseItem *paragraph = outline.tree().nodeFor(*scene)->children().back()->item;
        // The scene's row is never expanded here: the delete button works from the last selected
        // node, not from a selected row.
        outline.outlineController().setLastSelectedNode(outline.tree().nodeFor(*paragraph));
        press(2);
        world.settle();
        QVERIFY(!paragraph->attached());
    }

    void screens()
    {
        {
            WriteWorld world(scriptOf(10));
            WriteOutline &outline = outlineOf(world);
            WriteOutlineView &view = outline.outlineView();
            const std::vector<BaseItem *> scenes = scenesOf(*world.controller);
            view.expandNode(*outline.tree().nodeFor(*scenes[0]));
            view.expandNode(*outline.tree().nodeFor(*scenes[1]));
            // The row number is computed after both scenes are expanded, since their children push
            // later rows down.
            view.selectRowIndexes({view.rowForItem(outline.tree().nodeFor(*scenes[1]))}, false);
            world.window->activateWindow();
            world.settle();
            // The picture is only checked to have been saved; its content is not compared with
            // anything.
            QVERIFY(!saveScreen(view, QStringLiteral("WriteOutlineScreenplay")).isEmpty());
            // The rows keep their heights: 1 for the thin gap, 14 between scenes, 26 for item rows.
            QCOMPARE(view.rectOfRow(0).height(), 1);
            QCOMPARE(view.rectOfRow(1).height(), 26);
            QCOMPARE(view.rectOfRow(2).height(), 14);
            // A second window takes the activation away, so the next picture shows the selection
            // in its inactive colour.
            QWidget other;
            other.show();
            other.activateWindow();
            QApplication::setActiveWindow(&other);
            QVERIFY(!saveScreen(view, QStringLiteral("WriteOutlineScreenplayInactive")).isEmpty());
            {
                ApplicationAppearance dark(Appearance::Dark);
                world.settle();
                QVERIFY(!saveScreen(view, QStringLiteral("WriteOutlineScreenplayDark")).isEmpty());
            }
        }
        WriteWorld::Options options;
        options.templateName = QStringLiteral("Novel");
        WriteWorld world(options);
        WriteOutline &outline = outlineOf(world);
        WriteOutlineView &view = outline.outlineView();
        for (BaseItem *child = world.controller->rootItem().firstChild(); child; child = child->next()) {
            // An item may have no node, and a node may have nothing to open; both are skipped.
            if (OutlineNode *node = outline.tree().nodeFor(*child); node && view.isExpandable(node))
                view.expandNode(*node);
        }
        world.settle();
        QVERIFY(!saveScreen(view, QStringLiteral("WriteOutlineBook")).isEmpty());
        // Declared after the world, so it is destroyed before the world and its view.
        ApplicationAppearance dark(Appearance::Dark);
        world.settle();
        QVERIFY(!saveScreen(view, QStringLiteral("WriteOutlineBookDark")).isEmpty());
    }
};

STORVANE_QTEST(WriteOutlineViewTest)

#include "WriteOutlineViewTest.moc"
