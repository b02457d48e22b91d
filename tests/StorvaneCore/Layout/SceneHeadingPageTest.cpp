#include "EngineFixture.h"

#include "Layout/CanvasContainer.h"
#include "Layout/ProxyKinds.h"
#include "Layout/SceneProxies.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Services/Localization.h"

#include <algorithm>

#include <gtest/gtest.h>

// The "Screenplay" template: action lines of 12 points from the top margin at 72; the content of a page
// ends at 732, so 55 lines fill a page.

namespace {

// A scene of a heading and 60 action lines (more than a page), unlinked.
BaseItem *longScene(EngineFixture &fixture, const QString &heading)
{
    BaseItem *scene = fixture.item(ItemType::scene);
    scene->append(*fixture.item(ItemType::intExt, heading));
    scene->append(*fixture.item(ItemType::general, linesOfText(60)));
    scene->assignDefaultMarginsRec();
    return scene;
}

int numberOf(const Page *page)
{
    return int(page->managedNumber()) + 1;
}

// The texts and pages ("CONTINUED: ...@page") of the scene proxy's continuation headers.
QStringList continuedHeaders(EngineFixture &fixture, const Proxy &sceneProxy)
{
    QStringList headers;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(sceneProxy)) {
        const TextSlice &slice = canvas->textSlice();
        headers << QStringLiteral("%1@%2")
                       .arg(slice.text.string().mid(slice.range.location, slice.range.length))
                       .arg(numberOf(canvas->page()));
    }
    return headers;
}

} // namespace

// The cut itself can move a heading after its keep-with-next test: an item without lock record never
// enters a locked page. The page the heading is recorded on (for the page headers and footers) and the
// first page of its continuation headers are the page its text really stands on.
TEST(SceneHeadingPageTest, AHeadingMovedByTheCutIsRecordedOnThePageItLandsOn)
{
    struct Case
    {
        const char *name;
        int linesBefore; // action lines before the locked paragraph, on unlocked pages
        int lockedPage;  // the page (1-based) whose content is locked before the scene comes in
    };
    const Case cases[] = {
        // The heading follows the locked content on its page: it goes on to the next page.
        {"below the content of a locked page", 0, 1},
        // Keep-with-next sends the heading to the top of a locked page: a new page goes in front of it.
        {"sent by keep-with-next to the top of a locked page", 55, 2},
    };
    const auto check = [](const Case &c) {
        EngineFixture fixture;
        if (c.linesBefore > 0)
            fixture.add(nullptr, ItemType::general, linesOfText(c.linesBefore));
        BaseItem *locked = fixture.add(nullptr, ItemType::general, linesOfText(3));
        fixture.layout();
        ASSERT_EQ(fixture.pageCount(), c.lockedPage);
        Page *lockedPage = fixture.chain().back();
        fixture.pages.lock(*lockedPage);

        BaseItem *scene = longScene(fixture, QStringLiteral("Kitchen - day"));
        if (c.linesBefore > 0)
            locked->prependSibling(*scene);
        else
            locked->appendSibling(*scene);
        fixture.layout();

        BaseItem *heading = scene->firstChild();
        const QString headingText = heading->text()->string().value_or(QString());
        const CanvasList &headingCanvases =
            fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*heading));
        ASSERT_FALSE(headingCanvases.empty());
        Page *landed = headingCanvases.front()->page();
        ASSERT_NE(landed, lockedPage) << "the cut moved the heading off the locked page";
        ASSERT_TRUE(lockedPage->managedLocked());

        const auto &headingProxy = static_cast<const IntExtProxy &>(*fixture.proxies.proxyFor(*heading));
        ASSERT_TRUE(headingProxy.atPage());
        EXPECT_EQ(numberOf(headingProxy.atPage()), numberOf(landed));
        EXPECT_EQ(fixture.proxies.sceneInfo(*landed).toStdString(), headingText.toStdString());
        EXPECT_EQ(fixture.proxies.sceneInfo(*lockedPage).toStdString(), "") << "the locked page holds no heading";

        // Continuation headers on every page after the heading's that the scene's action reaches.
        const CanvasList &action =
            fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*heading->next()));
        ASSERT_FALSE(action.empty());
        const int last = numberOf(action.back()->page());
        ASSERT_GT(last, numberOf(landed)) << "the scene reaches a later page";
        const QString header = loc(LocalizedString::CONTINUED) + QStringLiteral(": ") + headingText.toUpper();
        QStringList expected;
        for (int page = numberOf(landed) + 1; page <= last; ++page)
            expected << QStringLiteral("%1@%2").arg(header).arg(page);
        EXPECT_EQ(continuedHeaders(fixture, *fixture.proxies.proxyFor(*scene)).join(QLatin1Char('|')).toStdString(),
                  expected.join(QLatin1Char('|')).toStdString());
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}
