/*
 * Drives an editor through edits, Undo and Redo, and checks that the shown revision, the
 * paragraphs and the caret come back as they were. Most tests open a script, place a caret, run a
 * change between the controller's selection records and compare snapshots taken before and after
 * it. Changes are delivered late, so the helpers settle after each step; a test that needs the
 * moment before delivery calls the controller directly and settles later. Further tests cover two
 * windows sharing one undo history, the order in which delegates hear of a new revision, and which
 * window writes the shown version to the package.
 */
#include "ObserverTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace ObserverTestSupport;

namespace {

// What a scenario compares at each step: the shown revision, the paragraphs of the tree and the caret.
struct EditorState
{
    // Compared by address: a copy of a revision counts as a different state even when its
    // paragraphs read the same.
    Revision *revision = nullptr;
    QString script;
    // Stays empty when nothing is selected, so losing the selection also shows up as a difference.
    QString caret;

    friend bool operator==(const EditorState &, const EditorState &) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a readable state when a comparison
// fails. A state without a revision prints version -1.
void PrintTo(const EditorState &state, std::ostream *os)
{
    *os << "revision " << (state.revision ? state.revision->version() : -1) << ", caret " << state.caret.toStdString()
        << "\n" << state.script.toStdString();
}

class UndoScenarioTest : public ObserverFixture
{
protected:
    // Every script starts from the same options, so the tests can rely on at least two general
    // paragraphs being there. Further revisions are made only on request.
    EditorController &openScript(int furtherRevisions = 0)
    {
        DocumentSpec spec;
        spec.script = ScriptOptions{5, 2, 4};
        spec.furtherRevisions = furtherRevisions;
        return open(spec);
    }

    // The paragraphs of the tree in pre-order, one per line: the kind and the text.
    EditorState state(EditorController &controller) const
    {
        // The snapshot copies text and offsets instead of keeping items, so it stays comparable
        // after an Undo has taken an item out of the tree.
        EditorState state;
        state.revision = &controller.revision();
        // An item without a text adds its kind alone, while an empty text adds the kind and a
        // space; the two therefore compare as different. Whether an item is omitted is not part of
        // the snapshot.
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            state.script += caseName(item.type());
            if (item.text())
                state.script += u' ' + item.text()->string().value_or(QString());
            state.script += u'\n';
        });
        // The caret is written as the first 12 characters of the start item's text and both
        // offsets. With the caret at 3 in "A new paragraph." this gives "A new paragr:3-3". The
        // item where the selection ends is not recorded.
        const Selection &selection = controller.selection();
        if (selection.exists())
            state.caret = QStringLiteral("%1:%2-%3")
                              .arg(selection.startItem()->textString().value_or(QStringLiteral("?")).left(12))
                              .arg(selection.startOffset())
                              .arg(selection.endOffset());
        return state;
    }

    // Finds the general paragraph with index n, counted from zero.
    BaseItem *paragraph(EditorController &controller, int n = 0)
    {
        // The counter moves only on general items, because && skips seen++ for the others. For n =
        // 1 the first general item compares 0 with 1 and is passed over, the second compares 1
        // with 1 and is taken.
        int seen = 0;
        return findItem(controller, [&](BaseItem &item) { return item.type() == ItemType::general && seen++ == n; });
    }
    void caretAt(EditorController &controller, BaseItem &item, qsizetype offset)
    {
        // Start and end are the same place, which makes the selection a plain caret. Settling
        // afterwards keeps this move from running into the edit that follows.
        controller.selection().set(item, offset, item, offset);
        settle();
    }
    // An edit as the controller's commands run one: between the selection records, announcing its kind.
    void edit(EditorController &controller, NotchKind kind, const std::function<void()> &change)
    {
        // The kind is announced before the change, inside the callback, so that both lie between
        // the record taken before and the one taken after.
        controller.pushSelection([&] {
            controller.addNotch(kind);
            change();
        });
        // Lets the change be delivered before the caller looks at the state or asks for an Undo.
        settle();
    }
    void undo(EditorController &controller)
    {
        // An Undo finishes its work only once the events have run, so the state is not to be read
        // before settling.
        controller.undo();
        settle();
    }
    void redo(EditorController &controller)
    {
        controller.redo();
        settle();
    }
    // The layout's maps are sound after every step.
    static void expectValid(EditorController &controller)
    {
        const auto valid = controller.proxies().validate();
        // The message is read only on failure, since a valid result holds no error to ask.
        EXPECT_TRUE(valid.ok()) << (valid.ok() ? std::string() : valid.error().message().toStdString());
    }
    // State A, the edit, state B; Undo gives A back, Redo B.
    void scenario(EditorController &controller, NotchKind kind, const std::function<void()> &change)
    {
        // Takes both snapshots around the edit and goes back and forth between them. The second
        // Undo proves that a redone step can be undone again, and it leaves the document in state
        // A.
        const EditorState a = state(controller);
        edit(controller, kind, change);
        const EditorState b = state(controller);
        // A change without effect would let the comparisons below pass while proving nothing. The
        // assertion ends only this helper, not the test that called it.
        ASSERT_NE(a, b);
        expectValid(controller);
        undo(controller);
        EXPECT_EQ(state(controller), a);
        expectValid(controller);
        redo(controller);
        EXPECT_EQ(state(controller), b);
        expectValid(controller);
        undo(controller);
        EXPECT_EQ(state(controller), a);
        expectValid(controller);
    }
};

// Six characters go in at offset 2, so the caret set after them is 2 + 6 = 8. Undo has to bring
// back both the text and the caret at 2.
TEST_F(UndoScenarioTest, typing)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    caretAt(controller, *text, 2);
    scenario(controller, NotchKind::insert, [&] {
        text->text()->replace(QStringLiteral("typed "), std::nullopt, CharacterRange{2, 0}, std::nullopt);
        controller.selection().set(*text, 8, *text, 8);
    });
}

// The range starts at 1 and is 4 long, so it ends at 5, just where the caret stood. The caret then
// moves to 1, where the gap closed.
TEST_F(UndoScenarioTest, deleting)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller, 1);
    caretAt(controller, *text, 5);
    scenario(controller, NotchKind::delete_, [&] {
        text->text()->replace(QString(), std::nullopt, CharacterRange{1, 4}, std::nullopt);
        controller.selection().set(*text, 1, *text, 1);
    });
}

// The caret ends up in a paragraph that the edit itself made. Undo takes that paragraph away, so
// the caret must return to the older one, and Redo must bring back the paragraph before the caret
// can stand in it.
TEST_F(UndoScenarioTest, aStructuralEdit)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    caretAt(controller, *text, 0);
    scenario(controller, NotchKind::structural, [&] {
        ItemCreation creation;
        creation.text = QStringLiteral("A new paragraph.");
        BaseItem *added = requiredDocumentServices(context()).createItem(context(), &controller.revision(),
                                                                         ItemType::general, creation);
        // Goes in as the last child of the parent, so the paragraph that held the caret keeps its
        // place.
        TestDocument::append(text->parent(), added);
        controller.selection().set(*added, 3, *added, 3);
    });
}

// Switching to the copy happens inside the recorded step, so the step covers the shown revision as
// well as the new data. Undo therefore shows the first revision again and Redo the copy.
TEST_F(UndoScenarioTest, aNewRevisionIsTakenBackAndMadeAgain)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    caretAt(controller, *text, 4);
    Revision *first = &controller.revision();
    const EditorState a = state(controller);
    edit(controller, NotchKind::structural, [&] {
        Revision *made = first->copyToNewRevision(TestDocumentServices::letterPaper).value();
        controller.set(*made);
    });
    Revision *second = &controller.revision();
    // Without a second revision the checks on the way back would hold trivially.
    ASSERT_NE(second, first);
    // The package metadata follows the window through the switch and through Undo; otherwise the
    // document would open at a revision that was taken back.
    EXPECT_EQ(session->packageManager().metadata()->revision(), second->version());

    undo(controller);
    EXPECT_EQ(state(controller), a);
    EXPECT_EQ(session->packageManager().metadata()->revision(), first->version());
    redo(controller);
    EXPECT_EQ(&controller.revision(), second) << "the after-record shows the copy again";
}

// Both edits insert at offset 0 but with different words, so a Redo that wrongly brought back "one
// " would show in the script.
TEST_F(UndoScenarioTest, undoThenANewEditThenRedoRedoesNothing)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    caretAt(controller, *text, 0);
    edit(controller, NotchKind::structural, [&] { text->text()->replace(QStringLiteral("one "), std::nullopt, CharacterRange{0, 0}, std::nullopt); });
    undo(controller);
    edit(controller, NotchKind::structural, [&] { text->text()->replace(QStringLiteral("two "), std::nullopt, CharacterRange{0, 0}, std::nullopt); });
    const EditorState afterNewEdit = state(controller);
    EXPECT_FALSE(controller.canRedo());
    // Asked for although canRedo says no: the call has to leave the state as it is.
    redo(controller);
    EXPECT_EQ(state(controller), afterNewEdit);
    EXPECT_TRUE(chunks().redoCounter().empty());
}

// The edit is written out instead of using the edit helper, because the helper settles and would
// close the very gap this test needs.
TEST_F(UndoScenarioTest, anUndoAskedForBeforeTheChangeWasDeliveredRunsAfterIt)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    const QString before = text->textString().value_or(QString());
    controller.pushSelection([&] {
        controller.addNotch(NotchKind::structural);
        text->text()->replace(QStringLiteral("x"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
    });
    context().processPendingChanges(); // the dispatcher now has a pass scheduled
    ASSERT_TRUE(controller.inExecution());
    // The dispatcher is still in execution, so the request is counted instead of carried out: one
    // Undo is pending until the events run.
    controller.undo();
    EXPECT_EQ(chunks().pendingUndos(), 1);
    // Delivers the change first and then the waiting Undo, which brings the count back to zero and
    // the old text with it.
    settle(50);
    EXPECT_EQ(text->textString().value_or(QString()), before);
    EXPECT_EQ(chunks().pendingUndos(), 0);
}

TEST_F(UndoScenarioTest, afterAChunkTheLayoutCatchesUpOnceAndTheViewsJump)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    caretAt(controller, *text, 1);
    edit(controller, NotchKind::structural, [&] { text->text()->setAttributedString(AttributedString(QStringLiteral("Short."))); });
    // Cleared after the edit, so that the one jump counted below can come only from the Undo.
    log->clear();
    // Called without the helper, because the callbacks are off only between the call and the
    // settling.
    controller.undo();
    EXPECT_FALSE(controller.selection().callbacksEnabled) << "off from willUndo until didUndo";
    settle();
    EXPECT_TRUE(controller.selection().callbacksEnabled);
    EXPECT_EQ(log->filter(QStringLiteral("w1:bigJump")).size(), 1);
    EXPECT_TRUE(controller.proxies().validate().ok());
}

// Both windows put a caret into the same paragraph, and both edits fall into one undo step. Only
// one record can win for the shared revision.
TEST_F(UndoScenarioTest, twoWindowsOnOneRevisionKeepOneRecordTheOneMetLast)
{
    EditorController &main = openScript();
    EditorController &second = openWindow();
    ASSERT_EQ(&main.revision(), &second.revision());
    BaseItem *text = paragraph(main);
    caretAt(main, *text, 1);
    caretAt(second, *text, 3);
    // One chunk with an edit of each window.
    main.pushSelection([&] {
        // Only the first edit announces a kind, and nothing settles between the two. The second
        // edit therefore joins the same chunk.
        main.addNotch(NotchKind::structural);
        text->text()->replace(QStringLiteral("a"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
        main.selection().set(*text, 6, *text, 6);
    });
    second.pushSelection([&] {
        text->text()->replace(QStringLiteral("b"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
        second.selection().set(*text, 7, *text, 7);
    });
    settle();
    undo(main);
    const auto records = chunks().selectionAndRevisionBeforeControllerAction();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().controller, &main) << "Undo meets the records backwards: the first edit's last";
    // The main window had its caret at 1 before the chunk and at 6 after its edit; 1 shows that
    // the record from before was restored.
    EXPECT_EQ(main.selection().startOffset(), 1);
}

// Here the windows show different revisions, so neither record replaces the other and a single
// Undo restores two carets.
TEST_F(UndoScenarioTest, twoWindowsOnTwoRevisionsEachGetTheirCaretBack)
{
    DocumentSpec spec;
    spec.script = ScriptOptions{5, 2, 4};
    spec.furtherRevisions = 1;
    EditorController &older = open(spec); // "revision-version" missing: version 1
    EditorController &newer = openWindow();
    // The new window is moved on to the next revision, so each edit below touches a paragraph of
    // its own tree.
    newer.set(*older.revision().next());
    settle();
    BaseItem *oldText = paragraph(older);
    BaseItem *newText = paragraph(newer);
    caretAt(older, *oldText, 2);
    caretAt(newer, *newText, 4);
    older.pushSelection([&] {
        older.addNotch(NotchKind::structural);
        oldText->text()->replace(QStringLiteral("a"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
        older.selection().set(*oldText, 9, *oldText, 9);
    });
    newer.pushSelection([&] {
        newText->text()->replace(QStringLiteral("b"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
        newer.selection().set(*newText, 9, *newText, 9);
    });
    settle();
    // The newer window looks at the older revision meanwhile.
    newer.set(older.revision());
    settle();
    // Undo is asked of the older window only, yet it has to switch the newer one back as well
    // before that caret can stand in its own revision.
    undo(older);
    EXPECT_EQ(chunks().selectionAndRevisionBeforeControllerAction().size(), 2u);
    EXPECT_EQ(&newer.revision(), older.revision().next()) << "switched back to the revision of its record";
    EXPECT_EQ(older.selection().startOffset(), 2);
    EXPECT_EQ(newer.selection().startItem(), newText);
    EXPECT_EQ(newer.selection().startOffset(), 4);
    expectValid(older);
    expectValid(newer);
}

// The delegates get two rounds: all of them commit, then all of them hear of the revision. A
// single round would let the first react to the new revision while the second still held
// uncommitted input.
TEST_F(UndoScenarioTest, setRevisionCommitsEveryDelegateBeforeAnyHearsOfTheNewRevision)
{
    DocumentSpec spec;
    spec.script = ScriptOptions{5, 1, 4};
    spec.furtherRevisions = 1;
    EditorController &main = open(spec);
    // Lives on the stack of the test and is handed over by reference, so it is taken out of the
    // delegates again before it goes away.
    WindowDelegate other(QStringLiteral("other"), log);
    main.delegates().add(other, true);
    log->clear();
    main.set(*main.revision().next());
    QStringList order;
    for (const QString &line : *log)
        if (line.endsWith(QStringLiteral(":commit")) || line.endsWith(QStringLiteral(":revisionChanged")))
            order << line;
    EXPECT_EQ(order, QStringList({"w1:commit", "other:commit", "w1:revisionChanged", "other:revisionChanged"}));
    main.delegates().remove(other);
}

// The secondary window is moved first, while the metadata is still unset, so a value written by it
// could not be mistaken for one of the main window.
TEST_F(UndoScenarioTest, onlyTheMainWindowRecordsTheShownVersion)
{
    DocumentSpec spec;
    spec.script = ScriptOptions{5, 1, 4};
    spec.furtherRevisions = 1;
    EditorController &main = open(spec);
    EditorController &secondary = openWindow(false);
    PackageMetadata &metadata = *session->packageManager().metadata();
    Revision *first = &main.revision();
    ASSERT_FALSE(metadata.revision());
    secondary.set(*first->next());
    EXPECT_FALSE(metadata.revision()) << "a secondary window writes nothing";
    main.set(*first->next());
    EXPECT_EQ(metadata.revision(), first->next()->version());
}

} // namespace

// Omitting and restoring are steps of their own: the Undo right after either takes back only it, never
// the typing before.
TEST_F(UndoScenarioTest, omittingAndRestoringAreStepsOfTheirOwn)
{
    // Omitting is checked on a different paragraph than the typing, so each can be seen to survive
    // the Undo of the other.
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller);
    BaseItem *other = paragraph(controller, 1);
    caretAt(controller, *text, 2);
    edit(controller, NotchKind::insert, [&] {
        text->text()->replace(QStringLiteral("typed "), std::nullopt, CharacterRange{2, 0}, std::nullopt);
        controller.selection().set(*text, 8, *text, 8);
    });
    const EditorState typed = state(controller);

    // Called without the edit helper and its notch: the command has to start its own undo step.
    controller.pageQueries().omit(*other);
    settle();
    ASSERT_TRUE(other->omitted());
    undo(controller);
    // The flag is asked for separately, since the snapshot does not hold it. The snapshot in turn
    // shows that the typed words are still there.
    EXPECT_FALSE(other->omitted());
    EXPECT_EQ(state(controller), typed);
    redo(controller);
    EXPECT_TRUE(other->omitted());
    // Only the script is compared here; where the caret stands after the Redo is left open.
    EXPECT_EQ(state(controller).script, typed.script);

    controller.pageQueries().show(*other);
    settle();
    ASSERT_FALSE(other->omitted());
    // Takes back the restoring alone, so the paragraph is omitted once more, as it was after the
    // Redo above.
    undo(controller);
    EXPECT_TRUE(other->omitted());
    EXPECT_EQ(state(controller).script, typed.script);
    expectValid(controller);
}
