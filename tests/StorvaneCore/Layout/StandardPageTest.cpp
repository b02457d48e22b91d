#include "EngineFixture.h"

#include "Model/BaseItem.h"
#include "Model/Page.h"

#include <gtest/gtest.h>

// The shipped "Screenplay" page: Letter, Courier New 12 pt (six lines an inch), top margin 72, bottom 60:
// 55 lines of 12 points between them.

TEST(StandardPageTest, FiftyFiveLinesOfActionFillOnePageAndTheFiftySixthOpensTheSecond)
{
    for (const int lines : {55, 56}) {
        SCOPED_TRACE(lines);
        EngineFixture fixture;
        BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(lines));
        fixture.layout();
        EXPECT_EQ(fixture.pageCount(), lines == 55 ? 1 : 2);
        EXPECT_EQ(fixture.placesOf(*action), lines == 55 ? QStringLiteral("1:72") : QStringLiteral("1:72 2:72"));
    }
}
