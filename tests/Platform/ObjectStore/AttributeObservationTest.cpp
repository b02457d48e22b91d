/*
 * Checks callbacks that watch one key of one object: which edits call them, how often, in what
 * order, and how long their handles last. The fixture posts four objects before a test starts;
 * watch() registers a callback that writes a name to the log, edit() makes a change in one undo
 * group and posts it, and the test compares the log. Callbacks run during posting, not inside
 * setters, so a test that needs to look between the two opens its undo group by hand instead of
 * calling edit().
 */
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "support/FatalErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class AttributeObservationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        // With grouping by event off, the tests open and close each group themselves, so one
        // undo() takes back exactly one edit.
        undo.setGroupsByEvent(false);
        context.setUndoManager(&undo);
        // The insertions are posted here, before a test watches anything. Otherwise the first edit
        // of a test would fall into the same posting and the objects would be reported as
        // inserted, with no callback for their keys.
        edit([this] {
            shelf = context.insert<Shelf>();
            other = context.insert<Shelf>();
            note = context.insert<Note>();
            task = context.insert<Task>();
        });
    }

    // Each callback adds its name to the log.
    AttributeObservation watch(ManagedObject *object, const QString &key, const QString &name)
    {
        // The caller has to keep the returned handle, since dropping it ends the calls. The name
        // is copied into the callback, which runs after watch() has returned.
        return context.observe(*object, key, [this, name] { log << name; });
    }

    // One edit as one undo group, posted at once.
    void edit(const std::function<void()> &change)
    {
        // The group is closed before the posting, so callbacks run outside it. A callback that
        // edits opens a group of its own, as the deleter further down does.
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
        context.processPendingChanges();
    }

    MainQueueTestDriver queue;
    // Declared before the context, which is given its address, so that it is destroyed after the
    // context.
    UndoManager undo;
    ObjectContext context{TestModel::current()};
    Shelf *shelf = nullptr;
    Shelf *other = nullptr;
    Note *note = nullptr;
    Task *task = nullptr;
    QStringList log;
};

// One way to change a key of the note, be it on the note itself or through the object at the other
// end of a relationship.
struct HandCase
{
    const char *name;
    const char *key;                                            // observed on the note
    std::function<void(Note *, Shelf *, Shelf *, Task *)> change; // an edit of its own undo group
};

} // namespace

TEST_F(AttributeObservationTest, EveryHandThatChangesTheKeyIsHeardOncePerPosting)
{
    // The rows share their objects and each ends with its change redone, so their order matters.
    // "own side" puts the note on shelf, which makes the next row a move to other, and "partner
    // taken away" needs the favourite that the row before it set.
    const std::vector<HandCase> cases = {
        {"setter", "label", [](Note *n, Shelf *, Shelf *, Task *) { n->setLabel(QStringLiteral("a")); }},
        {"setValue", "label", [](Note *n, Shelf *, Shelf *, Task *) { n->setValue(QStringLiteral("b"), QStringLiteral("label")); }},
        {"inherited attribute", "count", [](Note *n, Shelf *, Shelf *, Task *) { n->setCount(7); }},
        {"to-one, own side", "shelf", [](Note *n, Shelf *s, Shelf *, Task *) { n->setShelf(s); }},
        {"to-one, from the to-many side", "shelf", [](Note *n, Shelf *, Shelf *o, Task *) { o->addToItems(n); }},
        {"one-to-one, from the partner", "favouriteOf", [](Note *n, Shelf *s, Shelf *, Task *) { s->setFavourite(n); }},
        {"one-to-one, partner taken away", "favouriteOf", [](Note *, Shelf *s, Shelf *, Task *t) { s->setFavourite(t); }},
        {"tree parent from the children side", "parent", [](Note *n, Shelf *, Shelf *, Task *t) { t->addToChildren(n); }},
    };
    for (const HandCase &hand : cases) {
        log.clear();
        // The handle lives for one round only, so the observation of an earlier row cannot add to
        // this row's count.
        const AttributeObservation observation = watch(note, QString::fromLatin1(hand.key), QStringLiteral("n"));
        edit([&] { hand.change(note, shelf, other, task); });
        EXPECT_EQ(log, QStringList{QStringLiteral("n")}) << hand.name << ": the change";
        undo.undo();
        context.processPendingChanges();
        // The log is not cleared between the steps: it holds 1 entry after the change, 2 after the
        // undo, 3 after the redo, and still 3 after a posting with nothing to report.
        EXPECT_EQ(log.size(), 2) << hand.name << ": its undo";
        undo.redo();
        context.processPendingChanges();
        EXPECT_EQ(log.size(), 3) << hand.name << ": its redo";
        context.processPendingChanges();
        EXPECT_EQ(log.size(), 3) << hand.name << ": a posting without changes";
    }
}

TEST_F(AttributeObservationTest, ManyChangesOfOnePassCallOnceAtTheEndOfThePass)
{
    const AttributeObservation observation = watch(note, QStringLiteral("label"), QStringLiteral("n"));
    // edit() would post at once. Here the log must be seen empty after three changes and before
    // the queue runs, which then yields a single call.
    undo.beginUndoGrouping();
    note->setLabel(QStringLiteral("a"));
    note->setLabel(QStringLiteral("b"));
    note->setValue(QStringLiteral("c"), QStringLiteral("label"));
    undo.endUndoGrouping();
    EXPECT_TRUE(log.isEmpty()) << "never from inside a setter";
    queue.runPending();
    EXPECT_EQ(log, QStringList{QStringLiteral("n")});
    note->setLabel(QStringLiteral("c")); // the same value: no change, nothing registered
    queue.runPending();
    EXPECT_EQ(log.size(), 1);
}

TEST_F(AttributeObservationTest, OnlyTheObservedKeyOfTheObservedObjectCalls)
{
    const AttributeObservation a = watch(note, QStringLiteral("label"), QStringLiteral("note.label"));
    const AttributeObservation b = watch(note, QStringLiteral("shelf"), QStringLiteral("note.shelf"));
    const AttributeObservation c = watch(task, QStringLiteral("label"), QStringLiteral("task.label"));
    const AttributeObservation d = watch(note, QStringLiteral("label"), QStringLiteral("note.label 2"));
    edit([&] {
        note->setCount(3);
        task->setLabel(QStringLiteral("t"));
        note->setLabel(QStringLiteral("l"));
    });
    // Calls are grouped by object and follow registration order within one object: "note.label 2"
    // was registered after "task.label" but comes before it. "note.shelf" stays silent although
    // other keys of the note changed.
    EXPECT_EQ(log, (QStringList{QStringLiteral("note.label"), QStringLiteral("note.label 2"), QStringLiteral("task.label")}));
}

TEST_F(AttributeObservationTest, DeletionIsNotAChangeOfTheDeletedObject)
{
    edit([&] {
        note->setShelf(shelf);
        shelf->setFavourite(task);
    });
    // Watched only after the links above were posted, so that the log starts empty.
    const AttributeObservation ownShelf = watch(note, QStringLiteral("shelf"), QStringLiteral("note.shelf"));
    const AttributeObservation ownLabel = watch(note, QStringLiteral("label"), QStringLiteral("note.label"));
    const AttributeObservation partner = watch(task, QStringLiteral("favouriteOf"), QStringLiteral("task.favouriteOf"));

    // Deleting the note nullifies its shelf: that is not reported, the note is reported deleted.
    edit([&] {
        note->setLabel(QStringLiteral("changed, then deleted"));
        context.deleteObject(note);
    });
    EXPECT_TRUE(log.isEmpty());
    // Undo brings it back as an insertion, not as a change of its keys.
    undo.undo();
    context.processPendingChanges();
    EXPECT_TRUE(log.isEmpty());
    // The observation outlived the deletion: a later change is heard.
    edit([&] { note->setLabel(QStringLiteral("again")); });
    EXPECT_EQ(log, QStringList{QStringLiteral("note.label")});

    // Deleting a partner changes the surviving side's link: that is heard.
    log.clear();
    // The note is on this shelf again only because the undo restored its link along with the
    // object. Its label is untouched, so "note.label" is not called.
    edit([&] { context.deleteObject(shelf); });
    EXPECT_EQ(log, (QStringList{QStringLiteral("note.shelf"), QStringLiteral("task.favouriteOf")}));
}

TEST_F(AttributeObservationTest, AnObjectInsertedInThePassIsReportedAsInserted)
{
    undo.beginUndoGrouping();
    Note *fresh = context.insert<Note>();
    // Watching may begin before the object's insertion has been posted. The label set next belongs
    // to that insertion and is not called for; the edit after the posting is.
    const AttributeObservation observation = watch(fresh, QStringLiteral("label"), QStringLiteral("fresh"));
    fresh->setLabel(QStringLiteral("x"));
    undo.endUndoGrouping();
    context.processPendingChanges();
    EXPECT_TRUE(log.isEmpty());
    edit([&] { fresh->setLabel(QStringLiteral("y")); });
    EXPECT_EQ(log, QStringList{QStringLiteral("fresh")});
}

TEST_F(AttributeObservationTest, DroppedHandlesAreNeverCalledAgain)
{
    AttributeObservation first = watch(note, QStringLiteral("label"), QStringLiteral("first"));
    AttributeObservation moved = watch(note, QStringLiteral("label"), QStringLiteral("moved"));
    // The move carries the registered callback along, so the log later shows "moved" although
    // target holds the handle.
    AttributeObservation target = std::move(moved);
    EXPECT_FALSE(moved.isActive());
    EXPECT_TRUE(target.isActive());
    first.reset();
    EXPECT_FALSE(first.isActive());
    edit([&] { note->setLabel(QStringLiteral("a")); });
    EXPECT_EQ(log, QStringList{QStringLiteral("moved")});
    // Assigning an empty handle ends the observation that target held.
    target = AttributeObservation();
    edit([&] { note->setLabel(QStringLiteral("b")); });
    EXPECT_EQ(log.size(), 1);
}

TEST_F(AttributeObservationTest, HandlesDroppedOrAddedDuringADeliveryTakeEffectAtOnce)
{
    // Declared ahead of the callbacks, which capture these handles by reference and change them
    // while they run.
    AttributeObservation second;
    AttributeObservation self;
    AttributeObservation late;
    // The first callback drops the second, which is due in the same delivery, and adds a late one.
    const AttributeObservation first = context.observe(*note, QStringLiteral("label"), [&] {
        log << QStringLiteral("first");
        second.reset();
        // Added only once: in the second delivery, a new handle would replace the one that is due
        // to be called.
        if (!late.isActive())
            late = watch(note, QStringLiteral("label"), QStringLiteral("late"));
    });
    second = watch(note, QStringLiteral("label"), QStringLiteral("second"));
    // A callback that drops its own handle while it runs.
    self = context.observe(*task, QStringLiteral("label"), [&] {
        // The callback still uses its captures after dropping its own handle, so the stored
        // function has to stay alive until the call returns.
        self.reset();
        log << QStringLiteral("self");
    });
    edit([&] {
        note->setLabel(QStringLiteral("a"));
        task->setLabel(QStringLiteral("a"));
    });
    // The second was dropped while it was due, and the late one was added too late for this
    // delivery, so neither is called.
    EXPECT_EQ(log, (QStringList{QStringLiteral("first"), QStringLiteral("self")}));
    log.clear();
    edit([&] {
        note->setLabel(QStringLiteral("b"));
        task->setLabel(QStringLiteral("b"));
    });
    // The task's label changed again, but "self" dropped its handle in the first delivery and
    // stays silent.
    EXPECT_EQ(log, (QStringList{QStringLiteral("first"), QStringLiteral("late")}));
}

TEST_F(AttributeObservationTest, AnObjectDeletedByAnEarlierCallbackIsSkipped)
{
    const AttributeObservation deleter = context.observe(*note, QStringLiteral("label"), [&] {
        log << QStringLiteral("deleter");
        undo.beginUndoGrouping();
        context.deleteObject(task);
        undo.endUndoGrouping();
    });
    // The task's label changes in the same posting, so this callback is due when the deleter,
    // called first for the note, deletes the task.
    const AttributeObservation victim = watch(task, QStringLiteral("label"), QStringLiteral("victim"));
    edit([&] {
        note->setLabel(QStringLiteral("a"));
        task->setLabel(QStringLiteral("a"));
    });
    EXPECT_EQ(log, QStringList{QStringLiteral("deleter")});
}

TEST_F(AttributeObservationTest, AHandleMayOutliveItsContext)
{
    AttributeObservation observation;
    {
        ObjectContext shortLived(TestModel::current());
        shortLived.setUndoManager(nullptr);
        Note *n = shortLived.insert<Note>();
        observation = shortLived.observe(*n, QStringLiteral("label"), [] {});
    }
    // An active handle is one that has not been reset; it does not tell whether its context still
    // exists. The reset that follows must therefore work without the context.
    EXPECT_TRUE(observation.isActive());
    observation.reset();
    EXPECT_FALSE(observation.isActive());
}

TEST_F(AttributeObservationTest, AKeyThatCannotBeObservedIsRefusedAtRegistration)
{
    ObjectContext elsewhere(TestModel::current());
    elsewhere.setUndoManager(nullptr);
    Note *stranger = elsewhere.insert<Note>();
    // While this object lives, a fatal error arrives as an exception the test can catch.
    FatalErrorsThrow fatalErrors;
    const auto observe = [this](const ManagedObject &object, const char *key) {
        // The handle is dropped when the lambda returns, so an accepted key leaves no observation
        // behind.
        const AttributeObservation observation = context.observe(object, QString::fromLatin1(key), [] {});
    };
    EXPECT_THROW(observe(*note, "colour"), FatalErrorThrown) << "unknown key";
    EXPECT_THROW(observe(*note, "Label"), FatalErrorThrown) << "keys are case-sensitive";
    EXPECT_THROW(observe(*task, "text"), FatalErrorThrown) << "a key of a sibling entity";
    EXPECT_THROW(observe(*note, "children"), FatalErrorThrown) << "to-many relationship";
    EXPECT_THROW(observe(*stranger, "label"), FatalErrorThrown) << "object of another context";
    EXPECT_NO_THROW(observe(*note, "text"));
    EXPECT_NO_THROW(observe(*note, "shelf"));
}
