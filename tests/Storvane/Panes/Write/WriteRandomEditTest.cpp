// A document window edited at random, as a writer in a hurry would: the caret put by a click or through
// the editor, typing, Return with the insertor's choices, splitting paragraphs, deleting ranges, copy
// and paste, runs of Undo and Redo, a new revision, other panes and back, window sizes and the outline
// filter; selections made with the mouse and the
// keyboard (drags within and across paragraphs and pages, Shift+click, Shift+arrows, double and triple
// clicks) then erased, typed over, cut, pasted elsewhere, Tab or Return; Backspace, Delete, Return and
// Tab at the start or end of a paragraph, Tab anywhere, a paragraph's kind chosen in the toolbar's
// pop-up (a dual dialogue's cues among them), and Return at the end of a dual dialogue's first column.
// After every step the document is sound, the layout's maps agree, each dual dialogue's cues stand over
// their own columns and the outline's rows are those of the item tree; at the end Undo takes the script
// back to the text it opened with. Each seed is a data row ("seed 8"), reported before it runs, so a
// failure or a crash names the seed that reproduces it and the row runs alone; STORVANE_TEST_LOOPS sets
// how many seeds run.
#include "Outline/UnshownOutlineView.h"
#include "Outline/WriteOutlineTestSupport.h"
#include "WriterGesturesTestSupport.h"
#include "WriterMenusTestSupport.h"
#include "WriterTestSupport.h"
#include "../../EditorView/EditorInputTestSupport.h"

#include "support/LoopCount.h"
#include "support/ObjectSnapshot.h"
#include "support/QtTestRegistry.h"

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "EditorView/Popups/InsertorView.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Panes/Write/LocationRenameAlert.h"
#include "Panes/Write/Writer.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorLocations.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/Page.h"
#include "Model/DocumentIntegrity.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <array>
#include <map>
#include <optional>
#include <random>
#include <tuple>

using namespace Qt::StringLiterals;
using EditorInputTestSupport::textOf;

namespace {

enum class StepKind {
    type,
    enter,
    split,
    deleteRange,
    paste,
    undoRun,
    redoRun,
    newRevision,
    paneSwitch,
    resize,
    filter,
    mouseSelection,
    paragraphEdge,
    tab,
    changeKind,
    dualColumnEnd,
    pageLock,
    olderRevision,
};

std::vector<StepKind> stepKinds()
{
    return {StepKind::type,    StepKind::enter,       StepKind::split,      StepKind::deleteRange,
            StepKind::paste,   StepKind::undoRun,     StepKind::redoRun,    StepKind::newRevision,
            StepKind::paneSwitch, StepKind::resize,   StepKind::filter,     StepKind::mouseSelection,
            StepKind::paragraphEdge, StepKind::tab,     StepKind::changeKind, StepKind::dualColumnEnd,
            StepKind::pageLock, StepKind::olderRevision};
}

QString nameOf(StepKind kind)
{
    switch (kind) {
    case StepKind::type:
        return u"type"_s;
    case StepKind::enter:
        return u"enter"_s;
    case StepKind::split:
        return u"split"_s;
    case StepKind::deleteRange:
        return u"delete range"_s;
    case StepKind::paste:
        return u"paste"_s;
    case StepKind::undoRun:
        return u"undo run"_s;
    case StepKind::redoRun:
        return u"redo run"_s;
    case StepKind::newRevision:
        return u"new revision"_s;
    case StepKind::paneSwitch:
        return u"pane switch"_s;
    case StepKind::resize:
        return u"resize"_s;
    case StepKind::filter:
        return u"filter"_s;
    case StepKind::mouseSelection:
        return u"mouse selection"_s;
    case StepKind::paragraphEdge:
        return u"paragraph edge"_s;
    case StepKind::tab:
        return u"tab"_s;
    case StepKind::changeKind:
        return u"change kind"_s;
    case StepKind::dualColumnEnd:
        return u"dual column end"_s;
    case StepKind::pageLock:
        return u"page lock"_s;
    case StepKind::olderRevision:
        return u"older revision"_s;
    }
    return u"?"_s;
}

const QStringList words = {u"tide"_s, u"harbour"_s, u"MAYA"_s, u"slowly"_s, u"she smiles."_s, u"INT. "_s,
                           u"(beat)"_s, u"gulls"_s, u"Nobody"_s, u"waits"_s};

// The kind and text of every item of the tree, one per line.
QString scriptOf(BaseItem &root)
{
    QString dump;
    root.forSelfAndEachDescendant([&](BaseItem &item) { dump += rawValue(item.type()) + u' ' + textOf(item) + u'\n'; });
    return dump;
}

// The random editor of one seed over a document window.
class RandomEditor
{
public:
    RandomEditor(WriteWorld &world, unsigned seed)
        : m_world(world)
        , m_random(seed)
    {
    }

    // The steps done so far, one per line, for a failure's message.
    const QStringList &log() const { return m_log; }
    // What the last step itself found wrong, or nothing.
    const QString &stepFault() const { return m_stepFault; }

    // The question about a heading's changed place is a window-modal alert: a writer answers it before
    // the window takes anything else (the test's keys would reach the editor behind it). Either answer,
    // at random; a question asked meanwhile comes next.
    void answerTheLocationQuestion()
    {
        auto *alert = dynamic_cast<LocationRenameAlert *>(m_world.controller->locations().locationRenamePrompt);
        while (alert && alert->shownBox()) {
            const QList<QAbstractButton *> buttons = alert->shownBox()->buttons();
            if (buttons.isEmpty())
                QFAIL("the location question has no buttons");
            QAbstractButton *button = buttons.at(number(0, buttons.size() - 1));
            m_log.last() += u" [location question: "_s + button->text() + u']';
            button->click();
            m_world.settle();
        }
    }

    void run(StepKind kind)
    {
        m_log << nameOf(kind);
        m_stepFault.clear();
        answerTheLocationQuestion();
        if (kind != StepKind::paneSwitch && kind != StepKind::resize && kind != StepKind::filter)
            focusEditor();
        switch (kind) {
        case StepKind::type:
            if (chance(2))
                caretAtRandom();
            QTest::keyClicks(&editor(), pick(words));
            break;
        case StepKind::enter:
            QTest::keyClick(&editor(), Qt::Key_Return);
            answerTheInsertor();
            break;
        case StepKind::split:
            if (BaseItem *item = randomTextItem(4)) {
                m_world.controller->selecting().select(*item, number(1, textOf(*item).size() - 1), false);
                m_world.settle();
                QTest::keyClick(&editor(), Qt::Key_Return);
                answerTheInsertor();
            }
            break;
        case StepKind::deleteRange:
            if (selectRandomRange())
                QTest::keyClick(&editor(), chance(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        case StepKind::paste:
            if (selectRandomRange()) {
                WriterMenus::perform(*m_world.window, MenuItemId::menuCopy);
                m_world.settle();
                caretAtRandom();
                WriterMenus::perform(*m_world.window, MenuItemId::menuPaste);
            }
            break;
        case StepKind::undoRun:
        case StepKind::redoRun: {
            const MenuItemId command = kind == StepKind::undoRun ? MenuItemId::undo : MenuItemId::redo;
            for (int times = number(1, 4); times > 0 && m_world.window->validateMenuItem(command); --times) {
                m_world.window->menuAction(command).trigger();
                m_world.settle();
            }
            break;
        }
        case StepKind::newRevision:
            if (WriterMenus::perform(*m_world.window, MenuItemId::menuNewRevision))
                WriterMenus::answer(*m_world.window, loc(LocalizedString::WRITE_ALERT_NEW_REVISION));
            break;
        case StepKind::paneSwitch:
            m_world.show(number(1, 3));
            m_world.show(0);
            break;
        case StepKind::resize:
            m_world.window->resize(number(800, 1800), number(600, 1100));
            break;
        case StepKind::filter:
            m_world.writer()->searchField()->setText(chance(3) ? QString() : pick(words).left(4));
            break;
        case StepKind::mouseSelection:
            if (selectAsAWriter())
                actOnTheSelection();
            break;
        case StepKind::paragraphEdge:
            keyAtAParagraphEdge();
            break;
        case StepKind::tab:
            caretAtRandom();
            QTest::keyClick(&editor(), Qt::Key_Tab);
            answerTheInsertor();
            break;
        case StepKind::changeKind:
            changeKindInTheToolbar();
            break;
        case StepKind::dualColumnEnd:
            returnAtTheEndOfADualColumn();
            break;
        case StepKind::pageLock:
            lockOrUnlockPages();
            break;
        case StepKind::olderRevision:
            editAnOlderRevision();
            break;
        }
        m_world.settle();
    }

private:
    int number(qsizetype low, qsizetype high) { return int(std::uniform_int_distribution<qsizetype>(low, high)(m_random)); }
    bool chance(int oneIn) { return number(1, oneIn) == 1; }
    const QString &pick(const QStringList &from) { return from.at(number(0, from.size() - 1)); }
    EditorView &editor() const { return m_world.editor(); }

    void focusEditor()
    {
        m_world.window->activateWindow();
        editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::vector<BaseItem *> textItems(qsizetype shortest) const
    {
        std::vector<BaseItem *> found;
        m_world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.text() && textOf(item).size() >= shortest)
                found.push_back(&item);
        });
        return found;
    }

    BaseItem *randomTextItem(qsizetype shortest = 0)
    {
        const std::vector<BaseItem *> found = textItems(shortest);
        return found.empty() ? nullptr : found.at(std::size_t(number(0, qsizetype(found.size()) - 1)));
    }

    // The caret put in a paragraph by a click, as a writer mostly does, or straight through the editor,
    // which also reaches a paragraph out of sight.
    void caretAtRandom()
    {
        BaseItem *item = randomTextItem();
        if (!item)
            return;
        const qsizetype offset = number(0, textOf(*item).size());
        if (chance(2)) {
            if (const std::optional<WriterGestures::ViewPoint> point = WriterGestures::pointAt(m_world, *item, offset)) {
                WriterGestures::click(m_world, *point);
                return;
            }
        }
        m_world.controller->selecting().select(*item, offset, false);
        m_world.settle();
    }

    // A range within one paragraph, or from one paragraph to one of the next few.
    bool selectRandomRange()
    {
        const std::vector<BaseItem *> found = textItems(0);
        if (found.empty())
            return false;
        const std::size_t first = std::size_t(number(0, qsizetype(found.size()) - 1));
        const std::size_t last = std::min(found.size() - 1, first + std::size_t(chance(2) ? 0 : number(1, 4)));
        BaseItem &start = *found[first];
        BaseItem &end = *found[last];
        const qsizetype startOffset = number(0, textOf(start).size());
        const qsizetype endOffset = &start == &end ? number(startOffset, textOf(end).size()) : number(0, textOf(end).size());
        m_world.controller->selecting().select(start, startOffset, end, endOffset);
        m_world.settle();
        return true;
    }

    // A selection made with the mouse or Shift and the arrow keys; false when none could be made.
    bool selectAsAWriter()
    {
        const QString gesture = WriterGestures::selectAsAWriter(m_world, [this](qsizetype low, qsizetype high) {
            return number(low, high);
        });
        if (gesture.isEmpty())
            return false;
        m_log.last() += u" ("_s + gesture + u')';
        return true;
    }

    // What a writer does with a selection: takes it away with Backspace or Delete, types over it, cuts
    // it, copies it to paste somewhere else, changes its element with Tab, or presses Return on it.
    void actOnTheSelection()
    {
        const int act = number(0, 8);
        static const QStringList acts = {u"backspace"_s, u"delete"_s, u"type over"_s, u"cut"_s, u"cut and paste"_s,
                                         u"copy and paste"_s, u"tab"_s, u"return"_s, u"nothing"_s};
        m_log.last() += u", "_s + acts.at(act);
        switch (act) {
        case 0:
            QTest::keyClick(&editor(), Qt::Key_Backspace);
            break;
        case 1:
            QTest::keyClick(&editor(), Qt::Key_Delete);
            break;
        case 2:
            QTest::keyClicks(&editor(), pick(words));
            break;
        case 3:
            WriterMenus::perform(*m_world.window, MenuItemId::menuCut);
            break;
        case 4:
        case 5:
            WriterMenus::perform(*m_world.window, act == 4 ? MenuItemId::menuCut : MenuItemId::menuCopy);
            m_world.settle();
            if (BaseItem *item = randomTextItem()) {
                if (const auto there = WriterGestures::scrollToPointAt(m_world, *item, number(0, textOf(*item).size())))
                    WriterGestures::click(m_world, *there);
            }
            WriterMenus::perform(*m_world.window, MenuItemId::menuPaste);
            break;
        case 6:
            QTest::keyClick(&editor(), Qt::Key_Tab);
            answerTheInsertor();
            break;
        case 7:
            QTest::keyClick(&editor(), Qt::Key_Return);
            answerTheInsertor();
            break;
        default:
            break;
        }
    }

    // A click at the start or the end of a paragraph, then Backspace or Delete (joining it to its
    // neighbour), Return or Tab there.
    void keyAtAParagraphEdge()
    {
        BaseItem *item = randomTextItem();
        if (!item)
            return;
        const bool atStart = chance(2);
        const std::optional<WriterGestures::ViewPoint> edge
            = WriterGestures::scrollToPointAt(m_world, *item, atStart ? 0 : textOf(*item).size());
        if (edge)
            WriterGestures::click(m_world, *edge);
        static constexpr std::array keys = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Tab};
        const Qt::Key key = keys.at(std::size_t(number(0, qsizetype(keys.size()) - 1)));
        m_log.last() += u" (%1, key %2)"_s.arg(atStart ? u"start"_s : u"end"_s).arg(QKeySequence(key).toString());
        QTest::keyClick(&editor(), key);
        if (key == Qt::Key_Return || key == Qt::Key_Tab)
            answerTheInsertor();
    }

    // The caret in a paragraph (often a dual dialogue's cue, when there is one), then one of the kinds
    // the toolbar's pop-up offers for it: its own kind first, which restyles every paragraph of the kind.
    void changeKindInTheToolbar()
    {
        std::vector<BaseItem *> dualCues;
        m_world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::persona && item.insideDualStatement())
                dualCues.push_back(&item);
        });
        BaseItem *item = !dualCues.empty() && chance(2)
                             ? dualCues.at(std::size_t(number(0, qsizetype(dualCues.size()) - 1)))
                             : randomTextItem();
        if (!item)
            return;
        m_world.controller->selecting().select(*item, number(0, textOf(*item).size()), false);
        m_world.settle();
        SVPopUpButton &kinds = *m_world.writer()->transformButton();
        if (!kinds.isEnabled() || kinds.count() == 0)
            return;
        const int position = chance(2) ? 0 : number(0, kinds.count() - 1);
        m_log.last() += u" (%1 to %2)"_s.arg(rawValue(item->type()), kinds.itemText(position));
        kinds.mainAction(position);
    }

    // A dual dialogue's second column written on, then a click at the end of the first column's last
    // paragraph and Return there; without a dual dialogue, Return at the end of a paragraph and "Dual
    // Dialogue" in the insertor make one.
    void returnAtTheEndOfADualColumn()
    {
        std::vector<BaseItem *> blocks;
        m_world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::dualStatement && item.firstChild() && item.firstChild()->next())
                blocks.push_back(&item);
        });
        if (blocks.empty()) {
            BaseItem *item = randomTextItem();
            if (!item)
                return;
            m_world.controller->selecting().select(*item, item->lastValidCaretOffset(), false);
            m_world.settle();
            QTest::keyClick(&editor(), Qt::Key_Return);
            m_world.settle();
            for (QWidget *widget : QApplication::allWidgets()) {
                if (auto *view = dynamic_cast<InsertorView *>(widget); view && view->isVisible())
                    QTest::keyClick(view, Qt::Key_U);
            }
            m_log.last() += u" (made one)"_s;
            return;
        }
        BaseItem &block = *blocks.at(std::size_t(number(0, qsizetype(blocks.size()) - 1)));
        BaseItem *second = block.firstChild()->next()->lastItemWithCaretPlaces();
        if (second && second->insideDualStatement()) {
            m_world.controller->selecting().select(*second, second->lastValidCaretOffset(), false);
            m_world.settle();
            QTest::keyClicks(&editor(), pick(words));
            m_world.settle();
        }
        BaseItem *first = block.firstChild()->lastItemWithCaretPlaces();
        if (!first || first->removedFromContext() || !first->insideDualStatement())
            return;
        m_log.last() += u" (after %1 \"%2\")"_s.arg(rawValue(first->type()), textOf(*first));
        // After a written speech, whatever the insertor is told, the next paragraph follows the block:
        // both columns stay side by side as they were. After a parenthetical the speech's line may come
        // next in the column, so there the columns must only keep every paragraph they held, in order.
        const bool spoken = (first->type() == ItemType::dialog || first->type() == ItemType::parenthetical)
                            && !first->isEmpty();
        const bool lineMayFollow = first->type() == ItemType::parenthetical;
        const QString columns = scriptOf(block);
        const auto end = WriterGestures::scrollToPointAt(m_world, *first, first->lastValidCaretOffset());
        if (!end) {
            m_stepFault = u"the end of the first column cannot be brought into sight"_s;
            return;
        }
        WriterGestures::click(m_world, *end);
        QTest::keyClick(&editor(), Qt::Key_Return);
        answerTheInsertor();
        m_world.settle();
        const auto kept = [&] {
            if (block.removedFromContext())
                return false;
            const QString now = scriptOf(block);
            if (!lineMayFollow)
                return now == columns;
            const QStringList lines = now.split(u'\n');
            qsizetype at = 0;
            for (const QString &line : columns.split(u'\n')) {
                while (at < lines.size() && lines.at(at) != line)
                    ++at;
                if (at++ == lines.size())
                    return false;
            }
            return true;
        };
        if (spoken && !kept())
            m_stepFault = u"the dual dialogue\n%1became\n%2"_s.arg(
                columns, block.removedFromContext() ? u"(removed)"_s : scriptOf(block));
    }

    // The insertor, when Return opened it, gets one of the answers a writer gives it.
    // One of the lock commands of the Revisions menu, with the caret somewhere in the script.
    void lockOrUnlockPages()
    {
        static const std::array<std::pair<MenuItemId, const char *>, 6> commands = {{
            {MenuItemId::menuLockPage, "lock page"},
            {MenuItemId::menuUnlockPage, "unlock page"},
            {MenuItemId::menuLockAllPages, "lock all pages"},
            {MenuItemId::menuUnlockAllPages, "unlock all pages"},
            {MenuItemId::menuLockAllAPages, "lock all A-pages"},
            {MenuItemId::menuUnlockAllAPages, "unlock all A-pages"},
        }};
        caretAtRandom();
        const auto &[command, name] = commands.at(std::size_t(number(0, qsizetype(commands.size()) - 1)));
        m_log.last() += u" ("_s + QString::fromLatin1(name) + u')';
        WriterMenus::perform(*m_world.window, command);
    }

    // The revision before the shown one, edited as a writer would who has not noticed it is an old one:
    // every edit is refused and the document stays as it was; then back to the revision shown before.
    void editAnOlderRevision()
    {
        Revision *shown = &m_world.controller->revision();
        if (!WriterMenus::perform(*m_world.window, MenuItemId::menuPreviousRevision))
            return;
        m_world.settle();
        if (&m_world.controller->revision() == shown) {
            m_stepFault = u"Previous Revision left the shown revision"_s;
            return;
        }
        const QStringList before = objectSnapshot(*m_world.controller->objectContext());
        caretAtRandom();
        QTest::keyClicks(&editor(), pick(words));
        QTest::keyClick(&editor(), Qt::Key_Return);
        QTest::keyClick(&editor(), Qt::Key_Backspace);
        if (selectRandomRange())
            QTest::keyClick(&editor(), Qt::Key_Delete);
        m_world.settle();
        QMessageBox *notice = WriterMenus::alert(*m_world.window);
        if (!notice) {
            m_stepFault = u"no notice told that the older revision cannot be edited"_s;
            return;
        }
        notice->done(QMessageBox::Ok);
        m_world.settle();
        // Nothing at all is written: neither the edits nor what the caret leaving a heading or a cue
        // would bring in line.
        const QStringList after = objectSnapshot(*m_world.controller->objectContext());
        if (after != before) {
            QStringList changed;
            for (const QString &line : after)
                if (!before.contains(line))
                    changed << u"now "_s + line.left(160);
            for (const QString &line : before)
                if (!after.contains(line))
                    changed << u"was "_s + line.left(160);
            m_stepFault = u"the older revision was written to:\n"_s + changed.mid(0, 8).join(u'\n');
            return;
        }
        while (&m_world.controller->revision() != shown
               && WriterMenus::perform(*m_world.window, MenuItemId::menuNextRevision))
            m_world.settle();
        if (&m_world.controller->revision() != shown)
            m_stepFault = u"Next Revision does not lead back to the revision shown before"_s;
    }

    void answerTheInsertor()
    {
        m_world.settle();
        InsertorView *shown = nullptr;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *view = dynamic_cast<InsertorView *>(widget); view && view->isVisible())
                shown = view;
        }
        if (!shown)
            return;
        static constexpr std::array answers = {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return,    Qt::Key_Down,
                                               Qt::Key_C,      Qt::Key_X,     Qt::Key_Backspace, Qt::Key_U};
        const Qt::Key key = answers.at(std::size_t(number(0, qsizetype(answers.size()) - 1)));
        QTest::keyClick(shown, key);
        if (key == Qt::Key_Down && shown->isVisible())
            QTest::keyClick(shown, Qt::Key_Return);
    }

    WriteWorld &m_world;
    std::mt19937 m_random;
    QStringList m_log;
    QString m_stepFault;
};

// The first fault of the outline's rows against the item tree, or nothing. Each node row shows a live
// item of the shown tree, is that item's node in the outline tree and sits under the row of the item's
// container; with no filter on, the rows are exactly the outline children of the root and of every
// expanded row, in document order, and with a filter on those that an outline tree made afresh with the
// filter lets through.
QString outlineFault(WriteWorld &world)
{
    WriteOutline &outline = outlineOf(world);
    const WriteOutlineView &view = outline.outlineView();
    const OutlineTree &tree = outline.tree();
    BaseItem &root = world.controller->rootItem();
    const auto line = [](const BaseItem &item, int depth) {
        return QString(depth * 2, u' ') + rawValue(item.type()) + u' ' + textOf(item).left(24);
    };

    QStringList shown;
    for (int row = 0; row < view.numberOfRows(); ++row) {
        auto *node = dynamic_cast<OutlineNode *>(view.itemAtRow(row));
        if (!node)
            continue;
        BaseItem *item = node->item;
        if (!item || !item->context() || item->removedFromContext())
            return u"row %1 shows a deleted item"_s.arg(row);
        int depth = 0;
        const BaseItem *walk = item->parent();
        for (; walk && walk != &root; walk = walk->parent())
            ++depth;
        if (!walk)
            return u"row %1 shows an item outside the shown tree: %2"_s.arg(row).arg(line(*item, 0));
        if (tree.madeNodeFor(*item) != node)
            return u"row %1 is not the outline tree's node of its item: %2"_s.arg(row).arg(line(*item, 0));
        auto *parentNode = dynamic_cast<OutlineNode *>(view.parentForItem(node));
        const BaseItem *parentItem = parentNode && parentNode->item != &root ? parentNode->item : nullptr;
        if (parentItem != (item->parent() == &root ? nullptr : item->parent()))
            return u"row %1 is not under the row of its container: %2"_s.arg(row).arg(line(*item, depth));
        shown << line(*item, depth);
    }
    QStringList expected;
    if (!tree.currentFilter().isEmpty()) {
        UnshownOutlineView unshown;
        OutlineTree fresh;
        fresh.rootItem = [&root]() -> BaseItem * { return &root; };
        fresh.outlineView = &unshown;
        fresh.buildFromScratch();
        fresh.filter(tree.currentFilter());
        std::function<void(const OutlineNode &, int)> walkPassing = [&](const OutlineNode &node, int depth) {
            for (const OutlineNode *child : node.filteredChildren()) {
                expected << line(*child->item, depth);
                const OutlineNode *shownNode = tree.madeNodeFor(*child->item);
                if (shownNode && view.isItemExpanded(shownNode))
                    walkPassing(*child, depth + 1);
            }
        };
        if (const OutlineNode *freshRoot = fresh.rootNode())
            walkPassing(*freshRoot, 0);
        if (shown != expected)
            return u"the rows\n%1\nare not those a fresh outline lets through the filter\n%2"_s.arg(shown.join(u'\n'), expected.join(u'\n'));
        return {};
    }

    std::function<void(BaseItem &, int)> walkRows = [&](BaseItem &container, int depth) {
        for (BaseItem *child = container.firstChild(); child; child = child->next()) {
            if (OutlineTree::isSkipped(*child))
                continue;
            expected << line(*child, depth);
            if (!OutlineTree::isContainer(*child))
                continue;
            const OutlineNode *node = tree.madeNodeFor(*child);
            if (node && view.isItemExpanded(node))
                walkRows(*child, depth + 1);
        }
    };
    walkRows(root, 0);
    if (shown != expected)
        return u"the rows\n%1\nare not those of the item tree\n%2"_s.arg(shown.join(u'\n'), expected.join(u'\n'));
    return {};
}

// The window's layout as the pages show it: each page's number, label and lock, then its canvases from
// top to bottom with their item, rectangle (to a tenth of a point) and text, so that page breaks,
// labels and the MORE and CONT'D markers all count.
QString layoutSignature(EditorController &controller)
{
    QStringList lines;
    controller.pages().each(nullptr, [&](Page &page) {
        lines << u"page %1 [%2]%3"_s.arg(page.managedNumber()).arg(page.label(), page.managedLocked() ? u" locked"_s : QString());
        // In reading order; canvases at the same place (the frames of a dual dialogue's columns) by
        // what they show, so that the order the layout made them in does not count.
        std::vector<std::tuple<double, double, QString>> canvases;
        for (const CanvasPointer &canvas : controller.canvases().canvasesForPage(page)) {
            const QRectF rect = canvas->pageRect().canonical;
            const BaseItem *item = canvas->item();
            const QString text = canvas->isText() ? canvas->textSlice().text.string().mid(
                                                        canvas->textSlice().range.location, canvas->textSlice().range.length)
                                                  : QString();
            canvases.emplace_back(rect.y(), rect.x(),
                                  u"  %1,%2 %3x%4 %5 %6"_s.arg(rect.x(), 0, 'f', 1)
                                      .arg(rect.y(), 0, 'f', 1)
                                      .arg(rect.width(), 0, 'f', 1)
                                      .arg(rect.height(), 0, 'f', 1)
                                      .arg(item ? rawValue(item->type()) + u':' + item->uniqueId().right(6) : u"-"_s,
                                           text.left(24)));
        }
        std::sort(canvases.begin(), canvases.end());
        for (const auto &canvas : canvases)
            lines << std::get<2>(canvas);
    });
    return lines.join(u'\n');
}

// Nothing when the editor comes to rest after a step: whatever its changes set off is over within a few
// passes of the queue. Work that keeps setting itself off again holds back every command that waits for
// a free editor (an Undo runs whenever it ends, on whatever the writer did since).
QString restFault(WriteWorld &world)
{
    for (int pass = 0; pass < 20 && world.controller->inExecution(); ++pass)
        world.settle();
    if (!world.controller->inExecution())
        return {};
    QStringList waiting;
    for (const QString &name : world.controller->dispatcher().postActionNames())
        waiting << name;
    return u"the editor does not come to rest (waiting: %1)"_s.arg(waiting.join(u", "_s));
}

// The first difference between the window's layout, made pass by pass as the steps edited the script,
// and a layout of the same script from scratch, as opening the document makes it; nothing when they
// agree. The window goes on with the fresh layout.
QString layoutFault(WriteWorld &world)
{
    EditorController &controller = *world.controller;
    const QStringList incremental = layoutSignature(controller).split(u'\n');
    controller.proxies().recreateProxiesAndRebootCanvases();
    controller.proxies().relayout();
    // As after any pass of the editor: the selection finds its place in the new layout, and what the
    // layout changed is drawn again.
    controller.selection().fixAfterModelChange();
    controller.selection().updateLeftAffinity();
    controller.canvases().refreshArea();
    world.settle();
    const QStringList fresh = layoutSignature(controller).split(u'\n');
    if (incremental == fresh)
        return {};
    qsizetype at = 0;
    while (at < incremental.size() && at < fresh.size() && incremental[at] == fresh[at])
        ++at;
    const auto around = [at](const QStringList &lines) {
        return lines.mid(std::max<qsizetype>(0, at - 2), 4).join(u'\n');
    };
    return u"the layout differs from a fresh one at line %1:\n%2\n-- fresh:\n%3"_s.arg(at).arg(around(incremental),
                                                                                            around(fresh));
}

// The first dual dialogue whose two cues are not drawn each over its own column, the first left of the
// second, or nothing.
QString dualColumnFault(EditorController &controller)
{
    const auto span = [&controller](const BaseItem &item) -> std::optional<std::pair<double, double>> {
        Proxy *proxy = controller.proxies().forItem(item);
        if (!proxy)
            return std::nullopt;
        std::optional<std::pair<double, double>> found;
        for (const CanvasPointer &canvas : controller.canvases().canvasesForProxy(*proxy)) {
            const std::pair here{canvas->rectMinX(), canvas->rectMaxX()};
            found = found ? std::pair{std::min(found->first, here.first), std::max(found->second, here.second)} : here;
        }
        return found;
    };
    QString fault;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!fault.isEmpty() || item.type() != ItemType::dualStatement)
            return;
        BaseItem *left = item.firstChild() ? item.firstChild()->firstChild() : nullptr;
        BaseItem *right = item.firstChild() && item.firstChild()->next() ? item.firstChild()->next()->firstChild() : nullptr;
        if (!left || !right || left->type() != ItemType::persona || right->type() != ItemType::persona)
            return;
        const auto first = span(*left);
        const auto second = span(*right);
        if (first && second && first->second > second->first)
            fault = u"the dual dialogue's cues \"%1\" (%2-%3) and \"%4\" (%5-%6) overlap"_s.arg(textOf(*left))
                        .arg(first->first).arg(first->second).arg(textOf(*right)).arg(second->first).arg(second->second);
    });
    return fault;
}

// What the screen shows of each page in sight, kept from the page views' own paints: a grab of a view
// into an image draws the page as it is now, and after every step each pixel in sight shows the same,
// or a change left part of a page as it was drawn before.
class PaintedPages
{
public:
    // Takes in the pages in sight as the window shows them now.
    explicit PaintedPages(EditorView &view)
        : m_view(view)
    {
        fault();
    }
    ~PaintedPages() { m_view.onPagePainted = nullptr; }
    PaintedPages(const PaintedPages &) = delete;
    PaintedPages &operator=(const PaintedPages &) = delete;

    // The first pixel of a page in sight that shows what was drawn before, or nothing.
    QString fault()
    {
        std::vector<Shown> shown;
        const QRect visible = m_view.visibleRect();
        const std::optional<QRect> caret = m_view.caretRectInView();
        QString found;
        // The grabs paint too, into their images.
        m_view.onPagePainted = nullptr;
        for (PageView *page : m_view.pageViews()) {
            const QImage fresh = page->grab().toImage();
            const auto before = std::find_if(m_shown.begin(), m_shown.end(), [page](const Shown &entry) {
                return entry.view == page && entry.page == &page->page() && entry.image.size() == page->size();
            });
            // A view seen for the first time was painted whole when it came.
            QImage screen = before == m_shown.end() ? fresh : before->image;
            for (const QRect &rect : m_painted[page] & page->rect()) {
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        screen.setPixel(x, y, fresh.pixel(x, y));
            }
            // The caret bar blinks on its own widget, where it is now and where it was.
            QRegion caretBars;
            if (caret)
                caretBars += caret->translated(-page->pos());
            if (m_caret)
                caretBars += m_caret->translated(-page->pos());
            const QRect inSight = visible.intersected(page->geometry()).translated(-page->pos());
            for (int y = inSight.top(); found.isEmpty() && y <= inSight.bottom(); ++y) {
                for (int x = inSight.left(); x <= inSight.right(); ++x) {
                    if (screen.pixel(x, y) != fresh.pixel(x, y) && !caretBars.contains(QPoint(x, y))) {
                        found = u"page %1 shows at %2,%3 what was drawn there before"_s.arg(page->page().label()).arg(x).arg(y);
                        break;
                    }
                }
            }
            shown.push_back({page, &page->page(), fresh});
        }
        m_shown = std::move(shown);
        m_painted.clear();
        m_caret = caret;
        listen();
        return found;
    }

private:
    void listen()
    {
        m_view.onPagePainted = [this](const QRegion &region) {
            for (PageView *page : m_view.pageViews())
                m_painted[page] += (region & page->geometry()).translated(-page->pos());
        };
    }

    struct Shown
    {
        QPointer<PageView> view;
        const Page *page = nullptr;
        QImage image;
    };

    EditorView &m_view;
    std::vector<Shown> m_shown;
    std::map<const PageView *, QRegion> m_painted;
    std::optional<QRect> m_caret;
};

// The first fault of the window's document after a step, or nothing.
QString documentFault(WriteWorld &world)
{
    EditorController &controller = *world.controller;
    if (const auto sound = checkDocumentIntegrity(*controller.objectContext()); !sound.ok())
        return u"the document is damaged: "_s + sound.error().message();
    if (const auto tree = controller.rootItem().validate(); !tree.ok())
        return u"the item tree does not validate: "_s + tree.error().message();
    if (const auto layout = controller.proxies().validate(); !layout.ok())
        return u"the layout's maps disagree: "_s + layout.error().message();
    if (QString columns = dualColumnFault(controller); !columns.isEmpty())
        return columns;
    // The count the toolbar shows is kept between changes of the page chain.
    qsizetype pages = 0;
    for (const Page *page = controller.revision().firstPage(); page; page = page->next())
        ++pages;
    if (const qsizetype counted = controller.statistics().numberOfPages(); counted != pages)
        return u"the page count says %1 pages, the chain holds %2"_s.arg(counted).arg(pages);
    if (world.writer())
        return outlineFault(world);
    return {};
}

// The kinds of the steps of a seed: every kind once in a shuffled order, so that even a short pass
// meets each, then a random kind for each further step.
std::vector<StepKind> stepsOf(unsigned seed, int count)
{
    std::mt19937 random(seed * 7919u);
    const std::vector<StepKind> all = stepKinds();
    std::vector<StepKind> kinds = all;
    std::shuffle(kinds.begin(), kinds.end(), random);
    std::uniform_int_distribution<std::size_t> any(0, all.size() - 1);
    while (int(kinds.size()) < count)
        kinds.push_back(all.at(any(random)));
    return kinds;
}

} // namespace

class WriteRandomEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomEditingKeepsTheDocumentSoundAndUndoesToTheStart_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= unsigned(seedCount()); ++seed)
            QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
    }

    void randomEditingKeepsTheDocumentSoundAndUndoesToTheStart()
    {
        QFETCH(unsigned, seed);
        const int seeds = seedCount();
        const int steps = 80;
        qInfo("seed %u of %d, %d steps", seed, seeds, steps);
        WriteWorld::Options options;
        options.pages = 3;
        options.windowSize = QSize(1024, 768);
        WriteWorld world(options);
        // The made-up script has no indents; a writer's has those of each paragraph's place, which no
        // Undo takes away.
        ObjectContext &context = *world.controller->objectContext();
        context.undoManager()->disableUndoRegistration();
        world.controller->rootItem().assignDefaultMarginsRec();
        context.processPendingChanges();
        context.undoManager()->enableUndoRegistration();
        world.settle();
        Revision *first = &world.controller->revision();
        const QString start = scriptOf(world.controller->rootItem());
        QVERIFY2(documentFault(world).isEmpty(), qPrintable(documentFault(world)));

        RandomEditor editor(world, seed);
        PaintedPages painted(world.editor());
        for (StepKind kind : stepsOf(seed, steps)) {
            editor.run(kind);
            QString fault = editor.stepFault();
            if (fault.isEmpty())
                fault = restFault(world);
            if (fault.isEmpty())
                fault = painted.fault();
            if (fault.isEmpty())
                fault = documentFault(world);
            if (fault.isEmpty())
                fault = layoutFault(world);
            // What the fresh layout changed is drawn too.
            if (fault.isEmpty())
                fault = painted.fault();
            QVERIFY2(fault.isEmpty(), qPrintable(u"seed %1: %2\nafter the steps %3"_s.arg(seed).arg(
                                                     fault, editor.log().join(u", "_s))));
        }
        editor.answerTheLocationQuestion();

        QVERIFY2(scriptOf(world.controller->rootItem()) != start, "the steps edited the script");

        // Undo, as often as it goes, brings back the revision and the text the window opened with.
        int undos = 0;
        while (world.window->validateMenuItem(MenuItemId::undo) && undos < 20 * steps) {
            world.window->menuAction(MenuItemId::undo).trigger();
            world.settle();
            ++undos;
            const QString fault = documentFault(world);
            QVERIFY2(fault.isEmpty(), qPrintable(u"seed %1, undo %2: %3"_s.arg(seed).arg(undos).arg(fault)));
        }
        QCOMPARE(&world.controller->revision(), first);
        QVERIFY2(scriptOf(world.controller->rootItem()) == start,
                 qPrintable(u"seed %1: after %2 undos the script is\n%3\ninstead of\n%4"_s.arg(seed).arg(undos).arg(
                     scriptOf(world.controller->rootItem()), start)));
    }

private:
    static int seedCount() { return loopCount(8, 2); }
};

STORVANE_QTEST(WriteRandomEditTest)

#include "WriteRandomEditTest.moc"
