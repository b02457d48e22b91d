/*
 * Runs the SQLite-backed object store end to end: opening, saving, upgrading an older model,
 * copying, journal recovery and refused saves. Many tests build a small graph in a context on a
 * temporary file, save it, and compare its text snapshot with that of a second context opened on
 * the same path. Others go round the store with plain SQLite or raw file bytes, to prepare a file
 * from outside or to see what reached the disk. The fixture gives each test its own folder, so no
 * store file passes from one test to the next.
 */
#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/StoreFiles.h"
#include "support/ResultMessages.h"

#include <QFileInfo>

#include <limits>

using namespace StoreTestSupport;

namespace {

class StoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Done before a store is opened, because Item.position finds its transformer by name.
        TestModel::registerTransformers();
        ASSERT_TRUE(folder.isValid());
        // Only names the file. Nothing exists there until a test opens it, so the first open
        // starts from a missing file.
        path = folder.filePath(QStringLiteral("store"));
    }

    // Saves, then checks that a fresh context on the file holds the same graph.
    void expectSavedAndReopened(ObjectContext &context)
    {
        // An empty message stands for success, so a failed save prints its reason. A failing
        // ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_EQ(failureMessage(context.save()), QString());
        const auto reopened = openStore(path);
        ASSERT_TRUE(reopened);
        // The first context is still open, so the two snapshots come from separate object graphs.
        // Objects are listed by identity, so equality also needs the identities to come back from
        // the file.
        EXPECT_EQ(TestModel::snapshot(*reopened), TestModel::snapshot(context));
        EXPECT_EQ(failureMessage(reopened->validate()), QString());
    }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
    QString path;
};

} // namespace

TEST_F(StoreTest, AMissingFileBecomesANewEmptyStoreUnlessAskedOtherwise)
{
    StoreOpenOptions mustExist;
    mustExist.ifMissing = StoreOpenOptions::IfMissing::Fail;
    // Has to come first: the plain open further down creates the file, after which this case could
    // no longer occur.
    const auto refused = ObjectContext::open(path, TestModel::current(), mustExist);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind(), StoreError::Kind::FileError);
    EXPECT_FALSE(QFileInfo::exists(path));

    auto context = openStore(path);
    ASSERT_TRUE(context);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(context->storePath(), path);
    EXPECT_TRUE(TestModel::snapshot(*context).isEmpty());
    // Drops the first context so that the next open finds a finished file. Loading an existing
    // store must not count as a change.
    context.reset();
    context = openStore(path);
    ASSERT_TRUE(context);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(StoreTest, EveryAttributeTypeSurvivesSaveAndReopen)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    Note *full = context->insert<Note>();
    // Together with the maximum on the second object this covers both ends of the signed 64-bit
    // range, which SQLite integers can hold exactly.
    full->setCount(std::numeric_limits<qint64>::min());
    full->setRatio(1.0 / 3.0);
    full->setWeight(0.1f);
    full->setFlag(true);
    // Mixes non-ASCII text, a character outside the basic plane, both kinds of quote and SQL
    // punctuation. Text pasted into a statement instead of being bound to it would fail here.
    full->setLabel(QStringLiteral("Dübel — 🎬 \"quoted\" 'single' %@ ; DROP TABLE Note"));
    full->setCreated(QDateTime(QDate(2025, 3, 5), QTime(23, 59, 58, 123), Qt::UTC));
    // The length is given because the data begins with a zero byte. Measured as a C string it
    // would be empty, and the other three bytes would be lost.
    full->setBlob(QByteArray("\0\1\2\xff", 4));
    full->setPosition(QPointF(-1.25, 1e300));
    full->setText(QStringLiteral("line one\nline two"));
    Task *edges = context->insert<Task>();
    edges->setCount(std::numeric_limits<qint64>::max());
    edges->setLabel(QStringLiteral(""));
    edges->setBlob(QByteArray("", 0));
    edges->setRatio(-0.0);
    edges->setWeight(std::numeric_limits<float>::infinity());
    edges->setFlag(false);
    // Clears an attribute whose default is 3. Reading it back shows whether a stored nil stays nil
    // or is replaced by the default.
    edges->setValue(QVariant(), QStringLiteral("priority"));
    context->insert<Task>(); // defaults and nils
    expectSavedAndReopened(*context);

    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    const std::vector<Task *> tasks = reopened->fetch(Task::fetchRequest());
    // The second task keeps the default count of 0, so a positive count picks out the one holding
    // the maximum. Fetch order does not matter.
    const auto found = std::find_if(tasks.begin(), tasks.end(), [](Task *t) { return t->count() > 0; });
    ASSERT_NE(found, tasks.end());
    // Read through value() because a QVariant can tell nil from empty, which a plain QString
    // result does not show as clearly.
    EXPECT_TRUE((*found)->value(QStringLiteral("label")).isValid()); // empty, not nil
    EXPECT_TRUE((*found)->value(QStringLiteral("blob")).isValid());
    EXPECT_FALSE((*found)->value(QStringLiteral("priority")).isValid());
    const std::vector<Note *> notes = reopened->fetch(Note::fetchRequest());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->created(), full->created());
    EXPECT_EQ(notes[0]->weight(), 0.1f);
    EXPECT_EQ(notes[0]->position(), QPointF(-1.25, 1e300));
}

TEST_F(StoreTest, EveryRelationshipShapeSurvivesSaveAndReopen)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    Shelf *a = context->insert<Shelf>();
    Shelf *b = context->insert<Shelf>();
    Note *note = context->insert<Note>();
    Task *task = context->insert<Task>();
    Tag *tag = context->insert<Tag>();
    // Each link is set from one end only. The snapshot lists relationships by key on both objects,
    // so the comparison covers the inverse ends too.
    a->setNext(b);
    b->setFavourite(note);
    note->setShelf(a);
    task->setShelf(a);
    task->setParent(note);
    tag->addToItems(note);
    tag->addToItems(task);
    expectSavedAndReopened(*context);
}

TEST_F(StoreTest, IncrementalSavesWriteInsertsUpdatesAndDeletes)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    UndoManager &undo = *context->undoManager();
    Shelf *a = context->insert<Shelf>();
    Shelf *b = context->insert<Shelf>();
    Note *note = context->insert<Note>();
    Tag *tag = context->insert<Tag>();
    note->setShelf(a);
    note->addToTags(tag);
    a->setNext(b);
    // Running the queue ends the current batch of edits as one undo step. That is why the first
    // undo below brings back only the note, and the second takes back the batch before it.
    queue.runPending();
    expectSavedAndReopened(*context);
    EXPECT_FALSE(context->hasChanges());

    note->setLabel(QStringLiteral("changed"));
    EXPECT_TRUE(context->hasChanges());
    // Moves the note: its shelf is a to-one link, so joining b takes it out of a. The same save
    // also has to remove a tag link and insert a task.
    b->addToItems(note);
    tag->removeFromItems(note);
    // With a.next already b, this closes a cycle of two shelves. Neither row can be written
    // strictly after the one it points to.
    b->setNext(a);
    context->insert<Task>()->addToTags(tag);
    queue.runPending();
    expectSavedAndReopened(*context);

    note->deleteFromContext();
    queue.runPending();
    expectSavedAndReopened(*context);

    // The deletion has already been saved, so the row is gone from the file and the next save must
    // write it again. The note pointer is used afterwards, which relies on the deleted object
    // staying alive for undo.
    undo.undo(); // the deleted note comes back with its identity
    EXPECT_FALSE(note->removedFromContext());
    expectSavedAndReopened(*context);
    undo.undo(); // the inserted task goes again
    expectSavedAndReopened(*context);
}

TEST_F(StoreTest, SavingPostsDidSaveWithWhatWasWritten)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    Shelf *kept = context->insert<Shelf>();
    Shelf *gone = context->insert<Shelf>();
    // Saved before the observer exists, so that the two shelves later count as updated and deleted
    // rather than inserted, and the list of saves starts empty.
    ASSERT_EQ(failureMessage(context->save()), QString());
    std::vector<ObjectChangesPointer> saves;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The callback fills saves by reference. That vector is declared first and so is destroyed
    // after the registration.
    ObserverRegistration observer(center, center.addObserver(ObjectContext::didSaveNotification, context.get(),
                                                              [&](const Notification &n) { saves.push_back(ObjectContext::changesIn(n)); }));
    Tag *tag = context->insert<Tag>();
    kept->setName(QStringLiteral("kept"));
    gone->deleteFromContext();
    // The queue has not been run since the edits, so the save itself must gather the pending
    // changes before it announces them.
    ASSERT_EQ(failureMessage(context->save()), QString());
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]->inserted, std::vector<ManagedObject *>{tag});
    EXPECT_EQ(saves[0]->updated, std::vector<ManagedObject *>{kept});
    EXPECT_EQ(saves[0]->deleted, std::vector<ManagedObject *>{gone});
    ASSERT_EQ(failureMessage(context->save()), QString()); // nothing to write: still announced
    EXPECT_EQ(saves.size(), 2u);

    // A context built from a model alone has no file behind it. Saving must report that instead of
    // passing as a save with nothing to write.
    ObjectContext memoryOnly(TestModel::current());
    const auto saved = memoryOnly.save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind(), StoreError::Kind::NoStore);
}

TEST_F(StoreTest, UnknownTablesAndColumnsAreIgnoredAndKept)
{
    {
        auto context = openStore(path);
        ASSERT_TRUE(context);
        context->insert<Shelf>()->setName(QStringLiteral("one"));
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    // Adds a column and a table that the model does not declare, while no context is open on the
    // file.
    runSql(path, QStringLiteral("ALTER TABLE Shelf ADD COLUMN colour TEXT; UPDATE Shelf SET colour = 'red';"
                                "CREATE TABLE Extra (x); INSERT INTO Extra VALUES (1);"));
    {
        auto context = openStore(path);
        ASSERT_TRUE(context);
        std::vector<Shelf *> shelves = context->fetch(Shelf::fetchRequest());
        ASSERT_EQ(shelves.size(), 1u);
        // The update must leave colour alone, which replacing the whole row would not do. The
        // insert after it must work although the table has a column the model cannot fill.
        shelves[0]->setName(QStringLiteral("renamed"));
        context->insert<Shelf>();
        expectSavedAndReopened(*context);
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // The model cannot see colour, so SQLite is asked directly. Selecting by the new name proves
    // that the renamed row is the one that kept its value.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT colour FROM Shelf WHERE name = 'renamed'", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "red");
    // Comes after the comparison, because the text pointer belongs to the statement and ends with
    // it.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(StoreTest, AStoreOfAnOlderModelOpensWithDefaultsAndIsBroughtUpToDate)
{
    {
        auto old = openStore(path, TestModel::version1());
        ASSERT_TRUE(old);
        // The version 1 classes carry the entity names Shelf and Task, so the current model finds
        // these objects under its own classes.
        auto *shelf = old->insert<ShelfVersion1>();
        shelf->setName(QStringLiteral("old shelf"));
        auto *task = old->insert<TaskVersion1>();
        task->setLabel(QStringLiteral("old task"));
        task->setCount(7);
        task->setShelf(shelf);
        ASSERT_EQ(failureMessage(old->save()), QString());
    }
    {
        auto context = openStore(path);
        ASSERT_TRUE(context);
        const std::vector<Task *> tasks = context->fetch(Task::fetchRequest());
        ASSERT_EQ(tasks.size(), 1u);
        Task *task = tasks[0];
        EXPECT_EQ(task->label(), QStringLiteral("old task"));
        EXPECT_EQ(task->count(), 7);
        // New attributes follow their declarations: priority gets its default of 3 and done gets
        // false, while ratio has no default and stays nil.
        EXPECT_EQ(task->priority(), 3); // the new attribute's default
        EXPECT_FALSE(task->done());
        EXPECT_FALSE(task->value(QStringLiteral("ratio")).isValid());
        ASSERT_TRUE(task->shelf());
        EXPECT_EQ(task->shelf()->name(), QStringLiteral("old shelf"));
        EXPECT_EQ(task->shelf()->next(), nullptr);
        // The new entities and links can be used and saved.
        Tag *tag = context->insert<Tag>();
        // Version 1 had neither tags nor notes, so this save needs storage that the old file did
        // not contain.
        tag->addToItems(task);
        context->insert<Note>()->setShelf(task->shelf());
        expectSavedAndReopened(*context);
    }
    // Brought up to date, the store is now too new for the old model: refused, unchanged.
    const QByteArray before = bytesOf(path);
    const auto error = openError(path, TestModel::version1());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StoreError::Kind::NewerVersion);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(StoreTest, CopiesGoThroughTheBackupApi)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    context->insert<Shelf>()->setName(QStringLiteral("saved"));
    ASSERT_EQ(failureMessage(context->save()), QString());
    // Left pending on purpose. The copy is taken from the file, so only the shelf named "saved"
    // may appear in it.
    context->insert<Shelf>()->setName(QStringLiteral("not saved yet"));

    const QString out = folder.filePath(QStringLiteral("out"));
    ASSERT_EQ(failureMessage(context->copyStore(out)), QString());
    // The target now exists, so the second copy is refused rather than overwriting it.
    const auto taken = context->copyStore(out);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().kind(), StoreError::Kind::FileError);

    const QString in = folder.filePath(QStringLiteral("in"));
    // Works from paths alone, without a context, and uses the first copy as its source. Opening
    // the result therefore checks both ways of copying.
    ASSERT_EQ(failureMessage(StoreFiles::copy(out, in)), QString());
    const auto copied = openStore(in);
    ASSERT_TRUE(copied);
    const std::vector<Shelf *> shelves = copied->fetch(Shelf::fetchRequest());
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0]->name(), QStringLiteral("saved"));

    EXPECT_FALSE(StoreFiles::copy(folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("x"))).ok());
    // SQLite creates a missing database on a normal open, so a failed copy could easily leave an
    // empty target behind.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("x"))));
}

// A store whose last transaction was interrupted: its rollback journal restores the saved state. Until
// the store proves sound, the pair is only read; opening lets SQLite roll the transaction back.
TEST_F(StoreTest, AnInterruptedTransactionIsRolledBackFromItsJournal)
{
    {
        auto context = openStore(path);
        ASSERT_TRUE(context);
        // Enough rows to spread over many pages, so that the update below cannot stay in a tiny
        // page cache.
        for (int i = 0; i < 300; ++i)
            context->insert<Note>()->setLabel(QStringLiteral("note %1").arg(i));
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    QString saved;
    {
        auto context = openStore(path);
        saved = TestModel::snapshot(*context);
    }
    const QString crashed = folder.filePath(QStringLiteral("crashed"));
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // A cache of one page makes SQLite write changed pages to the file before any commit,
        // after journaling the originals. Each text becomes 800 hex digits, about 240,000 over 300
        // notes. With a roomy cache the file could still hold only the saved state.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA cache_size = 1; BEGIN; UPDATE Note SET label = 'lost';"
                               "UPDATE Note SET text = hex(randomblob(400));",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
        // Both files are copied while the transaction is open, as a crash would leave them. SQLite
        // finds the journal by name, so it must be the database name plus "-journal".
        ASSERT_TRUE(QFile::copy(path, crashed));
        ASSERT_TRUE(QFile::copy(path + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QByteArray crashedBytes = bytesOf(crashed);
    const QByteArray journalBytes = bytesOf(crashed + QStringLiteral("-journal"));
    // The original has been rolled back by now, so a difference proves that the crashed copy
    // really holds uncommitted pages.
    ASSERT_NE(crashedBytes, bytesOf(path));

    const QString copy = folder.filePath(QStringLiteral("copy"));
    ASSERT_EQ(failureMessage(StoreFiles::copy(crashed, copy)), QString());
    EXPECT_EQ(bytesOf(crashed), crashedBytes);
    EXPECT_EQ(bytesOf(crashed + QStringLiteral("-journal")), journalBytes);
    {
        auto fromCopy = openStore(copy);
        ASSERT_TRUE(fromCopy);
        EXPECT_EQ(TestModel::snapshot(*fromCopy), saved);
    }
    // Opened last, because the rollback rewrites the file and uses up the journal that the byte
    // comparisons above depend on.
    auto reopened = openStore(crashed);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(TestModel::snapshot(*reopened), saved);
}

TEST_F(StoreTest, AFailedSaveWritesNothingAndKeepsTheChangesPending)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    Shelf *shelf = context->insert<Shelf>();
    shelf->setName(QStringLiteral("saved"));
    ASSERT_EQ(failureMessage(context->save()), QString());
    const QByteArray saved = bytesOf(path);

    shelf->setName(QStringLiteral("changed"));
    context->insert<Tag>()->setName(QStringLiteral("new"));
    // Hides one of the two tables the save needs. The shelf update could succeed on its own, but
    // the tag insert cannot, so the save must be all or nothing.
    runSql(path, QStringLiteral("ALTER TABLE Tag RENAME TO Hidden"));
    // Taken after the rename, so the later comparison measures the save alone.
    const QByteArray damaged = bytesOf(path);
    const auto refused = context->save();
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error().message().isEmpty());
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_NE(damaged, saved);

    runSql(path, QStringLiteral("ALTER TABLE Hidden RENAME TO Tag"));
    // No edit is repeated here: the changes left pending by the refused save must be enough for
    // the retry to succeed.
    expectSavedAndReopened(*context);
    EXPECT_FALSE(context->hasChanges());
}
