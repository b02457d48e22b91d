/*
 * Checks the height an item needs for its first part when it is laid out over several pages, with
 * a fake proxy supplying the page heights.
 */
#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"

#include "Model/BaseItem.h"

#include <gtest/gtest.h>

namespace {

TEST(Dialogue, aSplitSpeechLocksRoomForTheContinuationMarker)
{
    TestDocument document;
    BaseItem *dialogue = document.item(ItemType::dialog, QStringLiteral("Words, words, words."));
    BaseItem *action = document.item(ItemType::general, QStringLiteral("Words, words, words."));
    struct Case
    {
        BaseItem *item;
        std::vector<double> canvases;
        double expected;
        const char *what;
    };
    // A speech split over pages needs 40 + 21 + 14 = 75, where 14 is the proxy's moreHeight; a
    // third page adds nothing more.
    const Case cases[] = {
        {dialogue, {40}, 40, "a speech on one page"},
        {dialogue, {40, 12}, 40 + 21 + 14, "a speech that goes on on the next page"},
        {dialogue, {40, 12, 30}, 40 + 21 + 14, "a speech over three pages"},
        {action, {40, 12}, 40, "action has no continuation marker"},
    };
    for (const Case &c : cases) {
        FakeProxy proxy;
        proxy.laidOutItem = c.item;
        proxy.heights = c.canvases;
        proxy.moreHeight = 14;
        EXPECT_DOUBLE_EQ(c.item->heightOfFirstPart(proxy), c.expected) << c.what;
    }

    FatalErrorsThrow throwing;
    // This proxy has no heights at all, which must raise a fatal error rather than give a height
    // of zero.
    FakeProxy empty;
    empty.laidOutItem = dialogue;
    EXPECT_THROW(dialogue->heightOfFirstPart(empty), FatalErrorThrown) << "a locked item was laid out";
}

} // namespace
