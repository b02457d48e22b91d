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
    explicit TemplateItemRestorer(std::shared_ptr<TemplateItem> item)
        : m_item(std::move(item))
        , m_saved(*m_item)
    {
    }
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
    ASSERT_EQ(fixture.proxies.proxyFor(*action)->itemSlice().traits.font.pointSize, 12);

    Traits larger = preferredTraits(*action);
    larger.font.pointSize = 14;
    general->cachedTraits = larger;
    fixture.proxies.itemWasUpdated(*action);
    fixture.relayout();
    EXPECT_EQ(fixture.proxies.proxyFor(*action)->itemSlice().traits.font.pointSize, 14);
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
    changed.font.pointSize = 18;
    general->cachedTraits = changed;
    EXPECT_EQ(cache.preferredTraits(*action).font.pointSize, 16) << "kept while the pass runs";
    cache.endPass();

    cache.beginPass();
    EXPECT_EQ(cache.preferredTraits(*action).font.pointSize, 18) << "a new pass reads again";
    cache.endPass();
}
