/*
 * Checks where paragraphs are cut into canvases over pages and which rulers the cut leaves behind.
 * Most tests add items, run a layout and compare places written as "page:y", with the page counted
 * from 1. Others first let the layout create proxies and pages, then call a step such as cutStart
 * or cutStandard on one proxy with a ruler of their own. Later tests cover lock records and page
 * margins that leave no room. The last ones compare the cuts of long paragraphs with a simpler
 * reference cutter and put a bound on the text laid out.
 */
#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Geometry.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Text/TextFrame.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

// The "Screenplay" template: action (General) has left 108, right 72, space before 12; 12-point lines;
// the content of a page runs from 72 to 732.

namespace {

// Returns a reference into the proxy, so a held result shows what a later layout writes there and
// must not outlive the proxy.
const LayoutInfo &infoOf(EngineFixture &fixture, const BaseItem &item)
{
    return fixture.proxies.proxyFor(item)->layoutInfo;
}

// Leaves out the canvases that hold no text and keeps the order of the rest; callers read the
// result as first piece, second piece and so on.
std::vector<CanvasPointer> textCanvases(EngineFixture &fixture, const BaseItem &item)
{
    std::vector<CanvasPointer> texts;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(item))) {
        if (canvas->isText())
            texts.push_back(canvas);
    }
    return texts;
}

} // namespace

TEST(PageCuttingTest, AParagraphThatFitsGivesOneCanvasAndItsRulers)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(2));
    BaseItem *second = fixture.add(nullptr, ItemType::general, linesOfText(3));
    second->setSpaceAfter(6);
    fixture.layout();
    // The first item stands at the page top without its space before, from 72 to 96. The second
    // starts its text at 96 + 12 = 108, ends its three lines at 144 (immediate) and adds its 6 of
    // space after to reach 150 (bottom).
    EXPECT_EQ(fixture.placesOf(*second), QStringLiteral("1:108")) << "below 2 lines and 12 of space before";
    const LayoutInfo &info = infoOf(fixture, *second);
    EXPECT_EQ(info.at.y, 96) << "a cut begins before its space before";
    EXPECT_EQ(info.immediate.y, 144);
    EXPECT_EQ(info.bottom.y, 150);
    EXPECT_EQ(info.next, info.bottom);
    EXPECT_EQ(info.original.y, 96);
}

TEST(PageCuttingTest, AnEmptyParagraphGetsItsPlaceholderAndEndsBelowIt)
{
    EngineFixture fixture;
    BaseItem *empty = fixture.add(nullptr, ItemType::general);
    BaseItem *cue = fixture.add(nullptr, ItemType::persona);
    fixture.layout();
    const CanvasList &canvases = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*empty));
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_TRUE(canvases[1]->has(CanvasAttribute::placeHolder));
    // The placeholder starts half a unit left of the text edge at 108 and 1 above the content top
    // at 72. The item ends at the placeholder's bottom, 71 + 16 = 87, and not at 84 where a
    // 12-point line would end.
    EXPECT_EQ(canvases[1]->pageRect().canonical, QRectF(107.5, 71, 433, 16)) << "a general placeholder is 16 high";
    EXPECT_EQ(infoOf(fixture, *empty).immediate.y, 87);
    EXPECT_EQ(canvases[1]->text(), QStringLiteral("Action"));
    const CanvasList &cueCanvases = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*cue));
    ASSERT_EQ(cueCanvases.size(), 2u);
    EXPECT_EQ(cueCanvases[1]->pageRect().height(), 14) << "other kinds use the base height";
    EXPECT_EQ(cueCanvases[1]->text(), QStringLiteral("Character"));
}

TEST(PageCuttingTest, ASplitParagraphContinuesAtTheTopWithoutSpaceBefore)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(50));
    BaseItem *split = fixture.add(nullptr, ItemType::general, linesOfText(10, QStringLiteral("word")));
    fixture.layout();
    // 50 lines end at 672; 12 of space before: 4 lines fit down to 732.
    EXPECT_EQ(fixture.placesOf(*split), QStringLiteral("1:684 2:72"));
    const std::vector<CanvasPointer> pieces = textCanvases(fixture, *split);
    ASSERT_EQ(pieces.size(), 2u);
    // Four lines of 12 fill 684 to 732, and the other six make the 72 on the next page.
    EXPECT_EQ(pieces[0]->pageRect().height(), 48);
    EXPECT_EQ(pieces[1]->pageRect().height(), 72);
    const qsizetype splitOffset = pieces[1]->textSlice().range.location;
    // The break behind the fourth line belongs to the first piece, hence the 1 added to the length
    // of four lines.
    EXPECT_EQ(splitOffset, linesOfText(4, QStringLiteral("word")).size() + 1);
    const Proxy &proxy = *fixture.proxies.proxyFor(*split);
    EXPECT_FALSE(proxy.affinityFor(splitOffset)) << "the caret at the split belongs to the second piece";
    EXPECT_FALSE(proxy.affinityFor(0));
    EXPECT_TRUE(proxy.affinityFor(splitOffset - 1));
    EXPECT_EQ(infoOf(fixture, *split).at.y, 672);
}

TEST(PageCuttingTest, AParagraphOverThreePagesAnswersAffinityAtEachPiece)
{
    EngineFixture fixture;
    BaseItem *long_ = fixture.add(nullptr, ItemType::general, linesOfText(120, QStringLiteral("w")));
    fixture.layout();
    const std::vector<CanvasPointer> pieces = textCanvases(fixture, *long_);
    // A page holds 55 lines, so 120 lines split into 55, 55 and 10.
    ASSERT_EQ(pieces.size(), 3u);
    const Proxy &proxy = *fixture.proxies.proxyFor(*long_);
    for (const CanvasPointer &piece : pieces) {
        const qsizetype start = piece->textSlice().range.location;
        EXPECT_FALSE(proxy.affinityFor(start));
        // Two units in, the offset lies inside the piece and no longer on the boundary it shares
        // with the piece before.
        EXPECT_TRUE(proxy.affinityFor(start + 2));
    }
}

TEST(PageCuttingTest, AFirstLineIndentOf24IsDroppedWhenNotOneLineFits)
{
    // The second value shows that the rule is tied to an indent of exactly 24: an indent of 30
    // survives the move to the next page.
    for (const double indent : {24.0, 30.0}) {
        SCOPED_TRACE(indent);
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, linesOfText(55));
        BaseItem *indented = fixture.add(nullptr, ItemType::general, QStringLiteral("indented paragraph"));
        // These steps do by hand what a layout needs before a single proxy can be cut: create the
        // proxies, calculate this one's natural size, then lay everything out so that the 55 lines
        // fill the first page.
        fixture.proxies.recreateProxiesAndRebootCanvases();
        Proxy &proxy = *fixture.proxies.proxyFor(*indented);
        proxy.calcNaturalSizePosOrder();
        fixture.proxies.relayout();
        MutableAttributedString text(indented->text()->attributedString().value());
        ParagraphStyle style;
        style.firstLineHeadIndent = indent;
        // The indent is set on a local string that is passed to the cutter, not on the item, so
        // the proxy is cut directly instead of through another layout.
        text.setParagraphStyle(style, text.wholeRange());
        // Takes away the canvases of the layout above; otherwise they would be counted together
        // with the one piece expected from the direct cut.
        fixture.canvases.removeAndAddToRefreshAreaFor(proxy);
        // The ruler stands at 732, the very end of the content, so no line fits on the first page
        // and the whole text must go to the second.
        const CutResult cut = proxy.cutStandard(true, TextSlice(AttributedString(text), std::nullopt, Traits()),
                                                Ruler{fixture.chain().front(), 732}, 0, false, std::nullopt);
        EXPECT_FALSE(cut.rest);
        const std::vector<CanvasPointer> pieces = textCanvases(fixture, *indented);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0]->page(), fixture.chain().at(1));
        const std::optional<ParagraphStyle> used = pieces[0]->textSlice().text.attributesAt(0).paragraphStyle;
        ASSERT_TRUE(used);
        EXPECT_EQ(used->firstLineHeadIndent, indent == 24 ? 0 : indent);
    }
}

TEST(PageCuttingTest, ARulerOnTheLastPageMovesToANewPage)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("x"));
    fixture.layout();
    ASSERT_EQ(fixture.pageCount(), 1);
    Proxy &proxy = *fixture.proxies.proxyFor(*action);
    const Ruler moved = proxy.moveRulerToNextPage(Ruler{fixture.chain().front(), 400});
    ASSERT_EQ(fixture.pageCount(), 2);
    EXPECT_EQ(moved, (Ruler{fixture.chain().at(1), 72}));
    EXPECT_EQ(proxy.moveRulerToNextPage(Ruler{fixture.chain().front(), 400}), moved) << "an existing next page is taken";
    // Forcing adds a page directly behind the first even though a next page exists. The page found
    // before moves from index 1 to index 2, which is why the two rulers name different pages.
    const Ruler forced = proxy.moveRulerToNextPage(Ruler{fixture.chain().front(), 400}, true);
    EXPECT_EQ(fixture.pageCount(), 3);
    EXPECT_EQ(forced.page, fixture.chain().at(1));
    EXPECT_NE(forced.page, moved.page);
}

TEST(PageCuttingTest, AnUnlockedItemThatReachesALockedPageGetsANewPageBeforeIt)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(55));
    BaseItem *inserted = fixture.add(nullptr, ItemType::general, linesOfText(3));
    // Omitted during the first layout, this item leaves the top of page 2 to the item below, and
    // the page is locked in that state. Bringing it back afterwards creates the conflict to be
    // solved, since page 1 is already full with 55 lines.
    inserted->setOmitted(true);
    BaseItem *locked = fixture.add(nullptr, ItemType::general, linesOfText(3));
    fixture.layout();
    ASSERT_EQ(fixture.pageCount(), 2);
    Page *lockedPage = fixture.chain().at(1);
    fixture.pages.lock(*lockedPage);
    ASSERT_TRUE(locked->lockInfo());

    inserted->setOmitted(false);
    fixture.proxies.itemWasUpdated(*inserted);
    fixture.relayout();
    ASSERT_EQ(fixture.pageCount(), 3);
    // The locked page is still the same object; the new page in front has only moved it from index
    // 1 to index 2.
    EXPECT_EQ(fixture.chain().at(2), lockedPage);
    EXPECT_EQ(fixture.placesOf(*inserted), QStringLiteral("2:72"));
    EXPECT_EQ(fixture.placesOf(*locked), QStringLiteral("3:72")) << "the locked item keeps its place";
}

// Where an item without lock record starts when its ruler lies on a locked page, on three pages.
TEST(PageCuttingTest, AnItemWithoutLockRecordNeverEntersALockedPage)
{
    struct Case
    {
        const char *name;
        std::vector<bool> locked;
        // Indexes the chain as it was before the call, while textPage indexes the chain after it;
        // the two differ once a page has been inserted.
        int rulerPage;
        double rulerY;
        int textPage; // its index in the chain afterwards
        bool newPage;
        int pagesAfter;
    };
    const std::vector<Case> cases = {
        {"at the top of a locked page: a new page in front of it", {false, true, false}, 1, 72, 1, true, 4},
        {"below locked content: the unlocked next page", {false, true, false}, 1, 300, 2, false, 3},
        {"below locked content, the next page locked: a new page behind", {false, true, true}, 1, 300, 2, true, 4},
        {"below locked content on the last page: a new last page", {false, false, true}, 2, 300, 3, true, 4},
        {"at the top of the locked first page: nothing goes in front", {true, false, false}, 0, 72, 0, false, 3},
    };
    // A failed assertion ends only its own case.
    const auto check = [](const Case &c) {
        EngineFixture fixture;
        BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(3));
        fixture.layout();
        fixture.proxies.pages().newPage(nullptr);
        fixture.proxies.pages().newPage(nullptr);
        const std::vector<Page *> before = fixture.chain();
        ASSERT_EQ(before.size(), 3u);
        // Sets the flag directly instead of locking through the container, which would record the
        // items on the page. The test needs locked pages and an item without a record.
        for (std::size_t i = 0; i < before.size(); ++i)
            before[i]->setManagedLocked(c.locked[i]);
        ASSERT_FALSE(action->lockInfo());

        // The ruler is made up; no content has to stand above it. A y of 72 alone means the top of
        // the page, and 300 means below content. With pages {free, locked, locked} and 300 on the
        // second, the start is a new page at index 2 and the old third page moves to index 3.
        const CutStart start =
            fixture.proxies.proxyFor(*action)->cutStart(true, Ruler{before[std::size_t(c.rulerPage)], c.rulerY});
        const std::vector<Page *> after = fixture.chain();
        ASSERT_EQ(int(after.size()), c.pagesAfter);
        EXPECT_EQ(start.text, (Ruler{after[std::size_t(c.textPage)], 72})) << "at the top, space before dropped";
        EXPECT_EQ(start.start, start.text);
        EXPECT_EQ(std::find(before.begin(), before.end(), start.text.page) == before.end(), c.newPage);
        std::vector<Page *> kept = after;
        // Dropping the pages that were added must give back the old chain exactly, so none was
        // lost or reordered.
        std::erase_if(kept, [&](Page *page) { return std::find(before.begin(), before.end(), page) == before.end(); });
        EXPECT_EQ(kept, before) << "the pages keep their order";
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST(PageCuttingTest, AForcedSpaceAfterReplacesTheItemsOwn)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(2));
    action->setSpaceAfter(6);
    fixture.layout();
    Proxy &proxy = *fixture.proxies.proxyFor(*action);
    // The item is about to be laid out a second time by a direct call, so its canvases from the
    // layout above are removed first.
    fixture.canvases.removeAndAddToRefreshAreaFor(proxy);
    LayoutOptions options;
    options.forceSpaceAfter = -12;
    const StandardLayout layout = proxy.standardLayouter(fixture.chain().front()->top(), options);
    // Two lines from 72 end at 96. The forced -12 takes the place of the item's own 6, so bottom
    // and next lie at 84, above the end of the text, instead of at 102.
    EXPECT_EQ(layout.info.immediate.y, 96);
    EXPECT_EQ(layout.info.bottom.y, 84);
    EXPECT_EQ(layout.info.next.y, 84);
}

TEST(PageCuttingTest, MarginsWithoutRoomBetweenThemStillTerminate)
{
    EngineFixture fixture;
    Geometry *geometry = fixture.document.revision()->geometry();
    ASSERT_TRUE(geometry);
    // 500 and 400 together exceed the page height of 792, so the content would end above its own
    // start and no line can fit on any page.
    geometry->setMarginTop(500);
    geometry->setMarginBottom(400);
    BaseItem *first = fixture.add(nullptr, ItemType::general, linesOfText(3));
    BaseItem *cue = fixture.add(nullptr, ItemType::persona, QStringLiteral("ANN"));
    fixture.add(nullptr, ItemType::dialog, linesOfText(4));
    fixture.layout();
    // Each piece moves on ten times, then stays, clipped, where it is; the pages passed over stay empty
    // and go.
    EXPECT_LE(fixture.pageCount(), 3 * (Proxy::maxPageMoves + 1));
    const std::vector<CanvasPointer> pieces = textCanvases(fixture, *first);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->pageRect().height(), 0);
    EXPECT_FALSE(textCanvases(fixture, *cue).empty()) << "no proxy is left without a canvas";
}

TEST(PageCuttingTest, TheLockedPlacementAndItsRecord)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(10));
    BaseItem *kept = fixture.add(nullptr, ItemType::general, linesOfText(3));
    fixture.layout();
    Page *first = fixture.chain().front();
    fixture.pages.lock(*first);
    LockInfo *record = kept->lockInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->layoutAtPage(), first);
    // Ten lines end at 192, where the item begins including its space before; its text starts at
    // 204.
    EXPECT_EQ(double(record->layoutAtY()), 192);
    EXPECT_EQ(double(record->usedHeightForFirstPart()), 36) << "the height of the first canvas";

    // The item before grows; the locked item stays where it was.
    fixture.document.root()->firstChild()->text()->setAttributedString(
        fixture.document.root()->firstChild()->text()->attributedString().value().attributedSubstring({0, 20}));
    fixture.proxies.itemWasUpdated(*fixture.document.root()->firstChild());
    fixture.relayout();
    // Without its record, the item would follow the new end of the item before it. The record
    // holds the start at 192, so the text stays at 204.
    EXPECT_EQ(fixture.placesOf(*kept), QStringLiteral("1:204"));

    // Unlocked, the record still asks for the same height: without room, the item moves on.
    first->setManagedLocked(false);
    Proxy &proxy = *fixture.proxies.proxyFor(*kept);
    // From 720 the text would start at 732, where the recorded height of 36 does not fit, so it
    // moves to the next page. From 300 it starts at 312 and fits. In both cases the available
    // height is the recorded 36 and not the larger room left on the page.
    const CutStart start = proxy.cutStart(true, Ruler{first, 720});
    EXPECT_EQ(start.text.page, fixture.chain().at(1));
    EXPECT_EQ(start.available, 36);
    const CutStart room = proxy.cutStart(true, Ruler{first, 300});
    EXPECT_EQ(room.text, (Ruler{first, 312}));
    EXPECT_EQ(room.available, 36);
}

TEST(PageCuttingTest, TheRestOfALockedItemLooksForALockedPageAndStopsAtTheLast)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(3));
    fixture.layout();
    fixture.proxies.pages().newPage(nullptr);
    fixture.proxies.pages().newPage(nullptr);
    // The record is made directly, so the item counts as locked while no page is. The page flags
    // can then be set one at a time.
    LockInfo *record = newLockInfo(fixture.document.context(), fixture.document.revision(), action);
    record->setUsedHeightForFirstPart(36);
    const std::vector<Page *> chain = fixture.chain();
    ASSERT_EQ(chain.size(), 3u);
    // The first page is the one looked at from the second, so its flag decides whether the rest
    // stays or walks on.
    chain[0]->setManagedLocked(false);
    Proxy &proxy = *fixture.proxies.proxyFor(*action);
    // The first page has no previous page, which counts as locked: the rest stays.
    EXPECT_EQ(proxy.cutStart(false, Ruler{chain[0], 300}).text, (Ruler{chain[0], 300}));
    // From the second page (its previous unlocked) the walk ends at the last page.
    EXPECT_EQ(proxy.cutStart(false, Ruler{chain[1], 300}).text, (Ruler{chain[2], 72}));
    // The same answer for another reason: now the third page is taken as a locked one, where
    // before it was just the last.
    chain[2]->setManagedLocked(true);
    EXPECT_EQ(proxy.cutStart(false, Ruler{chain[1], 300}).text, (Ruler{chain[2], 72}));
}

namespace {

// One paragraph of words of one to nine letters, without line breaks, about `units` long.
QString flowingWords(qsizetype units)
{
    QString text;
    for (int word = 0; text.size() < units; ++word)
        text += QString(1 + (word * 5) % 9, QChar(u'a' + word % 26)) + QLatin1Char(' ');
    text.chop(1);
    return text;
}

// The pieces the cutter made before it laid out a page's worth of a rest at a time: every rest measured
// whole, its lines fitted into a page's room. The paragraph starts at the top of the first page, so every
// piece has the room of a whole page.
std::vector<TextRange> piecesLaidOutWhole(const AttributedString &text, double width, double room)
{
    std::vector<TextRange> pieces;
    for (qsizetype from = 0; from < text.length();) {
        const TextFrame rest(text, TextRange{from, text.length() - from}, QSizeF(width, TextFrame::unlimited));
        const TextRange visible = rest.completeLines()->fittedInto(room).visible;
        // When not even one line fits, the start would no longer advance and the loop would not
        // end.
        if (visible.length <= 0)
            break;
        pieces.push_back(visible);
        from = visible.end();
    }
    return pieces;
}

} // namespace

TEST(PageCuttingTest, ALongParagraphIsCutWhereLayingOutEveryRestWholeCutIt)
{
    constexpr double room = 732 - 72;
    // A page holds 55 lines of about 60 units; lengths around whole pages and far beyond one stretch.
    for (const qsizetype units : {3000, 3300, 3400, 9000, 20000, 61000}) {
        SCOPED_TRACE(units);
        EngineFixture fixture;
        BaseItem *paragraph = fixture.add(nullptr, ItemType::general, flowingWords(units));
        fixture.layout();
        const std::vector<CanvasPointer> pieces = textCanvases(fixture, *paragraph);
        ASSERT_FALSE(pieces.empty());
        // The reference gets the text and width the cutter really used, taken from the first
        // piece, so that its line breaks and ranges can be compared with the real ones.
        const TextSlice &first = pieces.front()->textSlice();
        const std::vector<TextRange> expected =
            piecesLaidOutWhole(first.text, pieces.front()->pageRect().width(), room);
        ASSERT_EQ(pieces.size(), expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i]->textSlice().range, expected[i]) << "piece " << i;
            // The paragraph is alone in the document and starts on the first page, so piece i must
            // stand on page i.
            EXPECT_EQ(pieces[i]->page(), fixture.chain().at(i)) << "piece " << i;
        }
        EXPECT_EQ(fixture.pageCount(), int(expected.size()));
    }
}

// The work of cutting one paragraph grows with its length: a rest is laid out about a page at a time,
// never to its end on every page (which made it grow with the square of the length).
TEST(PageCuttingTest, CuttingALongParagraphLaysOutEachPageOnce)
{
    // The second length is four times the first, and both must stay within the same multiple of
    // their length. With about 3300 units a page, laying out every rest whole would cost about 5.5
    // times the length over 10 pages and about 20 times over 40, so both would exceed the limit of
    // 4.
    for (const qsizetype units : {33000, 132000}) {
        SCOPED_TRACE(units);
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, flowingWords(units));
        fixture.layout();
        // Makes sure the text really spreads over many pages, at least 9 and 37; a layout that
        // stopped early would otherwise meet the bound without effort.
        ASSERT_GE(fixture.pageCount(), int(units / 3500));
        EXPECT_LE(fixture.metrics.cacheStatistics().unitsLaidOut, 4 * units)
            << "the whole measured once, each page's stretch at most once more and a half";
    }
}
