#include "Layout/ProxyTable.h"
#include "LayoutTestSupport.h"
#include "support/FatalErrors.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

// The proxies of `count` new items, each outside any container.
std::vector<std::shared_ptr<Proxy>> proxiesOfNewItems(LayoutFixture &fixture, int count)
{
    std::vector<std::shared_ptr<Proxy>> made;
    for (int each = 0; each < count; ++each) {
        BaseItem *item = fixture.document.item(ItemType::general, QString::number(each));
        made.push_back(std::make_shared<LayoutFixture::TestProxy>(item, &fixture.canvases));
    }
    return made;
}

// The proxies the table visits, each counted.
std::map<const Proxy *, int> visited(const ProxyTable &table)
{
    std::map<const Proxy *, int> seen;
    table.forEach([&seen](const std::shared_ptr<Proxy> &proxy) { ++seen[proxy.get()]; });
    return seen;
}

} // namespace

TEST(ProxyTableTest, FindsInsertsAndTakesOutByItem)
{
    LayoutFixture fixture;
    const std::vector<std::shared_ptr<Proxy>> proxies = proxiesOfNewItems(fixture, 3);
    ProxyTable table;
    EXPECT_EQ(table.find(*proxies[0]->item()), nullptr) << "an empty table finds nothing";
    EXPECT_EQ(table.take(*proxies[0]->item()), nullptr);

    EXPECT_TRUE(table.insert(proxies[0]));
    EXPECT_TRUE(table.insert(proxies[1]));
    auto second = std::make_shared<LayoutFixture::TestProxy>(proxies[0]->item(), &fixture.canvases);
    EXPECT_FALSE(table.insert(second)) << "an item keeps the proxy it has";
    EXPECT_EQ(table.find(*proxies[0]->item()), proxies[0].get());
    EXPECT_EQ(table.find(*proxies[1]->item()), proxies[1].get());
    EXPECT_FALSE(table.contains(*proxies[2]->item()));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(second.use_count(), 1) << "a refused proxy is not kept";

    EXPECT_EQ(table.take(*proxies[0]->item()), proxies[0]);
    EXPECT_EQ(table.find(*proxies[0]->item()), nullptr);
    EXPECT_EQ(table.find(*proxies[1]->item()), proxies[1].get()) << "the other proxy is still found";
    EXPECT_EQ(table.take(*proxies[0]->item()), nullptr) << "taken out once";
    EXPECT_EQ(table.size(), 1u);

    FatalErrorsThrow throwing;
    EXPECT_THROW(table.insert(nullptr), FatalErrorThrown) << "a proxy without item has no place";
    EXPECT_EQ(table.size(), 1u);
}

// The table shares the ownership of what it holds: a proxy lives while the table holds it, and the
// table's clearing and end let go of every one.
TEST(ProxyTableTest, HoldsItsProxiesUntilClearedOrGone)
{
    LayoutFixture fixture;
    std::vector<std::weak_ptr<Proxy>> watched;
    {
        ProxyTable table;
        {
            std::vector<std::shared_ptr<Proxy>> proxies = proxiesOfNewItems(fixture, 40);
            for (const std::shared_ptr<Proxy> &proxy : proxies) {
                watched.push_back(proxy);
                table.insert(proxy);
            }
        }
        for (const std::weak_ptr<Proxy> &proxy : watched)
            EXPECT_FALSE(proxy.expired());
        table.clear();
        EXPECT_TRUE(table.empty());
        for (const std::weak_ptr<Proxy> &proxy : watched)
            EXPECT_TRUE(proxy.expired()) << "cleared";
        EXPECT_TRUE(visited(table).empty());

        std::vector<std::shared_ptr<Proxy>> again = proxiesOfNewItems(fixture, 40);
        watched.clear();
        for (const std::shared_ptr<Proxy> &proxy : again) {
            watched.push_back(proxy);
            EXPECT_TRUE(table.insert(proxy)) << "a cleared table takes proxies again";
        }
    }
    for (const std::weak_ptr<Proxy> &proxy : watched)
        EXPECT_TRUE(proxy.expired()) << "gone with the table";
}

// Room made for a count holds it and a sixteenth more (the items an editor adds) without growing, and
// not much more than the load limit asks: the table of a long script is not rounded up to a power of
// two. Every proxy is found where it went.
TEST(ProxyTableTest, ReservedRoomHoldsTheCountWithoutGrowingOrRoundingUp)
{
    LayoutFixture fixture;
    const std::vector<std::shared_ptr<Proxy>> pool = proxiesOfNewItems(fixture, 1100);
    for (const std::size_t count : {0u, 10u, 600u, 1000u}) {
        SCOPED_TRACE(count);
        const std::size_t room = count + count / 16;
        ProxyTable table;
        table.reserve(count);
        const std::size_t reserved = table.capacity();
        EXPECT_LE(reserved, std::max<std::size_t>(16, room * 8 / 7 + 1));
        // Seven eighths of the slots may be held.
        const std::size_t held = reserved * 7 / 8;
        EXPECT_GE(held, room);
        for (std::size_t each = 0; each < held; ++each)
            ASSERT_TRUE(table.insert(pool[each]));
        EXPECT_EQ(table.capacity(), reserved) << "filled without growing";
        for (std::size_t each = 0; each < pool.size(); ++each)
            ASSERT_EQ(table.find(*pool[each]->item()), each < held ? pool[each].get() : nullptr) << each;
        // One more grows it, and keeps every proxy.
        ASSERT_TRUE(table.insert(pool[held]));
        EXPECT_GT(table.capacity(), reserved);
        for (std::size_t each = 0; each < pool.size(); ++each)
            ASSERT_EQ(table.find(*pool[each]->item()), each <= held ? pool[each].get() : nullptr) << each;
    }
}

// A seeded run of insertions and takings, beside a plain map: after every step the table answers every
// item as the map does and visits each proxy it holds once. Taking out and putting back many times
// fills the table with slots taken out, which it must search past, reuse and clear when it grows or
// makes room in place; reserving room first must not change an answer.
TEST(ProxyTableTest, AnswersAsAMapThroughInsertionsAndTakings)
{
    LayoutFixture fixture;
    const std::vector<std::shared_ptr<Proxy>> pool = proxiesOfNewItems(fixture, 300);
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved first" : "grown");
        std::mt19937 random(reserved ? 7 : 11);
        ProxyTable table;
        if (reserved)
            table.reserve(pool.size());
        std::set<const Proxy *> held;
        for (int step = 0; step < 6000; ++step) {
            // Mostly a small part of the pool, so that the same items come and go.
            const std::size_t range = step % 1000 < 800 ? 40 : pool.size();
            const std::shared_ptr<Proxy> &proxy = pool[random() % range];
            const bool insert = random() % 2 == 0;
            if (insert) {
                EXPECT_EQ(table.insert(proxy), !held.count(proxy.get())) << "step " << step;
                held.insert(proxy.get());
            } else {
                EXPECT_EQ(table.take(*proxy->item()).get(), held.count(proxy.get()) ? proxy.get() : nullptr)
                    << "step " << step;
                held.erase(proxy.get());
            }
            ASSERT_EQ(table.size(), held.size()) << "step " << step;
            if (step % 97 != 0 && step != 5999)
                continue;
            for (const std::shared_ptr<Proxy> &each : pool)
                ASSERT_EQ(table.find(*each->item()), held.count(each.get()) ? each.get() : nullptr) << "step " << step;
            const std::map<const Proxy *, int> seen = visited(table);
            ASSERT_EQ(seen.size(), held.size());
            for (const auto &[seenProxy, times] : seen) {
                EXPECT_EQ(times, 1);
                EXPECT_TRUE(held.count(seenProxy));
            }
        }
    }
}
