/*
 * Checks what a layout pass leaves for others to read: the page label a report shows for an item,
 * and the lock record an item gets when a page it lies on is locked. The tests fill a page nearly
 * to its foot so that a text breaks at a known place, lay out, and then ask the reports or lock
 * through the page container. Locking reads the finished layout, so the pass has to come first.
 */
#include "EngineFixture.h"

#include "Layout/ReportPageLabels.h"
#include "Model/BaseItem.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/Revision.h"

#include <gtest/gtest.h>

// What the model and the reports read of the layout through their seams.

TEST(LayoutSeamsTest, ReportsShowTheLabelOfThePageOfAnItemsFirstCanvas)
{
    EngineFixture fixture;
    BaseItem *first = fixture.add(nullptr, ItemType::scene);
    fixture.add(first, ItemType::intExt, QStringLiteral("KITCHEN - DAY"));
    BaseItem *long_ = fixture.add(first, ItemType::general, linesOfText(70));
    BaseItem *second = fixture.add(nullptr, ItemType::scene);
    fixture.add(second, ItemType::intExt, QStringLiteral("GARDEN - NIGHT"));
    BaseItem *unplaced = fixture.item(ItemType::general, QStringLiteral("Not in the tree."));
    fixture.layout();
    // Seventy lines do not fit on one page, so the long action starts on page 1 and runs over to
    // page 2, where the second scene follows.
    ASSERT_EQ(fixture.pageCount(), 2);

    const ModelReportController reports(fixture.document.revision(), reportPageLabels(fixture.proxies));
    EXPECT_EQ(reports.pageFor(ModelReportController::item(long_)), QStringLiteral("1")) << "its first piece";
    EXPECT_EQ(reports.pageFor(ModelReportController::item(first)), QStringLiteral("1")) << "a scene by its heading";
    EXPECT_EQ(reports.pageFor(ModelReportController::item(second)), QStringLiteral("2"));
    // The item was made but never added to the tree, so it has no place in the layout and its
    // label is empty.
    EXPECT_EQ(reports.pageFor(ModelReportController::item(unplaced)), QString());
}

// The action fills 72 to 72 + 48 × 12 = 648; after a blank line the cue takes 660 to 672, and the
// speech starts at 672 with room for only a part of its ten lines.
TEST(LayoutSeamsTest, LockingASplitSpeechRecordsItsFirstPartWithTheMoreMarker)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(48));
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(10));
    BaseItem *speech = statement->firstChild()->next();
    fixture.layout();
    const Proxy &proxy = *fixture.proxies.proxyFor(*speech);
    EXPECT_EQ(proxy.canvasHeights().front(), 24);
    EXPECT_EQ(proxy.moreMarkerHeight(), 11);
    EXPECT_EQ(proxy.layoutAt().y, 672);

    Page *first = fixture.chain().front();
    fixture.pages.lock(*first);
    const LockInfo *record = speech->lockInfo();
    ASSERT_TRUE(record);
    // The record counts more than the text: two lines of 12 make the 24 of the first canvas, and
    // the marker's 11 is included too, 56 in all.
    EXPECT_EQ(double(record->usedHeightForFirstPart()), 24 + 21 + 11);
    EXPECT_EQ(record->layoutAtPage(), first);
    EXPECT_EQ(double(record->layoutAtY()), 672);
    ASSERT_TRUE(statement->firstChild()->lockInfo());
    EXPECT_EQ(double(statement->firstChild()->lockInfo()->usedHeightForFirstPart()), 12) << "a cue: its canvas";

    fixture.pages.unlock(*first);
    EXPECT_FALSE(speech->lockInfo()) << "no piece lies on a locked page any more";
}

// A speech broken between its items: the item that goes over whole leaves its MORE marker on the page
// before, ahead of its text. Its first part is its text on the next page, as its layout start says.
TEST(LayoutSeamsTest, LockingThePageOfAMoreMarkerRecordsTheTextThatFollowsIt)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(50));
    BaseItem *statement =
        fixture.speech(nullptr, QStringLiteral("ANN"), QStringList{QStringLiteral("Two words."), linesOfText(5)});
    BaseItem *speech = statement->lastChild();
    fixture.layout();
    const Proxy &proxy = *fixture.proxies.proxyFor(*speech);
    const std::vector<Page *> chain = fixture.chain();
    ASSERT_EQ(chain.size(), 2u);
    // The first canvas is on page 1 although the text is not, so a record that simply took the
    // first canvas would name the wrong page and height.
    ASSERT_EQ(fixture.canvases.canvasesForProxy(proxy).front()->page(), chain[0]) << "the MORE marker comes first";
    EXPECT_EQ(fixture.placesOf(*speech), QStringLiteral("2:84")) << "the text follows the continuation line";
    EXPECT_EQ(proxy.canvasHeights(), std::vector<double>{60});

    fixture.pages.lock(*chain[0]);
    // The marker alone lies on the locked page, and that is enough for the speech to get a record.
    const LockInfo *record = speech->lockInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(double(record->usedHeightForFirstPart()), 60) << "five lines, no marker";
    EXPECT_EQ(record->layoutAtPage(), chain[1]);
    EXPECT_EQ(double(record->layoutAtY()), 84);
}
