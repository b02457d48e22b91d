/*
 * Checks when a text style may be answered from an earlier reading and when it must be read again.
 * The tests overwrite the cached traits of a template item and then look for the new font size,
 * either in an item's slice after a second layout or in the answers of a style cache used
 * directly. Sharing is tested by comparing pointers to the traits, not their contents. As the
 * template items outlive a test, one that changes them holds a restorer.
 */
#include "EngineFixture.h"
#include "Layout/StyleCache.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <gtest/gtest.h>

namespace {

// The template items are shared by every test document: the one a test changes is put back.
class TemplateItemRestorer
{
public:
    // Needs a non-null item, since it copies the object at once; the tests assert that before they
    // make a restorer. The pointer is declared before the copy and so is initialised first, which
    // the copy relies on.
    explicit TemplateItemRestorer(std::shared_ptr<TemplateItem> item)
        : m_item(std::move(item))
        , m_saved(*m_item)
    {
    }
    // Assigns into the same object instead of swapping pointers, so everything that shares the
    // template item sees the old values. It also runs when a failed ASSERT leaves the test early.
    ~TemplateItemRestorer() { *m_item = m_saved; }

private:
    std::shared_ptr<TemplateItem> m_item;
    TemplateItem m_saved;
};

} // namespace

TEST(StyleCacheTest, AStyleChangedBetweenTwoPassesIsReadByTheSecond)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
    fixture.layout();
    const std::shared_ptr<TemplateItem> general = templateItemObject(*action);
    ASSERT_TRUE(general);
    const TemplateItemRestorer restorer(general);
    ASSERT_EQ(fixture.proxies.proxyFor(*action)->itemSlice().traits().font.pointSize, 12);

    Traits larger = preferredTraits(*action);
    larger.font.pointSize = 14;
    general->cachedTraits = larger;
    // Only an item reported here has its style read again by the next layout, so the report must
    // come between the change and the relayout.
    fixture.proxies.itemWasUpdated(*action);
    fixture.relayout();
    EXPECT_EQ(fixture.proxies.proxyFor(*action)->itemSlice().traits().font.pointSize, 14);
}

// The slices of one kind share their traits; a style read again after a change makes a new block and
// leaves the slices that still hold the old one as they were.
TEST(StyleCacheTest, ItemSlicesOfOneKindShareTheirTraitsUntilTheStyleChanges)
{
    EngineFixture fixture;
    BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("First action."));
    BaseItem *cue = fixture.add(nullptr, ItemType::persona, QStringLiteral("ANNA"));
    BaseItem *second = fixture.add(nullptr, ItemType::general, QStringLiteral("Second action."));
    fixture.layout();
    const std::shared_ptr<TemplateItem> general = templateItemObject(*first);
    ASSERT_TRUE(general);
    const TemplateItemRestorer restorer(general);
    const auto sliceOf = [&fixture](const BaseItem *item) -> const TextSlice & {
        return fixture.proxies.proxyFor(*item)->itemSlice();
    };
    // Holding this pointer keeps the old block alive, so a new block cannot get the same address
    // and pass for the old one in the comparisons below.
    const std::shared_ptr<const Traits> before = sliceOf(first).sharedTraits();
    EXPECT_EQ(sliceOf(second).sharedTraits(), before);
    EXPECT_NE(sliceOf(cue).sharedTraits(), before);
    EXPECT_EQ(sliceOf(cue).traits(), preferredTraits(*cue));

    Traits larger = preferredTraits(*first);
    larger.font.pointSize = 14;
    general->cachedTraits = larger;
    // Only the first paragraph is reported. The second uses the same template item but keeps its
    // 12 point block, which shows that the change went into a new block.
    fixture.proxies.itemWasUpdated(*first);
    fixture.relayout();
    EXPECT_EQ(sliceOf(first).traits().font.pointSize, 14);
    EXPECT_EQ(sliceOf(second).sharedTraits(), before) << "the other paragraph was not read again";
    EXPECT_EQ(sliceOf(second).traits().font.pointSize, 12) << "a shared block is never changed in place";
}

TEST(StyleCacheTest, AnswersAreKeptInsideAPassOnlyAndOutsideComeFromTheModel)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
    BaseItem *cue = fixture.add(nullptr, ItemType::persona, QStringLiteral("ANNA"));
    const std::shared_ptr<TemplateItem> general = templateItemObject(*action);
    ASSERT_TRUE(general);
    const TemplateItemRestorer restorer(general);
    StyleCache cache;

    Traits changed = preferredTraits(*action);
    changed.font.pointSize = 16;
    general->cachedTraits = changed;
    EXPECT_EQ(cache.preferredTraits(*action), changed) << "outside a pass the model answers";

    cache.beginPass();
    EXPECT_EQ(cache.preferredTraits(*action), changed);
    EXPECT_EQ(cache.preferredTraits(*cue), preferredTraits(*cue)) << "each template item has its own entry";
    EXPECT_EQ(cache.templateItem(*action), general);
    EXPECT_EQ(cache.bookBased(*action), action->bookBased());
    // The model moves from 16 to 18 points while the pass runs. The cache must still say 16 here,
    // and 18 only after this pass has ended and another has begun.
    changed.font.pointSize = 18;
    general->cachedTraits = changed;
    EXPECT_EQ(cache.preferredTraits(*action).font.pointSize, 16) << "kept while the pass runs";
    EXPECT_EQ(cache.sharedPreferredTraits(*action), cache.sharedPreferredTraits(*action));
    EXPECT_EQ(cache.sharedPreferredTraits(*action)->font.pointSize, 16);
    cache.endPass();

    cache.beginPass();
    EXPECT_EQ(cache.preferredTraits(*action).font.pointSize, 18) << "a new pass reads again";
    cache.endPass();
}

// Inside a pass the answers are found by the context's copy of the item's template item name: an item
// that names another template item, even while the pass runs, gets that one's answers, and one that
// names none the default traits.
TEST(StyleCacheTest, AnItemThatNamesAnotherTemplateItemGetsItsAnswers)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
    BaseItem *cue = fixture.add(nullptr, ItemType::persona, QStringLiteral("ANNA"));
    BaseItem *unstyled = fixture.add(nullptr, ItemType::general, QStringLiteral("Plain."));
    // If both items named the same template item, one shared answer would be right and the
    // comparisons below would prove nothing.
    ASSERT_NE(action->templateItem(), cue->templateItem());
    unstyled->setTemplateItem(QString());
    StyleCache cache;

    cache.beginPass();
    const std::shared_ptr<const Traits> actionTraits = cache.sharedPreferredTraits(*action);
    const std::shared_ptr<const Traits> cueTraits = cache.sharedPreferredTraits(*cue);
    EXPECT_NE(actionTraits, cueTraits);
    EXPECT_EQ(*actionTraits, preferredTraits(*action));
    EXPECT_EQ(*cueTraits, preferredTraits(*cue));
    EXPECT_EQ(cache.templateItem(*cue), templateItemObject(*cue));
    EXPECT_EQ(*cache.sharedPreferredTraits(*unstyled), Traits::makeDefault());
    EXPECT_EQ(cache.templateItem(*unstyled), nullptr);

    // Comparing pointers afterwards shows that the renamed item is given the block already made
    // for the cue, not a second one with equal contents.
    action->setTemplateItem(cue->templateItem());
    EXPECT_EQ(cache.sharedPreferredTraits(*action), cueTraits);
    EXPECT_EQ(cache.templateItem(*action), templateItemObject(*cue));
    cache.endPass();
}
