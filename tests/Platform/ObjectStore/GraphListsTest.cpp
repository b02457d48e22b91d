// The compact lists of the object graph's bookkeeping. The members of a set's bucket lie in place while
// there is one and in an array of their own beyond: every member must stay where its position says
// through growth, removal from the end and moves, in whichever form the list is on either side.
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/ObjectContext.h"

#include <gtest/gtest.h>

#include <algorithm>

using Members = ObjectStoreInternal::ObjectSetStorage::Members;

namespace {

class GraphListsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestModel::registerTransformers();
        for (int i = 0; i < 20; ++i)
            notes.push_back(context.insert<Note>());
    }

    Members filled(std::size_t count) const
    {
        Members members;
        for (std::size_t i = 0; i < count; ++i)
            members.push_back(notes[i]);
        return members;
    }

    static std::vector<ManagedObject *> listed(const Members &members)
    {
        return std::vector<ManagedObject *>(members.begin(), members.end());
    }

    std::vector<ManagedObject *> first(std::size_t count) const
    {
        return std::vector<ManagedObject *>(notes.begin(), notes.begin() + std::ptrdiff_t(count));
    }

    MainQueueTestDriver queue;
    ObjectContext context{TestModel::current()};
    std::vector<ManagedObject *> notes;
};

} // namespace

TEST_F(GraphListsTest, MembersKeepTheirPositionsThroughGrowthAndRemovalFromTheEnd)
{
    for (const std::size_t count : {0u, 1u, 2u, 3u, 17u}) {
        SCOPED_TRACE(count);
        Members members = filled(count);
        ASSERT_EQ(members.size(), count);
        EXPECT_EQ(listed(members), first(count));
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(members[i], notes[i]);
        // Shrunk to one (in an array now, when it grew) and grown again.
        while (members.size() > 1)
            members.pop_back();
        EXPECT_EQ(listed(members), first(std::min<std::size_t>(count, 1)));
        members.push_back(notes[19]);
        EXPECT_EQ(members.back(), notes[19]);
        members[members.size() - 1] = notes[18];
        EXPECT_EQ(members.back(), notes[18]);
    }
}

TEST_F(GraphListsTest, AMoveTakesTheMembersWholeAndLeavesAnEmptyList)
{
    for (const std::size_t from : {0u, 1u, 5u}) {
        for (const std::size_t into : {0u, 1u, 5u}) {
            SCOPED_TRACE(std::to_string(from) + " into " + std::to_string(into));
            Members source = filled(from);
            Members target = filled(into);
            target = std::move(source);
            EXPECT_EQ(listed(target), first(from));
            Members moved(std::move(target));
            EXPECT_EQ(listed(moved), first(from));
            EXPECT_EQ(target.size(), 0u);
            target.push_back(notes[7]);
            target.push_back(notes[8]);
            EXPECT_EQ(listed(target), (std::vector<ManagedObject *>{notes[7], notes[8]}));
        }
    }
}

// Objects by identity: a run of consecutive identities lies in an array, any other in a hash. Whatever
// the order they come in, every identity must find its own object and an unknown one none.
TEST_F(GraphListsTest, ObjectsByIdentityFindEachWhereverItLies)
{
    struct Case
    {
        const char *name;
        std::vector<qint64> ids; // in the order inserted
    };
    const Case cases[] = {
        {"one run", {5, 6, 7, 8}},
        {"a gap ends the run", {5, 6, 9, 10, 7}},
        {"below the run", {100, 101, 3, 99, 102}},
        {"no run", {40, 20, 30, 10}},
        {"the first identity elsewhere", {1, 1000, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStoreInternal::ObjectsById byId;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            byId.insert(c.ids[i], notes[i]);
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(byId.value(c.ids[i]), notes[i]) << c.ids[i];
        for (const qint64 unknown : {qint64(0), qint64(4), qint64(11), qint64(98), qint64(104), qint64(999)})
            if (std::find(c.ids.begin(), c.ids.end(), unknown) == c.ids.end())
                EXPECT_EQ(byId.value(unknown), nullptr) << unknown;
    }
}

// A set keeps one bucket for each entity of its members, in an array grown one bucket at a time while
// they are few and doubled beyond: six entities of their own take it through both.
#define GRAPH_LISTS_KIND(Class)                                                                              \
    class Class : public ManagedObject                                                                       \
    {                                                                                                        \
        STORVANE_ENTITY(Class, ManagedObject)                                                                \
    };                                                                                                       \
    STORVANE_DEFINE_ENTITY(Class, #Class, [](EntityBuilder &) {})
GRAPH_LISTS_KIND(ListKindA)
GRAPH_LISTS_KIND(ListKindB)
GRAPH_LISTS_KIND(ListKindC)
GRAPH_LISTS_KIND(ListKindD)
GRAPH_LISTS_KIND(ListKindE)
GRAPH_LISTS_KIND(ListKindF)
#undef GRAPH_LISTS_KIND

TEST(GraphSetBucketsTest, EveryMemberStaysInItsEntitysBucketThroughGrowthRemovalAndMoves)
{
    MainQueueTestDriver queue;
    const auto model = std::make_shared<const ObjectModel>(
        QStringLiteral("GraphListsKinds"), 1,
        std::vector<const EntityDeclaration *>{&ListKindA::staticDeclaration(), &ListKindB::staticDeclaration(),
                                               &ListKindC::staticDeclaration(), &ListKindD::staticDeclaration(),
                                               &ListKindE::staticDeclaration(), &ListKindF::staticDeclaration()});
    ObjectContext context(model);
    const std::vector<const EntityDescription *> &kinds = model->entities();
    ASSERT_EQ(kinds.size(), 6u);
    using ObjectStoreInternal::ObjectSetStorage;
    // Members of each entity in turn, three rounds, as the members of a scene come.
    const auto fill = [&](ObjectSetStorage &set, std::size_t entities, std::vector<std::vector<ManagedObject *>> &byKind) {
        byKind.assign(entities, {});
        for (int round = 0; round < 3; ++round)
            for (std::size_t kind = 0; kind < entities; ++kind) {
                ManagedObject *member = context.insertObject(*kinds[kind]);
                EXPECT_EQ(set.append(member), quint32(byKind[kind].size()));
                byKind[kind].push_back(member);
            }
    };
    const auto expectHolds = [](const ObjectSetStorage &set, const std::vector<std::vector<ManagedObject *>> &byKind) {
        std::size_t size = 0;
        ASSERT_EQ(set.buckets().size(), byKind.size());
        for (std::size_t kind = 0; kind < byKind.size(); ++kind) {
            const ObjectSetStorage::Bucket &bucket = set.buckets()[kind];
            ASSERT_FALSE(byKind[kind].empty());
            EXPECT_EQ(bucket.entity, &byKind[kind].front()->entity()) << kind;
            EXPECT_EQ(std::vector<ManagedObject *>(bucket.members.begin(), bucket.members.end()), byKind[kind]) << kind;
            size += byKind[kind].size();
        }
        EXPECT_EQ(set.size(), size);
        const ObjectSetView<ManagedObject> view(&set, nullptr, -1);
        EXPECT_EQ(view.toVector().size(), size);
    };
    for (std::size_t entities = 1; entities <= kinds.size(); ++entities) {
        SCOPED_TRACE(entities);
        ObjectSetStorage set;
        std::vector<std::vector<ManagedObject *>> byKind;
        fill(set, entities, byKind);
        expectHolds(set, byKind);

        // The first member of the last entity goes: that bucket's last member takes its place.
        const std::size_t last = entities - 1;
        EXPECT_EQ(set.removeAt(*kinds[last], 0), byKind[last].back());
        byKind[last].front() = byKind[last].back();
        byKind[last].pop_back();
        expectHolds(set, byKind);
        EXPECT_TRUE(set.containsMember(byKind[0].back()));
        EXPECT_TRUE(set.removeMember(byKind[0].back()));
        EXPECT_FALSE(set.containsMember(byKind[0].back()));
        byKind[0].pop_back();
        expectHolds(set, byKind);

        // Moved whole, into a new set and over one that held buckets of its own.
        ObjectSetStorage moved(std::move(set));
        EXPECT_EQ(set.size(), 0u);
        EXPECT_TRUE(set.buckets().empty());
        expectHolds(moved, byKind);
        ObjectSetStorage over;
        std::vector<std::vector<ManagedObject *>> overwritten;
        fill(over, kinds.size(), overwritten);
        over = std::move(moved);
        expectHolds(over, byKind);
        // A set moved from takes members again.
        ManagedObject *again = context.insertObject(*kinds[0]);
        EXPECT_EQ(set.append(again), 0u);
        expectHolds(set, {{again}});
    }
}
