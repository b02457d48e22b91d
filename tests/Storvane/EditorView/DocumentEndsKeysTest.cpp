// Ctrl+Home and Ctrl+End in the page editor, with and without Shift, after a click elsewhere; and
// Shift+Tab, which is no editing key.
#include "EditorInputTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Text/TextUnits.h"
#include "EditorView/EditingCommands.h"
#include "EditorView/PageView.h"

#include <QTest>

using namespace EditorInputTestSupport;

namespace {

// A caret place in the document. A null item means none was found, so tests check `item` before
// they call text().
struct ItemOffset
{
    BaseItem *item = nullptr;
    qsizetype offset = 0;
};

ItemOffset firstPlace(EditorController &controller)
{
    BaseItem *first = controller.rootItem().firstItemWithCaretPlaces();
    // The first place lies behind the static prefix, not at 0: with a prefix of 3 characters the
    // caret starts at offset 3.
    return {first, first ? TextUnits::characterCount(first->staticPrefix()) : 0};
}

ItemOffset lastPlace(EditorController &controller)
{
    BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
    return {last, last ? last->lastValidCaretOffset() : 0};
}

// The selection as "start text@offset..end text@offset", texts cut to 12 characters.
QString selectionText(EditorController &controller)
{
    const Selection &selection = controller.selection();
    const auto end = [](BaseItem *item, qsizetype offset) {
        // A missing item prints as "-", so a lost selection reads "-..-" in the failure message
        // instead of crashing the test.
        return item ? textOf(*item).left(12) + u'@' + QString::number(offset) : QStringLiteral("-");
    };
    return end(selection.startItem(), selection.startOffset()) + QStringLiteral("..")
        + end(selection.endItem(), selection.endOffset());
}

// Builds the expected string in the format of selectionText(), so a mismatch prints both places.
// Neither item may be null.
QString text(const ItemOffset &start, const ItemOffset &end)
{
    return textOf(*start.item).left(12) + u'@' + QString::number(start.offset) + QStringLiteral("..")
        + textOf(*end.item).left(12) + u'@' + QString::number(end.offset);
}

// A click with the pointer a few characters into the middle paragraph of the script.
ItemOffset clickInTheMiddle(EditorViewWorld &world)
{
    EditorController &controller = *world.controller;
    std::vector<BaseItem *> paragraphs;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == ItemType::general && textOf(item).size() > 20)
            paragraphs.push_back(&item);
    });
    if (paragraphs.empty())
        return {};
    // With an even number this takes the later of the two middle ones: 5 paragraphs give index 2,
    // and so do 4.
    BaseItem &item = *paragraphs[paragraphs.size() / 2];
    const PageRect rect = controller.pageQueries().pageRectsFor(item).front();
    // Pages far from the visible area have no view, so scrolling and settling must come before
    // viewFor(), or there would be no page widget to click.
    world.view->scrollTo(rect);
    world.settle();
    // On the first line, a little in from its left end.
    const QPointF point(rect.canonical.left() + 40, rect.canonical.top() + 4);
    PageView *page = world.view->viewFor(*rect.page);
    // The rect is in unzoomed page coordinates, while mouse events take widget pixels. At a zoom
    // factor of 2, the point (140, 54) is clicked at (280, 108).
    const QPoint at = (point * world.view->zoomFactor()).toPoint();
    QTest::mousePress(page, Qt::LeftButton, {}, at);
    QTest::mouseRelease(page, Qt::LeftButton, {}, at);
    world.settle();
    // The place is read back from the selection rather than worked out from the click, so the
    // tests don't depend on which letter lies under the pointer.
    return {controller.selecting().startItem(), controller.selection().startOffset()};
}

bool caretShown(EditorViewWorld &world)
{
    const std::optional<QRectF> caret = world.view->absCaretRect();
    return caret && QRectF(world.view->visibleRect()).intersects(*caret);
}

} // namespace

class DocumentEndsKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and data row. The flag is static and would
    // otherwise carry over between them.
    void init() { EditingCommands::setLastSelectorWasCancelOperation(false); }

    void ctrlEndAndCtrlHomeReachTheEndsOfTheScript_data()
    {
        // A row's values must have exactly the column's type, so the key travels as an int and is
        // cast back for keyClick().
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << false;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << false;
        QTest::newRow("Shift+Ctrl+End") << int(Qt::Key_End) << true;
        QTest::newRow("Shift+Ctrl+Home") << int(Qt::Key_Home) << true;
    }
    void ctrlEndAndCtrlHomeReachTheEndsOfTheScript()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        EditorViewWorld world(4, QSize(1000, 700), 5);
        EditorController &controller = *world.controller;
        QVERIFY(focus(world));
        const ItemOffset clicked = clickInTheMiddle(world);
        QVERIFY(clicked.item);
        const ItemOffset end = key == Qt::Key_End ? lastPlace(controller) : firstPlace(controller);
        QVERIFY(end.item && end.item != clicked.item);

        QTest::keyClick(world.view, Qt::Key(key), shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        world.settle();
        // Without Shift the selection collapses onto the target. With Shift the clicked place
        // stays one end, and the start is the earlier place in the document: the click for End,
        // the target for Home.
        if (!shift)
            QCOMPARE(selectionText(controller), text(end, end));
        else if (key == Qt::Key_End)
            QCOMPARE(selectionText(controller), text(clicked, end));
        else
            QCOMPARE(selectionText(controller), text(end, clicked));
        // The editor scrolled to the caret.
        if (!shift)
            QVERIFY(caretShown(world));
    }

    // A writer's Ctrl+End after a click, then typing: the words end the script.
    void wordsTypedAfterCtrlEndEndTheScript()
    {
        EditorViewWorld world(3, QSize(1000, 700), 5);
        EditorController &controller = *world.controller;
        QVERIFY(focus(world));
        const ItemOffset clicked = clickInTheMiddle(world);
        QVERIFY(clicked.item);
        const QString clickedText = textOf(*clicked.item);
        BaseItem *last = lastPlace(controller).item;
        const QString lastText = textOf(*last);
        // The typing follows with no settle() in between, so the caret must have moved by the time
        // the first letter arrives.
        QTest::keyClick(world.view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(world.view, QStringLiteral(" THE END"));
        world.settle();
        QCOMPARE(textOf(*last), lastText + QStringLiteral(" THE END"));
        QCOMPARE(textOf(*clicked.item), clickedText);
    }

    // Shift+Tab types nothing, not even where Tab types a tab, and keeps the keyboard in the editor.
    void shiftTabIsNoEditingKey()
    {
        EditorViewWorld world(2, QSize(1000, 700), 5);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        QVERIFY(focus(world));
        const QString before = textOf(*item);
        controller.selecting().select(*item, 0, true);
        world.settle();
        // Qt reports Shift+Tab as Key_Backtab and by default moves the focus to the previous
        // widget with it; hence the focus check below.
        QTest::keyClick(world.view, Qt::Key_Backtab, Qt::ShiftModifier);
        world.settle();
        QCOMPARE(textOf(*item), before);
        QCOMPARE(controller.selecting().startItem(), item);
        QCOMPARE(controller.selection().startOffset(), qsizetype(0));
        QVERIFY2(world.view->hasFocus(), "Shift+Tab moves no focus");
        // Tab there types the tab.
        QTest::keyClick(world.view, Qt::Key_Tab);
        // The caret still stands at 0, so the tab lands in front of the old text. This shows that
        // the place does accept a tab.
        QCOMPARE(textOf(*item), QLatin1Char('\t') + before);
    }
};

STORVANE_QTEST(DocumentEndsKeysTest)

#include "DocumentEndsKeysTest.moc"
