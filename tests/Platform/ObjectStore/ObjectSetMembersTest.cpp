// The members of a set's bucket lie in place while there is one and in an array of their own beyond:
// every member must stay where its position says through growth, removal from the end and moves, in
// whichever form the list is on either side.
#include "TestEntities.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"

#include <gtest/gtest.h>

using Members = ObjectStoreInternal::ObjectSetStorage::Members;

namespace {

class ObjectSetMembersTest : public testing::Test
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

TEST_F(ObjectSetMembersTest, MembersKeepTheirPositionsThroughGrowthAndRemovalFromTheEnd)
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

TEST_F(ObjectSetMembersTest, AMoveTakesTheMembersWholeAndLeavesAnEmptyList)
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
