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
