/*
 * Exercises undo and redo of an object graph by turning the graph into text before and after each
 * edit and comparing the texts. The fixture joins one undo manager to one context; step() wraps an
 * edit in an undo group, and expectRoundTrip() builds on it to undo and redo that edit, validating
 * the graph both ways. Later tests look at single promises: object identity after a delete, insert
 * and delete counters, registration switched off, managers replaced, contexts destroyed and writes
 * that change nothing. A seeded random test mixes the edits. Groups are opened by hand throughout,
 * so an edit made while registration is on belongs inside a begin/end pair.
 */
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"
#include "support/ResultMessages.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <random>

namespace {

class UndoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        // With grouping by event off, each begin/end pair stands as its own undo step, so one
        // undo() takes back exactly one step().
        undo.setGroupsByEvent(false);
        context.setUndoManager(&undo);
    }

    // Runs an edit as one undo group and answers the graph before and after it.
    std::pair<QString, QString> step(const std::function<void()> &edit)
    {
        // Both snapshots lie outside the group: the first is taken before it opens, the second
        // once it has closed and can be undone.
        const QString before = TestModel::snapshot(context);
        undo.beginUndoGrouping();
        edit();
        undo.endUndoGrouping();
        return {before, TestModel::snapshot(context)};
    }

    // Leaves the graph as the edit made it, because the redo comes last; calls in a row therefore
    // build on each other. The edit has to change something: an empty group would leave undo() to
    // take back the step before it, which is why before and after are first compared.
    void expectRoundTrip(const std::function<void()> &edit, const char *what)
    {
        const auto [before, after] = step(edit);
        EXPECT_NE(before, after) << what;
        undo.undo();
        EXPECT_EQ(TestModel::snapshot(context), before) << what;
        EXPECT_EQ(failureMessage(context.validate()), QString()) << what;
        undo.redo();
        EXPECT_EQ(TestModel::snapshot(context), after) << what;
        EXPECT_EQ(failureMessage(context.validate()), QString()) << what;
    }

    // Members are destroyed in reverse order, so context goes before the undo manager it points
    // to. Keep undo declared ahead of context.
    MainQueueTestDriver queue;
    UndoManager undo;
    ObjectContext context{TestModel::current()};
};

} // namespace

TEST_F(UndoTest, EveryKindOfChangeRoundTrips)
{
    Shelf *first = nullptr;
    Shelf *second = nullptr;
    Note *note = nullptr;
    Task *task = nullptr;
    Tag *tag = nullptr;
    // The starting graph is one step of its own. The pointers are captured by reference, so the
    // edits below can work on these same objects.
    step([&] {
        first = context.insert<Shelf>();
        second = context.insert<Shelf>();
        note = context.insert<Note>();
        task = context.insert<Task>();
        tag = context.insert<Tag>();
        first->setNext(second);
        note->setShelf(first);
        task->setParent(note);
        task->addToTags(tag);
        first->setFavourite(task);
    });
    expectRoundTrip([&] { note->setLabel(QStringLiteral("x")); }, "attribute");
    expectRoundTrip([&] { note->setPosition(QPointF(3, 4)); }, "transformable attribute");
    // An invalid QVariant stands for nil. A new Task holds 3 here, so writing nil is a real
    // change.
    expectRoundTrip([&] { task->setValue(QVariant(), QStringLiteral("priority")); }, "attribute to nil");
    // The note sits on first, so adding it to second must also take it away from first, and undo
    // must put it back there.
    expectRoundTrip([&] { second->addToItems(note); }, "one-to-many, reassigned");
    // The task already has the note as its parent; now each is the parent of the other, and
    // validate() has to accept that.
    expectRoundTrip([&] { note->setParent(task); }, "tree, into a cycle");
    expectRoundTrip([&] { second->setNext(first); }, "one-to-one chain, turned round");
    // The task is still first's favourite. A one-to-one link allows one partner, so first loses it
    // here and must get it back on undo.
    expectRoundTrip([&] { second->setFavourite(task); }, "one-to-one, partner taken");
    expectRoundTrip([&] { tag->removeFromItems(task); }, "many-to-many removal");
    expectRoundTrip([&] { note->addToTags(tag); }, "many-to-many addition");
    // The new tag and its link share one group, so a single undo has to remove both.
    expectRoundTrip([&] { context.insert<Tag>()->addToItems(note); }, "insert");
    // By now the note has a shelf, a parent, a child and two tags, so undoing its deletion has to
    // restore links of every one of these kinds.
    expectRoundTrip([&] { note->deleteFromContext(); }, "delete");
    expectRoundTrip([&] { first->deleteFromContext(); second->deleteFromContext(); }, "delete of linked objects");
}

TEST_F(UndoTest, UndoOfADeleteBringsBackTheSameObject)
{
    Shelf *shelf = nullptr;
    Note *note = nullptr;
    step([&] {
        shelf = context.insert<Shelf>();
        note = context.insert<Note>();
        note->setShelf(shelf);
    });
    // Read before the delete, to compare with the id the object carries after it has come back.
    const qint64 id = note->objectId();
    step([&] { note->deleteFromContext(); });
    // The deleted object is still read through its old pointer: it has to stay in memory as long
    // as an undo can bring it back.
    EXPECT_TRUE(note->removedFromContext());
    undo.undo();
    EXPECT_FALSE(note->removedFromContext());
    EXPECT_EQ(note->objectId(), id);
    // Pointers are compared here and in the fetch below, so an equal copy of the note would not
    // pass.
    EXPECT_EQ(shelf->items().toVector(), std::vector<Item *>{note});
    EXPECT_EQ(context.fetch(Note::fetchRequest()), std::vector<Note *>{note});
}

// The count of an entity's comings and goings moves with every insert and delete, undone and redone
// ones included, and with nothing else: a change of a value or a link, or an object of another entity.
TEST_F(UndoTest, AnEntitysComingsAndGoingsCountEveryInsertAndDeleteOnly)
{
    // An entity is reached through an object of it, which exists only inside the step; pointers
    // can be filled in there, references could not.
    const EntityDescription *shelvesOf = nullptr;
    const EntityDescription *notesOf = nullptr;
    step([&] {
        shelvesOf = &context.insert<Shelf>()->entity();
        notesOf = &context.insert<Note>()->entity();
    });
    const EntityDescription &shelves = *shelvesOf;
    const EntityDescription &notes = *notesOf;
    const auto counts = [&] { return std::pair{context.comingsAndGoings(notes), context.comingsAndGoings(shelves)}; };
    auto last = counts();
    // Checks how far each counter moved since the previous call and then takes the new counts as
    // the base. Call it after every single action, or the moves of two actions add up. Notes come
    // first and shelves second, as in counts().
    const auto expectMoved = [&](quint64 noteMoves, quint64 shelfMoves, const char *what) {
        const auto now = counts();
        EXPECT_EQ(now.first - last.first, noteMoves) << what;
        EXPECT_EQ(now.second - last.second, shelfMoves) << what;
        last = now;
    };

    Note *note = nullptr;
    step([&] { note = context.insert<Note>(); });
    expectMoved(1, 0, "an insert");
    // Of these three changes only the shelf's insert may count; the note gets a text and a link,
    // and its counter must stand still.
    step([&] {
        note->setText(QStringLiteral("changed"));
        note->setShelf(context.insert<Shelf>());
    });
    expectMoved(0, 1, "a value, a link and an object of another entity");
    step([&] { note->deleteFromContext(); });
    expectMoved(1, 0, "a delete");
    // Undoing moves the counter on by one more, not back: delete, undo, redo and undo again make
    // four moves in all.
    undo.undo();
    expectMoved(1, 0, "the delete undone");
    undo.redo();
    expectMoved(1, 0, "the delete redone");
    undo.undo();
    expectMoved(1, 0, "the delete undone again");
    // The delete is already undone, so this reaches the group before it, the one with the text and
    // the shelf.
    undo.undo();
    expectMoved(0, 1, "the shelf's insert undone, with the text and the link");
    undo.undo();
    expectMoved(1, 0, "the insert undone");
    EXPECT_TRUE(note->removedFromContext());
}

// Random edits in groups of one to three; the graph after each group is kept. Undoing every group
// must pass back through every kept graph, and redoing through them again.
TEST_F(UndoTest, RandomEditSequencesUndoAndRedoToTheExactGraph)
{
    // Fixed seeds make a failing run repeatable. All six share one context, which is why each
    // round ends by emptying it.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        // Answers 0 to n - 1; n must not be zero. A plain remainder is used since the numbers of
        // mt19937 are laid down by the standard, while those of the library's distributions may
        // differ between platforms.
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const auto any = [&](const char *entity) -> ManagedObject * {
            std::vector<ManagedObject *> objects = context.fetch(FetchRequest(QString::fromLatin1(entity)));
            if (objects.empty())
                return nullptr;
            // Sorting by id makes the pick depend on the seed alone and not on the order in which
            // the fetch answers.
            std::sort(objects.begin(), objects.end(), [](auto *a, auto *b) { return a->objectId() < b->objectId(); });
            return objects[std::size_t(pick(int(objects.size())))];
        };
        const auto edit = [&] {
            // The two items may be the same object, and so may the two shelves, so links of an
            // object to itself come up as well. Each is null while nothing of its entity exists.
            auto *item = static_cast<Item *>(any("Item"));
            auto *other = static_cast<Item *>(any("Item"));
            auto *shelf = static_cast<Shelf *>(any("Shelf"));
            auto *shelf2 = static_cast<Shelf *>(any("Shelf"));
            auto *tag = static_cast<Tag *>(any("Tag"));
            // Draws 0 to 13; the default branch takes 13.
            switch (pick(14)) {
            case 0:
                context.insert<Note>()->setLabel(QStringLiteral("n%1").arg(pick(100)));
                break;
            case 1:
                context.insert<Task>()->setShelf(shelf);
                break;
            case 2:
                context.insert<Shelf>();
                break;
            case 3:
                context.insert<Tag>();
                break;
            case 4:
                if (item)
                    item->setCount(pick(1000));
                break;
            case 5:
                if (item)
                    item->setShelf(pick(4) ? shelf : nullptr);
                break;
            case 6:
                // Three times in four the parent is other, otherwise none. Nothing keeps other
                // from being below item, so cycles arise.
                if (item)
                    item->setParent(pick(4) ? other : nullptr);
                break;
            case 7:
                // Sets the chain from either end, so both sides of the link get their turn at
                // being written.
                if (shelf && shelf2)
                    (pick(2) ? shelf->setNext(shelf2) : shelf->setPrevious(pick(3) ? shelf2 : nullptr));
                break;
            case 8:
                if (shelf && item)
                    (pick(2) ? shelf->setFavourite(item) : item->setFavouriteOf(shelf));
                break;
            case 9:
                if (tag && item)
                    (pick(2) ? tag->addToItems(item) : item->removeFromTags(tag));
                break;
            case 10:
                // An item half of the time, a shelf or a tag a quarter each.
                if (ManagedObject *victim = any(pick(2) ? "Item" : (pick(2) ? "Shelf" : "Tag")))
                    victim->deleteFromContext();
                break;
            case 11:
                if (item)
                    item->setPosition(QPointF(pick(10), pick(10)));
                break;
            case 12:
                if (shelf)
                    shelf->addToItems(context.insert<Note>());
                break;
            default:
                // Nil half of the time, true and false a quarter each.
                if (item)
                    item->setValue(pick(2) ? QVariant(pick(2) == 1) : QVariant(), QStringLiteral("flag"));
                break;
            }
        };

        // graphs[0] is the graph before any group and graphs[k] the one after k groups, 41 in the
        // end.
        std::vector<QString> graphs{TestModel::snapshot(context)};
        for (int group = 0; group < 40; ++group) {
            undo.beginUndoGrouping();
            // pick(3) gives 0 to 2 and the loop runs down through zero, hence one to three edits.
            for (int i = pick(3); i >= 0; --i)
                edit();
            undo.endUndoGrouping();
            ASSERT_EQ(failureMessage(context.validate()), QString()) << "seed " << seed << ", group " << group;
            graphs.push_back(TestModel::snapshot(context));
        }
        // i is the index of the graph we stand at. Say the graphs are A, B, B, C and the third
        // group left no step: the first undo goes from C to B and matches graphs[2]. The next
        // gives A, while graphs[1] is still B and equals graphs[2], so i drops to 1 and A is
        // compared with graphs[0].
        for (std::size_t i = graphs.size() - 1; i > 0; --i) {
            if (!undo.canUndo())
                break; // a group in which nothing changed registered nothing
            undo.undo();
            const QString now = TestModel::snapshot(context);
            ASSERT_EQ(failureMessage(context.validate()), QString()) << "seed " << seed;
            // Groups that changed nothing left no undo step: find the graph we went back to.
            while (i > 0 && graphs[i - 1] != now && graphs[i - 1] == graphs[i])
                --i;
            ASSERT_EQ(now, graphs[i - 1]) << "seed " << seed << ", undo back to group " << i - 1;
        }
        EXPECT_EQ(TestModel::snapshot(context), graphs.front()) << "seed " << seed;
        // Redo simply runs until nothing is left, so groups without a step need no matching up
        // here; the graph is validated after each redo and compared at the end.
        while (undo.canRedo()) {
            undo.redo();
            ASSERT_EQ(failureMessage(context.validate()), QString()) << "seed " << seed;
        }
        EXPECT_EQ(TestModel::snapshot(context), graphs.back()) << "seed " << seed;
        // Clears the history so that canUndo() in the next round speaks of that round's groups
        // only. With registration off, the deletes below add nothing to it.
        undo.removeAllActions();
        undo.disableUndoRegistration();
        for (ManagedObject *object : context.fetch(FetchRequest(QStringLiteral("Shelf"))))
            object->deleteFromContext();
        for (ManagedObject *object : context.fetch(FetchRequest(QStringLiteral("Item"))))
            object->deleteFromContext();
        for (ManagedObject *object : context.fetch(FetchRequest(QStringLiteral("Tag"))))
            object->deleteFromContext();
        undo.enableUndoRegistration();
    }
}

TEST_F(UndoTest, RegistrationCanBeSwitchedOff)
{
    // No group is open here, and none is needed as long as nothing registers.
    undo.disableUndoRegistration();
    Shelf *shelf = context.insert<Shelf>();
    shelf->setName(QStringLiteral("quiet"));
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.canUndo());

    // Without a manager the context still takes changes; they just leave no trace in the old one.
    context.setUndoManager(nullptr);
    shelf->setName(QStringLiteral("no manager"));
    EXPECT_EQ(context.undoManager(), nullptr);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoTest, ReplacingTheUndoManagerTakesOurActionsAlong)
{
    step([&] { context.insert<Shelf>(); });
    EXPECT_TRUE(undo.canUndo());
    UndoManager other;
    context.setUndoManager(&other);
    EXPECT_FALSE(undo.canUndo());
    // The local manager dies at the end of this test, before the fixture's context does, so the
    // context must not be left pointing to it.
    context.setUndoManager(&undo);
}

TEST_F(UndoTest, ADestroyedContextLeavesNoActionsBehind)
{
    {
        // Shares the fixture's manager. The fixture's own context registers nothing in this test,
        // so canUndo() speaks of this one alone.
        ObjectContext shortLived(TestModel::current());
        shortLived.setUndoManager(&undo);
        undo.beginUndoGrouping();
        shortLived.insert<Shelf>();
        undo.endUndoGrouping();
        EXPECT_TRUE(undo.canUndo());
    }
    // An action left over would reach into a context that no longer exists.
    EXPECT_FALSE(undo.canUndo());
}

// A value written over an attribute is a change (with its undo) only when it differs from the value there:
// nil over nil and an equal value over a value register nothing. A new object holds its defaults.
TEST_F(UndoTest, OnlyAValueThatDiffersIsAChangeWithItsUndo)
{
    struct Case
    {
        const char *what;
        QVariant before; // invalid: nil
        QVariant after;
        // Whether writing after over before counts as a change, and so whether an undo step is
        // expected.
        bool changes;
    };
    const Case cases[] = {
        {"nil over nil", QVariant(), QVariant(), false},
        {"a value over nil", QVariant(), QStringLiteral("b"), true},
        {"nil over a value", QStringLiteral("a"), QVariant(), true},
        {"an equal value", QStringLiteral("a"), QStringLiteral("a"), false},
        {"another value", QStringLiteral("a"), QStringLiteral("b"), true},
    };
    for (const Case &c : cases) {
        // The insert and the first write stay out of the history, so what canUndo() says later
        // concerns the second write only.
        undo.disableUndoRegistration();
        Task *task = context.insert<Task>();
        // Its defaults, its own and inherited; nil elsewhere.
        EXPECT_EQ(task->value(QStringLiteral("priority")), QVariant(qint64(3))) << c.what;
        EXPECT_EQ(task->value(QStringLiteral("count")), QVariant(qint64(0))) << c.what;
        EXPECT_EQ(task->value(QStringLiteral("ratio")), QVariant()) << c.what;
        task->setValue(c.before, QStringLiteral("label"));
        undo.enableUndoRegistration();
        EXPECT_FALSE(undo.canUndo()) << c.what;

        step([&] { task->setValue(c.after, QStringLiteral("label")); });
        EXPECT_EQ(task->value(QStringLiteral("label")), c.after) << c.what;
        // The group was opened and closed in either case; one in which nothing registered must not
        // count as a step.
        EXPECT_EQ(undo.canUndo(), c.changes) << c.what;
        if (!c.changes)
            continue;
        undo.undo();
        EXPECT_EQ(task->value(QStringLiteral("label")), c.before) << c.what;
        undo.redo();
        EXPECT_EQ(task->value(QStringLiteral("label")), c.after) << c.what;
        // The redo has put the step back on the undo side; left there, it would fail the next
        // case's check that nothing can be undone.
        undo.removeAllActions();
    }
}
