#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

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

namespace {

GeneratedScript generated(EngineFixture &fixture, int pages, quint32 seed)
{
    ScriptOptions options;
    options.seed = seed;
    options.pages = pages;
    const GeneratedScript made = generateScript(fixture.document.context(), fixture.document.revision(),
                                                fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
    return made;
}

// Lines of a text broken greedily at blanks into lines of at most `width` characters.
int wrappedLines(const QString &text, int width)
{
    int lines = 1;
    int used = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int needed = used ? used + 1 + int(word.size()) : int(word.size());
        if (needed <= width) {
            used = needed;
            continue;
        }
        ++lines;
        used = int(word.size());
        while (used > width) {
            ++lines;
            used -= width;
        }
    }
    return lines;
}

// The 12-point lines of a screenplay counted without the layout engine: each paragraph wrapped at its
// width in 7.2-point Courier characters, its space before in lines; the title page counts one page; the
// two columns of a dual dialogue stand side by side, so it counts as its taller column.
int independentLineCount(BaseItem &item)
{
    if (item.type() == ItemType::titlePage)
        return 55;
    if (item.type() == ItemType::dualStatement) {
        int tallest = 0;
        for (BaseItem *column = item.firstChild(); column; column = column->next())
            tallest = std::max(tallest, independentLineCount(*column));
        return tallest;
    }
    int lines = 0;
    if (item.text() && item.text()->string()) {
        const int width = int((item.paperWidthPts() - item.left() - item.right()) / 7.2);
        lines += wrappedLines(*item.text()->string(), width) + int(item.spaceBefore() / 12);
    }
    for (BaseItem *child = item.firstChild(); child; child = child->next())
        lines += independentLineCount(*child);
    return lines;
}

// The lines that dual dialogues save by standing side by side: per dual dialogue all but its tallest
// column.
int linesBesideTallerColumns(BaseItem &root)
{
    int saved = 0;
    root.forSelfAndEachDescendant([&saved](BaseItem &item) {
        if (item.type() != ItemType::dualStatement)
            return;
        int all = 0;
        int tallest = 0;
        for (BaseItem *column = item.firstChild(); column; column = column->next()) {
            const int lines = independentLineCount(*column);
            all += lines;
            tallest = std::max(tallest, lines);
        }
        saved += all - tallest;
    });
    return saved;
}

} // namespace

TEST(StandardPageTest, AScreenplaysPageCountStaysWithinTenPercentOfItsLineCount)
{
    for (const QString &name : {QStringLiteral("Screenplay"), QStringLiteral("Screenplay with Acts")}) {
        for (const quint32 seed : {1u, 2u}) {
            SCOPED_TRACE(name.toStdString() + " seed " + std::to_string(seed));
            EngineFixture fixture(name);
            generated(fixture, 40, seed);
            fixture.layout();
            const int pages = fixture.pageCount();
            const int counted = (independentLineCount(*fixture.document.root()) + 54) / 55;
            EXPECT_GE(pages, counted);
            EXPECT_LE(pages, counted * 1.1);
        }
    }
}

TEST(StandardPageTest, TheGeneratorCalibratedToTheStandardPage)
{
    struct Case
    {
        QString templateName;
        quint32 seed;
    };
    const Case cases[] = {{QStringLiteral("Screenplay"), 1}, {QStringLiteral("Screenplay"), 2},
                          {QStringLiteral("Screenplay with Acts"), 3}, {QStringLiteral("Novel"), 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateName.toStdString() + " seed " + std::to_string(c.seed));
        EngineFixture fixture(c.templateName);
        generated(fixture, 120, c.seed);
        fixture.layout();
        // The generator counts the columns of a dual dialogue one below the other; the layout sets them
        // side by side, which takes the pages of the lines beside the taller column off its count.
        const int besideColumns = (linesBesideTallerColumns(*fixture.document.root()) + 27) / 55;
        EXPECT_GE(fixture.pageCount() + besideColumns, 114);
        EXPECT_LE(fixture.pageCount() + besideColumns, 126);
    }
}

// Speeches of 3 to 12 lines after action of every length that fills the first page: a speech keeps at
// least two lines above MORE and below CONT'D, or moves on whole.
TEST(StandardPageTest, NoSpeechLeavesASingleLineBesideItsMarkers)
{
    int splits = 0;
    for (int action = 36; action <= 54; ++action) {
        for (const int speech : {3, 5, 7, 12}) {
            SCOPED_TRACE(std::to_string(action) + " lines of action, " + std::to_string(speech) + " of speech");
            EngineFixture fixture;
            fixture.add(nullptr, ItemType::general, linesOfText(action));
            BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(speech));
            fixture.layout();
            const Proxy &dialogue = *fixture.proxies.proxyFor(*statement->firstChild()->next());
            int pieces = 0;
            for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(dialogue)) {
                if (!canvas->isEditable())
                    continue;
                ++pieces;
                EXPECT_GE(canvas->pageRect().height(), 24);
            }
            splits += pieces > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(splits, 5);
}
