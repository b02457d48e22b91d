/*
 * Tests the tree of proxies that stands beside the tree of items and carries the layout.
 * EngineFixture holds the document, the proxies, the canvases and the pages; a case builds items,
 * makes their proxies through a whole layout or with recreateProxiesAndRebootCanvases(), and then
 * checks links, sizes and places. Later changes to the items reach the proxies through the itemWas
 * callbacks, and a relayout must follow before places are compared. Places are written as page and
 * height, such as "1:96". Some cases damage links by hand to see the faults reported.
 */
#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

} // namespace

// Both pages start without content; the layout removes one of them and leaves the root proxy as
// the single proxy.
TEST(ProxyContainerTest, AnEmptyRevisionIsOneRootProxyOnOneEmptyPage)
{
    EngineFixture fixture;
    fixture.pages.newPage(nullptr);
    fixture.pages.newPage(nullptr);
    const RelayoutSummary summary = fixture.layout();
    ASSERT_TRUE(fixture.proxies.root());
    EXPECT_TRUE(fixture.proxies.root()->isRoot());
    EXPECT_FALSE(fixture.proxies.root()->firstChild);
    EXPECT_EQ(fixture.proxies.allProxies().size(), 1u);
    EXPECT_EQ(fixture.pageCount(), 1) << "the pages no canvas uses go, but never the last one";
    EXPECT_TRUE(summary.problems.isEmpty());
    EXPECT_EQ(fixture.redisplays.filter(QStringLiteral("modified")).size(), 2);
}

// The notation gives a root with two scenes; the first holds a heading, a paragraph and a
// statement, and the statement holds the name and the speech. Positional order visits children
// before their parent, so after the first scene comes the heading of the second, the leftmost
// proxy below it, and after the root comes nothing.
TEST(ProxyContainerTest, TheTreeOfProxiesMirrorsTheItems)
{
    EngineFixture fixture;
    TreeNotation::build(fixture.document, fixture.document.root(),
                        QStringLiteral("S(H:KITCHEN G:a St(P:ANN D:hi)) S(H:GARDEN G:b)"));
    fixture.layout();
    Proxy &root = *fixture.proxies.root();
    Proxy &scene = *root.firstChild;
    Proxy &statement = *scene.firstChild->next->next;
    Proxy &speech = *statement.firstChild->next;
    EXPECT_TRUE(dynamic_cast<SceneProxy *>(&scene));
    EXPECT_TRUE(dynamic_cast<DialogueProxy *>(&speech));
    EXPECT_TRUE(root.contains(speech));
    EXPECT_FALSE(scene.contains(root));
    EXPECT_EQ(speech.nextInPosOrder(), &statement) << "after the last child comes its parent";
    EXPECT_EQ(root.nextInPosOrder(), nullptr);
    EXPECT_EQ(scene.nextInPosOrder(), root.firstChild->next->leftmost());
    EXPECT_EQ(root.leftmost(), scene.firstChild);
    EXPECT_FALSE(root.attached());
    EXPECT_TRUE(speech.attached());
    EXPECT_EQ(&speech.root(), &root);
    // Depth rises towards the text: the scene is at -1 and the speech inside its statement at 0.
    EXPECT_EQ(scene.depth(), -1);
    EXPECT_EQ(speech.depth(), 0);

    EngineFixture other;
    other.add(nullptr, ItemType::general, QStringLiteral("x"));
    other.layout();
    EXPECT_FALSE(root.contains(*other.proxies.root()->firstChild));

    int visited = 0;
    root.forSelfAndEachDescendant([&visited](Proxy &) { ++visited; });
    EXPECT_EQ(visited, int(fixture.proxies.allProxies().size()));
}

TEST(ProxyContainerTest, NaturalSizesOfContainersStackTheirChildren)
{
    EngineFixture fixture;
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(3));
    BaseItem *emptyScene = fixture.add(nullptr, ItemType::scene);
    // This makes the proxies without a layout, so the sizes below come from the calls made here.
    // Working in positional order measures the children before the container that adds them up.
    fixture.proxies.recreateProxiesAndRebootCanvases();
    Proxy &proxy = proxyOf(fixture, *statement);
    proxy.calcNaturalSizePosOrder();
    // The cue takes 12 and three lines of speech take 36, so the statement is 48 high. Heights add
    // up, while the width is the widest child's: 612 - 252 - 90 = 270.
    EXPECT_EQ(proxy.naturalSize->height(), 12 + 36);
    EXPECT_EQ(proxy.naturalSize->width(), 612 - 252 - 90) << "the widest child: the cue";
    Proxy &scene = proxyOf(fixture, *emptyScene);
    EXPECT_EQ(scene.calcNaturalSize(), QSizeF(0, 0));
}

TEST(ProxyContainerTest, TheWidthOfARevisionWithoutGeometryUses500)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("x"));
    fixture.proxies.recreateProxiesAndRebootCanvases();
    // The geometry goes after the proxies are made, so width() has to work without one: it starts
    // from 500 and takes off the margins, 500 - 108 - 72 = 320.
    fixture.document.revision()->setGeometry(nullptr);
    EXPECT_EQ(proxyOf(fixture, *action).width(), 500 - 108 - 72);
    fixture.proxies.relayout();
    EXPECT_EQ(fixture.placesOf(*action), QStringLiteral("1:70")) << "and the first proxy starts 70 down";
}

TEST(ProxyContainerTest, ProxiesOfARectangleByDepthWithBackgroundCanvasesFirst)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.document.scene(QStringLiteral("INT. HOUSE - DAY"), {QStringLiteral("Action.")});
    fixture.layout();
    Page *page = fixture.chain().front();
    Proxy &sceneProxy = proxyOf(fixture, *scene);
    Proxy &action = proxyOf(fixture, *scene->firstChild()->next());
    // Both canvases are added by hand after the layout, which has already given the action a
    // canvas for its text. The one marked as background comes later and must still be listed
    // first.
    fixture.canvases.add(std::make_shared<Canvas>(PageRect{page, QRectF(100, 300, 10, 10)},
                                                  sceneProxy.shared_from_this()));
    fixture.canvases.add(std::make_shared<Canvas>(PageRect{page, QRectF(100, 320, 10, 10)}, action.shared_from_this(),
                                                  std::nullopt, std::nullopt, Canvas::Attributes{},
                                                  std::vector<CanvasAttribute>{CanvasAttribute::background}));
    const auto found = fixture.proxies.proxiesIn(*page, QRectF(0, 0, 612, 792));
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found.front().proxy, &sceneProxy) << "depth -1 first";
    for (const auto &entry : found) {
        if (entry.proxy == &action) {
            EXPECT_TRUE(entry.canvases.front()->has(CanvasAttribute::background));
        }
    }
    // A rectangle that ends 1 point above a canvas still finds it.
    const auto touching = fixture.proxies.proxiesIn(*page, QRectF(100, 289.5, 10, 10));
    // The rectangle ends at 289.5 + 10 = 299.5, half a point above the scene's canvas at 300. The
    // action's canvas at 320 is out of reach, so one proxy is found.
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching.front().proxy, &sceneProxy);
    EXPECT_TRUE(fixture.proxies.proxiesIn(*page, QRectF(300, 500, 5, 5)).empty());
}

TEST(ProxyContainerTest, MarkerSizesFollowTheTextsAndTheBookFlag)
{
    EngineFixture fixture;
    fixture.document.revision()->setMore(QString());
    const QSizeF question = fixture.proxies.sizeForMore();
    // The marker is 11 high and a character 0.6 of that wide, 6.6. So (MORE) with 6 characters
    // measures 39.6 and (CONTINUED) with 11 measures 72.6.
    EXPECT_EQ(question.height(), 11);
    EXPECT_NEAR(question.width(), 11 * 0.6, 0.1) << "an empty text measures \"?\"";
    fixture.document.revision()->setMore(QStringLiteral("(MORE)"));
    EXPECT_NEAR(fixture.proxies.sizeForMore().width(), 6 * 11 * 0.6, 0.1) << "measured again";
    fixture.document.revision()->setContd(QStringLiteral("(CONTINUED)"));
    EXPECT_NEAR(fixture.proxies.sizeForContinue().width(), 11 * 11 * 0.6, 0.1);

    EngineFixture book(QStringLiteral("Novel"));
    book.document.revision()->setMore(QStringLiteral("(MORE)"));
    // The same text measures differently in a book because the typeface changes, so a width
    // measured for one kind of document cannot serve the other.
    EXPECT_NE(book.proxies.sizeForMore().width(), fixture.proxies.sizeForMore().width()) << "set in Charter";
    EXPECT_EQ(book.proxies.markerText(QStringLiteral("x")).attributesAt(0).font->family, QStringLiteral("Charter"));
}

TEST(ProxyContainerTest, ItemCallbacksKeepTheTreeInStep)
{
    EngineFixture fixture;
    BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("First."));
    BaseItem *second = fixture.add(nullptr, ItemType::general, QStringLiteral("Second."));
    fixture.layout();

    BaseItem *later = fixture.add(nullptr, ItemType::general, QStringLiteral("Later."));
    EXPECT_FALSE(fixture.proxies.forItem(*later)) << "no proxy before its creation is told";
    fixture.proxies.itemWasCreated(*later);
    ASSERT_TRUE(fixture.proxies.forItem(*later));
    // An insertion changes the neighbour's links as well as the new item's, so both are reported
    // before the relayout.
    fixture.proxies.itemWasUpdated(*later);
    fixture.proxies.itemWasUpdated(*second);
    fixture.relayout();
    EXPECT_EQ(fixture.placesOf(*later), QStringLiteral("1:120"));

    // Deleting: the item leaves the tree, then the observer tells the container.
    Proxy *secondProxy = fixture.proxies.proxyFor(*second);
    second->unlink();
    fixture.proxies.itemWasDeleted(*second);
    EXPECT_FALSE(fixture.proxies.proxyFor(*second));
    EXPECT_TRUE(fixture.canvases.canvasesForProxy(*secondProxy).empty());
    // Both neighbours of the gap are reported; the third paragraph then moves from 120 up to 96,
    // into the place of the deleted one.
    fixture.proxies.itemWasUpdated(*first);
    fixture.proxies.itemWasUpdated(*later);
    fixture.relayout();
    EXPECT_EQ(fixture.placesOf(*later), QStringLiteral("1:96"));
    fixture.proxies.itemWasDeleted(*second); // nothing: it has no proxy any more

    // This item is made outside the tree, without parent or siblings. Updating its proxy leaves
    // the four links null and the proxy dirty.
    BaseItem *lonely = fixture.item(ItemType::general, QStringLiteral("Alone."));
    fixture.proxies.itemWasCreated(*lonely);
    Proxy &proxy = proxyOf(fixture, *lonely);
    fixture.proxies.update(proxy, *lonely);
    EXPECT_FALSE(proxy.parent || proxy.previous || proxy.next || proxy.firstChild);
    EXPECT_TRUE(proxy.dirty());
}

TEST(ProxyContainerTest, FaultsOfTheTreeAreReportedAndLaidOutAsFarAsSound)
{
    EngineFixture fixture;
    BaseItem *before = fixture.add(nullptr, ItemType::general, QStringLiteral("Before."));
    BaseItem *emptyStatement = fixture.add(nullptr, ItemType::statement);
    auto *pageBreak = static_cast<BaseItem *>(
        newRevisionable(fixture.document.context(), fixture.document.revision(), QStringLiteral("PageBreak")));
    TestDocument::append(fixture.document.root(), pageBreak);
    BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
    fixture.proxies.recreateProxiesAndRebootCanvases();
    const RelayoutSummary summary = fixture.proxies.relayout();
    EXPECT_FALSE(fixture.proxies.debugConsistency()) << "the item without proxy";
    EXPECT_TRUE(summary.problems.join(QLatin1Char('\n')).contains(QStringLiteral("A container without children")));
    EXPECT_TRUE(fixture.proxies.problems().join(QLatin1Char('\n')).contains(QStringLiteral("Item not found")));
    EXPECT_FALSE(fixture.proxies.proxyFor(*pageBreak));
    // Neither the empty statement nor the page break takes up room, so the paragraph after them
    // stands at 96 like the second of two.
    EXPECT_EQ(fixture.placesOf(*after), QStringLiteral("1:96")) << "the item after the one without proxy";
    EXPECT_TRUE(fixture.proxies.proxyFor(*emptyStatement));

    const qsizetype known = fixture.proxies.problems().size();
    // Asking for a second proxy returns the one that exists and adds a problem, so the item keeps
    // a single proxy.
    EXPECT_EQ(fixture.proxies.createProxy(*before), fixture.proxies.proxyFor(*before));
    EXPECT_EQ(fixture.proxies.problems().size(), known + 1) << "a second proxy for an item";

    // A cycle of siblings and a child that another parent owns: the walk stops there and ends.
    Proxy &root = *fixture.proxies.root();
    Proxy &last = proxyOf(fixture, *after);
    // Linking the last child back to the first makes a ring. The relayout has to end by itself,
    // having noticed a proxy it met before.
    last.next = root.firstChild;
    RelayoutSummary cycled = fixture.proxies.relayout();
    EXPECT_TRUE(cycled.problems.join(QLatin1Char('\n')).contains(QStringLiteral("met twice")));
    last.next = nullptr;
    BaseItem *scene = fixture.document.scene(QStringLiteral("INT. HOUSE - DAY"), {});
    fixture.proxies.recreateProxiesAndRebootCanvases();
    // The heading's next now leads to a paragraph whose parent is the root, not the scene.
    proxyOf(fixture, *scene).firstChild->next = &proxyOf(fixture, *before);
    RelayoutSummary shared = fixture.proxies.relayout();
    EXPECT_TRUE(shared.problems.join(QLatin1Char('\n')).contains(QStringLiteral("another parent")));
}

TEST(ProxyContainerTest, TheConsistencyCheckFindsAProxyTreeThatDiffersFromTheItems)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.document.scene(QStringLiteral("INT. HOUSE - DAY"), {QStringLiteral("a")});
    fixture.layout();
    EXPECT_TRUE(fixture.proxies.debugConsistency());
    EXPECT_TRUE(fixture.proxies.validate().ok());
    fixture.add(scene, ItemType::general, QStringLiteral("b"));
    EXPECT_FALSE(fixture.proxies.debugConsistency()) << "the new item has no proxy yet";
    Proxy &heading = proxyOf(fixture, *scene->firstChild());
    // A proxy that is its own previous cannot stand in a sound chain, and validate() has to find
    // it.
    heading.previous = &heading;
    EXPECT_FALSE(fixture.proxies.validate().ok());
}

TEST(ProxyContainerTest, ARebuildTellsThePassWatcherAsItGoesAndStopsWhenItSaysSo)
{
    // A scene of 3,000 paragraphs: the rebuild asks the watcher a few times on the way.
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    fixture.add(scene, ItemType::intExt, QStringLiteral("INT. HALL - DAY"));
    constexpr int paragraphs = 3000;
    for (int i = 0; i < paragraphs; ++i)
        fixture.add(scene, ItemType::general, QStringLiteral("line %1").arg(i));
    const std::size_t items = std::size_t(paragraphs) + 3; // the root, the scene and its heading

    std::vector<double> told;
    fixture.proxies.setPassWatcher([&told](double done) {
        told.push_back(done);
        return true;
    });
    fixture.proxies.recreateProxiesAndRebootCanvases();
    EXPECT_EQ(fixture.proxies.allProxies().size(), items);
    ASSERT_GE(told.size(), 2u);
    for (double done : told)
        EXPECT_EQ(done, 0) << "no part of the pass is done before it begins";
    fixture.check();

    // Cancelled at the first question: the proxies made up to there stay linked, the items after have none.
    int asked = 0;
    fixture.proxies.setPassWatcher([&asked](double) {
        ++asked;
        return false;
    });
    fixture.proxies.recreateProxiesAndRebootCanvases();
    EXPECT_EQ(asked, 1);
    const std::vector<Proxy *> made = fixture.proxies.allProxies();
    EXPECT_GT(made.size(), 3u);
    // The upper bound shows that the first question comes before 2000 proxies exist, well short of
    // the 3003 a full rebuild makes.
    EXPECT_LT(made.size(), std::size_t(2000));
    ASSERT_TRUE(fixture.proxies.root());
    Proxy &sceneProxy = proxyOf(fixture, *scene);
    EXPECT_EQ(sceneProxy.parent, fixture.proxies.root());
    std::size_t linked = 0;
    for (Proxy *child = sceneProxy.firstChild; child; child = child->next)
        ++linked;
    // The root and the scene are the two that the walk over the scene's children does not count.
    EXPECT_EQ(linked + 2, made.size()) << "every proxy made is in the tree";
    EXPECT_FALSE(fixture.proxies.proxyFor(*scene->lastChild()));
    // The watcher refers to asked, which is destroyed before the fixture, so it is taken off here.
    fixture.proxies.setPassWatcher({});
}
