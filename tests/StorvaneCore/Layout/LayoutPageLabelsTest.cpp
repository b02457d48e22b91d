#include "EngineFixture.h"

#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"

#include <functional>

#include <gtest/gtest.h>

// The labels the layout gives the pages as it cuts them, in the "Screenplay" template (55 lines a page):
// after every pass, the first and the ones that follow an edit, each page has the label a renewal of
// all labels gives it, and never the label of a page just made.

namespace LayoutPageLabels {

QStringList labelsOf(EngineFixture &fixture)
{
    QStringList labels;
    for (Page *page : fixture.chain())
        labels << page->label();
    return labels;
}

void replaceText(EngineFixture &fixture, BaseItem &item, const QString &text)
{
    MutableAttributedString changed(item.text()->attributedString().value());
    changed.replace(changed.wholeRange(), text);
    item.text()->setAttributedString(AttributedString(changed));
    fixture.proxies.itemWasUpdated(item);
}

struct Case
{
    const char *name;
    std::function<BaseItem *(EngineFixture &)> build; // answers the item the edit changes
    std::function<void(EngineFixture &, BaseItem &)> edit;
    QStringList before;
    QStringList after;
};

} // namespace LayoutPageLabels

TEST(LayoutPageLabelsTest, EveryPassLabelsThePagesItCuts)
{
    using namespace LayoutPageLabels;
    const auto action = [](int lines) {
        return [lines](EngineFixture &fixture) {
            return fixture.add(nullptr, ItemType::general, linesOfText(lines));
        };
    };
    const auto titled = [](int titleLines, int actionLines) {
        return [=](EngineFixture &fixture) {
            BaseItem *page = fixture.add(nullptr, ItemType::titlePage);
            BaseItem *title = fixture.add(page, ItemType::title, linesOfText(titleLines, QStringLiteral("title")));
            fixture.add(nullptr, ItemType::general, linesOfText(actionLines));
            return title;
        };
    };
    const auto retext = [](int lines, const QString &word) {
        return [=](EngineFixture &fixture, BaseItem &item) { replaceText(fixture, item, linesOfText(lines, word)); };
    };
    const Case cases[] = {
        {"typing opens a page", action(50), retext(70, QStringLiteral("line")), {"1"}, {"1", "2"}},
        {"deleting drops a page", action(120), retext(30, QStringLiteral("line")), {"1", "2", "3"}, {"1"}},
        {"an edit on one page keeps the labels", action(120), retext(120, QStringLiteral("word")),
         {"1", "2", "3"}, {"1", "2", "3"}},
        {"a title page that grows onto the next page", titled(1, 60), retext(70, QStringLiteral("title")),
         {"", "1", "2"}, {"", "ii", "1", "2"}},
        {"a title page that shrinks back", titled(70, 60), retext(1, QStringLiteral("title")),
         {"", "ii", "1", "2"}, {"", "1", "2"}},
        // No page is made or dropped: the second page only turns into a title page.
        {"a title page grows as the script shrinks", titled(1, 120),
         [](EngineFixture &fixture, BaseItem &title) {
             replaceText(fixture, title, linesOfText(70, QStringLiteral("title")));
             replaceText(fixture, *fixture.document.root()->firstChild()->next(), linesOfText(60));
         },
         {"", "1", "2", "3"}, {"", "ii", "1", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        BaseItem *edited = c.build(fixture);
        fixture.document.root()->assignDefaultMarginsRec();
        fixture.layout();
        EXPECT_EQ(labelsOf(fixture), c.before);
        c.edit(fixture, *edited);
        fixture.relayout();
        EXPECT_EQ(labelsOf(fixture), c.after);
        // The labels a renewal of every label gives are the ones the pass left.
        EXPECT_FALSE(fixture.pages.updatePageLabels());
        EXPECT_EQ(labelsOf(fixture), c.after);
    }
}

// Locking a page and cutting again gives the pages behind it the locked page's label with a letter, a
// page made behind them the next letter, and unlocking numbers them all again.
TEST(LayoutPageLabelsTest, LockingAndUnlockingAPageRelabelsThePagesBehindIt)
{
    using namespace LayoutPageLabels;
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(50));
    fixture.add(nullptr, ItemType::general, linesOfText(60));
    fixture.layout();
    ASSERT_EQ(labelsOf(fixture), (QStringList{"1", "2", "3"}));
    fixture.pages.lock(*fixture.chain()[0]);
    fixture.relayout();
    EXPECT_EQ(labelsOf(fixture), (QStringList{"1", "1A", "1B"}));

    fixture.add(nullptr, ItemType::general, linesOfText(60));
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
    EXPECT_EQ(labelsOf(fixture), (QStringList{"1", "1A", "1B", "1C"}));
    EXPECT_FALSE(fixture.pages.updatePageLabels());

    fixture.pages.unlock(*fixture.chain()[0]);
    fixture.relayout();
    EXPECT_EQ(labelsOf(fixture), (QStringList{"1", "2", "3", "4"}));
}
