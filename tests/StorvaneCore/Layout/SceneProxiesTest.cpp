/*
 * Builds small documents in a fixture, lays them out, and checks what the proxies of scenes and
 * scene headings put on the page: page choice, cast list, first-scene hint, continuation headers,
 * omitted line and scene numbers. Each test sets up its items first, calls layout, and only then
 * reads the proxies and their canvases, since positions and pages come from that pass. Canvases
 * are told apart by their attributes and by being editable or not. Case tables and template loops
 * create a new fixture per round, so no state passes from one case to the next.
 */
#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Services/Localization.h"

#include <gtest/gtest.h>

// The "Screenplay" template: action lines of 12 points from the top margin at 72; the content of a page
// ends at 732.

namespace {

// The texts of the proxy's canvases that hold text but carry no attribute (headers, markers).
QStringList plainTexts(EngineFixture &fixture, const Proxy &proxy)
{
    QStringList texts;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxy)) {
        // The slice may cover only part of a longer text, so its range is cut out before
        // comparing. Page numbers are stored from 0, so 1 is added: a canvas on the second page
        // ends in "@2".
        if (canvas->isText() && canvas->attributes().empty())
            texts << QStringLiteral("%1@%2").arg(canvas->textSlice().text.string().mid(canvas->textSlice().range.location,
                                                                                      canvas->textSlice().range.length))
                         .arg(canvas->page()->managedNumber() + 1);
    }
    return texts;
}

} // namespace

// The heading stays while 75 points, its space before and its cast list fit above the content bottom;
// one point more and it moves, its own height not counted.
TEST(SceneProxiesTest, AHeadingKeepsSeventyFivePointsForWhatFollows)
{
    struct Case
    {
        const char *name;
        bool castList;
        // Added to the heading's space before, so 0 makes the needed room end exactly at 732 and 1
        // makes it end at 733.
        double overBy; // points beyond the exact fit
        // Kept as a string, counted from 1, so that it compares directly with the page part of the
        // placesOf text.
        QString page;
    };
    const Case cases[] = {
        {"exactly at the boundary", false, 0, QStringLiteral("1")},
        {"one point over", false, 1, QStringLiteral("2")},
        {"with a cast list, exactly", true, 0, QStringLiteral("1")},
        {"with a cast list, one point over", true, 1, QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        // 44 lines of 12 points fill 528 points and end at 600, which leaves 132 on the page. That
        // is more than the 75 a heading needs, so the rest can be used up exactly by the space
        // before.
        BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(44));
        BaseItem *scene = fixture.add(nullptr, ItemType::scene);
        BaseItem *heading = fixture.add(scene, ItemType::intExt, QStringLiteral("KITCHEN - DAY"));
        // The speeches are there in all four cases, so the cast list flag is the only difference
        // in content between the two pairs. Their cues supply the names in the list.
        fixture.speech(scene, QStringLiteral("ANNA"), QStringLiteral("Hi."));
        fixture.speech(scene, QStringLiteral("BEN"), QStringLiteral("Hello."));
        static_cast<Scene *>(scene)->setShowCastList(c.castList);
        // This first pass only takes measurements: it gives the y below the action and the
        // heading's natural size. The space before is worked out from them, and a second pass
        // decides the page.
        fixture.layout();
        auto &headingProxy = static_cast<IntExtProxy &>(proxyOf(fixture, *heading));
        const double y = proxyOf(fixture, *action).layoutInfo.next.y;
        double castHeight = 0;
        if (c.castList) {
            const std::optional<TextSlice> cast = headingProxy.castListSlice();
            ASSERT_TRUE(cast);
            EXPECT_EQ(cast->text.string(), QStringLiteral("(ANNA, BEN)"));
            // The height is measured at the heading's own laid-out width, since the number of
            // lines the list wraps to depends on it.
            castHeight = fixture.metrics.heightFor(*cast, headingProxy.naturalSize->width()).height();
            EXPECT_GT(castHeight, 0);
        }
        // Solves for the space before that makes everything meet the content bottom. With y at 600
        // and no cast list it is 732 - 75 - 600 = 57, and 58 in the case one point over; a cast
        // list lowers both by its height.
        heading->setSpaceBefore(732 - IntExtProxy::keepWithNext - y - castHeight + c.overBy);
        fixture.proxies.itemWasUpdated(*heading);
        fixture.relayout();
        ASSERT_TRUE(headingProxy.atPage());
        EXPECT_EQ(QString::number(headingProxy.atPage()->managedNumber() + 1), c.page);
        // The page the proxy records and the page its canvas stands on are checked separately, as
        // they could differ. A place reads like "1:576", so the part before the first colon is the
        // page.
        EXPECT_EQ(fixture.placesOf(*heading).section(QLatin1Char(':'), 0, 0), c.page);
    }
}

TEST(SceneProxiesTest, TheCastListIsNoneWithoutCastAndReadsTheNamesWithoutBold)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    BaseItem *heading = fixture.add(scene, ItemType::intExt, QStringLiteral("KITCHEN - DAY"));
    fixture.add(scene, ItemType::general, QStringLiteral("Nobody speaks."));
    static_cast<Scene *>(scene)->setShowCastList(true);
    fixture.layout();
    auto &proxy = static_cast<IntExtProxy &>(proxyOf(fixture, *heading));
    EXPECT_FALSE(proxy.castListSlice()) << "no characters";
    // No layout call follows, so the next castListSlice has to take in the new speech by itself.
    // The "(V.O.)" after the name must not reach the list.
    fixture.speech(scene, QStringLiteral("ANNA (V.O.)"), QStringLiteral("Hi."));
    const std::optional<TextSlice> cast = proxy.castListSlice();
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->text.string(), QStringLiteral("(ANNA)"));
    EXPECT_FALSE(cast->traits().bold);
    // Anna still speaks in the scene, so here the flag alone makes the list go away.
    static_cast<Scene *>(scene)->setShowCastList(false);
    EXPECT_FALSE(proxy.castListSlice());
}

// The grey hint in an empty heading shows only while its scene is the only one.
TEST(SceneProxiesTest, TheFirstSceneHintOnlyForALoneScene)
{
    const QString hint = loc(LocalizedString::WRITE_DOCUMENT_FIRST_SCENE);
    struct Case
    {
        const char *name;
        bool sceneBefore;
        bool sceneAfter;
        bool shown;
    };
    const Case cases[] = {
        {"alone", false, false, true},
        {"a scene after", false, true, false},
        {"a scene before", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        // Items are added in document order, so this scene has to be created before the one under
        // test to stand in front of it.
        if (c.sceneBefore)
            fixture.document.scene(QStringLiteral("INT. HALL - DAY"), {QStringLiteral("a")});
        BaseItem *scene = fixture.add(nullptr, ItemType::scene);
        BaseItem *heading = fixture.add(scene, ItemType::intExt, QString());
        // An empty heading holds only its interior/exterior prefix.
        heading->text()->setAttributedString(AttributedString(heading->staticPrefix()));
        // The prefix must not count as content; if it did, the heading would not be empty and the
        // case would not test the hint.
        ASSERT_TRUE(heading->isEmpty());
        fixture.add(scene, ItemType::general, QStringLiteral("b"));
        if (c.sceneAfter)
            fixture.document.scene(QStringLiteral("INT. YARD - DAY"), {QStringLiteral("c")});
        fixture.layout();
        QString shown; // the heading style shows capitals
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxyOf(fixture, *heading))) {
            if (canvas->isEditable())
                shown += canvas->textSlice().text.string();
        }
        EXPECT_EQ(shown.contains(hint, Qt::CaseInsensitive), c.shown) << shown.toStdString();
    }
}

// A scene over three pages: its header on the second and third page, above the top margin; none in a book.
TEST(SceneProxiesTest, ContinuationHeadersOnTheLaterPagesOfAScreenplaySceneOnly)
{
    for (const QString &templateName : {QStringLiteral("Screenplay"), QStringLiteral("Novel")}) {
        SCOPED_TRACE(templateName.toStdString());
        EngineFixture fixture(templateName);
        BaseItem *scene = fixture.add(nullptr, ItemType::scene);
        fixture.add(scene, ItemType::intExt, QStringLiteral("Kitchen - day"));
        fixture.add(scene, ItemType::general, linesOfText(60));
        // The two actions make 120 lines, and a screenplay page holds 55, so two pages take 110 at
        // most and the scene must reach a third.
        fixture.add(scene, ItemType::general, linesOfText(60));
        fixture.layout();
        ASSERT_GE(fixture.pageCount(), 3);
        const Proxy &proxy = proxyOf(fixture, *scene);
        const QStringList headers = plainTexts(fixture, proxy);
        if (templateName == QStringLiteral("Novel")) {
            EXPECT_TRUE(headers.isEmpty());
            continue;
        }
        // The heading is typed in mixed case, but the header shows it in capitals, so the expected
        // text is built with toUpper.
        const QString text = loc(LocalizedString::CONTINUED) + QStringLiteral(": ")
            + scene->firstChild()->text()->string()->toUpper();
        QStringList expected;
        // Starts at 2 because the first page holds the heading itself. With three pages the list
        // has two entries, ending in "@2" and "@3".
        for (int page = 2; page <= fixture.pageCount(); ++page)
            expected << QStringLiteral("%1@%2").arg(text).arg(page);
        EXPECT_EQ(headers, expected);
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxy)) {
            // The header runs from 32.4 to 68.4, which keeps it clear of the content starting at
            // 72. The width is taken from the canvas itself, so only the position and height are
            // fixed here.
            EXPECT_EQ(canvas->pageRect().canonical, QRectF(72, 32.4, canvas->pageRect().width(), 36));
            EXPECT_FALSE(canvas->has(CanvasAttribute::selectable));
        }
    }
}

// An omitted scene whose paragraphs are omitted as well takes the height of its bold omitted line and
// keeps its number beside it; its paragraphs get no canvases.
TEST(SceneProxiesTest, AnOmittedSceneKeepsItsNumberAndTheHeightOfItsLine)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    BaseItem *heading = fixture.add(scene, ItemType::intExt, QStringLiteral("KITCHEN - DAY"));
    BaseItem *action = fixture.add(scene, ItemType::general, linesOfText(3));
    static_cast<IntExt *>(heading)->setNumber(QStringLiteral("12"));
    BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
    // Scene, heading and action each get their own flag, all before the first layout, so no
    // canvases from an earlier pass can be left over.
    scene->setOmitted(true);
    heading->setOmitted(true);
    action->setOmitted(true);
    fixture.layout();

    // placesOf gives an empty text for an item that has no canvases.
    EXPECT_EQ(fixture.placesOf(*heading), QString());
    EXPECT_EQ(fixture.placesOf(*action), QString());
    const Proxy &proxy = proxyOf(fixture, *scene);
    std::vector<CanvasPointer> line;
    QStringList numbers;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxy)) {
        // The omitted line is the editable canvas of the scene proxy; its numbers are text that
        // cannot be edited, which is how the two are sorted here.
        if (canvas->isEditable())
            line.push_back(canvas);
        else if (canvas->isText())
            numbers << canvas->textSlice().text.string();
    }
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line.front()->textSlice().text.string(), loc(LocalizedString::WRITE_DOCUMENT_OMMITED_SCENE_BIG));
    EXPECT_TRUE(line.front()->textSlice().traits().bold);
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("12"), QStringLiteral("12")})) << "left and right";
    // What follows starts below the omitted line and its space after.
    EXPECT_EQ(proxy.layoutInfo.immediate.y, line.front()->rectMaxY());
    // The next item has to start at exactly the point where the scene ends, with neither a gap nor
    // an overlap.
    EXPECT_EQ(proxyOf(fixture, *after).layoutInfo.original, proxy.layoutInfo.next);
}

// A numbered heading: a number on both sides in a screenplay, in the left margin only in a book.
TEST(SceneProxiesTest, SceneNumbersOnBothSidesInAScreenplayOnTheLeftInABook)
{
    for (const QString &templateName : {QStringLiteral("Screenplay"), QStringLiteral("Novel")}) {
        SCOPED_TRACE(templateName.toStdString());
        EngineFixture fixture(templateName);
        BaseItem *scene = fixture.add(nullptr, ItemType::scene);
        BaseItem *heading = fixture.add(scene, ItemType::intExt, QStringLiteral("Kitchen"));
        fixture.add(scene, ItemType::general, QStringLiteral("a"));
        static_cast<IntExt *>(heading)->setNumber(QStringLiteral("7"));
        fixture.layout();
        int numbers = 0;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxyOf(fixture, *heading))) {
            // The heading's proxy also owns the canvas of the heading text, so the hoverable
            // attribute is used to pick out the numbers.
            if (canvas->isText() && canvas->has(CanvasAttribute::hoverable))
                ++numbers;
        }
        EXPECT_EQ(numbers, templateName == QStringLiteral("Novel") ? 1 : 2);
    }
}
