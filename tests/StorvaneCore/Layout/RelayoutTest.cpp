#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/BaseItemRepair.h"
#include "Model/DocumentServices.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "support/LoopCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

namespace {

void generate(EngineFixture &fixture, int pages, quint32 seed = 3)
{
    ScriptOptions options;
    options.seed = seed;
    options.pages = pages;
    generateScript(fixture.document.context(), fixture.document.revision(), fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
}

// Tells the layout of an item taken out of the tree and of each item below it, as the editor tells it:
// a container before what it holds, which its deletion leaves without parent.
void tellDeleted(EngineFixture &fixture, BaseItem &gone)
{
    gone.forSelfAndEachDescendant([&fixture](BaseItem &each) { fixture.proxies.itemWasDeleted(each); });
}

// The same script of that many pages in two documents, each laid out.
void generateBothAndLayOut(EngineFixture &first, EngineFixture &second, int pages)
{
    for (EngineFixture *fixture : {&first, &second}) {
        generate(*fixture, pages);
        fixture->layout();
    }
}

// Every general paragraph of the document, in document order.
std::vector<BaseItem *> actionParagraphs(EngineFixture &fixture)
{
    std::vector<BaseItem *> found;
    fixture.document.root()->forSelfAndEachDescendant([&found](BaseItem &item) {
        if (item.type() == ItemType::general && item.text() && item.text()->attributedString())
            found.push_back(&item);
    });
    return found;
}

void setText(BaseItem &item, const QString &text)
{
    MutableAttributedString changed(item.text()->attributedString().value());
    changed.replace(changed.wholeRange(), text);
    item.text()->setAttributedString(AttributedString(changed));
}

bool isAncestorOf(const Proxy &ancestor, const Proxy &proxy)
{
    for (const Proxy *up = proxy.parent; up; up = up->parent) {
        if (up == &ancestor)
            return true;
    }
    return false;
}

} // namespace

TEST(RelayoutTest, AnEditThatKeepsTheHeightLaysOutOnlyTheEditedProxyAndItsContainers)
{
    EngineFixture fixture;
    generate(fixture, 30);
    fixture.layout();
    const std::vector<BaseItem *> actions = actionParagraphs(fixture);
    BaseItem *edited = actions.at(actions.size() / 2);
    QString text = edited->text()->string().value();
    text[1] = text[1] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    setText(*edited, text);
    fixture.proxies.itemWasUpdated(*edited);
    const RelayoutSummary summary = fixture.relayout();

    Proxy &proxy = *fixture.proxies.proxyFor(*edited);
    EXPECT_EQ(summary.measured, 1);
    ASSERT_FALSE(summary.laidOut.empty());
    EXPECT_EQ(summary.laidOut.front(), &proxy);
    for (Proxy *laidOut : summary.laidOut)
        EXPECT_TRUE(laidOut == &proxy || isAncestorOf(*laidOut, proxy)) << laidOut->item()->description().toStdString();
    EXPECT_EQ(summary.kept + int(summary.laidOut.size()), int(fixture.proxies.allProxies().size()));
}

TEST(RelayoutTest, AfterAnEditTheLayoutEqualsAFreshOne)
{
    struct Case
    {
        QString name;
        std::function<QString(const QString &)> edit;
    };
    const Case cases[] = {
        {QStringLiteral("a line more"), [](const QString &text) { return text + QStringLiteral(" ").repeated(70) + QStringLiteral("end."); }},
        {QStringLiteral("a line less"), [](const QString &text) { return text.left(10); }},
        {QStringLiteral("emptied"), [](const QString &) { return QString(); }},
        {QStringLiteral("many lines more"), [](const QString &text) { return (text + QLatin1Char('\n')).repeated(12); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture incremental;
        generate(incremental, 20);
        incremental.layout();
        const std::vector<BaseItem *> actions = actionParagraphs(incremental);
        BaseItem *edited = actions.at(actions.size() / 3);
        const QString changed = c.edit(edited->text()->string().value());
        setText(*edited, changed);
        incremental.proxies.itemWasUpdated(*edited);
        const RelayoutSummary summary = incremental.relayout();
        EXPECT_LT(int(summary.laidOut.size()), int(incremental.proxies.allProxies().size()));

        EngineFixture fresh;
        generate(fresh, 20);
        setText(*actionParagraphs(fresh).at(actions.size() / 3), changed);
        fresh.layout();
        EXPECT_EQ(incremental.pageCount(), fresh.pageCount());
        EXPECT_TRUE(canvasDump(incremental) == canvasDump(fresh));
        EXPECT_EQ(pageBreakDump(incremental).toStdString(), pageBreakDump(fresh).toStdString());
    }
}

namespace {

// The items whose text an edit changes: paragraphs, speeches, cues and headings, in document order.
std::vector<BaseItem *> editableItems(EngineFixture &fixture)
{
    std::vector<BaseItem *> found;
    fixture.document.root()->forSelfAndEachDescendant([&found](BaseItem &item) {
        const ItemType type = item.type();
        if ((type == ItemType::general || type == ItemType::dialog || type == ItemType::persona || type == ItemType::intExt)
            && item.text() && item.text()->attributedString())
            found.push_back(&item);
    });
    return found;
}

// The heading recorded for each page of the chain.
QString headingTable(EngineFixture &fixture)
{
    QStringList lines;
    for (Page *page : fixture.chain())
        lines << fixture.proxies.sceneInfo(*page);
    return lines.join(QLatin1Char('\n'));
}

// The incremental layout came out as the fresh one: as many pages (fatal, for the caller to stop on with
// ASSERT_NO_FATAL_FAILURE), then the same canvases, page breaks and heading table.
void expectLaidOutAsFresh(EngineFixture &incremental, EngineFixture &fresh)
{
    ASSERT_EQ(incremental.pageCount(), fresh.pageCount());
    EXPECT_TRUE(canvasDump(incremental) == canvasDump(fresh));
    EXPECT_EQ(pageBreakDump(incremental).toStdString(), pageBreakDump(fresh).toStdString());
    EXPECT_EQ(headingTable(incremental).toStdString(), headingTable(fresh).toStdString());
}

} // namespace

// Two copies of one document take the same random edits: one is laid out again after each edit, the
// other is rebuilt and laid out whole. Every edit keeps both layouts equal (pages, canvases and the
// heading table), also after an edit that moves every later page break, one that removes pages, a
// deleted paragraph and a pass that changes nothing.
TEST(RelayoutTest, ARandomRunOfEditsLaysOutAsARebuildDoes)
{
    EngineFixture incremental;
    EngineFixture rebuilt;
    generate(incremental, 12, 7);
    generate(rebuilt, 12, 7);
    incremental.layout();
    rebuilt.layout();

    std::mt19937 random(11);
    const int steps = loopCount(40, 10);
    // Paragraphs grown by many lines, with their copies: a later edit cuts one back, so that pages go.
    std::vector<std::pair<BaseItem *, BaseItem *>> grown;
    int pagesRemoved = 0;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        const std::vector<BaseItem *> items = editableItems(incremental);
        const std::vector<BaseItem *> mirrors = editableItems(rebuilt);
        ASSERT_EQ(items.size(), mirrors.size());
        const std::size_t index = std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random);
        // The first steps take every kind once (a paragraph grown, then cut back); then chance chooses.
        constexpr int firstKinds[] = {4, 2, 0, 1, 3, 5, 6};
        const int drawn = std::uniform_int_distribution<int>(0, 6)(random);
        const int kind = step < int(std::size(firstKinds)) ? firstKinds[step] : drawn;
        BaseItem &item = *items[index];
        const QString text = item.text()->string().value();
        const int pagesBefore = incremental.pageCount();
        if (kind == 2 && !grown.empty()) {
            const auto [cut, mirror] = grown.back();
            grown.pop_back();
            const QString shorter = cut->text()->string().value().left(20);
            setText(*cut, shorter);
            setText(*mirror, shorter);
            incremental.proxies.itemWasUpdated(*cut);
        } else if (kind == 6 && item.type() == ItemType::general && item.previous() && item.next()) {
            // A deleted paragraph: the item leaves the tree, then its neighbours are told.
            for (EngineFixture *fixture : {&incremental, &rebuilt}) {
                BaseItem &gone = fixture == &incremental ? item : *mirrors[index];
                BaseItem *before = gone.previous();
                BaseItem *after = gone.next();
                BaseItem *parent = gone.parent();
                std::erase_if(grown, [&gone](const auto &pair) { return pair.first == &gone || pair.second == &gone; });
                gone.unlink();
                fixture->proxies.itemWasDeleted(gone);
                fixture->proxies.itemWasUpdated(*before);
                fixture->proxies.itemWasUpdated(*after);
                fixture->proxies.itemWasUpdated(*parent);
            }
        } else if (kind != 5) {
            QString changed;
            switch (kind) {
            case 0: changed = text + QStringLiteral(" more"); break; // mostly keeps the height
            case 1: changed = text + QStringLiteral(" and a good deal more").repeated(4); break;
            case 2: changed = text.left(text.size() / 3); break;
            case 3: changed = QString(); break;
            default: changed = text + QLatin1Char('\n') + linesOfText(60); break; // a page more
            }
            setText(item, changed);
            setText(*mirrors[index], changed);
            incremental.proxies.itemWasUpdated(item);
            if (kind == 4)
                grown.emplace_back(&item, mirrors[index]);
        }
        // kind 5 changes nothing: the pass keeps every proxy.
        const RelayoutSummary summary = incremental.relayout();
        rebuilt.layout();
        EXPECT_EQ(summary.kept + int(summary.laidOut.size()), int(incremental.proxies.allProxies().size()));
        if (kind == 5) {
            EXPECT_TRUE(summary.laidOut.empty());
        }
        ASSERT_EQ(incremental.pageCount(), rebuilt.pageCount());
        // Canvases by place (a page's markers may be listed in another order after a partial layout).
        ASSERT_TRUE(canvasDump(incremental) == canvasDump(rebuilt));
        ASSERT_EQ(headingTable(incremental).toStdString(), headingTable(rebuilt).toStdString());
        if (incremental.pageCount() < pagesBefore)
            ++pagesRemoved;
    }
    EXPECT_GT(pagesRemoved, 0) << "the run removes pages";
}

// A new paragraph, as Return makes one, after an action paragraph near the start, in the middle and at
// the end of the script: the item joins the tree and the layout hears of it and of its neighbours. The
// pass keeps the layout before it, and the later pages, their page breaks and the heading table come
// out as a fresh layout of the same script lays them out.
TEST(RelayoutTest, ANewParagraphLaysOutTheLaterPagesAsAFreshLayoutDoes)
{
    const QString added = QStringLiteral("A new paragraph, long enough to take two lines of the page: the gulls wait on the posts.");
    const auto insertAfter = [&added](EngineFixture &fixture, BaseItem &at) {
        ItemCreation creation;
        creation.text = added;
        BaseItem *made = requiredDocumentServices(fixture.document.context())
                             .createItem(fixture.document.context(), fixture.document.revision(), ItemType::general, creation);
        at.appendSibling(*made);
        return made;
    };
    for (const double where : {0.1, 0.5, 1.0}) {
        SCOPED_TRACE(where);
        EngineFixture incremental;
        EngineFixture fresh;
        generate(incremental, 20);
        generate(fresh, 20);
        incremental.layout();
        const std::vector<BaseItem *> actions = actionParagraphs(incremental);
        const std::size_t index = std::min(actions.size() - 1, std::size_t(double(actions.size()) * where));
        BaseItem &at = *actions[index];
        BaseItem *made = insertAfter(incremental, at);
        incremental.proxies.itemWasCreated(*made);
        for (BaseItem *told : {made, &at, made->next(), made->parent()}) {
            if (told)
                incremental.proxies.itemWasUpdated(*told);
        }
        const RelayoutSummary summary = incremental.relayout();
        EXPECT_LT(int(summary.laidOut.size()), int(incremental.proxies.allProxies().size()));
        EXPECT_NE(std::find(summary.laidOut.begin(), summary.laidOut.end(), incremental.proxies.proxyFor(*made)),
                  summary.laidOut.end());

        insertAfter(fresh, *actionParagraphs(fresh).at(index));
        fresh.layout();
        ASSERT_NO_FATAL_FAILURE(expectLaidOutAsFresh(incremental, fresh));
    }
}

// A page taken away between two passes: the pass after an edit on the first page does not keep the
// layouts that ended on it, and lays the rest out again as a rebuild does.
TEST(RelayoutTest, APageDestroyedBetweenPassesIsNotKept)
{
    EngineFixture incremental;
    EngineFixture rebuilt;
    for (EngineFixture *fixture : {&incremental, &rebuilt}) {
        fixture->add(nullptr, ItemType::general, QStringLiteral("First."));
        for (int i = 0; i < 3; ++i)
            fixture->add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("w%1").arg(i)));
        fixture->layout();
    }
    ASSERT_EQ(incremental.pageCount(), 3);
    incremental.pages.destroy(*incremental.chain().back());
    BaseItem *first = incremental.document.root()->firstChild();
    setText(*first, QStringLiteral("First!"));
    incremental.proxies.itemWasUpdated(*first);
    incremental.relayout();
    setText(*rebuilt.document.root()->firstChild(), QStringLiteral("First!"));
    rebuilt.layout();
    EXPECT_EQ(incremental.pageCount(), 3);
    EXPECT_TRUE(canvasDump(incremental) == canvasDump(rebuilt));
}

TEST(RelayoutTest, SerialAndParallelMeasuringGiveTheSameLayout)
{
    EngineFixture serial;
    serial.proxies.setMeasuringThreads(1);
    generate(serial, 20, 5);
    const RelayoutSummary one = serial.layout();

    EngineFixture parallel;
    parallel.proxies.setMeasuringThreads(4);
    generate(parallel, 20, 5);
    const RelayoutSummary many = parallel.layout();

    EXPECT_EQ(one.measured, many.measured);
    EXPECT_GT(one.measured, 100);
    EXPECT_TRUE(canvasDump(serial) == canvasDump(parallel));

    // What the helpers measured is kept: the same layout again lays out no text.
    const qint64 measurements = parallel.metrics.cacheStatistics().measurements;
    parallel.layout();
    EXPECT_EQ(parallel.metrics.cacheStatistics().measurements, measurements);
    EXPECT_TRUE(canvasDump(serial) == canvasDump(parallel));
}

TEST(RelayoutTest, ARebuildOverCachedSizesLaysOutAsTheFirstLayout)
{
    // The rebuild finds every size cached and takes them window by window as the layout goes on; after
    // an edit past the first windows one size is missing there and measured in its window.
    EngineFixture cached;
    generate(cached, 20, 5);
    const RelayoutSummary first = cached.layout();
    const QString firstDump = canvasDump(cached);
    const QString firstBreaks = pageBreakDump(cached);
    const RelayoutSummary again = cached.layout();
    EXPECT_EQ(again.measured, first.measured);
    EXPECT_TRUE(canvasDump(cached) == firstDump);
    EXPECT_EQ(pageBreakDump(cached).toStdString(), firstBreaks.toStdString());

    const std::vector<BaseItem *> paragraphs = actionParagraphs(cached);
    ASSERT_GT(paragraphs.size(), 40u);
    BaseItem *late = paragraphs[paragraphs.size() * 3 / 4];
    const QString longer = late->text()->string().value()
        + QStringLiteral(" And then a few more words, enough for a line more than it had before.");
    setText(*late, longer);
    const RelayoutSummary edited = cached.layout();
    EXPECT_EQ(edited.measured, first.measured);

    EngineFixture fresh;
    generate(fresh, 20, 5);
    setText(*actionParagraphs(fresh)[paragraphs.size() * 3 / 4], longer);
    fresh.layout();
    EXPECT_TRUE(canvasDump(cached) == canvasDump(fresh));
    EXPECT_EQ(pageBreakDump(cached).toStdString(), pageBreakDump(fresh).toStdString());
}

TEST(RelayoutTest, TwelveDirtyParagraphsAreMeasuredAndACleanTreeMeasuresNothing)
{
    EngineFixture fixture;
    for (int i = 0; i < 12; ++i)
        fixture.add(nullptr, ItemType::general, QStringLiteral("Paragraph %1.").arg(i));
    EXPECT_EQ(fixture.layout().measured, 12);
    const RelayoutSummary again = fixture.relayout();
    EXPECT_EQ(again.measured, 0);
    EXPECT_TRUE(again.laidOut.empty());
    EXPECT_EQ(again.kept, 13) << "twelve paragraphs and the root";
}

TEST(RelayoutTest, AnOmittedItemTakesNoRoomUnlessItIsAScene)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, QStringLiteral("First."));
    BaseItem *omitted = fixture.add(nullptr, ItemType::general, QStringLiteral("Omitted."));
    omitted->setOmitted(true);
    BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
    fixture.layout();
    EXPECT_EQ(fixture.placesOf(*omitted), QString());
    EXPECT_EQ(fixture.placesOf(*after), QStringLiteral("1:96"));
    const LayoutInfo &info = fixture.proxies.proxyFor(*omitted)->layoutInfo;
    EXPECT_EQ(info.at, info.next);
}

TEST(RelayoutTest, PagesNoLongerUsedAreRemovedUnlessAPageLimitIsGiven)
{
    EngineFixture fixture;
    BaseItem *long_ = fixture.add(nullptr, ItemType::general, linesOfText(150));
    fixture.layout();
    ASSERT_EQ(fixture.pageCount(), 3);
    setText(*long_, QStringLiteral("Short."));
    fixture.proxies.itemWasUpdated(*long_);
    fixture.redisplays.clear();
    fixture.proxies.relayout(1);
    EXPECT_EQ(fixture.pageCount(), 3) << "with a page limit no page goes";
    fixture.relayout();
    EXPECT_EQ(fixture.pageCount(), 1);
    EXPECT_EQ(fixture.redisplays.filter(QStringLiteral("modified")), (QStringList{QStringLiteral("modified 1"),
                                                                                   QStringLiteral("modified 2")}));
}

TEST(RelayoutTest, TheHeadingTableNamesTheSceneOfEachPageAndKeptHeadingsStayInIt)
{
    EngineFixture fixture;
    BaseItem *first = fixture.document.scene(QStringLiteral("INT. KITCHEN - DAY"), {linesOfText(60)});
    BaseItem *second = fixture.document.scene(QStringLiteral("EXT. GARDEN - NIGHT"), {QStringLiteral("Rain.")});
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
    const std::vector<Page *> chain = fixture.chain();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(fixture.proxies.sceneInfoForPageHeader().size(), 2u);
    EXPECT_EQ(fixture.proxies.sceneInfo(*chain[0]), first->firstChild()->text()->string().value());
    EXPECT_EQ(fixture.proxies.sceneInfo(*chain[1]), second->firstChild()->text()->string().value());

    // A pass that keeps every heading where it was tells nobody to redraw the page headers.
    fixture.redisplays.clear();
    BaseItem *rain = second->firstChild()->next();
    setText(*rain, QStringLiteral("Snow."));
    fixture.proxies.itemWasUpdated(*rain);
    fixture.relayout();
    EXPECT_EQ(fixture.proxies.sceneInfoForPageHeader().size(), 2u) << "the kept headings are in the table";
    EXPECT_TRUE(fixture.redisplays.filter(QStringLiteral("redisplay")).isEmpty());

    // A heading that moves to another page makes every page's header redrawn.
    BaseItem *long_ = first->firstChild()->next();
    setText(*long_, QStringLiteral("Short."));
    fixture.proxies.itemWasUpdated(*long_);
    fixture.relayout();
    EXPECT_EQ(fixture.proxies.sceneInfo(*fixture.chain().front()), second->firstChild()->text()->string().value())
        << "the last heading of the page";
    // Once for the listener, which redraws what it shows: a keystroke in a long script does not walk
    // every page to tell it.
    EXPECT_EQ(fixture.redisplays.filter(QStringLiteral("redisplay")), QStringList{QStringLiteral("redisplay every page")});
}

// A scene taken out of the middle takes its heading out of the table, though no heading is laid out
// again anywhere else (the next scene moves up on its page): the page headers are redrawn all the same.
TEST(RelayoutTest, AHeadingTakenOutOfTheTableMakesThePageHeadersRedrawn)
{
    EngineFixture fixture;
    fixture.document.scene(QStringLiteral("INT. KITCHEN - DAY"), {linesOfText(60)});
    BaseItem *second = fixture.document.scene(QStringLiteral("EXT. GARDEN - NIGHT"), {QStringLiteral("Rain.")});
    BaseItem *third = fixture.document.scene(QStringLiteral("INT. HALL - NIGHT"), {QStringLiteral("Snow.")});
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
    ASSERT_EQ(fixture.pageCount(), 2);
    ASSERT_EQ(fixture.proxies.sceneInfoForPageHeader().size(), 3u);

    fixture.redisplays.clear();
    BaseItem *before = second->previous();
    second->unlink();
    tellDeleted(fixture, *second);
    for (BaseItem *told : {before, third, static_cast<BaseItem *>(fixture.document.root())})
        fixture.proxies.itemWasUpdated(*told);
    fixture.relayout();
    ASSERT_EQ(fixture.pageCount(), 2);
    EXPECT_EQ(fixture.proxies.sceneInfoForPageHeader().size(), 2u);
    EXPECT_EQ(fixture.redisplays.filter(QStringLiteral("redisplay")), QStringList{QStringLiteral("redisplay every page")});
}

namespace {

// Every item of the document in pre-order: the same place names the same item in two copies.
std::vector<BaseItem *> itemsInOrder(EngineFixture &fixture)
{
    std::vector<BaseItem *> found;
    fixture.document.root()->forSelfAndEachDescendant([&found](BaseItem &item) { found.push_back(&item); });
    return found;
}

// The place (in itemsInOrder) of the last action paragraph whose layout ends on the page, or none.
std::optional<std::size_t> lastActionEndingOn(EngineFixture &fixture, const Page &page)
{
    const std::vector<BaseItem *> items = itemsInOrder(fixture);
    std::optional<std::size_t> found;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const BaseItem &item = *items[index];
        if (item.type() == ItemType::general && item.text() && proxyOf(fixture, item).layoutInfo.bottom.page == &page)
            found = index;
    }
    return found;
}

} // namespace

// Return at each kind of place: a new paragraph as the first one of a scene (after its heading), in
// the middle of a scene, at a scene's end, after the last paragraph of a page, and on the page before a
// locked page. The edited layout hears of the new item and its neighbours as the editor tells it, and
// comes out as a fresh layout of the same script: pages, canvases, page breaks and the heading table.
// The pass walks again only the scene that changed shape and keeps what lies before it.
TEST(RelayoutTest, ANewParagraphAtEachKindOfPlaceLaysOutAsAFreshLayoutDoes)
{
    const QString added = QStringLiteral("A new paragraph, long enough to take two lines of the page: the gulls wait on the posts.");
    struct Case
    {
        const char *name;
        // The place in itemsInOrder of the item the new paragraph follows; none when the case cannot be
        // set up in the generated script (which fails the test).
        std::function<std::optional<std::size_t>(EngineFixture &)> after;
        // The number of the page locked before the edit, in both copies; none for no lock.
        std::optional<qint64> lockedPage;
    };
    const auto sceneAtMiddle = [](EngineFixture &fixture) -> BaseItem * {
        const std::vector<BaseItem *> items = itemsInOrder(fixture);
        for (std::size_t index = items.size() / 2; index < items.size(); ++index) {
            if (items[index]->type() == ItemType::scene && items[index]->firstChild() && items[index]->firstChild()->next())
                return items[index];
        }
        return nullptr;
    };
    const auto placeOf = [](EngineFixture &fixture, const BaseItem *item) -> std::optional<std::size_t> {
        const std::vector<BaseItem *> items = itemsInOrder(fixture);
        const auto found = std::find(items.begin(), items.end(), item);
        return found == items.end() ? std::nullopt : std::optional(std::size_t(found - items.begin()));
    };
    const Case cases[] = {
        {"the start of a scene",
         [&](EngineFixture &fixture) {
             BaseItem *scene = sceneAtMiddle(fixture);
             return scene ? placeOf(fixture, scene->firstChild()) : std::nullopt;
         },
         std::nullopt},
        {"the middle of a scene",
         [&](EngineFixture &fixture) -> std::optional<std::size_t> {
             BaseItem *scene = sceneAtMiddle(fixture);
             if (!scene)
                 return std::nullopt;
             std::vector<BaseItem *> children;
             for (BaseItem *child = scene->firstChild(); child; child = child->next())
                 children.push_back(child);
             return placeOf(fixture, children[children.size() / 2]);
         },
         std::nullopt},
        {"the end of a scene",
         [&](EngineFixture &fixture) {
             BaseItem *scene = sceneAtMiddle(fixture);
             return scene ? placeOf(fixture, scene->lastChild()) : std::nullopt;
         },
         std::nullopt},
        {"the end of a page",
         [](EngineFixture &fixture) { return lastActionEndingOn(fixture, *fixture.chain().at(5)); }, std::nullopt},
        {"the page before a locked page",
         [](EngineFixture &fixture) { return lastActionEndingOn(fixture, *fixture.chain().at(7)); }, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture incremental;
        EngineFixture fresh;
        generateBothAndLayOut(incremental, fresh, 20);
        if (c.lockedPage) {
            incremental.pages.lock(*incremental.chain().at(std::size_t(*c.lockedPage)));
            fresh.pages.lock(*fresh.chain().at(std::size_t(*c.lockedPage)));
            incremental.relayout();
        }
        const std::optional<std::size_t> place = c.after(incremental);
        ASSERT_TRUE(place.has_value()) << "the script has the place";
        BaseItem &at = *itemsInOrder(incremental).at(*place);
        const std::size_t sceneFirst = proxyOf(incremental, *at.parent()).orderFirst;
        const QStringList pagesBefore = [&] {
            QStringList pages;
            const std::vector<Page *> chain = incremental.chain();
            for (std::size_t page = 0; page < 3; ++page)
                pages << pageContents(incremental, *chain.at(page)).join(QLatin1Char('\n'));
            return pages;
        }();

        ItemCreation creation;
        creation.text = added;
        BaseItem *made = requiredDocumentServices(incremental.document.context())
                             .createItem(incremental.document.context(), incremental.document.revision(), ItemType::general, creation);
        at.appendSibling(*made);
        incremental.proxies.itemWasCreated(*made);
        for (BaseItem *told : {made, &at, made->next(), made->parent()}) {
            if (told)
                incremental.proxies.itemWasUpdated(*told);
        }
        const RelayoutSummary summary = incremental.relayout();
        // What lies before the scene was kept: no proxy laid out again stands before it in the order.
        for (const Proxy *laidOut : summary.laidOut)
            EXPECT_GE(laidOut->orderIndex, sceneFirst) << laidOut->item()->description().toStdString();
        EXPECT_NE(std::find(summary.laidOut.begin(), summary.laidOut.end(), incremental.proxies.proxyFor(*made)),
                  summary.laidOut.end());
        EXPECT_EQ(summary.kept + int(summary.laidOut.size()), int(incremental.proxies.allProxies().size()));

        ItemCreation mirrored;
        mirrored.text = added;
        itemsInOrder(fresh).at(*place)->appendSibling(*requiredDocumentServices(fresh.document.context())
                                                            .createItem(fresh.document.context(), fresh.document.revision(),
                                                                        ItemType::general, mirrored));
        fresh.layout();
        ASSERT_NO_FATAL_FAILURE(expectLaidOutAsFresh(incremental, fresh));
        const std::vector<Page *> chain = incremental.chain();
        for (std::size_t page = 0; page < 3; ++page)
            EXPECT_EQ(pageContents(incremental, *chain.at(page)).join(QLatin1Char('\n')).toStdString(),
                      pagesBefore.at(qsizetype(page)).toStdString());
    }
}

// A speech taken out with its lines, told as the editor tells it: the pass walks again only the scene
// that held it, and lays out the later pages as a fresh layout does.
TEST(RelayoutTest, ASpeechTakenOutWithItsLinesWalksOnlyItsScene)
{
    EngineFixture incremental;
    EngineFixture fresh;
    generateBothAndLayOut(incremental, fresh, 20);
    const auto speechAtMiddle = [](EngineFixture &fixture) -> BaseItem * {
        const std::vector<BaseItem *> items = itemsInOrder(fixture);
        for (std::size_t index = items.size() / 2; index < items.size(); ++index) {
            if (items[index]->type() == ItemType::statement && items[index]->previous())
                return items[index];
        }
        return nullptr;
    };
    BaseItem *speech = speechAtMiddle(incremental);
    BaseItem *mirror = speechAtMiddle(fresh);
    ASSERT_TRUE(speech && mirror) << "the script has a speech after the middle";
    const Proxy &opening = proxyOf(incremental, *incremental.document.root()->firstChild());
    const std::uint32_t walkedBefore = opening.walkMark;

    BaseItem *before = speech->previous();
    BaseItem *after = speech->next();
    BaseItem *scene = speech->parent();
    speech->unlink();
    tellDeleted(incremental, *speech);
    for (BaseItem *told : {before, after, scene}) {
        if (told)
            incremental.proxies.itemWasUpdated(*told);
    }
    mirror->unlink();
    incremental.relayout();
    fresh.layout();
    EXPECT_EQ(opening.walkMark, walkedBefore) << "the script's opening was not walked again";
    ASSERT_NO_FATAL_FAILURE(expectLaidOutAsFresh(incremental, fresh));
}

// A writer keeps writing in one scene: paragraphs and speech lines added one after another, more than
// the layout order keeps free after a scene, so that the scenes after it move; then some taken out again,
// and lines added to the scenes around it. Each pass comes out as a fresh layout of the same script does,
// and the order it keeps holds each proxy and heading at its place (the fixture's checks).
TEST(RelayoutTest, ParagraphsAddedToAndTakenFromOneSceneLayOutAsAFreshLayoutDoes)
{
    EngineFixture incremental;
    EngineFixture fresh;
    generateBothAndLayOut(incremental, fresh, 20);
    const auto scenes = [](EngineFixture &fixture) {
        std::vector<BaseItem *> found;
        for (BaseItem *item : itemsInOrder(fixture)) {
            if (item->type() == ItemType::scene)
                found.push_back(item);
        }
        return found;
    };
    const std::size_t middle = scenes(incremental).size() / 2;
    ASSERT_GT(middle, 1u);

    // A line added to a speech, or taken out of one, changes the speech: the rest of its scene follows it.
    enum class Edit { paragraph, lineInFirstSpeech, lineInLastSpeech, lineOutOfFirstSpeech, takeOut };
    struct Step
    {
        Edit edit;
        int scene; // from the scene in the middle
    };
    // A line in and out of the next scene's first speech first, so that a free place is left inside that
    // scene, where the growth of the scene before it ends.
    std::vector<Step> steps{{Edit::lineInFirstSpeech, 1}, {Edit::lineOutOfFirstSpeech, 1}};
    for (int each = 0; each < 7; ++each)
        steps.push_back({each % 3 == 2 ? Edit::lineInLastSpeech : Edit::paragraph, 0});
    for (int each = 0; each < 6; ++each)
        steps.push_back({Edit::takeOut, 0});
    for (const Step step : {Step{Edit::paragraph, 1}, Step{Edit::lineInLastSpeech, 1}, Step{Edit::paragraph, -1},
                            Step{Edit::paragraph, 0}, Step{Edit::takeOut, 1}, Step{Edit::lineInLastSpeech, 0}})
        steps.push_back(step);

    for (std::size_t index = 0; index < steps.size(); ++index) {
        const Step step = steps[index];
        SCOPED_TRACE(index);
        const QString text = QStringLiteral("Added line %1, long enough to take two lines of the page: the gulls wait.").arg(index);
        for (EngineFixture *fixture : {&incremental, &fresh}) {
            BaseItem &scene = *scenes(*fixture).at(std::size_t(std::ptrdiff_t(middle) + step.scene));
            std::vector<BaseItem *> speeches;
            for (BaseItem *child = scene.firstChild(); child; child = child->next()) {
                if (child->type() == ItemType::statement)
                    speeches.push_back(child);
            }
            std::vector<BaseItem *> told;
            if (step.edit == Edit::takeOut || step.edit == Edit::lineOutOfFirstSpeech) {
                // The scene's last paragraph or speech, or the first speech's last line.
                BaseItem *gone = scene.lastChild();
                if (step.edit == Edit::lineOutOfFirstSpeech) {
                    ASSERT_FALSE(speeches.empty());
                    ASSERT_NE(speeches.front()->next(), nullptr) << "the scene goes on after its first speech";
                    gone = speeches.front()->lastChild();
                }
                ASSERT_TRUE(gone && gone->previous()) << "the scene has a paragraph to take out";
                told = {gone->previous(), gone->next(), gone->parent()};
                gone->unlink();
                if (fixture == &incremental)
                    tellDeleted(*fixture, *gone);
            } else {
                ItemCreation creation;
                creation.text = text;
                BaseItem *into = &scene;
                ItemType type = ItemType::general;
                if (step.edit != Edit::paragraph) {
                    ASSERT_FALSE(speeches.empty()) << "the scene has a speech";
                    into = step.edit == Edit::lineInFirstSpeech ? speeches.front() : speeches.back();
                    type = ItemType::dialog;
                }
                BaseItem *made = requiredDocumentServices(fixture->document.context())
                                     .createItem(fixture->document.context(), fixture->document.revision(), type, creation);
                // After the heading, or after the cue.
                BaseItem &after = *into->firstChild();
                after.appendSibling(*made);
                if (fixture == &incremental)
                    fixture->proxies.itemWasCreated(*made);
                told = {made, &after, made->next(), into};
            }
            if (fixture == &incremental) {
                for (BaseItem *item : told) {
                    if (item)
                        fixture->proxies.itemWasUpdated(*item);
                }
            }
        }
        const RelayoutSummary summary = incremental.relayout();
        fresh.layout();
        EXPECT_EQ(summary.kept + int(summary.laidOut.size()), int(incremental.proxies.allProxies().size()));
        ASSERT_EQ(incremental.pageCount(), fresh.pageCount());
        ASSERT_TRUE(canvasDump(incremental) == canvasDump(fresh));
        ASSERT_EQ(pageBreakDump(incremental).toStdString(), pageBreakDump(fresh).toStdString());
        ASSERT_EQ(headingTable(incremental).toStdString(), headingTable(fresh).toStdString());
    }
}

// A speech broken between its items leaves the MORE marker of the item that goes over on the page
// before, ahead of that item's text. Locking that page records the item too; laid out again with its
// record (as the editor lays out every item whose record changed), the item must stay off the locked
// pages behind it, and a fresh layout of the same pages must cut them alike: no page of the edited
// layout goes, and no item lands on a locked title page or on the content of another locked page.
TEST(RelayoutTest, LockingAPageThatEndsWithAMoreMarkerLaysOutAsAFreshLayoutDoes)
{
    const auto build = [](EngineFixture &fixture) {
        fixture.add(nullptr, ItemType::general, linesOfText(50));
        fixture.speech(nullptr, QStringLiteral("RUTH"),
                       QStringList{QStringLiteral("Two words."), linesOfText(5, QStringLiteral("spoken"))});
        fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("after")));
        BaseItem *titlePage = fixture.add(nullptr, ItemType::titlePage);
        fixture.add(titlePage, ItemType::title, QStringLiteral("THE SECOND PART"));
        fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("later")));
        fixture.layout();
    };
    // Each item whose lock record changed is laid out again.
    const auto lock = [](EngineFixture &fixture, std::size_t from, std::size_t to) {
        const std::vector<Page *> chain = fixture.chain();
        for (std::size_t page = from; page < to; ++page)
            fixture.pages.lock(*chain.at(page));
        fixture.document.root()->forSelfAndEachDescendant([&fixture](BaseItem &item) {
            if (item.lockInfo())
                fixture.proxies.itemWasUpdated(item);
        });
        fixture.relayout();
    };
    EngineFixture incremental;
    build(incremental);
    ASSERT_EQ(pageBreakDump(incremental).toStdString(),
              "1 [1] G \"line 1\" .. D \"Two words.\" | (MORE)\n"
              "2 [2] D \"spoken 1\" .. G \"after 3\" | RUTH (CONT'D)\n"
              "3 [] T \"THE SECOND PART\" .. T \"THE SECOND PART\"\n"
              "4 [3] G \"later 1\" .. G \"later 3\"")
        << "the speech breaks between its items, a title page follows the second page";
    lock(incremental, 2, 4);
    lock(incremental, 0, 1);

    ASSERT_EQ(incremental.pageCount(), 4);
    const std::vector<Page *> chain = incremental.chain();
    EXPECT_FALSE(chain[1]->managedLocked());
    EXPECT_EQ(pageContents(incremental, *chain[2]).join(QLatin1Char('\n')).toStdString(), "T THE SECOND PART")
        << "the locked title page keeps its line alone";
    EXPECT_EQ(pageContents(incremental, *chain[3]).join(QLatin1Char('\n')).toStdString(), "G later 1")
        << "the locked page keeps its content alone";
    const QString incrementalCanvases = canvasDump(incremental);
    const QString incrementalBreaks = pageBreakDump(incremental);

    incremental.layout();
    EXPECT_EQ(canvasDump(incremental).toStdString(), incrementalCanvases.toStdString());
    EXPECT_EQ(pageBreakDump(incremental).toStdString(), incrementalBreaks.toStdString());
}

// With locked pages the last item need not stand on the last page in use: a paragraph without lock
// record put between the locked paragraphs of the last page goes on behind that page, while the locked
// paragraph after it stays where it is. After every pass the editor removes the pages behind the last
// item; the pages in use must stay, or the next pass makes them again and the one after removes them
// again, and the layout never comes to rest.
TEST(RelayoutTest, OnlyEmptyPagesGoBehindTheLastItem)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(54));
    BaseItem *first = fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("locked")));
    BaseItem *second = fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("kept")));
    fixture.layout();
    fixture.pages.lock(*fixture.chain().back());
    fixture.proxies.itemWasUpdated(*first);
    fixture.proxies.itemWasUpdated(*second);
    fixture.relayout();
    BaseItem *added = fixture.item(ItemType::general, linesOfText(2, QStringLiteral("added")));
    second->prependSibling(*added);
    fixture.layout();
    ASSERT_EQ(pageBreakDump(fixture).toStdString(),
              "1 [1A] G \"line 1\" .. G \"line 54\"\n"
              "2 [2] G \"locked 1\" .. G \"kept 3\"\n"
              "3 [2A] G \"added 1\" .. G \"added 2\"")
        << "the new paragraph goes on behind the locked page, the locked one after it stays";
    const QString laidOut = pageBreakDump(fixture);

    fixture.pages.destroyEmptyPagesAfter(fixture.proxies.root()->layoutInfo.bottom);
    EXPECT_EQ(fixture.pageCount(), 3);
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxyOf(fixture, *added)))
        EXPECT_FALSE(canvas->page()->removedFromContext()) << "the new paragraph's page stays";
    const std::vector<Page *> kept = fixture.chain();
    fixture.relayout();
    EXPECT_EQ(pageBreakDump(fixture).toStdString(), laidOut.toStdString());
    EXPECT_TRUE(fixture.chain() == kept) << "no page comes or goes";
}

// A title line comes over to the next page when its title page follows other content. When that page
// is locked and the line has no lock record, the line belongs in front of the locked content, as every
// item that comes over to a locked page does: a new page goes in front of the locked one, and the
// content after the title page follows on the locked page.
TEST(RelayoutTest, ATitleLineThatComesOverToALockedPageGoesInFrontOfIt)
{
    EngineFixture fixture;
    BaseItem *opening = fixture.add(nullptr, ItemType::titlePage);
    fixture.add(opening, ItemType::title, QStringLiteral("THE FIRST PART"));
    fixture.add(nullptr, ItemType::general, linesOfText(54));
    BaseItem *locked = fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("locked")));
    fixture.layout();
    ASSERT_EQ(fixture.pageCount(), 3);
    fixture.pages.lock(*fixture.chain().back());
    fixture.proxies.itemWasUpdated(*locked);
    fixture.relayout();
    BaseItem *titlePage = fixture.item(ItemType::titlePage);
    fixture.add(titlePage, ItemType::title, QStringLiteral("THE SECOND PART"));
    locked->prependSibling(*titlePage);
    fixture.layout();
    EXPECT_EQ(pageBreakDump(fixture).toStdString(),
              "1 [] T \"THE FIRST PART\" .. T \"THE FIRST PART\"\n"
              "2 [1A] G \"line 1\" .. G \"line 54\"\n"
              "3 [ii] T \"THE SECOND PART\" .. T \"THE SECOND PART\"\n"
              "4 [2] G \"locked 1\" .. G \"locked 3\"");
    EXPECT_EQ(fixture.proxies.root()->layoutInfo.bottom.page, fixture.chain().back()) << "the last item ends the chain";
}

// A paragraph without lock record that reaches a locked page is turned away to the page after it.
// Once the page is unlocked, the paragraph follows the content there again, as a fresh layout has it,
// though nothing before it moved: whether the page container unlocked the page (its locked paragraph's
// record goes, and that paragraph is laid out again) or the store did, as an undo does (the editor's
// observer then tells the page container).
TEST(RelayoutTest, AParagraphTurnedAwayFromALockedPageComesBackWhenThePageIsUnlocked)
{
    struct Case
    {
        const char *name;
        bool inTheStore;
    };
    const Case cases[] = {{"unlocked by the page container", false}, {"unlocked in the store", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, linesOfText(52));
        fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("second")));
        BaseItem *locked = fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("locked")));
        BaseItem *turned = fixture.add(nullptr, ItemType::general, linesOfText(2, QStringLiteral("turned")));
        turned->setOmitted(true);
        fixture.layout();
        ASSERT_EQ(fixture.pageCount(), 2);
        Page *page = fixture.chain().at(1);
        fixture.pages.lock(*page);
        turned->setOmitted(false);
        fixture.proxies.itemWasUpdated(*turned);
        fixture.relayout();
        ASSERT_EQ(fixture.placesOf(*turned).toStdString(), "3:72") << "turned away to a new page";

        if (c.inTheStore) {
            page->setManagedLocked(false);
            fixture.pages.noteLocksStale();
        } else {
            fixture.pages.unlock(*page);
            fixture.proxies.itemWasUpdated(*locked);
        }
        fixture.relayout();
        EXPECT_EQ(fixture.pageCount(), 2);
        EXPECT_EQ(fixture.placesOf(*turned).toStdString(), "2:144");
        const QString incremental = canvasDump(fixture);
        fixture.layout();
        EXPECT_EQ(canvasDump(fixture).toStdString(), incremental.toStdString());
    }
}

// A pass keeps what it reads of the pages and the paper; the next pass must read them again, as the
// page setup may have changed in between.
TEST(RelayoutTest, APassAfterThePageSetupChangedCutsOnTheNewMarginsAndWidth)
{
    EngineFixture fixture;
    BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("The first paragraph."));
    ASSERT_GT(first->spaceBefore(), 0) << "a paragraph away from the top would stand lower";
    fixture.layout();
    Geometry *geometry = fixture.document.revision()->geometry();
    ASSERT_TRUE(geometry);
    const double topBefore = geometry->marginTop();
    const QRectF before = fixture.canvases.canvasesForProxy(proxyOf(fixture, *first)).front()->pageRect().canonical;
    EXPECT_EQ(before.top(), topBefore);

    geometry->setMarginTop(float(topBefore + 30));
    geometry->setPaperWidth(geometry->paperWidth() + 72);
    fixture.layout();
    const QRectF after = fixture.canvases.canvasesForProxy(proxyOf(fixture, *first)).front()->pageRect().canonical;
    EXPECT_EQ(after.top(), topBefore + 30) << "the paragraph starts at the new top, without its space before";
    EXPECT_EQ(after.width(), before.width() + 72);
}

// The canvases of a layout show the text their paragraph had then, until the next pass replaces them,
// however often the paragraph changes in between.
TEST(RelayoutTest, ACanvasKeepsTheTextOfItsLayoutWhileItsParagraphChanges)
{
    EngineFixture fixture;
    const QString original = QStringLiteral("Before the edits.");
    BaseItem *paragraph = fixture.add(nullptr, ItemType::general, original);
    // The statement holds the cue, then the speech.
    BaseItem *speech = fixture.speech(nullptr, QStringLiteral("ANN"), original)->firstChild()->next();
    fixture.layout();
    for (BaseItem *item : {paragraph, speech}) {
        SCOPED_TRACE(item->description().toStdString());
        Proxy &proxy = proxyOf(fixture, *item);
        const CanvasPointer first = fixture.canvases.canvasesForProxy(proxy).front();
        ASSERT_EQ(first->textSlice().text.string(), original);
        for (const QString &text : {QStringLiteral("After one edit."), QStringLiteral("After a second edit.")}) {
            const CanvasPointer last = fixture.canvases.canvasesForProxy(proxy).front();
            const QString lastText = last->textSlice().text.string();
            setText(*item, text);
            fixture.proxies.itemWasUpdated(*item);
            EXPECT_EQ(proxy.itemSlice().text.string(), text) << "the proxy reads the new text at once";
            EXPECT_EQ(last->textSlice().text.string(), lastText) << "the shown canvas keeps its text";
            fixture.relayout();
            EXPECT_EQ(fixture.canvases.canvasesForProxy(proxy).front()->textSlice().text.string(), text);
            EXPECT_EQ(last->textSlice().text.string(), lastText);
        }
        EXPECT_EQ(first->textSlice().text.string(), original);
    }
}

// A paragraph's change star follows it through passes: a mark made after its layout stars its page at the
// next pass, and a marked paragraph pushed onto the next page by an edit above it stars that page and
// leaves the one it left, while the unmarked paragraphs pushed on with it star none.
TEST(RelayoutTest, AChangeStarFollowsItsParagraphThroughPasses)
{
    EngineFixture fixture;
    std::vector<BaseItem *> paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs.push_back(fixture.add(nullptr, ItemType::general, linesOfText(3)));
    fixture.layout();
    Revision *revision = fixture.document.revision();
    const auto pageOf = [&fixture](BaseItem *item) {
        return fixture.canvases.canvasesForProxy(proxyOf(fixture, *item)).front()->page();
    };
    // The last paragraph of the first page, which lines added above push onto the next.
    std::size_t last = 1;
    while (last + 1 < paragraphs.size() && pageOf(paragraphs[last + 1]) == pageOf(paragraphs[1]))
        ++last;
    ASSERT_LT(last + 1, paragraphs.size()) << "the script fills more than a page";
    BaseItem *marked = paragraphs[last];
    Page *first = pageOf(marked);
    ASSERT_FALSE(first->hasStarredItems());

    marked->text()->markWhole(revision->uniqId());
    fixture.proxies.itemWasUpdated(*marked);
    fixture.relayout();
    EXPECT_EQ(first->hasStarredItems(), revision) << "the mark stars its page";

    setText(*paragraphs[0], linesOfText(6));
    fixture.proxies.itemWasUpdated(*paragraphs[0]);
    ASSERT_FALSE(proxyOf(fixture, *marked).dirty()) << "the marked paragraph only moves";
    fixture.relayout();
    Page *next = pageOf(marked);
    ASSERT_NE(next, first) << "the edit above pushed the marked paragraph on";
    EXPECT_EQ(next->hasStarredItems(), revision) << "the star went with it";
    EXPECT_FALSE(first->hasStarredItems()) << "and left the page before";
    for (std::size_t i = last + 1; i < paragraphs.size(); ++i) {
        if (Page *page = pageOf(paragraphs[i]); page != next)
            EXPECT_FALSE(page->hasStarredItems()) << "paragraph " << i;
    }
}
