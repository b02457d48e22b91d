/*
 * Runs predicates against a small graph of shelves, notes and tasks. SetUp builds the graph, a
 * test puts a format and its arguments into a FetchRequest, and the context returns the matching
 * objects, which labels() turns into a sorted string such as "a,b" for comparison. Other tests
 * cover formats that must not parse, keys that a fetch rejects, sorting with limits, and fetches
 * that can start from a relationship set compared with ones that visit every item.
 */
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"
#include "support/FatalErrors.h"

#include <gtest/gtest.h>

namespace {

// Two shelves; four items with labels, counts and links; the table below names objects by label.
class PredicateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        left = context.insert<Shelf>();
        left->setName(QStringLiteral("left"));
        right = context.insert<Shelf>();
        right->setName(QStringLiteral("right"));
        left->setNext(right);
        // Counts run from 1 to 4 and d has no shelf. What is left unset matters as much: only d is
        // given a ratio, only c a creation date, and neither a nor c a flag, so flag != YES
        // selects a, c and d.
        a = make<Note>("a", 1, left);
        b = make<Task>("b", 2, left);
        c = make<Note>("c", 3, right);
        d = make<Task>("d", 4, nullptr);
        b->setParent(a);
        c->setParent(a);
        b->setFlag(true);
        d->setRatio(2.5);
        d->setFlag(false);
        c->setCreated(QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC));
    }

    template<class T>
    T *make(const char *label, qint64 count, Shelf *shelf)
    {
        T *item = context.insert<T>();
        item->setLabel(QString::fromLatin1(label));
        item->setCount(count);
        item->setShelf(shelf);
        return item;
    }

    // Sorting makes the result independent of the order of the fetch. The label is read by key
    // because the objects arrive as plain ManagedObject pointers.
    QString labels(const std::vector<ManagedObject *> &objects) const
    {
        QStringList names;
        for (ManagedObject *object : objects)
            names << object->value(QStringLiteral("label")).toString();
        names.sort();
        return names.join(QLatin1Char(','));
    }

    // Declared before the context, so it is built first and destroyed after it.
    MainQueueTestDriver queue;
    ObjectContext context{TestModel::current()};
    Shelf *left = nullptr;
    Shelf *right = nullptr;
    Note *a = nullptr;
    Task *b = nullptr;
    Note *c = nullptr;
    Task *d = nullptr;
};

} // namespace

TEST_F(PredicateTest, MatchesTheObjectsATableOfPredicatesSelects)
{
    struct Case
    {
        const char *entity;
        const char *format;
        std::vector<PredicateArgument> arguments;
        const char *expected;
    };
    // Nil counts as different from a set value: NOT (shelf == %@) with left gives c and d, as d
    // has no shelf. A whole-number attribute is compared with a fraction as it stands, so count <
    // 2.5 selects the counts 1 and 2. An argument of the wrong type, like the string for shelf in
    // the last row, matches nothing.
    const std::vector<Case> cases = {
        {"Item", "shelf == %@", {left}, "a,b"},
        {"Item", "shelf == %@ ", {left}, "a,b"},
        {"Item", "(shelf ==  %@)", {right}, "c"},
        {"Note", "shelf == %@", {left}, "a"},
        {"Task", "shelf == %@", {left}, "b"},
        {"Item", "shelf == nil", {}, "d"},
        {"Item", "shelf != nil", {}, "a,b,c"},
        {"Item", "shelf == %@", {nullptr}, "d"},
        {"Item", "(parent == nil) AND (shelf == %@)", {left}, "a"},
        {"Item", "shelf == %@ and parent == %@", {left, a}, "b"},
        {"Item", "shelf == %@ OR shelf == %@", {left, right}, "a,b,c"},
        {"Item", "shelf == %@ or count == 4", {right}, "c,d"},
        {"Item", "NOT (shelf == %@)", {left}, "c,d"},
        {"Item", "not shelf == %@ and not shelf == nil", {left}, "c"},
        {"Item", "label == %@", {QStringLiteral("c")}, "c"},
        {"Item", "label == 'b' || label == \"d\"", {}, "b,d"},
        {"Item", "label != %@", {QStringLiteral("a")}, "b,c,d"},
        {"Item", "count > 2", {}, "c,d"},
        {"Item", "count >= %@", {2}, "b,c,d"},
        {"Item", "count < 2.5", {}, "a,b"},
        {"Item", "count <= 1 or count => 4", {}, "a,d"},
        {"Item", "count <> 3 AND count = %@", {qint64(4)}, "d"},
        {"Item", "ratio == 2.5", {}, "d"},
        {"Item", "ratio == nil", {}, "a,b,c"},
        {"Item", "flag == YES", {}, "b"},
        {"Item", "flag == %@", {true}, "b"},
        {"Item", "flag == FALSE", {}, "d"},
        {"Item", "flag != YES", {}, "a,c,d"},
        {"Item", "created > %@", {QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)}, "c"},
        {"Item", "parent.label == 'a'", {}, "b,c"},
        {"Item", "shelf.next == %@", {right}, "a,b"},
        {"Item", "shelf.name == %@ && count > 1", {QStringLiteral("left")}, "b"},
        {"Item", "parent.shelf.name == 'left'", {}, "b,c"},
        {"Item", "%@ == shelf", {right}, "c"},
        {"Item", "TRUEPREDICATE", {}, "a,b,c,d"},
        {"Item", "FALSEPREDICATE", {}, ""},
        {"Item", "label == nil", {}, ""},
        {"Item", "shelf == %@", {QStringLiteral("left")}, ""},
    };
    for (const Case &test : cases) {
        FetchRequest request(QString::fromLatin1(test.entity));
        request.setPredicate(Predicate(QString::fromLatin1(test.format), test.arguments));
        EXPECT_EQ(labels(context.fetch(request)), QString::fromLatin1(test.expected))
            << test.entity << " where " << test.format;
    }
}

TEST_F(PredicateTest, FormatsThatDoNotParseSayWhy)
{
    const std::vector<const char *> formats = {
        "", "shelf ==", "== %@", "shelf == %@ and", "(shelf == %@", "shelf == %@)", "shelf ~ 3",
        "shelf == %d", "label == 'open", "a..b == 1", "AND == 1", "shelf == %@ %@",
    };
    for (const char *format : formats) {
        // Each format gets one null argument, so the ones with a single %@ fail for their syntax
        // and the last one for its second placeholder.
        const auto parsed = Predicate::parse(QString::fromLatin1(format), {nullptr});
        EXPECT_FALSE(parsed.ok()) << format;
    }
    // The same format parses once an argument is there, even a null one: nullptr counts as an
    // argument that means nil.
    EXPECT_FALSE(Predicate::parse(QStringLiteral("shelf == %@"), {}).ok());
    EXPECT_TRUE(Predicate::parse(QStringLiteral("shelf == %@"), {nullptr}).ok());
}

TEST_F(PredicateTest, ArgumentsAreValuesNeverText)
{
    // A string that looks like a predicate matches only a label equal to it.
    d->setLabel(QStringLiteral("x' OR 1 == 1 OR label == 'y"));
    FetchRequest request(QStringLiteral("Item"));
    request.setPredicate(Predicate(QStringLiteral("label == %@"), {QStringLiteral("x' OR 1 == 1 OR label == 'y")}));
    EXPECT_EQ(context.fetch(request), std::vector<ManagedObject *>{d});
}

TEST_F(PredicateTest, UnknownKeysAreFaultsOfTheCaller)
{
    // Fatal errors surface as FatalErrorThrown while this object lives. Each predicate is built
    // outside EXPECT_THROW, since its format is well formed; it is the fetch that finds that
    // colour is unknown, that tags is to-many and that label is an attribute with nothing to
    // follow.
    FatalErrorsThrow fatalErrors;
    FetchRequest request(QStringLiteral("Item"));
    request.setPredicate(Predicate(QStringLiteral("colour == 1")));
    EXPECT_THROW(context.fetch(request), FatalErrorThrown);
    request.setPredicate(Predicate(QStringLiteral("tags == nil")));
    EXPECT_THROW(context.fetch(request), FatalErrorThrown);
    request.setPredicate(Predicate(QStringLiteral("label.name == nil")));
    EXPECT_THROW(context.fetch(request), FatalErrorThrown);
}

TEST_F(PredicateTest, SortsWithNilFirstAndLimits)
{
    FetchRequest request(QStringLiteral("Item"));
    request.setSortDescriptors({{QStringLiteral("count"), false}});
    EXPECT_EQ(context.fetch(request), (std::vector<ManagedObject *>{d, c, b, a}));
    // d has no shelf, so its nil name comes first; a and b share left and fall back to the label,
    // descending, as b then a; c on right is last.
    request.setSortDescriptors({{QStringLiteral("shelf.name"), true}, {QStringLiteral("label"), false}});
    EXPECT_EQ(context.fetch(request), (std::vector<ManagedObject *>{d, b, a, c}));
    request.setFetchLimit(2);
    EXPECT_EQ(context.fetch(request), (std::vector<ManagedObject *>{d, b}));
    // Without sort descriptors the order is left open, so only the number of objects is checked.
    FetchRequest unsorted(QStringLiteral("Item"));
    unsorted.setFetchLimit(3);
    EXPECT_EQ(context.fetch(unsorted).size(), 3u);
    EXPECT_EQ(context.count(FetchRequest(QStringLiteral("Note"))), 2u);
}

TEST_F(PredicateTest, IndexedFetchesAgreeWithAFullScanAfterEveryChange)
{
    // The first term uses the shelf's side of the relationship; the same filter written so that no
    // term can use it visits every item. Both must agree while the links change.
    const auto compare = [&](Shelf *shelf) {
        FetchRequest indexed(QStringLiteral("Item"));
        indexed.setPredicate(Predicate(QStringLiteral("shelf == %@ and count > 0"), {shelf}));
        FetchRequest scanned(QStringLiteral("Item"));
        scanned.setPredicate(Predicate(QStringLiteral("NOT (shelf != %@) and count > 0"), {shelf}));
        EXPECT_EQ(labels(context.fetch(indexed)), labels(context.fetch(scanned)));
        // The string goes back to the caller, which pins the expected answer too; agreement alone
        // would also hold if both fetches were wrong alike.
        return labels(context.fetch(indexed));
    };
    EXPECT_EQ(compare(left), QStringLiteral("a,b"));
    d->setShelf(left);
    b->setShelf(right);
    EXPECT_EQ(compare(left), QStringLiteral("a,d"));
    a->deleteFromContext();
    EXPECT_EQ(compare(left), QStringLiteral("d"));
    EXPECT_EQ(compare(right), QStringLiteral("b,c"));
    // The deleted shelf still serves as an argument, and both fetches must then find nothing,
    // though b and c were on it a moment before.
    right->deleteFromContext();
    EXPECT_EQ(compare(right), QString());

    // One-to-one: the partner is the only candidate.
    FetchRequest next(QStringLiteral("Shelf"));
    Shelf *third = context.insert<Shelf>();
    left->setNext(third);
    next.setPredicate(Predicate(QStringLiteral("previous == %@"), {left}));
    EXPECT_EQ(context.fetch(next), std::vector<ManagedObject *>{third});
}
