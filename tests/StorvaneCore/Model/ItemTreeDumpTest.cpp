/*
 * Checks the textual dump of an item tree that is written to a log, line by line against expected
 * strings. The fixture builds a small script and a log in a temporary folder; a test calls
 * debugItemTree and reads the lines back with loggedTexts, or formats one item with itemTreeLine.
 * Ids differ from run to run, so expectations are assembled from the items themselves by idEnd and
 * head.
 */
#include "Model/ItemTreeDump.h"

#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Root.h"
#include "Services/Log.h"
#include "StorvaneCore/support/LoggedTexts.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Neighbours appear in the dump by the last six characters of their id. A missing neighbour gives
// an empty string, which is why an arrow at the end of a row has nothing behind it.
QString idEnd(const BaseItem *item)
{
    return item ? item->uniqueId().right(6) : QString();
}

// The class and the template item that open an item's line.
QString head(const BaseItem *item)
{
    return item->entityName() + u'{' + (item->templateItem().isNull() ? QStringLiteral("-") : item->templateItem())
        + QStringLiteral("} ");
}

class ItemTreeDumpTest : public testing::Test
{
protected:
    // Two scenes, the first with a heading and the paragraph "a", the second with a heading only:
    // five items below the root.
    ItemTreeDumpTest() { TreeNotation::build(document, document.root(), QStringLiteral("S(H:KITCHEN G:a) S(H:GARDEN)")); }

    QTemporaryDir folder;
    // Must be declared after the folder, because members are initialised in this order and the log
    // takes the folder's path.
    Logx log{folder.path()};
    TestDocument document;
};

} // namespace

TEST_F(ItemTreeDumpTest, WritesOneIndentedLinePerItemWithItsNeighboursAndLock)
{
    BaseItem *first = document.root()->firstChild();
    BaseItem *second = first->next();
    BaseItem *heading = first->firstChild();
    BaseItem *action = heading->next();
    // Only this paragraph is locked, so just its line ends in "L: 1" and the others show a dash.
    newLockInfo(document.context(), document.revision(), action);

    debugItemTree(*document.root(), 0, false, QStringLiteral("After paste"), 1000000000, log);

    // Each level is indented by three more blanks: 1 for the root, 4 for scenes, 7 for paragraphs.
    // Items with a text add it in quotes with its length, "INT. KITCHEN" being 12; the root and
    // the scenes leave that part out.
    const QStringList expected{
        QStringLiteral("******** After paste"),
        QStringLiteral(" %1-%2  <- ->  L: -").arg(head(document.root()), idEnd(document.root())),
        QStringLiteral("    %1-%2  <- ->%3  L: -").arg(head(first), idEnd(first), idEnd(second)),
        QStringLiteral("       %1-%2 <- ->%3 \"INT. KITCHEN\" (len: 12) +  L: -").arg(head(heading), idEnd(heading), idEnd(action)),
        QStringLiteral("       %1-%2 <-%3 -> \"a\" (len: 1) +  L: 1").arg(head(action), idEnd(action), idEnd(heading)),
        QStringLiteral("    %1-%2  <-%3 ->  L: -").arg(head(second), idEnd(second), idEnd(first)),
        QStringLiteral("       %1-%2 <- -> \"INT. GARDEN\" (len: 11) +  L: -").arg(head(second->firstChild()), idEnd(second->firstChild())),
    };
    EXPECT_EQ(loggedTexts(log).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(ItemTreeDumpTest, TheLimitCutsTheRootsChildrenOnly)
{
    debugItemTree(*document.root(), 0, true, QStringLiteral("none"), 0, log);
    debugItemTree(*document.root(), 0, true, QStringLiteral("one"), 1, log);

    const QStringList texts = loggedTexts(log);
    // With limit 0 the title and the root's line remain, 2 lines. Limit 1 adds the first scene
    // with its two paragraphs to these, 5 lines, so index 3 is the second root line and index 4
    // the scene.
    ASSERT_EQ(texts.size(), 2 + 5) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("******** none"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral(" Root{"))) << texts[1].toStdString();
    EXPECT_EQ(texts[2], QStringLiteral("******** one"));
    // The first scene and both of its paragraphs: the limit holds for the root's children alone.
    EXPECT_TRUE(texts[4].startsWith(QStringLiteral("    Scene{"))) << texts[4].toStdString();
    EXPECT_TRUE(texts[6].contains(QStringLiteral("\"a\""))) << texts[6].toStdString();
}

TEST_F(ItemTreeDumpTest, ALongTextIsCutAfterFortyTwoCharactersAndCountedInCharacters)
{
    // "é" written as e and a combining accent: two UTF-16 units, one character.
    const QString accented = QStringLiteral("e\u0301");
    // Fifty characters make 100 units. The line must hold 42 whole characters, or 84 units, and
    // still report 50, so neither the cut nor the count may go by units.
    BaseItem *item = document.item(ItemType::general, accented.repeated(50));
    const QString line = itemTreeLine(*item);
    EXPECT_TRUE(line.contains(QStringLiteral("\"") + accented.repeated(42) + QStringLiteral("\" (len: 50) +  L: -")))
        << line.toStdString();
}
