/*
 * Exercises an object graph held by one context: inserting, access by type and by key, deletion,
 * fetching, and relationships whose two sides must agree. Most tests build a small graph, change
 * one side of a relationship and read the other. Misuse is expected to raise a fatal error, which
 * the fixture turns into an exception the tests can assert. After each test the fixture validates
 * its whole context, so the graph a test leaves behind must be valid too.
 */
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"
#include "support/FatalErrors.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class ObjectContextTest : public testing::Test
{
protected:
    void SetUp() override { TestModel::registerTransformers(); }
    // Runs while the context is still alive. An empty message means validation succeeded, so a
    // test fails here if it leaves an invalid graph, even when its own expectations held.
    void TearDown() override { EXPECT_EQ(failureMessage(context.validate()), QString()); }

    template<class T>
    std::vector<T *> all()
    {
        return context.fetch(T::fetchRequest());
    }

    // Members are destroyed in reverse order, so the queue outlives the context declared after it.
    MainQueueTestDriver queue;
    ObjectContext context{TestModel::current()};
    FatalErrorsThrow fatalErrors; // last: gone before the context is
};

// Lets two lists be compared without regard to order: both sides are sorted by address, while a
// missing or repeated object still shows. The list is taken by value, so the caller's own keeps
// its order.
template<class T>
std::vector<T *> sorted(std::vector<T *> objects)
{
    std::sort(objects.begin(), objects.end());
    return objects;
}

} // namespace

TEST_F(ObjectContextTest, InsertsTypedAndByNameWithDefaultsAndTheirOwnClass)
{
    Task *task = context.insert<Task>();
    EXPECT_EQ(task->entityName(), QStringLiteral("Task"));
    EXPECT_EQ(task->priority(), 3);
    EXPECT_FALSE(task->done());
    EXPECT_EQ(task->count(), 0);
    // An attribute without a default reads as an invalid variant by key and as a null string
    // through the typed getter.
    EXPECT_FALSE(task->value(QStringLiteral("label")).isValid());
    EXPECT_TRUE(task->label().isNull());

    ManagedObject *byName = context.insertObject(QStringLiteral("Note"));
    // Inserting by name must create the entity's own C++ class, not a bare ManagedObject; the
    // static_cast to Item further down relies on that.
    EXPECT_NE(dynamic_cast<Note *>(byName), nullptr);
    EXPECT_NE(task->objectId(), byName->objectId());
    EXPECT_EQ(task->context(), &context);

    // A fetch for the abstract Item also brings the objects of the entities derived from it, here
    // one Task and one Note.
    const std::vector<Item *> items = all<Item>();
    EXPECT_EQ(sorted(items), sorted(std::vector<Item *>{task, static_cast<Item *>(byName)}));
    for (Item *item : items)
        EXPECT_EQ(item->kind(), item == task ? QStringLiteral("task") : QStringLiteral("note"));
}

TEST_F(ObjectContextTest, AbstractOrUnknownEntitiesAreFaultsOfTheCaller)
{
    // Item exists in the model but is abstract, and Nothing does not exist at all; both are
    // refused in the same way.
    EXPECT_THROW(context.insertObject(QStringLiteral("Item")), FatalErrorThrown);
    EXPECT_THROW(context.insertObject(QStringLiteral("Nothing")), FatalErrorThrown);
    EXPECT_THROW(context.fetch(FetchRequest(QStringLiteral("Nothing"))), FatalErrorThrown);
    Task *task = context.insert<Task>();
    EXPECT_THROW(task->value(QStringLiteral("nothing")), FatalErrorThrown);
    // The value comes first and the key second: this offers the string "text" to the integer
    // attribute count.
    EXPECT_THROW(task->setValue(QStringLiteral("text"), QStringLiteral("count")), FatalErrorThrown);
    Tag *tag = context.insert<Tag>();
    // The key is right and the value is an object, but a Tag is not what the shelf relationship
    // takes.
    EXPECT_THROW(task->setValue(QVariant::fromValue<ManagedObject *>(tag), QStringLiteral("shelf")), FatalErrorThrown);
}

TEST_F(ObjectContextTest, TypedAccessAndAccessByKeySeeTheSameValues)
{
    Note *note = context.insert<Note>();
    note->setLabel(QStringLiteral("first"));
    // Written by key and read through the typed getter below, while label goes the other way, so
    // both directions are covered.
    note->setValue(42, QStringLiteral("count"));
    note->setValue(QStringLiteral("body"), QStringLiteral("text"));
    note->setPosition(QPointF(1.5, -2));
    EXPECT_EQ(note->value(QStringLiteral("label")), QVariant(QStringLiteral("first")));
    EXPECT_EQ(note->count(), 42);
    EXPECT_EQ(note->text(), QStringLiteral("body"));
    EXPECT_EQ(note->value(QStringLiteral("position")).toPointF(), QPointF(1.5, -2));

    Shelf *shelf = context.insert<Shelf>();
    // Objects travel in a variant as ManagedObject pointers, whatever their class; the reads below
    // unpack them as the same type.
    note->setValue(QVariant::fromValue<ManagedObject *>(shelf), QStringLiteral("shelf"));
    EXPECT_EQ(note->shelf(), shelf);
    EXPECT_EQ(note->value(QStringLiteral("shelf")).value<ManagedObject *>(), shelf);
    EXPECT_EQ(shelf->value(QStringLiteral("items")).value<QList<ManagedObject *>>(), QList<ManagedObject *>{note});
    // An invalid variant clears a to-one relationship, and the shelf's own set must lose the note
    // with it.
    note->setValue(QVariant(), QStringLiteral("shelf"));
    EXPECT_EQ(note->shelf(), nullptr);
    EXPECT_TRUE(shelf->items().isEmpty());

    // Setting a null string leaves the attribute without a value, so the key reads as an invalid
    // variant again.
    note->setLabel(QString());
    EXPECT_FALSE(note->value(QStringLiteral("label")).isValid());
    note->setLabel(QStringLiteral(""));
    EXPECT_TRUE(note->value(QStringLiteral("label")).isValid());
}

TEST_F(ObjectContextTest, OneToManyKeepsBothSidesInStepFromEitherSide)
{
    Shelf *a = context.insert<Shelf>();
    Shelf *b = context.insert<Shelf>();
    Note *note = context.insert<Note>();
    Task *task = context.insert<Task>();

    note->setShelf(a); // from the to-one side
    a->addToItems(task); // from the to-many side
    EXPECT_EQ(sorted(a->items().toVector()), sorted(std::vector<Item *>{note, task}));
    EXPECT_EQ(task->shelf(), a);
    EXPECT_TRUE(a->items().contains(note));

    b->addToItems(note); // reassigning takes it from its old owner
    EXPECT_EQ(note->shelf(), b);
    // The note has left this set though nothing was called on a: the move to b did it, and only
    // the task remains.
    EXPECT_EQ(a->items().toVector(), std::vector<Item *>{task});
    EXPECT_EQ(b->items().toVector(), std::vector<Item *>{note});

    a->removeFromItems(note); // not a member of a: nothing happens
    EXPECT_EQ(note->shelf(), b);
    b->removeFromItems(note);
    EXPECT_EQ(note->shelf(), nullptr);
    EXPECT_TRUE(b->items().isEmpty());
}

TEST_F(ObjectContextTest, OneToManyWithinOneEntityFormsATree)
{
    Note *root = context.insert<Note>();
    std::vector<Item *> children;
    for (int i = 0; i < 5; ++i) {
        // Even positions become notes and odd ones tasks, so children 0, 2 and 4 are notes and 1
        // and 3 are tasks. The cast gives both branches of the conditional a common type.
        children.push_back(i % 2 ? static_cast<Item *>(context.insert<Task>()) : context.insert<Note>());
        children.back()->setParent(root);
    }
    EXPECT_EQ(root->children().size(), 5u);
    // Child 1 moves from the root to child 0 and is then removed there. It ends with no parent at
    // all; it does not fall back to the root. With child 2 removed as well, the root keeps 0, 3
    // and 4.
    children[1]->setParent(children[0]);
    children[0]->removeFromChildren(children[1]);
    root->removeFromChildren(children[2]);
    EXPECT_EQ(children[1]->parent(), nullptr);
    EXPECT_EQ(children[2]->parent(), nullptr);
    EXPECT_EQ(sorted(root->children().toVector()), sorted(std::vector<Item *>{children[0], children[3], children[4]}));
    for (Item *child : root->children())
        EXPECT_EQ(child->parent(), root);
}

TEST_F(ObjectContextTest, OneToOneWithinOneEntityLetsGoOfFormerPartners)
{
    Shelf *a = context.insert<Shelf>();
    Shelf *b = context.insert<Shelf>();
    Shelf *c = context.insert<Shelf>();
    a->setNext(b);
    EXPECT_EQ(b->previous(), a);
    c->setNext(b); // b's previous was a: a lets go
    EXPECT_EQ(a->next(), nullptr);
    EXPECT_EQ(b->previous(), c);
    // Before this, c points to b and a points to nothing. Setting the inverse side must both link
    // a to b and clear c's next.
    b->setPrevious(a); // from the other side
    EXPECT_EQ(a->next(), b);
    EXPECT_EQ(c->next(), nullptr);
    // Here a is both ends of the link: b loses its previous, and a becomes its own.
    a->setNext(a); // a chain of one
    EXPECT_EQ(a->previous(), a);
    EXPECT_EQ(b->previous(), nullptr);
    // Leaving the link to itself must clear a's previous as well as replace its next, although
    // both ends belong to the same object.
    a->setNext(c);
    EXPECT_EQ(a->previous(), nullptr);
    EXPECT_EQ(c->previous(), a);
}

TEST_F(ObjectContextTest, OneToOneBetweenEntities)
{
    Shelf *a = context.insert<Shelf>();
    Shelf *b = context.insert<Shelf>();
    Note *note = context.insert<Note>();
    Task *task = context.insert<Task>();
    a->setFavourite(note);
    EXPECT_EQ(note->favouriteOf(), a);
    // The note can be the favourite of one shelf only, so a loses it. In the next step the task
    // takes b from the note, this time set from the item's side.
    b->setFavourite(note);
    EXPECT_EQ(a->favourite(), nullptr);
    task->setFavouriteOf(b);
    EXPECT_EQ(b->favourite(), task);
    EXPECT_EQ(note->favouriteOf(), nullptr);
}

TEST_F(ObjectContextTest, ManyToManyKeepsBothSetsInStep)
{
    Tag *red = context.insert<Tag>();
    Tag *blue = context.insert<Tag>();
    Note *note = context.insert<Note>();
    Task *task = context.insert<Task>();
    note->addToTags(red);
    note->addToTags(red); // once only
    red->addToItems(task);
    blue->addToItems(task);
    EXPECT_EQ(sorted(red->items().toVector()), sorted(std::vector<Item *>{note, task}));
    EXPECT_EQ(sorted(task->tags().toVector()), sorted(std::vector<Tag *>{red, blue}));
    EXPECT_EQ(note->tags().size(), 1u);
    // Only the pair of task and red is undone: red keeps the note, and the task keeps blue.
    task->removeFromTags(red);
    EXPECT_EQ(red->items().toVector(), std::vector<Item *>{note});
    EXPECT_EQ(task->tags().toVector(), std::vector<Tag *>{blue});
    EXPECT_TRUE(blue->items().contains(task));
    EXPECT_FALSE(red->items().contains(task));
}

TEST_F(ObjectContextTest, DeletedObjectsLeaveFetchesAtOnceAndLetGoOfEveryRelationship)
{
    Shelf *shelf = context.insert<Shelf>();
    Shelf *next = context.insert<Shelf>();
    Note *note = context.insert<Note>();
    Task *child = context.insert<Task>();
    Tag *tag = context.insert<Tag>();
    shelf->setNext(next);
    shelf->setFavourite(note);
    note->setShelf(shelf);
    child->setParent(note);
    note->addToTags(tag);
    EXPECT_FALSE(note->removedFromContext());

    // The note holds a link of each kind by now: its shelf, the shelf that favours it, a child and
    // a tag. One deletion has to clear the far side of all four.
    note->deleteFromContext();
    EXPECT_TRUE(note->removedFromContext());
    // The child outlives its parent: deleting the note only empties the child's parent link.
    EXPECT_EQ(all<Item>(), std::vector<Item *>{child});
    EXPECT_TRUE(shelf->items().isEmpty());
    EXPECT_EQ(shelf->favourite(), nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(tag->items().isEmpty());
    EXPECT_EQ(note->shelf(), nullptr); // still allocated and readable
    EXPECT_TRUE(context.fetch(Item::fetchRequest()).size() == 1);
    note->deleteFromContext(); // nothing the second time
    // Deletion through the context does the same as through the object. The shelf still pointed to
    // next, whose previous must now be empty.
    context.deleteObject(shelf);
    EXPECT_EQ(next->previous(), nullptr);
    EXPECT_EQ(all<Shelf>(), std::vector<Shelf *>{next});

    // A deleted object takes no new values or links.
    testing::internal::CaptureStderr();
    note->setLabel(QStringLiteral("late"));
    next->setNext(shelf);
    // The captured text is dropped; what counts is that neither call changed anything. The label
    // was never set before, so a null label shows that the late value was refused.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(note->label().isNull());
    EXPECT_EQ(next->next(), nullptr);
}

TEST_F(ObjectContextTest, UserInfoKeepsValuesForTheDocument)
{
    context.userInfo().insert(QStringLiteral("template"), QStringLiteral("Screenplay"));
    // as_const selects the const overload, so the read side is tested apart from the one that
    // inserted.
    EXPECT_EQ(std::as_const(context).userInfo().value(QStringLiteral("template")), QVariant(QStringLiteral("Screenplay")));
}

// A copy driven only by the entity descriptions, the way a new revision copies its objects: insert by
// entity name, copy every attribute by key, then point each to-one relationship at the copy of its
// target. To-many sides follow from their inverses.
TEST_F(ObjectContextTest, IntrospectionAndAccessByKeyAreEnoughForAGenericCopy)
{
    Shelf *shelf = context.insert<Shelf>();
    Note *parent = context.insert<Note>();
    Task *child = context.insert<Task>();
    parent->setLabel(QStringLiteral("parent"));
    parent->setPosition(QPointF(1, 2));
    child->setPriority(9);
    child->setParent(parent);
    parent->setShelf(shelf);
    child->setFavouriteOf(shelf);

    // Maps each original to its copy, so that links can be translated once all copies exist.
    std::map<ManagedObject *, ManagedObject *> copies;
    // The fetch result is complete before the loop starts, so the copies inserted inside it are
    // not visited. It holds the note and the task but not the shelf, which is no Item.
    for (ManagedObject *original : context.fetch(FetchRequest(QStringLiteral("Item")))) {
        ManagedObject *copy = context.insertObject(original->entityName());
        for (const QString &key : original->entity().attributeNames())
            copy->setValue(original->value(key), key);
        copies[original] = copy;
    }
    // This needs a pass of its own: a target may come later in the fetch than the object pointing
    // to it, and would have no copy yet.
    for (const auto &[original, copy] : copies) {
        for (const QString &key : copy->entity().toOneRelationshipNames()) {
            ManagedObject *target = original->relatedObject(key);
            const auto mapped = copies.find(target);
            // A target outside the map gives null, whether it was null already or was not copied.
            // The child's parent becomes the parent's copy, but its favouriteOf is the shelf,
            // which has no copy. Linking the copy to the original shelf would take the favourite
            // away from the original child.
            copy->setRelatedObject(mapped == copies.end() ? nullptr : mapped->second, key);
        }
    }
    auto *parentCopy = static_cast<Note *>(copies[parent]);
    auto *childCopy = static_cast<Task *>(copies[child]);
    EXPECT_EQ(parentCopy->label(), QStringLiteral("parent"));
    EXPECT_EQ(parentCopy->position(), QPointF(1, 2));
    EXPECT_EQ(childCopy->priority(), 9);
    EXPECT_EQ(childCopy->parent(), parentCopy);
    // The loop never set children; the set follows from the child copy's parent link.
    EXPECT_EQ(parentCopy->children().toVector(), std::vector<Item *>{childCopy});
    EXPECT_EQ(parentCopy->shelf(), nullptr); // the shelf was not copied
    EXPECT_EQ(shelf->favourite(), child);    // nor taken from the original
    EXPECT_EQ(parent->children().toVector(), std::vector<Item *>{child});
}

TEST_F(ObjectContextTest, ATypedFetchMustNameAnEntityOfItsClass)
{
    ObjectContext old(TestModel::version1());
    old.insert<ShelfVersion1>();
    EXPECT_EQ(old.fetch(ShelfVersion1::fetchRequest()).size(), 1u);
    // The request promises Shelf objects but names its entity by a string. In this context of the
    // older model that entity does not yield the class Shelf, so the fetch must fail rather than
    // return pointers of the wrong type.
    EXPECT_THROW(old.fetch(TypedFetchRequest<Shelf>(QStringLiteral("Shelf"))), FatalErrorThrown);
}
