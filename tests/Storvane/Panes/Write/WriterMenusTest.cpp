/*
 * Tests the menu rows of the Write pane against a live window: which rows are registered, when
 * each is enabled, hidden or checked, and what performing it does to the document, the view and
 * the clipboard. Each test builds its own WriteWorld, brings the caret, revision or focus into
 * place through the EditorController, and drives the rows through perform or validateMenuItem. The
 * large table test compares one text of the whole menu state per situation, and the later tests
 * follow single commands. Work in the editor goes through in steps, so settle() has to run between
 * a change and the checks that depend on its result. The clipboard and the recorded outline items
 * are shared by the process and are cleared before use.
 */
#include "WriterMenusTestSupport.h"

#include "support/ObjectSnapshot.h"
#include "support/QtTestRegistry.h"

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuManager.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/Writer.h"
#include "EditorView/Find.h"
#include "EditorView/FormatAssistant.h"
#include "EditorView/FormatProblems.h"
#include "Panes/Write/WriteOutlineColumn.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/Persona.h"
#include "Model/Scene.h"
#include "Model/Root.h"
#include "Model/Revision.h"
#include "Services/Constants.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;
using WriterMenus::perform;

namespace {

// Where the caret or the selection is, and what was done before the menus are read.
enum class Situation {
    // No case of its own in prepare: the default branch puts the caret on page 1 and selects
    // nothing.
    caretInText,
    caretInHeading,
    range,
    // One step back from the revision the world opens at, so the table needs at least one further
    // revision for it.
    previousRevision,
    twoPages,
    // Page 2 is locked and the caret then moves to page 1, so LockPage is still offered and
    // UnlockPage is not.
    otherPageLocked,
    // Page 2 is locked and the caret returns to it, which swaps the two: UnlockPage is offered and
    // LockPage is not.
    caretPageLocked,
    allLocked,
    // The same caret as caretInText, but with text on the clipboard, so that Paste is the one row
    // to differ.
    pasteable,
};

// Brings a fresh world into the given situation and settles it, so the menus can be read right
// after the call. QVERIFY returns from this function alone when it fails; the failure is recorded,
// but the calling test goes on.
void prepare(WriteWorld &world, Situation situation)
{
    EditorController &controller = *world.controller;
    // The step back comes before the switch and is settled first, because it changes the revision
    // in which the caret is placed. The switch has no case for it and falls to the default, which
    // puts the caret on page 1.
    if (situation == Situation::previousRevision) {
        QVERIFY(controller.revisions().previousRevision().ok());
        world.settle();
    }
    switch (situation) {
    case Situation::caretInHeading:
        // Offset 0 in the first heading found is enough: the row under test asks for the kind of
        // paragraph the caret is in, not for selected text.
        controller.selecting().select(*WriterMenus::item(controller, ItemType::intExt), 0, false);
        break;
    case Situation::range:
        controller.find().goTo(1);
        // Three steps to the right from the start of page 1 select a short range, which is what
        // turns on Copy, Cut and FindSelection in the table.
        for (int step = 0; step < 3; ++step)
            controller.caret().moveRightAndModifySelection();
        break;
    case Situation::twoPages:
        controller.find().goTo(1);
        perform(*world.window, MenuItemId::menuTwoPageView);
        break;
    case Situation::otherPageLocked:
    case Situation::caretPageLocked:
        // The lock applies to the page of the caret, so the caret goes to page 2 before
        // lockPage(). The layout is settled before the second goTo, since locking lays the pages
        // out again and the caret has to land in the new layout.
        controller.find().goTo(2);
        controller.pageFrame().lockPage();
        world.settle();
        // For otherPageLocked the caret ends on page 1, away from the lock; for caretPageLocked it
        // goes to page 2 again.
        controller.find().goTo(situation == Situation::otherPageLocked ? 1 : 2);
        break;
    case Situation::allLocked:
        controller.pageFrame().lockPages();
        world.settle();
        controller.find().goTo(1);
        break;
    case Situation::pasteable:
        // init() has emptied the clipboard, so this text is what makes the difference for Paste.
        QApplication::clipboard()->setText(QStringLiteral("Hello"));
        controller.find().goTo(1);
        break;
    default:
        controller.find().goTo(1);
        break;
    }
    world.settle();
}


// The pane's items in the table's order.
const QList<MenuItemId> tableOrder{
    MenuItemId::menuBold, MenuItemId::menuItalic, MenuItemId::menuUnderline, MenuItemId::menuLockPage,
    MenuItemId::menuUnlockPage, MenuItemId::menuLockAllPages, MenuItemId::menuUnlockAllPages,
    MenuItemId::menuLockAllAPages, MenuItemId::menuUnlockAllAPages, MenuItemId::menuPrint, MenuItemId::menuSplitview,
    MenuItemId::menuHorizontalSplitview, MenuItemId::menuCycleIntExt, MenuItemId::menuShowRuler,
    MenuItemId::menuTwoPageView, MenuItemId::menuExport, MenuItemId::menuWatermark, MenuItemId::menuQuotes,
    MenuItemId::menuWordCount, MenuItemId::menuMargins, MenuItemId::menuPageHeader, MenuItemId::menuSceneNumbers,
    MenuItemId::menuInsertTOC, MenuItemId::menuSectionNumbers, MenuItemId::menuPageFooter, MenuItemId::menuNewRevision,
    MenuItemId::menuExportPDF, MenuItemId::menuDeleteRevision, MenuItemId::menuPageSetup,
    MenuItemId::menuClearRevised, MenuItemId::menuEditRevision, MenuItemId::menuMoreAndContds,
    MenuItemId::menuColors, MenuItemId::menuSearchProblems,
    MenuItemId::menuFind, MenuItemId::menuFindNext, MenuItemId::menuFindPrevious, MenuItemId::menuFindSelection,
    MenuItemId::menuFindJumpToSelection, MenuItemId::menuFindAndReplace, MenuItemId::menuFastFormatter,
    MenuItemId::menuAutoIndent, MenuItemId::menuNextRevision, MenuItemId::menuPreviousRevision,
    MenuItemId::menuRevisionMode, MenuItemId::menuZoomIn, MenuItemId::menuZoomOut, MenuItemId::menuZoomActualSize,
    MenuItemId::menuZoomFitWidth, MenuItemId::menuZoomFitPage, MenuItemId::menuAutocapitalize,
    MenuItemId::menuCheckSpelling, MenuItemId::menuCopy, MenuItemId::menuToggleInOutline, MenuItemId::menuCut,
    MenuItemId::menuPaste};

// An outline column that records what Show in Outline asks of it.
class RecordingOutline final : public WriteOutlineColumn, public EditorDelegate
{
public:
    // The column hands out one plain widget for its whole life. The QPointer does not own it and
    // turns null once the widget is deleted, so view() may be called only while the widget exists.
    QWidget &view() override { return *m_view; }
    // The column is its own delegate, and editorDelegateId() returns the same object as its
    // identity.
    EditorDelegate &editorDelegate() override { return *this; }
    void setup(EditorController &, EditorViewValve &, ChunkUndoManager *) override { }
    std::vector<BaseItem *> serialize() const override { return {}; }
    void unserialize(const std::vector<BaseItem *> &) override { }
    void openFirstIfAllClosed() override { }
    void forcesRelayout() override { }
    void setFilter(const QString &) override { }
    void setWhatToShow(int) override { }
    // Records the address and nothing else; the test compares it with the caret's item while the
    // world that owns the item is still alive.
    void toggleInOutline(BaseItem &item) override { toggled.push_back(&item); }
    const void *editorDelegateId() const override { return this; }

    // Static because the factory makes the column and the pane keeps it: the test has no instance
    // at hand to ask. It outlives each column, so a test has to clear it before building its
    // world.
    static inline std::vector<BaseItem *> toggled;

private:
    QPointer<QWidget> m_view = new QWidget;
};

// A line edit in the inspector's place, standing for a field of the inspector.
QLineEdit &inspectorField(Writer &writer, const QString &text)
{
    // The inspector's pane view is the parent and deletes the field, so callers use the reference
    // no longer than the world lives. Focus makes the field the target of Copy, Cut and Paste, and
    // selecting its whole text gives Copy and Cut something to take.
    auto *field = new QLineEdit(text, writer.inspectorPaneView());
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return *field;
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

} // namespace

// Qt Test runs the private slots in turn. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row.
class WriterMenusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each of its data rows. The clipboard belongs to
    // the whole process, so text left by an earlier test would enable Paste where the table
    // expects it disabled.
    void init() { QApplication::clipboard()->clear(); }

    // Every row's enabling, visibility and state in one situation, read as the window's menu reads them.
    void everyRowFollowsTheDocumentAndTheSelection_data()
    {
        // The names and types of the columns have to match the QFETCH lines of the test below. The
        // expected text lists the disabled rows, the hidden ones, those that are on and the
        // ruler's title, in that order and in the exact spelling that WriterMenus::state gives.
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("furtherRevisions");
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("expected");
        using S = Situation;
        const QString screenplay = u"Screenplay"_s;
        const QString book = u"Novel"_s;
        // The marks of a screenplay: on while their switch is on, and the ruler's title for a hidden ruler.
        const QString screenplayEnd = u" | hidden: InsertTOC SectionNumbers | on: Autocapitalize CheckSpelling | ruler: Show Ruler"_s;
        // A book hides SceneNumbers where a screenplay hides InsertTOC and SectionNumbers, and it
        // starts with AutoIndent on.
        const QString bookEnd = u" | hidden: SceneNumbers | on: AutoIndent Autocapitalize CheckSpelling | ruler: Show Ruler"_s;
        // LockAllPages is left out here because an unlocked screenplay offers it. Every other lock
        // row is disabled until something is locked.
        const QString screenplayLocks = u"LockPage UnlockPage UnlockAllPages LockAllAPages UnlockAllAPages"_s;
        // A book has all six lock rows disabled, LockAllPages included.
        const QString bookLocks = u"LockPage UnlockPage LockAllPages UnlockAllPages LockAllAPages UnlockAllAPages"_s;
        // The situation travels as an int because that is the type of its column; the test casts
        // it back. Qt Test stops at a value whose type differs from the column's.
        const auto row = [](const char *name, const QString &templateName, int further, Situation situation,
                            const QString &expected) {
            QTest::newRow(name) << templateName << further << int(situation) << expected;
        };
        // The row the others are best read against. With a single revision there is nothing to
        // step to, delete or edit, and with a bare caret and an empty clipboard Copy, Cut, Paste
        // and FindSelection are all off.
        row("screenplay, one revision, caret", screenplay, 0, S::caretInText,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt DeleteRevision ClearRevised EditRevision FindNext FindPrevious FindSelection AutoIndent"
                  u" NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy Cut Paste"_s
                + screenplayEnd);
        // Differs from the first row in one name: CycleIntExt is no longer disabled.
        row("screenplay, caret in a heading", screenplay, 0, S::caretInHeading,
            u"disabled: "_s + screenplayLocks
                + u" DeleteRevision ClearRevised EditRevision FindNext FindPrevious FindSelection AutoIndent"
                  u" NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy Cut Paste"_s
                + screenplayEnd);
        // Selected text takes FindSelection, Copy and Cut off the disabled list. Paste stays on
        // it, since the clipboard is empty.
        row("screenplay, a range", screenplay, 0, S::range,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt DeleteRevision ClearRevised EditRevision FindNext FindPrevious AutoIndent"
                  u" NextRevision PreviousRevision RevisionMode ZoomFitWidth Paste"_s
                + screenplayEnd);
        // Paste alone leaves the disabled list; Copy and Cut still lack a selection.
        row("screenplay, text to paste", screenplay, 0, S::pasteable,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt DeleteRevision ClearRevised EditRevision FindNext FindPrevious FindSelection AutoIndent"
                  u" NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy Cut"_s
                + screenplayEnd);
        // A second revision enables DeleteRevision, EditRevision, PreviousRevision and
        // RevisionMode, and RevisionMode is also on. NextRevision stays disabled because this is
        // the last one.
        row("screenplay, last of two revisions", screenplay, 1, S::caretInText,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt ClearRevised FindNext FindPrevious FindSelection AutoIndent"
                  u" NextRevision ZoomFitWidth Copy Cut Paste"_s
                  u" | hidden: InsertTOC SectionNumbers | on: RevisionMode Autocapitalize CheckSpelling | ruler: Show Ruler"_s);
        // An older revision is read only: the rows that change the script or its page furniture
        // join the disabled list, such as PageHeader, FastFormatter and NewRevision. NextRevision
        // is enabled, while PreviousRevision is not, as this is the first.
        row("screenplay, first of two revisions", screenplay, 1, S::previousRevision,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt PageHeader SceneNumbers PageFooter NewRevision DeleteRevision ClearRevised EditRevision MoreAndContds"
                  u" SearchProblems FindNext FindPrevious FindSelection FastFormatter AutoIndent PreviousRevision"
                  u" RevisionMode ZoomFitWidth Copy Cut Paste"_s
                + screenplayEnd);
        // With three revisions, one step back from the last lands on the second. Both stepping
        // rows are enabled there, and so is EditRevision, which the first revision does not offer;
        // the rest is as in the row above.
        row("screenplay, middle of three revisions", screenplay, 2, S::previousRevision,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt PageHeader SceneNumbers PageFooter NewRevision DeleteRevision ClearRevised MoreAndContds"
                  u" SearchProblems FindNext FindPrevious FindSelection FastFormatter AutoIndent"
                  u" RevisionMode ZoomFitWidth Copy Cut Paste"_s
                + screenplayEnd);
        // Show Ruler keeps the title it had while it is disabled.
        row("screenplay, two-page view", screenplay, 0, S::twoPages,
            u"disabled: "_s + screenplayLocks
                + u" CycleIntExt ShowRuler DeleteRevision ClearRevised EditRevision FindNext FindPrevious FindSelection"
                  u" AutoIndent NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy Cut Paste"
                  u" | hidden: InsertTOC SectionNumbers | on: TwoPageView Autocapitalize CheckSpelling | ruler: Show &Ruler"_s);
        // Locking a page lays out again; the layout then has an A-page that is not locked.
        row("screenplay, another page locked", screenplay, 0, S::otherPageLocked,
            u"disabled: UnlockPage UnlockAllAPages CycleIntExt DeleteRevision ClearRevised EditRevision FindNext"
            u" FindPrevious FindSelection AutoIndent NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy"
            u" Cut Paste"_s
                + screenplayEnd);
        // UnlockPage, UnlockAllPages and LockAllAPages are available along with LockAllPages.
        // CycleIntExt is missing from the disabled list, as it is in the heading row, because of
        // where the caret stands on page 2.
        row("screenplay, the caret's page locked", screenplay, 0, S::caretPageLocked,
            u"disabled: LockPage UnlockAllAPages DeleteRevision ClearRevised EditRevision FindNext FindPrevious"
            u" FindSelection AutoIndent NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy Cut Paste"_s
                + screenplayEnd);
        // With nothing left to lock, UnlockAllPages is the one lock row that remains enabled.
        row("screenplay, every page locked", screenplay, 0, S::allLocked,
            u"disabled: LockPage UnlockPage LockAllPages LockAllAPages UnlockAllAPages CycleIntExt"
            u" DeleteRevision ClearRevised EditRevision FindNext FindPrevious FindSelection AutoIndent NextRevision"
            u" PreviousRevision RevisionMode ZoomFitWidth Copy Cut Paste"_s
                + screenplayEnd);
        // Compared with a screenplay, a book disables MoreAndContds and FastFormatter and enables
        // AutoIndent.
        row("book, one revision, caret", book, 0, S::caretInText,
            u"disabled: "_s + bookLocks
                + u" CycleIntExt DeleteRevision ClearRevised EditRevision MoreAndContds FindNext FindPrevious"
                  u" FindSelection FastFormatter NextRevision PreviousRevision RevisionMode ZoomFitWidth Copy Cut"
                  u" Paste"_s
                + bookEnd);
        row("book, a range", book, 0, S::range,
            u"disabled: "_s + bookLocks
                + u" CycleIntExt DeleteRevision ClearRevised EditRevision MoreAndContds FindNext FindPrevious"
                  u" FastFormatter NextRevision PreviousRevision RevisionMode ZoomFitWidth Paste"_s
                + bookEnd);
        // The read-only list of a book names SectionNumbers where the screenplay's names
        // SceneNumbers, because each template hides the other's numbering row.
        row("book, first of two revisions", book, 1, S::previousRevision,
            u"disabled: "_s + bookLocks
                + u" CycleIntExt PageHeader SectionNumbers PageFooter NewRevision DeleteRevision ClearRevised EditRevision MoreAndContds"
                  u" SearchProblems FindNext FindPrevious FindSelection FastFormatter PreviousRevision RevisionMode"
                  u" ZoomFitWidth Copy Cut Paste"_s
                + bookEnd);
    }
    void everyRowFollowsTheDocumentAndTheSelection()
    {
        QFETCH(QString, templateName);
        QFETCH(int, furtherRevisions);
        QFETCH(int, situation);
        QFETCH(QString, expected);
        // The table counts the revisions beyond the first, and lastOf takes the total: 0 further
        // revisions give lastOf(1), and 2 give lastOf(3). The world opens at the last of them.
        WriteWorld::Options options = WriterMenus::lastOf(furtherRevisions + 1, templateName);
        // The lock situations use page 2 and need other pages around it, so that locking one page
        // differs from locking them all.
        options.pages = 4;
        WriteWorld world(options);
        prepare(world, Situation(situation));
        // QCOMPARE would cut the long texts.
        const QString actual = WriterMenus::state(*world.window, *world.writer());
        QVERIFY2(actual == expected, qPrintable(u"\n   actual: "_s + actual + u"\n expected: "_s + expected));
    }

    void thePaneRegistersItsRowsInTheTablesOrder()
    {
        WriteWorld world;
        // Compares the whole list, so a row that is missing, added or moved fails here. A new row
        // of the pane has to be added to tableOrder at the same place.
        QCOMPARE(WriterMenus::registeredItems(*world.window, *world.writer()), tableOrder);
        for (MenuItemId item : tableOrder)
            QVERIFY2(MenuManager::managedAtLeastOnce(item), qPrintable(mainMenu().item(item).name));
        // Paste goes to a focused text field as its selector; Export opens its panel.
        QCOMPARE(MenuManager::existing(*world.window)->firstEntry(MenuItemId::menuPaste)->selector,
                 std::optional<QByteArray>("paste"));
        QVERIFY(world.window->validateMenuItem(MenuItemId::menuExport));
    }

    // Switches the same window away from the Write pane and back. The pane's registrations have to
    // vanish and return in full and in order, and the Writer object has to stay the same, since
    // its address is compared both times.
    void anotherPaneLeavesTheItemsDisabledAndTheWritePaneBringsThemBack()
    {
        WriteWorld world;
        Writer *writer = world.writer();
        // The Creative Corner serves some items of its own (the revision items, the board's zoom); every
        // other item of the Write pane is off there.
        QVERIFY(world.show(3));
        QVERIFY(WriterMenus::registeredItems(*world.window, *writer).isEmpty());
        const MenuManager *menus = MenuManager::existing(*world.window);
        QVERIFY(menus && menus->firstEntry(MenuItemId::menuNewRevision));
        for (MenuItemId item : tableOrder) {
            // A row is skipped only if another client that still exists has an armed entry for it.
            // In all other cases, a missing entry or a dead client included, the window must
            // report the item as disabled.
            const ManagedMenuEntry *other = menus->firstEntry(item);
            if (other && other->armed() && other->client && other->client.data() != writer)
                continue;
            QVERIFY2(!world.window->validateMenuItem(item), qPrintable(mainMenu().item(item).name));
        }
        // The other clients of the window keep their entries.
        QVERIFY(world.window->validateMenuItem(MenuItemId::menuCloneWindow));
        QVERIFY(world.show(0));
        QCOMPARE(WriterMenus::registeredItems(*world.window, *writer), tableOrder);
        QVERIFY(world.window->validateMenuItem(MenuItemId::menuWordCount));
    }

    // Registrations belong to a window, not to the document: the second window gets its own
    // Writer, its own rows in the same order and its own view state.
    void twoWindowsHaveTheirOwnRegistrations()
    {
        WriteWorld world;
        world.document->secondaryWindow();
        // The new window and its pane have to be built before the list of secondary windows and
        // the menu entries are read.
        world.settle();
        QCOMPARE(world.document->secondaryWindows().size(), std::size_t(1));
        SVWindow &second = *world.document->secondaryWindows().front();
        world.settle();
        const ManagedMenuEntry *entry = MenuManager::existing(second)->firstEntry(MenuItemId::menuTwoPageView);
        QVERIFY(entry);
        // The entry's client leads to the second window's Writer. The cast gives null for a client
        // of another type, which the next check catches.
        auto *secondWriter = dynamic_cast<Writer *>(entry->client.data());
        QVERIFY(secondWriter && secondWriter != world.writer());
        QCOMPARE(WriterMenus::registeredItems(second, *secondWriter), tableOrder);
        QVERIFY(WriterMenus::registeredItems(second, *world.writer()).isEmpty());

        // Two-page view in the second window must leave the first alone. ShowRuler shows it from
        // both sides: disabled in the second window, still enabled in the first.
        QVERIFY(perform(second, MenuItemId::menuTwoPageView));
        QVERIFY(secondWriter->paneDescription()->twoPages);
        QVERIFY(!world.writer()->paneDescription()->twoPages);
        QVERIFY(!second.validateMenuItem(MenuItemId::menuShowRuler));
        QVERIFY(world.window->validateMenuItem(MenuItemId::menuShowRuler));
    }

    // A closing window: once the pane's controller or the pane itself is gone, its items are disabled
    // and their commands do nothing.
    void itemsOfAGoneControllerAreDisabled()
    {
        WriteWorld world;
        SVWindow *window = world.window;
        QPointer<Writer> writer = world.writer();
        QVERIFY(window->validateMenuItem(MenuItemId::menuWordCount));
        QVERIFY(window->validateMenuItem(MenuItemId::menuZoomOut));
        // The active view out of the window: the rows that act on it are disabled, the others are not.
        world.writer()->editorViewValve().activeView = nullptr;
        QVERIFY(!window->validateMenuItem(MenuItemId::menuZoomOut));
        QVERIFY(!window->validateMenuItem(MenuItemId::menuFind));
        QVERIFY(window->validateMenuItem(MenuItemId::menuWordCount));
        // Sends the command straight to the window although validation has just refused the item,
        // to show that the action itself also does nothing without an active view.
        window->genericAction(MenuItemId::menuFind);
        // The find panel may be absent at three levels: no Find object, no panel, or a panel that
        // is not shown. Any of them proves that the command had no effect.
        QVERIFY(!world.editor().find() || !world.editor().find()->panel || !world.editor().find()->panel->isVisible());
    }

    // The zoom index runs against the size: 0 is 400 % and 8 is 25 %, so zooming in lowers the
    // index. From 75 %, index 6, zooming in gives 5 and zooming out gives 7. A start of -1 stands
    // for Fit Width, which is not one of these steps.
    void zoomStepsFromAndBetweenTheSteps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("in");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("expected");
        QTest::newRow("in from 75 %") << 6 << true << true << 5;
        QTest::newRow("out from 75 %") << 6 << false << true << 7;
        QTest::newRow("in from 25 %") << 8 << true << true << 7;
        QTest::newRow("out from 400 %") << 0 << false << true << 1;
        // At either end the row is disabled and the index has to stay where it was: 0 remains 0,
        // and 8 remains 8.
        QTest::newRow("in at 400 %") << 0 << true << false << 0;
        QTest::newRow("out at 25 %") << 8 << false << false << 8;
        // Fitted to the width of the usual window (1280 wide, the pane filling it), the factor lies
        // between 100 % and 125 %.
        QTest::newRow("in between 100 and 125 %") << -1 << true << true << 4;
        QTest::newRow("out between 100 and 125 %") << -1 << false << true << 5;
    }
    void zoomStepsFromAndBetweenTheSteps()
    {
        QFETCH(int, start);
        QFETCH(bool, in);
        QFETCH(bool, enabled);
        QFETCH(int, expected);
        WriteWorld world;
        EditorView &view = world.editor();
        view.zoom(start == -1 ? fitWidthIndex() : start);
        world.settle();
        // Read before the command runs, because the command replaces the fitted factor with a
        // fixed step.
        const double factor = view.zoomFactor();
        // The expected steps, 4 for in and 5 for out, hold only while the fitted factor lies
        // strictly between 100 % and 125 %. A change of the window's width or the pane's margins
        // shows up here first.
        if (start == -1)
            QVERIFY2(factor > 1.0 && factor < 1.25, qPrintable(QString::number(factor)));
        // perform returns whether the item was enabled, so this one line checks both the
        // validation and the absence of a command at the limits.
        QCOMPARE(perform(*world.window, in ? MenuItemId::menuZoomIn : MenuItemId::menuZoomOut), enabled);
        QCOMPARE(view.zoomIndex(), expected);
    }

    void theFixedZoomsAreDisabledAtTheirOwnStep()
    {
        WriteWorld world;
        EditorView &view = world.editor();
        // The order matters. The table above has ZoomFitWidth disabled in a newly opened pane, so
        // going to the actual size first is what makes it available for the second round.
        const QList<std::pair<MenuItemId, int>> fixed{{MenuItemId::menuZoomActualSize, 5},
                                                      {MenuItemId::menuZoomFitWidth, fitWidthIndex()},
                                                      {MenuItemId::menuZoomFitPage, fitPageIndex()}};
        for (const auto &[item, index] : fixed) {
            QVERIFY(perform(*world.window, item));
            QCOMPARE(view.zoomIndex(), index);
            QVERIFY(!world.window->validateMenuItem(item));
        }
    }

    // Two-page view hides the ruler when it is turned on, and turning it off does not bring the
    // ruler back. The ruler is shown first, since it starts hidden and the test would otherwise
    // prove nothing.
    void theTwoPageToggleHidesTheRulerBothWays()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        SVWindow &window = *world.window;
        // Split so that the pane has more than one editor view; the loops below then check that
        // the switch reaches all of them and not just the active one.
        writer.verticalSplitView();
        world.settle();
        QVERIFY(perform(window, MenuItemId::menuShowRuler));
        QVERIFY(!writer.paneDescription()->rulerHidden);
        QVERIFY(!writer.rulerView()->isHidden());
        // section() with index 1 gives what follows the marker "ruler: " in the state text, which
        // is the current title of the item.
        QCOMPARE(WriterMenus::state(window, writer).section(u"ruler: "_s, 1), loc(LocalizedString::WRITE_MENUS_HIDER_RULER));

        QVERIFY(perform(window, MenuItemId::menuTwoPageView));
        QVERIFY(writer.paneDescription()->twoPages);
        QVERIFY(writer.paneDescription()->rulerHidden);
        QVERIFY(writer.rulerView()->isHidden());
        for (EditorView *view : writer.editorViews())
            QVERIFY(view->twoPages());
        QVERIFY(!window.validateMenuItem(MenuItemId::menuShowRuler));

        // The second toggle clears twoPages alone. rulerHidden stays true, and the item becomes
        // available again with its Show title, so that showing the ruler is left to the user.
        QVERIFY(perform(window, MenuItemId::menuTwoPageView));
        QVERIFY(!writer.paneDescription()->twoPages);
        QVERIFY(writer.paneDescription()->rulerHidden);
        QVERIFY(writer.rulerView()->isHidden());
        for (EditorView *view : writer.editorViews())
            QVERIFY(!view->twoPages());
        QVERIFY(window.validateMenuItem(MenuItemId::menuShowRuler));
        QCOMPARE(window.menuAction(MenuItemId::menuShowRuler).text(), loc(LocalizedString::WRITE_MENUS_SHOW_RULER));
    }

    void theSplitCommandsFocusTheFirstEditor()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        for (MenuItemId item : {MenuItemId::menuSplitview, MenuItemId::menuHorizontalSplitview}) {
            // Cleared in each round, so that the responder left by the first split cannot satisfy
            // the check for the second.
            world.window->setDefaultFirstResponder(nullptr);
            QVERIFY(perform(*world.window, item));
            world.settle();
            QCOMPARE(world.window->defaultFirstResponder(), writer.editorViews().front());
            QCOMPARE(world.window->focusWidget(), writer.editorViews().front());
            // Validated before the check mark is read from the action, so that the mark reflects
            // the split just made.
            QVERIFY(world.window->validateMenuItem(item));
            QVERIFY(world.window->menuAction(item).isChecked());
        }
    }

    void copyCutAndPasteReachAFocusedInspectorFieldInTheLastRevision()
    {
        WriteWorld world;
        SVWindow &window = *world.window;
        EditorController &controller = *world.controller;
        controller.find().goTo(1);
        world.settle();
        // With a collapsed caret the script alone would leave Copy and Cut disabled, as the table
        // shows. Their being enabled below therefore comes from the focused field.
        QVERIFY(controller.selecting().collapsed());
        QLineEdit &field = inspectorField(*world.writer(), u"Anna"_s);
        QCOMPARE(window.focusWidget(), &field);
        // A dump of the whole script taken before the commands. The equal dump at the end shows
        // that the cut and the paste went to the field and not into the document as well.
        const QString script = controller.statistics().dumpItems(0, controller.rootItem());

        QVERIFY(perform(window, MenuItemId::menuCopy));
        QCOMPARE(clipboardText(), u"Anna"_s);
        // The field's text is still selected after the copy, so the cut empties it and the paste
        // can bring "Anna" back from the clipboard.
        QVERIFY(perform(window, MenuItemId::menuCut));
        QCOMPARE(field.text(), QString());
        QVERIFY(perform(window, MenuItemId::menuPaste));
        QCOMPARE(field.text(), u"Anna"_s);
        world.settle();
        QCOMPARE(controller.statistics().dumpItems(0, controller.rootItem()), script);
    }

    void copyAndCutActOnTheScriptWithoutAFocusedField()
    {
        WriteWorld world;
        SVWindow &window = *world.window;
        EditorController &controller = *world.controller;
        BaseItem &general = *WriterMenus::item(controller, ItemType::general);
        const QString text = general.textString().value_or(QString());
        // Four characters are cut below; a text longer than six leaves at least three, so the
        // paragraph does not become empty.
        QVERIFY(text.size() > 6);
        // Offsets 0 to 4 of one paragraph: Copy has to give text.left(4), and Cut has to leave
        // text.mid(4) with the caret collapsed at the place of the cut, where Paste joins the two
        // again.
        controller.selecting().select(general, 0, general, 4);
        world.settle();
        QVERIFY(!WriterMenus::alert(window));
        QVERIFY(perform(window, MenuItemId::menuCopy));
        QCOMPARE(clipboardText(), text.left(4));
        QVERIFY(perform(window, MenuItemId::menuCut));
        world.settle();
        QCOMPARE(general.textString().value_or(QString()), text.mid(4));
        QVERIFY(controller.selecting().collapsed());
        QVERIFY(perform(window, MenuItemId::menuPaste));
        world.settle();
        // The paste puts a paragraph of its own in the first one's place.
        QCOMPARE(WriterMenus::item(controller, ItemType::general)->textString().value_or(QString()), text);
    }

    // In a read-only revision Copy still serves the focused field, while Cut and Paste are refused
    // even though the field itself could be edited.
    void anOlderRevisionOnlyCopiesFromTheFocusedField()
    {
        WriteWorld world(WriterMenus::lastOf(2));
        QVERIFY(world.controller->revisions().previousRevision().ok());
        world.settle();
        QLineEdit &field = inspectorField(*world.writer(), u"Anna"_s);
        QVERIFY(perform(*world.window, MenuItemId::menuCopy));
        QCOMPARE(clipboardText(), u"Anna"_s);
        QVERIFY(!perform(*world.window, MenuItemId::menuCut));
        // The clipboard holds "Anna" from the copy above, so the refusal comes from the older
        // revision and not from an empty clipboard.
        QVERIFY(!perform(*world.window, MenuItemId::menuPaste));
        QCOMPARE(field.text(), u"Anna"_s);
    }

    // The caret stands in the script and the clipboard has text, so Paste could act on the
    // document. With a window-modal sheet open it has to reach the sheet's focused field and leave
    // the script as it was.
    void pasteWithASheetOpenGoesToTheSheetsFieldOnly()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        controller.find().goTo(1);
        world.settle();
        QApplication::clipboard()->setText(u"12B"_s);
        const QString script = controller.statistics().dumpItems(0, controller.rootItem());
        auto *sheet = new QDialog(world.window);
        auto *field = new QLineEdit(sheet);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
        field->setFocus(Qt::OtherFocusReason);
        QVERIFY(perform(*world.window, MenuItemId::menuPaste));
        QCOMPARE(field->text(), u"12B"_s);
        world.settle();
        QCOMPARE(controller.statistics().dumpItems(0, controller.rootItem()), script);
        // Deletes the field too, as its child. The sheet is a child of the window and leaves it on
        // deletion, so the window will not delete it again when the world goes.
        delete sheet;
    }

    void newRevisionAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    // The alert does not block: perform returns with the box still open, and WriterMenus::answer
    // presses the button of the given title. Cancelling must leave the revision, the stored view
    // states and the shown document untouched.
    void newRevisionAsksFirst()
    {
        QFETCH(bool, confirmed);
        WriteWorld world;
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        // Kept as the identity of the revision: the same address afterwards means that no new
        // revision was opened.
        Revision *first = &controller.revision();
        QVERIFY(perform(*world.window, MenuItemId::menuNewRevision));
        QMessageBox *box = WriterMenus::alert(*world.window);
        QVERIFY(box);
        QCOMPARE(box->text(), loc(LocalizedString::WRITE_ALERT_NEW_REVISION));
        QCOMPARE(box->informativeText(), loc(LocalizedString::WRITE_ALERT_NEW_REVISION_INFO));
        QVERIFY(WriterMenus::answer(*world.window, loc(confirmed ? LocalizedString::WRITE_ALERT_NEW_REVISION
                                                                 : LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL)));
        if (!confirmed) {
            world.settle();
            QCOMPARE(&controller.revision(), first);
            QVERIFY(writer.revisionToStore().empty());
            QVERIFY(controller.docShown);
            return;
        }
        // The document is hidden until the new revision's first pass has gone through.
        QVERIFY(!controller.docShown);
        // The view state of the revision being left is stored under that revision, and the new one
        // links back to it as its predecessor.
        QVERIFY(writer.revisionToStore().contains(first));
        QVERIFY(&controller.revision() != first);
        QCOMPARE(controller.revision().previous(), first);
        world.settle();
        QVERIFY(controller.docShown);
        QVERIFY(controller.revisions().isLastRevision() && !controller.revisions().isFirstRevision());
    }

    void deleteRevisionAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void deleteRevisionAsksFirst()
    {
        QFETCH(bool, confirmed);
        WriteWorld world(WriterMenus::lastOf(2));
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        // Used only as an address once the deletion is confirmed: it is compared and looked up as
        // a key, and must not be dereferenced.
        Revision *last = &controller.revision();
        QVERIFY(perform(*world.window, MenuItemId::menuDeleteRevision));
        QCOMPARE(WriterMenus::alert(*world.window)->text(), loc(LocalizedString::WRITE_ALERT_DELETE));
        QVERIFY(WriterMenus::answer(*world.window, loc(confirmed ? LocalizedString::WRITE_ALERT_DELETE_BUTTIN
                                                                 : LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL)));
        world.settle();
        // Both outcomes in one line: the open revision is still the last one exactly when the
        // alert was cancelled. The line below expects a stored view state for it exactly when the
        // deletion was confirmed.
        QCOMPARE(&controller.revision() == last, !confirmed);
        QCOMPARE(writer.revisionToStore().contains(last), confirmed);
        if (confirmed)
            QVERIFY(controller.revisions().isFirstRevision() && controller.revisions().isLastRevision());
    }

    // The view state is saved before each step and brought back after it.
    void aRevisionStepSavesAndRestoresTheViewState()
    {
        WriteWorld world(WriterMenus::lastOf(2));
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        Revision *last = &controller.revision();
        world.editor().zoom(3);
        world.settle();
        QVERIFY(perform(*world.window, MenuItemId::menuPreviousRevision));
        world.settle();
        QVERIFY(controller.revisions().isFirstRevision());
        QVERIFY(writer.revisionToStore().contains(last));
        QCOMPARE(writer.revisionToStore().at(last).zoomIndex, 3);
        // A revision met for the first time keeps the zoom.
        QCOMPARE(world.editor().zoomIndex(), 3);
        // A second value, different from 3, tells the two stored states apart. The last revision
        // is left at 3 and the older one at 7, so stepping forward has to give 3 again while 7
        // remains stored for the older one.
        world.editor().zoom(7);
        world.settle();
        QVERIFY(perform(*world.window, MenuItemId::menuNextRevision));
        world.settle();
        QCOMPARE(&controller.revision(), last);
        QCOMPARE(world.editor().zoomIndex(), 3);
        QCOMPARE(writer.revisionToStore().at(controller.revision().previous()).zoomIndex, 7);
    }

    // An older revision is read only: the caret leaving a heading or a cue there makes no location and
    // ties no character, whatever the heading and the cue name.
    void theCaretPassingThroughAnOlderRevisionWritesNothingIntoIt()
    {
        WriteWorld world(WriterMenus::lastOf(2));
        EditorController &controller = *world.controller;
        QVERIFY(perform(*world.window, MenuItemId::menuPreviousRevision));
        world.settle();
        QVERIFY(!controller.revisions().isLastRevision());
        auto *heading = WriterMenus::item(controller, ItemType::intExt);
        auto *cue = dynamic_cast<Persona *>(WriterMenus::item(controller, ItemType::persona));
        BaseItem *general = WriterMenus::item(controller, ItemType::general);
        // All four are dereferenced below, the enclosing scene included, so the test stops here if
        // the sample document lacks one of them.
        QVERIFY(heading && cue && general && heading->enclosingScene());
        ObjectContext &context = *controller.objectContext();
        // As a document from before locations and characters were kept would have them.
        context.undoManager()->disableUndoRegistration();
        heading->enclosingScene()->setLocation(nullptr);
        cue->setCharakter(nullptr);
        // The pending changes are processed while registration is still off, so that this
        // preparation is finished before undo recording starts again.
        context.processPendingChanges();
        context.undoManager()->enableUndoRegistration();
        world.settle();
        // Taken after the location and the character are cleared, so that any object made or
        // changed from here on shows up as a difference.
        const QStringList before = objectSnapshot(context);
        // Each round puts the caret into the paragraph and then moves it to ordinary text. It is
        // the leaving that could write something, and settling after each move gives that work
        // time to happen.
        for (BaseItem *left : {static_cast<BaseItem *>(heading), static_cast<BaseItem *>(cue)}) {
            controller.selecting().select(*left, 0, false);
            world.settle();
            controller.selecting().select(*general, 0, false);
            world.settle();
        }
        QCOMPARE(objectSnapshot(context), before);
        QVERIFY(!heading->enclosingScene()->location());
        QVERIFY(!cue->charakter());
    }

    void showInOutlineHandsTheCaretsItemToTheOutline()
    {
        // The factory has to be in place before the world is built, because the pane makes its
        // outline column from it. setFactory returns the previous factory.
        const WriteOutlineColumn::Factory outline =
            WriteOutlineColumn::setFactory([] { return std::make_unique<RecordingOutline>(); });
        // Declared before the world, so it runs after the world is gone, and it runs on a failed
        // check as well. Without it later tests would get the recording column.
        const auto restore = qScopeGuard([outline] { WriteOutlineColumn::setFactory(outline); });
        RecordingOutline::toggled.clear();
        WriteWorld world;
        world.controller->find().goTo(2);
        world.settle();
        QVERIFY(perform(*world.window, MenuItemId::menuToggleInOutline));
        QCOMPARE(RecordingOutline::toggled, std::vector<BaseItem *>{world.controller->selecting().startItem()});
    }

    // The find and format rows act on the active editor view.
    void theFindRowsReachTheActiveView()
    {
        WriteWorld world;
        SVWindow &window = *world.window;
        EditorController &controller = *world.controller;
        EditorView &view = world.editor();
        QVERIFY(perform(window, MenuItemId::menuFindAndReplace));
        Find *find = view.find();
        QVERIFY(find && find->panel && find->panel->isVisible());
        QCOMPARE(find->panel->height(), Find::findAndReplaceHeight);
        // The search field is still empty at this point, so there is nothing to look for; the row
        // becomes available once FindSelection has filled it.
        QVERIFY(!window.validateMenuItem(MenuItemId::menuFindNext));

        BaseItem &general = *WriterMenus::item(controller, ItemType::general);
        // The first word up to a space: "one two three" would give "one". Its length is then the
        // end offset of the selection.
        const QString word = general.textString().value_or(QString()).section(u' ', 0, 0);
        QVERIFY(!word.isEmpty());
        controller.selecting().select(general, 0, general, word.size());
        world.settle();
        QVERIFY(perform(window, MenuItemId::menuFindSelection));
        QCOMPARE(find->searchField->text(), word);
        QVERIFY(window.validateMenuItem(MenuItemId::menuFindNext));
        QVERIFY(window.validateMenuItem(MenuItemId::menuFindPrevious));
        QVERIFY(perform(window, MenuItemId::menuFindPrevious));
        // The search may end at an occurrence written in another case, so the selected text is
        // compared without regard to case.
        QCOMPARE(controller.selecting().selectedText().compare(word, Qt::CaseInsensitive), 0);

        // FormatAssistant::existing and FormatProblems::existing look the helper up for the given
        // view, so these checks also show that the commands reached the active view.
        QVERIFY(perform(window, MenuItemId::menuFastFormatter));
        QVERIFY(FormatAssistant::existing(view));
        QVERIFY(perform(window, MenuItemId::menuSearchProblems));
        QVERIFY(FormatProblems::existing(view));
        QVERIFY(perform(window, MenuItemId::menuFindJumpToSelection));
    }
};

STORVANE_QTEST(WriterMenusTest)

#include "WriterMenusTest.moc"
