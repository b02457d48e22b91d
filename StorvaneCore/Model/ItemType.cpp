/*
 * Translates item kinds to and from their stored texts, case names and entity names. One table,
 * indexed by the declaration order of the enum, serves both directions, while the entity name and
 * the text test are switches with a default for the remaining kinds.
 */
#include "Model/ItemType.h"

#include <array>

namespace {

struct ItemTypeNames
{
    const char *raw;
    const char *caseName;
};

// Rows must stand in the order of the enum: ItemType::scene is 7 and reads row 7, {"Scene",
// "scene"}. Changing a raw text makes items stored under the old one unreadable to
// itemTypeFromRawValue().
constexpr std::array<ItemTypeNames, itemTypeCount> names{{
    {"Persona", "persona"},
    {"TitlePage", "titlePage"},
    {"Figure", "figure"},
    {"TocContainer", "tocContainer"},
    {"Dialogue", "dialog"},
    {"Title", "title"},
    {"DualStatement", "dualStatement"},
    {"Scene", "scene"},
    {"Act", "act"},
    {"Toc", "toc"},
    {"General", "general"},
    {"Image", "image"},
    {"Parenthetical", "parenthetical"},
    {"IntExt", "intExt"},
    {"ActInfo", "actInfo"},
    {"wtf3", "clickable"},
    {"wtf1", "placeHolder"},
    {"wtf2", "border"},
    {"asdasd", "dramatisPersonae"},
    {"Root", "root"},
    {"Statement", "statement"},
}};

} // namespace

QString rawValue(ItemType type)
{
    return QString::fromLatin1(names[std::size_t(type)].raw);
}

std::optional<ItemType> itemTypeFromRawValue(const QString &rawValue)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (rawValue == QLatin1String(names[i].raw))
            return ItemType(i);
    }
    return std::nullopt;
}

std::optional<ItemType> itemTypeFromIndex(int index)
{
    if (index < 0 || index >= itemTypeCount)
        return std::nullopt;
    return ItemType(index);
}

QString caseName(ItemType type)
{
    return QString::fromLatin1(names[std::size_t(type)].caseName);
}

std::optional<QString> entityName(ItemType type)
{
    switch (type) {
    case ItemType::clickable:
    case ItemType::placeHolder:
    case ItemType::border:
        return std::nullopt;
    case ItemType::dramatisPersonae:
        return QStringLiteral("DramatisPersonae");
    // A kind added to the enum lands here and takes its raw value as entity name unless it gets a
    // case.
    default:
        return rawValue(type);
    }
}

// A new kind counts as one without text until it is listed here.
bool isTextKind(ItemType type)
{
    switch (type) {
    case ItemType::title:
    case ItemType::general:
    case ItemType::intExt:
    case ItemType::persona:
    case ItemType::dialog:
    case ItemType::parenthetical:
    case ItemType::actInfo:
        return true;
    default:
        return false;
    }
}
