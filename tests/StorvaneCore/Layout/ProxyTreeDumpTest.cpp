/*
 * Checks the two text dumps of the proxy tree against a small laid-out script: a scene holding a
 * heading and one paragraph. The fixture builds the script and lays it out, each test writes a
 * dump into a log in a temporary folder, and the logged texts are read back and compared. Expected
 * lines are composed from the live proxies, so they follow whatever rulers the layout produced.
 */
#include "Layout/ProxyTreeDump.h"

#include "EngineFixture.h"

#include "Layout/Canvas.h"
#include "Model/BaseItem.h"
#include "Services/Log.h"
#include "StorvaneCore/support/LoggedTexts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A column of eight as the dump writes it, spelled out for the expectations.
QString eight(const QString &text)
{
    // The last argument makes Qt cut as well as pad: "abc" gets five spaces in front, and a text
    // of ten characters keeps its first eight.
    return text.rightJustified(8, u' ', true);
}

class ProxyTreeDumpTest : public testing::Test
{
protected:
    ProxyTreeDumpTest()
    {
        scene = fixture.add(nullptr, ItemType::scene);
        heading = fixture.add(scene, ItemType::intExt, QStringLiteral("KITCHEN - NIGHT"));
        action = fixture.add(scene, ItemType::general, QStringLiteral("Rain."));
        fixture.layout();
    }

    // Declaration order matters: the log is opened on the folder's path, and members are destroyed
    // in reverse, so the log goes before the folder is removed.
    QTemporaryDir folder;
    Logx log{folder.path()};
    EngineFixture fixture;
    BaseItem *scene = nullptr;
    BaseItem *heading = nullptr;
    BaseItem *action = nullptr;
};

} // namespace

TEST_F(ProxyTreeDumpTest, OneLinePerProxyWithItsRulersItemAndSelection)
{
    Proxy &root = *fixture.proxies.root();
    Proxy &actionProxy = *fixture.proxies.forItem(*action);
    // Only this proxy gets a selection and a dirty mark, so its line must differ from the others;
    // both are set after the layout and before the dump.
    actionProxy.lastSelection = 7;
    actionProxy.setDirty(true);

    debugProxyTree(root, 0, log);

    // Rebuilds one dump line from a proxy. The indent of three spaces a level stands before the
    // item, not at the line's start, so the ruler columns stay aligned.
    const auto line = [](const Proxy &proxy, int level) {
        return (proxy.dirty() ? u"*"_s : u"o"_s) + u"   "_s + eight(proxy.layoutInfo.at.description()) + u')'
            + QString(13, u' ') + eight(proxy.layoutInfo.bottom.description()) + QString(11, u' ')
            + QString(3 * level, u' ') + proxy.item()->description() + u' ' + QString::number(proxy.lastSelection);
    };
    const Proxy &sceneProxy = *fixture.proxies.forItem(*scene);
    const QStringList expected{u"--- PROXY TREE -------------------------"_s,
                               line(root, 0),
                               line(sceneProxy, 1),
                               line(*fixture.proxies.forItem(*heading), 2),
                               line(actionProxy, 2)};
    const QStringList texts = loggedTexts(log);
    EXPECT_EQ(texts.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // What the columns hold, read off the lines themselves: the dirty mark, a ruler cut to eight.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[4].startsWith(u"*   <<"_s)) << texts[4].toStdString();
    EXPECT_TRUE(texts[4].endsWith(u" 7"_s)) << texts[4].toStdString();
    EXPECT_TRUE(texts[3].startsWith(u"o   "_s)) << texts[3].toStdString();
}

TEST_F(ProxyTreeDumpTest, TheCanvasesOfEachProxyFollowItsChildren)
{
    debugProxyTreeWithCanvases(*fixture.proxies.root(), 0, log);

    const QStringList texts = loggedTexts(log);
    ASSERT_GE(texts.size(), 4) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[0], u"--- PROXY TREE WITH CANVASES -------------------------"_s);
    // The search matches whole lines: six spaces are level two, below the root and the scene. A
    // missing line gives -1, which the assertions below catch.
    const qsizetype headingLine = texts.indexOf(u"      "_s + heading->description());
    const qsizetype actionLine = texts.indexOf(u"      "_s + action->description());
    ASSERT_GE(headingLine, 0) << texts.join(u'\n').toStdString();
    ASSERT_GT(actionLine, headingLine) << texts.join(u'\n').toStdString();
    // The heading's canvases stand between its line and the action's, indented as its own level.
    const CanvasList &headingCanvases = fixture.canvases.canvasesForProxy(*fixture.proxies.forItem(*heading));
    // With no canvases the loop below would pass without checking anything.
    ASSERT_FALSE(headingCanvases.empty());
    for (std::size_t index = 0; index < headingCanvases.size(); ++index)
        EXPECT_EQ(texts.value(headingLine + 1 + qsizetype(index)), u"         C: "_s + headingCanvases[index]->description());
    // The scene's own canvases, if any, come after every line of its children.
    const qsizetype sceneLine = texts.indexOf(u"   "_s + scene->description());
    // Without this check a missing scene line, at -1, would pass the comparison that follows.
    ASSERT_GE(sceneLine, 0);
    EXPECT_LT(sceneLine, headingLine);
}
