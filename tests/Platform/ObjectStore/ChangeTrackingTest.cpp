/*
 * Checks how a context gathers insertions, updates and deletions into one record of changes, and
 * when it posts that record. The fixture's observer copies each record into a list, and describe()
 * turns a record into one line of text that a test can compare whole. Changes wait until the main
 * queue runs, processPendingChanges() is called, or an undo takes place; what has been posted once
 * is not posted again. The undo manager is the one the context brings along, whose group is closed
 * when the queue runs.
 */
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

#include <gtest/gtest.h>

namespace {

class ChangeTrackingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        // The registration is kept in a member because the observer is removed as soon as its
        // registration object is destroyed.
        observation = context.observeChanges([this](const ObjectChanges &changes) { received.push_back(changes); });
    }

    // "I:Note#1 U:Shelf#2[items] D:Tag#3": one notification in a stable order.
    static QString describe(const ObjectChanges &changes)
    {
        QStringList parts;
        // Identities count up from 1 across entities in a new context, so a shelf and the note
        // inserted after it are Shelf#1 and Note#2.
        const auto name = [](const ManagedObject *o) { return QStringLiteral("%1#%2").arg(o->entityName()).arg(o->objectId()); };
        for (const ManagedObject *o : changes.inserted)
            parts << QStringLiteral("I:") + name(o);
        for (const ManagedObject *o : changes.updated)
            parts << QStringLiteral("U:%1[%2]").arg(name(o), changes.changedKeysOf(o).join(QLatin1Char(',')));
        for (const ManagedObject *o : changes.deleted)
            parts << QStringLiteral("D:") + name(o);
        return parts.join(QLatin1Char(' '));
    }

    MainQueueTestDriver queue;
    ObjectContext context{TestModel::current()};
    // Declared after the context, so the observer is removed before the context is destroyed.
    ObserverRegistration observation;
    std::vector<ObjectChanges> received;
};

} // namespace

TEST_F(ChangeTrackingTest, ChangesOfOnePassArriveAsOneNotification)
{
    Shelf *shelf = context.insert<Shelf>();
    Note *note = context.insert<Note>();
    EXPECT_TRUE(received.empty());
    queue.runPending();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(describe(received[0]), QStringLiteral("I:Shelf#1 I:Note#2"));

    note->setShelf(shelf);
    note->setLabel(QStringLiteral("x"));
    note->setShelf(shelf); // no change, no key
    note->setLabel(QStringLiteral("y"));
    shelf->setName(QStringLiteral("n"));
    queue.runPending();
    ASSERT_EQ(received.size(), 2u);
    // Setting the note's shelf also changes the items of the shelf, so both objects are reported.
    // The label was set twice, but its key appears once.
    EXPECT_EQ(describe(received[1]), QStringLiteral("U:Shelf#1[items,name] U:Note#2[shelf,label]"));
    queue.runPending();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(ChangeTrackingTest, ProcessPendingChangesPostsAtOnceAndOnlyOnce)
{
    context.processPendingChanges();
    EXPECT_TRUE(received.empty());
    Tag *tag = context.insert<Tag>();
    context.processPendingChanges();
    ASSERT_EQ(received.size(), 1u);
    // The posting above left nothing for the queue to report, so the count stays at 1.
    queue.runPending();
    EXPECT_EQ(received.size(), 1u);
    tag->setName(QStringLiteral("t"));
    context.processPendingChanges();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(describe(received[1]), QStringLiteral("U:Tag#1[name]"));
}

TEST_F(ChangeTrackingTest, AnObjectIsReportedOnceByItsNetChange)
{
    Note *updatedThenDeleted = context.insert<Note>();
    Task *insertedAndChanged = nullptr;
    context.processPendingChanges();
    received.clear();

    updatedThenDeleted->setLabel(QStringLiteral("gone"));
    updatedThenDeleted->deleteFromContext();
    insertedAndChanged = context.insert<Task>();
    insertedAndChanged->setLabel(QStringLiteral("new"));
    Tag *insertedThenDeleted = context.insert<Tag>();
    insertedThenDeleted->deleteFromContext();
    context.processPendingChanges();
    ASSERT_EQ(received.size(), 1u);
    // The updated and then deleted note counts only as deleted, the inserted and then changed task
    // only as inserted, and the tag that came and went within the pass is left out.
    EXPECT_EQ(describe(received[0]), QStringLiteral("I:Task#2 D:Note#1"));
}

TEST_F(ChangeTrackingTest, UndoAndRedoPostTheirOwnNotifications)
{
    UndoManager &undo = *context.undoManager();
    Shelf *shelf = context.insert<Shelf>();
    queue.runPending(); // closes the undo group and posts
    Note *note = context.insert<Note>();
    note->setShelf(shelf);
    queue.runPending();
    received.clear();

    undo.undo();
    // An undo posts its own record before it returns; the queue does not have to run.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(describe(received[0]), QStringLiteral("U:Shelf#1[items] D:Note#2"));
    undo.redo();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(describe(received[1]), QStringLiteral("I:Note#2 U:Shelf#1[items]"));

    // Changes made before an undo are announced before the undo's own.
    shelf->setName(QStringLiteral("before"));
    undo.undo();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(describe(received[2]), QStringLiteral("U:Shelf#1[name]"));
    // The two records read alike because both change only the name: received[2] reports that it
    // was set, received[3] that it was taken back.
    EXPECT_EQ(describe(received[3]), QStringLiteral("U:Shelf#1[name]"));
    EXPECT_TRUE(shelf->name().isNull());
}

TEST_F(ChangeTrackingTest, NotificationsNameTheContextAndCarryTheRecord)
{
    std::vector<Notification> posted;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The default center is shared, so naming this context as the sender keeps out the
    // notifications of others.
    ObserverRegistration raw(center, center.addObserver(ObjectContext::objectsDidChangeNotification, &context,
                                                        [&](const Notification &n) { posted.push_back(n); }));
    context.insert<Tag>();
    context.processPendingChanges();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object, &context);
    ObjectChangesPointer changes = ObjectContext::changesIn(posted[0]);
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->inserted.size(), 1u);
    // The sender and the record are the same as above and only the name differs, so the name alone
    // makes changesIn() return null.
    EXPECT_FALSE(ObjectContext::changesIn(Notification{QStringLiteral("Other"), &context, posted[0].userInfo}));
}
