/*
 * Drives spell and highlight tasks through the manager and checks what it stores per text and whom
 * it tells. Most tests run the task bodies inline on the document's main queue and advance that
 * queue by hand: one hop runs the body, the next its completion, so nothing depends on real time.
 * The fixture ties together a document, a spelling checker and a recording delegate whose list
 * shows which items were reported, and in what order. A second fixture does the same without a
 * dictionary, and the last test uses the real worker thread.
 */
#include "StorvaneCore/Editor/SpellingFixture.h"
#include "StorvaneCore/Editor/TypoRanges.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Editor/BackgroundTaskManager.h"
#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Text/AttributedString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// Replaces the whole string. The item must have a text, since the pointer is used unchecked.
void setString(BaseItem *item, const QString &string)
{
    item->text()->setAttributedString(AttributedString(string));
}

// The manager is given the document's context, the checker and the delegate, so it is declared
// after all of them and goes before them.
class BackgroundTaskManagerTest : public ::testing::Test
{
protected:
    // The parameter exists for the derived fixture, which runs the same set-up without a
    // dictionary.
    explicit BackgroundTaskManagerTest(FixtureSpellChecker::Dictionary dictionary = FixtureSpellChecker::Dictionary::fixture)
        : spelling(dictionary)
    {
        // Inline execution puts the bodies on the queue that the tests advance, so a test can stop
        // between a body and its completion.
        manager = std::make_unique<BackgroundTaskManager>(nullptr, &doc.context(), spelling.checker,
                                                          BackgroundExecution::inlineOnMainQueue);
        manager->add(&delegate);
    }

    // Ends the manager while everything it was given is still alive. A test may have reset it
    // already; a second reset does nothing.
    ~BackgroundTaskManagerTest() override { manager.reset(); }

    // Appends a paragraph directly under the root. This queues no check by itself; the tests add
    // their tasks explicitly.
    BaseItem *general(const QString &text)
    {
        BaseItem *item = doc.item(ItemType::general, text);
        TestDocument::append(doc.root(), item);
        return item;
    }

    // Runs every task there is, both hops of each.
    void runAll()
    {
        // The bound turns a manager that never settles into a failed assertion instead of a hang.
        // At two hops a task, 1000 passes are enough for about 500 tasks.
        for (int pass = 0; pass < 1000 && (manager->taskBeingProcessed() || manager->waitingCount() > 0); ++pass)
            doc.queue().advance(1);
        // A fatal assertion leaves only this helper, so the calling test goes on after a failure
        // here.
        ASSERT_FALSE(manager->taskBeingProcessed());
    }

    TestDocument doc;
    FixtureSpellChecker spelling;
    RecordingTaskDelegate delegate;
    std::unique_ptr<BackgroundTaskManager> manager;
};

} // namespace

TEST_F(BackgroundTaskManagerTest, ATaskRunsOneHopAfterItIsQueuedAndCompletesOneHopLater)
{
    // The ranges expected below are pairs of start and length: "helo" is at 0 with 4 characters,
    // "world" fills 5 to 9, and "wrold" starts at 11 with 5.
    BaseItem *item = general(QStringLiteral("helo world wrold"));
    manager->add(item, BackgroundTaskType::spell);
    // With nothing else running the task is taken at once, so it counts as being processed and not
    // as waiting.
    EXPECT_TRUE(manager->taskBeingProcessed());
    EXPECT_EQ(manager->waitingCount(), 0);

    doc.queue().advance(1); // the body
    EXPECT_TRUE(manager->taskBeingProcessed());
    // The body only computes. Storing the ranges and telling the delegates belong to the
    // completion, so nothing is visible after the first hop.
    EXPECT_FALSE(manager->typos(item).has_value());
    EXPECT_TRUE(delegate.told.empty());
    doc.queue().advance(1); // the completion
    EXPECT_FALSE(manager->taskBeingProcessed());
    EXPECT_EQ(manager->typos(item), rangeSet({{0, 4}, {11, 5}}));
    EXPECT_EQ(manager->typos(*item), rangeSet({{0, 4}, {11, 5}}));
    EXPECT_EQ(delegate.told, std::vector<BaseItem *>{item});
}

TEST_F(BackgroundTaskManagerTest, EditsToOneParagraphWhileAnotherIsCheckedLeaveOneWaitingTask)
{
    BaseItem *first = general(QStringLiteral("hello"));
    BaseItem *second = general(QString());
    // Occupies the manager, so that every task added for the second item has to wait.
    manager->add(first, BackgroundTaskType::spell);
    for (const QString &typed : {QStringLiteral("helo"), QStringLiteral("helo wrold"), QStringLiteral("helo wrold cat")}) {
        setString(second, typed);
        manager->add(second, BackgroundTaskType::spell);
    }
    // Three additions for the same item and kind leave one entry, which keeps fast typing from
    // piling up checks.
    EXPECT_EQ(manager->waitingCount(), 1);
    EXPECT_TRUE(manager->isWaiting(second, BackgroundTaskType::spell));

    runAll();
    // A text without mistakes stores an empty set, and its item is reported like the other.
    EXPECT_EQ(manager->typos(first), rangeSet({}));
    // These are the typos of the last string typed, "helo wrold cat", not of the string present
    // when the waiting task was first added.
    EXPECT_EQ(manager->typos(second), rangeSet({{0, 4}, {5, 5}}));
    EXPECT_EQ(delegate.told, (std::vector<BaseItem *>{first, second}));
}

TEST_F(BackgroundTaskManagerTest, ASpellAndAHighlightTaskForOneItemAreBothKept)
{
    BaseItem *first = general(QStringLiteral("hello"));
    BaseItem *second = general(QStringLiteral("world"));
    BaseItem *third = general(QStringLiteral("cat"));
    // This one is taken at once, which leaves the three added after it in the waiting list, in the
    // order added.
    manager->add(first, BackgroundTaskType::spell);
    manager->add(third, BackgroundTaskType::spell);
    manager->add(second, BackgroundTaskType::spell);
    manager->add(second, BackgroundTaskType::highlight);
    EXPECT_EQ(manager->waitingCount(), 3);
    EXPECT_TRUE(manager->isWaiting(second, BackgroundTaskType::spell));
    EXPECT_TRUE(manager->isWaiting(second, BackgroundTaskType::highlight));

    // Position of the first waiting task of the item, whatever its kind.
    BackgroundTaskManager other(nullptr, nullptr, spelling.checker, BackgroundExecution::inlineOnMainQueue);
    // The list holds the third item's spell task at 0 and the second's spell and highlight tasks
    // at 1 and 2. Asking with a highlight task still gives 1, because only the item is compared.
    // The other manager serves just to build these probes.
    EXPECT_EQ(manager->index(HighlightTask(*second, other)), 1);
    EXPECT_EQ(manager->index(SpellTask(*third, other)), 0);
    // The first item's task is being processed, so it has no position among the waiting ones.
    EXPECT_EQ(manager->index(SpellTask(*first, other)), std::nullopt);
    runAll();
}

TEST_F(BackgroundTaskManagerTest, WithSpellingOffTasksStoreEmptySetsAndTellTheDelegates)
{
    BaseItem *scene = doc.scene(QStringLiteral("INT. HOUSE - DAY"), {QStringLiteral("helo"), QStringLiteral("wrold")});
    // Drops what is stored below the root and queues new checks, here with spelling still on, to
    // have real typos to compare with later.
    manager->removeSpellingInfo(doc.root());
    runAll();
    std::vector<BaseItem *> paragraphs;
    // The walk also meets the scene and its heading; only the two paragraphs are wanted.
    scene->forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == ItemType::general)
            paragraphs.push_back(&item);
    });
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(manager->typos(paragraphs[0]), rangeSet({{0, 4}}));

    delegate.told.clear();
    manager->setSpelling(false);
    manager->removeSpellingInfo(doc.root());
    // No value means that no result is stored, whereas an empty set means that a task finished and
    // found nothing. Removing the info gives the first, the run with spelling off the second.
    EXPECT_FALSE(manager->typos(paragraphs[0]).has_value());
    runAll();
    EXPECT_EQ(manager->typos(paragraphs[0]), rangeSet({}));
    EXPECT_EQ(manager->typos(paragraphs[1]), rangeSet({}));
    // Every item with text is told, since nothing was stored for any of them.
    EXPECT_EQ(delegate.told.size(), 3u);
}

TEST_F(BackgroundTaskManagerTest, ACharacterCueIsCheckedButNeverUnderlined)
{
    BaseItem *cue = doc.item(ItemType::persona, QStringLiteral("ZORBLAX"));
    TestDocument::append(doc.root(), cue);
    manager->add(cue, BackgroundTaskType::spell);
    EXPECT_TRUE(manager->taskBeingProcessed());
    runAll();
    // The task is accepted and runs, but its completion stores nothing, not even an empty set, and
    // reports nothing.
    EXPECT_FALSE(manager->typos(cue).has_value());
    EXPECT_TRUE(delegate.told.empty());
}

TEST_F(BackgroundTaskManagerTest, UpperCaseItemsAreCheckedInTitleCase)
{
    // Heading and paragraph contain the same two words, so a difference in the result comes from
    // the item type alone.
    BaseItem *scene = doc.scene(QStringLiteral("INT. storvane HELLO - DAY"), {QStringLiteral("storvane HELLO")});
    BaseItem *heading = scene->firstChild();
    BaseItem *action = heading->next();
    manager->add(heading, BackgroundTaskType::spell);
    manager->add(action, BackgroundTaskType::spell);
    runAll();
    // Title case makes "Storvane" and "Hello"; the paragraph without upper case keeps "storvane", which
    // the dictionary only knows capitalized.
    EXPECT_EQ(manager->typos(heading), rangeSet({}));
    // Eight characters from 0 are "storvane". "HELLO" passes as it stands.
    EXPECT_EQ(manager->typos(action), rangeSet({{0, 8}}));
}

TEST(SpellTaskTitleCase, UpperCasesTheFirstCharacterAndEveryOneAfterABlank)
{
    struct Case
    {
        QString string;
        QString expected;
    };
    // The cases cover lower-casing inside a word, runs of blanks, and characters outside the BMP.
    // The mathematical bold A has no other case but still counts as the first character, so "BC"
    // after it becomes "bc". A final "ß" stays, as its upper case "SS" would be longer.
    const std::vector<Case> cases{
        {QStringLiteral("INT. HOUSE - DAY"), QStringLiteral("Int. House - Day")},
        {QStringLiteral("mcDONALD's"), QStringLiteral("Mcdonald's")},
        {QStringLiteral("  two  blanks"), QStringLiteral("  Two  Blanks")},
        {QStringLiteral("STRASSE ÄRGER ß"), QStringLiteral("Strasse Ärger ß")},
        {QStringLiteral("\U0001D400BC 𐐨x"), QStringLiteral("\U0001D400bc 𐐀x")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        const QString result = SpellTask::titleCased(c.string);
        EXPECT_EQ(result, c.expected) << c.string.toStdString();
        // An equal length in UTF-16 units keeps ranges found in the title-cased copy valid for the
        // original string.
        EXPECT_EQ(result.size(), c.string.size());
    }
}

TEST_F(BackgroundTaskManagerTest, HighlightsEveryOccurrenceOfTheNamesInAnyCase)
{
    Charakter *john = Charakter::create(doc.revision());
    john->setName(QStringLiteral("John"));
    Charakter *unnamed = Charakter::create(doc.revision());
    // A character with an empty name stays in the list but must add no ranges.
    unnamed->setName(QString());
    manager->addHighlightCharacter(john);
    manager->addHighlightCharacter(john);
    manager->addHighlightCharacter(unnamed);
    // Adding John twice keeps one entry, in the order of the first addition.
    EXPECT_EQ(manager->highlightCharacters(), (std::vector<Charakter *>{john, unnamed}));

    BaseItem *item = general(QStringLiteral("JOHN meets john and Johnny"));
    manager->add(item, BackgroundTaskType::highlight);
    runAll();
    // The match ignores case and word borders: "JOHN" at 0, "john" at 11, and the first four
    // characters of "Johnny" at 20.
    EXPECT_EQ(item->highlightRanges(), rangeSet({{0, 4}, {11, 4}, {20, 4}}));
    EXPECT_EQ(delegate.told, std::vector<BaseItem *>{item});

    // The same result again tells nobody.
    manager->add(item, BackgroundTaskType::highlight);
    runAll();
    EXPECT_EQ(delegate.told.size(), 1u);

    // With nobody highlighted the ranges are cleared, and the delegates told once.
    manager->removeHighlightCharacter(john);
    // Removing a character that is no longer listed changes nothing.
    manager->removeHighlightCharacter(john);
    manager->add(item, BackgroundTaskType::highlight);
    runAll();
    EXPECT_TRUE(item->highlightRanges().isEmpty());
    EXPECT_EQ(delegate.told.size(), 2u);
    manager->add(item, BackgroundTaskType::highlight);
    runAll();
    EXPECT_EQ(delegate.told.size(), 2u);
}

TEST_F(BackgroundTaskManagerTest, AHighlightTaskUsesTheNamesOfWhenItWasMade)
{
    Charakter *john = Charakter::create(doc.revision());
    john->setName(QStringLiteral("John"));
    manager->addHighlightCharacter(john);
    BaseItem *item = general(QStringLiteral("John and Mary"));
    // Built directly and run without the queue, so the rename can fall between the making of the
    // task and its body.
    HighlightTask task(*item, *manager);
    john->setName(QStringLiteral("Mary"));
    // With the names read only now, the range would be that of "Mary", {9, 4}.
    task.processInBackground();
    EXPECT_EQ(task.names(), QStringList{QStringLiteral("John")});
    EXPECT_EQ(task.ranges(), rangeSet({{0, 4}}));
}

TEST_F(BackgroundTaskManagerTest, AResultForATextChangedSinceItsCopyIsDroppedAndTheTextCheckedAgain)
{
    BaseItem *item = general(QStringLiteral("helo"));
    manager->add(item, BackgroundTaskType::spell);
    doc.queue().advance(1); // the body checked "helo"
    // Changes the string between the two hops, when the ranges for "helo" exist but are not stored
    // yet.
    setString(item, QStringLiteral("hello wrold"));
    doc.queue().advance(1); // its completion
    // Storing the old range {0, 4} would underline part of "hello", which is correct.
    EXPECT_FALSE(manager->typos(item).has_value());
    EXPECT_TRUE(delegate.told.empty());
    EXPECT_TRUE(manager->taskBeingProcessed()); // the new check
    runAll();
    EXPECT_EQ(manager->typos(item), rangeSet({{6, 5}}));
    EXPECT_EQ(delegate.told, std::vector<BaseItem *>{item});
}

TEST_F(BackgroundTaskManagerTest, ItemsWithoutTextGetNoTaskAndDeletedItemsNoResult)
{
    BaseItem *scene = doc.scene(QStringLiteral("INT. HOUSE - DAY"), {});
    // A scene has no text of its own, so neither it nor a null item starts a task.
    manager->add(scene, BackgroundTaskType::spell);
    manager->add(nullptr, BackgroundTaskType::spell);
    EXPECT_FALSE(manager->taskBeingProcessed());

    BaseItem *item = general(QStringLiteral("helo"));
    manager->add(item, BackgroundTaskType::spell);
    // Deleted while its task is in progress: the completion must then report nothing.
    item->deleteFromContext();
    runAll();
    EXPECT_TRUE(delegate.told.empty());
    manager->add(item, BackgroundTaskType::spell);
    EXPECT_FALSE(manager->taskBeingProcessed());
}

TEST_F(BackgroundTaskManagerTest, ATextWithoutStringIsNeverChecked)
{
    BaseItem *empty = general(QStringLiteral("gone"));
    // The paragraph keeps its Text object, which now holds no string at all, as opposed to an
    // empty one.
    empty->text()->setAttributedString(std::nullopt);
    manager->add(empty, BackgroundTaskType::spell);
    EXPECT_FALSE(manager->taskBeingProcessed());

    // Queued behind another task it waits, and is dropped when its turn comes.
    BaseItem *other = general(QStringLiteral("helo"));
    manager->add(other, BackgroundTaskType::spell);
    manager->add(empty, BackgroundTaskType::spell);
    runAll();
    EXPECT_FALSE(manager->typos(empty).has_value());
    EXPECT_EQ(delegate.told, std::vector<BaseItem *>{other});
}

TEST_F(BackgroundTaskManagerTest, TyposOfDeletedTextsAreDropped)
{
    BaseItem *item = general(QStringLiteral("helo"));
    manager->add(item, BackgroundTaskType::spell);
    runAll();
    // Fetched before the deletion, because the result is looked up by the text itself afterwards.
    Text *text = item->text();
    ASSERT_TRUE(manager->typos(text).has_value());
    text->deleteFromContext();
    // The stored typos are expected to be gone once the context has processed its pending changes,
    // so the check follows this call.
    doc.context().processPendingChanges();
    EXPECT_FALSE(manager->typos(text).has_value());
}

TEST_F(BackgroundTaskManagerTest, RemovedDelegatesAreNotTold)
{
    // Removes itself from inside the notification, so the manager's delegate list changes while it
    // is being told.
    struct SelfRemoving : BackgroundTaskDelegate
    {
        BackgroundTaskManager *manager = nullptr;
        int told = 0;
        void taskHasNewInfo(BaseItem *) override
        {
            ++told;
            manager->remove(this);
        }
    } selfRemoving;
    selfRemoving.manager = manager.get();
    RecordingTaskDelegate removed;
    manager->add(&selfRemoving);
    manager->add(&removed);
    manager->add(&removed);
    // Added twice but removed once, and gone all the same: a delegate is held a single time.
    manager->remove(&removed);
    EXPECT_EQ(manager->delegates(), (std::vector<BackgroundTaskDelegate *>{&delegate, &selfRemoving}));

    general(QStringLiteral("helo"));
    general(QStringLiteral("wrold"));
    manager->removeSpellingInfo(doc.root());
    runAll();
    // Two paragraphs are checked. This delegate hears of the first only, while the fixture's
    // delegate hears of both.
    EXPECT_EQ(selfRemoving.told, 1);
    EXPECT_TRUE(removed.told.empty());
    EXPECT_EQ(delegate.told.size(), 2u);
}

TEST_F(BackgroundTaskManagerTest, ACompletionDueAfterTheManagerWentDoesNothing)
{
    BaseItem *item = general(QStringLiteral("helo"));
    manager->add(item, BackgroundTaskType::spell);
    // Runs the body, which leaves the completion due on the queue when the manager is reset.
    doc.queue().advance(1);
    manager.reset();
    doc.queue().advance(5);
    EXPECT_TRUE(delegate.told.empty());
}

class BackgroundTaskManagerWithoutDictionaryTest : public BackgroundTaskManagerTest
{
protected:
    BackgroundTaskManagerWithoutDictionaryTest() : BackgroundTaskManagerTest(FixtureSpellChecker::Dictionary::none) {}
};

TEST_F(BackgroundTaskManagerWithoutDictionaryTest, SpellTasksFindNothing)
{
    EXPECT_FALSE(spelling.checker->available());
    // The missing dictionary leaves exactly one entry in the log.
    EXPECT_EQ(spelling.log.size(), 1);
    BaseItem *item = general(QStringLiteral("helo wrold"));
    manager->add(item, BackgroundTaskType::spell);
    runAll();
    // The task still completes and stores an empty set, just as with spelling switched off.
    EXPECT_EQ(manager->typos(item), rangeSet({}));
}

// The worker thread: the one test that waits for real time, a few milliseconds.
TEST(BackgroundTaskManagerWorker, RunsTheBodiesOnALowPriorityThreadOfItsOwn)
{
    TestDocument doc;
    FixtureSpellChecker spelling;
    RecordingTaskDelegate delegate;
    // Without the execution argument the bodies run on the worker thread.
    auto manager = std::make_unique<BackgroundTaskManager>(nullptr, &doc.context(), spelling.checker);
    manager->add(&delegate);

    // The thread's name as the system shows it (cut to 15 characters, set once the thread has started)
    // and its scheduling class.
    pid_t worker = 0;
    QElapsedTimer started;
    started.start();
    while (worker == 0 && started.elapsed() < 10000) {
        // On Linux each thread of the process has a directory here, named after its thread id, and
        // its comm file holds the thread's name followed by a line break.
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly) &&
                comm.readAll().trimmed() == QByteArray(BackgroundTaskManager::queueLabel).left(15))
                worker = task.toInt();
        }
        QThread::msleep(1);
    }
    ASSERT_NE(worker, 0);
    // On Linux this call accepts a thread id, so it reports the worker's own class, not that of
    // the main thread.
    EXPECT_EQ(sched_getscheduler(worker), SCHED_IDLE);

    BaseItem *item = doc.item(ItemType::general, QStringLiteral("helo world"));
    TestDocument::append(doc.root(), item);
    manager->add(item, BackgroundTaskType::spell);
    QElapsedTimer timer;
    timer.start();
    // The body runs by itself, but its completion still arrives through the main queue, so the
    // loop has to advance the queue while it waits.
    while (manager->taskBeingProcessed() && timer.elapsed() < 10000) {
        doc.queue().advance(1);
        QThread::msleep(1);
    }
    EXPECT_EQ(manager->typos(item), rangeSet({{0, 4}}));
    EXPECT_EQ(delegate.told, std::vector<BaseItem *>{item});

    // Going away while a body may still run waits for it.
    manager->add(item, BackgroundTaskType::spell);
    manager.reset();
    // Gives a completion left on the queue the chance to run after the manager has gone.
    doc.queue().advance(5);
}
