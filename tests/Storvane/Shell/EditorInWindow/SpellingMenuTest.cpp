/*
 * Drives the spelling entries of a menu against a working editor and checks both the titles shown
 * and what choosing them does to the text and its typo marks. Each test builds its own WriteWorld,
 * and the marks come from the background tasks, so edits are followed by settle() before results
 * are read. The first two tests fill a bare QMenu through Spelling, the third goes through the
 * editor's context menu, and the last checks that one command reaches paragraphs on different
 * pages. Expected titles are built from the localized strings, not from fixed English text.
 */
#include "../../Panes/Write/WriterTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "../../EditorView/EditorInputTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/BackgroundTaskManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTyping.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "EditorView/EditorView.h"
#include "EditorView/Spelling.h"
#include "Panes/Write/Writer.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace EditorInputTestSupport;

namespace {

// Titles in order, "|" for a separator, "-" after a disabled entry.
QString describeActions(const QList<QAction *> &actions)
{
    // For example, an enabled "cat", a separator and a disabled "cut" give "cat | cut-", so one
    // string comparison covers titles, order and enabled state.
    QStringList parts;
    for (const QAction *action : actions)
        parts << (action->isSeparator() ? QStringLiteral("|") : action->text() + (action->isEnabled() ? QString() : QStringLiteral("-")));
    return parts.join(u' ');
}

// The tail expected after the guesses or the not-found entry. It begins with the separator and has
// no space at either end, so callers add their own.
QString commonEntries()
{
    return QStringLiteral("| ") + loc(LocalizedString::DOCUMENT_SPELLING_IGNORE_SPELLING) + u' '
           + loc(LocalizedString::DOCUMENT_SPELLING_LEARN_SPELLING);
}

// The title must match exactly; the first match wins, and null means there is none.
QAction *entry(const QList<QAction *> &actions, const QString &title)
{
    for (QAction *action : actions) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The general paragraphs in document order that lie on the first and on the last page.
std::pair<BaseItem *, BaseItem *> onFirstAndLastPage(EditorController &controller)
{
    BaseItem *first = nullptr;
    BaseItem *last = nullptr;
    // Below zero, so that a page at offset 0 already counts as later.
    qint64 lastOffset = -1;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // Leaves only this item; the walk goes on with the next one.
        if (item.type() != ItemType::general || textOf(item).size() < 10)
            return;
        // A paragraph that runs over a page break counts for the page where it starts.
        const std::vector<PageRect> rects = controller.pageQueries().pageRectsFor(item);
        if (rects.empty() || !rects.front().page)
            return;
        const qint64 offset = rects.front().page->offset();
        if (!first)
            first = &item;
        // Strictly greater keeps the first paragraph found on the last page: offsets 0, 0, 1, 1
        // choose the third. If all share one page, first and last are the same item.
        if (offset > lastOffset) {
            lastOffset = offset;
            last = &item;
        }
    });
    return {first, last};
}

// Types the word at the paragraph's start and selects it.
void putWord(WriteWorld &world, BaseItem &item, const QString &word)
{
    EditorController &controller = *world.controller;
    // With autocapitalizing on, "helo" at the start of a paragraph could become "Helo". It is a
    // toggle, so the state is checked first.
    if (controller.typing().currentlyAutocapitalizing())
        controller.typing().toggleAutocapitalize();
    controller.selecting().select(item, 0, false);
    // The space parts the word from the text already there, so the typo covers the word alone.
    controller.typing().insert(word + u' ');
    world.settle();
    // The selection leaves out the space: "helo" is 0 to 4.
    controller.selecting().select(item, 0, item, word.size());
}

// Only a mark covering exactly the word at the start counts. No result for the item also gives
// false, so the tests first wait for a true answer before expecting a false one.
bool hasTypo(EditorController &controller, const BaseItem &item, qsizetype length)
{
    const std::optional<QSet<TextRange>> typos = controller.backgroundTasks().typos(&item);
    return typos && typos->contains(TextRange{0, length});
}

} // namespace

class SpellingMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guessesComeFirstThenIgnoreAndLearn()
    {
        WriteWorld world;
        Spelling *spelling = world.writer()->spelling();
        QVERIFY(spelling);
        QCOMPARE(world.editor().controller(), world.controller);
        QMenu menu;
        spelling->addEntriesFor({QStringLiteral("cat"), QStringLiteral("cast"), QStringLiteral(":cut")}, menu);
        // A leading colon is dropped; every entry is enabled.
        QCOMPARE(describeActions(menu.actions()), QStringLiteral("cat cast cut ") + commonEntries());
    }

    void withoutGuessesTheNotFoundEntryChangesNothing()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        QVERIFY(item);
        const QString before = textOf(*item);
        // Gives the entry a selection that a replacement would visibly change.
        controller.selecting().select(*item, 0, *item, 4);
        QMenu menu;
        world.writer()->spelling()->addEntriesForNone(menu);
        QCOMPARE(describeActions(menu.actions()), loc(LocalizedString::DOCUMENT_SPELLING_NOT_FOUND) + u' ' + commonEntries());
        // The description above has no "-", so the entry is enabled and trigger() really fires it.
        menu.actions().front()->trigger();
        world.settle();
        QCOMPARE(textOf(*item), before);
    }

    void aGuessReplacesTheWordFromTheContextMenu()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        controller.spelling().setSpellChecking(true);
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        QVERIFY(item);
        putWord(world, *item, QStringLiteral("helo"));
        world.settle();
        QVERIFY(hasTypo(controller, *item, 4));
        const std::optional<PageRect> caret = controller.selecting().caretRect();
        controller.selecting().select(*item, 1, false);
        const std::optional<PageRect> inside = controller.selecting().caretRect();
        QVERIFY(caret && inside);
        // The caret at offset 1 stands between "h" and "e"; one unit to the right of it lies on
        // the "e", inside the word.
        const PagePoint point{inside->canonical.center() + QPointF(1, 0), inside->page};
        QVERIFY(controller.spelling().insideTypo(point));
        controller.pointing().selectWord(point);
        QCOMPARE(controller.selecting().selectedText(), QStringLiteral("helo"));
        std::unique_ptr<QMenu> menu = world.editor().contextMenuFor(point);
        const QStringList guesses = controller.spelling().spellings(QStringLiteral("helo"));
        QVERIFY(guesses.contains(QStringLiteral("hello")));
        const QString described = describeActions(menu->actions());
        // The closing space requires Learn to be enabled and followed by further entries of the
        // context menu.
        QVERIFY2(described.startsWith(guesses.join(u' ') + u' ' + commonEntries() + u' '), qPrintable(described));
        QVERIFY(!saveScreen(*menu, QStringLiteral("SpellingMenu")).isEmpty());
        entry(menu->actions(), QStringLiteral("hello"))->trigger();
        world.settle();
        // The space in the comparison shows that the whole word was replaced and the text after it
        // kept.
        QVERIFY2(textOf(*item).startsWith(QStringLiteral("hello ")), qPrintable(textOf(*item)));
    }

    void learningAWordClearsItsMarksOnEveryPage_data()
    {
        QTest::addColumn<bool>("learn");
        QTest::newRow("learn") << true;
        QTest::newRow("ignore") << false;
    }
    void learningAWordClearsItsMarksOnEveryPage()
    {
        QFETCH(bool, learn);
        WriteWorld::Options options;
        // Enough pages for the first and last paragraphs to be different items, which the check
        // below confirms.
        options.pages = 4;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        controller.spelling().setSpellChecking(true);
        const auto [first, last] = onFirstAndLastPage(controller);
        QVERIFY(first && last && first != last);
        // Each row has its own word, so accepting one cannot affect the other row.
        const QString word = learn ? QStringLiteral("Qwertyx") : QStringLiteral("Zyxwvq");
        // The last paragraph goes first, because putWord leaves its word selected and the command
        // is to start from the first page.
        putWord(world, *last, word);
        putWord(world, *first, word);
        world.settle();
        QVERIFY(hasTypo(controller, *first, word.size()));
        QVERIFY(hasTypo(controller, *last, word.size()));
        QCOMPARE(controller.selecting().selectedText(), word);
        QMenu menu;
        world.writer()->spelling()->addEntriesFor(controller.spelling().spellings(word), menu);
        const LocalizedString command = learn ? LocalizedString::DOCUMENT_SPELLING_LEARN_SPELLING
                                              : LocalizedString::DOCUMENT_SPELLING_IGNORE_SPELLING;
        entry(menu.actions(), loc(command))->trigger();
        // The item at once, then every item of the revision again.
        for (int pass = 0; pass < 20; ++pass)
            world.settle();
        QVERIFY(!hasTypo(controller, *first, word.size()));
        QVERIFY(!hasTypo(controller, *last, word.size()));
        // Both commands clear the marks, but only Learn may add the word to the checker's learned
        // words.
        QCOMPARE(world.spelling.checker->learnedWords().contains(word), learn);
    }
};

STORVANE_QTEST(SpellingMenuTest)

#include "SpellingMenuTest.moc"
