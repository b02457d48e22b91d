#include "StoreTestSupport.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "support/ResultMessages.h"

#include <QFile>

#include <algorithm>

using namespace StoreTestSupport;

// Changes made through objects that are still faults, and their undo and redo, are announced, undone
// and saved exactly as the same changes made to the store read whole: every case runs on both and the
// two are compared at each step.
namespace {

struct FaultUndoStep
{
    QString changes; // the objects-did-change record, in a canonical order
    QString graph;   // TestModel::snapshot after the step (read after the record, so it fires nothing early)
};

class FaultUndoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("store"));
        auto context = openStore(path);
        ASSERT_TRUE(context);
        context->setUndoManager(nullptr);
        Shelf *left = context->insert<Shelf>();
        left->setName(QStringLiteral("left"));
        Shelf *right = context->insert<Shelf>();
        right->setName(QStringLiteral("right"));
        left->setNext(right);
        Tag *red = context->insert<Tag>();
        red->setName(QStringLiteral("red"));
        Tag *blue = context->insert<Tag>();
        blue->setName(QStringLiteral("blue"));
        Item *top = nullptr;
        for (int i = 0; i < 6; ++i) {
            Item *item = i % 2 ? static_cast<Item *>(context->insert<Task>()) : context->insert<Note>();
            item->setLabel(QStringLiteral("item %1").arg(i));
            item->setCount(i);
            item->setShelf(i < 3 ? left : right);
            if (i == 0)
                top = item;
            else
                item->setParent(top);
            item->addToTags(i % 2 ? red : blue);
        }
        right->setFavourite(top);
        ASSERT_EQ(failureMessage(context->save()), QString());
        original = TestModel::snapshot(*context);
    }

    // A copy of the store as written, opened as asked: each case changes a file of its own.
    std::unique_ptr<ObjectContext> open(const QString &name, StoreOpenOptions::Loading loading)
    {
        const QString copy = folder.filePath(name);
        if (!QFile::copy(path, copy)) {
            ADD_FAILURE() << "cannot copy the store to " << name.toStdString();
            return nullptr;
        }
        StoreOpenOptions options;
        options.loading = loading;
        auto opened = ObjectContext::open(copy, TestModel::current(), options);
        if (!opened) {
            ADD_FAILURE() << opened.error().message().toStdString();
            return nullptr;
        }
        auto context = std::move(opened).value();
        context->undoManager()->setGroupsByEvent(false);
        return context;
    }

    // "D:Note#7 I:Note#11 U:Shelf#1[items]": the record's parts sorted, so that the order in which the
    // two contexts happened to touch the sides of a link does not count.
    static QString describe(const ObjectChanges &changes)
    {
        QStringList parts;
        const auto name = [](const ManagedObject *o) { return QStringLiteral("%1#%2").arg(o->entityName()).arg(o->objectId()); };
        for (const ManagedObject *o : changes.inserted)
            parts << QStringLiteral("I:") + name(o);
        for (const ManagedObject *o : changes.updated) {
            QStringList keys = changes.changedKeysOf(o);
            keys.sort();
            parts << QStringLiteral("U:%1[%2]").arg(name(o), keys.join(QLatin1Char(',')));
        }
        for (const ManagedObject *o : changes.deleted)
            parts << QStringLiteral("D:") + name(o);
        parts.sort();
        return parts.join(QLatin1Char(' '));
    }

    // The change, its undo and its redo, each as one undo group, with what each announced and the
    // graph after it.
    std::vector<FaultUndoStep> run(ObjectContext &context, const std::function<void(ObjectContext &)> &change)
    {
        std::vector<FaultUndoStep> steps;
        QStringList received;
        ObserverRegistration observation =
            context.observeChanges([&](const ObjectChanges &changes) { received << describe(changes); });
        UndoManager &undo = *context.undoManager();
        const auto record = [&] {
            context.processPendingChanges();
            steps.push_back({received.join(QStringLiteral(" | ")), QString()});
            received.clear();
            EXPECT_EQ(failureMessage(context.validate()), QString());
        };
        undo.beginUndoGrouping();
        change(context);
        undo.endUndoGrouping();
        record();
        undo.undo();
        record();
        undo.redo();
        record();
        // The graphs are read last: a snapshot fires every fault, and the steps above must meet them.
        steps.back().graph = TestModel::snapshot(context);
        return steps;
    }

    // The object of the entity with the n-th smallest identity (the n-th made by SetUp), not read.
    template<class T>
    static T *nth(ObjectContext &context, std::size_t n)
    {
        std::vector<T *> found = context.fetch(T::fetchRequest());
        std::sort(found.begin(), found.end(), [](const T *a, const T *b) { return a->objectId() < b->objectId(); });
        if (n >= found.size()) {
            ADD_FAILURE() << "no object " << n;
            return nullptr;
        }
        return found[n];
    }

    template<class T>
    static T *named(ObjectContext &context, const QString &name)
    {
        TypedFetchRequest<T> request = T::fetchRequest();
        request.setPredicate(Predicate(QStringLiteral("name == %@"), {name}));
        const std::vector<T *> found = context.fetch(request);
        if (found.size() != 1)
            ADD_FAILURE() << "no single " << name.toStdString();
        return found.empty() ? nullptr : found.front();
    }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
    QString path;
    QString original; // the snapshot of the store as written
};

} // namespace

TEST_F(FaultUndoTest, ChangesThroughFaultsUndoRedoAndSaveAsInAStoreReadWhole)
{
    // Objects found by a fetch with a predicate have been read to judge it; those taken by rank of
    // identity from a fetch without one are still faults when the store is read on demand.
    using Change = std::function<void(ObjectContext &, bool onDemand)>;
    const struct
    {
        const char *what;
        Change change;
    } cases[] = {
        {"an attribute of a fault",
         [](ObjectContext &c, bool onDemand) {
             Item *item = nth<Item>(c, 2);
             EXPECT_EQ(item->isFault(), onDemand);
             item->setLabel(QStringLiteral("renamed"));
         }},
        {"a to-one between two unread inverse sets",
         [](ObjectContext &c, bool) { nth<Item>(c, 1)->setShelf(named<Shelf>(c, QStringLiteral("right"))); }},
        {"a to-one cleared from the to-many side",
         [](ObjectContext &c, bool) { named<Shelf>(c, QStringLiteral("left"))->removeFromItems(nth<Item>(c, 2)); }},
        {"a one-to-one taken over from its unread partner",
         [](ObjectContext &c, bool) { nth<Item>(c, 3)->setFavouriteOf(nth<Shelf>(c, 1)); }},
        {"a chain broken from its unstored side", [](ObjectContext &c, bool) { nth<Shelf>(c, 1)->setPrevious(nullptr); }},
        {"a tree parent moved", [](ObjectContext &c, bool) { nth<Item>(c, 4)->setParent(nth<Item>(c, 1)); }},
        {"many-to-many links from both sides",
         [](ObjectContext &c, bool) {
             named<Tag>(c, QStringLiteral("red"))->addToItems(nth<Item>(c, 0));
             nth<Item>(c, 5)->removeFromTags(named<Tag>(c, QStringLiteral("red")));
         }},
        {"a fault with every kind of link deleted",
         [](ObjectContext &c, bool onDemand) {
             Item *top = nth<Item>(c, 0);
             EXPECT_EQ(top->isFault(), onDemand);
             c.deleteObject(top);
         }},
        {"a new object linked to faults",
         [](ObjectContext &c, bool) {
             Note *note = c.insert<Note>();
             note->setLabel(QStringLiteral("new"));
             note->setShelf(nth<Shelf>(c, 0));
             note->setParent(nth<Item>(c, 3));
             note->addToTags(nth<Tag>(c, 1));
         }},
    };
    int number = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        ++number;
        auto whole = open(QStringLiteral("whole %1").arg(number), StoreOpenOptions::Loading::Everything);
        auto lazy = open(QStringLiteral("lazy %1").arg(number), StoreOpenOptions::Loading::OnDemand);
        ASSERT_TRUE(whole && lazy);
        const std::vector<FaultUndoStep> expected = run(*whole, [&](ObjectContext &c) { test.change(c, false); });
        const std::vector<FaultUndoStep> steps = run(*lazy, [&](ObjectContext &c) { test.change(c, true); });
        ASSERT_EQ(steps.size(), 3u);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "change" : i == 1 ? "undo" : "redo");
            EXPECT_FALSE(steps[i].changes.isEmpty());
            EXPECT_EQ(steps[i].changes, expected[i].changes);
        }
        EXPECT_EQ(steps.back().graph, expected.back().graph);
        EXPECT_NE(steps.back().graph, original);

        // Undo once more over the graph now read, then redo and save: the file holds the change.
        lazy->undoManager()->undo();
        EXPECT_EQ(TestModel::snapshot(*lazy), original);
        lazy->undoManager()->redo();
        ASSERT_EQ(failureMessage(lazy->save()), QString());
        const QString saved = lazy->storePath();
        lazy.reset();
        const auto reopened = openStore(saved);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(TestModel::snapshot(*reopened), expected.back().graph);
    }
}

TEST_F(FaultUndoTest, ReadingFaultsAnnouncesRecordsAndSavesNothing)
{
    auto lazy = open(QStringLiteral("read"), StoreOpenOptions::Loading::OnDemand);
    ASSERT_TRUE(lazy);
    int notifications = 0;
    ObserverRegistration observation = lazy->observeChanges([&](const ObjectChanges &) { ++notifications; });
    ObjectChangesPointer saved;
    ObserverRegistration saves(NotificationCenter::defaultCenter(),
                               NotificationCenter::defaultCenter().addObserver(
                                   ObjectContext::didSaveNotification, lazy.get(),
                                   [&](const Notification &n) { saved = ObjectContext::changesIn(n); }));
    EXPECT_EQ(TestModel::snapshot(*lazy), original) << "every fault, relationship and inverse read";
    queue.runPending();
    lazy->processPendingChanges();
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(lazy->hasChanges());
    EXPECT_FALSE(lazy->undoManager()->canUndo());
    const QByteArray before = contentOf(lazy->storePath());
    ASSERT_EQ(failureMessage(lazy->save()), QString());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isEmpty());
    EXPECT_EQ(contentOf(lazy->storePath()), before) << "nothing was written";
}

TEST_F(FaultUndoTest, AnObservedKeyOfAFaultReportsChangesMadeFromTheOtherSideAndTheirUndo)
{
    auto lazy = open(QStringLiteral("observed"), StoreOpenOptions::Loading::OnDemand);
    ASSERT_TRUE(lazy);
    Item *item = nth<Item>(*lazy, 2);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isFault());
    int calls = 0;
    const AttributeObservation observation = lazy->observe(*item, QStringLiteral("shelf"), [&] { ++calls; });
    Shelf *right = named<Shelf>(*lazy, QStringLiteral("right"));
    UndoManager &undo = *lazy->undoManager();
    undo.beginUndoGrouping();
    right->addToItems(item);
    undo.endUndoGrouping();
    lazy->processPendingChanges();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(item->shelf(), right);
    undo.undo();
    lazy->processPendingChanges();
    EXPECT_EQ(calls, 2);
    ASSERT_NE(item->shelf(), nullptr);
    EXPECT_EQ(item->shelf()->name(), QStringLiteral("left"));
    EXPECT_FALSE(right->items().contains(item));
    EXPECT_EQ(failureMessage(lazy->validate()), QString());
}
