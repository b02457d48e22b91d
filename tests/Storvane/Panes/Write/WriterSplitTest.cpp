/*
 * Drives a live Writer pane through its split commands, its two splitters and its background
 * colour, then compares the resulting geometry, zoom and colours with expected values. The tests
 * build their own WriteWorld, change the pane and call settle() before measuring, because layout
 * follows the change with a delay. Expected values come mostly from data tables: a slot whose name
 * ends in _data fills the rows that the slot of the same name fetches. Stored settings go through
 * UserDefaults::standard(), which the tests share, so what one test writes there can reach the
 * next.
 */
#include "WriterTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Panes/Write/PaneView.h"
#include "Panes/Write/WriteBackgroundView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"

#include "Foundation/UserDefaults.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <algorithm>

namespace {

// Looks the item up by its internal name. A toolbar without such an item gives false, the same
// answer as for a hidden one.
bool zoomItemShown(Writer &writer)
{
    for (SimpleToolbarItem *item : writer.mainSimpleToolbar()->items()) {
        if (item->name == QStringLiteral("_ZOOM"))
            return !item->isHidden();
    }
    return false;
}

// Brings a fresh, unsplit writer into the given state. For SplitState::none it runs no command, so
// it does not undo a split that already exists.
void apply(Writer &writer, SplitState state)
{
    if (state == SplitState::vertical)
        writer.verticalSplitView();
    else if (state == SplitState::horizontal)
        writer.horizontalSplitView();
}

// Counts the controller's delegates whose id is one of this writer's editor views. A closed editor
// that stayed registered is not found here, since the ids are compared with the current views, but
// a view registered twice counts twice.
int registeredEditors(EditorController &controller, Writer &writer)
{
    int count = 0;
    for (EditorDelegate *delegate : controller.delegates().allDelegates()) {
        const auto &views = writer.editorViews();
        count += std::count(views.begin(), views.end(), delegate->editorDelegateId());
    }
    return count;
}

} // namespace

// QtTest runs the private slots as tests, and a test with a data slot once for each of its rows.
class WriterSplitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A command repeated in its own state removes the split, while the other command turns it
    // directly. The states travel as int, so SplitState needs no registration as a meta type.
    // fitsWidth tells whether the first editor ends in the fit-width zoom or keeps the zoom set
    // before the command.
    void theSplitCommandsMoveBetweenTheThreeStates_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("verticalCommand");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("fitsWidth");
        using S = SplitState;
        QTest::newRow("one, side by side") << int(S::none) << true << int(S::vertical) << true;
        QTest::newRow("one, one above the other") << int(S::none) << false << int(S::horizontal) << true;
        QTest::newRow("side by side, again") << int(S::vertical) << true << int(S::none) << true;
        QTest::newRow("side by side, one above the other") << int(S::vertical) << false << int(S::horizontal) << true;
        // Leaving the horizontal split keeps the zoom, in this row and the next. Starting from one
        // editor or from the vertical split leads to the fitted zoom.
        QTest::newRow("one above the other, side by side") << int(S::horizontal) << true << int(S::vertical) << false;
        QTest::newRow("one above the other, again") << int(S::horizontal) << false << int(S::none) << false;
    }
    void theSplitCommandsMoveBetweenTheThreeStates()
    {
        QFETCH(int, from);
        QFETCH(bool, verticalCommand);
        QFETCH(int, to);
        QFETCH(bool, fitsWidth);
        WriteWorld world;
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        apply(writer, SplitState(from));
        world.settle();
        // Confirms the starting state first, so a failure here is not mistaken for one of the
        // command under test.
        QCOMPARE(writer.paneDescription()->splitted, SplitState(from));
        // Zoom 6 is set after the first split, which may have fitted the width itself. Only the
        // second command can then turn 6 into fitWidthIndex().
        for (EditorView *view : writer.editorViews())
            view->zoom(6);
        if (verticalCommand)
            writer.verticalSplitView();
        else
            writer.horizontalSplitView();
        world.settle();

        const bool split = SplitState(to) != SplitState::none;
        QCOMPARE(writer.paneDescription()->splitted, SplitState(to));
        QCOMPARE(writer.editorViews().size(), std::size_t(split ? 2 : 1));
        // One registration for each visible editor: going from two editors to one must also take
        // the dropped editor's delegate out of the controller.
        QCOMPARE(registeredEditors(controller, writer), split ? 2 : 1);
        QCOMPARE(zoomItemShown(writer), !split);
        QCOMPARE(writer.editorViews().front()->zoomIndex(), fitsWidth ? fitWidthIndex() : 6);
        // The active view must be an editor that still exists, and after a command it is the first
        // one.
        QCOMPARE(writer.editorViewValve().activeView.data(), writer.editorViews().front());
        if (split) {
            QSplitter *editors = writer.newSplitView();
            QVERIFY(editors);
            // The names run opposite to Qt's: a vertical split has a vertical divider, so its
            // editors lie side by side, which is Qt::Horizontal for a QSplitter.
            QCOMPARE(editors->orientation(), SplitState(to) == SplitState::vertical ? Qt::Horizontal : Qt::Vertical);
            QCOMPARE(editors->geometry(), writer.backgroundView()->rect());
            for (EditorView *view : writer.editorViews())
                QCOMPARE(view->pageViews().size(), writer.editorViews().front()->pageViews().size());
        } else {
            // Without a split there is no inner splitter at all, and the single editor's scroll
            // area fills the background by itself.
            QVERIFY(!writer.newSplitView());
            QCOMPARE(writer.editorViews().front()->scrollArea()->geometry(), writer.backgroundView()->rect());
        }
    }

    void aSplitShowsTheSamePlaceInBothEditors()
    {
        WriteWorld::Options options;
        // A scroll bar clamps to its range, so the text must be long enough for the value 700
        // below.
        options.pages = 6;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        writer.editorViews().front()->scrollArea()->verticalScrollBar()->setValue(700);
        writer.verticalSplitView();
        world.settle();
        // Both show the top line the single editor showed, in the fitted zoom of the narrower editors.
        const int first = writer.editorViews()[0]->visibleRect().top();
        // Two pixels of difference are allowed between the editors. The message gives the second
        // editor's top, to be compared with the first.
        QVERIFY2(qAbs(writer.editorViews()[1]->visibleRect().top() - first) <= 2,
                 qPrintable(QString::number(writer.editorViews()[1]->visibleRect().top())));
        // Two editors that both jumped to the top would agree as well, so the common place must
        // also lie below the start.
        QVERIFY(first > 0);
        QVERIFY(!saveScreen(*world.window, QStringLiteral("WriteSplitSideBySide")).isEmpty());
        writer.horizontalSplitView();
        world.settle();
        QVERIFY(!saveScreen(*world.window, QStringLiteral("WriteSplitOneAboveTheOther")).isEmpty());
    }

    // The sign of fromEnd picks the end to count from. -230 means position 230 from the start, and
    // 230 means the width less 230.
    void theEditorDividerKeeps230FromEitherEnd_data()
    {
        QTest::addColumn<int>("proposed");
        QTest::addColumn<int>("fromEnd"); // the expected position, counted from the far end when positive
        QTest::newRow("too near the start") << 100 << -230;
        QTest::newRow("free") << 300 << -300;
        QTest::newRow("too near the end") << 100000 << 230;
    }
    void theEditorDividerKeeps230FromEitherEnd()
    {
        QFETCH(int, proposed);
        QFETCH(int, fromEnd);
        WriteWorld world;
        Writer &writer = *world.writer();
        writer.paneView()->resize(1600, 800);
        writer.verticalSplitView();
        world.settle();
        QSplitter &editors = *writer.newSplitView();
        const int width = editors.width();
        // Makes the "free" row meaningful: with more than 600 pixels, position 300 lies beyond 230
        // from both ends.
        QVERIFY(width > 2 * 300);
        // The huge proposal is cut to the real width. For a width of 1000, 100000 becomes sizes of
        // 1000 and 0, and the delegate must bring the first back to 770.
        const int wanted = std::min(proposed, width);
        editors.setSizes({wanted, std::max(0, width - wanted)});
        // setSizes() does not emit splitterMoved, so the delegate is called by hand, as a drag
        // would do it.
        writer.editorSplitViewDelegate()->splitterMoved(editors.sizes().front());
        world.settle();
        const int expected = fromEnd < 0 ? -fromEnd : width - fromEnd;
        QCOMPARE(editors.sizes().front(), expected);
        // The limits on their own: a least position of 12 is raised to 230, and a greatest of 1000
        // is lowered by 230 to 770.
        QCOMPARE(EditorSplitViewDelegate::constrainMinCoordinate(12), 230);
        QCOMPARE(EditorSplitViewDelegate::constrainMaxCoordinate(1000), 770);
    }

    // A stored zero counts as nothing stored and gives 320. Other values are held between 150 and
    // 450, so 90 opens at 150 and 900 at 450.
    void theOutlineColumnOpensAtTheStoredWidth_data()
    {
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing stored") << -1 << 320;
        QTest::newRow("zero") << 0 << 320;
        QTest::newRow("a width") << 280 << 280;
        QTest::newRow("below the least") << 90 << 150;
        QTest::newRow("beyond the most") << 900 << 450;
    }
    void theOutlineColumnOpensAtTheStoredWidth()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        // Wide enough for the widest outline beside the editor column and its toolbar.
        WriteWorld::Options options;
        // The world is left unsettled so that the width can be stored before the settle() below
        // lays out the columns.
        options.settled = false;
        options.windowSize = QSize(1600, 1000);
        WriteWorld world(options);
        if (stored >= 0)
            UserDefaults::standard().setNumber(defaultLeftSplitViewKey, stored);
        world.settle();
        Writer &writer = *world.writer();
        QCOMPARE(writer.leftView()->width(), expected);
        QCOMPARE(writer.inspectorParentView()->width(), 250);
        // A QSplitter keeps handle 0 hidden, so handle 1 is the divider after the outline and
        // handle 2 the one before the inspector. The inspector's is disabled because that column
        // stays at 250.
        QVERIFY(!writer.splitView()->handle(2)->isEnabled());
        QVERIFY(writer.splitView()->handle(1)->isEnabled());
    }

    void theColumnsKeepTheirWidthsAndTheDraggedOutlineWidthIsStored()
    {
        // Wide enough for the widest outline beside the editor column and its toolbar.
        WriteWorld::Options options;
        options.windowSize = QSize(1600, 1000);
        WriteWorld world(options);
        Writer &writer = *world.writer();
        QSplitter &columns = *writer.splitView();
        // The middle column takes what the outline and inspector leave: a total of 1600 would give
        // 300, 1050 and 250.
        const int total = columns.width();
        columns.setSizes({300, total - 300 - 250, 250});
        // Sent by hand because setSizes() emits no signal. The arguments are the new position and
        // the handle's index, and the writer answers by storing the outline's width.
        Q_EMIT columns.splitterMoved(300, 1);
        QCOMPARE(UserDefaults::standard().number(defaultLeftSplitViewKey), std::optional<double>(300));
        // Dragged past its limits the outline stops at 150 and 450.
        columns.setSizes({60, total - 60 - 250, 250});
        // No splitterMoved is sent for this size or the next, so the limits have to hold without
        // it.
        QCOMPARE(writer.leftView()->width(), 150);
        columns.setSizes({700, total - 700 - 250, 250});
        QCOMPARE(writer.leftView()->width(), 450);
        // Back to a width inside the limits, so that the resize below has a known outline width to
        // preserve.
        columns.setSizes({300, total - 300 - 250, 250});

        // A wider window widens only the editor column.
        const int editor = writer.middleView()->width();
        writer.paneView()->resize(writer.paneView()->width() + 200, writer.paneView()->height());
        world.settle();
        QCOMPARE(writer.leftView()->width(), 300);
        QCOMPARE(writer.inspectorParentView()->width(), 250);
        QCOMPARE(writer.middleView()->width(), editor + 200);
        // The editor re-fits its width to the wider column.
        QCOMPARE(writer.editorViews().front()->width(), writer.editorViews().front()->clipView()->width());
    }

    // The dark paper setting counts only under the dark appearance, where it wins over a paper
    // colour too. In the other cases a paper colour is darkened by the factor 0.93, and without
    // one the grey of 0.93 is used.
    void theBackgroundFollowsPaperAndAppearance_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("darkPaper");
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QColor>("expected");
        const QColor paper(200, 180, 100);
        const QColor darkened = darker(paper, 0.93);
        const QColor grey93 = QColor::fromRgbF(0.93f, 0.93f, 0.93f);
        const QColor grey10 = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
        QTest::newRow("light, default paper") << false << false << false << grey93;
        QTest::newRow("light, a paper colour") << false << false << true << darkened;
        QTest::newRow("light, dark paper asked") << false << true << true << darkened;
        QTest::newRow("dark, paper stays light") << true << false << true << darkened;
        QTest::newRow("dark with dark paper, a paper colour") << true << true << true << grey10;
        QTest::newRow("dark with dark paper, default paper") << true << true << false << grey10;
    }
    void theBackgroundFollowsPaperAndAppearance()
    {
        QFETCH(bool, dark);
        QFETCH(bool, darkPaper);
        QFETCH(bool, paper);
        QFETCH(QColor, expected);
        WriteWorld world;
        Writer &writer = *world.writer();
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        UserDefaults::standard().setString(QStringLiteral("darkPaper"), darkPaper ? QStringLiteral("1") : QStringLiteral("0"));
        // An empty optional stands for the default paper. The appearance, the setting and this
        // colour are all in place before updateBackground() combines them.
        writer.backgroundView()->specialColor = paper ? std::optional<QColor>(QColor(200, 180, 100)) : std::nullopt;
        writer.backgroundView()->updateBackground();
        // rgb() compares the 8-bit channels, as QColor's own equality also looks at the colour
        // spec and finer channel values. The palette is checked as well, since a right
        // backgroundColor() alone does not show that the widget received it.
        QCOMPARE(writer.backgroundView()->backgroundColor().rgb(), expected.rgb());
        QCOMPARE(writer.backgroundView()->palette().color(QPalette::Window).rgb(), expected.rgb());
        // Removed so that the following rows and tests do not inherit the setting.
        UserDefaults::standard().remove(QStringLiteral("darkPaper"));
    }

    // Does not assume whether the controller has a paper colour: the expected background is worked
    // out for either case, by the same rule as in the table above.
    void thePaneTakesTheControllersPaperColour()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        QCOMPARE(writer.backgroundView()->specialColor, world.controller->appearance().backgroundColor());
        QCOMPARE(writer.backgroundView()->backgroundColor().rgb(),
                 world.controller->appearance().backgroundColor() ? darker(*world.controller->appearance().backgroundColor(), 0.93).rgb()
                                                     : QColor::fromRgbF(0.93f, 0.93f, 0.93f).rgb());
    }
};

// The class is declared with Q_OBJECT in a .cpp, so moc's output has to be included after it.
STORVANE_QTEST(WriterSplitTest)

#include "WriterSplitTest.moc"
