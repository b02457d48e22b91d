#include "Editor/ChunkUndoManager.h"

#include "StorvaneCore/Selection/SelectionFixture.h"
#include "support/FatalErrors.h"

#include "Model/DocumentServices.h"
#include "Model/Revision.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace {

// The package's change dispatch as the chunk undo sees it: a busy flag and a queue of post-actions that
// the test runs.
class FakeDispatch final : public ChunkUndoDispatch
{
public:
    bool busy = false;
    std::deque<std::pair<QString, std::function<void()>>> postActions;
    QStringList names;

    bool inExecution() const override { return busy || !postActions.empty(); }
    void addPostAction(const QString &name, std::function<void()> action) override
    {
        names << name;
        postActions.emplace_back(name, std::move(action));
    }
    void runPostActions()
    {
        auto now = std::move(postActions);
        postActions.clear();
        for (auto &entry : now)
            entry.second();
    }
};

class RecordingUndoDelegate final : public ChunkUndoManagerDelegate
{
public:
    RecordingUndoDelegate(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    std::function<void()> onWillUndo;

    void willUndoChunk() override
    {
        m_log << m_name + QStringLiteral(" willUndo");
        if (onWillUndo)
            onWillUndo();
    }
    void willRedoChunk() override { m_log << m_name + QStringLiteral(" willRedo"); }
    void didUndoChunk() override { m_log << m_name + QStringLiteral(" didUndo"); }
    void didRedoChunk() override { m_log << m_name + QStringLiteral(" didRedo"); }

private:
    QString m_name;
    QStringList &m_log;
};

// A text whose edits are undoable, each step registering its own inverse, as the object store does.
class UndoableText
{
public:
    explicit UndoableText(UndoManager &uma)
        : m_uma(uma)
    {
    }
    QString text;

    void append(const QString &piece)
    {
        text += piece;
        m_uma.registerUndo(this, [this, size = piece.size(), piece] {
            text.chop(size);
            m_uma.registerUndo(this, [this, piece] { append(piece); });
        });
    }

private:
    UndoManager &m_uma;
};

class ChunkUndoTest : public ::testing::Test
{
protected:
    ChunkUndoTest()
    {
        chunks.setDispatcher(&dispatch);
        chunks.setObjectContext(&document.context());
    }

    // One pass of the event loop: the undo manager closes the group of the pass.
    void endOfEvent() { document.queue().runPending(); }
    // An edit of the given kind in a pass of its own.
    void edit(NotchKind kind, const QString &piece)
    {
        chunks.addNotch(kind);
        text.append(piece);
        endOfEvent();
    }
    void undo()
    {
        chunks.undo();
        dispatch.runPostActions();
    }
    void redo()
    {
        chunks.redo();
        dispatch.runPostActions();
    }

    FatalErrorsThrow fatalErrors;
    UndoManager uma; // outlives the context, which may adopt it
    TestDocument document; // the virtual main queue and an object context
    double now = 1000.0;
    FakeDispatch dispatch;
    ChunkUndoManager chunks{&uma, [this] { return now; }};
    UndoableText text{uma};
};

struct KindChangeCase
{
    NotchKind last;
    NotchKind next;
    bool notch;
};

void PrintTo(const KindChangeCase &c, std::ostream *os)
{
    *os << toString(c.last).toStdString() << " -> " << toString(c.next).toStdString();
}

// Every pair of kinds except insert after insert (the clock decides that one), written out row by row.
std::vector<KindChangeCase> kindChangeCases()
{
    using K = NotchKind;
    const std::vector<K> kinds{K::start, K::delete_, K::insert, K::click, K::structural, K::arrows};
    // Which new kinds notch after each last kind.
    const std::map<K, std::set<K>> notching{
        {K::start, {K::structural}},
        {K::delete_, {K::insert, K::structural}},
        {K::insert, {K::delete_, K::structural}},
        {K::click, {K::insert, K::structural}},
        {K::structural, {K::start, K::delete_, K::insert, K::click, K::structural, K::arrows}},
        {K::arrows, {K::insert, K::structural}},
    };
    std::vector<KindChangeCase> cases;
    for (K last : kinds)
        for (K next : kinds)
            if (!(last == K::insert && next == K::insert))
                cases.push_back({last, next, notching.at(last).contains(next)});
    return cases;
}

class KindChangeTest : public ChunkUndoTest, public ::testing::WithParamInterface<KindChangeCase>
{
};

TEST_P(KindChangeTest, notchesAsTheTableSays)
{
    const KindChangeCase c = GetParam();
    if (c.last != NotchKind::start) {
        chunks.addNotch(c.last);
        uma.removeAllActions();
    }
    ASSERT_EQ(chunks.lastKind(), c.last);
    chunks.addNotch(c.next);
    EXPECT_EQ(uma.canUndo(), c.notch);
    EXPECT_EQ(kindChangeNotches(c.last, c.next), c.notch);
    EXPECT_EQ(chunks.lastKind(), c.next);
}

INSTANTIATE_TEST_SUITE_P(NotchTable, KindChangeTest, ::testing::ValuesIn(kindChangeCases()),
                         [](const ::testing::TestParamInfo<KindChangeCase> &info) {
                             return (toString(info.param.last) + QStringLiteral("_then_") + toString(info.param.next))
                                 .toStdString();
                         });

TEST_F(ChunkUndoTest, typingIsCutByTheClockFromTheStartOfTheRun)
{
    chunks.addNotch(NotchKind::click);
    now = 100.9;
    chunks.addNotch(NotchKind::insert); // click -> insert notches and starts the run at second 100
    EXPECT_EQ(chunks.beginOfCurrentInsert(), 100);
    uma.removeAllActions();

    for (double t : {101.0, 102.5, 103.9}) {
        now = t;
        chunks.addNotch(NotchKind::insert);
        EXPECT_FALSE(uma.canUndo()) << "at " << t;
    }
    now = 104.0;
    chunks.addNotch(NotchKind::insert);
    EXPECT_TRUE(uma.canUndo());
    EXPECT_EQ(chunks.beginOfCurrentInsert(), 104);
}

TEST_F(ChunkUndoTest, theFirstTypingSetsNoNotchAndUndoTakesEverythingBack)
{
    edit(NotchKind::insert, QStringLiteral("a"));
    edit(NotchKind::insert, QStringLiteral("b"));
    undo();
    EXPECT_EQ(text.text, QString());
    EXPECT_FALSE(uma.canUndo());
    EXPECT_EQ(chunks.redoCounter(), std::vector<int>{2});
}

TEST_F(ChunkUndoTest, clicksBetweenTwoRunsOfTypingMakeOneChunkOfTheSecondRun)
{
    edit(NotchKind::insert, QStringLiteral("a"));
    chunks.addNotch(NotchKind::click);
    chunks.addNotch(NotchKind::click);
    edit(NotchKind::insert, QStringLiteral("b"));
    edit(NotchKind::insert, QStringLiteral("c"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    EXPECT_EQ(chunks.redoCounter(), std::vector<int>{2});
    redo();
    EXPECT_EQ(text.text, QStringLiteral("abc"));
    EXPECT_TRUE(chunks.redoCounter().empty());
}

TEST_F(ChunkUndoTest, typeDeleteTypeIsThreeChunks)
{
    edit(NotchKind::click, QStringLiteral("0"));
    edit(NotchKind::insert, QStringLiteral("a"));
    edit(NotchKind::delete_, QStringLiteral("-"));
    edit(NotchKind::insert, QStringLiteral("b"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("0a-"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("0a"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("0"));
    EXPECT_EQ(chunks.redoCounter(), (std::vector<int>{1, 1, 1}));
}

TEST_F(ChunkUndoTest, redoRepeatsTheStepsOfItsUndoAndOneWithoutCount)
{
    edit(NotchKind::structural, QStringLiteral("S"));
    edit(NotchKind::insert, QStringLiteral("a"));
    edit(NotchKind::insert, QStringLiteral("b"));
    edit(NotchKind::insert, QStringLiteral("c"));
    undo();
    ASSERT_EQ(text.text, QStringLiteral("S"));
    ASSERT_EQ(chunks.redoCounter(), std::vector<int>{3});
    redo();
    EXPECT_EQ(text.text, QStringLiteral("Sabc"));

    ASSERT_TRUE(chunks.redoCounter().empty());
    uma.undo(); // one plain step back, no count recorded
    ASSERT_EQ(text.text, QStringLiteral("Sab"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("Sabc"));
}

TEST_F(ChunkUndoTest, undoThenANewEditThenRedoRedoesNothing)
{
    edit(NotchKind::structural, QStringLiteral("S"));
    edit(NotchKind::insert, QStringLiteral("a"));
    undo();
    edit(NotchKind::structural, QStringLiteral("T"));
    ASSERT_EQ(text.text, QStringLiteral("ST"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("ST"));
    EXPECT_TRUE(chunks.redoCounter().empty()); // the pushed count is popped and discarded
}

TEST_F(ChunkUndoTest, anUndoAskedForWhileTheDispatcherIsBusyRunsOnceItIsFree)
{
    edit(NotchKind::structural, QStringLiteral("S"));
    edit(NotchKind::structural, QStringLiteral("T"));
    dispatch.busy = true;
    chunks.undo();
    chunks.undo();
    EXPECT_EQ(chunks.pendingUndos(), 2);
    document.queue().advance(5);
    EXPECT_EQ(text.text, QStringLiteral("ST"));

    dispatch.busy = false;
    document.queue().advance(2);
    EXPECT_EQ(text.text, QStringLiteral("S"));
    EXPECT_TRUE(chunks.doingUndo());
    // The second waits for the second part of the first.
    document.queue().advance(5);
    EXPECT_EQ(text.text, QStringLiteral("S"));
    dispatch.runPostActions();
    document.queue().advance(2);
    EXPECT_EQ(text.text, QString());
    dispatch.runPostActions();
    EXPECT_EQ(chunks.pendingUndos(), 0);
    EXPECT_FALSE(chunks.doingUndo());
}

TEST_F(ChunkUndoTest, delegatesHearBothPartsAroundTheSecondPartPostAction)
{
    QStringList log;
    RecordingUndoDelegate first(QStringLiteral("first"), log);
    RecordingUndoDelegate second(QStringLiteral("second"), log);
    chunks.addDelegate(first);
    chunks.addDelegate(second);
    chunks.addDelegate(first); // listed once
    edit(NotchKind::structural, QStringLiteral("S"));

    chunks.undo();
    EXPECT_TRUE(chunks.doingUndo());
    EXPECT_EQ(dispatch.names, QStringList{QStringLiteral("undo part ii")});
    dispatch.runPostActions();
    EXPECT_FALSE(chunks.doingUndo());
    chunks.redo();
    EXPECT_TRUE(chunks.doingRedo());
    EXPECT_EQ(dispatch.names.last(), QStringLiteral("redo part ii"));
    dispatch.runPostActions();
    EXPECT_FALSE(chunks.doingRedo());
    EXPECT_EQ(log, QStringList({"first willUndo", "second willUndo", "first didUndo", "second didUndo",
                                "first willRedo", "second willRedo", "first didRedo", "second didRedo"}));
}

TEST_F(ChunkUndoTest, aDelegateRemovedDuringTheWalkIsNotCalledAgain)
{
    QStringList log;
    RecordingUndoDelegate first(QStringLiteral("first"), log);
    RecordingUndoDelegate second(QStringLiteral("second"), log);
    first.onWillUndo = [&] { chunks.removeDelegate(second); };
    chunks.addDelegate(first);
    chunks.addDelegate(second);
    undo(); // nothing to undo: the calls and the second part still happen
    EXPECT_EQ(log, QStringList({"first willUndo", "first didUndo"}));
    EXPECT_TRUE(chunks.redoCounter().empty());
}

TEST_F(ChunkUndoTest, whenUndoDoneRunsAfterEveryStepUntilRemoved)
{
    int runs = 0;
    const auto token = chunks.whenUndoDone([&] { ++runs; });
    edit(NotchKind::structural, QStringLiteral("S"));
    edit(NotchKind::insert, QStringLiteral("a"));
    edit(NotchKind::insert, QStringLiteral("b"));
    undo();
    EXPECT_EQ(runs, 2);
    chunks.removeWhenUndoDone(token);
    undo();
    EXPECT_EQ(runs, 2);
}

TEST_F(ChunkUndoTest, resetForgetsEverythingAndGivesTheContextTheUndoManager)
{
    edit(NotchKind::structural, QStringLiteral("S"));
    ASSERT_NE(document.context().undoManager(), &uma);
    chunks.reset();
    EXPECT_FALSE(chunks.canUndo());
    EXPECT_EQ(document.context().undoManager(), &uma);
    EXPECT_EQ(chunks.lastKind(), NotchKind::structural); // kept across a reset
}

TEST_F(ChunkUndoTest, resetWithoutContextIsABrokenInvariant)
{
    chunks.setObjectContext(nullptr);
    EXPECT_THROW(chunks.reset(), FatalErrorThrown);
}

TEST_F(ChunkUndoTest, disabledRegistrationLeavesNoSteps)
{
    chunks.disable();
    edit(NotchKind::structural, QStringLiteral("S"));
    chunks.enable();
    EXPECT_FALSE(chunks.canUndo());
    edit(NotchKind::structural, QStringLiteral("T"));
    EXPECT_TRUE(chunks.canUndo());
}

TEST_F(ChunkUndoTest, showStacksNamesBothStacks)
{
    EXPECT_EQ(chunks.stacksDescription(QStringLiteral("t")).split('\n').mid(1, 6),
              QStringList({"=   S T A C K S :   t", QString(60, '='), "UNDO * UNDO * UNDO * UNDO * UNDO", "Empty",
                           "REDO * REDO * REDO * REDO * REDO", "Empty"}));
    edit(NotchKind::structural, QStringLiteral("S"));
    const QString stacks = chunks.stacksDescription(QStringLiteral("t"));
    EXPECT_TRUE(stacks.contains(QStringLiteral("UNDO * UNDO * UNDO * UNDO * UNDO\n<unnamed> (2 actions)\nREDO")))
        << stacks.toStdString();
}

// --- User actions: one chunk each, named

TEST_F(ChunkUndoTest, anActionIsOneChunkWhateverNotchesItsCodeAnnounces)
{
    edit(NotchKind::insert, QStringLiteral("a"));
    chunks.beginAction(QStringLiteral("Paste Cards"));
    edit(NotchKind::structural, QStringLiteral("b")); // a nested structural edit joins the action
    edit(NotchKind::delete_, QStringLiteral("c"));
    chunks.beginAction(QStringLiteral("Inner"));
    text.append(QStringLiteral("d")); // no notch at all
    endOfEvent();
    chunks.endAction();
    chunks.endAction();
    EXPECT_FALSE(chunks.inAction());
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Paste Cards"));
    edit(NotchKind::insert, QStringLiteral("e")); // even typing after an action begins a chunk
    undo();
    EXPECT_EQ(text.text, QStringLiteral("abcd"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("abcd"));
}

TEST_F(ChunkUndoTest, anEditThatAnnouncesNothingStaysInTheChunkOfTheActionBeforeIt)
{
    // The contract the panes rely on: an edit made outside any action joins whatever chunk is open, so
    // every pane's edit must run as an action of its own.
    chunks.beginAction(QStringLiteral("Delete Cards"));
    text.append(QStringLiteral("x"));
    endOfEvent();
    chunks.endAction();
    text.append(QStringLiteral("y"));
    endOfEvent();
    chunks.beginAction(QStringLiteral("New Character"));
    text.append(QStringLiteral("z"));
    endOfEvent();
    chunks.endAction();
    undo();
    EXPECT_EQ(text.text, QStringLiteral("xy"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Delete Cards"));
    undo();
    EXPECT_EQ(text.text, QString());
}

TEST_F(ChunkUndoTest, theNamesOfUndoAndRedoFollowTheChunks)
{
    struct Step
    {
        const char *what; // "act <name>", "type", "undo", "redo"
        const char *undoName;
        const char *redoName;
    };
    const std::vector<Step> steps{
        {"type", "", ""}, // the typing at the very start has no notch and no name
        {"act New Card", "New Card", ""},
        {"act Move Card", "Move Card", ""},
        {"type", "Typing", ""},
        {"undo", "Move Card", "Typing"},
        {"undo", "New Card", "Move Card"},
        {"redo", "Move Card", "Typing"},
        {"act Delete Cards", "Delete Cards", ""}, // a new chunk: nothing to redo any more
        {"undo", "Move Card", "Delete Cards"},
        {"undo", "New Card", "Move Card"},
        {"undo", "", "New Card"},
        {"undo", "", "New Card"}, // the unnamed start chunk
    };
    int index = 0;
    for (const Step &step : steps) {
        const QString what = QString::fromUtf8(step.what);
        if (what == QStringLiteral("type")) {
            now += 10;
            edit(NotchKind::insert, QString::number(index));
        } else if (what == QStringLiteral("undo")) {
            undo();
        } else if (what == QStringLiteral("redo")) {
            redo();
        } else {
            chunks.beginAction(what.mid(4));
            text.append(QString::number(index));
            endOfEvent();
            chunks.endAction();
        }
        EXPECT_EQ(chunks.undoActionName(), QString::fromUtf8(step.undoName)) << "after step " << index << " " << step.what;
        EXPECT_EQ(chunks.redoActionName(), QString::fromUtf8(step.redoName)) << "after step " << index << " " << step.what;
        ++index;
    }
    EXPECT_EQ(text.text, QString());
}

// A click or a caret move in the page after an action notches, but no edit may follow: that chunk is
// empty, and one Undo takes it back with the chunk below it, named after that one. Whether the click
// falls in the action's pass of the event loop (a field whose editing the click ends writes its value
// first) or in a pass of its own, the names stay with their chunks.
class ClickAfterActionTest : public ChunkUndoTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClickAfterActionTest, aClickThatNoEditFollowedIsTakenBackWithTheActionBeforeIt)
{
    const bool samePass = GetParam();
    edit(NotchKind::insert, QStringLiteral("a"));
    chunks.beginAction(QStringLiteral("Change Name"));
    text.append(QStringLiteral("b"));
    chunks.endAction();
    if (!samePass)
        endOfEvent();
    chunks.addNotch(NotchKind::click);
    endOfEvent();
    chunks.addNotch(NotchKind::arrows);
    endOfEvent();
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Change Name"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    EXPECT_TRUE(chunks.canUndo());
    EXPECT_EQ(chunks.undoActionName(), QString()); // the unnamed typing at the start
    EXPECT_EQ(chunks.redoActionName(), QStringLiteral("Change Name"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("ab"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Change Name"));
    EXPECT_FALSE(chunks.canRedo());
    undo();
    undo();
    EXPECT_EQ(text.text, QString());
    EXPECT_FALSE(chunks.canUndo());
}

INSTANTIATE_TEST_SUITE_P(Passes, ClickAfterActionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "clickInTheActionsPass" : "clickInAPassOfItsOwn");
                         });

// An edit after the click fills its chunk, which takes the edit's name.
TEST_F(ChunkUndoTest, anEditAfterAClickFillsTheClicksChunkUnderItsOwnName)
{
    chunks.beginAction(QStringLiteral("New Card"));
    text.append(QStringLiteral("a"));
    endOfEvent();
    chunks.endAction();
    chunks.addNotch(NotchKind::click);
    endOfEvent();
    edit(NotchKind::delete_, QStringLiteral("-"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Delete"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("New Card"));
    EXPECT_EQ(chunks.redoActionName(), QStringLiteral("Delete"));
    undo();
    EXPECT_EQ(text.text, QString());
    redo();
    redo();
    EXPECT_EQ(text.text, QStringLiteral("a-"));
}

// Delete unlocks the pages it touches before it announces its kind: the click's chunk is then no longer
// empty when the deletion fills it, and still takes the deletion's name, not the click's.
TEST_F(ChunkUndoTest, aDeletionThatChangesSomethingBeforeItsKindNamesTheClicksChunk)
{
    chunks.beginAction(QStringLiteral("Lock Page"));
    text.append(QStringLiteral("a"));
    endOfEvent();
    chunks.endAction();
    chunks.addNotch(NotchKind::click);
    endOfEvent();
    text.append(QStringLiteral("u")); // the page unlocked
    chunks.addNotch(NotchKind::delete_);
    text.append(QStringLiteral("-"));
    endOfEvent();
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Delete"));
    // A click after the deletion leaves its name alone.
    chunks.addNotch(NotchKind::click);
    endOfEvent();
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Delete"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Lock Page"));
    EXPECT_EQ(chunks.redoActionName(), QStringLiteral("Delete"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("au-"));
}

// Empty chunks between two actions are passed over: each Undo still takes back exactly one action, and
// the Redo of each brings back that action.
// A form field written as the page takes a click: the field's step (an action around the write, or a
// marked step before it) and the click's notch come in one pass of the event loop. A deletion after the
// click fills the click's chunk; its Undo takes back the deletion only, and the field's step stays
// until an Undo of its own.
TEST_F(ChunkUndoTest, aStepOfThePassBeforeANotchStaysWithItsOwnChunk)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "a marked step" : "an action");
        uma.removeAllActions();
        chunks.reset();
        text.text.clear();
        edit(NotchKind::structural, QStringLiteral("a"));
        if (marked) {
            chunks.markStep(QStringLiteral("Change Description"));
            text.append(QStringLiteral("b"));
        } else {
            chunks.beginAction(QStringLiteral("Change Description"));
            text.append(QStringLiteral("b"));
            chunks.endAction();
        }
        chunks.addNotch(NotchKind::click);
        endOfEvent();
        edit(NotchKind::delete_, QStringLiteral("c"));

        EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Delete"));
        undo();
        EXPECT_EQ(text.text, QStringLiteral("ab"));
        EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Change Description"));
        undo();
        EXPECT_EQ(text.text, QStringLiteral("a"));
        redo();
        EXPECT_EQ(text.text, QStringLiteral("ab"));
        redo();
        EXPECT_EQ(text.text, QStringLiteral("abc"));
    }
}

TEST_F(ChunkUndoTest, emptyChunksBetweenActionsArePassedOver)
{
    const auto act = [this](const QString &name, const QString &piece) {
        chunks.beginAction(name);
        if (!piece.isEmpty())
            text.append(piece);
        endOfEvent();
        chunks.endAction();
    };
    act(QStringLiteral("New Card"), QStringLiteral("a"));
    chunks.addNotch(NotchKind::click);
    endOfEvent();
    act(QStringLiteral("Empty"), QString()); // an action that changed nothing
    act(QStringLiteral("Move Card"), QStringLiteral("b"));
    chunks.addNotch(NotchKind::arrows);
    endOfEvent();
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Move Card"));
    undo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("New Card"));
    undo();
    EXPECT_EQ(text.text, QString());
    EXPECT_FALSE(chunks.canUndo());
    redo();
    EXPECT_EQ(text.text, QStringLiteral("a"));
    EXPECT_EQ(chunks.redoActionName(), QStringLiteral("Move Card"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("ab"));
    EXPECT_EQ(chunks.undoActionName(), QStringLiteral("Move Card"));
}

TEST_F(ChunkUndoTest, anActionBegunWhileAnUndoRunsRegistersNoChunk)
{
    edit(NotchKind::structural, QStringLiteral("S"));
    chunks.undo(); // the first part: doingUndo until the second part runs
    ASSERT_TRUE(chunks.doingUndo());
    chunks.beginAction(QStringLiteral("Echo"));
    chunks.endAction();
    dispatch.runPostActions();
    EXPECT_FALSE(chunks.canUndo());
    EXPECT_EQ(chunks.redoActionName(), QStringLiteral("Change"));
    redo();
    EXPECT_EQ(text.text, QStringLiteral("S"));
}

// --- Selection records, with a real selection over a laid-out document

class RecordingEditor final : public ChunkUndoEditor
{
public:
    RecordingEditor(FakeSelectionEditor &identity, Selection &selection)
        : identity(identity)
        , selection(selection)
    {
    }
    FakeSelectionEditor &identity;
    Selection &selection;
    QStringList shown;
    bool alive = true;

    bool isAlive() const override { return alive; }
    SelectionEditor *recordIdentity() const override { return &identity; }
    Revision *shownRevision() const override { return identity.revision; }
    void showRevision(Revision &revision) override
    {
        identity.revision = &revision;
        shown << QString::number(revision.version());
    }
    Selection &undoSelection() override { return selection; }
};

class ChunkUndoRecordsTest : public SelectionFixture
{
protected:
    ChunkUndoRecordsTest()
    {
        chunks.setDispatcher(&dispatch);
        first = named(QStringLiteral("first"), nullptr, ItemType::general, QStringLiteral("First line"));
        second = named(QStringLiteral("second"), nullptr, ItemType::general, QStringLiteral("Second line"));
        layout();
    }
    Revision *otherRevision()
    {
        Revision *made = requiredDocumentServices(document.context())
                             .newRevision(document.context(), TestDocumentServices::letterPaper)
                             .value();
        made->setVersion(2);
        return made;
    }
    // An edit between two records of the selection, moving the caret to `to`.
    void editMovingCaret(NotchKind kind, BaseItem *to, qsizetype offset)
    {
        chunks.registerBeforeRecord(recording);
        chunks.addNotch(kind);
        text.append(QStringLiteral("x"));
        selection.set(*to, offset, *to, offset);
        chunks.registerAfterRecord(recording);
        document.queue().runPending();
    }

    BaseItem *first = nullptr;
    BaseItem *second = nullptr;
    UndoManager uma;
    FakeDispatch dispatch;
    ChunkUndoManager chunks{&uma};
    UndoableText text{uma};
    std::shared_ptr<RecordingEditor> recording = std::make_shared<RecordingEditor>(editor, selection);
};

TEST_F(ChunkUndoRecordsTest, undoPutsTheCaretBeforeTheChunkAndRedoAfterIt)
{
    selection.set(*first, 2, *first, 2);
    editMovingCaret(NotchKind::structural, first, 3);
    editMovingCaret(NotchKind::structural, second, 4);
    ASSERT_EQ(ends(), QStringLiteral("second:4-second:4"));

    chunks.undo();
    dispatch.runPostActions();
    EXPECT_EQ(ends(), QStringLiteral("first:3-first:3"));
    ASSERT_EQ(chunks.selectionAndRevisionBeforeControllerAction().size(), 1u);

    chunks.redo();
    dispatch.runPostActions();
    EXPECT_EQ(ends(), QStringLiteral("second:4-second:4"));
    EXPECT_TRUE(recording->shown.isEmpty());
}

TEST_F(ChunkUndoRecordsTest, aRecordOfAnotherRevisionSwitchesTheEditorFirst)
{
    Revision *older = otherRevision();
    editor.revision = older;
    selection.set(*first, 1, *first, 1);
    editMovingCaret(NotchKind::structural, second, 2);
    editor.revision = document.revision();

    chunks.undo();
    dispatch.runPostActions();
    EXPECT_EQ(recording->shown, QStringList{QStringLiteral("2")});
    EXPECT_EQ(editor.revision, older);
    EXPECT_EQ(ends(), QStringLiteral("first:1-first:1"));
}

TEST_F(ChunkUndoRecordsTest, eachListKeepsOneRecordPerRevisionTheOneMetLast)
{
    Revision *older = otherRevision();
    chunks.addNotch(NotchKind::structural);
    selection.set(*first, 1, *first, 1);
    chunks.registerBeforeRecord(recording);
    selection.set(*first, 5, *first, 5);
    editor.revision = older;
    chunks.registerBeforeRecord(recording);
    selection.set(*second, 3, *second, 3);
    editor.revision = document.revision();
    chunks.registerBeforeRecord(recording);
    document.queue().runPending();

    chunks.undo();
    // Undo runs the records backwards: the earliest of each revision is met last.
    const auto records = chunks.selectionAndRevisionBeforeControllerAction();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].revision, older);
    EXPECT_EQ(records[0].serializedSelection.offset, 5);
    EXPECT_EQ(records[1].revision, document.revision());
    EXPECT_EQ(records[1].serializedSelection.offset, 1);
}

TEST_F(ChunkUndoRecordsTest, recordsOfAnEditorWhoseWindowClosedAreSkipped)
{
    selection.set(*first, 2, *first, 2);
    editMovingCaret(NotchKind::structural, second, 4);
    recording->alive = false;
    chunks.undo();
    dispatch.runPostActions();
    EXPECT_EQ(ends(), QStringLiteral("second:4-second:4"));
}

} // namespace
