/*
 * Pins down the table of item kinds: for each kind its index, raw string, entity name and whether
 * it holds text. One table drives the conversions in both directions, so a changed or swapped
 * value fails in either of them. A second test covers input that must be refused.
 */
#include "Model/ItemType.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row per kind. The raw string and the entity name are separate fields because they do not
// always agree, and the case name is a third spelling: dialog has the raw value "Dialogue".
struct KindCase
{
    int index;
    ItemType type;
    const char *raw;
    const char *entity; // nullptr: no item class
    bool textKind;
};

// Rows 15 to 17 have a raw value but no entity, and in row 18 the raw value "asdasd" differs from
// the entity name. These strings are compared exactly, so they must be kept as they are, however
// odd they look.
const KindCase kinds[] = {
    {0, ItemType::persona, "Persona", "Persona", true},
    {1, ItemType::titlePage, "TitlePage", "TitlePage", false},
    {2, ItemType::figure, "Figure", "Figure", false},
    {3, ItemType::tocContainer, "TocContainer", "TocContainer", false},
    {4, ItemType::dialog, "Dialogue", "Dialogue", true},
    {5, ItemType::title, "Title", "Title", true},
    {6, ItemType::dualStatement, "DualStatement", "DualStatement", false},
    {7, ItemType::scene, "Scene", "Scene", false},
    {8, ItemType::act, "Act", "Act", false},
    {9, ItemType::toc, "Toc", "Toc", false},
    {10, ItemType::general, "General", "General", true},
    {11, ItemType::image, "Image", "Image", false},
    {12, ItemType::parenthetical, "Parenthetical", "Parenthetical", true},
    {13, ItemType::intExt, "IntExt", "IntExt", true},
    {14, ItemType::actInfo, "ActInfo", "ActInfo", true},
    {15, ItemType::clickable, "wtf3", nullptr, false},
    {16, ItemType::placeHolder, "wtf1", nullptr, false},
    {17, ItemType::border, "wtf2", nullptr, false},
    {18, ItemType::dramatisPersonae, "asdasd", "DramatisPersonae", false},
    {19, ItemType::root, "Root", "Root", false},
    {20, ItemType::statement, "Statement", "Statement", false},
};

} // namespace

TEST(ItemTypeTest, IndexRawValueEntityAndTextRuleOfEveryKind)
{
    for (const KindCase &kind : kinds) {
        SCOPED_TRACE(kind.raw);
        EXPECT_EQ(index(kind.type), kind.index);
        EXPECT_EQ(itemTypeFromIndex(kind.index), kind.type);
        EXPECT_EQ(rawValue(kind.type), QLatin1String(kind.raw));
        EXPECT_EQ(itemTypeFromRawValue(QLatin1String(kind.raw)), kind.type);
        EXPECT_EQ(entityName(kind.type), kind.entity ? std::optional<QString>(QLatin1String(kind.entity)) : std::nullopt);
        EXPECT_EQ(isTextKind(kind.type), kind.textKind);
    }
    // Ties the table to the enumeration: a kind added there without a row here fails, instead of
    // going unchecked.
    EXPECT_EQ(std::size(kinds), std::size_t(itemTypeCount));
}

TEST(ItemTypeTest, RawValuesMatchExactlyAndIndexesStayInRange)
{
    // Case and a trailing blank matter, the empty string names no kind, and the case name "dialog"
    // is not accepted in place of the raw value.
    for (const char *text : {"scene", "SCENE", "Scene ", "", "dialog", "PageBreak"})
        EXPECT_FALSE(itemTypeFromRawValue(QLatin1String(text))) << text;
    EXPECT_FALSE(itemTypeFromIndex(-1));
    // The table has 21 kinds with indexes 0 to 20, so 21 is the first one past the end.
    EXPECT_FALSE(itemTypeFromIndex(21));
    EXPECT_EQ(caseName(ItemType::dialog), QStringLiteral("dialog"));
    EXPECT_EQ(caseName(ItemType::dramatisPersonae), QStringLiteral("dramatisPersonae"));
}
