/*
 * Drives the page-lock, margin, paper-size and ruler-marker commands of a controller's page frame
 * against generated scripts, and compares labels, lock flags, item placement, stored geometry and
 * undo steps. The base fixture opens a script and reads its page chain; derived fixtures add
 * snapshots of page state, a choice of page to unlock, or the parts of a dual dialogue. A typical
 * test places the caret, issues a command, calls settle() so that layout catches up, and reads the
 * model again. Two parameterised suites run one body over a table, of lock commands and of pages
 * to unlock. Several tests open an older revision to show that the commands leave it unchanged.
 */
#include "ObserverTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTyping.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSizeF>

using namespace EditorTestSupport;
using namespace ObserverTestSupport;

namespace {

// The const helpers keep nothing between calls: each walks the controller afresh, so calling one
// before and after a command gives two independent snapshots to compare.
class PageLockCommandsTest : public ObserverFixture
{
protected:
    // The page count is a request to the generator, not a promise, so tests that index deep into
    // the chain first assert a lower bound: 20 requested pages are expected to give at least 15,
    // and 12 at least 9. With furtherRevisions at 1 the controller opens on a revision that is not
    // the last, which is how tests get one that refuses edits.
    EditorController &openScript(int pages, int furtherRevisions = 0)
    {
        DocumentSpec spec;
        spec.script = ScriptOptions{11, pages, 6};
        spec.furtherRevisions = furtherRevisions;
        return open(spec);
    }

    // Copies the linked list into a vector by following next() to null. The copy lets tests
    // compare page identity after a relayout, and lets them destroy pages while looping, because
    // the loop no longer needs next().
    std::vector<Page *> chain(EditorController &controller) const
    {
        std::vector<Page *> pages;
        for (Page *page = controller.revision().firstPage(); page; page = page->next())
            pages.push_back(page);
        return pages;
    }
    // The labels of the chain, a "*" after a locked page's.
    QStringList labels(EditorController &controller) const
    {
        // Joining label and lock in one string lets a single list comparison cover both: a locked
        // page 10 followed by an unlocked A page reads {"10*", "10A"}.
        QStringList labels;
        for (Page *page : chain(controller))
            labels << page->label() + (page->managedLocked() ? QStringLiteral("*") : QString());
        return labels;
    }
    // The items with a canvas on the page.
    QSet<BaseItem *> itemsOn(EditorController &controller, Page &page) const
    {
        // A set counts an item once however many canvases it has on the page. An item split over a
        // page break is in the sets of both pages, so equal sets mean that the same items meet at
        // the break.
        QSet<BaseItem *> items;
        for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page))
            if (BaseItem *item = canvas->item())
                items.insert(item);
        return items;
    }
    // The first general paragraph whose first canvas lies on the page.
    BaseItem *paragraphOn(EditorController &controller, Page &page) const
    {
        // Goes by the order in which the canvases are listed and skips those without an item. The
        // result is null when no general paragraph has a canvas on the page.
        for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page)) {
            BaseItem *item = canvas->item();
            if (item && item->type() == ItemType::general)
                return item;
        }
        return nullptr;
    }
    void caretAt(EditorController &controller, BaseItem &item, qsizetype offset)
    {
        // Passing the same item and offset for both ends makes a collapsed selection. The settle()
        // afterwards lets the editor follow the caret before the caller asks for its page or runs
        // a command on it.
        controller.selection().set(item, offset, item, offset);
        settle();
    }
};

// The page at index 13 loses its number once it is unlocked. It follows locked page 12 and so
// becomes 12A, and the text that no longer fits goes to a new page 12B, while the locked pages
// around both keep label, identity and items.
TEST_F(PageLockCommandsTest, lockEditRelayoutMakesAPagesAndKeepsTheLockedBreaks)
{
    EditorController &controller = openScript(20);
    const std::vector<Page *> pages = chain(controller);
    // Index 13 must exist with at least one page after it, or nothing would show that the pages
    // behind the edit stay put.
    ASSERT_GE(pages.size(), 15u);
    std::vector<QSet<BaseItem *>> itemsBefore;
    for (Page *page : pages)
        itemsBefore.push_back(itemsOn(controller, *page));

    controller.pageFrame().lockPages();
    settle();
    EXPECT_TRUE(controller.pageFrame().allPagesAreLocked());
    // Locking gives plain numbered pages no letter, so there is still no A page to find.
    EXPECT_FALSE(controller.pageFrame().atLeastOneAPageLocked());

    // Typing on page 13 unlocks it first; its paragraph grows by more than a page.
    const std::size_t edited = 13;
    // Pins the label that the expected 12A and 12B are built from. If the generator numbered its
    // pages differently, the test would stop here instead of failing on the labels.
    ASSERT_EQ(pages[edited - 1]->label(), QStringLiteral("12"));
    BaseItem *grown = paragraphOn(controller, *pages[edited]);
    ASSERT_TRUE(grown);
    // The text below is changed directly on the model and not through the typing command, so the
    // test has to unlock the page itself. It must do so before the text grows, while the page
    // still has its locked break.
    controller.pages().unlockPage(*grown);
    QString lines;
    // The sentence has 61 characters, so 70 copies add 4,270: enough to overflow the page, yet the
    // chain is expected to grow by exactly one page.
    for (int i = 0; i < 70; ++i)
        lines += QStringLiteral(" Another line of action that goes on and on to fill the page.");
    // A zero-length range at the end of the text turns the replacement into an append. An item
    // whose text has no length counts as length 0.
    grown->text()->replace(lines, std::nullopt, CharacterRange{grown->text()->len().value_or(0), 0}, std::nullopt);
    settle();

    QStringList expected;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i == edited)
            expected << QStringLiteral("12A") << QStringLiteral("12B");
        else
            expected << pages[i]->label() + QStringLiteral("*");
    }
    EXPECT_EQ(labels(controller), expected);
    const std::vector<Page *> after = chain(controller);
    ASSERT_EQ(after.size(), pages.size() + 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i == edited)
            continue;
        SCOPED_TRACE(pages[i]->label().toStdString());
        // The extra page sits right behind the edited one, so later pages move up by one: old
        // index 12 is still at 12, while old index 14 is now at 15.
        Page *page = after[i < edited ? i : i + 1];
        EXPECT_EQ(page, pages[i]) << "a locked page stays";
        EXPECT_EQ(itemsOn(controller, *page), itemsBefore[i]) << "and keeps its break";
    }
    EXPECT_TRUE(controller.pageFrame().atLeastOneAPageUnlocked());
    EXPECT_TRUE(controller.proxies().validate().ok());

    // Locks only what is still open, here 12A and 12B, so afterwards an A page is locked and none
    // is unlocked.
    controller.pageFrame().lockAPages();
    settle();
    EXPECT_TRUE(controller.pageFrame().atLeastOneAPageLocked());
    EXPECT_FALSE(controller.pageFrame().atLeastOneAPageUnlocked());
    EXPECT_EQ(labels(controller).mid(int(edited), 2), QStringList({"12A*", "12B*"}));
    controller.pageFrame().unlockAPages();
    settle();
    EXPECT_FALSE(controller.pageFrame().atLeastOneAPageLocked());
    // unlockAPages must leave the numbered pages alone, so some page is still locked although no A
    // page is.
    EXPECT_TRUE(controller.pageFrame().atLeastOnePageLocked());
}

TEST_F(PageLockCommandsTest, lockingTheCaretsPageIsOneUndoableChunk)
{
    EditorController &controller = openScript(4);
    Page *second = chain(controller).at(1);
    // lockPage takes no page argument and works on the page the caret is in, so the caret has to
    // stand on the second page first. The assertion below confirms that it does.
    caretAt(controller, *paragraphOn(controller, *second), 2);
    ASSERT_EQ(controller.selection().page(), second);
    EXPECT_FALSE(controller.pageFrame().pageIsLocked());

    controller.pageFrame().lockPage();
    settle();
    EXPECT_TRUE(controller.pageFrame().pageIsLocked());
    EXPECT_TRUE(second->managedLocked());
    // Only the caret's page was locked, so the other pages of the script keep this false.
    EXPECT_FALSE(controller.pageFrame().allPagesAreLocked());
    EXPECT_EQ(chunks().lastKind(), NotchKind::structural);

    controller.undo();
    settle();
    // From here the flag is read from the page itself, which gives the right answer wherever undo
    // and redo leave the caret.
    EXPECT_FALSE(second->managedLocked());
    controller.redo();
    settle();
    EXPECT_TRUE(second->managedLocked());

    controller.pageFrame().unlockPage();
    settle();
    EXPECT_FALSE(controller.pageFrame().pageIsLocked());
    EXPECT_FALSE(controller.pageFrame().atLeastOnePageLocked());
}

TEST_F(PageLockCommandsTest, lockingTheTitlePageKeepsItsLinesWhereTheyStand)
{
    EditorController &controller = openScript(2);
    Page &titlePage = *chain(controller).front();
    // The top of each title line on the title page.
    const auto titleTops = [&] {
        // Keeps the smallest top for each title item. An item with canvases at 120 and 108 is
        // recorded at 108, whatever order the canvases come in.
        QMap<BaseItem *, double> tops;
        for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(titlePage)) {
            BaseItem *item = canvas->item();
            if (!item || item->type() != ItemType::title)
                continue;
            const double top = canvas->pageRect().canonical.top();
            tops[item] = tops.contains(item) ? std::min(tops[item], top) : top;
        }
        return tops;
    };
    const QMap<BaseItem *, double> before = titleTops();
    // With at least two title items the comparison covers the spacing between them and not just
    // the position of one line.
    ASSERT_GE(before.size(), 2);

    controller.pageFrame().lockPages();
    settle();
    ASSERT_TRUE(titlePage.managedLocked());
    // Every line laid out again from its lock record, as typing elsewhere does.
    controller.revisions().refreshAll();
    settle();
    EXPECT_EQ(titleTops(), before);

    // The second half goes the other way: without locks the title page must come out of a full
    // relayout with the same tops, so unlocking may not leave shifted lines behind.
    controller.pageFrame().unlockPages(false);
    settle();
    controller.revisions().refreshAll();
    settle();
    EXPECT_EQ(titleTops(), before);
}

TEST_F(PageLockCommandsTest, lockingALockedPageStillSetsTheBoundary)
{
    EditorController &controller = openScript(3);
    BaseItem *item = paragraphOn(controller, *chain(controller).at(1));
    ASSERT_TRUE(item);
    caretAt(controller, *item, 2);
    controller.pageFrame().lockPage();
    settle();
    // The click notch is a marker. The first lockPage already left a structural notch, so without
    // the click between them the last check would pass even if the second lockPage added nothing.
    controller.addNotch(NotchKind::click);
    controller.pageFrame().lockPage();
    EXPECT_TRUE(controller.pageFrame().pageIsLocked());
    EXPECT_EQ(chunks().lastKind(), NotchKind::structural);
}

TEST_F(PageLockCommandsTest, anOlderRevisionRefusesLockCommandsWithoutABoundary)
{
    EditorController &controller = openScript(3, 1);
    ASSERT_FALSE(controller.revisions().isLastRevision());
    // Sets a known last notch. If a refused command added a boundary of its own, the last kind
    // would no longer be click.
    controller.addNotch(NotchKind::click);
    // Clearing the log here means that the count at the end covers only the six commands of the
    // loop.
    log->clear();
    // The commands run one after another with no settle() between them, so all six refusals fall
    // into one dispatcher pass and must leave a single log entry.
    for (const auto &command : std::vector<std::function<void()>>{
             [&] { controller.pageFrame().lockPages(); }, [&] { controller.pageFrame().lockAPages(); }, [&] { controller.pageFrame().unlockAPages(); },
             [&] { controller.pageFrame().unlockPages(true); }, [&] { controller.pageFrame().lockPage(); }, [&] { controller.pageFrame().unlockPage(); }}) {
        command();
        EXPECT_FALSE(controller.pageFrame().atLeastOnePageLocked());
        EXPECT_EQ(chunks().lastKind(), NotchKind::click);
    }
    EXPECT_EQ(log->filter(QStringLiteral("w1:tried")).size(), 1) << "told once per dispatcher pass";
}

TEST_F(PageLockCommandsTest, unlockingInAllRevisionsReachesThePagesOfOlderRevisions)
{
    // Two windows show the same document on different revisions: this one stays on the older
    // revision while the second moves on to the last. Each controller therefore reports the locks
    // of its own revision.
    EditorController &older = openScript(3, 1);
    EditorController &newer = openWindow();
    ASSERT_TRUE(newer.revisions().nextRevision().ok());
    settle();
    ASSERT_TRUE(newer.revisions().isLastRevision());
    // An older revision takes no lock command; its page container locks its pages as the command
    // would, recording where each item stands, so that its layout keeps them in place.
    for (Page *page : chain(older))
        older.pages().lock(*page);
    newer.pageFrame().lockPages();
    settle();

    // With false the command is confined to the revision shown in this window, so the locks set
    // through the older window must survive it.
    newer.pageFrame().unlockPages(false);
    settle();
    EXPECT_FALSE(newer.pageFrame().atLeastOnePageLocked());
    EXPECT_TRUE(older.pageFrame().allPagesAreLocked()) << "only the shown revision";

    // The previous step cleared this revision, so it is locked again. Both revisions then hold
    // locks when unlockPages(true) runs, and both results mean something.
    newer.pageFrame().lockPages();
    settle();
    newer.pageFrame().unlockPages(true);
    settle();
    EXPECT_FALSE(newer.pageFrame().atLeastOnePageLocked());
    EXPECT_FALSE(older.pageFrame().atLeastOnePageLocked());
}

// A lock command: what stands before the typing (`setup`), an optional step after it that belongs to
// the state the command starts from (`before`), and the command.
struct LockCommand
{
    const char *name;
    // An empty std::function tests false, so a table row leaves out setup or before by passing {}.
    // The command is called without such a test and must be present in every row.
    std::function<void(EditorController &)> setup;
    std::function<void(EditorController &)> before;
    std::function<void(EditorController &)> command;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const LockCommand &lockCommand, std::ostream *out)
{
    *out << lockCommand.name;
}

class LockCommandUndoTest : public PageLockCommandsTest, public ::testing::WithParamInterface<LockCommand>
{
protected:
    // The labels and locks of the pages, the typed paragraph's text and where the caret is.
    QString state(EditorController &controller, BaseItem &typed) const
    {
        // Puts the document state in one string of three lines: the labels with locks, the typed
        // text and the caret. Comparing two strings then shows at once whether undo took back too
        // much, too little, or left the caret elsewhere.
        const Selection &caret = controller.selection();
        const std::vector<Page *> pages = chain(controller);
        // The caret's page is written as its index in the chain, so page 1 is the second page. A
        // caret page that is not in the chain would give an index equal to the number of pages.
        const auto page = std::find(pages.begin(), pages.end(), caret.page());
        return labels(controller).join(u' ') + u'\n' + typed.textString().value_or(QString()) + u'\n'
               + QStringLiteral("caret on page %1 at %2").arg(page - pages.begin()).arg(caret.startOffset());
    }
};

// Typing, then the caret moved to another page, then the command: one Undo takes back the command alone
// and puts the caret back where the command found it, also when it was moved since; Redo makes the
// command again.
TEST_P(LockCommandUndoTest, isOneUndoStepThatPutsTheCaretBack)
{
    EditorController &controller = openScript(12);
    // Runs before the typing, so in the rows that lock the script here the typing happens on a
    // locked page and unlocks it.
    if (GetParam().setup)
        GetParam().setup(controller);
    settle();
    // The chain is read after setup has settled. Indices 1, 5 and 8 put the command's caret, the
    // typing and the later stray caret on three different pages, and index 8 is why at least nine
    // are needed.
    const std::vector<Page *> pages = chain(controller);
    ASSERT_GE(pages.size(), 9u);
    BaseItem *typed = paragraphOn(controller, *pages[5]);
    BaseItem *locked = paragraphOn(controller, *pages[1]);
    BaseItem *elsewhere = paragraphOn(controller, *pages[8]);
    ASSERT_TRUE(typed && locked && elsewhere);
    const QString untyped = typed->textString().value_or(QString());
    caretAt(controller, *typed, 0);
    controller.typing().insert(QStringLiteral("Slowly "));
    settle();
    // Confirms that the typing arrived as an edit. The undo checks below depend on a typing step
    // lying directly under the command's step.
    ASSERT_EQ(typed->textString(), std::optional<QString>(QStringLiteral("Slowly ") + untyped));
    caretAt(controller, *locked, 2);
    // This step belongs to the starting state, so it runs before the snapshot: unlockAPages, for
    // one, first needs a locked A page to work on.
    if (GetParam().before)
        GetParam().before(controller);
    settle();
    // The snapshot holds the text with "Slowly " in it and the caret on page 1 at offset 2. An
    // undo that also swallowed the typing would differ in the second line, and one that left the
    // caret on page 8 in the third.
    const QString before = state(controller, *typed);

    GetParam().command(controller);
    settle();
    const QString after = state(controller, *typed);
    // A command that changed nothing would let the undo and redo comparisons pass without proving
    // anything.
    ASSERT_NE(after, before);
    EXPECT_TRUE(controller.proxies().validate().ok());

    // Moves the caret away so that undo has to restore the recorded place; otherwise the caret
    // would already stand where it is expected.
    caretAt(controller, *elsewhere, 1);
    controller.undo();
    settle();
    EXPECT_EQ(state(controller, *typed), before);
    controller.redo();
    settle();
    EXPECT_EQ(state(controller, *typed), after);
    // The second undo shows that redo rebuilt a complete step, which can be taken back with the
    // same result as the first time.
    controller.undo();
    settle();
    EXPECT_EQ(state(controller, *typed), before);
    EXPECT_TRUE(controller.proxies().validate().ok());
}

// Each unlock row locks the script in setup, as the command would otherwise have nothing to change
// and the before and after states would be equal. The A page rows rely on the typing in the test
// body to make their A page. The final lambda uses the row name as the test name suffix, so names
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Commands, LockCommandUndoTest,
    ::testing::Values(
        LockCommand{"lockPages", {}, {}, [](EditorController &c) { c.pageFrame().lockPages(); }},
        LockCommand{"lockPage", {}, {}, [](EditorController &c) { c.pageFrame().lockPage(); }},
        LockCommand{"unlockPages", [](EditorController &c) { c.pageFrame().lockPages(); }, {},
                    [](EditorController &c) { c.pageFrame().unlockPages(false); }},
        LockCommand{"unlockPagesInAllRevisions", [](EditorController &c) { c.pageFrame().lockPages(); }, {},
                    [](EditorController &c) { c.pageFrame().unlockPages(true); }},
        LockCommand{"unlockPage", [](EditorController &c) { c.pageFrame().lockPages(); }, {},
                    [](EditorController &c) { c.pageFrame().unlockPage(); }},
        // The typing unlocked its page of the locked script: an A page.
        LockCommand{"lockAPages", [](EditorController &c) { c.pageFrame().lockPages(); }, {},
                    [](EditorController &c) { c.pageFrame().lockAPages(); }},
        LockCommand{"unlockAPages", [](EditorController &c) { c.pageFrame().lockPages(); },
                    [](EditorController &c) { c.pageFrame().lockAPages(); }, [](EditorController &c) { c.pageFrame().unlockAPages(); }}),
    [](const ::testing::TestParamInfo<LockCommand> &info) { return info.param.name; });

TEST_F(PageLockCommandsTest, aPagesAreThoseWithALabelOfTheirOwn)
{
    EditorController &controller = openScript(4);
    std::vector<Page *> pages = chain(controller);
    ASSERT_GE(pages.size(), 4u);
    // Labels are set by hand to put the kinds side by side: none, a plain number, a number with a
    // letter, and the next number. Only "12A" may count as an A page.
    pages[0]->setLabel(QString());
    pages[1]->setLabel(QStringLiteral("12"));
    pages[2]->setLabel(QStringLiteral("12A"));
    pages[3]->setLabel(QStringLiteral("13"));
    EXPECT_FALSE(controller.pageFrame().atLeastOneAPageLocked());
    EXPECT_TRUE(controller.pageFrame().atLeastOneAPageUnlocked());
    // Locks the two neighbours that are not A pages first. The locked query must stay false until
    // the page labelled "12A" is locked itself.
    pages[0]->setManagedLocked(true);
    pages[1]->setManagedLocked(true);
    EXPECT_FALSE(controller.pageFrame().atLeastOneAPageLocked()) << "a title page and a numbered page are no A pages";
    pages[2]->setManagedLocked(true);
    EXPECT_TRUE(controller.pageFrame().atLeastOneAPageLocked());
    EXPECT_FALSE(controller.pageFrame().atLeastOneAPageUnlocked());
}

TEST_F(PageLockCommandsTest, aRevisionWithoutPagesCountsAsAllLocked)
{
    EditorController &controller = openScript(2);
    // Iterates over the vector that chain() returned, so destroying a page does not cut off the
    // way to the next one.
    for (Page *page : chain(controller))
        controller.pages().destroy(*page);
    ASSERT_TRUE(chain(controller).empty());
    // With no pages, "all are locked" holds because no page contradicts it, while "at least one is
    // locked" fails because there is none to find.
    EXPECT_TRUE(controller.pageFrame().allPagesAreLocked());
    EXPECT_FALSE(controller.pageFrame().atLeastOnePageLocked());
    EXPECT_FALSE(controller.pageFrame().pageIsLocked());
}

// Unlocking one page of a locked script -----------------------------------------------------------------------

// What one page's layout is made of: the page, its label and lock, and the items with a canvas on it
// (described, sorted).
struct PageState
{
    // Kept to compare identity: a relayout that replaced a page with an equal new one would still
    // be noticed.
    Page *page = nullptr;
    QString label;
    bool locked = false;
    QStringList items;
};

class UnlockingOnePageTest : public PageLockCommandsTest
{
protected:
    std::vector<PageState> states(EditorController &controller) const
    {
        std::vector<PageState> states;
        for (Page *page : chain(controller)) {
            QStringList items;
            for (BaseItem *item : itemsOn(controller, *page))
                items << item->description();
            // The items come out of a QSet, whose iteration order is not defined. Sorting makes
            // the lists of two snapshots comparable.
            items.sort();
            states.push_back({page, page->label(), page->managedLocked(), items});
        }
        return states;
    }
    // The first item that begins on the page.
    BaseItem *itemStartingOn(EditorController &controller, Page &page) const
    {
        for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page)) {
            const CanvasList &own = controller.canvases().canvasesForProxy(canvas->proxy());
            // The first canvas of an item's proxy tells where the item begins. If that lies on an
            // earlier page, this page holds only the rest of the item, and the search goes on to
            // the next canvas.
            if (canvas->item() && own.front()->page() == &page)
                return canvas->item();
        }
        return nullptr;
    }
    // The item whose text opens the page: the item of the topmost editable canvas (not a container's
    // frame nor a page header), when the item begins on this page; none when the page opens with the
    // rest of an item from the page before.
    BaseItem *itemOpening(EditorController &controller, Page &page) const
    {
        const CanvasPointer *top = nullptr;
        // The strict comparison keeps the first canvas listed when two start at the same height.
        for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page))
            if (canvas->isEditable() && canvas->item() && (!top || canvas->rectMinY() < (*top)->rectMinY()))
                top = &canvas;
        if (!top)
            return nullptr;
        const CanvasList &own = controller.canvases().canvasesForProxy((*top)->proxy());
        // The topmost canvas alone is not enough: when it carries on an item from the page before,
        // no item opens this page and the result is null.
        return own.front()->page() == &page ? (*top)->item() : nullptr;
    }
    // Locks every page, unlocks the one at the index through the caret and checks that every page
    // stays where it was with the items it had: nothing was edited, so the unlocked page is cut as
    // before; the locked pages keep their labels, the unlocked one follows the locked page before it.
    void unlockAndCheck(EditorController &controller, std::size_t index)
    {
        // Locking comes before the snapshot, so the comparison isolates what unlocking one page
        // does. A fatal assertion in this helper ends only the helper and not the test that called
        // it, so it is called last or its results are checked again afterwards.
        controller.pageFrame().lockPages();
        settle();
        const std::vector<PageState> before = states(controller);
        ASSERT_LT(index, before.size());
        // Uses an item that begins on the page because offset 0 of a continued item would put the
        // caret on the page before, and the wrong page would be unlocked.
        BaseItem *item = itemStartingOn(controller, *before[index].page);
        ASSERT_TRUE(item);
        caretAt(controller, *item, 0);
        ASSERT_EQ(controller.selection().page(), before[index].page);

        controller.pageFrame().unlockPage();
        settle();
        const std::vector<PageState> after = states(controller);
        QStringList expectedLabels;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // A page with an empty label keeps it even when it is the one unlocked. Otherwise the
            // label comes from the page before: with "10" before it, page "11" becomes "10A", and
            // "12" after it does not change.
            if (i != index || before[i].label.isEmpty())
                expectedLabels << before[i].label;
            else
                expectedLabels << (i > 0 ? before[i - 1].label : QString()) + QStringLiteral("A");
        }
        QStringList afterLabels;
        for (const PageState &state : after)
            afterLabels << state.label;
        EXPECT_EQ(afterLabels, expectedLabels) << "labels in order, the unlocked page an A page";
        // Fatal, because the loop below indexes both snapshots by the same position.
        ASSERT_EQ(after.size(), before.size()) << "no page appears or disappears";
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("page %1 (%2)").arg(i).arg(before[i].label).toStdString());
            EXPECT_EQ(after[i].page, before[i].page) << "every page keeps its place";
            EXPECT_EQ(after[i].locked, i != index);
            EXPECT_EQ(after[i].items, before[i].items) << "and its items";
        }
        EXPECT_TRUE(controller.proxies().validate().ok());
    }
};

// The reported case: the page labelled 11 opens with a general paragraph that follows the last item of
// the locked page 10. It was put on a new page before page 10, and page 11 was left empty and removed.
TEST_F(UnlockingOnePageTest, aParagraphAfterALockedPageStaysOnItsUnlockedPage)
{
    EditorController &controller = openScript(20);
    std::vector<Page *> pages = chain(controller);
    const auto eleven = std::find_if(pages.begin(), pages.end(),
                                     [](Page *page) { return page->label() == QStringLiteral("11"); });
    ASSERT_NE(eleven, pages.end());
    BaseItem *opening = itemOpening(controller, **eleven);
    ASSERT_TRUE(opening);
    // These checks make sure that the generated script still has the layout the test is about; on
    // a page opened by another kind of item it would pass without covering the case.
    ASSERT_EQ(opening->type(), ItemType::general);
    unlockAndCheck(controller, std::size_t(eleven - pages.begin()));
    // The window starts one page before the unlocked page and shows both neighbours. The number 11
    // is gone and 12 does not move down to fill the gap.
    EXPECT_EQ(labels(controller).mid(int(eleven - pages.begin()) - 1, 3), QStringList({"10*", "10A", "12*"}));
}

// A page to unlock in a locked script: by the kind of item that opens it, or the first or last page.
struct UnlockCase
{
    const char *name;
    // When this is set, the page is searched for by its opening item and last is ignored. When it
    // is empty, last chooses between the first page and the last.
    std::optional<ItemType> opener;
    bool last = false;
};

// Gives googletest a readable name for the case instead of a dump of its bytes.
void PrintTo(const UnlockCase &unlockCase, std::ostream *out)
{
    *out << unlockCase.name;
}

class UnlockingEachKindOfPageTest : public UnlockingOnePageTest, public ::testing::WithParamInterface<UnlockCase>
{
protected:
    // The chain index of the page the case names: the first page or the last, or the first page after
    // the page "1" and before the last page that the case's kind of item opens (so a locked script
    // page lies on either side).
    std::optional<std::size_t> pick(EditorController &controller, const UnlockCase &unlockCase) const
    {
        const std::vector<Page *> pages = chain(controller);
        if (!unlockCase.opener)
            return unlockCase.last ? pages.size() - 1 : 0;
        // Starting at 2 skips the title page and page "1", and the bound leaves out the last page:
        // with 20 pages i runs from 2 to 18. Writing i + 1 < size instead of i < size - 1 avoids
        // unsigned wrap-around on an empty chain.
        for (std::size_t i = 2; i + 1 < pages.size(); ++i) {
            const BaseItem *opening = itemOpening(controller, *pages[i]);
            if (opening && opening->type() == *unlockCase.opener)
                return i;
        }
        return std::nullopt;
    }
};

TEST_P(UnlockingEachKindOfPageTest, everyPageKeepsItsPlaceItemsAndLabel)
{
    EditorController &controller = openScript(20);
    // The page is picked before unlockAndCheck locks the script, and the index is handed over in
    // place of a pointer. This relies on locking to keep the pages in order.
    const std::optional<std::size_t> index = pick(controller, GetParam());
    ASSERT_TRUE(index) << "the generated script has such a page";
    unlockAndCheck(controller, *index);
}

// The first three rows search by opening item, and the last two leave the kind empty to reach the
// ends of the chain, where a locked neighbour exists on one side only.
INSTANTIATE_TEST_SUITE_P(Pages, UnlockingEachKindOfPageTest,
                         ::testing::Values(UnlockCase{"openedByAParagraph", ItemType::general},
                                           UnlockCase{"openedByACue", ItemType::persona},
                                           UnlockCase{"openedByASceneHeading", ItemType::intExt},
                                           UnlockCase{"theFirstPage", std::nullopt},
                                           UnlockCase{"theLastPage", std::nullopt, true}),
                         [](const ::testing::TestParamInfo<UnlockCase> &info) { return info.param.name; });

// Paper and margins -------------------------------------------------------------------------------------------

TEST_F(PageLockCommandsTest, marginsAreStoredWithinSaneBounds)
{
    EditorController &controller = openScript(2);
    const Geometry &geometry = *controller.revision().geometry();
    // Read once up front, since no case changes the paper. The expected values near the limit are
    // given relative to it and hold for whatever paper size the script has.
    const double height = geometry.paperHeight();
    struct Case
    {
        const char *name;
        std::function<void()> set;
        std::function<double()> read;
        double expected;
    };
    // The cases run in order on one page frame and build on each other, because the limit for top
    // or bottom depends on the other margin stored at that moment. After bottom became 0, top is
    // cut to height - 72. That leaves no room for a bottom margin, hence 0. With top back at 100,
    // bottom may reach height - 100 - 72 = height - 172. Moving or removing a case changes the
    // expected values after it.
    const std::vector<Case> cases = {
        {"top as given", [&] { controller.pageFrame().setMarginTop(10); }, [&] { return controller.pageFrame().topMargin(); }, 10},
        {"footer at least 20", [&] { controller.pageFrame().setMarginFooter(10); }, [&] { return controller.pageFrame().footerMargin(); }, 20},
        {"footer above 20", [&] { controller.pageFrame().setMarginFooter(30); }, [&] { return controller.pageFrame().footerMargin(); }, 30},
        {"header as given", [&] { controller.pageFrame().setMarginHeader(36); }, [&] { return controller.pageFrame().headerMargin(); }, 36},
        {"header not negative", [&] { controller.pageFrame().setMarginHeader(-5); }, [&] { return controller.pageFrame().headerMargin(); }, 0},
        {"bottom as given", [&] { controller.pageFrame().setMarginBottom(50); }, [&] { return controller.pageFrame().bottomMargin(); }, 50},
        {"bottom not negative", [&] { controller.pageFrame().setMarginBottom(-1); }, [&] { return controller.pageFrame().bottomMargin(); }, 0},
        {"top leaves an inch of text", [&] { controller.pageFrame().setMarginTop(height); }, [&] { return controller.pageFrame().topMargin(); }, height - 72},
        {"bottom leaves an inch of text", [&] { controller.pageFrame().setMarginBottom(height); }, [&] { return controller.pageFrame().bottomMargin(); }, 0},
        {"top again", [&] { controller.pageFrame().setMarginTop(100); }, [&] { return controller.pageFrame().topMargin(); }, 100},
        {"bottom below the top", [&] { controller.pageFrame().setMarginBottom(height); }, [&] { return controller.pageFrame().bottomMargin(); }, height - 172},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
    }
}

TEST_F(PageLockCommandsTest, thePaperSizeIsKeptInBoundsAndThePagesFollow)
{
    EditorController &controller = openScript(3);
    // Both values lie within the bounds and are stored as given. The settle() lets the existing
    // pages take the new size before their sizes are read.
    controller.pageFrame().setPageSize(QSizeF(595, 842));
    settle();
    const Geometry &geometry = *controller.revision().geometry();
    EXPECT_FLOAT_EQ(geometry.paperWidth(), 595);
    EXPECT_FLOAT_EQ(geometry.paperHeight(), 842);
    EXPECT_DOUBLE_EQ(controller.paperWidthPts(), 595);
    for (Page *page : chain(controller))
        EXPECT_EQ(page->size(), QSizeF(595, 842));

    // Each dimension is limited separately: a width of 1 is raised to 72 and a height of 1e9 is
    // lowered to 14400. The geometry is read straight away, so the limits apply when the value is
    // stored and not during layout.
    controller.pageFrame().setPageSize(QSizeF(1, 1e9));
    EXPECT_FLOAT_EQ(geometry.paperWidth(), 72);
    EXPECT_FLOAT_EQ(geometry.paperHeight(), 14400);
}

TEST_F(PageLockCommandsTest, paperTooShortForItsMarginsShrinksThem)
{
    EditorController &controller = openScript(3);
    controller.pageFrame().setMarginTop(90);
    controller.pageFrame().setMarginBottom(30);
    // The margins add up to 120, but 132 points of height less the 72 kept for text leave 60. Both
    // are scaled by 60 / 120, so 90 becomes 45 and 30 becomes 15, and their ratio is kept.
    controller.pageFrame().setPageSize(QSizeF(612, 132)); // 60 points of margin room
    const Geometry &geometry = *controller.revision().geometry();
    EXPECT_FLOAT_EQ(geometry.marginTop(), 45);
    EXPECT_FLOAT_EQ(geometry.marginBottom(), 15);
    settle();
    EXPECT_TRUE(controller.proxies().validate().ok()) << "page cutting came to an end";
}

TEST_F(PageLockCommandsTest, anOlderRevisionKeepsItsPageFrame)
{
    EditorController &controller = openScript(2, 1);
    const Geometry &geometry = *controller.revision().geometry();
    // Stored beforehand so that each setter can be given a value different from the current one; a
    // refused change is then distinguishable from one that happened to match.
    const double top = controller.pageFrame().topMargin();
    const float width = geometry.paperWidth();
    controller.pageFrame().setMarginTop(top + 10);
    controller.pageFrame().setMarginFooter(40);
    controller.pageFrame().setPageSize(QSizeF(300, 300));
    EXPECT_DOUBLE_EQ(controller.pageFrame().topMargin(), top);
    EXPECT_NE(controller.pageFrame().footerMargin(), 40);
    EXPECT_FLOAT_EQ(geometry.paperWidth(), width);
}

TEST_F(PageLockCommandsTest, aRevisionWithoutGeometryUsesTheTemplatesAndGetsOneOnTheFirstChange)
{
    EditorController &controller = openScript(2);
    Revision &revision = controller.revision();
    Geometry *old = revision.geometry();
    // The relation is cleared before the object is deleted, so the revision never refers to a
    // deleted geometry. From here the getters have no stored values to read and fall back on the
    // template.
    revision.setGeometry(nullptr);
    context().deleteObject(old);
    settle();
    // The screenplay template's margins.
    EXPECT_DOUBLE_EQ(controller.pageFrame().topMargin(), 72);
    EXPECT_DOUBLE_EQ(controller.pageFrame().bottomMargin(), 60);
    EXPECT_DOUBLE_EQ(controller.pageFrame().headerMargin(), Geometry::defaultMargin);

    // Setting one margin creates the whole geometry. The footer gets the given 30, while the other
    // fields are filled with the values that applied before, such as the top margin of 72, so the
    // first change does not disturb the rest.
    controller.pageFrame().setMarginFooter(30);
    ASSERT_TRUE(revision.geometry());
    EXPECT_FLOAT_EQ(revision.geometry()->marginFooter(), 30);
    EXPECT_FLOAT_EQ(revision.geometry()->marginTop(), 72);
    EXPECT_FLOAT_EQ(revision.geometry()->paperWidth(), float(Geometry::defaultPaperSize));
    settle();
    EXPECT_TRUE(controller.proxies().validate().ok());
}

// Typing, then a margin: one Undo takes the margin back and leaves the typing and the caret; a margin
// set to the value it has is no edit, so the next Undo reaches the typing.
TEST_F(PageLockCommandsTest, aMarginChangeIsAnUndoStepOfItsOwn)
{
    EditorController &controller = openScript(2);
    BaseItem *text = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::general; });
    ASSERT_TRUE(text);
    const QString before = text->textString().value_or(QString());
    controller.selecting().select(*text, 0, false);
    settle();
    // Imitates a typing step by hand: the insert notch, the text change and the new caret are
    // grouped in one pushSelection call. The caret goes to offset 7, the length of "Slowly ".
    controller.pushSelection([&] {
        controller.addNotch(NotchKind::insert);
        text->text()->replace(QStringLiteral("Slowly "), std::nullopt, CharacterRange{0, 0}, std::nullopt);
        controller.selection().set(*text, 7, *text, 7);
    });
    settle();
    const double top = controller.pageFrame().topMargin();

    controller.pageFrame().setMarginTop(top + 20);
    // Writes back the value that is already there. If this made a step of its own, the first undo
    // would take back that empty step and the top margin would still be top + 20.
    controller.pageFrame().setMarginFooter(controller.pageFrame().footerMargin());
    settle();
    EXPECT_DOUBLE_EQ(controller.pageFrame().topMargin(), top + 20);
    controller.undo();
    settle();
    EXPECT_DOUBLE_EQ(controller.pageFrame().topMargin(), top);
    EXPECT_EQ(text->textString(), std::optional<QString>(QStringLiteral("Slowly ") + before));
    EXPECT_EQ(controller.selection().startItem(), text);
    EXPECT_EQ(controller.selection().startOffset(), 7);
    controller.redo();
    settle();
    EXPECT_DOUBLE_EQ(controller.pageFrame().topMargin(), top + 20);
    controller.undo();
    settle();
    // The first of these two undos takes back the margin that was redone and the second the
    // typing, so the margin step lies directly on top of the typing step.
    controller.undo();
    settle();
    EXPECT_EQ(text->textString(), std::optional<QString>(before));
    EXPECT_DOUBLE_EQ(controller.pageFrame().topMargin(), top);
}

// Ruler markers ----------------------------------------------------------------------------------------------

class RulerMarkersTest : public PageLockCommandsTest
{
protected:
    // The generated screenplay's first dual dialogue: the dialogue of each column.
    void findDualDialogue(EditorController &controller)
    {
        // Both columns are children of the dual item, left before right. In each the first child
        // is taken as the cue and the last as the speech, so whatever stands between them is
        // skipped. The assertions end only this helper, and the pointers stay null if no dual
        // dialogue is found.
        BaseItem *dual = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::dualStatement; });
        ASSERT_TRUE(dual);
        BaseItem *left = dual->firstChild();
        ASSERT_TRUE(left && left->next());
        leftSpeech = left->lastChild();
        rightSpeech = left->next()->lastChild();
        leftCue = left->firstChild();
        rightCue = left->next()->firstChild();
        ASSERT_EQ(leftSpeech->type(), ItemType::dialog);
        ASSERT_EQ(rightSpeech->type(), ItemType::dialog);
    }

    // Filled by findDualDialogue and null until then. They point into the open script, so they are
    // of use only after openScript and within the same test.
    BaseItem *leftCue = nullptr;
    BaseItem *leftSpeech = nullptr;
    BaseItem *rightCue = nullptr;
    BaseItem *rightSpeech = nullptr;
};

TEST_F(RulerMarkersTest, withoutASelectionEveryBoundIsZero)
{
    EditorController &controller = openScript(3);
    ASSERT_FALSE(controller.selection().exists());
    EXPECT_EQ(controller.pageFrame().minXForLeftMarker(), 0);
    EXPECT_EQ(controller.pageFrame().maxXForLeftMarker(), 0);
    EXPECT_EQ(controller.pageFrame().minXForRightMarker(), 0);
    EXPECT_EQ(controller.pageFrame().maxXForRightMarker(), 0);
    EXPECT_EQ(controller.pageFrame().leftMarkerPos(), 0);
    EXPECT_EQ(controller.pageFrame().rightMarkerPos(), 0);
    // Without a selection there is no item to indent. The call only has to return, as no state is
    // left to check.
    controller.pageFrame().left(200); // nothing to set
}

TEST_F(RulerMarkersTest, aCaretsMarkersSetItsItemAndUnlockItsPage)
{
    EditorController &controller = openScript(3);
    Page *second = chain(controller).at(1);
    BaseItem *item = paragraphOn(controller, *second);
    ASSERT_TRUE(item);
    controller.pageFrame().lockPages();
    settle();
    caretAt(controller, *item, 3);
    const double paperWidth = controller.paperWidthPts();

    // The two markers are stored differently: a left position is the indent itself, while a right
    // position is turned into a distance from the right paper edge. On paper 612 points wide,
    // right(400) stores 212, and rightMarkerPos() reports that stored distance and not the 400.
    controller.pageFrame().left(150);
    EXPECT_EQ(item->left(), 150);
    // Changing an indent can change where lines break, so the command unlocks the caret's page as
    // typing does.
    EXPECT_FALSE(second->managedLocked());
    EXPECT_EQ(controller.pageFrame().leftMarkerPos(), 150);
    controller.pageFrame().right(400);
    EXPECT_EQ(item->right(), paperWidth - 400);
    EXPECT_EQ(controller.pageFrame().rightMarkerPos(), paperWidth - 400);

    // The markers must stay 72 points apart. With left at 150 the right marker may go down to 222,
    // and with the right edge at 400 the left marker may go up to 328. Towards the paper edges
    // each marker stops 72 points short.
    EXPECT_EQ(controller.pageFrame().minXForRightMarker(), 72 + 150);
    EXPECT_EQ(controller.pageFrame().maxXForLeftMarker(), 400 - 72) << "an inch left of the right edge";
    EXPECT_EQ(controller.pageFrame().minXForLeftMarker(), 72);
    EXPECT_EQ(controller.pageFrame().maxXForRightMarker(), paperWidth - 72);
    // Added to 72, the -10 would give a lower bound of 62. It is counted as 0 instead, so the
    // bound stays at 72.
    controller.pageFrame().left(-10);
    EXPECT_EQ(controller.pageFrame().minXForRightMarker(), 72) << "a left indent that is not positive counts as none";
}

TEST_F(RulerMarkersTest, aRangeBoundsTheMarkersByEverySelectedItem)
{
    EditorController &controller = openScript(3);
    BaseItem *first = findItem(controller, [](BaseItem &item) {
        return item.type() == ItemType::general && item.next() && item.next()->type() == ItemType::general;
    });
    ASSERT_TRUE(first);
    BaseItem *second = first->next();
    // The larger left indent and the larger right indent are put on different items. The bounds
    // can then come out right only if both selected items are looked at.
    first->setLeft(100);
    second->setLeft(130);
    first->setRight(90);
    second->setRight(60);
    settle();
    controller.selection().set(*first, 1, *second, 2);
    settle();
    const double paperWidth = controller.paperWidthPts();
    // The widest indent on each side decides: 130 beats 100 on the left, and 90 beats 60 on the
    // right. Every selected item then keeps at least 72 points of width wherever the marker is
    // dropped.
    EXPECT_EQ(controller.pageFrame().minXForRightMarker(), 72 + 130);
    EXPECT_EQ(controller.pageFrame().maxXForLeftMarker(), paperWidth - 90 - 72);
}

TEST_F(RulerMarkersTest, aSelectionOverBothColumnsLeavesTheOtherColumnAndIgnoresDualMax)
{
    EditorController &controller = openScript(12);
    findDualDialogue(controller);
    // The indents that the commands must not touch are saved first: the left marker may change
    // only the left column here, and the right marker only the right column.
    const double leftOfRight = rightSpeech->left();
    const double rightOfLeft = leftSpeech->right();
    const double paperWidth = controller.paperWidthPts();
    controller.selection().set(*leftSpeech, 1, *rightSpeech, 2);
    settle();

    EXPECT_EQ(controller.pageFrame().maxXForRightMarker(), paperWidth - 72) << "no dualMax across columns";
    EXPECT_EQ(controller.pageFrame().minXForLeftMarker(), 72);
    controller.pageFrame().left(110);
    EXPECT_EQ(leftSpeech->left(), 110);
    EXPECT_EQ(rightSpeech->left(), leftOfRight) << "the right column keeps its indent";
    controller.pageFrame().right(260);
    EXPECT_EQ(rightSpeech->right(), paperWidth - 260);
    EXPECT_EQ(leftSpeech->right(), rightOfLeft) << "the left column keeps its indent";
}

TEST_F(RulerMarkersTest, withinOneColumnTheBoundsKeepTheColumnsApart)
{
    EditorController &controller = openScript(12);
    findDualDialogue(controller);
    const double paperWidth = controller.paperWidthPts();

    // With the selection inside one column, the other column's limits come into play: dualMax()
    // for the left speech, and dualMin() for the right one further down.
    controller.selection().set(*leftSpeech, 1, *leftSpeech, 3);
    settle();
    EXPECT_EQ(controller.pageFrame().maxXForRightMarker(), std::min(paperWidth - 72, leftSpeech->dualMax()));
    // The comparison above takes the smaller of two values and would also pass if the paper edge
    // decided. This line proves that dualMax() is the tighter limit.
    EXPECT_LT(controller.pageFrame().maxXForRightMarker(), paperWidth - 72) << "the right column's text bounds it";
    EXPECT_EQ(controller.pageFrame().maxXForLeftMarker(),
              std::min({paperWidth - leftSpeech->right() - 72, leftSpeech->dualMax()}));

    controller.selection().set(*rightSpeech, 1, *rightSpeech, 3);
    settle();
    EXPECT_EQ(controller.pageFrame().minXForLeftMarker(), rightSpeech->dualMin());
    EXPECT_GT(controller.pageFrame().minXForLeftMarker(), 72) << "right of the left column and its gap";
}

// The moves of one marker drag make one undo step, which never joins the typing before it and puts the
// caret back also when it was moved since; the next drag is a step of its own.
TEST_F(RulerMarkersTest, aMarkerDragIsOneUndoStepThatPutsTheCaretBack)
{
    using Move = EditorPageFrame::MarkerMove;
    EditorController &controller = openScript(8);
    BaseItem *item = paragraphOn(controller, *chain(controller).at(1));
    BaseItem *elsewhere = paragraphOn(controller, *chain(controller).at(4));
    // The two paragraphs must differ, since the caret is parked in the second one to show that
    // undo brings it back to the first.
    ASSERT_TRUE(item && elsewhere && item != elsewhere);
    const QString untyped = item->textString().value_or(QString());
    const double left = item->left();
    const double right = item->right();
    caretAt(controller, *item, 0);
    controller.typing().insert(QStringLiteral("Slowly "));
    settle();
    // Offset 7 is the end of the inserted "Slowly ", where the typing left the caret before the
    // drags began.
    const auto caretIsBack = [&] {
        EXPECT_EQ(controller.selection().startItem(), item);
        EXPECT_EQ(controller.selection().startOffset(), 7);
    };

    // beginsDrag opens a new undo step and continuesDrag adds to the open one. The moves to 150,
    // 160 and 170 make one step and the two right moves another, whether or not a settle() comes
    // between the moves.
    controller.pageFrame().left(150, Move::beginsDrag);
    settle();
    controller.pageFrame().left(160, Move::continuesDrag);
    controller.pageFrame().left(170, Move::continuesDrag);
    settle();
    controller.pageFrame().right(400, Move::beginsDrag);
    controller.pageFrame().right(420, Move::continuesDrag);
    settle();
    const double paperWidth = controller.paperWidthPts();
    ASSERT_EQ(item->left(), 170);
    ASSERT_EQ(item->right(), paperWidth - 420);

    caretAt(controller, *elsewhere, 1);
    // Takes back both right moves at once, from paperWidth - 420 to the original indent, and does
    // not reach the left drag.
    controller.undo();
    settle();
    EXPECT_EQ(item->right(), right);
    EXPECT_EQ(item->left(), 170) << "the drag before is a step of its own";
    caretIsBack();
    // The caret is moved away again, because the first undo has just put it back and the second
    // would otherwise have nothing to restore.
    caretAt(controller, *elsewhere, 1);
    controller.undo();
    settle();
    EXPECT_EQ(item->left(), left) << "every move of the drag is taken back";
    EXPECT_EQ(item->textString(), std::optional<QString>(QStringLiteral("Slowly ") + untyped));
    caretIsBack();
    // Redo goes straight to the final 170 of the left drag and does not stop at 150 or 160. The
    // two undos after it take back that drag and then the typing.
    controller.redo();
    settle();
    EXPECT_EQ(item->left(), 170);
    controller.undo();
    settle();
    controller.undo();
    settle();
    EXPECT_EQ(item->textString(), std::optional<QString>(untyped));
}

TEST_F(RulerMarkersTest, anOlderRevisionKeepsItsIndents)
{
    EditorController &controller = openScript(3, 1);
    BaseItem *item = paragraphOn(controller, *chain(controller).at(1));
    caretAt(controller, *item, 2);
    const double left = item->left();
    const double right = item->right();
    // Both new positions are meant to differ from the current indents, so that a change that got
    // through would show in the comparisons below.
    controller.pageFrame().left(left + 20);
    controller.pageFrame().right(300);
    EXPECT_EQ(item->left(), left);
    EXPECT_EQ(item->right(), right);
}

} // namespace
