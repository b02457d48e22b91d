/*
 * Writes one small graph of shelves, tags, notes and tasks to a temporary store, then opens it
 * with on-demand loading and checks that reading, changing, undoing, saving and turning back into
 * faults give the same graph as a store read whole. SetUp leaves the file in path and its text
 * form in whole, and tests compare later snapshots with that text. A snapshot reads the objects
 * and their relationships, so a check that something is still a fault has to come before it. Tests
 * that save usually open the file a second time, because only a fresh context shows what was
 * really written. The last part uses models of its own to try entities with very many
 * relationships.
 */
#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UndoManager.h"
#include "support/FatalErrors.h"
#include "support/ResultMessages.h"

#include <QFile>

#include <algorithm>

using namespace StoreTestSupport;

namespace {

// A store read on demand behaves like one read whole: these tests open the same file both ways.
class FaultingTest : public testing::Test
{
protected:
    // Builds the graph whose numbers the tests rely on. Items 0, 2 and 4 are notes and 1, 3 and 5
    // are tasks; items 0 to 3 stand on the left shelf, 4 and 5 on the right. Item 0 is the parent
    // of the other five and the favourite of the right shelf. Changing any of this changes the
    // sizes and labels expected further down.
    void SetUp() override
    {
        TestModel::registerTransformers();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("store"));
        auto context = openStore(path);
        ASSERT_TRUE(context);
        // Taken away before the first insert, so that building the graph records no undo steps.
        context->setUndoManager(nullptr);
        Shelf *left = context->insert<Shelf>();
        left->setName(QStringLiteral("left"));
        Shelf *right = context->insert<Shelf>();
        right->setName(QStringLiteral("right"));
        // Only one link is made by hand; the tests later read it back from the other end as
        // right->previous().
        left->setNext(right);
        Tag *red = context->insert<Tag>();
        red->setName(QStringLiteral("red"));
        Tag *blue = context->insert<Tag>();
        blue->setName(QStringLiteral("blue"));
        Note *top = nullptr;
        for (int i = 0; i < 6; ++i) {
            // Task and Note pointers have no common type for the conditional operator, so one
            // branch is cast to Item and the other converts to it.
            Item *item = i % 2 ? static_cast<Item *>(context->insert<Task>()) : context->insert<Note>();
            item->setLabel(QStringLiteral("item %1").arg(i));
            item->setCount(i);
            item->setShelf(i < 4 ? left : right);
            // Tasks 1, 3 and 5 get priorities 1, 0 and 2 from i % 3, so a fetch for priority 1
            // starts with exactly one match.
            if (auto *task = dynamic_cast<Task *>(item))
                task->setPriority(i % 3);
            if (i == 0)
                top = static_cast<Note *>(item);
            else
                item->setParent(top);
            // Even items are blue and odd ones red, and item 5 gets blue as well. Blue therefore
            // has four members (0, 2, 4, 5) and red three (1, 3, 5), and item 5 is the one item
            // with two tags.
            item->addToTags(i % 2 ? red : blue);
            if (i == 5)
                item->addToTags(blue);
        }
        right->setFavourite(top);
        ASSERT_EQ(failureMessage(context->save()), QString());
        // Taken after the save and compared as text, so two contexts agree when their snapshots
        // are equal, whichever way they were opened.
        whole = TestModel::snapshot(*context);
    }

    std::unique_ptr<ObjectContext> openOnDemand() { return openOnDemand(path); }
    // Answers null after recording a test failure when the store does not open, so callers assert
    // the pointer before they use it.
    std::unique_ptr<ObjectContext> openOnDemand(const QString &storePath)
    {
        StoreOpenOptions options;
        options.loading = StoreOpenOptions::Loading::OnDemand;
        auto opened = ObjectContext::open(storePath, TestModel::current(), options);
        if (!opened) {
            ADD_FAILURE() << opened.error().message().toStdString();
            return nullptr;
        }
        return std::move(opened).value();
    }

    // A copy of the store as first written, for one case of a table.
    QString copyOfStore(int index)
    {
        // QFile::copy does not overwrite an existing file, so an index may be used only once
        // within a test. The folder belongs to one fixture object, hence other tests may use the
        // same numbers.
        const QString copy = folder.filePath(QStringLiteral("case-%1").arg(index));
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    }

    // Looks an object up by the value of one key and answers null when there is no match or more
    // than one. The key becomes part of the predicate's text while the name is passed as an
    // argument, so the key must be a plain property name. The predicate can cause the object found
    // to be read, so this is not the way to get hold of a fault.
    template<class T>
    static T *named(ObjectContext &context, const QString &key, const QString &name)
    {
        TypedFetchRequest<T> request = T::fetchRequest();
        request.setPredicate(Predicate(key + QStringLiteral(" == %@"), {name}));
        const std::vector<T *> found = context.fetch(request);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The contexts are locals of the test bodies and of SetUp, so they are gone before these
    // members are destroyed and the folder with the store files is removed.
    MainQueueTestDriver queue;
    QTemporaryDir folder;
    QString path;
    QString whole; // the snapshot of the store as written
};

} // namespace

TEST_F(FaultingTest, OpenReadsNothingAndEveryObjectReadsAsItWasWritten)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    // The pointers are kept across the snapshot below: the same six objects must first be faults
    // and then be read in place, not replaced by others.
    const std::vector<Item *> items = context->fetch(Item::fetchRequest());
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](const Item *item) { return item->isFault(); }))
        << "a fetch without predicate answers faults";
    EXPECT_EQ(TestModel::snapshot(*context), whole);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const Item *item) { return item->isFault(); }));
    EXPECT_EQ(failureMessage(context->validate()), QString());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(context->loadFailure());
}

TEST_F(FaultingTest, EachKindOfPropertyFiresTheFaultWithTheStoredValue)
{
    // The expected texts are those of item 2: count 2, left shelf because 2 < 4, parent item 0,
    // and blue as its single tag because 2 is even. With only one tag, taking the front of the set
    // does not depend on its order.
    const struct
    {
        const char *what;
        std::function<QString(Item &)> touch;
        QString expected;
    } cases[] = {
        {"an attribute", [](Item &item) { return item.label(); }, QStringLiteral("item 2")},
        {"an attribute by key", [](Item &item) { return item.value(QStringLiteral("count")).toString(); }, QStringLiteral("2")},
        {"a to-one", [](Item &item) { return item.shelf()->name(); }, QStringLiteral("left")},
        {"a to-one by key",
         [](Item &item) { return static_cast<Item *>(item.relatedObject(QStringLiteral("parent")))->label(); },
         QStringLiteral("item 0")},
        {"a many-to-many", [](Item &item) { return item.tags().toVector().front()->name(); }, QStringLiteral("blue")},
    };
    // A context for each case, so that a property read by one case cannot have filled in the
    // object for the next.
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        auto context = openOnDemand();
        ASSERT_TRUE(context);
        TypedFetchRequest<Item> request = Item::fetchRequest();
        request.setPredicate(Predicate(QStringLiteral("count == 2")));
        const std::vector<Item *> found = context->fetch(request);
        ASSERT_EQ(found.size(), 1u) << "the predicate runs on stored rows";
        Item &item = *found.front();
        EXPECT_EQ(test.touch(item), test.expected);
        EXPECT_FALSE(item.isFault());
        EXPECT_EQ(failureMessage(context->validate()), QString());
    }
}

// Walks the graph from shelf to items, along the shelf chain and from a tag to its items.
// Relationships are entered from the side that does not store the link as well as from the side
// that does, and the two sides must answer the same pointers.
TEST_F(FaultingTest, ToManyRelationshipsAndInversesReadTheirMembersAsFaults)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    Shelf *left = named<Shelf>(*context, QStringLiteral("name"), QStringLiteral("left"));
    ASSERT_NE(left, nullptr);
    const std::vector<Item *> onLeft = left->items().toVector();
    ASSERT_EQ(onLeft.size(), 4u);
    // Checked before the loop below, whose shelf() calls read the items. Reading the set must make
    // its members known without reading their values.
    EXPECT_TRUE(std::all_of(onLeft.begin(), onLeft.end(), [](const Item *item) { return item->isFault(); }));
    for (Item *item : onLeft)
        EXPECT_EQ(item->shelf(), left);

    // The unstored side of a one-to-one pair, read from the side that stores it.
    Shelf *right = left->next();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->previous(), left);
    EXPECT_EQ(right->favourite()->label(), QStringLiteral("item 0"));
    EXPECT_EQ(right->favourite()->favouriteOf(), right);
    // An inverse with no partner must come back as null. The left shelf starts the chain, so
    // nothing has it as its next.
    EXPECT_EQ(left->previous(), nullptr);

    // A to-many inverse of a to-one within one entity, and the inverse side of a many-to-many.
    Item *top = right->favourite();
    // Items 1 to 5 have item 0 as their parent; item 0 itself has none and is not counted.
    EXPECT_EQ(top->children().size(), 5u);
    Tag *blue = named<Tag>(*context, QStringLiteral("name"), QStringLiteral("blue"));
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->items().size(), 4u);
    EXPECT_TRUE(blue->items().contains(top));
    EXPECT_EQ(failureMessage(context->validate()), QString());
}

// Reading one relationship of many objects at once must link exactly what reading it object by object
// links: the to-many sets (within one entity and across entities, members of every kind), the unstored
// side of one-to-one pairs (set or empty), and a many-to-many, which reads object by object.
TEST_F(FaultingTest, ARelationshipReadForManyObjectsAtOnceReadsAsEachObjectAlone)
{
    const struct
    {
        const char *entity;
        const char *relationship;
    } cases[] = {
        {"Shelf", "items"}, {"Shelf", "previous"}, {"Item", "children"}, {"Item", "favouriteOf"}, {"Item", "tags"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.relationship);
        auto context = openOnDemand();
        ASSERT_TRUE(context);
        const std::vector<ManagedObject *> objects = context->fetch(FetchRequest(QString::fromLatin1(test.entity)));
        ASSERT_FALSE(objects.empty());
        // Reads one relationship for the whole list first, and the snapshot that follows reads
        // whatever is left one object at a time. Equal text therefore shows that the two ways of
        // reading fit together without a link lost or made twice.
        context->loadRelationship(objects, QString::fromLatin1(test.relationship));
        EXPECT_EQ(TestModel::snapshot(*context), whole);
        EXPECT_EQ(failureMessage(context->validate()), QString());
        EXPECT_FALSE(context->loadFailure());
    }
}

// More objects than one read of the store takes: every group links its own, none is left unread or
// linked to another's partner.
TEST_F(FaultingTest, ARelationshipReadAtOnceCoversObjectsBeyondOneReadsWorth)
{
    // Kept apart from the fixture's store because it needs far more objects; written holds its
    // snapshot in the way whole does for the small one.
    const QString bigPath = folder.filePath(QStringLiteral("big"));
    QString written;
    {
        auto context = openStore(bigPath);
        ASSERT_TRUE(context);
        context->setUndoManager(nullptr);
        std::vector<Item *> tops;
        for (int i = 0; i < 3; ++i) {
            tops.push_back(context->insert<Note>());
            tops.back()->setLabel(QStringLiteral("top %1").arg(i));
        }
        Shelf *before = nullptr;
        // Which parent an item gets follows from two remainders. Item 1 goes under top 0; item 7
        // is a multiple of 7 and odd, so it goes under top 2; item 14 is even and goes under top
        // 1; items 10 and 70 get none. Over 700 items this gives groups of 540, 40 and 50, with 70
        // items left without a parent.
        for (int i = 0; i < 700; ++i) {
            Item *item = i % 2 ? static_cast<Item *>(context->insert<Task>()) : context->insert<Note>();
            item->setLabel(QStringLiteral("item %1").arg(i));
            // Uneven groups: most under the first, some under the others, every tenth under none.
            if (i % 10 != 0)
                item->setParent(tops[std::size_t(i % 7 == 0 ? 1 + i % 2 : 0)]);
            // The first 300 passes also build one long chain of shelves. It has 299 links, the
            // first shelf has no previous and the last no next, so the one-to-one case covers both
            // set and empty partners.
            if (i < 300) {
                Shelf *shelf = context->insert<Shelf>();
                shelf->setName(QStringLiteral("shelf %1").arg(i));
                if (before)
                    before->setNext(shelf);
                before = shelf;
            }
        }
        ASSERT_EQ(failureMessage(context->save()), QString());
        written = TestModel::snapshot(*context);
    }
    // Every object, or a few far apart from each other (with the parents): the store reads the links of
    // close objects together and of distant ones apart.
    const struct
    {
        const char *relationship;
        // The step used to pick objects out of the combined list: 1 takes them all, 97 takes
        // indexes 0, 97 and so on to 970, which is 11 objects, and 89 takes 12, up to 979.
        std::size_t every;
    } cases[] = {{"children", 1}, {"previous", 1}, {"children", 97}, {"previous", 89}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.relationship);
        SCOPED_TRACE(test.every);
        auto context = openOnDemand(bigPath);
        ASSERT_TRUE(context);
        std::vector<ManagedObject *> all = context->fetch(FetchRequest(QStringLiteral("Item")));
        const std::vector<ManagedObject *> shelves = context->fetch(FetchRequest(QStringLiteral("Shelf")));
        all.insert(all.end(), shelves.begin(), shelves.end());
        // Three tops and 700 items make 703 objects of entity Item, and the 300 shelves bring the
        // list to 1003. Items come first and shelves after them, so a call below is given objects
        // of both entities whichever relationship it names.
        ASSERT_EQ(all.size(), 1003u);
        std::vector<ManagedObject *> objects;
        for (std::size_t i = 0; i < all.size(); i += test.every)
            objects.push_back(all[i]);
        // The tops own the children sets, and a wide step could pass over them, so they are added
        // by name. With a step of 1 they are already in the list and so appear twice, which must
        // not link anything twice.
        for (int i = 0; i < 3; ++i) {
            objects.push_back(named<Item>(*context, QStringLiteral("label"), QStringLiteral("top %1").arg(i)));
            ASSERT_NE(objects.back(), nullptr);
        }
        context->loadRelationship(objects, QString::fromLatin1(test.relationship));
        EXPECT_EQ(TestModel::snapshot(*context), written);
        EXPECT_EQ(failureMessage(context->validate()), QString());
        EXPECT_FALSE(context->loadFailure());
    }
}

// The fetches have no sort descriptors, so the test does not assume which item is in which place.
// It asserts only what holds in any order, such as moved being on the other shelf afterwards.
TEST_F(FaultingTest, ChangesThroughUnreadSidesKeepEveryInverseRight)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    std::vector<Item *> items = context->fetch(Item::fetchRequest());
    std::vector<Shelf *> shelves = context->fetch(Shelf::fetchRequest());
    std::vector<Tag *> tags = context->fetch(Tag::fetchRequest());
    ASSERT_EQ(shelves.size(), 2u);
    ASSERT_EQ(tags.size(), 2u);
    // Nothing is read before the changes: each one must read the sides it touches.
    Item *moved = items.front();
    Shelf *from = moved->shelf();
    // There are two shelves, so the one that is not the current shelf is a real move whatever
    // order the fetch gave. That is also why the final snapshot must differ from whole.
    Shelf *to = from == shelves[0] ? shelves[1] : shelves[0];
    Item *other = items.back();
    other->setShelf(to);
    moved->setShelf(to);
    to->setFavourite(items[1]);
    tags[0]->addToItems(items[2]);
    // Taking the front tag needs no check for an empty set, because SetUp gives an item at least
    // one tag.
    items[3]->removeFromTags(items[3]->tags().toVector().front());
    items[4]->setParent(nullptr);
    EXPECT_EQ(failureMessage(context->validate()), QString());
    EXPECT_TRUE(to->items().contains(moved));
    EXPECT_FALSE(from->items().contains(moved));
    EXPECT_EQ(items[1]->favouriteOf(), to);
    EXPECT_TRUE(items[2]->tags().contains(tags[0]));

    const QString changed = TestModel::snapshot(*context);
    ASSERT_EQ(failureMessage(context->save()), QString());
    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(TestModel::snapshot(*reopened), changed);
    EXPECT_NE(changed, whole);
}

// Deletes item 0, the object with the most links: five children, the right shelf's favourite, a
// shelf and a tag. Two saves are made, one after the deletion and one after its undo, and the file
// is read back after both.
TEST_F(FaultingTest, DeletingAFaultUnlinksItSavesAndUndoBringsBackTheSameObject)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    TypedFetchRequest<Note> request = Note::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("count == 0")));
    std::vector<Note *> found = context->fetch(request);
    ASSERT_EQ(found.size(), 1u);
    Note *top = found.front();
    context->deleteObject(top);
    EXPECT_TRUE(top->removedFromContext());
    EXPECT_EQ(failureMessage(context->validate()), QString());
    ASSERT_EQ(failureMessage(context->save()), QString());
    // Taken from the context after the save and compared with a fresh read of the file, so a link
    // to the deleted object left on either side would show as a difference.
    const QString afterDelete = TestModel::snapshot(*context);
    {
        const auto reopened = openStore(path);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(TestModel::snapshot(*reopened), afterDelete);
        const std::vector<Item *> items = reopened->fetch(Item::fetchRequest());
        EXPECT_EQ(items.size(), 5u);
        for (Item *item : items)
            EXPECT_EQ(item->parent(), nullptr);
        EXPECT_EQ(named<Shelf>(*reopened, QStringLiteral("name"), QStringLiteral("right"))->favourite(), nullptr);
    }

    // The deletion has already been saved, so undo brings the object back only in memory, and the
    // second save is what puts its row and its links back into the file. The pointer held since
    // before the deletion must be the one that returns.
    context->undoManager()->undo();
    EXPECT_FALSE(top->removedFromContext());
    EXPECT_EQ(top->label(), QStringLiteral("item 0"));
    EXPECT_EQ(top->children().size(), 5u);
    ASSERT_EQ(failureMessage(context->save()), QString());
    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(TestModel::snapshot(*reopened), whole);
}

TEST_F(FaultingTest, SavingWritesWhatChangedAndNeverAFault)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    Task *task = named<Task>(*context, QStringLiteral("label"), QStringLiteral("item 3"));
    ASSERT_NE(task, nullptr);
    // The left shelf holds items 0 to 3. Item 3 is the task itself and is read, which leaves three
    // members that are still faults; the count after the save must again be 3, since saving must
    // not read them.
    const std::vector<Item *> siblings = task->shelf()->items().toVector(); // faults, linked in memory
    task->setDone(true);
    ASSERT_TRUE(context->hasChanges());
    ObjectChangesPointer saved;
    // The observer is registered for this context only and must be in place before save(), as the
    // notification is the source of the list of written objects. The registration object has to
    // stay alive until then.
    ObserverRegistration registration(NotificationCenter::defaultCenter(),
                                       NotificationCenter::defaultCenter().addObserver(
                                           ObjectContext::didSaveNotification, context.get(),
                                           [&](const Notification &n) { saved = ObjectContext::changesIn(n); }));
    ASSERT_EQ(failureMessage(context->save()), QString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->updated, std::vector<ManagedObject *>{task});
    EXPECT_TRUE(saved->inserted.empty());
    EXPECT_EQ(std::count_if(siblings.begin(), siblings.end(), [](const Item *item) { return item->isFault(); }), 3);

    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    Task *stored = named<Task>(*reopened, QStringLiteral("label"), QStringLiteral("item 3"));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->done());
    // The reopened store is changed back in memory only and is not saved. If the flag was the
    // single difference in the file, its snapshot now equals the one taken in SetUp.
    stored->setDone(false);
    EXPECT_EQ(TestModel::snapshot(*reopened), whole) << "nothing else was written";
}

TEST_F(FaultingTest, FetchesSeeUnsavedChangesAndNewObjects)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    // Answers the counts of the matching tasks in ascending order, so results can be compared as
    // plain lists. No task is given a flag in this test, so the second half of the predicate holds
    // for all of them and the priority decides.
    const auto priorityOne = [&] {
        TypedFetchRequest<Task> request = Task::fetchRequest();
        request.setPredicate(Predicate(QStringLiteral("priority == 1 AND flag == nil")));
        request.setSortDescriptors({{QStringLiteral("count"), true}});
        std::vector<qint64> counts;
        for (Task *task : context->fetch(request))
            counts.push_back(task->count());
        return counts;
    };
    EXPECT_EQ(priorityOne(), (std::vector<qint64>{1})); // tasks 1, 3, 5 have priorities 1, 0, 2
    // From here the file and the memory disagree both ways. Item 5 is stored with priority 2 but
    // now has 1, so it must be found; item 1 is stored with 1 but now has 0, so it must be left
    // out. A fetch that trusted the stored rows alone would answer 1 instead of 5.
    named<Task>(*context, QStringLiteral("label"), QStringLiteral("item 5"))->setPriority(1);
    named<Task>(*context, QStringLiteral("label"), QStringLiteral("item 1"))->setPriority(0);
    Task *added = context->insert<Task>();
    added->setPriority(1);
    added->setCount(9);
    EXPECT_EQ(priorityOne(), (std::vector<qint64>{5, 9}));
    // The stored items all have a shelf, so the one match is the task just inserted, which has no
    // row yet. After it is deleted the count must fall to 0.
    TypedFetchRequest<Item> withoutShelf = Item::fetchRequest();
    withoutShelf.setPredicate(Predicate(QStringLiteral("shelf == nil")));
    EXPECT_EQ(context->count(withoutShelf), 1u);
    context->deleteObject(added);
    EXPECT_EQ(priorityOne(), (std::vector<qint64>{5}));
    EXPECT_EQ(context->count(withoutShelf), 0u);
    EXPECT_EQ(failureMessage(context->validate()), QString());
}

namespace {

// What fetchValues answers as text, and the same got by fetching and reading each object's getter.
QStringList labelsOf(const std::vector<std::pair<Item *, QVariant>> &found)
{
    QStringList labels;
    // Writes an entry as identity and value, such as "7=item 2". An invalid value becomes nil, the
    // same text that labelsRead gives a null label, so lists from the two functions can be
    // compared directly.
    for (const auto &[item, value] : found)
        labels << QStringLiteral("%1=%2").arg(item->objectId()).arg(value.isValid() ? value.toString() : QStringLiteral("nil"));
    return labels;
}

// Calls the getter, which reads a fault, so it may run only after the checks that objects are
// still faults.
QStringList labelsRead(const std::vector<Item *> &found)
{
    QStringList labels;
    for (Item *item : found)
        labels << QStringLiteral("%1=%2").arg(item->objectId()).arg(item->label().isNull() ? QStringLiteral("nil") : item->label());
    return labels;
}

} // namespace

TEST_F(FaultingTest, FetchedValuesAreWhatTheGettersAnswerAndLeaveFaultsUnread)
{
    // An empty format means no predicate at all. The sort, when asked for, is by count from high
    // to low, so the case with count > 2 lists items 5, 4 and 3.
    const auto request = [](const QString &format, const std::vector<PredicateArgument> &arguments = {}, bool sorted = false) {
        TypedFetchRequest<Item> made = Item::fetchRequest();
        if (!format.isEmpty())
            made.setPredicate(Predicate(format, arguments));
        if (sorted)
            made.setSortDescriptors({{QStringLiteral("count"), false}});
        return made;
    };
    const struct
    {
        const char *what;
        // A function rather than a finished request, because the shelf case needs the left shelf
        // of the very context it is run on. The test therefore makes the request anew for the
        // whole store and for the one read on demand.
        std::function<TypedFetchRequest<Item>(ObjectContext &)> make;
        bool faultsStay; // the objects found are neither judged nor sorted in memory
    } cases[] = {
        {"every object of every kind", [&](ObjectContext &) { return request({}); }, true},
        {"an equality run in SQL", [&](ObjectContext &) { return request(QStringLiteral("count == 2")); }, false},
        {"an unread set narrowed in SQL",
         [&](ObjectContext &context) { return request(QStringLiteral("shelf == %@"), {named<Shelf>(context, QStringLiteral("name"), QStringLiteral("left"))}); },
         false},
        {"a comparison judged in memory, sorted", [&](ObjectContext &) { return request(QStringLiteral("count > 2"), {}, true); }, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        auto whole = openStore(path);
        ASSERT_TRUE(whole);
        const QStringList expected = labelsRead(whole->fetch(test.make(*whole)));
        ASSERT_FALSE(expected.isEmpty());
        auto context = openOnDemand();
        ASSERT_TRUE(context);
        // Must come before the fetch that feeds labelsRead, as the getters there would read the
        // objects whose fault state is checked next.
        const std::vector<std::pair<Item *, QVariant>> found = context->fetchValues(test.make(*context), QStringLiteral("label"));
        if (test.faultsStay) {
            EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](const auto &entry) { return entry.first->isFault(); }));
        }
        EXPECT_EQ(labelsOf(found), labelsRead(context->fetch(test.make(*context)))) << "in the order of fetch()";
        EXPECT_EQ(labelsOf(whole->fetchValues(test.make(*whole), QStringLiteral("label"))), expected);
        // Two contexts opened in different ways need not list unsorted results in the same order,
        // so they are compared after sorting. Within one context the order is compared as it is.
        const auto sorted = [](QStringList labels) {
            labels.sort();
            return labels;
        };
        EXPECT_EQ(sorted(labelsOf(found)), sorted(expected)) << "as the store read whole answers";
        EXPECT_FALSE(context->loadFailure());
    }
}

// Makes a changed label, a cleared one, a deletion and a new object, none of them saved, and
// expects fetchValues to answer the state in memory. The second half counts how many objects such
// a call leaves unread.
TEST_F(FaultingTest, FetchedValuesSeeUnsavedChangesAndFireOnlyWhatNeedsIt)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    TypedFetchRequest<Item> item3 = Item::fetchRequest();
    item3.setPredicate(Predicate(QStringLiteral("count == 3")));
    Item *renamed = context->fetch(item3).front();
    renamed->setLabel(QStringLiteral("renamed"));
    Item *cleared = named<Item>(*context, QStringLiteral("label"), QStringLiteral("item 4"));
    ASSERT_NE(cleared, nullptr);
    // A null string stands for no value, so this item must be answered with an invalid QVariant,
    // shown as nil, and not be dropped from the result.
    cleared->setLabel(QString());
    Item *deleted = named<Item>(*context, QStringLiteral("label"), QStringLiteral("item 2"));
    ASSERT_NE(deleted, nullptr);
    context->deleteObject(deleted);
    Note *added = context->insert<Note>();
    added->setLabel(QStringLiteral("added"));

    const std::vector<std::pair<Item *, QVariant>> found = context->fetchValues(Item::fetchRequest(), QStringLiteral("label"));
    EXPECT_EQ(labelsOf(found), labelsRead(context->fetch(Item::fetchRequest())));
    QStringList values;
    for (const auto &[item, value] : found)
        values << (value.isValid() ? value.toString() : QStringLiteral("nil"));
    values.sort();
    // Of the six stored items, item 2 is deleted, item 3 is renamed and item 4 has no label; with
    // the added note that makes six values again.
    EXPECT_EQ(values, (QStringList{QStringLiteral("added"), QStringLiteral("item 0"), QStringLiteral("item 1"),
                                   QStringLiteral("item 5"), QStringLiteral("nil"), QStringLiteral("renamed")}));

    // Opens the same file again. The first context did not save, so its changes are unknown here
    // and the items still have the labels from SetUp.
    auto fresh = openOnDemand();
    ASSERT_TRUE(fresh);
    Item *touched = named<Item>(*fresh, QStringLiteral("label"), QStringLiteral("item 5"));
    ASSERT_NE(touched, nullptr);
    touched->setLabel(QStringLiteral("ITEM 5"));
    std::size_t unread = 0;
    for (const auto &[item, value] : fresh->fetchValues(Item::fetchRequest(), QStringLiteral("label"))) {
        if (item == touched) {
            EXPECT_EQ(value, QVariant(QStringLiteral("ITEM 5")));
        }
        unread += item->isFault() ? 1 : 0;
    }
    // Six items less the one read through its lookup and change. The values of the other five have
    // to come from their rows without filling in the objects.
    EXPECT_EQ(unread, 5u) << "only the changed object is read";
    EXPECT_EQ(failureMessage(fresh->validate()), QString());
}

TEST_F(FaultingTest, AFilterOnFetchedValuesJudgesTheValueAsItIsNow)
{
    // The comparison is case-sensitive, so "ITEM 5" fails although the row still says "item 5". A
    // filter applied to the stored label would wrongly keep that item.
    const auto startsWithItem = [](const QVariant &value) { return value.toString().startsWith(QStringLiteral("item")); };
    for (const bool onDemand : {true, false}) {
        SCOPED_TRACE(onDemand ? "read on demand" : "read whole");
        auto context = onDemand ? openOnDemand() : openStore(path);
        ASSERT_TRUE(context);
        Item *shouted = named<Item>(*context, QStringLiteral("label"), QStringLiteral("item 5"));
        Item *renamed = named<Item>(*context, QStringLiteral("label"), QStringLiteral("item 2"));
        ASSERT_TRUE(shouted && renamed);
        shouted->setLabel(QStringLiteral("ITEM 5")); // stored as "item 5"
        renamed->setLabel(QStringLiteral("item two"));
        Note *added = context->insert<Note>();
        added->setLabel(QStringLiteral("item added"));
        context->insert<Task>()->setLabel(QStringLiteral("other"));

        QStringList values;
        std::size_t unread = 0;
        for (const auto &[item, value] : context->fetchValues(Item::fetchRequest(), QStringLiteral("label"), startsWithItem)) {
            values << value.toString();
            unread += item->isFault() ? 1 : 0;
        }
        values.sort();
        EXPECT_EQ(values, (QStringList{QStringLiteral("item 0"), QStringLiteral("item 1"), QStringLiteral("item 3"),
                                       QStringLiteral("item 4"), QStringLiteral("item added"), QStringLiteral("item two")}));
        // On demand, the faults among the answers are items 0, 1, 3 and 4. The renamed item was
        // read when it was changed, and the added note was never a fault. A store read whole has
        // no faults, hence 0.
        EXPECT_EQ(unread, onDemand ? 4u : 0u);

        TypedFetchRequest<Item> small = Item::fetchRequest();
        // Items 0 and 1 pass the count, and so do both new objects, whose count was never set and
        // is below 2. The label filter then drops the task called "other", which leaves three.
        small.setPredicate(Predicate(QStringLiteral("count < 2")));
        QStringList judged;
        for (const auto &[item, value] : context->fetchValues(small, QStringLiteral("label"), startsWithItem))
            judged << value.toString();
        judged.sort();
        EXPECT_EQ(judged, (QStringList{QStringLiteral("item 0"), QStringLiteral("item 1"), QStringLiteral("item added")}))
            << "the predicate and the filter both hold";
        EXPECT_EQ(failureMessage(context->validate()), QString());
    }
}

TEST_F(FaultingTest, ADamagedFetchedValueIsNilAndReported)
{
    // SQLite keeps text that is not a number in a column meant for numbers, so the row stays
    // readable as SQL while its count cannot be turned into an integer. It is changed before the
    // context is opened.
    runSql(path, QStringLiteral("UPDATE Task SET count = 'many' WHERE label = 'item 3'"));
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    QStringList counts;
    for (const auto &[item, value] : context->fetchValues(Item::fetchRequest(), QStringLiteral("count")))
        counts << (value.isValid() ? value.toString() : QStringLiteral("nil"));
    counts.sort();
    EXPECT_EQ(counts, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                   QStringLiteral("5"), QStringLiteral("nil")}));
    // One bad value must not end the fetch: the other five counts are answered, the bad one is
    // nil, and the context keeps an error that names the entity and the attribute.
    ASSERT_TRUE(context->loadFailure());
    EXPECT_EQ(context->loadFailure()->kind(), StoreError::Kind::Damaged);
    EXPECT_TRUE(context->loadFailure()->message().contains(QStringLiteral("Task.count"))) << context->loadFailure()->message().toStdString();
}

TEST_F(FaultingTest, ADamagedRowIsReportedWhenReadAndEndsNothing)
{
    runSql(path, QStringLiteral("UPDATE Task SET count = 'many' WHERE label = 'item 3'"));
    runSql(path, QStringLiteral("UPDATE Note SET shelf = 999999 WHERE label = 'item 4'"));
    auto context = openOnDemand();
    ASSERT_TRUE(context) << "open reads no row";
    EXPECT_FALSE(context->loadFailure());
    // The lookup goes by label, which is intact, so the damaged row is still found and only its
    // count is lost.
    Task *task = named<Task>(*context, QStringLiteral("label"), QStringLiteral("item 3"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->value(QStringLiteral("count")), QVariant());
    ASSERT_TRUE(context->loadFailure());
    EXPECT_EQ(context->loadFailure()->kind(), StoreError::Kind::Damaged);
    EXPECT_TRUE(context->loadFailure()->message().contains(QStringLiteral("Task.count"))) << context->loadFailure()->message().toStdString();
    // Takes the first failure out of the context, so that the check after the next read sees the
    // failure of that read and not this one.
    ASSERT_TRUE(context->takeLoadFailure());
    EXPECT_FALSE(context->loadFailure());

    Note *note = named<Note>(*context, QStringLiteral("label"), QStringLiteral("item 4"));
    ASSERT_NE(note, nullptr);
    // The stored identity belongs to no shelf. The relationship reads as empty and the failure is
    // kept in the context, so the graph in memory still passes validate().
    EXPECT_EQ(note->shelf(), nullptr);
    ASSERT_TRUE(context->loadFailure());
    EXPECT_TRUE(context->loadFailure()->message().contains(QStringLiteral("does not exist")));
    EXPECT_EQ(failureMessage(context->validate()), QString());
}

namespace {

// A store read from its original until the first save, which copies it to the store's own path.
std::unique_ptr<ObjectContext> openOverOriginal(const QString &path, const QString &original)
{
    StoreOpenOptions options;
    options.loading = StoreOpenOptions::Loading::OnDemand;
    // The path given to open is where the store will live, and this option names the file to read
    // meanwhile. The two must differ for the original to stay as it is.
    options.readUntilFirstSave = original;
    auto opened = ObjectContext::open(path, TestModel::current(), options);
    if (!opened) {
        ADD_FAILURE() << opened.error().message().toStdString();
        return nullptr;
    }
    return std::move(opened).value();
}

// Answers the whole file for a byte-by-byte comparison, and an empty array when it cannot be
// opened.
QByteArray fileBytesOfFaultingTest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Follows the working file through its stages: absent after open, absent after a save with nothing
// to write, present after the first real save, and updated in place by the next one. The bytes of
// the original are compared after both writing saves.
TEST_F(FaultingTest, AStoreOverItsOriginalCopiesItAtTheFirstSaveThatWritesAndNeverWritesTheOriginal)
{
    const QByteArray original = fileBytesOfFaultingTest(path);
    const QString working = folder.filePath(QStringLiteral("working"));
    auto context = openOverOriginal(working, path);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->storePath(), working);
    EXPECT_FALSE(QFileInfo::exists(working)) << "open copies nothing";

    Task *task = named<Task>(*context, QStringLiteral("label"), QStringLiteral("item 3"));
    ASSERT_NE(task, nullptr);
    // The task has been read by now, so this also shows that reading an object does not count as a
    // change worth copying for.
    ASSERT_EQ(failureMessage(context->save()), QString());
    EXPECT_FALSE(QFileInfo::exists(working)) << "a save without changes copies nothing";

    task->setDone(true);
    ASSERT_EQ(failureMessage(context->save()), QString());
    ASSERT_TRUE(QFileInfo::exists(working)) << "the first save that writes copies the original";
    EXPECT_EQ(fileBytesOfFaultingTest(path), original) << "the original is never written";
    // Objects not read before the copy are read from it.
    EXPECT_EQ(named<Shelf>(*context, QStringLiteral("name"), QStringLiteral("right"))->favourite()->label(),
              QStringLiteral("item 0"));
    task->setPriority(2);
    ASSERT_EQ(failureMessage(context->save()), QString());
    EXPECT_EQ(fileBytesOfFaultingTest(path), original);
    EXPECT_FALSE(context->loadFailure());

    const auto reopened = openStore(working);
    ASSERT_TRUE(reopened);
    Task *stored = named<Task>(*reopened, QStringLiteral("label"), QStringLiteral("item 3"));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->done());
    EXPECT_EQ(stored->priority(), 2);
    // Puts back what item 3 had at first, not done and priority 3 % 3 = 0, in memory only. The
    // remaining text must then equal the snapshot of the original.
    stored->setDone(false);
    stored->setPriority(0);
    EXPECT_EQ(TestModel::snapshot(*reopened), whole) << "the copy holds the original and the two changes only";
}

TEST_F(FaultingTest, AFailedFirstCopyKeepsTheChangesAndReadingTheOriginal)
{
    const QByteArray original = fileBytesOfFaultingTest(path);
    const QString working = folder.filePath(QStringLiteral("working"));
    auto context = openOverOriginal(working, path);
    ASSERT_TRUE(context);
    Task *task = named<Task>(*context, QStringLiteral("label"), QStringLiteral("item 3"));
    ASSERT_NE(task, nullptr);
    task->setDone(true);
    // Something in the copy's place: the copy cannot be made.
    ASSERT_TRUE(QDir().mkpath(working));
    // The directory now standing at the working path makes the first copy fail. The error comes
    // back as a result, and the context must stay usable: the change is still pending and unread
    // objects are still read from the original.
    const auto failed = context->save();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message().startsWith(QStringLiteral("The document could not be saved")))
        << failed.error().message().toStdString();
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(fileBytesOfFaultingTest(path), original);
    EXPECT_EQ(named<Shelf>(*context, QStringLiteral("name"), QStringLiteral("right"))->favourite()->label(),
              QStringLiteral("item 0"))
        << "faults still read the original";

    // QDir::rmdir removes only an empty directory, so this also shows that the failed save left
    // nothing inside it. The same context can then save without the change being made again.
    ASSERT_TRUE(QDir().rmdir(working));
    ASSERT_EQ(failureMessage(context->save()), QString());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(fileBytesOfFaultingTest(path), original);
    const auto reopened = openStore(working);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(named<Task>(*reopened, QStringLiteral("label"), QStringLiteral("item 3"))->done());
}

TEST_F(FaultingTest, AnOriginalThatMustChangeToBeReadIsCopiedAtOpen)
{
    const struct
    {
        const char *what;
        std::function<void(const QString &original)> prepare;
    } cases[] = {
        {"an index missing",
         [](const QString &original) {
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(original.toUtf8().constData(), &db), SQLITE_OK);
             sqlite3_stmt *names = nullptr;
             // In LIKE an underscore matches any single character, so it is escaped to mean a real
             // underscore. The backslash is doubled because it stands in a C++ string.
             sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '\\_index%' ESCAPE '\\'", -1, &names, nullptr);
             const bool found = sqlite3_step(names) == SQLITE_ROW;
             // The text belongs to the statement and is gone once that is finalized, so it is
             // copied into a QString first. Finalizing in turn comes before closing, as
             // sqlite3_close refuses while a statement is open.
             const QString name = found ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names, 0))) : QString();
             sqlite3_finalize(names);
             sqlite3_close(db);
             ASSERT_TRUE(found) << "the store has indexes of its own";
             // Runs only after the first connection is closed. The name is put in double quotes
             // because it is an identifier and cannot be passed as a bound value.
             runSql(original, QStringLiteral("DROP INDEX \"%1\"").arg(name));
         }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        const QString original = folder.filePath(QStringLiteral("original-%1").arg(QLatin1String(row.what)));
        ASSERT_TRUE(QFile::copy(path, original));
        row.prepare(original);
        // Taken after prepare, so the bytes to be preserved are those of the file without its
        // index. The context needs no save to make its working copy in this case; opening alone
        // must do it.
        const QByteArray before = fileBytesOfFaultingTest(original);
        const QString working = original + QStringLiteral(".working");
        auto context = openOverOriginal(working, original);
        ASSERT_TRUE(context);
        EXPECT_TRUE(QFileInfo::exists(working)) << "copied at open";
        EXPECT_EQ(TestModel::snapshot(*context), whole);
        EXPECT_EQ(fileBytesOfFaultingTest(original), before) << "the original is never written";
    }
}

namespace {

// Holds the objects of one context by entity. The pointers do not own anything and may be used
// only while that context lives.
struct StoredObjects
{
    std::vector<Item *> items;
    std::vector<Shelf *> shelves;
    std::vector<Tag *> tags;
};

// The requests have no predicate, so on a store read on demand the objects come back as faults.
// Tests that need them read take a snapshot afterwards.
StoredObjects fetchAll(ObjectContext &context)
{
    return {context.fetch(Item::fetchRequest()), context.fetch(Shelf::fetchRequest()), context.fetch(Tag::fetchRequest())};
}

// A vector of T pointers does not convert to a vector of base pointers, so a new one is built from
// the range, converting the elements one by one.
template<class T>
std::vector<ManagedObject *> asObjects(const std::vector<T *> &objects)
{
    return {objects.begin(), objects.end()};
}

} // namespace

TEST_F(FaultingTest, ReadObjectsTurnBackIntoFaultsAndReadAgainAsStored)
{
    // Each part of the graph on its own, so that the links to the objects that stay read are kept right
    // from both sides.
    const struct
    {
        const char *what;
        std::function<std::vector<ManagedObject *>(const StoredObjects &)> pick;
    } cases[] = {
        {"every object", [](const StoredObjects &all) {
             std::vector<ManagedObject *> every = asObjects(all.items);
             for (ManagedObject *object : asObjects(all.shelves))
                 every.push_back(object);
             for (ManagedObject *object : asObjects(all.tags))
                 every.push_back(object);
             return every;
         }},
        {"the items: to-one owners, a tree, one side of a many-to-many", [](const StoredObjects &all) { return asObjects(all.items); }},
        {"the shelves: to-many owners and both sides of one-to-one pairs", [](const StoredObjects &all) { return asObjects(all.shelves); }},
        {"the tags: the other side of a many-to-many", [](const StoredObjects &all) { return asObjects(all.tags); }},
        {"the root of the tree alone", [](const StoredObjects &all) {
             // Reads count() of the items, which changes nothing here because the snapshot taken
             // before has read them. SetUp gives count 0 to one item only, so the search finds it.
             return std::vector<ManagedObject *>{*std::find_if(all.items.begin(), all.items.end(),
                                                               [](Item *item) { return item->count() == 0; })};
         }},
    };
    int index = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        // The cases save their changes, so they work on separate copies and the fixture's own file
        // stays as written for the next one.
        const QString storePath = copyOfStore(++index);
        auto context = openOnDemand(storePath);
        ASSERT_TRUE(context);
        const StoredObjects all = fetchAll(*context);
        // A needed step and not just a check: without it the picked objects would still be faults
        // and turning them into faults would show nothing.
        ASSERT_EQ(TestModel::snapshot(*context), whole); // reads every object and every relationship
        const std::vector<ManagedObject *> picked = test.pick(all);
        ASSERT_TRUE(context->turnIntoFaults(picked));
        EXPECT_TRUE(std::all_of(picked.begin(), picked.end(), [](const ManagedObject *o) { return o->isFault(); }));
        EXPECT_EQ(failureMessage(context->validate()), QString());
        EXPECT_FALSE(context->hasChanges());
        // The first snapshot after turning back. It reads the picked objects again from the file
        // and links them to those that stayed read, so a doubled or missing link on either side
        // would alter the text.
        EXPECT_EQ(TestModel::snapshot(*context), whole);
        EXPECT_EQ(failureMessage(context->validate()), QString());
        EXPECT_FALSE(context->loadFailure());
        // Read again, the objects can be changed and saved as any other.
        for (Item *item : all.items)
            item->setCount(item->count() + 10);
        // Only the right shelf has a favourite, so this clears one link. The step of 10 in the
        // counts makes sure that the items have something to write as well.
        for (Shelf *shelf : all.shelves)
            if (shelf->favourite())
                shelf->setFavourite(nullptr);
        ASSERT_EQ(failureMessage(context->save()), QString());
        const QString changed = TestModel::snapshot(*context);
        const auto reopened = openStore(storePath);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(TestModel::snapshot(*reopened), changed);
    }
}

TEST_F(FaultingTest, ObjectsWithChangesThatAreNotSavedStayRead)
{
    const struct
    {
        const char *what;
        std::function<ManagedObject *(ObjectContext &, const StoredObjects &)> change; // answers the object to keep
    } cases[] = {
        {"an attribute", [](ObjectContext &, const StoredObjects &all) {
             all.items[2]->setLabel(QStringLiteral("changed"));
             return all.items[2];
         }},
        {"the unstored side of a moved link", [](ObjectContext &, const StoredObjects &all) {
             Item *item = all.items[1];
             Shelf *other = item->shelf() == all.shelves[0] ? all.shelves[1] : all.shelves[0];
             item->setShelf(other);
             return other;
         }},
        {"a many-to-many member", [](ObjectContext &, const StoredObjects &all) {
             all.items[0]->addToTags(all.tags[0]);
             all.items[0]->addToTags(all.tags[1]);
             return all.tags[1];
         }},
        {"a new object", [](ObjectContext &context, const StoredObjects &) { return context.insert<Tag>(); }},
        {"a deleted object", [](ObjectContext &context, const StoredObjects &all) {
             context.deleteObject(all.tags[0]);
             return all.tags[0];
         }},
    };
    int index = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        auto context = openOnDemand(copyOfStore(++index));
        ASSERT_TRUE(context);
        // Without undo steps, the unsaved change is the only thing that can keep an object from
        // becoming a fault. That is why the same call must succeed after the save.
        context->setUndoManager(nullptr);
        const StoredObjects all = fetchAll(*context);
        (void)TestModel::snapshot(*context);
        ManagedObject *kept = test.change(*context, all);
        // Mixes the object that has to stay with others that could go. The call must then answer
        // false and leave them all read, not turn back the part that it could.
        std::vector<ManagedObject *> picked = asObjects(all.shelves);
        for (ManagedObject *object : asObjects(all.tags))
            picked.push_back(object);
        picked.push_back(all.items[1]);
        picked.push_back(all.items[2]);
        // A new tag is not among the fetched objects, while a changed shelf or tag already is, so
        // the object is added only when it is absent.
        if (std::find(picked.begin(), picked.end(), kept) == picked.end())
            picked.push_back(kept);
        const QString changed = TestModel::snapshot(*context);
        EXPECT_FALSE(context->turnIntoFaults(picked)) << "all or none";
        EXPECT_TRUE(std::none_of(picked.begin(), picked.end(), [](const ManagedObject *o) { return o->isFault(); }));
        EXPECT_EQ(TestModel::snapshot(*context), changed);
        // A deleted object is no longer part of the context, so there is nothing to turn into a
        // fault after a save and the case ends here.
        if (kept->removedFromContext())
            continue;
        // Once saved, with nothing to undo, they may go.
        ASSERT_EQ(failureMessage(context->save()), QString());
        // The save also gave the new tag a row, so from now on it can be read again like the
        // objects that were stored before.
        EXPECT_TRUE(context->turnIntoFaults(picked));
        EXPECT_EQ(failureMessage(context->validate()), QString());
        EXPECT_EQ(TestModel::snapshot(*context), changed);
    }
}

TEST_F(FaultingTest, AnObjectThatUndoMayChangeStaysReadAndUndoWorksOverTheOthers)
{
    auto context = openOnDemand();
    ASSERT_TRUE(context);
    UndoManager &undo = *context->undoManager();
    const StoredObjects all = fetchAll(*context);
    ASSERT_EQ(TestModel::snapshot(*context), whole);
    // The item moves between the only two shelves, so the undo step touches both of them, and
    // either shelf can be used below to check the other side of the link.
    Item *changed = all.items[3];
    const QString label = changed->label();
    const qint64 count = changed->count();
    changed->setLabel(QStringLiteral("changed"));
    changed->setShelf(changed->shelf() == all.shelves[0] ? all.shelves[1] : all.shelves[0]);
    context->processPendingChanges();
    ASSERT_EQ(failureMessage(context->save()), QString());
    EXPECT_FALSE(context->turnIntoFaults({changed})) << "saved, but an undo step names it";
    EXPECT_FALSE(context->turnIntoFaults({all.shelves[0]})) << "the other side of the moved link";
    std::vector<ManagedObject *> others;
    for (Item *item : all.items)
        if (item != changed)
            others.push_back(item);
    others.push_back(all.tags[0]);
    others.push_back(all.tags[1]);
    // None of these was changed, so they may go although the undo manager still holds steps. The
    // undo that follows then works on a graph in which they are unread.
    ASSERT_TRUE(context->turnIntoFaults(others));

    // Undoes until nothing is left, so the test does not depend on how many groups the two changes
    // were recorded in.
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ(changed->label(), label);
    EXPECT_EQ(failureMessage(context->validate()), QString());
    EXPECT_EQ(TestModel::snapshot(*context), whole);
    ASSERT_EQ(failureMessage(context->save()), QString());
    EXPECT_FALSE(context->turnIntoFaults({changed})) << "redo can still change it";
    // Drops the redo steps, the last thing that held the item and the shelves. The assignment and
    // save that follow must not create a new hold, or the final call would fail.
    undo.removeAllActions();
    changed->setCount(count); // the same value: no change, nothing recorded
    ASSERT_EQ(failureMessage(context->save()), QString());
    EXPECT_TRUE(context->turnIntoFaults({changed, all.shelves[0], all.shelves[1]}))
        << "saved with nothing left to undo or redo";
    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(TestModel::snapshot(*reopened), whole);
}

TEST_F(FaultingTest, AStoreReadWholeKeepsItsObjects)
{
    auto context = openStore(path);
    ASSERT_TRUE(context);
    const StoredObjects all = fetchAll(*context);
    // With loading set to read everything, the answer is false even for unchanged objects, and
    // they stay as they are.
    EXPECT_FALSE(context->turnIntoFaults(asObjects(all.tags)));
    EXPECT_FALSE(all.tags.front()->isFault());
}

// An object read on demand keeps one bit for each of its relationships that is still unread, and an
// entity may have as many relationships as there are bits: a hub and its spokes with sixteen pairs of
// relationships each way, the last of which takes the highest bit on both sides.
class WideHub : public ManagedObject
{
    STORVANE_ENTITY(WideHub, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
};

class WideSpoke : public ManagedObject
{
    STORVANE_ENTITY(WideSpoke, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
};

namespace {

// A pair adds two relationships to the hub and two to the spoke, so 16 pairs give 32 on both. The
// tests of the limit rest on this number: a smaller one would leave the highest bit untried.
constexpr int widePairs = 16;

QString wideKey(const char *stem, int index)
{
    // Joins the stem and the number, so "pick" and 3 give "pick3". The same function makes the
    // property keys and, with a space in the stem, the names of the spokes.
    return QString::fromLatin1(stem) + QString::number(index);
}

void describeWideHub(EntityBuilder &entity)
{
    // Declares pick0, spokes0, pick1 and so on, which makes spokes15 the last relationship. The
    // keys must match the inverses named in describeWideSpoke: pick with pickedBy, and spokes with
    // hub.
    entity.attribute(QStringLiteral("name"), AttributeType::String);
    for (int i = 0; i < widePairs; ++i) {
        entity.toOne(wideKey("pick", i), QStringLiteral("WideSpoke"), wideKey("pickedBy", i));
        entity.toMany(wideKey("spokes", i), QStringLiteral("WideSpoke"), wideKey("hub", i));
    }
}

void describeWideSpoke(EntityBuilder &entity)
{
    entity.attribute(QStringLiteral("name"), AttributeType::String);
    // Mirrors the hub's loop with to-one and to-many exchanged, so the last relationship here is
    // the to-one hub15, where on the hub it is a to-many. Both kinds are thus tried in the last
    // place.
    for (int i = 0; i < widePairs; ++i) {
        entity.toMany(wideKey("pickedBy", i), QStringLiteral("WideHub"), wideKey("pick", i));
        entity.toOne(wideKey("hub", i), QStringLiteral("WideHub"), wideKey("spokes", i));
    }
}

} // namespace

STORVANE_DEFINE_ENTITY(WideHub, "WideHub", describeWideHub)
STORVANE_DEFINE_ENTITY(WideSpoke, "WideSpoke", describeWideSpoke)

// One relationship more than the bits: refused when a store is read on demand.
class WiderHub : public ManagedObject
{
    STORVANE_ENTITY(WiderHub, ManagedObject)
};

namespace {

void describeWiderHub(EntityBuilder &entity)
{
    // The bound is inclusive, so there are 17 passes of two relationships, 34 in all, against the
    // 32 of WideHub. The entity is linked to itself, so it alone makes a complete model.
    for (int i = 0; i <= widePairs; ++i) {
        entity.toOne(wideKey("pick", i), QStringLiteral("WiderHub"), wideKey("pickedBy", i));
        entity.toMany(wideKey("pickedBy", i), QStringLiteral("WiderHub"), wideKey("pick", i));
    }
}

} // namespace

STORVANE_DEFINE_ENTITY(WiderHub, "WiderHub", describeWiderHub)

TEST(FaultingWideEntityTest, EveryRelationshipUpToTheLastBitReadsAsWritten)
{
    const auto model = std::make_shared<const ObjectModel>(
        QStringLiteral("WideTest"), 1,
        std::vector<const EntityDeclaration *>{&WideHub::staticDeclaration(), &WideSpoke::staticDeclaration()});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wide"));
    {
        auto context = openStore(path, model);
        ASSERT_TRUE(context);
        context->setUndoManager(nullptr);
        auto *hub = context->insert<WideHub>();
        hub->setName(QStringLiteral("hub"));
        // Only the first and the last pair are linked, with a spoke of its own for each link. The
        // 14 pairs between stay empty, so a relationship read in place of another would show as a
        // link where none was made.
        for (const int i : {0, widePairs - 1}) {
            auto *picked = context->insert<WideSpoke>();
            picked->setName(wideKey("picked ", i));
            hub->setRelatedObject(picked, wideKey("pick", i));
            auto *spoke = context->insert<WideSpoke>();
            spoke->setName(wideKey("spoke ", i));
            hub->addRelatedObject(spoke, wideKey("spokes", i));
        }
        ASSERT_EQ(failureMessage(context->save()), QString());
    }

    StoreOpenOptions options;
    options.loading = StoreOpenOptions::Loading::OnDemand;
    auto opened = ObjectContext::open(path, model, options);
    ASSERT_TRUE(opened) << opened.error().message().toStdString();
    // Refers to the context owned by opened, which therefore has to live to the end of the test.
    ObjectContext &context = *opened.value();
    const std::vector<WideHub *> hubs = context.fetch(WideHub::fetchRequest());
    ASSERT_EQ(hubs.size(), 1u);
    WideHub &hub = *hubs.front();
    const auto nameOf = [](const ManagedObject *object) {
        return object ? static_cast<const WideSpoke *>(object)->name() : QStringLiteral("none");
    };
    // Goes through all 16 pairs, the empty ones too: these must answer null and an empty set. For
    // the linked ones the spokes are then asked for the way back to the hub.
    for (int i = 0; i < widePairs; ++i) {
        SCOPED_TRACE(i);
        const bool linked = i == 0 || i == widePairs - 1;
        ManagedObject *picked = hub.relatedObject(wideKey("pick", i));
        EXPECT_EQ(nameOf(picked), linked ? wideKey("picked ", i) : QStringLiteral("none"));
        const std::vector<ManagedObject *> spokes = hub.relatedObjects(wideKey("spokes", i)).toVector();
        ASSERT_EQ(spokes.size(), linked ? 1u : 0u);
        if (!linked)
            continue;
        EXPECT_EQ(nameOf(spokes.front()), wideKey("spoke ", i));
        EXPECT_EQ(spokes.front()->relatedObject(wideKey("hub", i)), &hub);
        EXPECT_EQ(picked->relatedObjects(wideKey("pickedBy", i)).toVector(), std::vector<ManagedObject *>{&hub});
        // The neighbouring slots of the spokes stay empty: no bit was read for another.
        EXPECT_EQ(spokes.front()->relatedObject(wideKey("hub", i == 0 ? 1 : i - 1)), nullptr);
        // For pair 0 the neighbour is pair 1 and for pair 15 it is pair 14. Both were left
        // unlinked, so a link found there would come from the wrong relationship.
        EXPECT_TRUE(picked->relatedObjects(wideKey("pickedBy", i == 0 ? 1 : i - 1)).isEmpty());
    }
    EXPECT_EQ(failureMessage(context.validate()), QString());
}

TEST(FaultingWideEntityTest, AnEntityWithMoreRelationshipsThanBitsIsRefusedOnDemand)
{
    // Makes a fatal error throw FatalErrorThrown while this object lives, so it has to exist
    // before the open that is expected to fail.
    FatalErrorsThrow fatalErrors;
    const auto model = std::make_shared<const ObjectModel>(
        QStringLiteral("WiderTest"), 1, std::vector<const EntityDeclaration *>{&WiderHub::staticDeclaration()});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wider"));
    {
        auto context = openStore(path, model); // read whole: no bits needed
        ASSERT_TRUE(context);
        // One object is enough: the store is valid and can be written, so the refusal below comes
        // from the loading mode and not from the file.
        context->insert<WiderHub>();
        ASSERT_EQ(failureMessage(context->save()), QString());
    }
    StoreOpenOptions options;
    options.loading = StoreOpenOptions::Loading::OnDemand;
    // Too many relationships end in a fatal error and not in a failed result, unlike a store that
    // cannot be opened.
    EXPECT_THROW((void)ObjectContext::open(path, model, options), FatalErrorThrown);
}
