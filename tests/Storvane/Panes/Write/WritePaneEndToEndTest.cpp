// The Write pane as the user meets it: a document window with the outline, the page editor and the
// inspector, driven by mouse clicks and keys, the location question answered in its alert.
#include "WriterTestSupport.h"

#include "../../EditorView/EditorInputTestSupport.h"
#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/LocationRenameAlert.h"
#include "Panes/Write/Outline/OutlineNode.h"
#include "Panes/Write/Outline/OutlineTree.h"
#include "Panes/Write/Outline/WriteOutline.h"
#include "Panes/Write/Outline/WriteOutlineView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorLocations.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Selection/Selection.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace EditorInputTestSupport;

namespace {

// Two scenes at the same harbour, long enough together for three pages.
QString harbourScript(int paragraphsPerScene)
{
    QString text;
    for (const QString &heading : {u"INT. HARBOUR - DAY"_s, u"EXT. HARBOUR - DAY"_s}) {
        text += u"S\n  H \"%1\"\n"_s.arg(heading);
        for (int i = 0; i < paragraphsPerScene; ++i)
            text += u"  G \"The tide comes in, slowly, and the boats rise with it while the gulls wait.\"\n"_s;
    }
    return text;
}

std::vector<BaseItem *> scenes(EditorController &controller)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == ItemType::scene)
            found.push_back(&item);
    });
    return found;
}

BaseItem *headingOf(BaseItem &scene)
{
    BaseItem *first = scene.firstChild();
    return first && first->type() == ItemType::intExt ? first : nullptr;
}

QString locationOfScene(BaseItem &scene)
{
    auto *own = dynamic_cast<Scene *>(&scene);
    return own && own->location() ? own->location()->fullName() : u"-"_s;
}

// The two headings with their scenes' locations, and the revision's locations by name.
QString endToEndState(EditorController &controller)
{
    QStringList parts;
    for (BaseItem *scene : scenes(controller))
        parts << textOf(*headingOf(*scene)) + u" @"_s + locationOfScene(*scene);
    QStringList locations;
    for (Location *location : Location::find(controller.revision()))
        locations << location->fullName();
    locations.sort();
    return parts.join(u" | "_s) + u"; L: "_s + locations.join(u", "_s);
}

// The widget's frame in the window's coordinates.
QRect frameInWindow(const QWidget &widget, const QWidget &window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

} // namespace

class WritePaneEndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renamingASharedLocationFromTheEditor()
    {
        WriteWorld::Options options;
        options.outline = harbourScript(38);
        // The screen at the end is for a person: the system's dictionary marks only real misspellings.
        options.dictionary = FixtureSpellChecker::Dictionary::system;
        WriteWorld world(options);
        SVWindow &window = *world.window;
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        EditorView &editor = world.editor();
        QCOMPARE(controller.statistics().numberOfPages(), qsizetype(3));

        // The pane shows its three columns side by side: outline, editor, inspector.
        auto &outline = dynamic_cast<WriteOutline &>(*writer.outlineColumn());
        WriteOutlineView &outlineView = outline.outlineView();
        QVERIFY(outlineView.isVisible() && editor.isVisible() && writer.inspectorPaneView()->isVisible());
        const QRect left = frameInWindow(outlineView, window);
        const QRect middle = frameInWindow(*editor.scrollArea(), window);
        const QRect right = frameInWindow(*writer.inspectorParentView(), window);
        QVERIFY(left.width() > 100 && middle.width() > 300 && right.width() > 100);
        QVERIFY2(left.right() < middle.left() && middle.right() < right.left(),
                 qPrintable(u"%1 %2 %3"_s.arg(left.x()).arg(middle.x()).arg(right.x())));

        // The scenes' headings were typed before: each scene has its location, both the same one.
        const std::vector<BaseItem *> both = scenes(controller);
        QCOMPARE(both.size(), std::size_t(2));
        for (BaseItem *scene : both)
            controller.locations().updateLocations(headingOf(*scene), [] {});
        world.settle();
        QCOMPARE(endToEndState(controller), u"INT. HARBOUR - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY"
                                    u"; L: HARBOUR, HARBOUR - DAY"_s);

        // A click on a scene's row puts the caret in that scene after the outline's 1 ms step.
        const auto clickRow = [&](BaseItem &scene) {
            OutlineNode *node = outline.tree().nodeFor(scene);
            QVERIFY(node);
            const int row = outlineView.rowForItem(node);
            QVERIFY(row >= 0);
            outlineView.scrollRowToVisible(row);
            const QPoint at = outlineView.rectOfRow(row).center();
            QTest::mouseClick(outlineView.viewport(), Qt::LeftButton, {}, at);
        };
        clickRow(*both[1]);
        QVERIFY(controller.selecting().startItem()->enclosingScene() != both[1]);
        world.documents->queue.advance(1);
        QApplication::processEvents();
        QCOMPARE(static_cast<BaseItem *>(controller.selecting().startItem()->enclosingScene()), both[1]);
        clickRow(*both[0]);
        world.documents->queue.advance(1);
        world.settle();
        BaseItem &heading = *headingOf(*both[0]);
        QCOMPARE(controller.selecting().startItem(), &heading);

        // Keys typed into the focused editor change the heading's place.
        window.activateWindow();
        editor.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&editor));
        QTest::keyClick(&editor, Qt::Key_End);
        world.settle();
        for (int i = 0; i < int(u"HARBOUR - DAY"_s.size()); ++i)
            QTest::keyClick(&editor, Qt::Key_Backspace);
        QTest::keyClicks(&editor, u"DOCKS - DAY"_s);
        world.settle();
        QCOMPARE(textOf(heading), u"INT. DOCKS - DAY"_s);
        QVERIFY(!writer.locationRenameAlert()->shownBox());

        // Moving the caret out of the heading asks.
        QTest::keyClick(&editor, Qt::Key_Escape);
        QTest::keyClick(&editor, Qt::Key_Down);
        world.settle();
        QVERIFY(controller.selecting().startItem() != &heading);
        QMessageBox *question = writer.locationRenameAlert()->shownBox();
        QVERIFY(question);
        QVERIFY(question->isVisible());
        QCOMPARE(question->informativeText(),
                 u"Scenes using HARBOUR: 2. Rename the location to DOCKS in all of them, or create DOCKS as a new "
                 "location for this scene only?"_s);
        QAbstractButton *rename = question->buttons().front();
        QCOMPARE(rename->text(), u"Rename Everywhere"_s);
        QTest::mouseClick(rename, Qt::LeftButton);
        world.settle();
        QVERIFY(!writer.locationRenameAlert()->shownBox());
        QCOMPARE(endToEndState(controller),
                 u"INT. DOCKS - DAY @DOCKS - DAY | EXT. DOCKS - DAY @DOCKS - DAY; L: DOCKS, DOCKS - DAY"_s);

        // One undo takes the rename back; the typed heading stays.
        QAction &undo = window.menuAction(MenuItemId::undo);
        QVERIFY(window.validateMenuItem(MenuItemId::undo));
        undo.trigger();
        world.settle();
        QCOMPARE(endToEndState(controller),
                 u"INT. DOCKS - DAY @HARBOUR - DAY | EXT. HARBOUR - DAY @HARBOUR - DAY; L: HARBOUR, HARBOUR - DAY"_s);
        QVERIFY(!writer.locationRenameAlert()->shownBox());
        QVERIFY(!saveScreen(window, u"WritePaneEndToEnd"_s).isEmpty());
    }
};

STORVANE_QTEST(WritePaneEndToEndTest)

#include "WritePaneEndToEndTest.moc"
