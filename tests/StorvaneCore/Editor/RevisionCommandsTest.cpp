/*
 * Opens small script documents and drives an editor window's revision commands on them: stepping,
 * creating, deleting, changing settings, clearing revision marks and measuring again. A test
 * places a caret or selection where one matters, runs the command and compares the shown version,
 * the chain of revisions, the kind of the last undo notch, the caret or the delegates' log. The
 * fixture shares its object context, chunk manager and log among the helpers, and the helpers that
 * move a caret, undo, redo or detach a root call settle() before they return. Refused commands are
 * checked twice over: the answer is an error, and the document or window is as it was before.
 */
#include "ObserverTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Deletion.h"
#include "Model/Geometry.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Services/Constants.h"
#include "Services/PrintInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace EditorTestSupport;
using namespace ObserverTestSupport;

namespace {

// A window's place: the revision it shows and its selection, by version and by text.
struct WindowState
{
    // Zero only until windowState() fills it in; the documents from openScript() start at version
    // 1, so an unfilled state does not pass for a shown one.
    qint64 version = 0;
    // Stays empty without a selection. Otherwise it starts with the version of the item's own
    // revision, so a caret left behind in the old revision differs from one in its copy.
    QString caret;

    // Compares both fields, so a window that shows the right revision with a misplaced caret still
    // counts as different.
    friend bool operator==(const WindowState &, const WindowState &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowState; without it a failed comparison would print the raw bytes of the object.
void PrintTo(const WindowState &state, std::ostream *os)
{
    *os << "revision " << state.version << ", caret " << state.caret.toStdString();
}

// Delegates that write down revision changes and the announcement before a new revision.
class RevisionDelegate final : public RecordingDelegate
{
public:
    using RecordingDelegate::RecordingDelegate;
    // The recorded name is what the order test compares literally, after the delegate's own name
    // and a colon; a changed spelling has to be changed there too.
    void revisionChanged() override { record(QStringLiteral("revisionChanged")); }
    void beforeRevisionChange() override { record(QStringLiteral("beforeRevisionChange")); }
};

class RevisionCommandsTest : public ObserverFixture
{
protected:
    // Without an argument the document has a single revision. With 1 it has two and the window
    // shows version 1, so a test that needs the last one has to step there first.
    EditorController &openScript(int furtherRevisions = 0)
    {
        DocumentSpec spec;
        spec.script = ScriptOptions{3, 2, 4};
        spec.furtherRevisions = furtherRevisions;
        return open(spec);
    }

    // Picks the general item number n, counted from 0 in the order in which findItem() visits.
    // Callers dereference the answer at once, so n has to lie within the script.
    BaseItem *paragraph(EditorController &controller, int n = 0)
    {
        int seen = 0;
        // The type is tested first, so only general items advance the counter. For n = 1 the first
        // of them compares 0 with 1 and raises seen to 1, and the second one matches.
        return findItem(controller, [&](BaseItem &item) { return item.type() == ItemType::general && seen++ == n; });
    }
    // Both ends lie in the same item; equal offsets make a caret, different ones a selection.
    void caretAt(EditorController &controller, BaseItem &item, qsizetype start, qsizetype end)
    {
        controller.selection().set(item, start, item, end);
        settle();
    }
    // Goes through one window's controller, but the step belongs to the document, so the test with
    // two windows also checks the other window afterwards.
    void undo(EditorController &controller)
    {
        controller.undo();
        settle();
    }
    void redo(EditorController &controller)
    {
        controller.redo();
        settle();
    }
    // The selection's ends: the revision version of their item, the start of its text and the offsets.
    static WindowState windowState(EditorController &controller)
    {
        WindowState state;
        state.version = controller.revision().version();
        const Selection &selection = controller.selection();
        // The items are only asked for when there is a selection; otherwise the caret text stays
        // empty.
        if (selection.exists())
            state.caret = QStringLiteral("v%1 %2:%3-%4")
                              .arg(selection.startItem()->revision()->version())
                              .arg(selection.startItem()->textString().value_or(QStringLiteral("?")).left(10))
                              .arg(selection.startOffset())
                              .arg(selection.endOffset());
        return state;
    }
    // Follows the next() links from the first revision, so it counts what is linked into the
    // chain; a revision that was made but not linked would not show up.
    int revisionCount() const
    {
        int count = 0;
        for (Revision *each = Revision::first(context()); each; each = each->next())
            ++count;
        return count;
    }
    // Takes the script away from the revision (its root names no revision) and answers the root, to
    // give it back with setRevision().
    Root &removeScript(Revision &revision)
    {
        TypedFetchRequest<Root> request = Root::fetchRequest();
        // Looks the root up from its own side of the relation, by the revision it names.
        request.setPredicate(Predicate(QStringLiteral("revision == %@"), {&revision}));
        const std::vector<Root *> roots = context().fetch(request);
        // With no match front() would be invalid, and with several it would be unclear which root
        // to detach, so the test stops here with an exception.
        if (roots.size() != 1)
            throw std::runtime_error("the revision has not one root");
        // Only the link is cut. The root stays in the context, which is why the reference answered
        // below can still be used to mend the revision.
        roots.front()->setRevision(nullptr);
        settle();
        return *roots.front();
    }
    // Asks the proxies to check their own consistency and prints their message on failure. It is
    // an EXPECT, so the rest of the test still runs.
    static void expectValid(EditorController &controller)
    {
        const auto valid = controller.proxies().validate();
        EXPECT_TRUE(valid.ok()) << (valid.ok() ? std::string() : valid.error().message().toStdString());
    }
};

TEST_F(RevisionCommandsTest, aDocumentWithOneRevisionCannotStepOrDelete)
{
    EditorController &controller = openScript();
    EXPECT_TRUE(controller.revisions().isFirstRevision());
    EXPECT_TRUE(controller.revisions().isLastRevision());
    EXPECT_FALSE(controller.revisions().revisionDeleteable());
    EXPECT_EQ(&controller.revisions().firstRevision(), &controller.revision());
    EXPECT_EQ(&controller.revisions().lastRevision(), &controller.revision());

    // Stepping normally sets a click notch. With an insert notch as the last one, a boundary set
    // by mistake at either end would change the kind read below.
    controller.addNotch(NotchKind::insert);
    const NotchKind before = chunks().lastKind();
    // A step beyond either end answers ok and does nothing, unlike the deletion further down,
    // which answers an error.
    ASSERT_TRUE(controller.revisions().nextRevision().ok());
    ASSERT_TRUE(controller.revisions().previousRevision().ok());
    EXPECT_EQ(chunks().lastKind(), before) << "no undo boundary at either end";
    EXPECT_EQ(controller.revision().version(), 1);

    const auto refused = controller.revisions().deleteRevision();
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(revisionCount(), 1);
}

TEST_F(RevisionCommandsTest, anOlderRevisionIsNotDeleteableAndStepsWithAClickNotch)
{
    EditorController &controller = openScript(1); // shows version 1 of 2
    EXPECT_TRUE(controller.revisions().isFirstRevision());
    EXPECT_FALSE(controller.revisions().isLastRevision());
    // Version 1 has a revision after it, and only the last of several can be deleted. The command
    // itself has to refuse as well, not just the query.
    EXPECT_FALSE(controller.revisions().revisionDeleteable());
    EXPECT_FALSE(controller.revisions().deleteRevision().ok());
    EXPECT_EQ(revisionCount(), 2);

    ASSERT_TRUE(controller.revisions().nextRevision().ok());
    EXPECT_EQ(controller.revision().version(), 2);
    EXPECT_EQ(chunks().lastKind(), NotchKind::click);
    EXPECT_TRUE(controller.revisions().revisionDeleteable()) << "the last one, with one before it";
    EXPECT_FALSE(controller.revisions().isFirstRevision());
    ASSERT_TRUE(controller.revisions().previousRevision().ok());
    EXPECT_EQ(controller.revision().version(), 1);
}

TEST_F(RevisionCommandsTest, steppingCarriesTheCaretToTheSameTextInTheOtherRevision)
{
    EditorController &controller = openScript(1);
    // Uses the second paragraph and a range of 2 to 5, so a caret that was merely reset to the
    // start of the script would be noticed.
    caretAt(controller, *paragraph(controller, 1), 2, 5);
    // Copied before the step, because afterwards the selection starts in a different item.
    const QString text = controller.selection().startItem()->textString().value_or(QString());
    ASSERT_TRUE(controller.revisions().nextRevision().ok());
    settle();
    const Selection &selection = controller.selection();
    ASSERT_TRUE(selection.exists());
    // Equal text alone would not prove the move, since the item left behind in version 1 reads the
    // same; the item has to belong to the shown revision.
    EXPECT_EQ(selection.startItem()->revision(), &controller.revision());
    EXPECT_EQ(selection.startItem()->textString().value_or(QString()), text);
    EXPECT_EQ(selection.startOffset(), 2);
    EXPECT_EQ(selection.endOffset(), 5);
    expectValid(controller);
}

TEST_F(RevisionCommandsTest, theRevisionIdIsTheUniqIdOnlyInRevisionMode)
{
    EditorController &controller = openScript();
    // Switches the mode off explicitly, so the test does not depend on the mode a document opens
    // with.
    controller.revisions().toggleRevisionMode(false);
    EXPECT_EQ(controller.revisions().revisionId(), std::nullopt);
    controller.revisions().toggleRevisionMode(true);
    EXPECT_EQ(controller.revisions().revisionId(), controller.revision().uniqId());
    // Flips the current mode. It was just switched on, so this switches it off and the id
    // disappears again.
    controller.revisions().toggleRevision();
    EXPECT_FALSE(controller.revisions().revisionMode());
    EXPECT_EQ(controller.revisions().revisionId(), std::nullopt);
}

TEST_F(RevisionCommandsTest, aNewRevisionFillsTheOldLabelAndTellsTheDelegatesInOrder)
{
    EditorController &controller = openScript(1);
    // Goes to version 2, the end of the chain, so that the revision made below becomes version 3
    // and follows directly on this one.
    ASSERT_TRUE(controller.revisions().nextRevision().ok());
    settle();
    // Keeps hold of version 2 itself: the controller shows another revision after the command, and
    // controller.revision() would then answer that one.
    Revision &old = controller.revision();
    old.setLabel(QStringLiteral("Draft MM/DD"));
    // The label as shown, with its placeholders replaced by a date, is taken before the command so
    // that it can be compared with what gets stored.
    const QString filled = old.revisionLabel();
    // If nothing had been replaced, the comparison of the stored label below would hold even when
    // the command left the label alone.
    ASSERT_NE(filled, old.label());
    RevisionDelegate other(QStringLiteral("other"), log);
    controller.delegates().add(other, true);
    // Drops what opening and stepping wrote, so the order below holds only lines of the new
    // revision.
    log->clear();

    ASSERT_TRUE(controller.revisions().newRevision().ok());
    EXPECT_EQ(old.label(), filled);
    EXPECT_EQ(controller.revision().version(), 3);
    EXPECT_EQ(old.next(), &controller.revision());
    // The package metadata has to count along with the chain, so both say 3.
    EXPECT_EQ(session->packageManager().metadata()->revision(), 3);
    EXPECT_EQ(chunks().lastKind(), NotchKind::structural);
    QStringList order;
    // Keeps the bare event names of this delegate. Lines of other delegates and lines that contain
    // a space are left out of the order.
    for (const QString &line : *log)
        if (line.startsWith(QStringLiteral("other:")) && !line.contains(u' '))
            order << line;
    // The announcement comes while the old revision is still in place, then the commit, and the
    // change is told last.
    EXPECT_EQ(order, QStringList({"other:beforeRevisionChange", "other:commit", "other:revisionChanged"}));
    // The delegate is a local object, so it is taken off the list while it still exists.
    controller.delegates().remove(other);
}

TEST_F(RevisionCommandsTest, aNewRevisionKeepsCuesThatNameTheirCharacterLoosely)
{
    // A cue whose text holds more than its character's name, as a cue of two speakers does.
    const QString loose = QStringLiteral(" AND FRIENDS");
    // Both strings are filled by the edit function, which runs while the document is being opened;
    // they are empty before that.
    QString cueId;
    QString cueText;
    DocumentSpec spec;
    spec.script = ScriptOptions{3, 2, 4};
    spec.edit = [&](ObjectContext &, const std::vector<Revision *> &revisions) {
        revisions.front()->root()->forSelfAndEachDescendant([&](BaseItem &item) {
            auto *cue = dynamic_cast<Persona *>(&item);
            // A filled cueId means a cue was already chosen, so only the first suitable one is
            // altered. Cues without a character or a text are passed over.
            if (!cueId.isEmpty() || !cue || !cue->charakter() || !cue->text())
                return;
            // A cue "ANNA" would become "ANNA AND FRIENDS": it still begins with the name but no
            // longer equals it.
            cueText = cue->textString().value_or(QString()) + loose;
            cue->text()->replace(cueText, std::nullopt, std::nullopt, std::nullopt);
            // The copy of an item in another revision carries the same shared id, which is how the
            // cue is found again after the command.
            cueId = cue->sharedId();
        });
    };
    EditorController &controller = open(spec);
    ASSERT_FALSE(cueId.isEmpty()) << "the script has a cue with a character";
    // Searches whichever revision is shown at the moment of the call, so the same function finds
    // the original before the command and the copy after it.
    const auto cueInShownRevision = [&]() -> Persona * {
        Persona *found = nullptr;
        controller.revision().root()->forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.sharedId() == cueId)
                found = dynamic_cast<Persona *>(&item);
        });
        return found;
    };
    ASSERT_TRUE(cueInShownRevision());
    ASSERT_TRUE(cueInShownRevision()->charakter());
    const QString speaker = cueInShownRevision()->charakter()->name();
    // Counted before the copy. A character made up from the longer cue text would raise the number
    // for the new revision.
    const std::size_t cast = Charakter::find(&controller.revision()).size();

    ASSERT_TRUE(controller.revisions().newRevision().ok());
    settle();
    ASSERT_EQ(controller.revision().version(), 2);
    Persona *copy = cueInShownRevision();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->textString(), cueText);
    // The range runs over the whole text, so a mark set anywhere in the copied cue is found.
    const qsizetype length = copy->text()->len().value_or(0);
    EXPECT_TRUE(copy->text()->containsStarIn(TextRange{0, length}).isEmpty()) << "no change mark";
    ASSERT_TRUE(copy->charakter());
    EXPECT_EQ(copy->charakter()->name(), speaker) << "the cue keeps its character";
    // The name alone would also fit the old revision's character; the link has to lead to the one
    // copied into the new revision.
    EXPECT_EQ(copy->charakter()->revision(), &controller.revision());
    EXPECT_EQ(Charakter::find(&controller.revision()).size(), cast) << "no character made for the copy";

    // A rename of the character still reaches its cues.
    Charakter *charakter = copy->charakter();
    ASSERT_TRUE(charakter);
    charakter->setName(QStringLiteral("ZEBEDEE"));
    settle();
    // Only the beginning is checked, so what follows the name after a rename is left open.
    EXPECT_TRUE(copy->textString().value_or(QString()).startsWith(QStringLiteral("ZEBEDEE")));
}

// Pages laid out on a paper no locale gives by default, so that a fallback to the machine's paper shows.
class NewRevisionPaperTest : public RevisionCommandsTest
{
protected:
    // In points. US Letter is 612 by 792 and A4 about 595 by 842, so neither can be mistaken for
    // this size.
    static constexpr QSizeF laidOut{600, 800};

    // The paper of the revision that New Revision makes, for a document that stored the given print
    // settings' paper, or none.
    QSizeF paperOfNewRevision(std::optional<QSizeF> stored)
    {
        DocumentSpec spec;
        spec.script = ScriptOptions{3, 2, 4};
        spec.edit = [](ObjectContext &, const std::vector<Revision *> &revisions) {
            // Set while the document is being built, so version 1 already has this paper when the
            // window opens. Both numbers are whole and survive the cast to float exactly.
            revisions.front()->geometry()->setPaperWidth(float(laidOut.width()));
            revisions.front()->geometry()->setPaperHeight(float(laidOut.height()));
        };
        // Without a stored size the metadata gets no print settings entry from here, which is the
        // case the first of the two tests below needs.
        if (stored) {
            // The locale is fixed, so the remaining settings do not vary with the machine that
            // runs the test.
            PrintInfo settings = PrintInfo::defaultPrintInfo(QLocale(QLocale::English, QLocale::UnitedStates));
            settings.paperSize = *stored;
            spec.metadata.insert(PackageMetadata::printInfoKey, ArchiveValue(settings.archived()));
        }
        EditorController &controller = open(spec);
        // Confirms the starting paper before the command. These checks are EXPECTs because
        // GoogleTest's ASSERT macros can only be used in functions that return void.
        EXPECT_DOUBLE_EQ(controller.revision().paperWidthPts(), laidOut.width());
        EXPECT_TRUE(controller.revisions().newRevision().ok());
        settle();
        EXPECT_EQ(controller.revision().version(), 2);
        return {controller.revision().paperWidthPts(), controller.revision().paperHeightPts()};
    }
};

TEST_F(NewRevisionPaperTest, withoutStoredPrintSettingsTheLaidOutPaperIsKept)
{
    EXPECT_EQ(paperOfNewRevision(std::nullopt), laidOut) << "not the machine's default paper";
}

TEST_F(NewRevisionPaperTest, storedPrintSettingsGiveThePaper)
{
    // Differs from the laid out 600 by 800 in both directions, so the result shows which of the
    // two sources was used.
    EXPECT_EQ(paperOfNewRevision(QSizeF(560, 760)), QSizeF(560, 760));
}

TEST_F(RevisionCommandsTest, aFailedCopyChangesNothingAndIsAnsweredAsAnError)
{
    DocumentSpec spec;
    spec.script = ScriptOptions{3, 2, 4};
    spec.edit = [](ObjectContext &, const std::vector<Revision *> &revisions) {
        // The version is already the largest qint64, so there is no next number to give to a copy
        // and the command has to fail.
        revisions.front()->setVersion(std::numeric_limits<qint64>::max());
        // The MM is a placeholder that a successful command would replace, so an early filling in
        // of the label would be visible after the failure.
        revisions.front()->setLabel(QStringLiteral("Kept MM"));
    };
    // The metadata names the same version as the revision, so the two agree when the document is
    // opened.
    spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(std::numeric_limits<qint64>::max()));
    EditorController &controller = open(spec);
    BaseItem *text = paragraph(controller);
    caretAt(controller, *text, 1, 1);
    controller.addNotch(NotchKind::click);
    // Counts every object of this entity, not just revisions, so parts of a copy that was begun
    // and given up would be noticed.
    const std::size_t objects = context().count(FetchRequest(QStringLiteral("Revisionable")));

    const auto made = controller.revisions().newRevision();
    ASSERT_FALSE(made.ok());
    EXPECT_FALSE(made.error().message().isEmpty());
    settle();
    EXPECT_EQ(revisionCount(), 1);
    EXPECT_EQ(controller.revision().next(), nullptr);
    EXPECT_EQ(controller.revision().label(), QStringLiteral("Kept MM")) << "the label is not filled in";
    EXPECT_EQ(context().count(FetchRequest(QStringLiteral("Revisionable"))), objects);
    EXPECT_EQ(chunks().lastKind(), NotchKind::click) << "no notch";
    // The click notch set above is only a boundary and does not make anything undoable by itself.
    EXPECT_FALSE(controller.canUndo()) << "nothing recorded";
    EXPECT_EQ(controller.selection().startItem(), text);
}

TEST_F(RevisionCommandsTest, newAndDeletedRevisionsUndoAndRedoInTwoWindows)
{
    EditorController &main = openScript();
    // A second window on the same document, with its own shown revision and its own selection.
    EditorController &second = openWindow();
    // The two windows get different paragraphs and offsets, so a state restored into the wrong
    // window cannot compare equal.
    caretAt(main, *paragraph(main, 0), 2, 2);
    caretAt(second, *paragraph(second, 1), 3, 6);
    const WindowState mainBefore = windowState(main);
    const WindowState secondBefore = windowState(second);

    ASSERT_TRUE(main.revisions().newRevision().ok());
    settle();
    const WindowState mainAfter = windowState(main);
    EXPECT_EQ(mainAfter.version, 2);
    // mid(2) cuts off the old "v1", so a caret text "v1 Some words:2-2" is expected as "v2 Some
    // words:2-2": same text, same offsets, other revision.
    EXPECT_EQ(mainAfter.caret, QStringLiteral("v2") + mainBefore.caret.mid(2))
        << "the caret went along into the copy";
    EXPECT_EQ(windowState(second), secondBefore) << "the other window stays on its revision";
    EXPECT_EQ(revisionCount(), 2);

    // Undoing takes the copy out of the chain and has to bring the main window back to version 1
    // with its old caret, while the second window does not move.
    undo(main);
    EXPECT_EQ(revisionCount(), 1);
    EXPECT_EQ(windowState(main), mainBefore);
    EXPECT_EQ(windowState(second), secondBefore);
    expectValid(main);
    // The redone revision has to give the same state as the first time, caret included, not merely
    // another version 2.
    redo(main);
    EXPECT_EQ(revisionCount(), 2);
    EXPECT_EQ(windowState(main), mainAfter);
    EXPECT_EQ(windowState(second), secondBefore);
    expectValid(main);

    // Both windows on the new revision; the main one deletes it.
    ASSERT_TRUE(second.revisions().nextRevision().ok());
    settle();
    const WindowState secondOnTwo = windowState(second);
    ASSERT_EQ(secondOnTwo.version, 2);
    // The second window shows the revision that is being deleted, so it too has to move to version
    // 1 although the command came from the main window.
    ASSERT_TRUE(main.revisions().deleteRevision().ok());
    settle();
    EXPECT_EQ(revisionCount(), 1);
    const WindowState mainDeleted = windowState(main);
    EXPECT_EQ(mainDeleted.version, 1);
    // Only the revision of the caret is fixed here; where exactly it lands is left open and is
    // compared with the state after the redo below.
    EXPECT_TRUE(mainDeleted.caret.startsWith(QStringLiteral("v1 "))) << mainDeleted.caret.toStdString();
    EXPECT_EQ(second.revision().version(), 1) << "its observer met the destruction";
    expectValid(main);
    expectValid(second);

    undo(main);
    EXPECT_EQ(revisionCount(), 2);
    // The deleted revision comes back together with the caret that the main window had in it.
    EXPECT_EQ(windowState(main), mainAfter);
    redo(main);
    EXPECT_EQ(revisionCount(), 1);
    EXPECT_EQ(windowState(main), mainDeleted);
    expectValid(main);
}

TEST_F(RevisionCommandsTest, theSettingsNotchExceptTheLabelAndBothEntryPointsAgree)
{
    EditorController &controller = openScript();
    struct Case
    {
        const char *name;
        std::function<void()> toggle;
        std::function<bool()> took;
        // Whether the command sets an undo boundary of its own; the label is the one setting here
        // that does not.
        bool notches;
    };
    // The rows run in order on one controller and build on each other: "mode, flipped" expects the
    // mode to be on afterwards because the row before it switched it off.
    const std::vector<Case> cases = {
        {"page colour", [&] { controller.revisions().togglePageColor(5); }, [&] { return controller.revisions().revisionPageColor() == 5; }, true},
        {"mark", [&] { controller.revisions().toggleRevisionMark(QStringLiteral("#")); }, [&] { return controller.revisions().revisionMark() == "#"; }, true},
        {"label", [&] { controller.revisions().toggleRevisionLabel(QStringLiteral("Blue")); }, [&] { return controller.revisions().revisionLabel() == "Blue"; }, false},
        {"show", [&] { controller.revisions().toggleShowRevisionPageColor(true); }, [&] { return controller.revisions().showingRevisionPageColor(); }, true},
        {"show, published", [&] { controller.revisions().toggleWithShowRevisionPageColor(false); }, [&] { return !controller.revisions().showingRevisionPageColor(); }, true},
        {"mode", [&] { controller.revisions().toggleRevisionMode(true); }, [&] { return controller.revisions().revisionMode(); }, true},
        {"mode, published", [&] { controller.revisions().toggleWithRevisionMode(false); }, [&] { return !controller.revisions().revisionMode(); }, true},
        {"mode, flipped", [&] { controller.revisions().toggleRevision(); }, [&] { return controller.revisions().revisionMode(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the last kind back to click before each row, so a structural notch can only come
        // from the command of that row.
        controller.addNotch(NotchKind::click);
        c.toggle();
        EXPECT_TRUE(c.took());
        EXPECT_EQ(chunks().lastKind(), c.notches ? NotchKind::structural : NotchKind::click);
    }
}

TEST_F(RevisionCommandsTest, headerAndFooterAreStoredOnTheShownRevision)
{
    EditorController &controller = openScript();
    // Header and footer get different texts and opposite flags, so values that were swapped or
    // shared between them would show.
    controller.revisions().setPageHeader(QStringLiteral("Header text"), true);
    controller.revisions().setPageFooter(QStringLiteral("Footer text"), false);
    ASSERT_TRUE(controller.revision().pageHeader());
    ASSERT_TRUE(controller.revision().pageFooter());
    EXPECT_EQ(controller.revision().pageHeader()->text(), QStringLiteral("Header text"));
    EXPECT_TRUE(controller.revision().pageHeader()->enabled());
    EXPECT_EQ(controller.revision().pageFooter()->text(), QStringLiteral("Footer text"));
    EXPECT_FALSE(controller.revision().pageFooter()->enabled());
}

// Clearing and finding revision marks ---------------------------------------------------------------------

class RevisionMarksTest : public RevisionCommandsTest
{
protected:
    // Two paragraphs typed wholly in the revision, with deletion marks at 1 and 4 of each.
    void markTwoParagraphs(EditorController &controller)
    {
        // Remembers the two items for the checks. Everything else in this class reads them through
        // these pointers.
        first = paragraph(controller, 0);
        second = paragraph(controller, 1);
        for (BaseItem *item : {first, second}) {
            item->text()->markWhole(controller.revision().uniqId());
            // The positions 1 and 4 fall on either side of the offsets 2 and 3 that the selection
            // test uses, so each paragraph keeps one mark and loses the other.
            item->text()->add(1);
            item->text()->add(4);
        }
        settle();
    }
    // Per UTF-16 unit of the item's text: 'R' where the unit carries a revision mark, '.' elsewhere.
    static QString marks(const BaseItem &item)
    {
        // The item needs a text with an attributed string; both are dereferenced without a test.
        const AttributedString string = *item.text()->attributedString();
        QString marks;
        for (qsizetype i = 0; i < string.length(); ++i)
            marks += string.attributesAt(i).custom.contains(revisionAttribute) ? u'R' : u'.';
        // Cut to eight units so that the expected strings stay short; marks further along in a
        // longer text are not compared.
        return marks.left(8);
    }
    static QList<qint64> deletionPositions(const BaseItem &item)
    {
        QList<qint64> positions;
        for (const Deletion *mark : item.text()->deletionMarks())
            positions << mark->position();
        // Sorted, so the comparison does not depend on the order in which the text hands out its
        // marks.
        std::sort(positions.begin(), positions.end());
        return positions;
    }

    // Null until markTwoParagraphs() has run, so that call has to come before the pointers are
    // used.
    BaseItem *first = nullptr;
    BaseItem *second = nullptr;
};

TEST_F(RevisionMarksTest, aCaretClearsAndFindsNothing)
{
    EditorController &controller = openScript();
    markTwoParagraphs(controller);
    // The caret stands in the middle of marked text, yet an empty range covers no unit, so there
    // is nothing to find or clear.
    caretAt(controller, *first, 3, 3);
    EXPECT_FALSE(controller.revisions().revisionsInSelection());
    controller.revisions().clearRevised();
    EXPECT_EQ(marks(*first), QStringLiteral("RRRRRRRR"));
    EXPECT_EQ(deletionPositions(*first), QList<qint64>({1, 4}));
}

TEST_F(RevisionMarksTest, aSelectionOverTwoItemsClearsOnlyInsideItsRanges)
{
    EditorController &controller = openScript();
    markTwoParagraphs(controller);
    // Covers the first paragraph from 2 to its end and the second from its start to 3, which
    // leaves "RR......" and "...RRRRR".
    controller.selection().set(*first, 2, *second, 3);
    settle();
    EXPECT_TRUE(controller.revisions().revisionsInSelection());

    controller.revisions().clearRevised();
    EXPECT_EQ(marks(*first), QStringLiteral("RR......"));
    EXPECT_EQ(marks(*second), QStringLiteral("...RRRRR"));
    EXPECT_EQ(deletionPositions(*first), QList<qint64>({1})) << "4 lies inside the first range";
    EXPECT_EQ(deletionPositions(*second), QList<qint64>({4})) << "1 lies inside the second range";
    EXPECT_TRUE(first->text()->changeFlag()) << "runs are left, so the change flag stays";
    // The selection still stands, but the marks that remain lie outside it.
    EXPECT_FALSE(controller.revisions().revisionsInSelection());
}

TEST_F(RevisionMarksTest, clearingAWholeTextRemovesItsChangeFlag)
{
    EditorController &controller = openScript();
    markTwoParagraphs(controller);
    const qsizetype length = first->text()->attributedString()->length();
    caretAt(controller, *first, 0, first->text()->len().value_or(0));
    controller.revisions().clearRevised();
    // A text shorter than eight units gives fewer characters, so the expected row of dots is
    // shortened in the same way.
    EXPECT_EQ(marks(*first), QString(std::min<qsizetype>(length, 8), u'.'));
    // With no marked run left the flag goes too, in contrast to the partial clearing above.
    EXPECT_FALSE(first->text()->changeFlag());
    EXPECT_TRUE(deletionPositions(*first).isEmpty());
}

TEST_F(RevisionCommandsTest, refreshAllMeasuresEveryParagraphAgain)
{
    EditorController &controller = openScript();
    BaseItem *text = paragraph(controller, 0);
    Proxy *measured = controller.proxies().proxyFor(*text);
    ASSERT_TRUE(measured);
    ASSERT_TRUE(measured->naturalSizeAlreadyCalculated);
    const std::optional<QSizeF> size = measured->naturalSize;
    ASSERT_TRUE(size);
    // A stale measure, which only a new measuring replaces.
    measured->naturalSize = QSizeF(1, 1);
    // Emptied just before the command, so the lines looked for below come from the refresh and not
    // from opening the document.
    log->clear();
    controller.revisions().refreshAll();
    // Read without settle() in between: the new measure has to be there when refreshAll() returns.
    EXPECT_EQ(measured->naturalSize, size);
    EXPECT_TRUE(log->filter(QStringLiteral(" rect")).size() > 0) << "the canvases were handed out to be redrawn";
    expectValid(controller);
}

} // namespace

TEST_F(RevisionCommandsTest, aStepIntoADamagedRevisionIsRefusedInAWritersWordsAndTheWindowStays)
{
    EditorController &controller = openScript(1); // shows version 1 of 2
    // The message names the document, so the name is fixed here.
    controller.displayName = QStringLiteral("Pilot");
    Revision *newer = controller.revision().next();
    ASSERT_NE(newer, nullptr);
    // Without a root version 2 has nothing to show, which is what makes it damaged for this test.
    Root &script = removeScript(*newer);
    caretAt(controller, *paragraph(controller, 1), 2, 5);
    controller.addNotch(NotchKind::insert);
    const NotchKind notchBefore = chunks().lastKind();
    const WindowState before = windowState(controller);

    const auto refused = controller.revisions().nextRevision();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              QStringLiteral("This revision of the document “Pilot” is damaged and cannot be shown. The other "
                             "revisions are not affected; if you have a backup copy of the document, its copy of "
                             "this revision may be intact."));
    settle();
    // Revision, text and offsets are all as before, so the refusal came before the window gave
    // anything up.
    EXPECT_EQ(windowState(controller), before);
    EXPECT_EQ(chunks().lastKind(), notchBefore) << "nothing recorded for undo";
    expectValid(controller);

    // Mending only the root makes the same step succeed, which shows that the missing root was the
    // reason for the refusal.
    script.setRevision(newer);
    settle();
    ASSERT_TRUE(controller.revisions().nextRevision().ok()) << "a sound revision is shown";
    EXPECT_EQ(controller.revision().version(), 2);
}

TEST_F(RevisionCommandsTest, deletingTheLastRevisionOverADamagedOneBeforeItIsRefusedAndTheWindowStays)
{
    EditorController &controller = openScript(1);
    controller.displayName = QStringLiteral("Pilot");
    // Only the last revision can be deleted, so the window has to show version 2 before version 1
    // is damaged.
    ASSERT_TRUE(controller.revisions().nextRevision().ok());
    Revision *older = controller.revision().previous();
    ASSERT_NE(older, nullptr);
    Root &script = removeScript(*older); // the revision the window would go back to
    caretAt(controller, *paragraph(controller, 1), 2, 5);
    controller.addNotch(NotchKind::insert);
    const NotchKind notchBefore = chunks().lastKind();
    const WindowState before = windowState(controller);

    const auto refused = controller.revisions().deleteRevision();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              QStringLiteral("The last revision of the document “Pilot” cannot be deleted: the revision before it, "
                             "which would be shown in its place, is damaged. If you have a backup copy of the "
                             "document, its copy of that revision may be intact."));
    settle();
    EXPECT_EQ(windowState(controller), before);
    // The last revision is still in the chain: the check of its predecessor comes before anything
    // is removed.
    EXPECT_EQ(revisionCount(), 2);
    EXPECT_EQ(chunks().lastKind(), notchBefore) << "nothing recorded for undo";
    expectValid(controller);

    // With the root back the same deletion goes through and the window falls back to version 1.
    script.setRevision(older);
    settle();
    ASSERT_TRUE(controller.revisions().deleteRevision().ok()) << "over a sound revision the last one goes";
    EXPECT_EQ(controller.revision().version(), 1);
    EXPECT_EQ(revisionCount(), 1);
}
